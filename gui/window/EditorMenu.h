#pragma once

#include "gui/window/DesktopOpener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The menu behind the editor's menu button: About, the user guides in English and German, the window's
    default size, the "MU" switch and the delay's position. It opens the guides itself; the editor does what
    About and the default size need. Message thread only. */
class EditorMenu
{
public:
    /** Takes the switches the menu shows and clicks; they must outlive it. */
    EditorMenu (juce::Button& muSwitch, juce::Button& delayPositionSwitch);

    enum Item
    {
        aboutItem = 1,
        englishGuideItem,
        germanGuideItem,
        setDefaultSizeItem,
        muItem,
        delayWetItem,
        delayDryItem
    };

    juce::PopupMenu create();
    void itemChosen (int result);

    std::function<void()> onAbout;
    std::function<void()> onSetDefaultSize;

    /** Finds the two user guides under the given documents folder (the machine's shared one by default). */
    void locateUserGuides (const juce::File& documentsFolder = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory));

    const juce::File& getEnglishUserGuide() const noexcept { return englishUserGuide; }
    const juce::File& getGermanUserGuide() const noexcept { return germanUserGuide; }

    /** Starts a program with its argument list (program first), without a shell; false when it could not
        be started. The default starts it detached (DesktopOpener); tests put their own in its place. */
    using ProcessLauncher = DesktopOpener::StartFunction;
    void setProcessLauncher (ProcessLauncher launcher) { guideOpener.setStartFunction (std::move (launcher)); }

    /** Shows a dialog window; by default the framework's asynchronous launch. Tests look at the options
        instead. */
    using DialogLauncher = std::function<void (juce::DialogWindow::LaunchOptions&)>;
    void setDialogLauncher (DialogLauncher launcher) { dialogLauncher = std::move (launcher); }

    /** Opens an existing document with the desktop's default application; anything else gets the
        "File does not exist!" warning. */
    void openUserGuide (const juce::File& guide);

private:
    void showMissingFileWarning();

    juce::Button& muSwitch;
    juce::Button& delayPositionSwitch;
    juce::File englishUserGuide, germanUserGuide;
    DesktopOpener guideOpener;
    DialogLauncher dialogLauncher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorMenu)
};

/*
 * Builds the editor's popup menu and acts on the chosen item ID. About and Set Default Size call
 * the owner's callbacks, and the guide items open a PDF through guideOpener. The delay items click
 * the delay-position switch only when it is not already in the chosen state. A missing guide
 * brings up a warning dialog through dialogLauncher, which by default launches it without waiting.
 */
#include "gui/window/EditorMenu.h"

EditorMenu::EditorMenu (juce::Button& mu, juce::Button& delayPosition)
    : muSwitch (mu)
    , delayPositionSwitch (delayPosition)
{
    dialogLauncher = [] (juce::DialogWindow::LaunchOptions& options)
    { options.launchAsync(); };

    locateUserGuides();
}

juce::PopupMenu EditorMenu::create()
{
    juce::PopupMenu menu;
    menu.addItem (aboutItem, "About");

    juce::PopupMenu guides;
    guides.addItem (englishGuideItem, "English");
    guides.addItem (germanGuideItem, "Deutsch");
    menu.addSubMenu ("User Guide", guides);

    menu.addItem (setDefaultSizeItem, "Set Default Size");

    juce::PopupMenu::Item mu ("MU");
    mu.itemID = muItem;
    mu.isTicked = muSwitch.getToggleState();
    // The action can run after the menu has closed, so the switch is held by a SafePointer; a
    // deleted switch makes the choice do nothing.
    mu.action = [safeSwitch = juce::Component::SafePointer<juce::Button> (&muSwitch)]
    {
        if (safeSwitch != nullptr)
            safeSwitch->triggerClick();
    };
    menu.addItem (std::move (mu));

    juce::PopupMenu delay;
    // WET is ticked while the switch is off, and DRY while it is on.
    delay.addItem (delayWetItem, "WET", true, ! delayPositionSwitch.getToggleState());
    delay.addItem (delayDryItem, "DRY", true, delayPositionSwitch.getToggleState());
    menu.addSubMenu ("Delay on =>", delay);

    return menu;
}

void EditorMenu::itemChosen (int result)
{
    switch (result)
    {
        case aboutItem:
            if (onAbout != nullptr)
                onAbout();
            break;

        case englishGuideItem:
            openUserGuide (englishUserGuide);
            break;

        case germanGuideItem:
            openUserGuide (germanUserGuide);
            break;

        case setDefaultSizeItem:
            if (onSetDefaultSize != nullptr)
                onSetDefaultSize();
            break;

        case delayWetItem:
            // Clicking only on a change stops the switch from toggling away when the item already
            // ticked is chosen again.
            if (delayPositionSwitch.getToggleState())
                delayPositionSwitch.triggerClick();
            break;

        case delayDryItem:
            if (! delayPositionSwitch.getToggleState())
                delayPositionSwitch.triggerClick();
            break;

        default: // "MU" has clicked its switch through its own action; 0 is a dismissed menu.
            break;
    }
}

void EditorMenu::locateUserGuides (const juce::File& documentsFolder)
{
    // The guides are looked for in a fixed subfolder of the given documents folder.
    const auto folder = documentsFolder.getChildFile ("Vandrell/Corvane/User Guide");
    englishUserGuide = folder.getChildFile ("Corvane User Manual.pdf");
    germanUserGuide = folder.getChildFile ("Corvane User Manual Deutsch.pdf");
}

void EditorMenu::openUserGuide (const juce::File& guide)
{
    // An empty path, or one that is not an existing file, shows the warning and never starts the
    // opener.
    if (guide.getFullPathName().isEmpty() || ! guide.existsAsFile())
    {
        showMissingFileWarning();
        return;
    }

    // The desktop's opener gets the path as its one argument: no shell reads it, and the document is
    // opened, never run, whatever its permission bits. Failing to open it is not reported.
    guideOpener.open (guide.getFullPathName());
}

void EditorMenu::showMissingFileWarning()
{
    auto message = std::make_unique<juce::Label>();
    message->setText ("File does not exist!", juce::dontSendNotification);
    message->setJustificationType (juce::Justification::centred);
    message->setColour (juce::Label::textColourId, juce::Colour (0xfff5f5f5));
    message->setSize (300, 200);

    juce::DialogWindow::LaunchOptions options;
    // The dialog's content takes ownership of the label, so the unique_ptr gives it up here.
    options.content.setOwned (message.release());
    options.dialogTitle = "WARNING";
    options.dialogBackgroundColour = juce::Colour (0xff555555);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.componentToCentreAround = nullptr;
    dialogLauncher (options);
}

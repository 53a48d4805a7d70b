#pragma once

#include "gui/images/PictureStore.h"
#include "gui/window/DesktopOpener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class EditorInterface;

/** The About window: logo, product and version, build date, year and maker, the plug-in format and the
    operating system, and a link to the maker's web site. The editor shows it over a blurred picture of
    itself; a click anywhere but on the link closes it. */
class AboutOverlay : public juce::Component
{
public:
    explicit AboutOverlay (EditorInterface&);
    ~AboutOverlay() override;

    void show();
    void close();
    bool isShown() const noexcept { return shown; }

    /** Called when a click closes the window, so its owner can bring back what it hid. */
    std::function<void()> onClose;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The four paragraphs the window shows, separated by blank lines. */
    juce::String getAboutText() const;

    /** Where the text and the logo go at the current size. The logo is sized from the editor's width
        (the window's parent), so it keeps its proportion to the whole plug-in window. */
    struct PaintLayout
    {
        float fontHeight;
        juce::Rectangle<float> logoArea;
        juce::Rectangle<int> textArea;
    };

    PaintLayout getPaintLayout() const;

    /** The maker's web site, the one the plug-in's factory information gives: shown as the link's text
        and opened by it. Fixed at build time, so the link can never open anything else. */
    static constexpr const char* makerWebsite = CORVANE_WEBSITE;

    /** Shows the address; a click opens it through linkOpener. The button holds no URL of its own: the
        framework's launcher would start a shell that is never waited for. */
    juce::HyperlinkButton websiteLink;
    DesktopOpener linkOpener;

    const juce::String versionText { CORVANE_VERSION };
    const juce::String buildDate { "15 August 2022" };
    const juce::String buildYear { buildDate.getLastCharacters (4) };
    const int fontReferenceHeight = 200;

    juce::ToggleButton closeButton { "X" };

private:
    EditorInterface& corvaneProcessor;
    PictureStore& pictures { *PictureStore::getInstance() };
    bool shown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
};

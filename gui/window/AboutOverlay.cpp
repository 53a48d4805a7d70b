/*
 * Builds and paints the About window: a full-size invisible toggle that closes it on any click, a
 * web link in front of that toggle, and a dark translucent fill with the logo and the about text.
 * Every size is a proportion of the window, and font sizes scale with its height against
 * fontReferenceHeight.
 */
#include "gui/window/AboutOverlay.h"

#include "core/EditorInterface.h"
#include "gui/images/GuiImages.h"

AboutOverlay::AboutOverlay (EditorInterface& p)
    : corvaneProcessor (p)
{
    setSize (400, 250);

    // The close button covers the whole window under the link: a click anywhere else closes it.
    closeButton.setClickingTogglesState (true);
    // close runs before onClose, so the owner already sees isShown as false when it brings its
    // controls back.
    closeButton.onClick = [this]
    {
        close();

        if (onClose != nullptr)
            onClose();
    };
    addAndMakeVisible (closeButton);

    websiteLink.setButtonText (makerWebsite);
    websiteLink.onClick = [this]
    { linkOpener.open (makerWebsite); };
    websiteLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff9ccfe8));
    // Added after the close button, the link lies in front of it and takes the clicks over its own
    // area.
    addAndMakeVisible (websiteLink);
}

AboutOverlay::~AboutOverlay() = default;

void AboutOverlay::show()
{
    shown = true;
    setVisible (true);
}

void AboutOverlay::close()
{
    shown = false;
    setVisible (false);
}

juce::String AboutOverlay::getAboutText() const
{
    const auto& format = corvaneProcessor.getWrapperName();
    // An empty wrapper name or "Undefined" reads as "Plug-in"; any other name gets " plug-in"
    // appended.
    const auto formatText = format.isEmpty() || format == "Undefined" ? juce::String ("Plug-in") : format + " plug-in";

    return "Corvane " + versionText
           + "\n\n" + buildDate
           + "\n\n" + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + buildYear + " Vandrell"
           + "\n\n" + formatText + " on " + corvaneProcessor.getOperatingSystemName();
}

AboutOverlay::PaintLayout AboutOverlay::getPaintLayout() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto editorWidth = getParentComponent() != nullptr ? getParentWidth() : w;
    // The logo side is 35% of the editor's width, centred at 30% of this window's width and half
    // its height; with no parent, the window's own width stands in.
    const auto logoSide = 0.35f * (float) editorWidth;
    const auto textWidth = juce::jmin (w, (int) (0.5f * (float) w));

    // The font height is 15 for every 200 pixels of window height: a 250-pixel window gets 18.75.
    return { (float) h * 15.0f / (float) fontReferenceHeight,
             { 0.3f * (float) w - logoSide / 2.0f, 0.5f * (float) h - logoSide / 2.0f, logoSide, logoSide },
             { w - textWidth, 0, textWidth, h } };
}

void AboutOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000).withAlpha (0.8f));
    g.fillAll();

    const auto layout = getPaintLayout();

    g.setFont (juce::Font (layout.fontHeight, juce::Font::plain));
    g.setColour (juce::Colour (0xffffffff));

    pictures.drawFrame (g, GuiImages::aboutLogoImage, 1, 0, layout.logoArea, getLocalBounds());
    g.drawFittedText (getAboutText(), layout.textArea, juce::Justification::centredLeft, 10, 1.0f);
}

void AboutOverlay::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    const auto linkWidth = (int) (0.6f * (float) w);
    const auto linkHeight = (int) (0.12f * (float) h);
    websiteLink.setBounds ((int) (0.5f * (float) w) - linkWidth / 2, (int) (0.95f * (float) h) - linkHeight / 2, linkWidth, linkHeight);
    // The link's font is 0.8 of the text font: 15 for a 250-pixel window.
    websiteLink.setFont (juce::Font ((float) h * 15.0f / (float) fontReferenceHeight * 0.8f, juce::Font::underlined), false);

    // Equals the full local bounds; zero alpha keeps the toggle invisible while it still catches
    // clicks.
    closeButton.setBounds ((int) (0.5f * (float) w) - w / 2, (int) (0.5f * (float) h) - h / 2, w, h);
    closeButton.setAlpha (0.0f);
}

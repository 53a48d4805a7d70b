/*
 * Checks the About overlay inside a bare 839 by 563 parent, sized and placed as the editor places
 * it. The fixture creates the processor under the VST3 wrapper type, so the format line is known,
 * then builds, bounds and shows the overlay. Tests cover the computed paint layout and the
 * four-paragraph text. They also check that an invisible full-size close button catches every
 * click but those on the link, that the link hands the address to a replaceable launcher, that the
 * logo keeps its margins, and the painted colours.
 */
#include "gui/window/AboutOverlay.h"
#include "core/CorvaneAudioProcessor.h"
#include "core/ScratchFolder.h"
#include "gui/FakeEditorInterface.h"
#include "gui/PatientWaits.h"
#include "gui/images/GuiImages.h"

#include <gtest/gtest.h>

namespace
{
// The About window inside an editor-sized parent, laid out as the editor lays it out.
class AboutWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As the VST3 wrapper creates it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        // The wrapper type is static and read when a processor is built, so it is set just for
        // this one and reset afterwards for later processors.
        processor = std::make_unique<CorvaneAudioProcessor> (scratch.getProcessorFolders());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        // The overlay is built from the processor, so the processor comes first; members are
        // destroyed in reverse order, so window goes before processor.
        window = std::make_unique<AboutOverlay> (*processor);
        editor.setSize (839, 563);
        editor.addAndMakeVisible (*window);

        // Both sides derive from the width: 0.7 × 839 = 587.3 and 0.3 × 839 = 251.7, truncated to
        // 587 by 251.
        const auto w = (int) (0.7f * 839.0f), h = (int) (0.3f * 839.0f);
        // Centring with truncation at each step: x = 419 − 293 = 126 and y = 281 − 125 = 156.
        window->setBounds ((int) (0.5f * 839.0f) - w / 2, (int) (0.5f * 563.0f) - h / 2, w, h);
        window->show();
    }

    ScratchFolder scratch { "corvane-about" };
    std::unique_ptr<CorvaneAudioProcessor> processor;
    juce::Component editor;
    std::unique_ptr<AboutOverlay> window;
};

TEST_F (AboutWindowTest, SizesAtTheDesignWidth)
{
    EXPECT_EQ (window->getWidth(), 587);
    EXPECT_EQ (window->getHeight(), 251);

    const auto layout = window->getPaintLayout();
    EXPECT_FLOAT_EQ (layout.fontHeight, 18.825f);
    EXPECT_NEAR (layout.logoArea.getWidth(), 293.65f, 1.0e-3f);
    EXPECT_NEAR (layout.logoArea.getHeight(), 293.65f, 1.0e-3f);
    // The logo square is centred 30 % across and halfway down; at 293.65 it is taller than the
    // 251-pixel window.
    EXPECT_NEAR (layout.logoArea.getCentreX(), 0.3f * 587.0f, 1.0e-3f);
    EXPECT_NEAR (layout.logoArea.getCentreY(), 0.5f * 251.0f, 1.0e-3f);
    // The text takes the right half, from x 294 to the window's right edge at 587.
    EXPECT_EQ (layout.textArea, juce::Rectangle<int> (294, 0, 293, 251));

    EXPECT_EQ (window->websiteLink.getBounds(), juce::Rectangle<int> (117, 223, 352, 30));
    // A fully transparent close button covering the whole window catches clicks, with the link
    // above it.
    EXPECT_EQ (window->closeButton.getBounds(), window->getLocalBounds());
    EXPECT_EQ (window->closeButton.getAlpha(), 0.0f);
}

TEST_F (AboutWindowTest, ShowsProductDateMakerAndFormatInFourParagraphs)
{
    EXPECT_EQ (window->versionText, "1.1.0");
    EXPECT_EQ (window->buildYear, "2022");
    EXPECT_EQ (window->getAboutText(),
               juce::String (juce::CharPointer_UTF8 ("Corvane 1.1.0\n\n15 August 2022\n\n\xc2\xa9 2022 Vandrell\n\nVST3 plug-in on "))
                   + juce::SystemStats::getOperatingSystemName());
    EXPECT_TRUE (window->getAboutText().endsWith ("VST3 plug-in on Linux"));

    // A short system name is shown whole.
    FakeEditorInterface beos { scratch.getRoot().getChildFile ("beos") };
    beos.operatingSystemName = "BeOS";
    // A FakeEditorInterface with its operating system name set directly builds a second overlay.
    EXPECT_TRUE (AboutOverlay (beos).getAboutText().endsWith ("VST3 plug-in on BeOS"));
}

TEST_F (AboutWindowTest, ClickOutsideTheLinkClosesTheWindowAClickOnTheLinkDoesNot)
{
    const auto linkCentre = window->websiteLink.getBounds().getCentre();
    EXPECT_EQ (window->getComponentAt (linkCentre), &window->websiteLink);

    const auto layout = window->getPaintLayout();
    const juce::Point<int> onTheLogo = layout.logoArea.getCentre().toInt();
    const juce::Point<int> onTheText = layout.textArea.getCentre();

    // The logo centre, the text centre and a point near the corner all reach the close button.
    for (const auto point : { onTheLogo, onTheText, juce::Point<int> (2, 2) })
        EXPECT_EQ (window->getComponentAt (point), &window->closeButton);

    window->closeButton.triggerClick();
    // Messages are pumped until the overlay hides or patientMs runs out; its own shown flag is
    // then checked too.
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! window->isVisible(); },
                            patientMs));
    EXPECT_FALSE (window->isShown());
}

TEST_F (AboutWindowTest, LinkOpensTheMakersAddressWithTheDesktopsOpener)
{
    // The address the plug-in's factory information gives as well.
    EXPECT_STREQ (AboutOverlay::makerWebsite, "https://www.vandrell.com");
    EXPECT_EQ (window->websiteLink.getButtonText(), AboutOverlay::makerWebsite);
    EXPECT_TRUE (window->websiteLink.getURL().isEmpty()) << "the framework's launcher goes through a shell";

    juce::Array<juce::StringArray> launches;
    // The replacement start function records each argument list and reports success, so no process
    // is launched.
    window->linkOpener.setStartFunction ([&launches] (const juce::StringArray& arguments)
                                         {
        launches.add (arguments);
        return true; });

    window->websiteLink.triggerClick();
    ASSERT_TRUE (pumpUntil ([&launches]
                            { return ! launches.isEmpty(); },
                            patientMs));
    // Draining after the first launch lets any further launch arrive before the count is checked.
    ASSERT_TRUE (pumpUntilDrained()); // all the click sets off

    ASSERT_EQ (launches.size(), 1);
    EXPECT_EQ (launches[0], juce::StringArray ("xdg-open", AboutOverlay::makerWebsite));
    EXPECT_TRUE (window->isVisible()) << "a click on the link does not close the window";
}

TEST_F (AboutWindowTest, LogoKeepsAMarginInsideTheWindowAndClearOfTheText)
{
    // The logo is drawn larger than the window is high: what it shows must still land inside, off the edges.
    const auto logo = GuiImages::aboutLogoImage.load();
    ASSERT_TRUE (logo.isValid());
    juce::Rectangle<int> drawn;
    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
            if (logo.getPixelAt (x, y).getAlpha() > 8)
                drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });

    const auto layout = window->getPaintLayout();
    // Image pixels map onto logoArea by its width over the image width, so the opaque bounds
    // (alpha over 8) are scaled and offset into window coordinates.
    const auto scale = layout.logoArea.getWidth() / (float) logo.getWidth();
    const auto shown = drawn.toFloat() * scale + layout.logoArea.getPosition();
    // 4 % of the 251-pixel height is about 10 pixels.
    const auto margin = 0.04f * (float) window->getHeight();

    EXPECT_GE (shown.getY(), margin);
    EXPECT_LE (shown.getBottom(), (float) window->getHeight() - margin);
    EXPECT_GE (shown.getX(), margin);
    // On the right the only limit is the start of the text area.
    EXPECT_LE (shown.getRight(), (float) layout.textArea.getX());
}

TEST_F (AboutWindowTest, PaintsADarkOverlayWithWhiteText)
{
    const auto image = editor.createComponentSnapshot (window->getBounds());

    // 80 % black over nothing, in a corner the logo does not reach.
    EXPECT_EQ (image.getPixelAt (image.getWidth() - 2, 1).getAlpha(), (juce::uint8) 204);

    bool hasWhiteText = false;
    const auto text = window->getPaintLayout().textArea;

    for (int y = text.getY(); y < text.getBottom() && ! hasWhiteText; ++y)
        for (int x = text.getX(); x < text.getRight() && ! hasWhiteText; ++x)
            hasWhiteText = image.getPixelAt (x, y).getBrightness() > 0.9f;

    EXPECT_TRUE (hasWhiteText);

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("about-window.png");
    juce::FileOutputStream out (file);
    // A FileOutputStream opens an existing file at its end, so rewinding and truncating replaces
    // an earlier snapshot rather than appending to it.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

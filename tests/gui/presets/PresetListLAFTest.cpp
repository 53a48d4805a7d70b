/*
 * Checks a popup-menu and combo-box look-and-feel by rendering into images and reading pixels
 * back. drawRow and textHeight paint one menu item into a cleared ARGB image, so any pixel left
 * untouched keeps alpha 0. The tests check that rows and the closed box take menuColour, that
 * drawing a row calls onPopupShown, and that the text outgrows the framework's. They also check
 * that a highlight keeps a border and that the arrow seen by arrowAlpha fades when the box or its
 * parent is disabled.
 */
#include "gui/presets/PresetListLAF.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour menuGrey (0xff555555);

// Flags go in as separator, active (always true here), highlighted, not ticked, no submenu; the
// default 200 by 19 size puts the far corner at (199, 18).
juce::Image drawRow (PresetListLAF& look, bool isSeparator, bool isHighlighted, int width = 200, int height = 19)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    look.drawPopupMenuItem (g, { 0, 0, width, height }, isSeparator, true, isHighlighted, false, false, "Preset", {}, nullptr, nullptr);
    return image;
}

// The strongest alpha in the arrow's zone, away from the outline.
int arrowAlpha (juce::Component& component, juce::ComboBox& box)
{
    // For the 228 by 19 box in the last test the scan covers y 3 to 15 and x 203 to 222, skipping
    // three rows top and bottom and the last five columns.
    const auto image = component.createComponentSnapshot (component.getLocalBounds());
    const auto boxArea = box.getBoundsInParent();
    int strongest = 0;

    for (int y = boxArea.getY() + 3; y < boxArea.getBottom() - 3; ++y)
        for (int x = boxArea.getRight() - 25; x < boxArea.getRight() - 5; ++x)
            strongest = std::max (strongest, (int) image.getPixelAt (x, y).getAlpha());

    return strongest;
}

TEST (PresetListLAF, RowsAreFilledWithTheMenuColourAndMarkTheListAsShown)
{
    for (const bool isSeparator : { false, true })
    {
        PresetListLAF look;
        auto rowsShown = 0;
        look.onPopupShown = [&rowsShown]
        { ++rowsShown; };

        // Before the bar sets a colour the row stays transparent.
        EXPECT_EQ (drawRow (look, isSeparator, false).getPixelAt (0, 0).getAlpha(), 0);
        // One draw has run, so the callback has fired once even though nothing visible was
        // painted.
        EXPECT_EQ (rowsShown, 1);

        look.menuColour = menuGrey;
        const auto row = drawRow (look, isSeparator, false);
        EXPECT_EQ (row.getPixelAt (0, 0), menuGrey);
        EXPECT_EQ (row.getPixelAt (199, 18), menuGrey);
    }
}

TEST (PresetListLAF, HighlightedRowKeepsAOnePixelBorderOfTheMenuColour)
{
    PresetListLAF look;
    look.menuColour = menuGrey;

    const auto row = drawRow (look, false, true);
    EXPECT_EQ (row.getPixelAt (0, 0), menuGrey);
    // Pixel (1, 1) sits just inside the one-pixel border, so it must already carry the highlight
    // colour.
    EXPECT_EQ (row.getPixelAt (1, 1), look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
}

// Rows drawn with nothing under the text: how many pixel rows the text covers.
int textHeight (juce::LookAndFeel& look)
{
    juce::Image image (juce::Image::ARGB, 200, 19, true);
    juce::Graphics g (image);
    look.drawPopupMenuItem (g, { 0, 0, 200, 19 }, false, true, false, false, false, "Preset", {}, nullptr, nullptr);

    int top = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
            {
                // top keeps the first row holding a pixel above alpha 64 and bottom moves to each
                // later one; break only ends that row's x scan, so gaps between them still count.
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }

    // Without this check a blank image would give -1 - -1 + 1 = 1.
    return top < 0 ? 0 : bottom - top + 1;
}

TEST (PresetListLAF, RowTextMayTakeTheWholeRowHeight)
{
    PresetListLAF look;
    juce::LookAndFeel_V4 framework;

    // The framework's rows keep the font below the row height divided by 1.3.
    EXPECT_GE (textHeight (look), textHeight (framework) + 2);
}

TEST (PresetListLAF, ClosedBoxIsFilledWithTheMenuColourAndADisabledArrowFades)
{
    PresetListLAF look;
    look.menuColour = menuGrey;
    look.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);

    juce::Component parent;
    juce::ComboBox box;
    parent.setSize (240, 19);
    parent.addAndMakeVisible (box);
    box.setBounds (0, 0, 228, 19);
    box.setLookAndFeel (&look);

    const auto image = box.createComponentSnapshot (box.getLocalBounds());
    // Pixel (100, 9) is mid-box, clear of the arrow zone that starts 25 pixels from the right.
    EXPECT_EQ (image.getPixelAt (100, 9), menuGrey);

    // On a transparent fill the arrow's alpha is its own: 0.9 enabled, 0.2 when the box or a parent is not.
    look.menuColour = juce::Colours::transparentBlack;
    const auto enabled = arrowAlpha (parent, box);
    // 0.9 of 255 is about 230 and 0.2 is 51; the tolerance of 8 allows for antialiasing and
    // rounding.
    EXPECT_NEAR (enabled, 0.9 * 255, 8);

    parent.setEnabled (false);
    EXPECT_NEAR (arrowAlpha (parent, box), 0.2 * 255, 8);

    parent.setEnabled (true);
    box.setEnabled (false);
    EXPECT_NEAR (arrowAlpha (parent, box), 0.2 * 255, 8);

    box.setLookAndFeel (nullptr);
}
} // namespace

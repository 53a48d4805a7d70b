/*
 * Paints the preset bar's closed combo box and each row of its popup list on top of the version-4
 * look, with menuColour as the fill behind both. A row picks its text colour from its state, fits
 * the font to its height, keeps a left column for an icon or a tick, and may add a submenu arrow
 * and a smaller right-aligned shortcut. It then calls onPopupShown, so the owner learns the list
 * is on screen.
 */
#include "gui/presets/PresetListLAF.h"

void PresetListLAF::drawPopupMenuItem (juce::Graphics& g,
                                       const juce::Rectangle<int>& area,
                                       bool isSeparator,
                                       bool isActive,
                                       bool isHighlighted,
                                       bool isTicked,
                                       bool hasSubMenu,
                                       const juce::String& text,
                                       const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon,
                                       const juce::Colour* textColourToUse)
{
    // Fills the graphics context's whole clip, not just the row area.
    g.setColour (menuColour);
    g.fillAll();

    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Drops the upper half so the one-pixel line sits mid-row: for a 9-pixel separator, 9 *
        // 0.5 - 0.5 = 4 rows are removed and the line is row 4.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
    }
    else
    {
        const auto textColour = textColourToUse != nullptr ? *textColourToUse
                                                           : findColour (juce::PopupMenu::textColourId);
        auto r = area.reduced (1);

        // Only an active row gets the highlight fill; a disabled row never shows it, even under
        // the mouse.
        if (! isActive)
        {
            g.setColour (textColour.withMultipliedAlpha (0.5f));
        }
        else if (isHighlighted)
        {
            g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect (r);
            g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
        }
        else
        {
            g.setColour (textColour);
        }

        // The side margin is 5 pixels, or a twentieth of the width when that is smaller: a
        // 60-pixel row gets 3.
        r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

        // The rows are as high as the bar, so the font may take all of it.
        auto font = getPopupMenuFont();
        const auto maxFontHeight = (float) r.getHeight();

        if (font.getHeight() > maxFontHeight)
            font.setHeight (maxFontHeight);

        g.setFont (font);

        // The row height minus 5, held between 0 and the row width: a 22-pixel row gives 17, and a
        // row of 5 pixels or less gets no column.
        const auto iconColumnWidth = juce::jlimit (0, r.getWidth(), juce::roundToInt (maxFontHeight) - 5);
        // The column is cut even when there is neither an icon nor a tick, so every label starts
        // at the same x.
        const auto iconArea = r.removeFromLeft (iconColumnWidth).toFloat();

        if (icon != nullptr)
        {
            icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
            // An icon adds a further gap of half the row height before the label; a tick does not.
            r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
        }
        else if (isTicked)
        {
            const auto tick = getTickShape (1.0f);
            g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
        }

        if (hasSubMenu)
        {
            // Uses the unclamped popup font, so the arrow's size does not follow a font shrunk to
            // fit the row.
            const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
            // The arrow's strip is cut from the text area, so the label never runs under the
            // chevron.
            const auto x = (float) r.removeFromRight ((int) arrowH).getX();
            const auto halfH = (float) r.getCentreY();

            juce::Path path;
            path.startNewSubPath (x, halfH - arrowH * 0.5f);
            path.lineTo (x + arrowH * 0.6f, halfH);
            path.lineTo (x, halfH + arrowH * 0.5f);

            g.strokePath (path, juce::PathStrokeType (2.0f));
        }

        r.removeFromRight (3);
        // The label is forced onto one line; the shortcut is drawn right-aligned into the same
        // rectangle.
        g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

        if (shortcutKeyText.isNotEmpty())
        {
            auto shortcutFont = font;
            shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
            shortcutFont.setHorizontalScale (0.95f);
            g.setFont (shortcutFont);
            g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
        }
    }

    // Runs for every row painted, separators included, and on every repaint of the list.
    if (onPopupShown != nullptr)
        onPopupShown();
}

void PresetListLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Inside a ChoicePropertyComponent the box has square corners; elsewhere the radius is 3.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;

    g.setColour (menuColour);
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) width - 1.0f), juce::jmax (0.0f, (float) height - 1.0f), cornerSize, 1.0f);

    // The arrow ignores the button geometry and sits 25 pixels from the right edge: a 120 x 24 box
    // draws the chevron from x 98 to 112 around y 12.
    const auto arrowLeft = (float) (width - 25);
    const auto centreY = (float) (height / 2);

    juce::Path path;
    path.startNewSubPath (arrowLeft + 3.0f, centreY - 2.0f);
    path.lineTo (arrowLeft + 10.0f, centreY + 3.0f);
    path.lineTo (arrowLeft + 17.0f, centreY - 2.0f);

    // A disabled box dims the arrow to 20% alpha instead of 90%.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The look of the preset bar's combo box and of the preset list that pops up from it: the framework's
    version-4 look with every row and the closed box filled in one colour of the bar's choosing. */
class PresetListLAF : public juce::LookAndFeel_V4
{
public:
    PresetListLAF() = default;

    void drawPopupMenuItem (juce::Graphics& g,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcutKeyText,
                            const juce::Drawable* icon,
                            const juce::Colour* textColourToUse) override;

    void drawComboBox (juce::Graphics& g,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox& box) override;

    /** Fill of the closed box and of every list row; transparent until the preset bar sets it. */
    juce::Colour menuColour { 0x00000000 };

    /** Called whenever the open list draws a row: the user has the list in front of them. */
    std::function<void()> onPopupShown;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListLAF)
};

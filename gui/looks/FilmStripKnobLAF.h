#pragma once

#include "gui/images/GuiImages.h"
#include "gui/images/PictureStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a rotary slider as one frame of a PNG film strip (frames stacked from top to bottom, frame 0 at the
    minimum) and runs the slider's value box: shown while the pointer is over the knob, faded out after it has
    left. The classes of the family differ in a row of constants (their Style) and, for three of them, in how
    the value box behaves, which they change through the protected hooks.

    The object is never shown as a component; its owner sets it on one or more sliders with setLookAndFeel and
    keeps it alive longer than those sliders. Message thread only. */
class FilmStripKnobLAF : public juce::Component
    , public juce::LookAndFeel_V4
    , public juce::Timer
    , public juce::Label::Listener
{
public:
    /** One class's constants: sizes and factors relative to the knob size w x h. */
    struct Style
    {
        float knobWidth, knobHeight; // w x h at construction
        float fontHeight; // value font height at construction
        int numFrames; // frames in every strip of the class
        const GuiImages::EmbeddedPng* constructorStrip; // drawn until another strip is chosen
        float frameWidth; // frame width as a share of w
        float frameCentreDivisor; // frame centred vertically at h / this
        float boxWidth, boxHeight, boxCentreY; // value box: shares of w, h and h
        float boxFontHeight; // value box font height as a share of the slider's height
        float sliderArea; // slider area as a share of w x h
    };

    /** The drawing size, in pixels, of the knob as its owner lays it out; the next draw lays the slider out
        again. */
    virtual void setKnobSize (float width, float height);

    /** The strip the knob draws from; nullptr when it draws none. */
    const GuiImages::EmbeddedPng* getStrip() const noexcept { return strip; }

    /** The width and height of one frame of the strip as stored; 0 x 0 without a strip. */
    juce::Point<int> getStoredFrameSize() const;

    //==============================================================================
    void paint (juce::Graphics&) override {}
    void resized() override {}

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** The value-box fade: runs from a hover draw until the box has faded out, or has been put away because
        the window went out of sight. */
    void timerCallback() override;

    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override {}

protected:
    explicit FilmStripKnobLAF (const Style&);

    /** Chooses the strip a value of a strip family names in that family's table; a value outside the table
        leaves the knob without a strip. */
    template <typename Strip, size_t numStrips>
    void useStripOf (const GuiImages::EmbeddedPng (&strips)[numStrips], Strip value) noexcept
    {
        useStrip (juce::isPositiveAndBelow ((int) value, (int) numStrips) ? &strips[(size_t) value] : nullptr);
    }

    /** Chooses the strip the knob draws from; nullptr: none. Nothing is decoded before it is drawn. */
    void useStrip (const GuiImages::EmbeddedPng* newStrip) noexcept { strip = newStrip; }

    /** Whether the pointer is over (or dragging) a component. */
    virtual bool isPointerOver (const juce::Component&) const;

    /** Whether any mouse button is held down anywhere. */
    virtual bool isAnyMouseButtonDown() const;

    // Value-box behaviour; the defaults make the box appear on hover and fade out afterwards.
    virtual void hideValueBoxForLayout();
    virtual void showValueBoxOnHover();
    virtual void finishLayoutPass();
    virtual void fadeValueBox();

    /** Whether the pointer is over the slider or its value box, a value is being typed or a mouse button is
        down: the box then stays. */
    bool isValueBoxInUse() const;

    void applyValueBoxColours();

    /** One step of the fade, without the timer's look at the window. */
    void stepValueBox();

    /** Hides the box at once and stops the timer. */
    void putAwayValueBox();

    const Style& style;

    bool fadeArmed = false;
    juce::Component::SafePointer<juce::Label> valueBox; // made by the slider's latest createSliderTextBox
    juce::Component::SafePointer<juce::Slider> ownerSlider; // laid out last
    int hoverDrawCount = 0;
    int seenHoverDrawCount = -1;
    int fadeTicks = 0;
    bool fading = false;
    bool layoutChanged = true;
    double knobWidth, knobHeight;
    juce::Font valueFont;
    const GuiImages::EmbeddedPng* strip = nullptr;
    PictureStore& pictures { *PictureStore::getInstance() };
    float frameCount;

    static constexpr int hoverTimerPeriodMs = 250, fadeTimerPeriodMs = 10;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnobLAF)
};

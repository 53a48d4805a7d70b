/*
 * Draws a rotary slider as one frame of a film strip and runs the life of its value box.
 * `layoutChanged`, set at construction and by setKnobSize, makes the next drawRotarySlider set up
 * the text box, record the slider, hide the box, and then arm the fade. Each draw with the pointer
 * over the slider or box bumps `hoverDrawCount` and shows the box on a 250 ms timer. Each tick
 * steps the fade, which a new hover count resets. Once the box is out of use the timer drops to 10
 * ms and the alpha falls until the box is hidden. Subclasses change the value-box steps through
 * the virtual hooks.
 */
#include "gui/looks/FilmStripKnobLAF.h"

#include "gui/window/ScreenVisibility.h"

#include <cmath>

FilmStripKnobLAF::FilmStripKnobLAF (const Style& s)
    : style (s)
    , knobWidth (s.knobWidth)
    , knobHeight (s.knobHeight)
    , valueFont (s.fontHeight, juce::Font::plain)
    , strip (s.constructorStrip)
    , frameCount ((float) s.numFrames)
{
}

void FilmStripKnobLAF::setKnobSize (float width, float height)
{
    knobWidth = width;
    knobHeight = height;
    layoutChanged = true;
}

juce::Point<int> FilmStripKnobLAF::getStoredFrameSize() const
{
    return strip != nullptr ? PictureStore::getStoredFrameSize (*strip, (int) frameCount) : juce::Point<int>();
}

//==============================================================================
void FilmStripKnobLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float, juce::Slider& slider)
{
    if (layoutChanged)
    {
        // The text box is 0.4 of the knob height; getSliderLayout then places it.
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int) knobWidth, (int) (knobHeight * 0.4f));
        ownerSlider = &slider;
        // Holding Ctrl, Alt or Command drags the knob in fine velocity mode.
        slider.setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::ctrlAltCommandModifiers);
        hideValueBoxForLayout();
    }

    // The position maps onto the frames: with 140 frames and a position of 0.5, round(139 × 0.5)
    // gives frame 70.
    const auto index = (int) std::round ((frameCount - 1.0f) * sliderPos);

    // Guards against a position outside 0 to 1, and a strip that has not been decoded or is
    // missing.
    if (const auto frameSize = getStoredFrameSize(); juce::isPositiveAndBelow (index, (int) frameCount) && frameSize.x > 0)
    {
        const auto width = (float) (knobWidth * style.frameWidth);
        const auto height = width * ((float) frameSize.y / (float) frameSize.x);
        // The frame is centred horizontally. Its vertical centre is at knobHeight / divisor: with
        // 85 by 84 and factors 0.6 and 2.8, it is 51 wide at x 17, centred at y 30.
        const auto area = juce::Rectangle<float> ((float) (knobWidth / 2.0 - width / 2.0f),
                                                  (float) (knobHeight / style.frameCentreDivisor - height / 2.0f),
                                                  width,
                                                  height);
        pictures.drawFrame (g, *strip, (int) frameCount, index, area, slider.getLocalBounds());
    }

    if (isPointerOver (slider) || (valueBox != nullptr && isPointerOver (*valueBox)))
    {
        // Only a change in the count matters to stepValueBox, so it wraps at 100.
        if (++hoverDrawCount > 100)
            hoverDrawCount = 0;

        showValueBoxOnHover();
    }

    if (layoutChanged)
    {
        // No timer starts here: a hover starts it, and it stops once nothing is left to fade.
        layoutChanged = false;
        // On the first layout pass fadeArmed is still false, so this step does nothing. It only
        // acts on later layouts.
        stepValueBox();
        fadeArmed = true;
        // Marks the hover counted in this draw as already seen.
        finishLayoutPass();
    }
}

juce::Label* FilmStripKnobLAF::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (slider);
    valueBox = label;

    label->setJustificationType (juce::Justification::centred);
    // applyValueBoxColours replaces these colours on the layout pass.
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xffff0000));
    label->setColour (juce::Label::textColourId, juce::Colours::white);

    // The value font scales with the slider: an 84-pixel slider with a share of 0.3 gets a
    // 25.2-pixel font.
    valueFont.setHeight ((float) slider.getHeight() * style.boxFontHeight);
    label->setFont (valueFont);
    return label;
}

juce::Slider::SliderLayout FilmStripKnobLAF::getSliderLayout (juce::Slider&)
{
    const auto boxWidth = (int) (knobWidth * style.boxWidth);
    const auto boxHeight = (int) (knobHeight * style.boxHeight);

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, (int) (knobWidth * style.sliderArea), (int) (knobHeight * style.sliderArea) };
    // The box is centred at half the knob width and at boxCentreY of the knob height.
    layout.textBoxBounds = { (int) (knobWidth * 0.5) - boxWidth / 2, (int) (knobHeight * style.boxCentreY) - boxHeight / 2, boxWidth, boxHeight };
    return layout;
}

void FilmStripKnobLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
{
    if (editor.getJustificationType() != juce::Justification::centred)
        editor.setJustification (juce::Justification::centred);

    // Applying the font repaints the editor, so only a changed font is applied: this runs in its paint.
    if (editor.getFont() != valueFont)
        editor.applyFontToAllText (valueFont);
}

//==============================================================================
void FilmStripKnobLAF::timerCallback()
{
    // A host that hides the window gives no word that the pointer has left: the box would wait for it, and
    // its timer tick, for as long as the window is hidden. A slider in no window (drawn into an image) has
    // nothing to be hidden from.
    if (fadeArmed && ownerSlider != nullptr && ownerSlider->getPeer() != nullptr && ! ScreenVisibility::isOnScreen (*ownerSlider)
        && (valueBox == nullptr || ! valueBox->isBeingEdited()))
    {
        putAwayValueBox();
        return;
    }

    stepValueBox();
}

void FilmStripKnobLAF::stepValueBox()
{
    if (! fadeArmed)
        return;

    // A hover draw since the last step restarts the wait before fading.
    if (hoverDrawCount != seenHoverDrawCount)
    {
        fadeTicks = 0;
        fading = false;
        seenHoverDrawCount = hoverDrawCount;
    }

    fadeValueBox();
}

bool FilmStripKnobLAF::isPointerOver (const juce::Component& c) const { return c.isMouseOverOrDragging(); }

bool FilmStripKnobLAF::isAnyMouseButtonDown() const { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); }

bool FilmStripKnobLAF::isValueBoxInUse() const
{
    // Dereferences valueBox without a check. It is reached only from fadeValueBox after its null
    // test.
    return (ownerSlider != nullptr && isPointerOver (*ownerSlider))
           || isPointerOver (*valueBox)
           || valueBox->isBeingEdited()
           || isAnyMouseButtonDown();
}

void FilmStripKnobLAF::hideValueBoxForLayout()
{
    if (valueBox != nullptr)
        valueBox->setVisible (false);
}

void FilmStripKnobLAF::showValueBoxOnHover()
{
    // The box appears only while it is enabled and the slider is nearly opaque.
    if (valueBox != nullptr && ownerSlider != nullptr && valueBox->isEnabled() && ownerSlider->getAlpha() > 0.9f)
    {
        valueBox->setVisible (true);
        valueBox->setAlpha (1.0f);
        // Restarting the timer also sets it back to 250 ms if a 10 ms fade was running.
        startTimer (hoverTimerPeriodMs);
    }
}

void FilmStripKnobLAF::finishLayoutPass()
{
    applyValueBoxColours();
    seenHoverDrawCount = hoverDrawCount;
}

void FilmStripKnobLAF::applyValueBoxColours()
{
    if (valueBox == nullptr)
        return;

    valueBox->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    valueBox->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffffffff));
    valueBox->setColour (juce::Label::backgroundColourId, juce::Colour (0x99000000));
    valueBox->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff000000));
    valueBox->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
}

void FilmStripKnobLAF::putAwayValueBox()
{
    stopTimer();
    fadeTicks = 0;
    fading = false;

    if (valueBox != nullptr)
        valueBox->setVisible (false);
}

void FilmStripKnobLAF::fadeValueBox()
{
    // The slider deletes its box when it goes or makes a new one with another look-and-feel; a hidden
    // box has nothing left to fade.
    if (valueBox == nullptr || ! valueBox->isVisible())
    {
        stopTimer();
        fadeTicks = 0;
        fading = false;
        return;
    }

    // Each step while out of use restarts the 10 ms timer.
    if (! isValueBoxInUse())
    {
        fading = true;
        startTimer (fadeTimerPeriodMs);
    }

    if (fading)
        ++fadeTicks;

    // Six fading ticks, about 60 ms, pass before the alpha starts to drop.
    if (fadeTicks >= 6)
    {
        // The alpha is held as a byte, so each step lowers it by 5/255 and 51 steps reach 0.
        if (valueBox->getAlpha() > 0.0f)
            valueBox->setAlpha (valueBox->getAlpha() - 0.02f);

        if (valueBox->getAlpha() <= 0.0f)
        {
            valueBox->setVisible (false);
            stopTimer();
            fadeTicks = 0;
            fading = false;
        }
    }
}

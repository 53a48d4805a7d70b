#include "gui/panel/LedCircleComponent.h"

#include "gui/window/ScreenVisibility.h"

#include <cmath>

namespace
{
/** One ring type: its strip, where it reads its value, and how the value is shaped before the frame choice.
    The shaping raises the value to a power, then pulls it towards 0.5 by one share below the middle and by
    another above. The low-pass ring chooses its share by the value itself instead: the above-half share for
    values above 0.1, the below-half one at or below. */
struct RingTypeRow
{
    const GuiImages::EmbeddedPng* strip;
    float (EditorInterface::*read)() const;
    float skew;
    float pullBelowHalf, pullAboveHalf;
    bool pullByValue;
};

using GuiImages::LedRingStrip;
constexpr auto numRingTypes = (int) LedCircleComponent::RingType::count;

// In the order of RingType.
const RingTypeRow ringTypes[numRingTypes] = {
    { &GuiImages::ledRingStrip (LedRingStrip::highPass), &EditorInterface::getHpfDisplayPosition, 0.55f, 0.06f, 0.09f, false },
    { &GuiImages::ledRingStrip (LedRingStrip::lowPass), &EditorInterface::getLpfDisplayPosition, 0.45f, 0.15f, 0.038f, true },
    { &GuiImages::ledRingStrip (LedRingStrip::band), &EditorInterface::getNp1DisplayPosition, 0.45f, 0.06f, 0.06f, false },
    { &GuiImages::ledRingStrip (LedRingStrip::band), &EditorInterface::getNp2DisplayPosition, 0.45f, 0.062f, 0.06f, false },
    { &GuiImages::ledRingStrip (LedRingStrip::drive), &EditorInterface::getDriveDisplayValue, 1.0f, 0.07f, 0.09f, false },
};
} // namespace

LedCircleComponent::LedCircleComponent (EditorInterface& p)
    : strip (&GuiImages::ledRingStrip (LedRingStrip::lowPass))
    , processor (p)
{
}

void LedCircleComponent::setRingType (RingType type)
{
    ringType = type;
    shownFrame = -1;
    strip = juce::isPositiveAndBelow ((int) type, numRingTypes) ? ringTypes[(int) type].strip : nullptr;
}

void LedCircleComponent::setReversed()
{
    reversed = true;
    shownFrame = -1;
}

void LedCircleComponent::setOn (bool shouldBeOn) { ledOn = shouldBeOn; }

void LedCircleComponent::setRingSize (float width, float height)
{
    ringWidth = width;
    ringHeight = height;
}

//==============================================================================
bool LedCircleComponent::poll()
{
    if (juce::isPositiveAndBelow ((int) ringType, numRingTypes))
        ledPosition = (processor.*ringTypes[(int) ringType].read)();

    const auto frame = getFrameIndex();

    if (frame == shownFrame || ! ScreenVisibility::isOnScreen (*this))
        return false;

    shownFrame = frame;
    repaint();
    return true;
}

float LedCircleComponent::shapePosition (float p) const
{
    if (! juce::isPositiveAndBelow ((int) ringType, numRingTypes))
        return 0.0f;

    const auto& type = ringTypes[(int) ringType];
    const auto s = juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, type.skew).convertTo0to1 (p);

    if (type.pullByValue)
        return s - (s - 0.5f) * ((double) p > 0.1 ? type.pullAboveHalf : type.pullBelowHalf); // 0.1f itself lies above 0.1

    // The pull below the middle is taken in double precision, the one above in single.
    if (s < 0.5f)
        return (float) ((double) s + (0.5 - (double) s) * (double) type.pullBelowHalf);

    return s - (s - 0.5f) * type.pullAboveHalf;
}

int LedCircleComponent::getFrameIndex() const
{
    if (! ledOn)
        return 0;

    const auto f = std::round ((frameCount - 1.0f) * shapePosition (juce::jlimit (0.0f, 1.0f, ledPosition)));
    const auto index = (int) (reversed ? (frameCount - 1.0f) - f : f);
    return juce::isPositiveAndBelow (index, (int) frameCount) ? index : -1;
}

void LedCircleComponent::paint (juce::Graphics& g)
{
    ledPosition = juce::jlimit (0.0f, 1.0f, ledPosition);

    const auto index = getFrameIndex();
    shownFrame = index;

    if (index < 0 || strip == nullptr)
        return;

    const auto frameSize = PictureStore::getStoredFrameSize (*strip, (int) frameCount);

    if (frameSize.x <= 0)
        return;

    const auto width = (float) ringWidth;
    const auto height = (float) ringWidth * ((float) frameSize.y / (float) frameSize.x);
    const auto area = juce::Rectangle<float> ((float) ringWidth / 2.0f - width / 2.0f, (float) ringHeight / 2.0f - height / 2.0f, width, height);
    pictures.drawFrame (g, *strip, (int) frameCount, index, area, getLocalBounds());
}

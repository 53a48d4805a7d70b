#pragma once

#include <juce_core/juce_core.h>

/** The value-to-text and text-to-value conversions of the host parameters.

    Value to text takes the parameter's own (not normalised) value; the maximum length is ignored,
    no text is shortened. Text to value returns the parameter's own value; the parameter then limits
    it to its range and snaps it to the range's interval. These texts are what hosts show and store,
    so their quirks are kept on purpose. */
namespace ParameterTextConversions
{
juce::String frequencyToText (float value, int maximumStringLength);
juce::String peakFrequencyToText (float value, int maximumStringLength);
juce::String hpfStepToText (float value, int maximumStringLength);
juce::String lpfStepToText (float value, int maximumStringLength);
juce::String bypassToText (float value, int maximumStringLength);
juce::String activeToText (float value, int maximumStringLength);
juce::String rangeToText (float value, int maximumStringLength);
juce::String curveToText (float value, int maximumStringLength);
juce::String presetNumberToText (float value, int maximumStringLength);
juce::String mixToText (float value, int maximumStringLength);
juce::String resonanceToText (float value, int maximumStringLength);
juce::String decibelsToText (float value, int maximumStringLength);
juce::String switchToText (float value, int maximumStringLength);
juce::String driveToText (float value, int maximumStringLength);
juce::String ef1AttackToText (float value, int maximumStringLength);
juce::String ef2AttackToText (float value, int maximumStringLength);
juce::String releaseToText (float value, int maximumStringLength);
juce::String ef1AmountToText (float value, int maximumStringLength);
juce::String ef2AmountToText (float value, int maximumStringLength);
juce::String ef1RouteToText (float value, int maximumStringLength);
juce::String ef2RouteToText (float value, int maximumStringLength);
juce::String envelopeSpeedToText (float value, int maximumStringLength);
juce::String oversamplingTypeToText (float value, int maximumStringLength);
juce::String slopeToText (float value, int maximumStringLength);
juce::String driveRouteToText (float value, int maximumStringLength);
juce::String delayToText (float value, int maximumStringLength);
juce::String integerToText (float value, int maximumStringLength);
juce::String peakTypeToText (float value, int maximumStringLength);
juce::String levelToText (float value, int maximumStringLength);
juce::String muToText (float value, int maximumStringLength);
juce::String delayPositionToText (float value, int maximumStringLength);

float frequencyFromText (const juce::String& text);
float valueFromText (const juce::String& text);
float valueFromTextWithoutUnit (const juce::String& text);
float percentFromText (const juce::String& text);
float amountFromText (const juce::String& text);
float ef1AttackFromText (const juce::String& text);
float ef2AttackFromText (const juce::String& text);
float releaseFromText (const juce::String& text);
float envelopeSpeedFromText (const juce::String& text);
} // namespace ParameterTextConversions

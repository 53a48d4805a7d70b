/*
 * Converts between the host parameters' own values and the texts hosts show and store.
 * Value-to-text functions print a number with a fixed count of decimals, often after scaling or
 * with a unit, or pick a label from a small table. They pick labels by truncated value, by exact
 * step, by a 0.5 threshold or from the CutoffSteps tables. Text-to-value functions read only a
 * leading number through number() and undo the display scaling. So the attack, release, amount and
 * speed pairs map a shown text back to about the value it came from.
 */
#include "core/ParameterTextConversions.h"

#include "dsp/sections/CutoffSteps.h"

#include <array>
#include <cmath>

namespace ParameterTextConversions
{
namespace
{
    // The two on/off tables run in opposite orders: a value of 0 shows "ON" through bypassTexts
    // and "OFF" through activeTexts.
    constexpr std::array<const char*, 2> bypassTexts { "ON", "OFF" };
    constexpr std::array<const char*, 2> activeTexts { "OFF", "ON" };
    constexpr std::array<const char*, 3> rangeTexts { "x1", "x10", "x100" };
    // Picked by truncation, so 3.7 truncates to 3 and shows "Peak-1", and 5.9 still shows
    // "Peak-3".
    constexpr std::array<const char*, 6> curveTexts { "Notch-3", "Notch-2", "Notch-1", "Peak-1", "Peak-2", "Peak-3" };
    constexpr std::array<const char*, 2> oversamplingTypeTexts { "Intel.", "Vint." };
    constexpr std::array<const char*, 2> slopeTexts { "12dB", "24dB" };

    juce::String withDecimals (float value, int numberOfDecimalPlaces)
    {
        // With a positive count the text always has exactly that many decimals, padded with zeros:
        // 2.5 with 2 places gives "2.50".
        return juce::String (value, numberOfDecimalPlaces);
    }

    // Only called with whole numbers: the text is the digits without a decimal point.
    juce::String asWholeNumber (float value)
    {
        return juce::String (value, 0);
    }

    float nearest (float value)
    {
        // Halves round away from zero: a mix of 0.125 scales to 12.5 and shows "13 % Dry".
        return std::round (value);
    }

    // Selects by the value truncated toward zero. Truncating as a float keeps NaN and huge values
    // (which an int cast cannot hold) on the fallback text.
    template <size_t numTexts>
    juce::String textForTruncatedValue (float value, const std::array<const char*, numTexts>& texts, const char* otherText)
    {
        // A value of -0.5 truncates to -0, which compares equal to 0 and so picks the first text;
        // -1.2 gives the fallback.
        const auto index = std::trunc (value);

        if (index >= 0.0f && index < (float) numTexts)
            return texts[(size_t) index];

        return otherText;
    }

    // Selects by exact equality with the steps firstStep, firstStep + 1, ...
    template <size_t numTexts>
    juce::String textForExactStep (float value, int firstStep, const std::array<const char*, numTexts>& texts, const char* otherText)
    {
        // Fractions never match: with slopeTexts, 0 gives "12dB", 1 gives "24dB", and 0.5 or 2
        // give "18dB".
        for (size_t i = 0; i < numTexts; ++i)
            if (value == (float) (firstStep + (int) i))
                return texts[i];

        return otherText;
    }

    // A step selector's value names its step's frequency in whole hertz, by exact equality, and the top
    // step by its own text.
    juce::String textForCutoffStep (float value, const CutoffSteps& cutoffSteps, const juce::String& topText, const char* otherText)
    {
        // The int cast drops any fraction of a step's frequency. Values between steps, or below
        // the first selector step, fall through to otherText.
        const auto top = cutoffSteps.getTopSelectorStep();

        for (auto step = cutoffSteps.firstSelectorStep; step < top; ++step)
            if (value == (float) step)
                return juce::String ((int) cutoffSteps.getStep (step)->frequency);

        return value == (float) top ? topText : juce::String (otherText);
    }

    // Reads a leading number as the framework does, except that the words "nan" and "inf" are not
    // numbers here: a typed or stored word must not turn into a non-finite parameter value.
    float number (const juce::String& text)
    {
        // "  -.5" skips the spaces and the sign, finds '.', and reads -0.5. "-inf", a word or an
        // empty text finds no digit or point and gives 0.
        auto start = text.getCharPointer().findEndOfWhitespace();

        if (*start == '+' || *start == '-')
            ++start;

        if (! (start.isDigit() || *start == '.'))
            return 0.0f;

        return text.getFloatValue();
    }
} // namespace

//==============================================================================
juce::String frequencyToText (float value, int)
{
    // 1500 shows "1.5K" and 440.4 shows "440"; below 1000 no decimals are kept.
    if (value >= 1000.0f)
        return withDecimals (value / 1000.0f, 1) + "K";

    return asWholeNumber (nearest (value));
}

juce::String peakFrequencyToText (float value, int)
{
    // Unlike frequencyToText, one decimal stays below 1000: 440.44 shows "440.4".
    if (value >= 1000.0f)
        return withDecimals (value / 1000.0f, 1) + "K";

    return withDecimals (value, 1);
}

juce::String hpfStepToText (float value, int) { return textForCutoffStep (value, CutoffSteps::highPass, juce::String ((int) CutoffSteps::highPassMaximum), "20000"); }

// The low-pass's top step is the maximum of the sample rate, which the parameter's text cannot know.
juce::String lpfStepToText (float value, int) { return textForCutoffStep (value, CutoffSteps::lowPass, "OPEN", "OPEN"); }
juce::String bypassToText (float value, int) { return textForTruncatedValue (value, bypassTexts, "NO STATE"); }
juce::String activeToText (float value, int) { return textForTruncatedValue (value, activeTexts, "NO STATE"); }
juce::String rangeToText (float value, int) { return textForTruncatedValue (value, rangeTexts, "No Range"); }
juce::String curveToText (float value, int) { return textForTruncatedValue (value, curveTexts, "No Range"); }

// 3 shows "3.00" followed by two spaces. valueFromText reads only the leading number, so the
// spaces do not affect reading it back.
juce::String presetNumberToText (float value, int) { return withDecimals (value, 2) + "  "; }
juce::String mixToText (float value, int) { return asWholeNumber (nearest (value * 100.0f)) + " % Dry"; }
juce::String resonanceToText (float value, int) { return withDecimals (value, 2); }
juce::String decibelsToText (float value, int) { return withDecimals (value, 1) + " dB"; }
// The threshold is strict: exactly 0.5 shows "OFF". peakTypeToText below uses < 0.5, so 0.5 shows
// "Bell" there.
juce::String switchToText (float value, int) { return value > 0.5f ? "ON" : "OFF"; }
juce::String driveToText (float value, int) { return asWholeNumber (nearest (value * 100.0f)) + " %"; }

// 0.25 shows "0.00" and 1900 shows "10.00"; ef1AttackFromText reverses this, since "10" gives 10 *
// 1899.75 / 10 + 0.25 = 1900.
juce::String ef1AttackToText (float value, int) { return withDecimals ((value - 0.25f) * 10.0f / 1899.75f, 2); }
juce::String ef2AttackToText (float value, int) { return withDecimals ((value - 0.25f) * 10.0f / 2899.75f, 2); }
// 5 shows "0.00" and 1900 shows "10.00"; releaseFromText maps "10" back to 1900.
juce::String releaseToText (float value, int) { return withDecimals ((value - 5.0f) * 10.0f / 1895.0f, 2); }
// 0.5 shows "5.00", while ef2AmountToText shows "5.0"; amountFromText divides by 10 for both.
juce::String ef1AmountToText (float value, int) { return withDecimals (value * 10.0f, 2); }
juce::String ef2AmountToText (float value, int) { return withDecimals (value * 10.0f, 1); }
juce::String ef1RouteToText (float value, int) { return value > 0.5f ? "BP1" : "HPF"; }
juce::String ef2RouteToText (float value, int) { return value > 0.5f ? "LPF" : "BP2"; }

juce::String envelopeSpeedToText (float value, int)
{
    // 0.0011 shows "1.0" and 0.0013 shows (0.0002 * 2 / 0.0004) + 1 = "2.0"; envelopeSpeedFromText
    // turns "2" back into 0.0011 + 1 * 0.0004 * 0.5 = 0.0013.
    return withDecimals ((value - 0.0011f) * 2.0f / 0.0004f + 1.0f, 1);
}

// Only exactly 0 and 1 have table texts; every other value, such as 2, shows "HD".
juce::String oversamplingTypeToText (float value, int) { return textForExactStep (value, 0, oversamplingTypeTexts, "HD"); }
juce::String slopeToText (float value, int) { return textForExactStep (value, 0, slopeTexts, "18dB"); }
juce::String driveRouteToText (float value, int) { return value > 0.5f ? "PRE" : "POST"; }
juce::String delayToText (float value, int) { return asWholeNumber (value) + " ms"; }
juce::String integerToText (float value, int) { return asWholeNumber (value); }
juce::String peakTypeToText (float value, int) { return value < 0.5f ? "BP" : "Bell"; }
juce::String levelToText (float value, int) { return withDecimals (value, 1); }
juce::String muToText (float value, int) { return withDecimals (value, 1); }
juce::String delayPositionToText (float value, int) { return value > 0.5f ? "DRY" : "WET"; }

//==============================================================================
float frequencyFromText (const juce::String& text)
{
    // "1.5k" and "1.5 K" both give 1500, because number() skips nothing at the end and
    // getFloatValue stops at the space. An empty text has no last character to match and gives 0.
    if (juce::CharacterFunctions::toLowerCase (text.getLastCharacter()) == 'k')
        return number (text.dropLastCharacters (1)) * 1000.0f;

    return number (text);
}

// Any unit after the number is ignored: "3.5 dB" gives 3.5 and "13 % Dry" gives 13.
float valueFromText (const juce::String& text) { return number (text); }

// Meant to strip a two-character unit; shorter texts have nothing left to read.
float valueFromTextWithoutUnit (const juce::String& text)
{
    // "5 ms" from delayToText becomes "5 " and reads 5; "ms" alone is too short and gives 0.
    if (text.length() < 3)
        return 0.0f;

    return number (text.dropLastCharacters (2));
}

// The inverse of the ×100 displays: "13 % Dry" or "13 %" gives 0.13.
float percentFromText (const juce::String& text) { return number (text) / 100.0f; }
float amountFromText (const juce::String& text) { return number (text) / 10.0f; }
float ef1AttackFromText (const juce::String& text) { return number (text) * 1899.75f / 10.0f + 0.25f; }
float ef2AttackFromText (const juce::String& text) { return number (text) * 2899.75f / 10.0f + 0.25f; }
float releaseFromText (const juce::String& text) { return number (text) * 1895.0f / 10.0f + 5.0f; }
float envelopeSpeedFromText (const juce::String& text) { return (number (text) - 1.0f) * 0.0004f * 0.5f + 0.0011f; }
} // namespace ParameterTextConversions

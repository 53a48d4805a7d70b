/*
 * Table-driven tests for the ParameterTextConversions functions. Each to-text row pairs a
 * conversion with an input value and the exact string it must give, and each from-text row pairs a
 * parser with a text and the float it must give. Two loops run the tables and use SCOPED_TRACE to
 * name the failing row. Further tests tie the high- and low-pass step texts to the CutoffSteps
 * tables, and check that shown texts parse back to the value they came from.
 */
#include "core/ParameterTextConversions.h"
#include "dsp/sections/CutoffSteps.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
namespace conv = ParameterTextConversions;

using ToText = juce::String (*) (float, int);
using FromText = float (*) (const juce::String&);

// One expected rendering: which conversion to call, the float to render and the exact text it must
// return.
struct ToTextCase
{
    // Used only to label the trace of a failure, so it should name the same function as toText or
    // the failure message will point at the wrong conversion.
    const char* conversion;
    // Called with a value and a maximum text length; every conversion in the table must have
    // exactly this signature to sit in the array.
    ToText toText;
    float value;
    const char* expected;
};

// One expected parse: which parser to call, the text to hand it and the float it must return.
struct FromTextCase
{
    const char* conversion;
    FromText fromText;
    const char* text;
    // Compared with EXPECT_FLOAT_EQ, so results only need to be within a few ULPs, which lets rows
    // such as 0.0011f or 950.125f pass after arithmetic.
    float expected;
};

// Lets the tables check that NaN lands in the same fallback as other invalid inputs, e.g. "20000"
// for hpfStepToText and "NO STATE" for bypassToText.
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

const ToTextCase toTextCases[] = {
    { "frequencyToText", conv::frequencyToText, 20.0f, "20" },
    { "frequencyToText", conv::frequencyToText, 440.4f, "440" },
    { "frequencyToText", conv::frequencyToText, 440.5f, "441" },
    { "frequencyToText", conv::frequencyToText, 999.4f, "999" },
    { "frequencyToText", conv::frequencyToText, 999.6f, "1000" },
    { "frequencyToText", conv::frequencyToText, 1000.0f, "1.0K" },
    { "frequencyToText", conv::frequencyToText, 2000.0f, "2.0K" },
    { "frequencyToText", conv::frequencyToText, 7500.0f, "7.5K" },
    { "frequencyToText", conv::frequencyToText, 20000.0f, "20.0K" },
    { "frequencyToText", conv::frequencyToText, 24000.0f, "24.0K" },

    { "peakFrequencyToText", conv::peakFrequencyToText, 20.0f, "20.0" },
    { "peakFrequencyToText", conv::peakFrequencyToText, 440.0f, "440.0" },
    { "peakFrequencyToText", conv::peakFrequencyToText, 999.96f, "1000.0" },
    { "peakFrequencyToText", conv::peakFrequencyToText, 1500.0f, "1.5K" },
    { "peakFrequencyToText", conv::peakFrequencyToText, 20000.0f, "20.0K" },

    { "hpfStepToText", conv::hpfStepToText, 0.0f, "20" },
    { "hpfStepToText", conv::hpfStepToText, 1.0f, "70" },
    { "hpfStepToText", conv::hpfStepToText, 2.0f, "100" },
    { "hpfStepToText", conv::hpfStepToText, 3.0f, "150" },
    { "hpfStepToText", conv::hpfStepToText, 4.0f, "250" },
    { "hpfStepToText", conv::hpfStepToText, 5.0f, "500" },
    { "hpfStepToText", conv::hpfStepToText, 6.0f, "1000" },
    { "hpfStepToText", conv::hpfStepToText, 7.0f, "2000" },
    { "hpfStepToText", conv::hpfStepToText, 8.0f, "3000" },
    { "hpfStepToText", conv::hpfStepToText, 9.0f, "5000" },
    { "hpfStepToText", conv::hpfStepToText, 10.0f, "7500" },
    { "hpfStepToText", conv::hpfStepToText, 11.0f, "20000" },
    { "hpfStepToText", conv::hpfStepToText, 0.5f, "20000" },
    { "hpfStepToText", conv::hpfStepToText, -1.0f, "20000" },
    { "hpfStepToText", conv::hpfStepToText, notANumber, "20000" },

    { "lpfStepToText", conv::lpfStepToText, 1.0f, "250" },
    { "lpfStepToText", conv::lpfStepToText, 2.0f, "500" },
    { "lpfStepToText", conv::lpfStepToText, 3.0f, "1000" },
    { "lpfStepToText", conv::lpfStepToText, 4.0f, "2000" },
    { "lpfStepToText", conv::lpfStepToText, 5.0f, "3000" },
    { "lpfStepToText", conv::lpfStepToText, 6.0f, "4000" },
    { "lpfStepToText", conv::lpfStepToText, 7.0f, "5000" },
    { "lpfStepToText", conv::lpfStepToText, 8.0f, "6000" },
    { "lpfStepToText", conv::lpfStepToText, 9.0f, "8000" },
    { "lpfStepToText", conv::lpfStepToText, 10.0f, "10000" },
    { "lpfStepToText", conv::lpfStepToText, 11.0f, "OPEN" },
    { "lpfStepToText", conv::lpfStepToText, 0.0f, "OPEN" },
    { "lpfStepToText", conv::lpfStepToText, 1.5f, "OPEN" },

    { "bypassToText", conv::bypassToText, 0.0f, "ON" },
    { "bypassToText", conv::bypassToText, 1.0f, "OFF" },
    { "bypassToText", conv::bypassToText, 0.9f, "ON" },
    { "bypassToText", conv::bypassToText, 1.9f, "OFF" },
    { "bypassToText", conv::bypassToText, -0.5f, "ON" },
    { "bypassToText", conv::bypassToText, 2.0f, "NO STATE" },
    { "bypassToText", conv::bypassToText, -1.0f, "NO STATE" },
    { "bypassToText", conv::bypassToText, 1.0e10f, "NO STATE" },
    { "bypassToText", conv::bypassToText, notANumber, "NO STATE" },

    { "activeToText", conv::activeToText, 0.0f, "OFF" },
    { "activeToText", conv::activeToText, 1.0f, "ON" },
    { "activeToText", conv::activeToText, 2.0f, "NO STATE" },

    { "rangeToText", conv::rangeToText, 0.0f, "x1" },
    { "rangeToText", conv::rangeToText, 1.0f, "x10" },
    { "rangeToText", conv::rangeToText, 2.0f, "x100" },
    { "rangeToText", conv::rangeToText, 3.0f, "No Range" },
    { "rangeToText", conv::rangeToText, -1.0f, "No Range" },

    { "curveToText", conv::curveToText, 0.0f, "Notch-3" },
    { "curveToText", conv::curveToText, 1.0f, "Notch-2" },
    { "curveToText", conv::curveToText, 2.0f, "Notch-1" },
    { "curveToText", conv::curveToText, 3.0f, "Peak-1" },
    { "curveToText", conv::curveToText, 4.0f, "Peak-2" },
    { "curveToText", conv::curveToText, 5.0f, "Peak-3" },
    { "curveToText", conv::curveToText, 6.0f, "No Range" },
    { "curveToText", conv::curveToText, -1.0f, "No Range" },

    { "presetNumberToText", conv::presetNumberToText, 3.0f, "3.00  " },
    { "presetNumberToText", conv::presetNumberToText, 0.0f, "0.00  " },
    { "presetNumberToText", conv::presetNumberToText, 127.0f, "127.00  " },

    { "mixToText", conv::mixToText, 0.5f, "50 % Dry" },
    { "mixToText", conv::mixToText, 0.0f, "0 % Dry" },
    { "mixToText", conv::mixToText, 1.0f, "100 % Dry" },
    { "mixToText", conv::mixToText, 0.123f, "12 % Dry" },
    { "mixToText", conv::mixToText, 0.125f, "13 % Dry" },

    { "resonanceToText", conv::resonanceToText, 0.707f, "0.71" },
    { "resonanceToText", conv::resonanceToText, 0.3f, "0.30" },
    { "resonanceToText", conv::resonanceToText, 10.0f, "10.00" },

    { "decibelsToText", conv::decibelsToText, -3.5f, "-3.5 dB" },
    { "decibelsToText", conv::decibelsToText, 0.0f, "0.0 dB" },
    { "decibelsToText", conv::decibelsToText, 24.0f, "24.0 dB" },

    { "switchToText", conv::switchToText, 0.0f, "OFF" },
    { "switchToText", conv::switchToText, 0.5f, "OFF" },
    { "switchToText", conv::switchToText, 0.51f, "ON" },
    { "switchToText", conv::switchToText, 1.0f, "ON" },

    { "driveToText", conv::driveToText, 1.0f, "100 %" },
    { "driveToText", conv::driveToText, 0.0f, "0 %" },
    { "driveToText", conv::driveToText, 0.125f, "13 %" },

    { "ef1AttackToText", conv::ef1AttackToText, 950.125f, "5.00" },
    { "ef1AttackToText", conv::ef1AttackToText, 0.25f, "0.00" },
    { "ef1AttackToText", conv::ef1AttackToText, 1900.0f, "10.00" },

    { "ef2AttackToText", conv::ef2AttackToText, 1450.125f, "5.00" },
    { "ef2AttackToText", conv::ef2AttackToText, 0.25f, "0.00" },
    { "ef2AttackToText", conv::ef2AttackToText, 2900.0f, "10.00" },

    { "releaseToText", conv::releaseToText, 1900.0f, "10.00" },
    { "releaseToText", conv::releaseToText, 5.0f, "0.00" },
    { "releaseToText", conv::releaseToText, 952.5f, "5.00" },

    { "ef1AmountToText", conv::ef1AmountToText, -1.0f, "-10.00" },
    { "ef1AmountToText", conv::ef1AmountToText, 0.5f, "5.00" },
    { "ef1AmountToText", conv::ef1AmountToText, 0.1234f, "1.23" },

    { "ef2AmountToText", conv::ef2AmountToText, -1.0f, "-10.0" },
    { "ef2AmountToText", conv::ef2AmountToText, 0.25f, "2.5" },

    { "ef1RouteToText", conv::ef1RouteToText, 1.0f, "BP1" },
    { "ef1RouteToText", conv::ef1RouteToText, 0.5f, "HPF" },
    { "ef1RouteToText", conv::ef1RouteToText, 0.0f, "HPF" },

    { "ef2RouteToText", conv::ef2RouteToText, 1.0f, "LPF" },
    { "ef2RouteToText", conv::ef2RouteToText, 0.5f, "BP2" },
    { "ef2RouteToText", conv::ef2RouteToText, 0.0f, "BP2" },

    { "envelopeSpeedToText", conv::envelopeSpeedToText, 0.0011f, "1.0" },
    { "envelopeSpeedToText", conv::envelopeSpeedToText, 0.0013f, "2.0" },
    { "envelopeSpeedToText", conv::envelopeSpeedToText, 0.0015f, "3.0" },

    { "oversamplingTypeToText", conv::oversamplingTypeToText, 0.0f, "Intel." },
    { "oversamplingTypeToText", conv::oversamplingTypeToText, 1.0f, "Vint." },
    { "oversamplingTypeToText", conv::oversamplingTypeToText, 2.0f, "HD" },
    { "oversamplingTypeToText", conv::oversamplingTypeToText, 0.5f, "HD" },

    { "slopeToText", conv::slopeToText, 0.0f, "12dB" },
    { "slopeToText", conv::slopeToText, 1.0f, "24dB" },
    { "slopeToText", conv::slopeToText, 2.0f, "18dB" },
    { "slopeToText", conv::slopeToText, 0.5f, "18dB" },

    { "driveRouteToText", conv::driveRouteToText, 1.0f, "PRE" },
    { "driveRouteToText", conv::driveRouteToText, 0.5f, "POST" },
    { "driveRouteToText", conv::driveRouteToText, 0.0f, "POST" },

    { "delayToText", conv::delayToText, 0.0f, "0 ms" },
    { "delayToText", conv::delayToText, 10.0f, "10 ms" },
    { "delayToText", conv::delayToText, 99.0f, "99 ms" },

    { "integerToText", conv::integerToText, 0.0f, "0" },
    { "integerToText", conv::integerToText, 1.0f, "1" },

    { "peakTypeToText", conv::peakTypeToText, 0.0f, "BP" },
    { "peakTypeToText", conv::peakTypeToText, 0.49f, "BP" },
    { "peakTypeToText", conv::peakTypeToText, 0.5f, "Bell" },
    { "peakTypeToText", conv::peakTypeToText, 1.0f, "Bell" },

    { "levelToText", conv::levelToText, -12.0f, "-12.0" },
    { "levelToText", conv::levelToText, 3.3f, "3.3" },
    { "levelToText", conv::levelToText, 24.0f, "24.0" },

    { "muToText", conv::muToText, 0.0f, "0.0" },
    { "muToText", conv::muToText, 1.0f, "1.0" },

    { "delayPositionToText", conv::delayPositionToText, 1.0f, "DRY" },
    { "delayPositionToText", conv::delayPositionToText, 0.5f, "WET" },
    { "delayPositionToText", conv::delayPositionToText, 0.0f, "WET" },
};

// Parsers return 0 for text they cannot read, including "", "OPEN", "nan" and "inf".
// frequencyFromText scales by 1000 only when the number is followed directly by k or K: "1.5k"
// gives 1500, but "1.5 kHz" gives 1.5. percentFromText divides by 100, e.g. "25" gives 0.25, and
// amountFromText divides by 10. The from-text attack and release rows invert the to-text lines
// above, e.g. "5" gives 0.25 + 5 × 189.975 = 950.125.
const FromTextCase fromTextCases[] = {
    { "frequencyFromText", conv::frequencyFromText, "440", 440.0f },
    { "frequencyFromText", conv::frequencyFromText, "  440 Hz", 440.0f },
    { "frequencyFromText", conv::frequencyFromText, "1.5k", 1500.0f },
    { "frequencyFromText", conv::frequencyFromText, "1.5K", 1500.0f },
    { "frequencyFromText", conv::frequencyFromText, "2k", 2000.0f },
    { "frequencyFromText", conv::frequencyFromText, "20.0K", 20000.0f },
    { "frequencyFromText", conv::frequencyFromText, "-1k", -1000.0f },
    { "frequencyFromText", conv::frequencyFromText, "1.5 kHz", 1.5f },
    { "frequencyFromText", conv::frequencyFromText, "k", 0.0f },
    { "frequencyFromText", conv::frequencyFromText, "", 0.0f },
    { "frequencyFromText", conv::frequencyFromText, "OPEN", 0.0f },
    { "frequencyFromText", conv::frequencyFromText, "nank", 0.0f },

    { "valueFromText", conv::valueFromText, "-3.5 dB", -3.5f },
    { "valueFromText", conv::valueFromText, "0.71", 0.71f },
    { "valueFromText", conv::valueFromText, "+2", 2.0f },
    { "valueFromText", conv::valueFromText, "12dB", 12.0f },
    { "valueFromText", conv::valueFromText, "1e2", 100.0f },
    { "valueFromText", conv::valueFromText, "99 ms", 99.0f },
    { "valueFromText", conv::valueFromText, "WET", 0.0f },
    { "valueFromText", conv::valueFromText, "", 0.0f },
    { "valueFromText", conv::valueFromText, "nan", 0.0f },
    { "valueFromText", conv::valueFromText, "inf", 0.0f },
    { "valueFromText", conv::valueFromText, " -INF", 0.0f },

    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "3.00  ", 3.0f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "1  ", 1.0f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "2.5dB", 2.5f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "127", 1.0f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "OFF", 0.0f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "x100", 0.0f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "ON", 0.0f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "12", 0.0f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "5", 0.0f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "", 0.0f },
    { "valueFromTextWithoutUnit", conv::valueFromTextWithoutUnit, "nan  ", 0.0f },

    { "percentFromText", conv::percentFromText, "50 % Dry", 0.5f },
    { "percentFromText", conv::percentFromText, "100 %", 1.0f },
    { "percentFromText", conv::percentFromText, "25", 0.25f },
    { "percentFromText", conv::percentFromText, "Dry", 0.0f },

    { "amountFromText", conv::amountFromText, "-10.00", -1.0f },
    { "amountFromText", conv::amountFromText, "5", 0.5f },

    { "ef1AttackFromText", conv::ef1AttackFromText, "5", 950.125f },
    { "ef1AttackFromText", conv::ef1AttackFromText, "0", 0.25f },
    { "ef1AttackFromText", conv::ef1AttackFromText, "10", 1900.0f },

    { "ef2AttackFromText", conv::ef2AttackFromText, "10", 2900.0f },
    { "ef2AttackFromText", conv::ef2AttackFromText, "0", 0.25f },

    { "releaseFromText", conv::releaseFromText, "10", 1900.0f },
    { "releaseFromText", conv::releaseFromText, "0", 5.0f },
    { "releaseFromText", conv::releaseFromText, "5.00", 952.5f },

    { "envelopeSpeedFromText", conv::envelopeSpeedFromText, "1.0", 0.0011f },
    { "envelopeSpeedFromText", conv::envelopeSpeedFromText, "2", 0.0013f },
    { "envelopeSpeedFromText", conv::envelopeSpeedFromText, "3", 0.0015f },
};

// Runs every to-text row twice, once with a generous maximum length and once with a tiny one.
TEST (ParameterTextConversions, ValueToText)
{
    for (const auto& c : toTextCases)
    {
        // Naming the conversion and its input makes a failing row identifiable among well over a
        // hundred; a NaN input shows up in the trace as JUCE's text for NaN.
        SCOPED_TRACE (juce::String (c.conversion) + " (" + juce::String (c.value) + ")");

        // The maximum length must not shorten any text.
        EXPECT_EQ (c.toText (c.value, 1024), juce::String (c.expected));
        // With a limit of 2, a text such as "20000" would become "20" if the length were honoured,
        // so this row proves that every conversion ignores the limit.
        EXPECT_EQ (c.toText (c.value, 2), juce::String (c.expected));
    }
}

// Runs every from-text row once against its expected float.
TEST (ParameterTextConversions, TextToValue)
{
    for (const auto& c : fromTextCases)
    {
        // The text is quoted so that leading or trailing spaces, as in "  440 Hz" or "3.00  ", are
        // visible in the failure output.
        SCOPED_TRACE (juce::String (c.conversion) + " (\"" + c.text + "\")");
        EXPECT_FLOAT_EQ (c.fromText (c.text), c.expected);
    }
}

// A step selector's text names the frequency its filter snaps to for that step: both read the one table
// per cutoff.
TEST (ParameterTextConversions, StepTextsNameTheFiltersSteps)
{
    // Each pair holds a step-to-text function and a pointer to the cutoff table that function
    // should agree with. A pointer is used so that both pairs have the same type and the
    // structured binding can deduce it.
    for (const auto& [toText, table] : { std::pair { conv::hpfStepToText, &CutoffSteps::highPass }, std::pair { conv::lpfStepToText, &CutoffSteps::lowPass } })
    {
        // Covers the steps from firstSelectorStep up to, but not including, the top selector step.
        // The table frequency is cast to int before comparison, so a fractional cutoff is expected
        // to print truncated. The top step is checked separately below because its text does not
        // come from getStep.
        for (auto step = table->firstSelectorStep; step < table->getTopSelectorStep(); ++step)
            EXPECT_EQ (toText ((float) step, 0), juce::String ((int) table->getStep (step)->frequency)) << step;
    }

    // The high-pass top step must read as the truncated highPassMaximum. The low-pass top step is
    // not checked here; the row for step 11 in toTextCases pins it to "OPEN".
    EXPECT_EQ (conv::hpfStepToText ((float) CutoffSteps::highPass.getTopSelectorStep(), 0), juce::String ((int) CutoffSteps::highPassMaximum));
}

// Texts the plug-in shows must read back as the value they show.
TEST (ParameterTextConversions, ShownTextsReadBack)
{
    // The preset text carries two trailing spaces ("3.00  "), and the parser must still read it
    // back as 3.
    EXPECT_FLOAT_EQ (conv::valueFromTextWithoutUnit (conv::presetNumberToText (3.0f, 0)), 3.0f);
    // mixToText gives "50 % Dry"; percentFromText has to ignore the trailing word and divide 50 by
    // 100.
    EXPECT_FLOAT_EQ (conv::percentFromText (conv::mixToText (0.5f, 0)), 0.5f);
    // driveToText gives "25 %", which reads back as 25 / 100 = 0.25.
    EXPECT_FLOAT_EQ (conv::percentFromText (conv::driveToText (0.25f, 0)), 0.25f);
    // The " dB" unit has to be dropped by valueFromText for -3.5 to survive the round trip.
    EXPECT_FLOAT_EQ (conv::valueFromText (conv::decibelsToText (-3.5f, 0)), -3.5f);
    // 950.125 is shown as "5.00" and parsed back as 0.25 + 5 × 189.975. The trip is exact only
    // because this value sits on a two-decimal point of the display scale.
    EXPECT_FLOAT_EQ (conv::ef1AttackFromText (conv::ef1AttackToText (950.125f, 0)), 950.125f);
    // The top of the release range shows as "10.00" and must map back to 1900 rather than be
    // clipped or rescaled.
    EXPECT_FLOAT_EQ (conv::releaseFromText (conv::releaseToText (1900.0f, 0)), 1900.0f);
    // -0.5 is shown as "-5.00" by the ×10 display, and amountFromText divides by 10 to get -0.5
    // back.
    EXPECT_FLOAT_EQ (conv::amountFromText (conv::ef1AmountToText (-0.5f, 0)), -0.5f);
    // 0.0013 shows as "2.0", the middle of the three tabled speeds, and must read back to the same
    // value.
    EXPECT_FLOAT_EQ (conv::envelopeSpeedFromText (conv::envelopeSpeedToText (0.0013f, 0)), 0.0013f);
    // 2000 is shown as "2.0K", and the K suffix multiplies 2.0 by 1000 on the way back.
    EXPECT_FLOAT_EQ (conv::frequencyFromText (conv::frequencyToText (2000.0f, 0)), 2000.0f);
    // The peak display shares the K form with frequencyToText, so frequencyFromText reads its
    // "1.5K" back as 1500.
    EXPECT_FLOAT_EQ (conv::frequencyFromText (conv::peakFrequencyToText (1500.0f, 0)), 1500.0f);
}
} // namespace

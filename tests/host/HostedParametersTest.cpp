// The 52 parameters as a VST3 host sees them: order, names, ranges, defaults and both text conversions.
#include "HostedCorvane.h"
#include "common/ParameterCases.h"

#include <gtest/gtest.h>

namespace
{
// One hosted instance serves the whole suite: made before the first test and dropped after the
// last, so every test here reads the same parameters.
class HostedParameters : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { plugin = std::make_unique<HostedCorvane>(); }
    static void TearDownTestSuite() { plugin.reset(); }

    static juce::NormalisableRange<float> rangeOf (const ParameterCase& c)
    {
        // The last argument turns off symmetric skew, so the skew bends the whole span from start
        // to end rather than about its midpoint.
        return { c.start, c.end, c.interval, c.skew, false };
    }

    static float tolerance (const ParameterCase& c)
    {
        // The host exchanges normalised single-precision values.
        return (c.end - c.start) * 2.0e-6f + 1.0e-7f;
    }

    static inline std::unique_ptr<HostedCorvane> plugin;
};
} // namespace

TEST_F (HostedParameters, HostListsThe52ParametersInTableOrderThenTheWrappersBypass)
{
    const auto& parameters = (*plugin)->getParameters();
    // 52 parameters from the table plus the bypass the VST3 wrapper adds at the end.
    ASSERT_EQ (parameters.size(), 53);
    ASSERT_EQ (std::size (parameterCases), 52u);

    for (size_t index = 0; index < std::size (parameterCases); ++index)
    {
        const auto& c = parameterCases[index];
        SCOPED_TRACE (c.id);
        // Lookup by identifier must give the very object at the host's index, so the host's order
        // matches the table's.
        EXPECT_EQ (plugin->findParameter (c.id), parameters[(int) index]);
        EXPECT_EQ (parameters[(int) index]->getName (100), c.name);
    }

    EXPECT_EQ (plugin->findParameter ("guisw"), nullptr);
    EXPECT_EQ (parameters.getLast()->getName (100), "Bypass");
}

TEST_F (HostedParameters, DefaultsRangesAndLabels)
{
    for (const auto& c : parameterCases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = plugin->findParameter (c.id);
        ASSERT_NE (parameter, nullptr);

        const auto range = rangeOf (c);
        // The default and the current value are both mapped back through the table's range, so a
        // wrong range or skew fails here as well as a wrong default.
        EXPECT_NEAR (range.convertFrom0to1 (parameter->getDefaultValue()), c.hostDefault, tolerance (c));
        EXPECT_NEAR (range.convertFrom0to1 (parameter->getValue()), c.hostDefault, tolerance (c));
        EXPECT_EQ (parameter->getLabel(), c.label);

        // The ends of the range are where the host's 0 and 1 land.
        EXPECT_EQ (parameter->getText (0.0f, 1024), parameter->getText (range.convertTo0to1 (c.start), 1024));
        EXPECT_EQ (parameter->getText (1.0f, 1024), parameter->getText (range.convertTo0to1 (c.end), 1024));
    }
}

TEST_F (HostedParameters, SkewedFrequencyMidpoint)
{
    // Half way along "lcut" is a quarter of the span above its start.
    EXPECT_EQ (plugin->findParameter ("lcut")->getText (0.5f, 1024), "1.9K");
}

TEST_F (HostedParameters, ValueToTextAsTheHostShowsIt)
{
    for (const auto& c : parameterCases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = plugin->findParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getText (rangeOf (c).convertTo0to1 (c.shownValue), 1024), c.shownText);
    }
}

TEST_F (HostedParameters, TextToValueAsTheHostTypesIt)
{
    for (const auto& c : parameterCases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = plugin->findParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        // The text is parsed by the plug-in into a normalised value, which the table's range turns
        // back into plain units before comparing.
        EXPECT_NEAR (rangeOf (c).convertFrom0to1 (parameter->getValueForText (c.typedText)), c.typedValue, tolerance (c));
    }
}

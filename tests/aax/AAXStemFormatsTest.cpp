/*
 * Checks AAXStemFormats against a table of expected stem formats: the order of its candidate list,
 * conversion to and from channel sets, channel counts, and whether the host's stem-format feature
 * information makes a format supported. Feature objects and the property maps they hand out count
 * themselves in a shared HostRecord, so the last test can check that every map the code acquired
 * was deleted.
 */
#include "aax/AAXStemFormats.h"
#include "RecordingAAXHost.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Set = juce::AudioChannelSet;

struct FormatRow
{
    const char* name;
    AAX_EStemFormat format;
    Set channels;
    int numChannels;
    // Expected result when the host gives no per-format list: true for each row up to 7.1 DTS,
    // false from 7.0.2 on.
    bool supportedByDefault;
};

const std::vector<FormatRow>& formatTable()
{
    // Row order must match AAXStemFormats::candidates position by position, because the first test
    // compares by index. LCRS, quad and first-order ambisonics all have 4 channels, so
    // fromChannelSet must tell them apart by layout, not by count.
    static const std::vector<FormatRow> rows {
        { "mono", AAX_eStemFormat_Mono, Set::mono(), 1, true },
        { "stereo", AAX_eStemFormat_Stereo, Set::stereo(), 2, true },
        { "LCR", AAX_eStemFormat_LCR, Set::createLCR(), 3, true },
        { "LCRS", AAX_eStemFormat_LCRS, Set::createLCRS(), 4, true },
        { "quad", AAX_eStemFormat_Quad, Set::quadraphonic(), 4, true },
        { "5.0", AAX_eStemFormat_5_0, Set::create5point0(), 5, true },
        { "5.1", AAX_eStemFormat_5_1, Set::create5point1(), 6, true },
        { "6.0", AAX_eStemFormat_6_0, Set::create6point0(), 6, true },
        { "6.1", AAX_eStemFormat_6_1, Set::create6point1(), 7, true },
        { "7.0 SDDS", AAX_eStemFormat_7_0_SDDS, Set::create7point0SDDS(), 7, true },
        { "7.1 SDDS", AAX_eStemFormat_7_1_SDDS, Set::create7point1SDDS(), 8, true },
        { "7.0 DTS", AAX_eStemFormat_7_0_DTS, Set::create7point0(), 7, true },
        { "7.1 DTS", AAX_eStemFormat_7_1_DTS, Set::create7point1(), 8, true },
        { "7.0.2", AAX_eStemFormat_7_0_2, Set::create7point0point2(), 9, false },
        { "7.1.2", AAX_eStemFormat_7_1_2, Set::create7point1point2(), 10, false },
        { "ambisonics 1", AAX_eStemFormat_Ambi_1_ACN, Set::ambisonic (1), 4, false },
        { "ambisonics 2", AAX_eStemFormat_Ambi_2_ACN, Set::ambisonic (2), 9, false },
        { "ambisonics 3", AAX_eStemFormat_Ambi_3_ACN, Set::ambisonic (3), 16, false },
    };

    return rows;
}
} // namespace

TEST (AAXStemFormats, CandidatesInOrderWithTheirChannelSets)
{
    const auto& rows = formatTable();
    // ASSERT stops the test on a size mismatch, so candidates[i] below is never read past its end.
    ASSERT_EQ (AAXStemFormats::candidates.size(), rows.size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.name);

        EXPECT_EQ (AAXStemFormats::candidates[i], row.format);
        EXPECT_EQ (AAXStemFormats::toChannelSet (row.format), row.channels);
        EXPECT_EQ (AAXStemFormats::fromChannelSet (row.channels), row.format);
        EXPECT_EQ (AAX_StemFormatChannelCount (row.format), row.numChannels);
        // Both counts are checked against the same table number, so the AAX count and the JUCE set
        // size must agree, for example 10 for 7.1.2.
        EXPECT_EQ (row.channels.size(), row.numChannels);
    }

    // A set with no matching candidate, here the disabled set and 7.1.4, gives no format.
    EXPECT_EQ (AAXStemFormats::fromChannelSet (Set::disabled()), std::nullopt);
    EXPECT_EQ (AAXStemFormats::fromChannelSet (Set::create7point1point4()), std::nullopt);
}

TEST (AAXStemFormats, WithoutPerFormatInformationTheFormatsUpTo71DTSAreSupported)
{
    HostRecord record;
    // Every format is listed as supported, but the level is Supported rather than the default
    // ByProperty, so the results must still follow supportedByDefault, the same as with no feature
    // information at all.
    StemFormatSupport notByProperty = StemFormatSupport::everyFormat();
    notByProperty.level = AAX_eSupportLevel_Supported;
    const FakeFeatureInfo featureNotByProperty (record, notByProperty);

    for (const auto& row : formatTable())
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (AAXStemFormats::isSupportedByHost (row.format, nullptr), row.supportedByDefault);
        EXPECT_EQ (AAXStemFormats::isSupportedByHost (row.format, &featureNotByProperty), row.supportedByDefault);
    }
}

TEST (AAXStemFormats, PerFormatInformationDecides)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<AAX_EStemFormat, AAX_ESupportLevel>> formats;
        AAX_EStemFormat format;
        bool supported;
    };

    // Under the default ByProperty level a listed level decides, and an unlisted format falls back
    // to the default: 7.1 DTS is supported and 7.0.2 is not. First-order ambisonics takes the
    // level listed for second order, whatever its own entry says.
    const Case cases[] {
        { "listed supported", { { AAX_eStemFormat_7_1_2, AAX_eSupportLevel_Supported } }, AAX_eStemFormat_7_1_2, true },
        { "listed unsupported", { { AAX_eStemFormat_Stereo, AAX_eSupportLevel_Unsupported } }, AAX_eStemFormat_Stereo, false },
        { "listed disabled", { { AAX_eStemFormat_5_1, AAX_eSupportLevel_Disabled } }, AAX_eStemFormat_5_1, false },
        { "unlisted, within 7.1 DTS", { { AAX_eStemFormat_Stereo, AAX_eSupportLevel_Unsupported } }, AAX_eStemFormat_7_1_DTS, true },
        { "unlisted, beyond 7.1 DTS", { { AAX_eStemFormat_Stereo, AAX_eSupportLevel_Supported } }, AAX_eStemFormat_7_0_2, false },
        { "first-order ambisonics follows second order", { { AAX_eStemFormat_Ambi_1_ACN, AAX_eSupportLevel_Unsupported }, { AAX_eStemFormat_Ambi_2_ACN, AAX_eSupportLevel_Supported } }, AAX_eStemFormat_Ambi_1_ACN, true },
        { "first-order ambisonics ignores its own entry", { { AAX_eStemFormat_Ambi_1_ACN, AAX_eSupportLevel_Supported }, { AAX_eStemFormat_Ambi_2_ACN, AAX_eSupportLevel_Unsupported } }, AAX_eStemFormat_Ambi_1_ACN, false },
    };

    HostRecord record;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StemFormatSupport support;
        support.formats = c.formats;
        const FakeFeatureInfo feature (record, support);

        EXPECT_EQ (AAXStemFormats::isSupportedByHost (c.format, &feature), c.supported);
    }

    // Each FakeFeatureInfo is destroyed at the end of its iteration, so a nonzero count here means
    // a property map acquired by isSupportedByHost was never deleted.
    EXPECT_EQ (record.liveFeatureObjects, 0) << "acquired properties not deleted";
}

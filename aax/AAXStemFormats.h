#pragma once

#include "aax/AAX_IFeatureInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

/** The stem formats a component's main input and output may take, and the host's support for them. */
namespace AAXStemFormats
{
/** The formats tried for each main input and output, in this order. */
inline constexpr std::array<AAX_EStemFormat, 18> candidates {
    AAX_eStemFormat_Mono,
    AAX_eStemFormat_Stereo,
    AAX_eStemFormat_LCR,
    AAX_eStemFormat_LCRS,
    AAX_eStemFormat_Quad,
    AAX_eStemFormat_5_0,
    AAX_eStemFormat_5_1,
    AAX_eStemFormat_6_0,
    AAX_eStemFormat_6_1,
    AAX_eStemFormat_7_0_SDDS,
    AAX_eStemFormat_7_1_SDDS,
    AAX_eStemFormat_7_0_DTS,
    AAX_eStemFormat_7_1_DTS,
    AAX_eStemFormat_7_0_2,
    AAX_eStemFormat_7_1_2,
    AAX_eStemFormat_Ambi_1_ACN,
    AAX_eStemFormat_Ambi_2_ACN,
    AAX_eStemFormat_Ambi_3_ACN,
};

/** The framework's channel set for a stem format. */
juce::AudioChannelSet toChannelSet (AAX_EStemFormat format);

/** The stem format of a channel set, or nothing for a set that no candidate format describes. */
std::optional<AAX_EStemFormat> fromChannelSet (const juce::AudioChannelSet& channels);

/** True when the host can run a component with this format.

    A host that reports its stem-format support by property decides per format; otherwise, or when its
    properties do not mention the format, the formats up to 7.1 DTS are taken as supported.
*/
bool isSupportedByHost (AAX_EStemFormat format, const AAX_IFeatureInfo* stemFormatFeature);
} // namespace AAXStemFormats

#include "aax/AAXStemFormats.h"

#include <memory>

namespace AAXStemFormats
{
namespace
{
    // Each stem format's value carries its position in the candidate list.
    constexpr bool valuesMatchPositions()
    {
        for (size_t i = 0; i < candidates.size(); ++i)
            if (AAX_StemFormatIndex (candidates[i]) != (int) i)
                return false;

        return true;
    }

    static_assert (valuesMatchPositions());

    // Formats a host without per-format information is taken to support: mono up to 7.1 DTS.
    constexpr int lastDefaultSupportedIndex = AAX_StemFormatIndex (AAX_eStemFormat_7_1_DTS);

    const std::array<juce::AudioChannelSet, candidates.size()>& getChannelSets()
    {
        using Set = juce::AudioChannelSet;

        static const std::array<Set, candidates.size()> channelSets {
            Set::mono(),
            Set::stereo(),
            Set::createLCR(),
            Set::createLCRS(),
            Set::quadraphonic(),
            Set::create5point0(),
            Set::create5point1(),
            Set::create6point0(),
            Set::create6point1(),
            Set::create7point0SDDS(),
            Set::create7point1SDDS(),
            Set::create7point0(),
            Set::create7point1(),
            Set::create7point0point2(),
            Set::create7point1point2(),
            Set::ambisonic (1),
            Set::ambisonic (2),
            Set::ambisonic (3),
        };

        return channelSets;
    }
} // namespace

juce::AudioChannelSet toChannelSet (AAX_EStemFormat format)
{
    return getChannelSets()[(size_t) AAX_StemFormatIndex (format)];
}

std::optional<AAX_EStemFormat> fromChannelSet (const juce::AudioChannelSet& channels)
{
    const auto& channelSets = getChannelSets();

    for (size_t i = 0; i < channelSets.size(); ++i)
        if (channelSets[i] == channels)
            return candidates[i];

    return std::nullopt;
}

bool isSupportedByHost (AAX_EStemFormat format, const AAX_IFeatureInfo* stemFormatFeature)
{
    auto level = AAX_eSupportLevel_Uninitialized;

    if (stemFormatFeature != nullptr
        && stemFormatFeature->SupportLevel (level) == AAX_SUCCESS
        && level == AAX_eSupportLevel_ByProperty)
    {
        const std::unique_ptr<const AAX_IPropertyMap> properties (stemFormatFeature->AcquireProperties());

        // Hosts have been seen to report first-order ambisonics as unsupported while they run it;
        // their answer for second order holds for both.
        const auto key = format == AAX_eStemFormat_Ambi_1_ACN ? AAX_eStemFormat_Ambi_2_ACN : format;
        AAX_CPropertyValue formatLevel = AAX_eSupportLevel_Uninitialized;

        // The feature's properties are keyed by stem format.
        if (properties != nullptr && properties->GetProperty ((AAX_EProperty) key, &formatLevel) != 0)
            return formatLevel == AAX_eSupportLevel_Supported;
    }

    return AAX_StemFormatIndex (format) <= lastDefaultSupportedIndex;
}
} // namespace AAXStemFormats

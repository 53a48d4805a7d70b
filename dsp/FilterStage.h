#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** One IIR filter per channel sharing one coefficient set: the unit every filter block is built from. */
using FilterStage = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

/** Writes a designed coefficient set (as JUCE's ArrayCoefficients return it) into the stage's shared
    coefficient object, normalised the way juce::dsp::IIR::Coefficients does it.

    When the stage already holds a set of the same order the values are overwritten in place: the array
    never changes size, so a filter running on another thread never sees a different order, and nothing
    is allocated.
*/
template <size_t Num>
void setStageCoefficients (FilterStage& stage, const std::array<float, Num>& values) noexcept
{
    auto& target = *stage.state;

    if (target.coefficients.size() != (int) Num - 1)
    {
        // Order change: the coefficient object keeps room for eight values, so this does not allocate.
        target = values;
        return;
    }

    constexpr auto a0Index = Num / 2;
    const auto a0 = values[a0Index];
    const auto a0Inv = a0 != 0.0f ? 1.0f / a0 : 0.0f;
    auto* raw = target.getRawCoefficients();

    for (size_t i = 0, j = 0; i < Num; ++i)
        if (i != a0Index)
            raw[j++] = values[i] * a0Inv;
}

/** Runs a stage in place over the buffer's first channels (at most numPreparedChannels of them).
    A bypassed stage leaves the samples unchanged but keeps its filter states running.
*/
void processFilterStage (FilterStage& stage, juce::AudioBuffer<float>& buffer, int numPreparedChannels, bool bypassed) noexcept;

#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

struct FilterStageRun;

/** One IIR filter per channel sharing one coefficient set: the unit every filter block is built from.

    It computes exactly what juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, ...> computes,
    sample for sample and bit for bit: the same transposed direct form II expressions, the same reset when
    the coefficient order changes, the states snapped to zero at the end of each block. It keeps the
    filter states itself so that processFilterStages can run several stages and channels together.
*/
class FilterStage
{
public:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    /** Starts with JUCE's default coefficient set: second order, all zero. */
    FilterStage();

    /** Keeps one filter state per channel of the spec and clears them all. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears every channel's filter state. */
    void reset() noexcept;

    /** The shared coefficients (named as in ProcessorDuplicator); written by the owners, read per block. */
    Coefficients::Ptr state;

    /** The highest filter order a stage runs (the designs used here are first and second order); a
        stage of a higher order leaves the samples unchanged, since its state would need allocating. */
    static constexpr size_t maxOrder = 8;

    /** One channel's filter state variables and the order they were kept for. */
    struct ChannelState
    {
        std::array<float, maxOrder> values {};
        size_t order = 0;
    };

private:
    friend void processFilterStages (const FilterStageRun*, int, juce::AudioBuffer<float>&, int) noexcept;

    std::vector<ChannelState> channelStates;
};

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

/** A frequency held below the Nyquist frequency with the margin the low-pass gets (20000 Hz at
    44100 Hz): a state-variable or biquad filter tuned above it turns unstable. Settings, smoothers and
    displays keep their own values; only what reaches a filter is limited. */
inline float limitFrequencyBelowNyquist (float frequency, int sampleRate) noexcept
{
    return juce::jmin (frequency, (float) (sampleRate / (double) 2.205f));
}

/** A stage to run over a block, and whether it is bypassed for this block. */
struct FilterStageRun
{
    FilterStage* stage;
    bool bypassed;
};

/** Runs the stages one after the other, in place, over the buffer's first channels (at most
    numPreparedChannels of them). A bypassed stage leaves the samples unchanged but keeps its filter
    states running.

    The result is the same as running each stage over the whole block in turn; the common chains run
    as one pass with all their stages and up to four channels at each sample.
*/
void processFilterStages (const FilterStageRun* runs, int numRuns, juce::AudioBuffer<float>& buffer, int numPreparedChannels) noexcept;

/** Runs one stage in place (see processFilterStages). */
void processFilterStage (FilterStage& stage, juce::AudioBuffer<float>& buffer, int numPreparedChannels, bool bypassed) noexcept;

/*
 * Implements a state-variable filter that computes high-, band- and low-pass outputs together from
 * two states per channel and keeps the one its type selects. The coefficients g, h and R2 are
 * recomputed whenever the cutoff, resonance or rate changes. prepare must run before processing
 * because it sizes the state vectors. Block paths copy a channel's states into locals, run the
 * shared step over the samples, then write the states back; the series paths do the same for two
 * filters at once. The type is resolved once per block, through a switch or a 3 by 3 table of
 * template instances.
 */
#include "dsp/blocks/filters/StateVariableFilter.h"

namespace
{
/** One TPT step on a channel's states; writes all three outputs. */
struct Step
{
    // The three outputs of one step; callers keep only the field their type selects.
    float highPass, bandPass, lowPass;
};

// Advances one channel by one sample and updates both states through references, so block loops
// can hold them in locals.
inline Step step (float input, float& state1, float& state2, float g, float h, float R2) noexcept
{
    // h solves the feedback loop implicitly, so the high-pass output depends only on this input
    // and the states from before this sample.
    const auto yHP = h * (input - state1 * (g + R2) - state2);
    const auto yBP = yHP * g + state1;
    // Trapezoidal integrator update: since yBP = yHP g + state1, this equals 2 yBP - state1;
    // state2 below is likewise 2 yLP - state2.
    state1 = yHP * g + yBP;
    const auto yLP = yBP * g + state2;
    state2 = yBP * g + yLP;
    return { yHP, yBP, yLP };
}

template <juce::dsp::StateVariableTPTFilterType type>
inline float select (const Step& y) noexcept
{
    // Resolved at compile time, so the per-sample loops carry no branch on the type.
    if constexpr (type == juce::dsp::StateVariableTPTFilterType::highpass)
        return y.highPass;
    else if constexpr (type == juce::dsp::StateVariableTPTFilterType::bandpass)
        return y.bandPass;
    else
        return y.lowPass;
}
} // namespace

void StateVariableFilter::setCutoffFrequency (float newFrequencyHz) noexcept
{
    // The cutoff must lie strictly between 0 and half the rate, the range in which the tangent in
    // update stays positive and finite.
    jassert (juce::isPositiveAndBelow (newFrequencyHz, static_cast<float> (sampleRate * 0.5)));
    cutoffFrequency = newFrequencyHz;
    update();
}

void StateVariableFilter::setResonance (float newResonance) noexcept
{
    // Resonance must be positive because update divides by it.
    jassert (newResonance > 0.0f);
    resonance = newResonance;
    update();
}

void StateVariableFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    jassert (spec.sampleRate > 0 && spec.numChannels > 0);
    sampleRate = spec.sampleRate;
    // One state pair per channel; the reset below clears every state, including any the resize
    // kept.
    s1.resize (spec.numChannels);
    s2.resize (spec.numChannels);
    reset();
    // update runs again because the rate has just changed, even if the cutoff and resonance have
    // not.
    update();
}

void StateVariableFilter::reset (float newValue) noexcept
{
    // Sets every channel's two states to the same value; reset() with no argument uses 0.
    std::fill (s1.begin(), s1.end(), newValue);
    std::fill (s2.begin(), s2.end(), newValue);
}

void StateVariableFilter::snapToZero() noexcept
{
    // Covers the states of every channel, not only those a block touched.
    for (auto* states : { &s1, &s2 })
        for (auto& state : *states)
            juce::dsp::util::snapToZero (state);
}

// Worked example at the defaults (1000 Hz at 44100 Hz, resonance 1/sqrt 2): g = tan (0.07124) ≈
// 0.07136, R2 ≈ 1.4142, h = 1 / (1 + 0.1009 + 0.0051) ≈ 0.9042.
void StateVariableFilter::update() noexcept
{
    // The framework's formulas, in the same precisions.
    g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
    R2 = static_cast<float> (1.0 / resonance);
    h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
}

float StateVariableFilter::processSample (int channel, float input) noexcept
{
    // channel must be below the prepared channel count; it is not checked here.
    const auto y = step (input, s1[(size_t) channel], s2[(size_t) channel], g, h, R2);

    // Any value other than highpass or bandpass falls through to the low-pass output.
    switch (filterType)
    {
        case Type::highpass:
            return y.highPass;
        case Type::bandpass:
            return y.bandPass;
        case Type::lowpass:
        default:
            return y.lowPass;
    }
}

void StateVariableFilter::processChannels (const float* const* inputs, float* const* outputs, size_t firstChannel, size_t numChannels, size_t numSamples) noexcept
{
    // Dispatches once per block to a loop instantiated for the type, using the same low-pass
    // default as processSample.
    switch (filterType)
    {
        case Type::highpass:
            processChannelsOfType<Type::highpass> (inputs, outputs, firstChannel, numChannels, numSamples);
            break;
        case Type::bandpass:
            processChannelsOfType<Type::bandpass> (inputs, outputs, firstChannel, numChannels, numSamples);
            break;
        case Type::lowpass:
        default:
            processChannelsOfType<Type::lowpass> (inputs, outputs, firstChannel, numChannels, numSamples);
            break;
    }
}

template <StateVariableFilter::Type type>
void StateVariableFilter::processChannelsOfType (const float* const* inputs, float* const* outputs, size_t first, size_t numChannels, size_t numSamples) noexcept
{
    // inputs and outputs hold pointers for this call's channels only, while the states are indexed
    // from first.
    if (numChannels == 2)
    {
        // Two channels side by side: each channel's samples see exactly the operations they would alone.
        const auto* inA = inputs[0];
        const auto* inB = inputs[1];
        auto* outA = outputs[0];
        auto* outB = outputs[1];
        // States are copied into locals so the loop can keep them in registers; they are written
        // back after the loop.
        auto a1 = s1[first], a2 = s2[first], b1 = s1[first + 1], b2 = s2[first + 1];

        for (size_t i = 0; i < numSamples; ++i)
        {
            // Both inputs are read before either output is written, because the block may be
            // processed in place.
            const auto xA = inA[i], xB = inB[i];
            outA[i] = select<type> (step (xA, a1, a2, g, h, R2));
            outB[i] = select<type> (step (xB, b1, b2, g, h, R2));
        }

        s1[first] = a1;
        s2[first] = a2;
        s1[first + 1] = b1;
        s2[first + 1] = b2;
        return;
    }

    // Single-channel path, which process uses for an odd last channel.
    const auto* in = inputs[0];
    auto* out = outputs[0];
    auto state1 = s1[first], state2 = s2[first];

    for (size_t i = 0; i < numSamples; ++i)
        out[i] = select<type> (step (in[i], state1, state2, g, h, R2));

    s1[first] = state1;
    s2[first] = state2;
}

template <StateVariableFilter::Type firstType, StateVariableFilter::Type secondType>
void StateVariableFilter::processPairOfChannelsInSeries (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right, size_t channel, size_t numSamples) noexcept
{
    // The locals a and b hold the first filter's states for the two channels; c and d hold the
    // second filter's.
    auto a1 = first.s1[channel], a2 = first.s2[channel], b1 = first.s1[channel + 1], b2 = first.s2[channel + 1];
    auto c1 = second.s1[channel], c2 = second.s2[channel], d1 = second.s1[channel + 1], d2 = second.s2[channel + 1];

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Each channel's first-filter output feeds its own second-filter step in the same
        // iteration, so one pass gives the same result as two passes in sequence.
        const auto xA = select<firstType> (step (left[i], a1, a2, first.g, first.h, first.R2));
        const auto xB = select<firstType> (step (right[i], b1, b2, first.g, first.h, first.R2));
        left[i] = select<secondType> (step (xA, c1, c2, second.g, second.h, second.R2));
        right[i] = select<secondType> (step (xB, d1, d2, second.g, second.h, second.R2));
    }

    first.s1[channel] = a1;
    first.s2[channel] = a2;
    first.s1[channel + 1] = b1;
    first.s2[channel + 1] = b2;
    second.s1[channel] = c1;
    second.s2[channel] = c2;
    second.s1[channel + 1] = d1;
    second.s2[channel + 1] = d2;
}

void StateVariableFilter::processInSeries (StateVariableFilter& first, StateVariableFilter& second, juce::dsp::AudioBlock<float>& block) noexcept
{
    using PairRun = void (*) (StateVariableFilter&, StateVariableFilter&, float*, float*, size_t, size_t) noexcept;

    // Indexed by the two filters' types.
    static constexpr PairRun pairRuns[3][3] {
        { &processPairOfChannelsInSeries<Type::lowpass, Type::lowpass>, &processPairOfChannelsInSeries<Type::lowpass, Type::bandpass>, &processPairOfChannelsInSeries<Type::lowpass, Type::highpass> },
        { &processPairOfChannelsInSeries<Type::bandpass, Type::lowpass>, &processPairOfChannelsInSeries<Type::bandpass, Type::bandpass>, &processPairOfChannelsInSeries<Type::bandpass, Type::highpass> },
        { &processPairOfChannelsInSeries<Type::highpass, Type::lowpass>, &processPairOfChannelsInSeries<Type::highpass, Type::bandpass>, &processPairOfChannelsInSeries<Type::highpass, Type::highpass> },
    };

    const auto numChannels = block.getNumChannels();

    // Falls back to two ordinary passes when the block is not stereo or a type has no table entry.
    // The table index relies on the enum order lowpass, bandpass, highpass.
    if (numChannels != 2 || (size_t) first.filterType > 2 || (size_t) second.filterType > 2)
    {
        juce::dsp::ProcessContextReplacing<float> context (block);
        first.process (context);
        second.process (context);
        return;
    }

    jassert (first.s1.size() >= 2 && second.s1.size() >= 2);
    pairRuns[(size_t) first.filterType][(size_t) second.filterType](first, second, block.getChannelPointer (0), block.getChannelPointer (1), 0, block.getNumSamples());
    // Ends with the same denormal cleanup that process applies after each block.
    first.snapToZero();
    second.snapToZero();
}

template <StateVariableFilter::Type firstType, StateVariableFilter::Type secondType>
void StateVariableFilter::addFilteredPairInSeries (StateVariableFilter& first, const float* firstGains, StateVariableFilter& second, const float* secondGains, float* left, float* right, size_t numSamples) noexcept
{
    // Always uses channels 0 and 1 of each filter's states, whereas processPairOfChannelsInSeries
    // takes a starting channel.
    auto a1 = first.s1[0], a2 = first.s2[0], b1 = first.s1[1], b2 = first.s2[1];
    auto c1 = second.s1[0], c2 = second.s2[0], d1 = second.s1[1], d2 = second.s2[1];

    // A cleared copy adds +0, as the buffer's sum skips it; a scaled copy adds the product.
    const auto scaled = [] (float filtered, const float* gains, size_t i)
    { return gains != nullptr ? filtered * gains[i] : 0.0f; };

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto l = left[i], r = right[i];
        // Worked example: with l = 1, a first-filter output of 0.5 and a gain of 0.2, lFirst =
        // 1.1, and that is what the second filter then filters.
        const auto lFirst = l + scaled (select<firstType> (step (l, a1, a2, first.g, first.h, first.R2)), firstGains, i);
        const auto rFirst = r + scaled (select<firstType> (step (r, b1, b2, first.g, first.h, first.R2)), firstGains, i);
        left[i] = lFirst + scaled (select<secondType> (step (lFirst, c1, c2, second.g, second.h, second.R2)), secondGains, i);
        right[i] = rFirst + scaled (select<secondType> (step (rFirst, d1, d2, second.g, second.h, second.R2)), secondGains, i);
    }

    first.s1[0] = a1;
    first.s2[0] = a2;
    first.s1[1] = b1;
    first.s2[1] = b2;
    second.s1[0] = c1;
    second.s2[0] = c2;
    second.s1[1] = d1;
    second.s2[1] = d2;
}

void StateVariableFilter::addFilteredInSeries (StateVariableFilter& first,
                                               const float* firstGains,
                                               StateVariableFilter& second,
                                               const float* secondGains,
                                               float* left,
                                               float* right,
                                               size_t numSamples) noexcept
{
    using PairRun = void (*) (StateVariableFilter&, const float*, StateVariableFilter&, const float*, float*, float*, size_t) noexcept;

    // Indexed by the two filters' types.
    static constexpr PairRun pairRuns[3][3] {
        { &addFilteredPairInSeries<Type::lowpass, Type::lowpass>, &addFilteredPairInSeries<Type::lowpass, Type::bandpass>, &addFilteredPairInSeries<Type::lowpass, Type::highpass> },
        { &addFilteredPairInSeries<Type::bandpass, Type::lowpass>, &addFilteredPairInSeries<Type::bandpass, Type::bandpass>, &addFilteredPairInSeries<Type::bandpass, Type::highpass> },
        { &addFilteredPairInSeries<Type::highpass, Type::lowpass>, &addFilteredPairInSeries<Type::highpass, Type::bandpass>, &addFilteredPairInSeries<Type::highpass, Type::highpass> },
    };

    // There is no fallback here: both filters must hold at least two channel states and have one
    // of the three types.
    jassert (first.s1.size() >= 2 && second.s1.size() >= 2 && (size_t) first.filterType <= 2 && (size_t) second.filterType <= 2);
    pairRuns[(size_t) first.filterType][(size_t) second.filterType](first, firstGains, second, secondGains, left, right, numSamples);
    first.snapToZero();
    second.snapToZero();
}

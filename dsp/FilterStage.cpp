/*
 * Runs chains of IIR stages over a buffer and yields, per channel, what JUCE's transposed direct
 * form II filter computes. A stage holds a coefficients object and, for each channel, its state
 * values together with the order they were last run at. processFilterStages takes the runs in
 * groups of up to six. For each group it copies each stage's order, raw coefficients and bypass
 * flag once, and clears any channel state whose order has changed. runStages then either uses a
 * kernel compiled for that exact sequence of orders, which steps every stage at each sample on up
 * to four channels held in vector lanes, or runs each stage on its own through a one-stage kernel
 * or the general any-order loop.
 */
#include "dsp/FilterStage.h"

#include <tuple>
#include <type_traits>
#include <utility>

// state is set here so that reset and processFilterStages can read a filter order before any
// design is installed.
FilterStage::FilterStage()
    : state (new Coefficients())
{
}

void FilterStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The state array follows the prepared channel count; reset then zeroes every value.
    channelStates.resize (spec.numChannels);
    reset();
}

void FilterStage::reset() noexcept
{
    const auto order = state->getFilterOrder();

    for (auto& channelState : channelStates)
    {
        channelState.values.fill (0.0f);
        // The recorded order lets processFilterStages notice a coefficient change to another order
        // and clear that channel's state.
        channelState.order = order;
    }
}

namespace
{
using ChannelState = FilterStage::ChannelState;

// Up to four channels at one sample, one channel per lane. Lane-wise +, - and * round exactly as the
// scalar operations do, so every lane computes what the one-channel filter computes.
using Lanes4 = float __attribute__ ((vector_size (16)));

// A kernel handles at most four channels, one per lane, and fuses at most six stages into one
// pass.
constexpr int maxLanes = 4;
constexpr int maxFusedStages = 6;

// One lane uses a plain float, so the single-channel kernels are ordinary scalar code.
template <int NumLanes>
using Lanes = std::conditional_t<NumLanes == 1, float, Lanes4>;

template <typename V>
V broadcast (float value) noexcept
{
    if constexpr (std::is_same_v<V, float>)
        return value;
    else
        return V { value, value, value, value };
}

template <int NumLanes>
Lanes<NumLanes> loadSample (float* const* channels, size_t i) noexcept
{
    // Lanes past the channel count are filled with zero; they are computed alongside the others
    // but never stored.
    if constexpr (NumLanes == 1)
        return channels[0][i];
    else if constexpr (NumLanes == 2)
        return Lanes4 { channels[0][i], channels[1][i], 0.0f, 0.0f };
    else if constexpr (NumLanes == 3)
        return Lanes4 { channels[0][i], channels[1][i], channels[2][i], 0.0f };
    else
        return Lanes4 { channels[0][i], channels[1][i], channels[2][i], channels[3][i] };
}

template <int NumLanes>
void storeSample (float* const* channels, size_t i, Lanes<NumLanes> value) noexcept
{
    // Only the first NumLanes lanes are written back, so unused lanes never reach a buffer.
    if constexpr (NumLanes == 1)
        channels[0][i] = value;
    else
        for (int lane = 0; lane < NumLanes; ++lane)
            channels[lane][i] = value[lane];
}

/** One stage as a block sees it: coefficients and order read once, the bypass flag, the channel states. */
struct StageBlock
{
    // JUCE's raw layout: b0..bN followed by a1..aN, 2N + 1 values for order N, so a first-order
    // stage uses three and a second-order stage five.
    std::array<float, 2 * FilterStage::maxOrder + 1> coefficients;
    size_t order;
    bool bypassed;
    ChannelState* states;
};

/** The filter state variable at index of each lane's channel. */
template <int NumLanes>
Lanes<NumLanes> loadState (const ChannelState* states, size_t index) noexcept
{
    if constexpr (NumLanes == 1)
    {
        return states[0].values[index];
    }
    else
    {
        // Unused lanes start their state at zero and stay independent of the real channels.
        Lanes4 value {};

        for (int lane = 0; lane < NumLanes; ++lane)
            value[lane] = states[lane].values[index];

        return value;
    }
}

/** Stores a state variable back at the end of a block, snapped to zero as the JUCE filter does it. */
template <int NumLanes>
void storeState (ChannelState* states, size_t index, Lanes<NumLanes> value) noexcept
{
    for (int lane = 0; lane < NumLanes; ++lane)
    {
        float v;

        if constexpr (NumLanes == 1)
            v = value;
        else
            v = value[lane];

        // Snapping happens only once per block, so results within the block match the JUCE filter
        // exactly.
        juce::dsp::util::snapToZero (v);
        states[lane].values[index] = v;
    }
}

// The transposed direct form II sections with the expressions and evaluation order of
// juce::dsp::IIR::Filter::processInternal.
template <int NumLanes, size_t Order>
struct Section;

template <int NumLanes>
struct Section<NumLanes, 1>
{
    using V = Lanes<NumLanes>;
    V b0, b1, a1, lv1;

    void load (const StageBlock& stage, const ChannelState* states) noexcept
    {
        b0 = broadcast<V> (stage.coefficients[0]);
        b1 = broadcast<V> (stage.coefficients[1]);
        a1 = broadcast<V> (stage.coefficients[2]);
        lv1 = loadState<NumLanes> (states, 0);
    }

    void store (ChannelState* states) const noexcept { storeState<NumLanes> (states, 0, lv1); }

    V process (V input) noexcept
    {
        // Example: b0 = b1 = 0.5 and a1 = 0 from a zero state give, for inputs 1, 1, outputs 0.5
        // and then 1.0.
        const auto output = input * b0 + lv1;
        lv1 = (input * b1) - (output * a1);
        return output;
    }
};

template <int NumLanes>
struct Section<NumLanes, 2>
{
    using V = Lanes<NumLanes>;
    V b0, b1, b2, a1, a2, lv1, lv2;

    void load (const StageBlock& stage, const ChannelState* states) noexcept
    {
        b0 = broadcast<V> (stage.coefficients[0]);
        b1 = broadcast<V> (stage.coefficients[1]);
        b2 = broadcast<V> (stage.coefficients[2]);
        a1 = broadcast<V> (stage.coefficients[3]);
        a2 = broadcast<V> (stage.coefficients[4]);
        lv1 = loadState<NumLanes> (states, 0);
        lv2 = loadState<NumLanes> (states, 1);
    }

    void store (ChannelState* states) const noexcept
    {
        storeState<NumLanes> (states, 0, lv1);
        storeState<NumLanes> (states, 1, lv2);
    }

    V process (V input) noexcept
    {
        // lv2 feeds lv1 on the next sample, so lv1 must be computed before lv2 is overwritten.
        const auto output = (input * b0) + lv1;
        lv1 = (input * b1) - (output * a1) + lv2;
        lv2 = (input * b2) - (output * a2);
        return output;
    }
};

/** Runs the stages in one pass over the block for NumLanes channels: at each sample every stage in
    turn, so that the independent recurrences of neighbouring stages overlap in the processor. */
template <int NumLanes, size_t... Orders, size_t... Indices>
void runSections (const StageBlock* stages, int firstChannel, float* const* channels, size_t numSamples, std::index_sequence<Indices...>) noexcept
{
    // Each section is typed by its stage's order; stage k's state pointer is offset by
    // firstChannel so that lane l uses channel firstChannel + l.
    std::tuple<Section<NumLanes, Orders>...> sections;
    (std::get<Indices> (sections).load (stages[Indices], stages[Indices].states + firstChannel), ...);

    // Bypass flags go into a plain array so the per-sample fold can index them next to their
    // sections.
    const bool bypassed[] = { stages[Indices].bypassed... };

    for (size_t i = 0; i < numSamples; ++i)
    {
        auto x = loadSample<NumLanes> (channels, i);

        // A bypassed stage passes its input on but still runs its filter.
        ((x = [&] (auto& section, bool isBypassed)
          {
              // The comma fold runs the stages in index order, each taking the previous stage's
              // result as x; a bypassed stage returns its input, yet its state keeps following the
              // signal it sees.
              const auto output = section.process (x);
              return isBypassed ? x : output; }(std::get<Indices> (sections), bypassed[Indices])),
         ...);

        // The sample is overwritten in place, and state goes back to the channel states only after
        // the last sample.
        storeSample<NumLanes> (channels, i, x);
    }

    (std::get<Indices> (sections).store (stages[Indices].states + firstChannel), ...);
}

template <int NumLanes, size_t... Orders>
void runChain (const StageBlock* stages, int firstChannel, float* const* channels, size_t numSamples) noexcept
{
    // index_sequence_for yields 0..N-1, pairing each order with the stage at the same index.
    runSections<NumLanes, Orders...> (stages, firstChannel, channels, numSamples, std::index_sequence_for<decltype (Orders)...> {});
}

using ChainKernel = void (*) (const StageBlock*, int, float* const*, size_t) noexcept;

/** A chain of stage orders with a pass compiled for it, for one to four channels at once. */
struct KnownChain
{
    // Only the first numStages entries of orders and of the stages passed in are compared.
    std::array<size_t, maxFusedStages> orders;
    int numStages;
    std::array<ChainKernel, maxLanes> kernels;
};

template <size_t... Orders>
constexpr KnownChain knownChain()
{
    // kernels[n - 1] is the pass for n channels at once.
    return { { Orders... }, (int) sizeof...(Orders), { &runChain<1, Orders...>, &runChain<2, Orders...>, &runChain<3, Orders...>, &runChain<4, Orders...> } };
}

// The main cascade (high-pass first- and second-order sections, two bands, low-pass sections), the
// low-pass/high-pass pair, and every single first- or second-order stage.
constexpr std::array<KnownChain, 4> knownChains {
    knownChain<1, 2, 2, 2, 1, 2>(),
    knownChain<2, 2>(),
    knownChain<2>(),
    knownChain<1>(),
};

// Returns the first entry whose stage count and sequence of orders match exactly; for example, six
// stages of orders 1, 2, 2, 2, 1, 2 match the first entry and a lone order-2 stage matches the
// third. Null when nothing matches.
const KnownChain* findKnownChain (const StageBlock* stages, int numStages) noexcept
{
    for (const auto& chain : knownChains)
    {
        if (chain.numStages != numStages)
            continue;

        auto matches = true;

        for (int k = 0; k < numStages; ++k)
            matches = matches && chain.orders[(size_t) k] == stages[k].order;

        if (matches)
            return &chain;
    }

    return nullptr;
}

/** Any order, one channel: juce::dsp::IIR::Filter's general loop. */
void runAnyOrder (const StageBlock& stage, float* samples, ChannelState& channelState, size_t numSamples) noexcept
{
    // Coefficients follow the raw layout: b at c[0..order], a1..aN at c[order + 1..2·order].
    const auto order = stage.order;
    const auto* c = stage.coefficients.data();
    auto* s = channelState.values.data();

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto input = samples[i];
        const auto output = (input * c[0]) + s[0];
        // A bypassed stage outputs its input, but its state is still updated from both input and
        // output.
        samples[i] = stage.bypassed ? input : output;

        // order - 1 is unsigned, so this loop relies on callers passing orders of at least 1,
        // which runStages checks.
        for (size_t j = 0; j < order - 1; ++j)
            s[j] = (input * c[j + 1]) - (output * c[order + j + 1]) + s[j + 1];

        s[order - 1] = (input * c[order]) - (output * c[order * 2]);
    }

    // As with the fused kernels, denormal-range state is flushed only at the end of the block.
    for (size_t j = 0; j < order; ++j)
        juce::dsp::util::snapToZero (s[j]);
}

void runChainOnChannels (const KnownChain& chain, const StageBlock* stages, float* const* channels, int numChannels, size_t numSamples) noexcept
{
    // Channels go in groups of four; for example, six channels run as a four-lane pass on channels
    // 0..3 and then a two-lane pass on channels 4 and 5.
    for (int first = 0; first < numChannels; first += maxLanes)
    {
        const auto numLanes = juce::jmin (maxLanes, numChannels - first);
        chain.kernels[(size_t) numLanes - 1](stages, first, channels + first, numSamples);
    }
}

void runStages (const StageBlock* stages, int numStages, float* const* channels, int numChannels, size_t numSamples) noexcept
{
    // A matching chain processes the whole group in a single pass over the block; otherwise each
    // stage filters the whole block in turn.
    if (const auto* chain = findKnownChain (stages, numStages))
    {
        runChainOnChannels (*chain, stages, channels, numChannels, numSamples);
        return;
    }

    // Single first- or second-order stages still use the vector kernels; other orders up to
    // maxOrder use the general loop one channel at a time.
    for (int k = 0; k < numStages; ++k)
    {
        const auto& stage = stages[k];

        if (const auto* chain = findKnownChain (&stage, 1))
        {
            runChainOnChannels (*chain, &stage, channels, numChannels, numSamples);
        }
        else if (stage.order >= 1 && stage.order <= FilterStage::maxOrder)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                runAnyOrder (stage, channels[channel], stage.states[channel], numSamples);
        }
        else
        {
            jassertfalse; // no filter of this order: the samples pass unchanged
        }
    }
}
} // namespace

void processFilterStages (const FilterStageRun* runs, int numRuns, juce::AudioBuffer<float>& buffer, int numPreparedChannels) noexcept
{
    // Only channels present in the buffer, prepared, and holding state in every stage are
    // filtered; the rest pass unchanged.
    auto numChannels = juce::jmin (buffer.getNumChannels(), numPreparedChannels);
    const auto numSamples = buffer.getNumSamples();

    for (int k = 0; k < numRuns; ++k)
        numChannels = juce::jmin (numChannels, (int) runs[k].stage->channelStates.size());

    // With no channel or no sample, the buffer and every stage's state stay untouched.
    if (numChannels <= 0 || numSamples <= 0)
        return;

    auto* const* channels = buffer.getArrayOfWritePointers();

    // Runs beyond six form further groups that process the whole block after the earlier group;
    // for example, eight runs become a group of six and a group of two.
    for (int first = 0; first < numRuns; first += maxFusedStages)
    {
        const auto numStages = juce::jmin (maxFusedStages, numRuns - first);
        std::array<StageBlock, maxFusedStages> stages;

        for (int k = 0; k < numStages; ++k)
        {
            auto& run = runs[first + k];
            auto& stage = stages[(size_t) k];
            const auto& coefficients = *run.stage->state;

            // Order and coefficients are copied once per block, so a redesign during the block
            // applies from the next block.
            stage.order = coefficients.getFilterOrder();
            stage.bypassed = run.bypassed;
            stage.states = run.stage->channelStates.data();

            // Coefficients of an order above maxOrder are not copied; runStages then leaves that
            // stage's samples unchanged.
            if (stage.order <= FilterStage::maxOrder)
                std::copy_n (coefficients.getRawCoefficients(), 2 * stage.order + 1, stage.coefficients.begin());

            // A channel whose filter last ran at another order starts again from silence.
            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto& channelState = stage.states[channel];

                if (channelState.order != stage.order)
                {
                    channelState.values.fill (0.0f);
                    channelState.order = stage.order;
                }
            }
        }

        runStages (stages.data(), numStages, channels, numChannels, (size_t) numSamples);
    }
}

void processFilterStage (FilterStage& stage, juce::AudioBuffer<float>& buffer, int numPreparedChannels, bool bypassed) noexcept
{
    // A one-stage run through the same path, so a lone stage gets the same channel limits and
    // order-change reset.
    const FilterStageRun run { &stage, bypassed };
    processFilterStages (&run, 1, buffer, numPreparedChannels);
}

#include "dsp/blocks/filters/FilterStage.h"

#include <tuple>
#include <type_traits>
#include <utility>

FilterStage::FilterStage()
    : state (new Coefficients())
{
}

void FilterStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    channelStates.resize (spec.numChannels);
    reset();
}

void FilterStage::reset() noexcept
{
    const auto order = state->getFilterOrder();

    for (auto& channelState : channelStates)
    {
        channelState.values.fill (0.0f);
        channelState.order = order;
    }
}

namespace
{
using ChannelState = FilterStage::ChannelState;

// Up to four channels at one sample, one channel per lane. Lane-wise +, - and * round exactly as the
// scalar operations do, so every lane computes what the one-channel filter computes.
using Lanes4 = float __attribute__ ((vector_size (16)));

constexpr int maxLanes = 4;
constexpr int maxFusedStages = 6;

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
    if constexpr (NumLanes == 1)
        channels[0][i] = value;
    else
        for (int lane = 0; lane < NumLanes; ++lane)
            channels[lane][i] = value[lane];
}

/** One stage as a block sees it: coefficients and order read once, the bypass flag, the channel states. */
struct StageBlock
{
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
    std::tuple<Section<NumLanes, Orders>...> sections;
    (std::get<Indices> (sections).load (stages[Indices], stages[Indices].states + firstChannel), ...);

    const bool bypassed[] = { stages[Indices].bypassed... };

    for (size_t i = 0; i < numSamples; ++i)
    {
        auto x = loadSample<NumLanes> (channels, i);

        // A bypassed stage passes its input on but still runs its filter.
        ((x = [&] (auto& section, bool isBypassed)
          {
              const auto output = section.process (x);
              return isBypassed ? x : output; }(std::get<Indices> (sections), bypassed[Indices])),
         ...);

        storeSample<NumLanes> (channels, i, x);
    }

    (std::get<Indices> (sections).store (stages[Indices].states + firstChannel), ...);
}

template <int NumLanes, size_t... Orders>
void runChain (const StageBlock* stages, int firstChannel, float* const* channels, size_t numSamples) noexcept
{
    runSections<NumLanes, Orders...> (stages, firstChannel, channels, numSamples, std::index_sequence_for<decltype (Orders)...> {});
}

// The two halves of a chain side by side for one or two channels: the first half's stages in lanes
// 0-1 and the second half's in lanes 2-3, the second half a few samples behind, taking what the first
// half gave then. Each slot runs a stage of each half with one set of operations.
using Bits4 = int __attribute__ ((vector_size (16)));

Lanes4 selectLanes (Bits4 lanes, Lanes4 ifSet, Lanes4 ifClear) noexcept
{
    return (Lanes4) (((Bits4) ifSet & lanes) | ((Bits4) ifClear & ~lanes));
}

// The second half runs this many samples behind, so that a first-half output is not needed at the
// very next step and the steps overlap in the processor.
constexpr size_t halvesLag = 2;

constexpr Bits4 firstHalfLanes { -1, -1, 0, 0 };
constexpr Bits4 secondHalfLanes { 0, 0, -1, -1 };

/** b[j] or a[j] of a stage, 0 beyond its order. */
float coefficientOf (const StageBlock& stage, bool feedback, size_t j) noexcept
{
    if (j > stage.order)
        return 0.0f;

    return stage.coefficients[feedback && j > 0 ? stage.order + j : j];
}

template <int ChannelsPerHalf, size_t OrderA, size_t OrderB>
struct HalvesSlot
{
    static_assert (OrderA >= 1 && OrderA <= 2 && OrderB >= 1 && OrderB <= 2);
    static constexpr bool secondOrder = OrderA == 2 || OrderB == 2;

    Lanes4 b0, b1, b2, a1, a2, lv1, lv2;

    // A first-order stage in a second-order slot keeps lv2 at -0, which added to any value leaves
    // it as it is, so that its lanes compute what the first-order filter computes.
    Bits4 keepLv2, lv2Sign;

    Bits4 bypassedLanes;
    bool anyBypassed, allBypassed;

    void load (const StageBlock& a, const StageBlock& b, int firstChannel) noexcept
    {
        const auto lanes = [&] (bool feedback, size_t j)
        {
            const auto forA = coefficientOf (a, feedback, j);
            const auto forB = coefficientOf (b, feedback, j);
            return Lanes4 { forA, forA, forB, forB };
        };

        b0 = lanes (false, 0);
        b1 = lanes (false, 1);
        b2 = lanes (false, 2);
        a1 = lanes (true, 1);
        a2 = lanes (true, 2);
        lv1 = loadStates (a, b, firstChannel, 0);
        lv2 = loadStates (a, b, firstChannel, 1);

        const auto keepA = OrderA == 2 ? -1 : 0;
        const auto keepB = OrderB == 2 ? -1 : 0;
        keepLv2 = Bits4 { keepA, keepA, keepB, keepB };
        lv2Sign = (Bits4) Lanes4 { -0.0f, -0.0f, -0.0f, -0.0f } & ~keepLv2;

        const auto bypassA = a.bypassed ? -1 : 0;
        const auto bypassB = b.bypassed ? -1 : 0;
        bypassedLanes = Bits4 { bypassA, bypassA, bypassB, bypassB };
        anyBypassed = a.bypassed || b.bypassed;
        allBypassed = a.bypassed && b.bypassed;
    }

    static Lanes4 loadStates (const StageBlock& a, const StageBlock& b, int firstChannel, size_t index) noexcept
    {
        Lanes4 value { -0.0f, -0.0f, -0.0f, -0.0f };

        for (int channel = 0; channel < ChannelsPerHalf; ++channel)
        {
            if (index < a.order)
                value[channel] = a.states[firstChannel + channel].values[index];

            if (index < b.order)
                value[2 + channel] = b.states[firstChannel + channel].values[index];
        }

        return value;
    }

    static void storeStates (const StageBlock& a, const StageBlock& b, int firstChannel, size_t index, Lanes4 value) noexcept
    {
        for (int channel = 0; channel < ChannelsPerHalf; ++channel)
        {
            if (index < a.order)
                storeState<1> (a.states + firstChannel + channel, index, value[channel]);

            if (index < b.order)
                storeState<1> (b.states + firstChannel + channel, index, value[2 + channel]);
        }
    }

    void store (const StageBlock& a, const StageBlock& b, int firstChannel) const noexcept
    {
        storeStates (a, b, firstChannel, 0, lv1);
        storeStates (a, b, firstChannel, 1, lv2);
    }

    /** Puts back the states of the given lanes as they were in saved. */
    void restore (const HalvesSlot& saved, Bits4 lanes) noexcept
    {
        lv1 = selectLanes (lanes, saved.lv1, lv1);
        lv2 = selectLanes (lanes, saved.lv2, lv2);
    }

    Lanes4 process (Lanes4 input) noexcept
    {
        Lanes4 output;

        if constexpr (secondOrder)
        {
            output = (input * b0) + lv1;
            lv1 = (input * b1) - (output * a1) + lv2;
            lv2 = (input * b2) - (output * a2);

            if constexpr (OrderA != OrderB)
                lv2 = (Lanes4) (((Bits4) lv2 & keepLv2) | lv2Sign);
        }
        else
        {
            output = input * b0 + lv1;
            lv1 = (input * b1) - (output * a1);
        }

        // A select would wait for the output; where both halves pass their input, it need not.
        if (allBypassed)
            return input;

        return anyBypassed ? selectLanes (bypassedLanes, input, output) : output;
    }
};

template <int ChannelsPerHalf>
Lanes4 halvesInput (float* const* channels, size_t i, Lanes4 firstHalfOutput) noexcept
{
    if constexpr (ChannelsPerHalf == 1)
        return Lanes4 { channels[0][i], 0.0f, firstHalfOutput[0], 0.0f };
    else
        return Lanes4 { channels[0][i], channels[1][i], firstHalfOutput[0], firstHalfOutput[1] };
}

template <int ChannelsPerHalf>
void storeHalvesOutput (float* const* channels, size_t i, Lanes4 output) noexcept
{
    channels[0][i] = output[2];

    if constexpr (ChannelsPerHalf == 2)
        channels[1][i] = output[3];
}

template <int ChannelsPerHalf, size_t... Orders, size_t... Slots>
void runHalvesSlots (const StageBlock* stages, int firstChannel, float* const* channels, size_t numSamples, std::index_sequence<Slots...>) noexcept
{
    constexpr auto numSlots = sizeof...(Slots);
    constexpr std::array<size_t, 2 * numSlots> orders { Orders... };

    std::tuple<HalvesSlot<ChannelsPerHalf, orders[Slots], orders[numSlots + Slots]>...> slots;
    (std::get<Slots> (slots).load (stages[Slots], stages[numSlots + Slots], firstChannel), ...);

    const auto step = [&slots] (Lanes4 x)
    {
        ((x = std::get<Slots> (slots).process (x)), ...);
        return x;
    };

    const auto restore = [&slots] (const decltype (slots)& saved, Bits4 lanes)
    { (std::get<Slots> (slots).restore (std::get<Slots> (saved), lanes), ...); };

    // The first half's outputs of the last lag samples, the oldest last.
    std::array<Lanes4, halvesLag> firstHalfOutputs {};

    const auto advance = [&] (Lanes4 input)
    {
        const auto y = step (input);

        for (size_t k = halvesLag - 1; k > 0; --k)
            firstHalfOutputs[k] = firstHalfOutputs[k - 1];

        firstHalfOutputs[0] = y;
        return y;
    };

    // The first samples go through the first half only.
    auto saved = slots;

    for (size_t i = 0; i < halvesLag; ++i)
        advance (halvesInput<ChannelsPerHalf> (channels, i, Lanes4 {}));

    restore (saved, secondHalfLanes);

    for (size_t i = halvesLag; i < numSamples; ++i)
    {
        const auto y = advance (halvesInput<ChannelsPerHalf> (channels, i, firstHalfOutputs[halvesLag - 1]));
        storeHalvesOutput<ChannelsPerHalf> (channels, i - halvesLag, y);
    }

    // The last samples go through the second half only.
    saved = slots;

    for (size_t i = numSamples; i < numSamples + halvesLag; ++i)
    {
        const auto& pending = firstHalfOutputs[halvesLag - 1];
        const auto y = advance (Lanes4 { 0.0f, 0.0f, pending[0], pending[1] });
        storeHalvesOutput<ChannelsPerHalf> (channels, i - halvesLag, y);
    }

    restore (saved, firstHalfLanes);

    (std::get<Slots> (slots).store (stages[Slots], stages[numSlots + Slots], firstChannel), ...);
}

template <int NumLanes, size_t... Orders>
void runHalves (const StageBlock* stages, int firstChannel, float* const* channels, size_t numSamples) noexcept
{
    static_assert (sizeof...(Orders) % 2 == 0);

    if (numSamples <= halvesLag)
        return runChain<NumLanes, Orders...> (stages, firstChannel, channels, numSamples);

    runHalvesSlots<NumLanes, Orders...> (stages, firstChannel, channels, numSamples, std::make_index_sequence<sizeof...(Orders) / 2> {});
}

using ChainKernel = void (*) (const StageBlock*, int, float* const*, size_t) noexcept;

/** A chain of stage orders with a pass compiled for it, for one to four channels at once. */
struct KnownChain
{
    std::array<size_t, maxFusedStages> orders;
    int numStages;
    std::array<ChainKernel, maxLanes> kernels;
};

template <size_t... Orders>
constexpr KnownChain knownChain()
{
    return { { Orders... }, (int) sizeof...(Orders), { &runChain<1, Orders...>, &runChain<2, Orders...>, &runChain<3, Orders...>, &runChain<4, Orders...> } };
}

// Long chains have more operations than latency to hide: one or two channels run as two halves.
template <size_t... Orders>
constexpr KnownChain knownHalvedChain()
{
    return { { Orders... }, (int) sizeof...(Orders), { &runHalves<1, Orders...>, &runHalves<2, Orders...>, &runChain<3, Orders...>, &runChain<4, Orders...> } };
}

// The main cascade (high-pass first- and second-order sections, two bands, low-pass sections), the
// low-pass/high-pass pair, and every single first- or second-order stage.
constexpr std::array<KnownChain, 4> knownChains {
    knownHalvedChain<1, 2, 2, 2, 1, 2>(),
    knownChain<2, 2>(),
    knownChain<2>(),
    knownChain<1>(),
};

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
    const auto order = stage.order;
    const auto* c = stage.coefficients.data();
    auto* s = channelState.values.data();

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto input = samples[i];
        const auto output = (input * c[0]) + s[0];
        samples[i] = stage.bypassed ? input : output;

        for (size_t j = 0; j < order - 1; ++j)
            s[j] = (input * c[j + 1]) - (output * c[order + j + 1]) + s[j + 1];

        s[order - 1] = (input * c[order]) - (output * c[order * 2]);
    }

    for (size_t j = 0; j < order; ++j)
        juce::dsp::util::snapToZero (s[j]);
}

void runChainOnChannels (const KnownChain& chain, const StageBlock* stages, float* const* channels, int numChannels, size_t numSamples) noexcept
{
    for (int first = 0; first < numChannels; first += maxLanes)
    {
        const auto numLanes = juce::jmin (maxLanes, numChannels - first);
        chain.kernels[(size_t) numLanes - 1](stages, first, channels + first, numSamples);
    }
}

void runStages (const StageBlock* stages, int numStages, float* const* channels, int numChannels, size_t numSamples) noexcept
{
    if (const auto* chain = findKnownChain (stages, numStages))
    {
        runChainOnChannels (*chain, stages, channels, numChannels, numSamples);
        return;
    }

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
    auto numChannels = juce::jmin (buffer.getNumChannels(), numPreparedChannels);
    const auto numSamples = buffer.getNumSamples();

    for (int k = 0; k < numRuns; ++k)
        numChannels = juce::jmin (numChannels, (int) runs[k].stage->channelStates.size());

    if (numChannels <= 0 || numSamples <= 0)
        return;

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int first = 0; first < numRuns; first += maxFusedStages)
    {
        const auto numStages = juce::jmin (maxFusedStages, numRuns - first);
        std::array<StageBlock, maxFusedStages> stages;

        for (int k = 0; k < numStages; ++k)
        {
            auto& run = runs[first + k];
            auto& stage = stages[(size_t) k];
            const auto& coefficients = *run.stage->state;

            stage.order = coefficients.getFilterOrder();
            stage.bypassed = run.bypassed;
            stage.states = run.stage->channelStates.data();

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
    const FilterStageRun run { &stage, bypassed };
    processFilterStages (&run, 1, buffer, numPreparedChannels);
}

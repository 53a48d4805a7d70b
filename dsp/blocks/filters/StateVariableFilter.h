#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** The framework's StateVariableTPTFilter<float> (TPT state-variable low-, band- or high-pass), with the
    same interface, the same coefficients and the same output bit for bit.

    What differs is how a block runs: the filter type is chosen once per block instead of per sample,
    and two channels advance together, so that their independent recursions overlap in the processor.
*/
class StateVariableFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    StateVariableFilter() { update(); }

    void setType (Type newType) noexcept { filterType = newType; }
    void setCutoffFrequency (float newFrequencyHz) noexcept;
    void setResonance (float newResonance) noexcept;

    Type getType() const noexcept { return filterType; }
    float getCutoffFrequency() const noexcept { return cutoffFrequency; }
    float getResonance() const noexcept { return resonance; }

    /** Stores the rate and sizes one state pair per channel, cleared. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    void reset() noexcept { reset (0.0f); }
    void reset (float newValue) noexcept;

    /** Rounds denormal states to zero, as every processed block ends. */
    void snapToZero() noexcept;

    template <typename ProcessContext>
    void process (const ProcessContext& context) noexcept
    {
        const auto& inputBlock = context.getInputBlock();
        auto& outputBlock = context.getOutputBlock();
        jassert (inputBlock.getNumChannels() <= s1.size());

        if (context.isBypassed)
        {
            outputBlock.copyFrom (inputBlock);
            return;
        }

        const auto numChannels = outputBlock.getNumChannels();
        const auto numSamples = outputBlock.getNumSamples();
        size_t channel = 0;

        for (; channel + 1 < numChannels; channel += 2)
        {
            const float* inputs[] { inputBlock.getChannelPointer (channel), inputBlock.getChannelPointer (channel + 1) };
            float* outputs[] { outputBlock.getChannelPointer (channel), outputBlock.getChannelPointer (channel + 1) };
            processChannels (inputs, outputs, channel, 2, numSamples);
        }

        if (channel < numChannels)
        {
            const float* inputs[] { inputBlock.getChannelPointer (channel) };
            float* outputs[] { outputBlock.getChannelPointer (channel) };
            processChannels (inputs, outputs, channel, 1, numSamples);
        }

        snapToZero();
    }

    /** One sample of one channel. */
    float processSample (int channel, float input) noexcept;

    /** Runs first, then second, in place over the block: the same as two calls of process, but both
        recursions advance in one pass so that they overlap in the processor.
    */
    static void processInSeries (StateVariableFilter& first, StateVariableFilter& second, juce::dsp::AudioBlock<float>& block) noexcept;

    /** Adds filtered copies to a pair of channels, one after the other, in place: first x + firstGains
        first (x), then of that y + secondGains second (y), with one gain per sample. The same as copying,
        filtering, scaling the copy and adding it back, twice, but both filters' recursions advance in one
        pass. A null gains array stands for a cleared copy, which adds +0.
    */
    static void addFilteredInSeries (StateVariableFilter& first,
                                     const float* firstGains,
                                     StateVariableFilter& second,
                                     const float* secondGains,
                                     float* left,
                                     float* right,
                                     size_t numSamples) noexcept;

private:
    void update() noexcept;
    /** One channel, or two side by side, starting at the given channel's states. */
    void processChannels (const float* const* inputs, float* const* outputs, size_t firstChannel, size_t numChannels, size_t numSamples) noexcept;

    template <Type firstType, Type secondType>
    static void processPairOfChannelsInSeries (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right, size_t firstChannel, size_t numSamples) noexcept;

    template <Type firstType, Type secondType>
    static void addFilteredPairInSeries (StateVariableFilter& first, const float* firstGains, StateVariableFilter& second, const float* secondGains, float* left, float* right, size_t numSamples) noexcept;

    template <Type type>
    void processChannelsOfType (const float* const* inputs, float* const* outputs, size_t firstChannel, size_t numChannels, size_t numSamples) noexcept;

    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    std::vector<float> s1 = std::vector<float> (2), s2 = std::vector<float> (2);
    double sampleRate = 44100.0;
    Type filterType = Type::lowpass;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
};

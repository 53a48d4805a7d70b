#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** The dry/wet mix of a processing path: the owner copies its processed signal into the wet buffer,
    then mixWet() blends it (linear rule, volume ramps of 0.05 s) with the dry buffer it is given and
    leaves the mix in that buffer.
*/
class DryWetStage
{
public:
    DryWetStage();

    /** Sizes the wet buffer and prepares the mixer; the last wet proportion set stays. */
    void prepare (double sampleRate, int blockSize, int channels);

    juce::AudioBuffer<float>& getWetBuffer() noexcept { return wetBuffer; }

    /** Mixes the wet buffer with dry; dry receives the mix. */
    void mixWet (juce::AudioBuffer<float>& dry) noexcept;

    /** May be called from any thread; the audio thread applies it in its next mixWet(). */
    void setWetMixProportion (float proportion) noexcept { requestedWetProportion.store (proportion); }
    float getWetMixProportion() const noexcept { return requestedWetProportion.load(); }

private:
    void applyWetProportion() noexcept;

    juce::AudioBuffer<float> wetBuffer { 2, 4096 };
    juce::dsp::DryWetMixer<float> mixer;

    std::atomic<float> requestedWetProportion { 1.0f };
    float appliedWetProportion = 1.0f;
    int numPreparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DryWetStage)
};

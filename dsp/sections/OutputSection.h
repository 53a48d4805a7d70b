#pragma once

#include "dsp/blocks/context/DSPContext.h"
#include "dsp/blocks/delay/SmoothedDelayLine.h"
#include "dsp/blocks/dynamics/TwoStageLimiter.h"
#include "dsp/blocks/filters/StateVariableFilter.h"
#include "dsp/blocks/gain/DryWetStage.h"
#include "dsp/blocks/gain/SmoothedGain.h"
#include "dsp/blocks/shaping/DriveShaper.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** The wet path's last stages, which the owner runs in its order: a trace of the dry signal and the
    output limiter, the output delay, the wet gain, the crossfeed between the channels, and the dry/wet
    mix with the dry signal's polarity.

    The setters may be called from any thread; the stages run on the audio thread.
*/
class OutputSection
{
public:
    /** The crossfeed shaper lives in the owner's context, which must outlive the section. */
    explicit OutputSection (stk::DSPContext& context);

    /** Prepares the stages for the spec (the main input's channels) and sizes the work buffers for
        blocks of up to the spec's size on the wider of the main buses. */
    void prepare (const juce::dsp::ProcessSpec& spec, int numOutputChannels);

    /** Clears the crossfeed filters and the output limiter. */
    void reset() noexcept;

    //==============================================================================
    /** The share of dry signal in the mix, 0 to 1. */
    void setDryMix (float dry) noexcept;

    /** The wet gain in dB (-100 dB and below silence the wet path); the next block ramps to it. */
    void setOutputGain (float decibels) noexcept;

    /** The same without a ramp. */
    void setOutputGainImmediately (float decibels) noexcept;

    /** The output delay, in samples; the delay glides there. */
    void setDelay (double samples) noexcept;

    /** Whether the dry signal enters the mix with its polarity inverted. */
    void setDryPolarityInverted (bool shouldBeInverted) noexcept { dryPolarityInverted.store (shouldBeInverted); }

    //==============================================================================
    /** Adds a trace of dry (-55 dB) to wet, brings the sum down and limits it. */
    void addDryBleedAndLimit (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry);

    /** Runs buffer (the wet or the dry path) through the output delay. */
    void processDelay (juce::AudioBuffer<float>& buffer);

    /** Applies the wet gain, ramping from the previous block's gain. */
    void applyOutputGain (juce::AudioBuffer<float>& wet);

    /** Adds to each channel of wet the shaped, band-limited signal of its mirror channel, at a level
        that rises with drive (0 to 1). */
    void addCrossfeed (juce::AudioBuffer<float>& wet, float drive);

    /** Mixes dry into wet: wet receives the mix. dry serves as the mixer's working buffer. */
    void mixDryIntoWet (juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry);

    //==============================================================================
    float getWetMixProportion() const noexcept { return dryWetStage.getWetMixProportion(); }
    float getOutputGain() const noexcept { return wetOutputGain.getGain(); }
    int getDelayInUse() const noexcept { return outputDelay.getDelayInUse(); }
    bool isDryPolarityInverted() const noexcept { return dryPolarityInverted.load(); }

private:
    juce::AudioBuffer<float> dryBleedBuffer;
    TwoStageLimiter outputLimiter;
    SmoothedDelayLine outputDelay { 44100 };
    SmoothedGain wetOutputGain;

    StateVariableFilter crossfeedLowPass, crossfeedHighPass;
    DriveShaper crossfeedShaper;
    juce::AudioBuffer<float> crossfeedBuffer;

    DryWetStage dryWetStage;
    std::atomic<bool> dryPolarityInverted { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputSection)
};

#pragma once

#include "dsp/blocks/filters/FilterStage.h"

#include <atomic>

/** One notch/peak band of the wet path: its frequency smoothed one step per block, its curve, and the
    cascade stage that filters with it. Curves 0..2 are notches; 3..5 a band-pass, or a bell of gain
    factor 2 with the "Bell" peak type, with Q halved while "Mu" is on.

    The stage runs in the processor's one pass over all the cascade stages (see getCascadeRun). The
    setters run under the processor's callback lock, as the audio thread does; the base and display
    frequencies are atomic because the editor reads them without that lock.
*/
class BandFilter
{
public:
    BandFilter();

    /** Sets the stage up for the spec (the main input's channels), tuned to a frequency that also
        becomes the base frequency. Until its curve is delivered the band takes a Q of 5. */
    void prepare (const juce::dsp::ProcessSpec& spec, float frequency);

    /** Clears the stage's filter state. */
    void reset() noexcept;

    /** The band's stage with its bypass flag, for the processor's one cascade pass. */
    FilterStageRun getCascadeRun() noexcept { return { &stage, bypassed.load() }; }

    //==============================================================================
    /** A new frequency from its parameter: glides there; it becomes the base frequency. */
    void setFrequency (float frequency) noexcept;

    void setBaseFrequency (float frequency) noexcept { baseFrequency = frequency; }

    /** Sets how long the band takes to glide to a new frequency (in whole samples at the rate), and
        puts it at the frequency at once. */
    void setGlide (float seconds, int sampleRate, float frequency) noexcept;

    void setBypassed (bool shouldBeBypassed) noexcept { bypassed = shouldBeBypassed; }

    /** The peak type as its parameter gives it: 0 "BP", otherwise "Bell". */
    void setPeakType (float newPeakType) noexcept { peakType = newPeakType; }
    void setHalvedQ (bool shouldHalveQ) noexcept { halvedQ = shouldHalveQ; }

    /** A curve (0..5) as its parameter gives it; its Q depends on the slope (0..2) of the neighbouring
        cutoff. A curve or slope outside those ranges changes nothing. */
    void setCurve (float curve, float cutoffSlope) noexcept;

    //==============================================================================
    /** One smoother step per block: the stage follows when the frequency has moved. */
    void advanceFrequency() noexcept;

    /** Glides up from the base frequency by an envelope follower's level (0 to 1) and amount while the
        follower moves (direction -1 or 1; 0 while it does not). A follower that is off leaves the band
        at its base. */
    void follow (float level, float amount, int direction, bool followerOn) noexcept;

    float getBaseFrequency() const noexcept { return baseFrequency.load(); }

    /** Where the LED ring stands (0 to 1): at the base frequency, or at the smoothed one while a follower
        moves the band; over the whole range, or over one decade (0: 20 Hz, 1: 200 Hz, 2: 2 kHz) when the
        range switch is on. Read on the message thread. */
    float getDisplayPosition (bool following, bool decadeOn, float decade) const noexcept;

private:
    friend struct SectionTestAccess;

    float limitToRange (float frequency) const noexcept { return juce::jlimit (minFrequency, maxFrequency, frequency); }

    void tuneStage (float frequency, unsigned int type, float newQ) noexcept;
    float limitBelowNyquist (float frequency) const noexcept { return limitFrequencyBelowNyquist (frequency, sampleRateHz); }

    static constexpr float minFrequency = 20.0f, maxFrequency = 20000.0f;

    // Smoothed (one step per block), as set by the parameter, as last applied to the stage, and as the
    // audio thread last left it for the LED ring.
    juce::SmoothedValue<float> frequencySmoother { 0.0f };
    std::atomic<float> baseFrequency { 1000.0f };
    float appliedFrequency = -1.0f;
    std::atomic<float> displayFrequency { 1000.0f };

    float q = 1.0f, peakType = 1.0f;
    bool halvedQ = false;
    std::atomic<int> curveType { 0 };

    int sampleRateHz = 44100;
    double stageSampleRate = 44100.0;
    FilterStage stage;
    std::atomic<float> stageFrequency { 500.0f }; // as last given to the stage, whatever its curve
    std::atomic<bool> bypassed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandFilter)
};

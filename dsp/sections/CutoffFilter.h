#pragma once

#include "dsp/blocks/filters/FilterStage.h"
#include "dsp/blocks/filters/PeakFilter.h"
#include "dsp/blocks/filters/StateVariableFilter.h"

#include <array>
#include <atomic>

/** One cutoff of the wet path, high-pass or low-pass: its frequency smoothed one step per block, the
    stepped frequencies, and the filters of its three slopes (one state-variable filter, two in series,
    or the third-order stages with the resonance peak after them).

    The third-order stages run in the processor's one pass over all the cascade stages (see
    getThirdOrderRuns); process runs the rest. The high-pass and the low-pass are two instances that
    differ only in their Settings.

    The setters run under the processor's callback lock, as the audio thread does; the display values and
    the maximum frequency are atomic because the editor reads or moves them without that lock.
*/
class CutoffFilter
{
public:
    /** Stepped cutoffs: a frequency below `below` snaps to `frequency`. */
    struct Step
    {
        double below, frequency;
    };

    /** Where an envelope follower moves the cutoff, and how many smoother steps it skips first so that
        fast moves land sooner (when it skips any). */
    struct FollowerMove
    {
        float frequency;
        bool skipsSteps;
        int stepsToSkip;
    };

    /** What makes an instance a high-pass or a low-pass. */
    struct Settings
    {
        StateVariableFilter::Type type;
        float minFrequency, maxFrequency;
        float startFrequency; // the frequency set and shown before any is delivered
        float resonanceRangeStart, resonanceRangeEnd;
        float followerRampSeconds; // the ramp while an envelope follower moves the cutoff
        std::array<Step, 10> steps; // a frequency above the last step snaps to the maximum

        // The third-order Butterworth sections: first order, then second order at a given Q.
        std::array<float, 4> (*firstOrderDesign) (double sampleRate, float frequency);
        std::array<float, 6> (*secondOrderDesign) (double sampleRate, float frequency, float q);

        // The follower's move from the base frequency, for a level, amount and direction.
        FollowerMove (*followerMove) (float level, float amount, int direction, float base, float maxFrequency, int numSamples);
    };

    static const Settings highPassSettings, lowPassSettings;

    explicit CutoffFilter (const Settings& settingsToUse);

    /** Sets the filters up for the spec (the main input's channels; the slope's filters run on the
        output's), tuned to a frequency that also becomes the base frequency. */
    void prepare (const juce::dsp::ProcessSpec& spec, int numOutputChannels, float frequency);

    /** Clears the filter states of the slope's filters, the third-order stages and the resonance peak. */
    void reset() noexcept;

    /** Runs the slope's state-variable filter(s) or, at the steepest slope, the resonance peak; nothing
        when the cutoff is off. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** The two third-order stages with their bypass flag, for the processor's one cascade pass. */
    std::array<FilterStageRun, 2> getThirdOrderRuns() noexcept;

    //==============================================================================
    /** A new cutoff from its parameter: glides there, or jumps when stepped; it becomes the base frequency. */
    void setFrequency (float frequency) noexcept;

    /** Sets how long the cutoff takes to glide to a new frequency (in whole samples at the rate), and
        puts it at the frequency at once. */
    void setGlide (float seconds, int sampleRate, float frequency) noexcept;

    void setResonance (float resonance) noexcept;
    void setEnabled (bool shouldBeEnabled) noexcept;
    void setSlope (float slope) noexcept;
    void setStepped (bool shouldBeStepped) noexcept { stepped = shouldBeStepped; }

    /** The low-pass maximum follows the sample rate the editor shows. */
    void setMaxFrequency (float frequency) noexcept { maxFrequency = frequency; }

    /** Tunes the resonance peak to the base frequency. */
    void retuneResonancePeak() noexcept;

    //==============================================================================
    /** One smoother step per block: the filters follow when the frequency has moved. */
    void advanceFrequency() noexcept;

    /** Moves the cutoff from its base frequency by an envelope follower's level (0 to 1) and amount
        (-1 to 1), in the follower's direction (-1 or 1; 0 while it does not move the cutoff), snapped to
        a step when stepped. A follower that is off leaves the cutoff at its base. */
    void follow (float level, float amount, int direction, bool followerOn, int numSamples) noexcept;

    /** Retunes every filter for a step of the components' drift (direction -1 or 1): the further the
        resonance is up its range, the further the cutoff moves, from where it stands while followed. */
    void drift (int direction, bool followed) noexcept;

    double snapToStep (double frequency) const noexcept;

    float getBaseFrequency() const noexcept { return baseFrequency.load(); }
    float getMaxFrequency() const noexcept { return maxFrequency.load(); }
    float getFollowerRampSeconds() const noexcept { return settings.followerRampSeconds; }

    /** The drive the resonance shaper takes from a resonance: the top step of the range (9 to 10)
        ramps it from 0.01 to 0.5, below that it is off. */
    float getResonanceShaperDrive (float resonance) const noexcept;

    /** Where the LED ring stands (0 to 1): at the base frequency, or at the smoothed one, snapped like
        the filters, while a follower moves the cutoff. Read on the message thread. */
    float getDisplayPosition (bool following) const noexcept;

private:
    friend struct SectionTestAccess;

    void followTo (float frequency) noexcept;
    float limitToRange (float frequency) const noexcept { return juce::jlimit (minFrequency, maxFrequency.load(), frequency); }
    void applyDriftedCutoff (float frequency) noexcept;
    void setPairCutoff (float frequency) noexcept;
    void setThirdOrderCutoff (float frequency) noexcept;
    void tuneResonancePeak (float frequency) noexcept;
    void updateThirdOrderBypass() noexcept;
    float limitBelowNyquist (float frequency) const noexcept { return limitFrequencyBelowNyquist (frequency, sampleRateHz); }

    const Settings settings;

    const float minFrequency;
    std::atomic<float> maxFrequency;

    // Smoothed (one step per block), as set by the parameter, as last applied to the filters, and as
    // the audio thread last left it for the LED ring.
    juce::SmoothedValue<float> frequencySmoother { 0.0f };
    std::atomic<float> baseFrequency;
    float appliedFrequency = -1.0f;
    std::atomic<float> displayFrequency;

    float resonance = 0.707f, slope = 0.0f;
    bool enabled = true;
    std::atomic<bool> stepped { false };

    int sampleRateHz = 44100;
    double cascadeSampleRate = 44100.0;

    std::array<StateVariableFilter, 2> pairFilters;
    PeakFilter resonancePeak;
    std::array<FilterStage, 2> thirdOrderStages; // first-order section, then second-order section
    std::atomic<bool> thirdOrderBypassed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CutoffFilter)
};

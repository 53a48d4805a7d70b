#pragma once

#include "dsp/blocks/dynamics/DynamicsCompressor.h"

#include <juce_dsp/juce_dsp.h>

/** An envelope follower: the level of a signal, for moving a cutoff or a band with it.

    The owner hands it the signal to follow; the follower copies it into its detector signal, trims it
    and, on request, limits it hard. Its detector, a steep compressor, runs over that signal every block;
    while the follower measures, its level is the compressor's mean gain reduction in dB over the
    sounding channels. The two followers of the plug-in are two instances with different settings.
*/
class EnvelopeFollower
{
public:
    /** What tells one follower from another. */
    struct Settings
    {
        /** The detector's attack in ms is this minus the attack the parameter reports. */
        double attackBase;

        /** The direction (-1 down, 0 none, 1 up) before the first amount arrives. */
        int direction;
    };

    explicit EnvelopeFollower (const Settings& settings);

    /** Prepares the limiter and the detector for the spec, and sizes the detector signal for inputs of up
        to maxInputChannels channels and the spec's block size, so that following never allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec, int maxInputChannels);

    /** Clears the envelopes of the limiter and the detector. */
    void reset() noexcept;

    /** The attack and release times as the parameters report them, in ms. */
    void setTimes (double attack, double release) noexcept;
    void setAttack (double attack) noexcept;
    void setRelease (double release) noexcept;

    /** The amount's sign sets the direction in which the follower moves what it drives. */
    void setAmount (float amount) noexcept;

    /** Copies input into the detector signal with a gain in dB (-100 dB and below silence it), and limits
        the result when limit is true. */
    void takeInput (const juce::AudioBuffer<float>& input, float gainDecibels, bool limit);

    /** Runs the detector over the detector signal, and with measure true measures the level too. A
        follower that is off moves nothing, so its level need not be measured, but its detector keeps
        running, so that it is where it would be when the follower is switched on. */
    void process (bool measure);

    /** The same as first.process (firstMeasures) and second.process (secondMeasures), in one pass over
        both detector signals where their channels allow it, so that the envelopes advance side by side. */
    static void process (EnvelopeFollower& first, bool firstMeasures, EnvelopeFollower& second, bool secondMeasures);

    /** The level last measured: the mean gain reduction in dB, 0 for silence. */
    float getLevel() const noexcept { return level; }

    /** -1 down, 0 none, 1 up. */
    int getDirection() const noexcept { return direction; }

    /** Whether the detector's last step released. */
    bool isReleasing() const noexcept { return dynamics.getDetector().isReleasing(); }

    /** The detector and its curve, for reading. */
    const DynamicsCompressor<double>& getDynamics() const noexcept { return dynamics; }

private:
    void measureLevel();
    void runDetector();
    static void measureLevelsSideBySide (EnvelopeFollower& first, EnvelopeFollower& second);
    static void runDetectorsSideBySide (EnvelopeFollower& first, EnvelopeFollower& second);

    static constexpr int maxDetectorChannels = 8;

    const double attackBase;
    int direction;
    float level = 0.0f;
    juce::AudioBuffer<double> detectorBuffer;
    DynamicsCompressor<double> limiter, dynamics;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeFollower)
};

#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

/** A per-sample delay of whole samples whose delay glides linearly to each new value.

    The delay is kept in units of 1/10000 sample; a new delay ramps over max (sample rate, 44100) steps,
    one step per popped sample and channel. setDelay may be called from any thread: the audio thread
    picks up the new target at its next pop.
*/
class SmoothedDelayLine
{
public:
    explicit SmoothedDelayLine (int maximumDelayInSamples);

    /** Sizes the line for the spec's channels and clears it; the delay in use is kept without a ramp. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Aims at floor (delay), limited to what the line holds. */
    void setDelay (double delayInSamples) noexcept;

    void pushSample (int channel, float sample) noexcept;
    float popSample (int channel) noexcept;

    /** Replaces every sample of the block with its delayed value: the same as pushSample then popSample
        on each sample, channel after channel within each sample. Channels beyond those prepared come
        out silent.
    */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    int getDelayInUse() const noexcept { return delayInUse; }
    int getTotalSize() const noexcept { return totalSize; }

    static constexpr int unitsPerSample = 10000;

private:
    // One push and pop of a channel at a delay; the positions move down and wrap without a division.
    float pushAndPop (double* stored, int& writePosition, int& readPosition, float sample, int delay) const noexcept;

    // Pushes and pops a channel's samples at the delay in use, in runs that vectorise.
    void processSettled (int channel, float* samples, int numSamples) noexcept;

    double sampleRate = 44100.0;
    juce::AudioBuffer<double> delayBuffer;
    std::vector<int> writePositions, readPositions;
    int delayInUse = 0;
    int totalSize;
    juce::SmoothedValue<int, juce::ValueSmoothingTypes::Linear> smoothedDelay;

    // Target handed over from the parameter thread, in the smoothed delay's units.
    std::atomic<int> requestedDelay { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmoothedDelayLine)
};

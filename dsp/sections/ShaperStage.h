#pragma once

#include "dsp/blocks/delay/BlockDelayLine.h"
#include "dsp/blocks/resampling/HalfBandOversampler.h"
#include "dsp/blocks/resampling/Oversampler2x.h"
#include "dsp/blocks/shaping/DriveShaper.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

/** A shaper stage of the wet path: drive modules in series, run at the base rate or through one of the
    oversamplers, and the delay that holds the dry path back by the latency the stage adds.

    The two stages of the chain are two instances; what sets them apart is their Shaping (stage A:
    one nested-sine shaper; stage B: two soft clippers in series).
*/
class ShaperStage
{
public:
    /** Which oversampler, if any, the stage runs through; leftOut skips the stage altogether. */
    enum class OversamplingPath
    {
        none,
        own,
        juce2x,
        juce4x,
        juce8x,
        leftOut
    };

    /** The curve of the stage's shapers, and each shaper's drive in the order they run. */
    struct Shaping
    {
        bool sineCurve = false;
        std::vector<float> drives;
    };

    /** The shapers register with the context, which must outlive the stage. The oversamplers are
        designed here for the given number of channels. */
    ShaperStage (stk::DSPContext& context, const Shaping& shaping, size_t numOversamplerChannels);

    /** The path for the "x2" switch and "oversampletype" at a sample rate. The high-quality type runs
        8x up to 48 kHz, 4x at 88.2 and 96 kHz, and at the base rate at any other rate; a type the
        switch does not know leaves the stage out. */
    static OversamplingPath choosePath (bool oversamplingOn, float type, int sampleRate) noexcept;

    /** Sizes the oversamplers, the own oversampler's buffer (for outputChannels) and the dry-path
        delay (for the longest latency, so that a later path change never allocates). */
    void prepare (const juce::dsp::ProcessSpec& spec, int outputChannels);

    /** Clears the oversamplers and the dry-path delay. */
    void reset() noexcept;

    /** Takes the path, and delays the dry path by its latency (prepared again with the spec). */
    void setOversamplingPath (OversamplingPath newPath, const juce::dsp::ProcessSpec& spec);

    /** Sets every shaper's drive to its own drive times the factor (the components' drift). */
    void scaleDrives (float factor) noexcept;

    /** Runs the shapers over the block through the path taken. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Delays the dry signal by the stage's latency. */
    void processDryDelay (juce::AudioBuffer<float>& dry) noexcept { latencyDelay.process (dry); }

    OversamplingPath getOversamplingPath() const noexcept { return path; }
    int getLatencySamples() const noexcept { return latencySamples; }
    const BlockDelayLine& getDryDelay() const noexcept { return latencyDelay; }
    float getShaperDrive (size_t index) const noexcept { return shapers[index]->getDrive(); }

private:
    void runShapers (juce::AudioBuffer<float>& buffer) noexcept;
    void runShapers (juce::dsp::AudioBlock<float>& block) noexcept;

    static constexpr int ownOversamplerLatency = 20;
    static constexpr int maxShaperChannels = 8;

    const std::vector<float> drives;
    std::vector<std::unique_ptr<DriveShaper>> shapers;

    // 2x, 4x and 8x.
    std::array<std::unique_ptr<HalfBandOversampler>, 3> oversamplers;

    Oversampler2x ownOversampler;
    juce::AudioBuffer<float> ownOversampledBuffer;

    BlockDelayLine latencyDelay;
    OversamplingPath path = OversamplingPath::none;
    int latencySamples = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperStage)
};

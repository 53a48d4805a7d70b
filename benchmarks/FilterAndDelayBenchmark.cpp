#include "dsp/BlockDelayLine.h"
#include "dsp/Crossfade.h"
#include "dsp/DryMix.h"
#include "dsp/FilterCascade.h"
#include "dsp/GainDipRamp.h"
#include "dsp/HighLowPassPair.h"
#include "dsp/Oversampler2x.h"
#include "dsp/PeakFilter.h"
#include "dsp/SmoothedDelayLine.h"
#include "dsp/SmoothedGain.h"

#include <benchmark/benchmark.h>

// Every figure is time per stereo sample frame at 48 kHz, in blocks of 512.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::Random random (42);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    return buffer;
}

void countFrames (benchmark::State& state)
{
    // Shown in seconds with an SI prefix, e.g. 32.0n for 32 ns per frame.
    state.counters["per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Process>
void runBlocks (benchmark::State& state, Process&& process)
{
    const auto noise = makeNoise();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    countFrames (state);
}

// Every stage tuned: high-pass, a notch, a bell and low-pass.
void tuneEveryStage (FilterCascade& cascade)
{
    cascade.prepare (sampleRate, blockSize, numChannels);
    cascade.setHighPass (80.0f);
    cascade.setLowPass (12000.0f);
    cascade.setNotchPeak1 (1000.0f, 0, 5.0f, false, false);
    cascade.setNotchPeak2 (3000.0f, 4, 5.0f, true, false);
}
} // namespace

static void FilterCascadeAllStages (benchmark::State& state)
{
    FilterCascade cascade;
    tuneEveryStage (cascade);
    runBlocks (state, [&] (auto& b)
               { cascade.process (b); });
}
BENCHMARK (FilterCascadeAllStages);

static void FilterCascadeAllBypassed (benchmark::State& state)
{
    // The processor's default: every stage bypassed, their filters still running.
    FilterCascade cascade;
    tuneEveryStage (cascade);
    cascade.setHighPassBypassed (true);
    cascade.setLowPassBypassed (true);
    cascade.setNotchPeak1Bypassed (true);
    cascade.setNotchPeak2Bypassed (true);
    runBlocks (state, [&] (auto& b)
               { cascade.process (b); });
}
BENCHMARK (FilterCascadeAllBypassed);

static void FilterCascadeRetunedEveryBlock (benchmark::State& state)
{
    // Cutoff smoothing retunes the stages once per block while they move.
    FilterCascade cascade;
    cascade.prepare (sampleRate, blockSize, numChannels);
    float frequency = 100.0f;

    runBlocks (state, [&] (auto& b)
               {
        frequency = frequency > 10000.0f ? 100.0f : frequency * 1.01f;
        cascade.setHighPass (frequency);
        cascade.setLowPass (frequency * 2.0f);
        cascade.setNotchPeak1 (frequency, 3, 5.0f, true, false);
        cascade.setNotchPeak2 (frequency, 0, 5.0f, false, false);
        cascade.process (b); });
}
BENCHMARK (FilterCascadeRetunedEveryBlock);

static void PeakFilterBell (benchmark::State& state)
{
    PeakFilter peak;
    peak.setFrequency (2000.0f);
    peak.setQ (3.0f);
    peak.setGainFactor (4.0f);
    peak.prepare (sampleRate, blockSize, numChannels);
    runBlocks (state, [&] (auto& b)
               { peak.process (b); });
}
BENCHMARK (PeakFilterBell);

static void HighLowPassPairBoth (benchmark::State& state)
{
    HighLowPassPair pair;
    pair.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    pair.updateCoefficients (sampleRate);
    pair.reset();
    runBlocks (state, [&] (auto& b)
               { pair.process (b); });
}
BENCHMARK (HighLowPassPairBoth);

static void Oversampler2xUpAndDown (benchmark::State& state)
{
    Oversampler2x oversampler;
    oversampler.prepare ((float) sampleRate, blockSize, numChannels);
    juce::AudioBuffer<float> oversampled (numChannels, blockSize * 2);

    runBlocks (state, [&] (auto& b)
               {
        oversampler.processUp (b, oversampled);
        oversampler.processDown (b, oversampled); });
}
BENCHMARK (Oversampler2xUpAndDown);

static void BlockDelayLineTwentySamples (benchmark::State& state)
{
    BlockDelayLine line;
    line.prepareWithDelaySamples ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels }, 20);
    line.setDelaySamples (20);
    runBlocks (state, [&] (auto& b)
               { line.process (b); });
}
BENCHMARK (BlockDelayLineTwentySamples);

static void SmoothedDelayLineGliding (benchmark::State& state)
{
    // The output delay as the processor runs it: a block at a time, the delay moving.
    SmoothedDelayLine line (44100);
    line.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    double delay = 0.0;

    runBlocks (state, [&] (auto& b)
               {
        delay = delay > 40000.0 ? 0.0 : delay + 300.0;
        line.setDelay (delay);
        line.process (juce::dsp::AudioBlock<float> (b)); });
}
BENCHMARK (SmoothedDelayLineGliding);

static void DryWetStageMix (benchmark::State& state)
{
    DryWetStage stage;
    stage.prepare (sampleRate, blockSize, numChannels);
    setDryMix (stage, 0.3f);
    const auto wet = makeNoise();

    runBlocks (state, [&] (auto& b)
               {
        stage.getWetBuffer().makeCopyOf (wet, true);
        stage.mixWet (b); });
}
BENCHMARK (DryWetStageMix);

static void SmoothedGainRamp (benchmark::State& state)
{
    SmoothedGain gain;
    float target = 0.5f;

    runBlocks (state, [&] (auto& b)
               {
        target = target > 1.0f ? 0.5f : target + 0.01f;
        gain.setGain (target);
        gain.applyTo (b); });
}
BENCHMARK (SmoothedGainRamp);

static void GainDipRampPerBlock (benchmark::State& state)
{
    GainDipRamp ramp;
    ramp.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    ramp.setRampSeconds (0.000125f);
    ramp.setReturnMode();
    ramp.setCompletionCallback ([] {});

    runBlocks (state, [&] (auto& b)
               {
        ramp.start();
        b.applyGain (ramp.getNextValue()); });
}
BENCHMARK (GainDipRampPerBlock);

static void CrossfadeBlock (benchmark::State& state)
{
    const auto source = makeNoise();
    runBlocks (state, [&] (auto& b)
               { crossfadeInto (source, b); });
}
BENCHMARK (CrossfadeBlock);

static void CopyOnlyBaseline (benchmark::State& state)
{
    runBlocks (state, [] (auto&) {});
}
BENCHMARK (CopyOnlyBaseline);

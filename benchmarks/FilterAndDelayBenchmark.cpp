/*
 * Times each signal block of the chain on its own by running one fixed 512-sample stereo noise
 * block through it again and again. runBlocks copies the noise into a work buffer before every
 * call, so each pass starts from the same input, and the cost of that copy is inside every figure.
 * CopyOnlyBaseline times the copy alone. countFrames turns the iteration count into time per
 * frame. FilterSections holds both cutoff sections and both bands and hands all their stages to
 * processFilterStages as one list.
 */
#include "dsp/blocks/delay/BlockDelayLine.h"
#include "dsp/blocks/delay/SmoothedDelayLine.h"
#include "dsp/blocks/filters/HighLowPassPair.h"
#include "dsp/blocks/filters/PeakFilter.h"
#include "dsp/blocks/gain/Crossfade.h"
#include "dsp/blocks/gain/DryMix.h"
#include "dsp/blocks/gain/GainDipRamp.h"
#include "dsp/blocks/gain/SmoothedGain.h"
#include "dsp/blocks/resampling/Oversampler2x.h"
#include "dsp/sections/BandFilter.h"
#include "dsp/sections/CutoffFilter.h"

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
    // The fixed seed gives every benchmark and every run the same samples, each in [-0.25, 0.25).
    juce::Random random (42);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    return buffer;
}

// Counts 512 frames per iteration. kIsRate divides by the elapsed time and kInvert turns that rate
// into seconds per frame: for example, 1000 iterations in 16.384 ms are 512000 frames, which gives
// 32 ns per frame.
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
        // Restoring the noise before each pass keeps the filters from running on their own output
        // of the previous pass, which would make the input change from one iteration to the next.
        buffer.makeCopyOf (noise, true);
        process (buffer);
        // Without this use of the result, the compiler could treat the processing as having no
        // effect and drop it.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    countFrames (state);
}

// The cutoffs' third-order stages and the two bands, run in one pass as the processor runs them.
struct FilterSections
{
    FilterSections()
    {
        highPass.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels }, numChannels, 80.0f);
        lowPass.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels }, numChannels, 12000.0f);
        band1.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels }, 1000.0f);
        band2.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels }, 3000.0f);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        // Each cutoff gives two third-order runs. The six runs are processed in the order of this
        // array, in place on the same buffer.
        const auto high = highPass.getThirdOrderRuns();
        const auto low = lowPass.getThirdOrderRuns();
        const FilterStageRun runs[] { high[0], high[1], band1.getCascadeRun(), band2.getCascadeRun(), low[0], low[1] };
        processFilterStages (runs, (int) std::size (runs), buffer, buffer.getNumChannels());
    }

    // Every stage tuned: high-pass, a notch, a bell and low-pass.
    void tuneEveryStage()
    {
        for (auto* cutoff : { &highPass, &lowPass })
            cutoff->setSlope (2.0f);

        // Band 1 gets curve type 0 and band 2 gets type 4, so the two bands cover different filter
        // shapes.
        band1.setCurve (0.0f, 2.0f);
        band2.setCurve (4.0f, 2.0f); // a bell: the peak type starts at "Bell"
    }

    CutoffFilter highPass { CutoffFilter::highPassSettings }, lowPass { CutoffFilter::lowPassSettings };
    BandFilter band1, band2;
};
} // namespace

static void FilterCascadeAllStages (benchmark::State& state)
{
    FilterSections sections;
    sections.tuneEveryStage();
    runBlocks (state, [&] (auto& b)
               { sections.process (b); });
}
BENCHMARK (FilterCascadeAllStages);

static void FilterCascadeAllBypassed (benchmark::State& state)
{
    // The processor's default: every stage bypassed, their filters still running.
    FilterSections sections;
    // The stages are tuned before they are bypassed, so this figure differs from
    // FilterCascadeAllStages only in the bypass state.
    sections.tuneEveryStage();
    sections.highPass.setEnabled (false);
    sections.lowPass.setEnabled (false);
    sections.band1.setBypassed (true);
    sections.band2.setBypassed (true);
    runBlocks (state, [&] (auto& b)
               { sections.process (b); });
}
BENCHMARK (FilterCascadeAllBypassed);

static void FilterCascadeRetunedEveryBlock (benchmark::State& state)
{
    // Cutoff smoothing retunes the stages once per block while they move.
    FilterSections sections;
    // Only band 1's curve is set here. tuneEveryStage is not called, so the cutoffs keep their
    // default slopes.
    sections.band1.setCurve (3.0f, 0.0f);
    float frequency = 100.0f;

    runBlocks (state, [&] (auto& b)
               {
        // The frequency rises 1% per block from 100 Hz and starts again once it passes 10 kHz: 100
        // × 1.01^463 ≈ 10020 Hz, so a sweep lasts 463 blocks, about 4.9 s at 48 kHz.
        frequency = frequency > 10000.0f ? 100.0f : frequency * 1.01f;
        sections.highPass.setGlide (0.0f, 44100, frequency);
        // The low-pass follows at twice the frequency, so it ends a sweep near 20 kHz.
        sections.lowPass.setGlide (0.0f, 44100, frequency * 2.0f);
        sections.band1.setGlide (0.0f, 44100, frequency);
        sections.band2.setGlide (0.0f, 44100, frequency);

        // Each section takes one step toward its new target before the pass, so every block runs
        // with new coefficients.
        for (auto* cutoff : { &sections.highPass, &sections.lowPass })
            cutoff->advanceFrequency();

        sections.band1.advanceFrequency();
        sections.band2.advanceFrequency();
        sections.process (b); });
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
    // The oversampled buffer holds twice the block length for the 2x rate.
    juce::AudioBuffer<float> oversampled (numChannels, blockSize * 2);

    runBlocks (state, [&] (auto& b)
               {
        // This is a round trip: the block goes up into the oversampled buffer and comes back down
        // into the same block.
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
        // The delay grows by 300 samples per block, from 0 up to 40200, then starts again at 0. A
        // sweep therefore lasts 135 blocks.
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
        // The wet buffer is refilled with the same noise before every mix, so each mix starts from
        // the same input, and the cost of this copy is counted as well.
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
        // The target climbs by 0.01 per block from 0.5 and drops back after it passes 1.0, so the
        // gain changes on every block.
        target = target > 1.0f ? 0.5f : target + 0.01f;
        gain.setGain (target);
        gain.applyTo (b); });
}
BENCHMARK (SmoothedGainRamp);

static void GainDipRampPerBlock (benchmark::State& state)
{
    GainDipRamp ramp;
    ramp.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    // 0.000125 s at 48 kHz is 6 samples.
    ramp.setRampSeconds (0.000125f);
    ramp.setReturnMode();
    ramp.setCompletionCallback ([] {});

    runBlocks (state, [&] (auto& b)
               {
        // The ramp is restarted on every block, and one value from it scales the whole block.
        ramp.start();
        b.applyGain (ramp.getNextValue()); });
}
BENCHMARK (GainDipRampPerBlock);

static void CrossfadeBlock (benchmark::State& state)
{
    const auto source = makeNoise();
    // Source and target hold the same noise, since each block starts as a copy of it.
    runBlocks (state, [&] (auto& b)
               { crossfadeInto (source, b); });
}
BENCHMARK (CrossfadeBlock);

static void CopyOnlyBaseline (benchmark::State& state)
{
    // The empty lambda leaves only the copy and the loop, which is the part the other figures
    // include on top of their own processing.
    runBlocks (state, [] (auto&) {});
}
BENCHMARK (CopyOnlyBaseline);

// Per-sample cost of the drive module and the dynamics blocks at 48 kHz stereo, 512-sample blocks.
// The counter "per_sample" is the time per sample of one channel.

#include "dsp/blocks/context/DSPContext.h"
#include "dsp/blocks/dynamics/AutoTimingDetector.h"
#include "dsp/blocks/dynamics/DynamicsCompressor.h"
#include "dsp/blocks/dynamics/TwoStageLimiter.h"
#include "dsp/blocks/shaping/DriveShaper.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
// The block the inputs fill is 512 samples per channel; countSamples multiplies iterations by
// blockSize and numChannels.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

// Fills one block with a 997 Hz sine of the given peak, the second channel 7 samples ahead of the
// first. Every benchmark feeds this same block again on each iteration.
template <typename SampleType>
juce::AudioBuffer<SampleType> makeInput (double amplitude)
{
    juce::AudioBuffer<SampleType> buffer (numChannels, blockSize);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, static_cast<SampleType> (amplitude * std::sin (2.0 * 3.141592653589793 * 997.0 * (i + channel * 7) / sampleRate)));

    return buffer;
}

// Counts the samples of every channel: 1000 iterations are 1000 × 512 × 2 = 1,024,000 samples.
// kIsRate with kInvert turns the count into seconds per sample, so 0.1 s in all reports about 98
// ns.
void countSamples (benchmark::State& state)
{
    const auto samples = static_cast<double> (state.iterations()) * blockSize * numChannels;
    state.SetItemsProcessed (static_cast<int64_t> (samples));
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A single module serves both channels in turn, so its state carries from one channel to the next
// and across iterations.
void runDriveModule (benchmark::State& state, bool sineCurve, float drive)
{
    stk::DSPContext context;
    context.setSampleRate (sampleRate);
    DriveShaper module (context);
    module.setSineCurve (sineCurve);
    module.setDrive (drive);

    // The input is const, so each sample goes through the local x and the same input stays
    // unchanged for the next iteration.
    const auto input = makeInput<float> (0.9);
    juce::AudioBuffer<float> output (numChannels, blockSize);

    for (auto _ : state)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* in = input.getReadPointer (channel);
            auto* out = output.getWritePointer (channel);

            for (int i = 0; i < blockSize; ++i)
            {
                auto x = in[i];
                module.processSample (x);
                out[i] = x;
            }
        }

        // DoNotOptimize and ClobberMemory keep the compiler from dropping the writes to output,
        // which nothing else reads.
        benchmark::DoNotOptimize (output.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    countSamples (state);
}

void DriveShaper_SoftClip (benchmark::State& state) { runDriveModule (state, false, 0.7f); }
void DriveShaper_SineCurve (benchmark::State& state) { runDriveModule (state, true, 0.7f); }
// Drive 0 gives the per-sample cost of the module with no drive applied.
void DriveShaper_Bypassed (benchmark::State& state) { runDriveModule (state, false, 0.0f); }

template <typename SampleType>
void DynamicsCompressor_Process (benchmark::State& state)
{
    // The envelope followers' settings: -50 dB, ratio 5000.
    DynamicsCompressor<SampleType> compressor;
    compressor.setThreshold (SampleType (-50));
    compressor.setRatio (SampleType (5000));
    compressor.setAttack (SampleType (1000));
    compressor.setRelease (SampleType (200));
    // The settings are made before prepare, which receives the rate, the block size and the
    // channel count.
    compressor.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), numChannels });

    auto input = makeInput<SampleType> (0.5);
    juce::AudioBuffer<SampleType> output (numChannels, blockSize);
    // Non-replacing processing writes to output and leaves input as it was, so every iteration
    // sees the same signal.
    juce::dsp::AudioBlock<SampleType> inBlock (input), outBlock (output);

    for (auto _ : state)
    {
        compressor.process (juce::dsp::ProcessContextNonReplacing<SampleType> (inBlock, outBlock));
        benchmark::DoNotOptimize (output.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    countSamples (state);
}

void DynamicsCompressor_ProcessWithKnee (benchmark::State& state)
{
    // The compressor circuit's default use: -50 dB, ratio 20, 13.3 dB knee, 50 dB range.
    DynamicsCompressor<float> compressor;
    compressor.setThreshold (-50.0f);
    compressor.setRatio (20.0f);
    compressor.setAttack (5.0f);
    compressor.setRelease (50.0f);
    compressor.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), numChannels });

    const auto input = makeInput<float> (0.5);
    juce::AudioBuffer<float> output (numChannels, blockSize);
    // Passed by address to processWithKnee; the benchmark never reads it.
    int limitFlag = 0;

    for (auto _ : state)
    {
        // A run per channel, as the compressor circuit takes it.
        for (int channel = 0; channel < numChannels; ++channel)
        {
            // Output starts each channel's run as a copy of that channel's input.
            output.copyFrom (channel, 0, input, channel, 0, blockSize);
            compressor.processWithKnee (channel, input.getReadPointer (channel), output.getWritePointer (channel), nullptr, blockSize, 13.3f, 50.0f, &limitFlag, 0);
        }

        benchmark::DoNotOptimize (output.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    countSamples (state);
}

void runTwoStageLimiter (benchmark::State& state, double amplitude)
{
    // The processor's output limiter: -0.5 dB, 1 ms release.
    TwoStageLimiter limiter;
    limiter.setThreshold (-0.5f);
    limiter.setRelease (1.0f);
    limiter.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), numChannels });

    const auto input = makeInput<float> (amplitude);
    juce::AudioBuffer<float> work (numChannels, blockSize);

    for (auto _ : state)
    {
        // The limiter works in place, so the input is copied in again on every iteration;
        // otherwise it would limit its own output. Passing true for the second argument of
        // makeCopyOf keeps the buffer's allocation.
        work.makeCopyOf (input, true);
        limiter.process (work);
        benchmark::DoNotOptimize (work.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    countSamples (state);
}

// Driven 6 dB over, and at the processor's usual level, below both thresholds.
void TwoStageLimiter_Process (benchmark::State& state) { runTwoStageLimiter (state, 2.0); }
void TwoStageLimiter_ProcessBelowThreshold (benchmark::State& state) { runTwoStageLimiter (state, 0.3); }

void AutoTimingDetector_ProcessBlock (benchmark::State& state)
{
    AutoTimingDetector detector;
    detector.setSampleRate (sampleRate);
    const auto input = makeInput<float> (0.5);

    for (auto _ : state)
    {
        // The two channels go one after the other through one detector, and countSamples counts
        // both.
        for (int channel = 0; channel < numChannels; ++channel)
            detector.processBlock (input.getReadPointer (channel), blockSize);

        // Reading the attack time keeps the detector's work from being optimised away.
        benchmark::DoNotOptimize (detector.getAttackTime());
    }

    countSamples (state);
}
} // namespace

BENCHMARK (DriveShaper_SoftClip);
BENCHMARK (DriveShaper_SineCurve);
BENCHMARK (DriveShaper_Bypassed);
// Registered once for float and once for double, so the two sample types can be compared.
BENCHMARK_TEMPLATE (DynamicsCompressor_Process, float);
BENCHMARK_TEMPLATE (DynamicsCompressor_Process, double);
BENCHMARK (DynamicsCompressor_ProcessWithKnee);
BENCHMARK (TwoStageLimiter_Process);
BENCHMARK (TwoStageLimiter_ProcessBelowThreshold);
BENCHMARK (AutoTimingDetector_ProcessBlock);

// Cost of the drive circuits per second of 48 kHz stereo audio in 512-sample blocks, each set up with
// the processor's fixed settings. The counter "core_percent" is the share of one core that real-time
// processing needs.

#include "dsp/circuits/CircuitTestSignals.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr float drive = 0.5f;

juce::AudioBuffer<float> makeSecond()
{
    juce::AudioBuffer<float> buffer (numChannels, (int) sampleRate);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 220.0 * (i + 13 * ch) / sampleRate)));

    return buffer;
}

void countCorePercent (benchmark::State& state)
{
    // Each iteration is one second of audio: 100 x seconds per iteration is the share of a core.
    state.counters["core_percent"] = benchmark::Counter ((double) state.iterations() / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename ProcessBlock>
void runOneSecond (benchmark::State& state, ProcessBlock&& processBlock)
{
    const auto input = makeSecond();
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (auto _ : state)
    {
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, input.getNumSamples() - start);
            block.setSize (numChannels, length, false, false, true);

            for (int ch = 0; ch < numChannels; ++ch)
                block.copyFrom (ch, 0, input, ch, start, length);

            processBlock (block);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    }

    countCorePercent (state);
}

void BM_CompressorCircuit (benchmark::State& state)
{
    CompressorCircuit circuit (44100, numChannels, numChannels);
    circuit_test::configureCompressorLikeProcessor (circuit, sampleRate, blockSize, numChannels, drive);
    runOneSecond (state, [&] (juce::AudioBuffer<float>& block)
                  { circuit.process (block); });
}

void BM_SaturationCircuit (benchmark::State& state)
{
    SaturationCircuit circuit (44100, numChannels, numChannels);
    circuit_test::configureSaturationLikeProcessor (circuit, (int) state.range (0), sampleRate, blockSize, numChannels, drive);

    // Second argument: oversampling off (-1) or the "oversampletype" to run.
    if (state.range (1) >= 0)
    {
        circuit.setParameter (SaturationCircuit::Key::oversamplingOn, 1.0f);
        circuit.setParameter (SaturationCircuit::Key::oversamplingType, (float) state.range (1));
    }

    runOneSecond (state, [&] (juce::AudioBuffer<float>& block)
                  { circuit.process (block); });
}

// The drive block with "overdrv" on: circuit 1 and the compressor on the block, circuits 2 to 4 on three
// copies of it, then the four summed.
void BM_DriveBlock (benchmark::State& state)
{
    CompressorCircuit compressor (44100, numChannels, numChannels);
    std::array<std::unique_ptr<SaturationCircuit>, 4> circuits;

    for (int i = 0; i < 4; ++i)
    {
        circuits[(size_t) i] = std::make_unique<SaturationCircuit> (44100, numChannels, numChannels);

        if (i == 1)
            circuit_test::configureCompressorLikeProcessor (compressor, sampleRate, blockSize, numChannels, drive);

        circuit_test::configureSaturationLikeProcessor (*circuits[(size_t) i], i + 1, sampleRate, blockSize, numChannels, drive);
    }

    std::array<juce::AudioBuffer<float>, 3> copies;

    for (auto& copy : copies)
        copy.setSize (numChannels, blockSize);

    runOneSecond (state, [&] (juce::AudioBuffer<float>& block)
                  {
                      circuits[0]->process (block);
                      compressor.process (block);

                      for (size_t i = 0; i < copies.size(); ++i)
                      {
                          copies[i].makeCopyOf (block, true);
                          circuits[i + 1]->process (copies[i]);
                      }

                      for (auto& copy : copies)
                          for (int ch = 0; ch < numChannels; ++ch)
                              block.addFrom (ch, 0, copy, ch, 0, block.getNumSamples()); });
}
} // namespace

BENCHMARK (BM_CompressorCircuit)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SaturationCircuit)->ArgsProduct ({ { 1, 2, 3, 4 }, { -1 } })->ArgNames ({ "circuit", "type" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SaturationCircuit)->ArgsProduct ({ { 1 }, { 0, 1, 2 } })->ArgNames ({ "circuit", "type" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DriveBlock)->Unit (benchmark::kMillisecond);

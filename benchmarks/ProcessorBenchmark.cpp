// The whole processor: 60 s of 48 kHz stereo through processBlock in blocks of 512 samples.
// The counter "percent_of_core" is the share of one core that real-time playback would take.
#include "core/CorvaneAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double audioSeconds = 60.0;

/** A processor whose presets and settings live in a temporary folder removed afterwards. */
struct BenchmarkProcessor
{
    BenchmarkProcessor()
    {
        root.createDirectory();
        processor = std::make_unique<CorvaneAudioProcessor> (CorvaneAudioProcessor::Folders { root.getChildFile ("Presets"), root.getChildFile ("Settings") });
    }

    ~BenchmarkProcessor()
    {
        processor.reset();
        root.deleteRecursively();
    }

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("corvane-benchmark", {}, false);
    std::unique_ptr<CorvaneAudioProcessor> processor;
};

void processSixtySeconds (benchmark::State& state, std::initializer_list<std::pair<const char*, float>> settings)
{
    // The parameter tree needs the message manager; held only for this run, so that nothing of the
    // framework outlives the program's own shutdown.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    BenchmarkProcessor holder;
    auto& processor = *holder.processor;

    for (const auto& [id, value] : settings)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // Noise at -12 dBFS on the main input, the sidechain silent.
    juce::Random random (1);
    juce::AudioBuffer<float> input (processor.getTotalNumInputChannels(), blockSize * 64);
    input.clear();
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);

    juce::AudioBuffer<float> block (input.getNumChannels(), blockSize);
    juce::MidiBuffer midi;
    const auto blocks = (int) (audioSeconds * sampleRate / blockSize);

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            const auto offset = (b % 64) * blockSize;
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                block.copyFrom (channel, 0, input, channel, offset, blockSize);

            processor.processBlock (block, midi);
        }

        benchmark::DoNotOptimize (block.getReadPointer (0)[0]);
    }

    // Seconds of processing per iteration divided by the 60 s of audio, in percent.
    state.counters["percent_of_core"] = benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

static void ProcessorDefaultSettings (benchmark::State& state)
{
    processSixtySeconds (state, {});
}

static void ProcessorHeaviestSettings (benchmark::State& state)
{
    processSixtySeconds (state, { { "x2", 1.0f }, { "oversampletype", 2.0f }, { "overdrv", 1.0f }, { "drive", 0.7f }, { "env1onoff", 1.0f }, { "env2onoff", 1.0f }, { "rio1", 1.0f }, { "rio2", 1.0f }, { "wetdly", 20.0f } });
}

BENCHMARK (ProcessorDefaultSettings)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (ProcessorHeaviestSettings)->Unit (benchmark::kMillisecond)->MinTime (2.0);

// Render comparison: writes the raw output and the latency of a fixed set of configurations, with
// every drift held and the circuits seeded, so that two builds can be compared byte for byte
// (scripts/compare-renders.sh). It runs only when CORVANE_RENDER_DIR names the folder to write into:
//   CORVANE_RENDER_DIR=/tmp/renders build/tests/corvane_core_tests --gtest_filter='RenderComparison.*'
// Each configuration gives <name>.f32 (each output channel in turn, native 32-bit floats) and
// <name>.latency (the latency after preparing and after the last block, in samples).
#include "ChainTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// At 48 kHz this gives 12000 samples, at 8 kHz 2000, and at 384 kHz 96000. The product is
// truncated to a whole sample.
constexpr double renderSeconds = 0.25;

// A struct around the list, so the table spells each group with one extra brace level. apply
// delivers the pairs in the order listed.
struct Settings
{
    std::vector<std::pair<const char*, float>> values;
};

/** Settings delivered before the block that starts at or after the given fraction of the render. */
struct Change
{
    // A fraction of numSamples. At 0.2 of 12000 the point is sample 2400, and with 512-sample
    // blocks the settings go in before the block starting at 2560. The entries must be in
    // ascending order, since a later point listed first holds back every change after it.
    double at;
    Settings settings;
};

// Entries are filled by position: name, rate, settings, prepared block, host block, main channel
// count, changes, then the sidechain flag. The defaults let most entries give only the first
// three.
struct Configuration
{
    const char* name;
    double sampleRate = 48000.0;
    Settings settings;
    // The block size the processor is prepared with. hostBlock may differ from it, larger or
    // smaller, as in host1000-prepared256 and block97-prepared128.
    int preparedBlock = 512;
    int hostBlock = 512;
    // Channels from this index on are treated as sidechain in makeInput. With 1, as in mono-300,
    // channel 1 onward is sidechain.
    int channels = 2;
    std::vector<Change> changes {};
    // When false, the sidechain channels stay silent.
    bool sidechainSignal = false;
};

// clang-format off
const std::vector<Configuration> configurations {
    { "default-48k" },
    { "own2x-44k", 44100.0, { { { "x2", 1.0f }, { "oversampletype", 0.0f } } } },
    { "os2x-48k", 48000.0, { { { "x2", 1.0f }, { "oversampletype", 1.0f } } } },
    { "hd-48k", 48000.0, { { { "x2", 1.0f }, { "oversampletype", 2.0f } } } },
    { "hd-96k", 96000.0, { { { "x2", 1.0f }, { "oversampletype", 2.0f } } } },
    { "overdrive-48k", 48000.0, { { { "drive", 0.7f }, { "overdrv", 1.0f } } } },
    { "drive-after-delay-48k", 48000.0, { { { "drive", 0.6f }, { "drvpos", 0.0f }, { "wetdly", 12.0f }, { "moutvol", -6.0f } } }, 256, 256 },
    { "followers-cutoffs-48k", 48000.0, { { { "lconoff", 1.0f }, { "hconoff", 1.0f }, { "lcut", 200.0f }, { "hcut", 5000.0f },
                                            { "env1onoff", 1.0f }, { "env2onoff", 1.0f }, { "envsw", 0.0f }, { "envsw2", 1.0f },
                                            { "amount", 0.6f }, { "amount2", -0.6f }, { "attack", 5.0f }, { "release", 80.0f } } } },
    { "followers-bands-mu-48k", 48000.0, { { { "rio1", 1.0f }, { "rio2", 1.0f }, { "np1", 800.0f }, { "np2", 3000.0f }, { "mubtn", 1.0f },
                                             { "env1onoff", 1.0f }, { "env2onoff", 1.0f }, { "envsw", 1.0f }, { "envsw2", 0.0f },
                                             { "amount", 0.4f }, { "amount2", -0.4f } } } },
    { "sidechain-stepped-48k", 48000.0, { { { "sidechain", 1.0f }, { "stepped", 1.0f }, { "lconoff", 1.0f }, { "hconoff", 1.0f },
                                            { "lcutstpslr", 4.0f }, { "hcutstpslr", 7.0f }, { "env1onoff", 1.0f }, { "env2onoff", 1.0f },
                                            { "amount", 0.8f }, { "amount2", 0.5f }, { "envsp1", 0.0013f } } },
      512, 512, 2, {}, true },
    { "bands-curves-48k", 48000.0, { { { "rio1", 1.0f }, { "rio2", 1.0f }, { "np1", 400.0f }, { "np2", 6000.0f }, { "np1st", 2.0f },
                                       { "np2st", 5.0f }, { "peaktype1", 0.0f }, { "range1sw", 1.0f }, { "range1", 2.0f }, { "range2sw", 1.0f } } } },
    { "delay-wet-mix-48k", 48000.0, { { { "wetdly", 40.0f }, { "delaypos", 0.0f }, { "mix", 0.6f } } } },
    { "delay-dry-mix-48k", 48000.0, { { { "wetdly", 40.0f }, { "delaypos", 1.0f }, { "mix", 0.6f } } } },
    { "resonance-slopes-48k", 48000.0, { { { "lconoff", 1.0f }, { "hconoff", 1.0f }, { "lcut", 300.0f }, { "hcut", 3000.0f },
                                           { "lcutres", 6.0f }, { "hcutres", 8.0f }, { "lcslope", 1.0f }, { "hcslope", 2.0f } } } },
    { "slopes24-cutoffs-48k", 48000.0, { { { "lconoff", 1.0f }, { "hconoff", 1.0f }, { "lcut", 150.0f }, { "hcut", 8000.0f },
                                           { "lcslope", 2.0f }, { "hcslope", 2.0f } } } },
    { "polarities-48k", 48000.0, { { { "dphase", 1.0f }, { "wphase", 1.0f }, { "moutvol", 4.5f }, { "drvpos", 0.0f }, { "drive", 0.5f },
                                     { "mix", 0.4f } } } },
    { "mono-300-48k", 48000.0, { { { "drive", 0.4f }, { "lconoff", 1.0f }, { "lcut", 120.0f } } }, 300, 300, 1 },
    { "host1000-prepared256-48k", 48000.0, {}, 256, 1000 },
    { "block1-48k", 48000.0, { { { "x2", 1.0f }, { "oversampletype", 0.0f }, { "drive", 0.3f } } }, 1, 1 },
    { "block97-prepared128-48k", 48000.0, { { { "x2", 1.0f }, { "oversampletype", 1.0f } } }, 128, 97 },
    { "rate-8k", 8000.0, { { { "lconoff", 1.0f }, { "hconoff", 1.0f } } } },
    { "hd-384k", 384000.0, { { { "x2", 1.0f }, { "oversampletype", 2.0f } } } },
    { "changes-mid-render-48k", 48000.0, { { { "lconoff", 1.0f }, { "hconoff", 1.0f } } }, 512, 512, 2,
      { { 0.2, { { { "lcut", 400.0f }, { "hcut", 2500.0f }, { "drive", 0.5f } } } },
        { 0.3, { { { "onoff", 0.0f } } } },
        { 0.4, { { { "onoff", 1.0f } } } },
        { 0.5, { { { "x2", 1.0f }, { "oversampletype", 1.0f } } } },
        { 0.6, { { { "rio1", 1.0f }, { "np1", 1200.0f }, { "lcslope", 2.0f }, { "wetdly", 25.0f } } } },
        { 0.8, { { { "env1onoff", 1.0f }, { "amount", 0.7f } } } } } },
};
// clang-format on

/** Noise under a slow swell plus a low sine on the main channels; a different swelling noise on the
    sidechain channels when the configuration keys from them, else silence there. */
juce::AudioBuffer<float> makeInput (const Configuration& configuration, int totalChannels, int numSamples)
{
    // Noise goes over every channel, sidechain included, from the same fixed last argument each
    // time, so both builds get the same input. Sidechain channels without signal are cleared
    // below.
    auto input = makeNoise (totalChannels, numSamples, 0.3f, 17);

    for (int channel = 0; channel < totalChannels; ++channel)
    {
        const auto isSidechain = channel >= configuration.channels;

        if (isSidechain && ! configuration.sidechainSignal)
        {
            input.clear (channel, 0, numSamples);
            continue;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i / configuration.sampleRate;
            // The sidechain swells at 11 Hz against 6 Hz on the main channels, so its envelope
            // differs from theirs. Each swell runs from 0.1 to 1.0.
            const auto swellRate = isSidechain ? 11.0 : 6.0;
            const auto swell = (float) (0.55 - 0.45 * std::cos (juce::MathConstants<double>::twoPi * swellRate * t));
            // Main channel 0 gets 110 Hz and channel 1 gets 165 Hz. The sidechain gets no sine.
            const auto sine = isSidechain ? 0.0f : (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 55.0 * channel) * t));
            input.setSample (channel, i, input.getSample (channel, i) * swell + sine);
        }
    }

    return input;
}

void apply (ChainTestProcessor& t, const Settings& settings)
{
    for (const auto& [id, value] : settings.values)
        t.set (id, value);
}

/** Renders one configuration into the folder: a zero-length block first, then the host's blocks with
    every drift held before each, and the changes delivered between blocks. */
void render (const Configuration& configuration, const juce::File& folder)
{
    ChainTestProcessor t (configuration.sampleRate, configuration.preparedBlock, configuration.channels);
    auto& p = t.processor;
    // Settings go in after preparing and before the first block.
    apply (t, configuration.settings);

    auto& driveSection = ProcessorTestAccess::driveSection (p);
    // Seed 3, the same as the reference renders, set before any block so the circuits start from
    // the same state in both builds.
    driveSection.setCircuitRandomSeed (3);
    // Read before any block runs. It becomes the first number in the .latency file.
    const auto latencyAfterPreparing = p.getLatencySamples();

    const auto numSamples = (int) (configuration.sampleRate * renderSeconds);
    auto buffer = makeInput (configuration, t.totalChannels(), numSamples);
    juce::MidiBuffer midi;

    t.holdDrift();
    driveSection.holdCircuitDrift();
    juce::AudioBuffer<float> empty (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, 0);
    // A zero-length block goes through first, with drift held like every other block, so both
    // builds meet the empty call at the same point.
    p.processBlock (empty, midi);

    size_t nextChange = 0;

    // The last block is shorter. At 12000 samples with 512-sample blocks that is 23 full blocks
    // and one of 224. With 97-sample blocks it is 123 full blocks and one of 69.
    for (int start = 0; start < numSamples; start += configuration.hostBlock)
    {
        // A while loop rather than an if, so that several change points falling before one block
        // are all delivered ahead of it, in table order.
        while (nextChange < configuration.changes.size() && start >= (int) (configuration.changes[nextChange].at * numSamples))
            apply (t, configuration.changes[nextChange++].settings);

        // The hold is renewed before every block, so no block runs with drift, however many there
        // are.
        t.holdDrift();
        driveSection.holdCircuitDrift();

        // The view shares the buffer's channels at the offset, so the block is processed in place
        // and the buffer ends up holding the output.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, juce::jmin (configuration.hostBlock, numSamples - start));
        p.processBlock (view, midi);
    }

    const auto name = juce::String (configuration.name);
    auto samplesFile = folder.getChildFile (name + ".f32");
    // Deleted first, because the output stream would otherwise add to the end of a file left by an
    // earlier run.
    samplesFile.deleteFile();
    juce::FileOutputStream samples (samplesFile);
    ASSERT_TRUE (samples.openedOk()) << samplesFile.getFullPathName();

    // Only the main channels are written, each whole channel in turn. Two channels of 12000
    // samples give 96000 bytes.
    for (int channel = 0; channel < configuration.channels; ++channel)
        ASSERT_TRUE (samples.write (buffer.getReadPointer (channel), sizeof (float) * (size_t) numSamples));

    // The second number is read after the last block, because a change during the render, such as
    // the switch to oversampling, may move it.
    ASSERT_TRUE (folder.getChildFile (name + ".latency").replaceWithText (juce::String (latencyAfterPreparing) + " " + juce::String (p.getLatencySamples()) + "\n"));
}
} // namespace

TEST (RenderComparison, WritesEveryConfiguration)
{
    const auto* folderName = std::getenv ("CORVANE_RENDER_DIR");

    // An unset or empty variable skips the test instead of failing it.
    if (folderName == nullptr || *folderName == 0)
        GTEST_SKIP() << "set CORVANE_RENDER_DIR to the folder the renders are written into";

    // A relative name is taken from the working directory. An absolute one stands as given.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (folderName));
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& configuration : configurations)
    {
        // ASSERT failures inside render only return from render, so the loop goes on to the next
        // configuration, and the trace names the one that failed.
        SCOPED_TRACE (configuration.name);
        render (configuration, folder);
    }
}

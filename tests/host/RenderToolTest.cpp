// The render tool runs its generated musical test signal through the built plug-in for a handful of
// settings; every render must be finite and of a sane level.
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

#ifdef CORVANE_RENDER_PATH

namespace
{
// The outcome of one run of the render tool: whether it exited with status zero within the wait,
// all it printed, and the WAV it wrote, read back with its rate; audio stays empty and the rate
// zero when no file could be read.
struct Render
{
    bool succeeded = false;
    juce::String messages;
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

// Starts the tool with quiet output, a temporary WAV path, the rate, length and block size, then
// appends the settings as further arguments. It reads all output before waiting up to two minutes
// for the exit, then loads the file and deletes it. If the process cannot start, a default Render,
// not succeeded, comes back.
Render render (const juce::StringArray& settings, double rate, double seconds, int block)
{
    const auto output = juce::File::createTempFile (".wav");
    juce::StringArray command { CORVANE_RENDER_PATH, "-q", "-o", output.getFullPathName(), "--rate", juce::String (rate), "--seconds", juce::String (seconds), "--block", juce::String (block) };
    command.addArray (settings);

    Render result;
    juce::ChildProcess process;

    if (! process.start (command))
        return result;

    result.messages = process.readAllProcessOutput();
    result.succeeded = process.waitForProcessToFinish (120000) && process.getExitCode() == 0;

    juce::WavAudioFormat wav;
    // The reader is given ownership of the stream; if no reader comes back, the audio stays empty
    // and the rate zero.
    if (auto reader = std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (output.createInputStream().release(), true)))
    {
        result.sampleRate = reader->sampleRate;
        result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        // Reads every sample from the start, with both left and right channels requested.
        reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    }

    output.deleteFile();
    return result;
}

// Stops at the first NaN or infinite sample on any channel; an empty buffer counts as finite.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

// Averages the channels' RMS levels from the start sample onward and converts to decibels, silence
// floored at -200 dB; channel levels 0.1 and 0.3 average 0.2, about -14 dB.
float rmsDecibels (const juce::AudioBuffer<float>& buffer, int start)
{
    auto sum = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        sum += buffer.getRMSLevel (channel, start, buffer.getNumSamples() - start);
    return juce::Decibels::gainToDecibels (sum / (float) buffer.getNumChannels(), -200.0f);
}
} // namespace

TEST (RenderTool, RendersFiniteOutputOfSaneLevelForAHandfulOfSettings)
{
    constexpr double seconds = 3.0;

    struct Case
    {
        double rate;
        int block;
        juce::StringArray settings;
    };

    const Case cases[] {
        { 48000.0, 512, {} },
        { 48000.0, 512, { "x2=1", "oversampletype=2", "drive=0.7", "overdrv=1", "env1onoff=1", "env2onoff=1", "rio1=1", "rio2=1", "wetdly=20" } },
        { 44100.0, 256, { "lcut=200", "lcslope=2", "lcutres=5", "hcut=3000", "hcslope=1", "hcutres=3" } },
        { 44100.0, 1024, { "env1onoff=1", "envsw=0", "amount=0.8", "env2onoff=1", "amount2=-0.5", "mubtn=1", "stepped=1" } },
        { 96000.0, 333, { "x2=1", "oversampletype=0", "np1=800", "rio1=1", "np1st=0", "np2=3000", "rio2=1", "np2st=5", "peaktype2=1" } },
        { 96000.0, 512, { "mix=0.3", "dphase=1", "wetdly=30", "delaypos=1", "range2=1", "drive=1", "drvpos=1", "moutvol=-6" } },
    };

    // The dry signal itself (all dry after the mix's glide) is the level the renders are compared with.
    const auto dry = render ({ "mix=1" }, 48000.0, seconds, 512);
    ASSERT_TRUE (dry.succeeded) << dry.messages;
    // Measured from half a second on: 48000 / 2 is 24000 samples at this render's 48 kHz, so the
    // mix's glide at the start is left out.
    const auto dryLevel = rmsDecibels (dry.audio, 48000 / 2);
    // The test signal must be clearly audible, or a near-silent render could still fall inside the
    // 20 dB window below.
    ASSERT_GT (dryLevel, -40.0f);

    for (const auto& c : cases)
    {
        // Names the case in every failure below, e.g. "44100 Hz, block 256: lcut=200 ...".
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.block) + ": " + c.settings.joinIntoString (" "));
        const auto result = render (c.settings, c.rate, seconds, c.block);
        ASSERT_TRUE (result.succeeded) << result.messages;

        EXPECT_EQ (result.sampleRate, c.rate);
        EXPECT_EQ (result.audio.getNumChannels(), 2);
        // Length must be exactly rate times seconds, 44100 × 3 = 132300 samples, whatever the
        // block size.
        EXPECT_EQ (result.audio.getNumSamples(), (int) (c.rate * seconds));
        // Asserted, not expected: a NaN would make the level and peak checks below meaningless.
        ASSERT_TRUE (allFinite (result.audio));

        // Sane: within 20 dB of the input's level, and no sample beyond the wet path's clip at 5.5.
        const auto level = rmsDecibels (result.audio, (int) c.rate / 2);
        // Each level is taken from half a second at the case's own rate, e.g. 48000 samples at 96
        // kHz, matching the dry measurement.
        EXPECT_NEAR (level, dryLevel, 20.0f);
        // getMagnitude is the peak absolute sample over every channel.
        EXPECT_LE (result.audio.getMagnitude (0, result.audio.getNumSamples()), 5.5f);
    }
}

#endif

// Reference renders: a fixed set of configurations rendered through the processor stays close to
// the stored renders and renders the same way every time.
//
// The bound is drawn from the chain's own rounding noise: the band filters at 20 Hz turn a change of
// one bit anywhere in front of them into a different rounding-noise pattern of up to 2.4e-4, and the
// stored renders are that far from exact arithmetic themselves. So a render may differ from its
// reference by at most 5e-4 in any sample (-66 dBFS, about twice that noise) and by at most 1e-4 RMS
// (-80 dBFS), which a real change of the sound of 1e-3 does not pass.
//
// The stored renders (reference/*.wav, 32-bit float) were made from the chain as it was before its
// arithmetic was allowed to change. To write them anew into the source tree:
//   corvane_core_tests --gtest_also_run_disabled_tests --gtest_filter='ReferenceRenders.DISABLED_Write'
#include "ChainTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
constexpr int blockSize = 512;
constexpr double renderSeconds = 0.25;
constexpr double peakBound = 5.0e-4;
constexpr double rmsBound = 1.0e-4;

struct RenderCase
{
    const char* name;
    double sampleRate;
    std::vector<std::pair<const char*, float>> settings;
};

// The oversampling paths: the own 2x ("x2" with type 0), the framework's 2x (type 1) and "HD" (type 2:
// 8x up to 48 kHz, 4x at 96 kHz), each at three rates.
const std::vector<RenderCase> renderCases {
    { "default-48k", 48000.0, {} },
    { "own2x-44k", 44100.0, { { "x2", 1.0f }, { "oversampletype", 0.0f } } },
    { "own2x-48k", 48000.0, { { "x2", 1.0f }, { "oversampletype", 0.0f } } },
    { "own2x-96k", 96000.0, { { "x2", 1.0f }, { "oversampletype", 0.0f } } },
    { "os2x-44k", 44100.0, { { "x2", 1.0f }, { "oversampletype", 1.0f } } },
    { "os2x-48k", 48000.0, { { "x2", 1.0f }, { "oversampletype", 1.0f } } },
    { "os2x-96k", 96000.0, { { "x2", 1.0f }, { "oversampletype", 1.0f } } },
    { "hd-44k", 44100.0, { { "x2", 1.0f }, { "oversampletype", 2.0f } } },
    { "hd-48k", 48000.0, { { "x2", 1.0f }, { "oversampletype", 2.0f } } },
    { "hd-96k", 96000.0, { { "x2", 1.0f }, { "oversampletype", 2.0f } } },
    { "overdrive-48k", 48000.0, { { "drive", 0.7f }, { "overdrv", 1.0f } } },
    // The followers on the cutoffs (EF1 on the high-pass, EF2 on the low-pass), then on the bands.
    { "followers-48k", 48000.0, { { "env1onoff", 1.0f }, { "env2onoff", 1.0f }, { "envsw", 0.0f }, { "envsw2", 1.0f }, { "amount", 0.6f }, { "amount2", -0.6f } } },
    { "followers-bands-48k", 48000.0, { { "rio1", 1.0f }, { "rio2", 1.0f }, { "np1", 800.0f }, { "np2", 3000.0f }, { "env1onoff", 1.0f }, { "env2onoff", 1.0f }, { "envsw", 1.0f }, { "envsw2", 0.0f }, { "amount", 0.4f }, { "amount2", -0.4f } } },
    { "bands-48k", 48000.0, { { "rio1", 1.0f }, { "rio2", 1.0f }, { "np1", 400.0f }, { "np2", 6000.0f } } },
    { "heaviest-48k", 48000.0, { { "x2", 1.0f }, { "oversampletype", 2.0f }, { "overdrv", 1.0f }, { "drive", 0.7f }, { "env1onoff", 1.0f }, { "env2onoff", 1.0f }, { "rio1", 1.0f }, { "rio2", 1.0f }, { "wetdly", 20.0f } } },
};

juce::File referenceFolder() { return juce::File (CORVANE_REFERENCE_RENDERS_DIR); }

/** Stereo noise under a slow swell plus a low sine, so that the followers open and close; the
    sidechain channels stay silent. */
juce::AudioBuffer<float> makeInput (double sampleRate, int numSamples)
{
    auto input = makeNoise (4, numSamples, 0.3f, 17);
    input.clear (2, 0, numSamples);
    input.clear (3, 0, numSamples);

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i / sampleRate;
            const auto swell = (float) (0.55 - 0.45 * std::cos (juce::MathConstants<double>::twoPi * 6.0 * t));
            const auto sine = (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 55.0 * channel) * t));
            input.setSample (channel, i, input.getSample (channel, i) * swell + sine);
        }
    }

    return input;
}

/** The stereo output of one configuration, block by block, with every drift held. */
juce::AudioBuffer<float> render (const RenderCase& renderCase)
{
    ChainTestProcessor t (renderCase.sampleRate, blockSize);

    for (const auto& [id, value] : renderCase.settings)
        t.set (id, value);

    auto& p = t.processor;
    ProcessorTestAccess::seedCircuits (p, 3);

    const auto numSamples = (int) (renderCase.sampleRate * renderSeconds);
    auto buffer = makeInput (renderCase.sampleRate, numSamples);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        t.holdDrift();
        ProcessorTestAccess::holdCircuitDrift (p);

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, juce::jmin (blockSize, numSamples - start));
        p.processBlock (view, midi);
    }

    juce::AudioBuffer<float> output (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        output.copyFrom (channel, 0, buffer, channel, 0, numSamples);

    return output;
}

juce::File referenceFile (const RenderCase& renderCase) { return referenceFolder().getChildFile (juce::String (renderCase.name) + ".wav"); }

struct Difference
{
    double peak = 0.0;
    double rms = 0.0;
};

/** Peak and RMS of the sample-by-sample difference over every channel. */
Difference measureDifference (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& reference)
{
    Difference difference;
    auto sumOfSquares = 0.0;

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const auto d = (double) output.getSample (channel, i) - (double) reference.getSample (channel, i);
            difference.peak = std::max (difference.peak, std::abs (d));
            sumOfSquares += d * d;
        }
    }

    const auto numValues = output.getNumChannels() * output.getNumSamples();
    difference.rms = numValues > 0 ? std::sqrt (sumOfSquares / numValues) : 0.0;
    return difference;
}

/** The check every configuration is held to. NaN fails it too. */
bool withinBound (const Difference& difference) { return difference.peak <= peakBound && difference.rms <= rmsBound; }

bool readReference (const RenderCase& renderCase, juce::AudioBuffer<float>& samples)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (referenceFile (renderCase).createInputStream().release(), true));

    if (reader == nullptr || reader->sampleRate != renderCase.sampleRate)
        return false;

    samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    return reader->read (&samples, 0, (int) reader->lengthInSamples, 0, true, true);
}
} // namespace

TEST (ReferenceRenders, EveryConfigurationStaysWithinTheBoundOfItsReference)
{
    for (const auto& renderCase : renderCases)
    {
        SCOPED_TRACE (renderCase.name);

        juce::AudioBuffer<float> reference;
        ASSERT_TRUE (readReference (renderCase, reference)) << referenceFile (renderCase).getFullPathName();

        const auto output = render (renderCase);
        ASSERT_EQ (output.getNumChannels(), reference.getNumChannels());
        ASSERT_EQ (output.getNumSamples(), reference.getNumSamples());

        const auto difference = measureDifference (output, reference);
        EXPECT_TRUE (allFinite (output));
        EXPECT_LE (difference.peak, peakBound);
        EXPECT_LE (difference.rms, rmsBound);
        EXPECT_TRUE (withinBound (difference));

        // Kept in the test report and printed, so that a run shows how much of the bound is used.
        ::testing::Test::RecordProperty (std::string (renderCase.name) + ".peak", juce::String (difference.peak, 3, true).toStdString());
        ::testing::Test::RecordProperty (std::string (renderCase.name) + ".rms", juce::String (difference.rms, 3, true).toStdString());
        std::cout << "difference " << renderCase.name << ": peak " << difference.peak << ", rms " << difference.rms << std::endl;
    }
}

TEST (ReferenceRenders, TheBoundRejectsAChangeOfOneThousandth)
{
    const auto& renderCase = renderCases.front();
    juce::AudioBuffer<float> reference;
    ASSERT_TRUE (readReference (renderCase, reference));
    const auto output = render (renderCase);
    ASSERT_TRUE (withinBound (measureDifference (output, reference)));

    // A change of 1e-3: in one sample only, over one block, and everywhere.
    struct Change
    {
        const char* name;
        int start, length;
    };

    const auto numSamples = output.getNumSamples();
    for (const auto& change : { Change { "one sample", numSamples / 2, 1 }, Change { "one block", 1024, blockSize }, Change { "everywhere", 0, numSamples } })
    {
        SCOPED_TRACE (change.name);
        auto changed = output;

        for (int i = change.start; i < change.start + change.length; ++i)
            changed.setSample (1, i, changed.getSample (1, i) + 1.0e-3f);

        EXPECT_FALSE (withinBound (measureDifference (changed, reference)));
    }

    // A steady offset of 2e-4 on the reference itself stays under the peak bound but not under the RMS bound.
    auto offset = reference;
    for (int channel = 0; channel < offset.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
            offset.setSample (channel, i, offset.getSample (channel, i) + 2.0e-4f);

    const auto offsetDifference = measureDifference (offset, reference);
    EXPECT_LE (offsetDifference.peak, peakBound);
    EXPECT_FALSE (withinBound (offsetDifference));
}

TEST (ReferenceRenders, RenderingAgainGivesTheSameSamples)
{
    for (const auto* name : { "default-48k", "hd-48k", "heaviest-48k" })
    {
        SCOPED_TRACE (name);
        const auto& renderCase = *std::find_if (renderCases.begin(), renderCases.end(), [name] (const RenderCase& c)
                                                { return juce::String (c.name) == name; });

        EXPECT_TRUE (sameSamples (render (renderCase), render (renderCase)));
    }
}

TEST (ReferenceRenders, DISABLED_Write)
{
    ASSERT_TRUE (referenceFolder().createDirectory());

    for (const auto& renderCase : renderCases)
    {
        const auto output = render (renderCase);
        const auto file = referenceFile (renderCase);
        file.deleteFile();

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), renderCase.sampleRate, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples()));
    }
}

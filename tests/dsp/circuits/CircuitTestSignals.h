/*
 * Shared helpers for circuit tests. They build per-channel sines and measure RMS, the amplitude at
 * one frequency, finiteness and peak. render feeds a whole buffer through any type with process
 * (AudioBuffer&) in place, in cycled block sizes, with a callback before each block. The configure
 * helpers apply fixed compressor and saturation settings. makeNeutral sets a saturation circuit to
 * pass through only its colour module.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>

namespace circuit_test
{
constexpr double pi = 3.141592653589793;

/** A sine on every channel; channel c is shifted by c x phaseStep radians. */
inline juce::AudioBuffer<float> makeSine (int channels, int samples, double frequency, double sampleRate, double amplitude, double phaseStep = 0.0, int startSample = 0)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    // startSample continues the phase, so a segment made later joins an earlier one seamlessly.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, (float) (amplitude * std::sin (2.0 * pi * frequency * (i + startSample) / sampleRate + ch * phaseStep)));

    return buffer;
}

inline juce::AudioBuffer<float> copyRange (const juce::AudioBuffer<float>& source, int start, int length)
{
    // start + length must lie within the source.
    juce::AudioBuffer<float> part (source.getNumChannels(), length);

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
        part.copyFrom (ch, 0, source, ch, start, length);

    return part;
}

inline double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double sum = 0.0;

    // Averages over samples start to start + length - 1, so length must be above zero.
    for (int i = start; i < start + length; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    return std::sqrt (sum / length);
}

/** Amplitude of the component at frequency over a whole number of its periods. */
inline double amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, int start, int length, double frequency, double sampleRate)
{
    std::complex<double> sum;

    // A single DFT bin: a sine of amplitude A over whole periods sums to magnitude A x length / 2,
    // so the 2 / length scaling returns A; partial periods leak and skew it.
    for (int i = 0; i < length; ++i)
        sum += (double) buffer.getSample (channel, start + i) * std::polar (1.0, -2.0 * pi * frequency * i / sampleRate);

    return 2.0 * std::abs (sum) / length;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

inline float peak (const juce::AudioBuffer<float>& buffer)
{
    // Starts at zero, so a buffer with no channels or no samples gives 0.
    float result = 0.0f;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        result = std::max (result, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));

    return result;
}

/** Runs the whole signal through a circuit in blocks of the given sizes (cycled), calling beforeBlock with
    each block's start first. */
template <typename Circuit, typename BeforeBlock>
juce::AudioBuffer<float> render (Circuit& circuit, const juce::AudioBuffer<float>& input, std::initializer_list<int> blockSizes, BeforeBlock&& beforeBlock)
{
    // The output starts as a copy of the input and every block is processed inside it.
    auto output = input;
    int start = 0;

    for (auto size = blockSizes.begin(); start < output.getNumSamples();)
    {
        // The last block is cut short: sizes { 64, 100 } over 200 samples give 64, 100, then 36.
        const auto length = std::min (*size, output.getNumSamples() - start);
        // This AudioBuffer constructor refers to output's memory from start without copying, so
        // circuit.process writes straight into output.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        // Called before process, so a test can change parameters exactly at a block boundary.
        beforeBlock (start);
        circuit.process (block);
        start += length;

        if (++size == blockSizes.end())
            size = blockSizes.begin();
    }

    return output;
}

/** Runs the whole signal through a circuit in blocks of the given sizes (cycled). */
template <typename Circuit>
juce::AudioBuffer<float> render (Circuit& circuit, const juce::AudioBuffer<float>& input, std::initializer_list<int> blockSizes)
{
    // A callback that does nothing.
    return render (circuit, input, blockSizes, [] (int) {});
}
} // namespace circuit_test

#include "dsp/circuits/CompressorCircuit.h"
#include "dsp/circuits/SaturationCircuit.h"

namespace circuit_test
{
/** The fixed settings the processor gives the compressor circuit when it prepares (no dry mix). */
inline void configureCompressorLikeProcessor (CompressorCircuit& circuit, double sampleRate, int blockSize, int channels, float drive = 0.5f)
{
    // prepare comes first; every parameter is then set on the prepared circuit.
    circuit.prepare (sampleRate, blockSize, channels, channels);
    circuit.setParameter (CompressorCircuit::Key::stereoLinkOn, 1.0f);
    circuit.reapplyFilterCutoffs();
    // With drive 0.5, release is 0.5 x 0.000989 + 0.000011 = 0.0005055, and knee below is 13.3 -
    // 6.65 = 6.65.
    circuit.setParameter (CompressorCircuit::Key::release, drive * 0.000989f + 0.000011f);
    circuit.setParameter (CompressorCircuit::Key::attack, 0.001083f - (drive * 0.001539f + 0.000361f));
    circuit.setParameter (CompressorCircuit::Key::knee, 13.3f - drive * 13.3f);
    circuit.setParameter (CompressorCircuit::Key::ratio, 20.0f);
    circuit.setParameter (CompressorCircuit::Key::threshold, -50.0f);
    circuit.setParameter (CompressorCircuit::Key::inputGain, 3.9810717f); // 10^0.6
    circuit.setParameter (CompressorCircuit::Key::inputClass, 2.0f);
    circuit.setParameter (CompressorCircuit::Key::outputGain, 6.6069345f); // 10^0.82
    circuit.setParameter (CompressorCircuit::Key::outputClass, 1.0f);
    circuit.setParameter (CompressorCircuit::Key::masterGain, 0.41209752f); // 10^-0.385
    circuit.setParameter (CompressorCircuit::Key::limiterThreshold, 0.0f);
    circuit.setParameter (CompressorCircuit::Key::dryMix, 0.0f);
}

/** The fixed settings the processor gives saturation circuit 1..4 when it prepares. */
inline void configureSaturationLikeProcessor (SaturationCircuit& circuit, int index, double sampleRate, int blockSize, int channels, float drive = 0.5f, float mix = 0.0f)
{
    // Circuits 1 to 4 map to i = 0 to 3, which picks from each four-entry array, so index must lie
    // in 1..4.
    const auto i = (std::size_t) (index - 1);
    const auto g = [] (float x)
    { return std::pow (10.0f, x); };
    // S = 10^-0.95 is about 0.112 and L about 1.883, so L x k / 10 + S maps k from 0 to 10
    // linearly onto 0.112 to 1.995, which is 10^0.3.
    const auto L = g (0.3f) - g (-0.95f), S = g (-0.95f);

    circuit.prepare (sampleRate, blockSize, channels, channels);

    // Only circuit 4 gets mid-side mode 2.
    if (index == 4)
        circuit.setParameter (SaturationCircuit::Key::midSideMode, 2.0f);

    circuit.storeParameter (SaturationCircuit::Key::inputSaturationLogOn, 1.0f);
    circuit.storeParameter (SaturationCircuit::Key::polarityInverted, std::array<float, 4> { 1.0f, 0.0f, 1.0f, 0.0f }[i]);
    circuit.storeParameter (SaturationCircuit::Key::inputHighPassOnly, 1.0f);
    circuit.storeParameter (SaturationCircuit::Key::saturateFirst, index == 1 ? 1.0f : 0.0f);
    circuit.setParameter (SaturationCircuit::Key::inputLowPassOn, 0.0f);
    circuit.setParameter (SaturationCircuit::Key::inputHighPassOn, index == 1 ? 1.0f : 0.0f);
    circuit.setParameter (SaturationCircuit::Key::inputHighPassCutoff, 71.0f);
    circuit.storeParameter (SaturationCircuit::Key::highShelfOn, 1.0f);
    circuit.storeParameter (SaturationCircuit::Key::lowShelfOn, 0.0f);
    circuit.setParameter (SaturationCircuit::Key::highShelfCutoff, index == 1 ? 361.0f : 150.0f);
    // For circuit 1 this is 1.883 x 0.074 + 0.112, about 0.252.
    circuit.setParameter (SaturationCircuit::Key::highShelfGain, index == 1 ? L * 0.74f / 10.0f + S : L * 9.05f / 10.0f + S);
    circuit.storeParameter (SaturationCircuit::Key::secondHighPassOn, 1.0f);
    circuit.setParameter (SaturationCircuit::Key::secondHighPassCutoff, 5000.0f);
    circuit.setParameter (SaturationCircuit::Key::secondHighPassGain, std::array<float, 4> { S, L + S, L * 6.2f / 10.0f + S, L + S }[i]);
    // Only circuit 1's class drive follows drive: 0.5 x 0.8 + 0.7 = 1.1.
    circuit.setParameter (SaturationCircuit::Key::classDrive, std::array<float, 4> { drive * 0.8f + 0.7f, 0.978f, 0.723f, 1.5f }[i]);
    circuit.setParameter (SaturationCircuit::Key::trimGain, std::array<float, 4> { g (0.6f), g (0.6f), g (0.2855f), g (0.296f) }[i]);
    circuit.setParameter (SaturationCircuit::Key::outputGain, index == 1 ? g (-0.934f) : g (-1.2f));
    circuit.setParameter (SaturationCircuit::Key::dryMix, mix);
}

/** A circuit that passes the signal through its stages with nothing switched in but the colour module:
    no polarity change, unity gains, no filters, drive modules off, wet signal only.
*/
inline void makeNeutral (SaturationCircuit& circuit, double sampleRate, int blockSize, int channels)
{
    using Key = SaturationCircuit::Key;

    // Stores each neutral value: no polarity change, no dry mix, unity trim and output gain, shelf
    // and second high-pass off, class drive 0.
    for (auto [key, value] : { std::pair { Key::polarityInverted, 0.0f }, { Key::dryMix, 0.0f }, { Key::inputHighPassOnly, 1.0f }, { Key::highShelfOn, 0.0f }, { Key::secondHighPassOn, 0.0f }, { Key::trimGain, 1.0f }, { Key::outputGain, 1.0f }, { Key::classDrive, 0.0f } })
        circuit.storeParameter (key, value);

    circuit.setParameter (SaturationCircuit::Key::inputHighPassOn, 0.0f);
    // Unlike the configure helpers, prepare here comes after the stored values.
    circuit.prepare (sampleRate, blockSize, channels, channels);
}
} // namespace circuit_test

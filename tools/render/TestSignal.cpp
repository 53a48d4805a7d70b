/*
 * Builds the stereo test buffer sample by sample. Each one-second period plays the next chord from
 * the table in turn, with every note summed from five harmonics at 1/n amplitude, shaped by a
 * short linear attack and an exponential decay. Half-way through each period a decaying noise
 * burst is added. Finally the whole buffer is scaled so that its peak is peakLevel, and the fixed
 * random seed makes the noise repeat exactly.
 */
#include "TestSignal.h"

#include <array>
#include <cmath>

namespace
{
// Root-position triads in Hz: A minor, F major, C major, G major.
constexpr std::array<std::array<double, 3>, 4> chords { { { 220.00, 261.63, 329.63 },
                                                          { 174.61, 220.00, 261.63 },
                                                          { 130.81, 164.81, 196.00 },
                                                          { 196.00, 246.94, 293.66 } } };

constexpr int numHarmonics = 5;
constexpr double chordPeriodSeconds = 1.0;
constexpr double chordDecaySeconds = 0.35;
constexpr double attackSeconds = 0.005;
constexpr double burstOffsetSeconds = 0.5;
constexpr double burstLengthSeconds = 0.06;
constexpr double burstDecaySeconds = 0.02;
constexpr double rightChannelDetune = 1.003; // a slight detune keeps the channels apart
constexpr float peakLevel = 0.5f;
} // namespace

juce::AudioBuffer<float> TestSignal::generate (double sampleRate, double seconds)
{
    // Rounds up, so that for example 0.01 s at 44100 Hz gives 441 samples and any fractional
    // sample becomes one more.
    const auto numSamples = (int) std::ceil (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (0x436f7276);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto time = i / sampleRate;
        // For example, time 2.3 s gives strike 2 and sinceStrike 0.3 (the third chord); at 5 s the
        // index wraps back to 1.
        const auto strike = (int) std::floor (time / chordPeriodSeconds);
        const auto sinceStrike = time - strike * chordPeriodSeconds;
        const auto& chord = chords[(size_t) strike % chords.size()];
        // The attack ramps from 0 to 1 over 5 ms: at sinceStrike 0.0025 it is 0.5, and by 0.35 s
        // the decay has fallen to 1/e.
        const auto envelope = std::exp (-sinceStrike / chordDecaySeconds) * juce::jmin (1.0, sinceStrike / attackSeconds);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto detune = channel == 0 ? 1.0 : rightChannelDetune;
            double sample = 0.0;

            // The phase uses sinceStrike, so every chord restarts at zero phase just as its
            // envelope starts at zero, leaving no click at the strike.
            for (auto frequency : chord)
                for (int harmonic = 1; harmonic <= numHarmonics; ++harmonic)
                    sample += std::sin (juce::MathConstants<double>::twoPi * frequency * detune * harmonic * sinceStrike) / harmonic;

            sample *= envelope;

            const auto sinceBurst = sinceStrike - burstOffsetSeconds;

            // The burst lasts from 0.5 s to 0.56 s into each period. The two channels take
            // successive random values, so their noise differs.
            if (sinceBurst >= 0.0 && sinceBurst < burstLengthSeconds)
                sample += 2.0 * (random.nextDouble() * 2.0 - 1.0) * std::exp (-sinceBurst / burstDecaySeconds);

            buffer.setSample (channel, i, (float) sample);
        }
    }

    // Scales so the largest absolute sample becomes 0.5; an all-zero or empty buffer is left
    // unscaled, which avoids dividing by zero.
    if (const auto magnitude = buffer.getMagnitude (0, numSamples); magnitude > 0.0f)
        buffer.applyGain (peakLevel / magnitude);

    return buffer;
}

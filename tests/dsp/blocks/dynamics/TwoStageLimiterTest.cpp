/*
 * Tests a limiter whose first stage is fixed at -1 dB, ratio 4, attack 2 and release 200, whose
 * second stage takes the set threshold, the set release and the ratio passed to update, and whose
 * output is lifted by a make-up gain of 3.75 dB minus the threshold. The fixture sets threshold
 * and release before prepare. Tests call update after changing the threshold and before reading
 * getMakeUpTarget. After prepare the make-up gain starts at its target and then ramps to new
 * targets over rate/1000 samples. The last test changes settings from a second thread while blocks
 * are processed.
 */
#include "dsp/blocks/dynamics/TwoStageLimiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr double twoPi = 2.0 * 3.141592653589793;
// Rates run from 8 kHz to 384 kHz, so any timing that fails to scale with the rate shows up in the
// ceiling check.
const double sampleRates[] = { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };

double toGain (double decibels)
{
    // Converts decibels to linear amplitude, e.g. 4.25 dB gives 10^(4.25/20) ≈ 1.63 and 3.75 dB
    // gives about 1.54.
    return std::pow (10.0, decibels / 20.0);
}

// The limiter as the processor sets it up: -0.5 dB, 1 ms release.
class TwoStageLimiterTest : public ::testing::Test
{
protected:
    // Threshold and release go in before prepare, which hands them to the second stage (checked in
    // UpdateSetsBothStages); the spec always has two channels.
    void prepare (double rate, int blockSize = 256)
    {
        limiter.setThreshold (-0.5f);
        limiter.setRelease (1.0f);
        limiter.prepare ({ rate, static_cast<juce::uint32> (blockSize), 2 });
    }

    // Writes a 1 kHz sine on the left and its negation on the right; phase is carried by reference
    // so successive blocks continue the wave without a jump (one period is 48 samples at 48 kHz).
    void fillSine (juce::AudioBuffer<float>& buffer, double rate, double amplitude, int& phase)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++phase)
        {
            const auto x = static_cast<float> (amplitude * std::sin (twoPi * 1000.0 * phase / rate));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, -x);
        }
    }

    TwoStageLimiter limiter;
};
} // namespace

// The expected target is 3.75 dB minus the threshold, e.g. a threshold of -6 dB gives 9.75 dB,
// about 3.07 linear.
TEST_F (TwoStageLimiterTest, MakeUpIsThreePointSevenFiveDecibelsMinusTheThreshold)
{
    struct Case
    {
        float thresholdDb;
        double expectedDb;
    };

    // Covers negative, zero and positive thresholds; +3 dB leaves only 0.75 dB of make-up.
    const Case cases[] = { { -0.5f, 4.25 }, { 0.0f, 3.75 }, { -6.0f, 9.75 }, { 3.0f, 0.75 } };

    for (const auto& c : cases)
    {
        limiter.setThreshold (c.thresholdDb);
        limiter.update (5000.0f);
        EXPECT_NEAR (limiter.getMakeUpTarget(), toGain (c.expectedDb), 1e-6) << c.thresholdDb;
    }

    // A threshold of 100 dB or more makes the compensation silence.
    limiter.setThreshold (100.0f);
    limiter.update (5000.0f);
    EXPECT_EQ (limiter.getMakeUpTarget(), 0.0f);
}

TEST_F (TwoStageLimiterTest, UpdateSetsBothStages)
{
    prepare (48000.0);
    // These are references to the stages, so the check after the second prepare reads the same
    // objects.
    auto& first = limiter.getFirstStage();
    auto& second = limiter.getSecondStage();

    EXPECT_EQ (first.getThreshold(), -1.0f);
    EXPECT_EQ (first.getRatio(), 4.0f);
    EXPECT_EQ (first.getAttack(), 2.0f);
    EXPECT_EQ (first.getRelease(), 200.0f);
    EXPECT_EQ (second.getThreshold(), -0.5f);
    EXPECT_EQ (second.getRatio(), 5000.0f);
    EXPECT_EQ (second.getAttack(), 0.001f);
    EXPECT_EQ (second.getRelease(), 1.0f);

    // The stage-2 ratio of the latest update is kept by the next preparation.
    limiter.update (1000.0f);
    limiter.prepare ({ 44100.0, 256, 2 });
    EXPECT_EQ (second.getRatio(), 1000.0f);
}

// The expected ramp length is the rate divided by 1000, truncated: 44100 Hz gives 44 samples, so
// the target is first reached at sample 43 and not yet at 42.
TEST_F (TwoStageLimiterTest, MakeUpGainRampsOverOneMillisecond)
{
    struct Case
    {
        double rate;
        int steps;
    };

    const Case cases[] = { { 48000.0, 48 }, { 44100.0, 44 }, { 8000.0, 8 }, { 384000.0, 384 } };

    for (const auto& c : cases)
    {
        // prepare sets -0.5 dB, so start is the 4.25 dB target, and the new -6.5 dB threshold
        // moves the target to 10.25 dB.
        prepare (c.rate, 512);
        const auto start = limiter.getMakeUpTarget();

        limiter.setThreshold (-6.5f);
        limiter.update (5000.0f);
        const auto target = limiter.getMakeUpTarget();

        // Far below both thresholds, so only the make-up gain acts.
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();

        // 0.001 is -60 dB, so dividing the output by 0.001 gives the gain applied at that sample.
        for (int i = 0; i < 512; ++i)
        {
            buffer.setSample (0, i, 0.001f);
            buffer.setSample (1, i, 0.001f);
        }

        limiter.process (buffer);

        EXPECT_NE (buffer.getSample (0, c.steps - 2) / 0.001f, target) << c.rate;
        EXPECT_FLOAT_EQ (buffer.getSample (0, c.steps - 1) / 0.001f, target) << c.rate;
        EXPECT_FLOAT_EQ (buffer.getSample (1, c.steps - 1) / 0.001f, target) << c.rate;
        EXPECT_GT (buffer.getSample (0, 0) / 0.001f, start) << c.rate;
        EXPECT_FLOAT_EQ (buffer.getSample (0, 511) / 0.001f, target) << c.rate;

        limiter.setThreshold (-0.5f);
    }
}

// At 0.1 (-20 dB) neither stage is expected to act; sample 0 already matching input times target
// shows that prepare starts the make-up at its target rather than ramping to it.
TEST_F (TwoStageLimiterTest, QuietSignalsOnlyGetTheMakeUpGain)
{
    prepare (48000.0);
    juce::AudioBuffer<float> buffer (2, 256);
    int phase = 0;
    fillSine (buffer, 48000.0, 0.1, phase);
    const juce::AudioBuffer<float> input (buffer);

    limiter.process (buffer);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), input.getSample (0, i) * limiter.getMakeUpTarget()) << i;
}

// Amplitudes 1, 4 and 16 drive the input 0, 12 and 24 dB over full scale; the peak must lie
// between 10 % below and 0.2 % above the ceiling of about 1.54.
TEST_F (TwoStageLimiterTest, LoudSignalsStayBelowThePlusThreePointSevenFiveCeiling)
{
    // The second stage holds the level at the threshold; the make-up lifts it to +3.75 dB.
    const auto ceiling = toGain (3.75);

    for (const auto rate : sampleRates)
    {
        for (const auto amplitude : { 1.0, 4.0, 16.0 })
        {
            prepare (rate);
            juce::AudioBuffer<float> buffer (2, 256);
            int phase = 0;
            double peak = 0.0;

            for (int block = 0; block < 40; ++block)
            {
                fillSine (buffer, rate, amplitude, phase);
                limiter.process (buffer);

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                    {
                        const auto y = buffer.getSample (channel, i);
                        ASSERT_TRUE (std::isfinite (y));

                        // The first four blocks (1024 samples) are skipped so the attack has
                        // settled before peaks count.
                        if (block >= 4)
                            peak = std::max (peak, static_cast<double> (std::abs (y)));
                    }
            }

            EXPECT_LE (peak, ceiling * 1.002) << rate << " " << amplitude;
            EXPECT_GE (peak, ceiling * 0.9) << rate << " " << amplitude;
        }
    }
}

TEST_F (TwoStageLimiterTest, EmptyBlocksAreHarmless)
{
    prepare (48000.0);
    juce::AudioBuffer<float> empty (2, 0);
    limiter.process (empty);
    SUCCEED();
}

TEST_F (TwoStageLimiterTest, SettingsChangedWhileAudioRunsStayConsistent)
{
    // The compressor circuit updates its limiter from the parameter thread while audio runs.
    prepare (48000.0);
    std::atomic<bool> running { true };

    // Runs on a second thread: the threshold alternates between -0.5 and -12 dB (make-up targets
    // 4.25 and 15.75 dB), the release changes every third pass, and each pass ends with update.
    auto changeSettings = [this, &running]
    {
        for (int i = 0; running.load(); ++i)
        {
            limiter.setThreshold ((i % 2) == 0 ? -0.5f : -12.0f);
            limiter.setRelease ((i % 3) == 0 ? 1.0f : 10.0f);
            limiter.update (1000.0f);
        }
    };

    std::thread setter (changeSettings);
    juce::AudioBuffer<float> buffer (2, 256);
    int phase = 0;
    int badSamples = 0;

    for (int block = 0; block < 400; ++block)
    {
        fillSine (buffer, 48000.0, 2.0, phase);
        limiter.process (buffer);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (0, i)) || std::abs (buffer.getSample (0, i)) > 8.0f)
                ++badSamples;
    }

    // The setter is stopped and joined before the single-threaded checks below read the limiter.
    running = false;
    setter.join();
    EXPECT_EQ (badSamples, 0);

    // Once the settings rest, the make-up ramp settles on their target (the stages' envelopes
    // are cleared so that only the make-up gain acts on the probe).
    limiter.setThreshold (-0.5f);
    limiter.update (1000.0f);
    limiter.getFirstStage().reset();
    limiter.getSecondStage().reset();
    buffer.clear();
    // A silent 256-sample block lets the make-up ramp (48 samples at 48 kHz) settle on the new
    // target before the probe block.
    limiter.process (buffer);
    buffer.setSample (0, 0, 0.001f);
    limiter.process (buffer);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0) / 0.001f, static_cast<float> (toGain (4.25)));
}

/*
 * Checks three level detectors. EnvelopeDetector must take its set attack and release times at
 * every rate, match its double version in float, and give the same envelopes and releasing flag
 * from processRuns, alone or with a second detector side by side, as from processSample.
 * AutoTimingDetector must propose attack and release times from the ratio of peak to mean power,
 * ignore empty and negative block counts, read silence as zero and smooth at a speed set by the
 * rate. OnePoleSmoother must start at its first input.
 */
#include "dsp/blocks/dynamics/AutoTimingDetector.h"
#include "dsp/blocks/dynamics/EnvelopeDetector.h"
#include "dsp/blocks/dynamics/OnePoleSmoother.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double twoPi = 2.0 * 3.141592653589793;
// From 8 kHz to 384 kHz, including 44100, which is not a multiple of the others.
const double sampleRates[] = { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };

std::vector<float> sine (double sampleRate, double frequency, double seconds, double amplitude = 1.0)
{
    // The length is truncated: 3 s at 44100 Hz is 132300 samples.
    std::vector<float> samples (static_cast<size_t> (sampleRate * seconds));

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float> (amplitude * std::sin (twoPi * frequency * static_cast<double> (i) / sampleRate));

    return samples;
}
} // namespace

TEST (EnvelopeDetectorTest, AttackAndReleaseTakeTheirTimeAtEveryRate)
{
    // The coefficient exp (-2 pi 1000 / (fs t)) makes a step settle to 1 - exp (-2 pi) (99.8 %)
    // after t milliseconds, whatever the rate.
    for (const auto rate : sampleRates)
    {
        EnvelopeDetector<double> detector;
        detector.prepare (rate, 1);
        detector.setAttackTime (10.0);
        detector.setReleaseTime (40.0);

        // 10 ms in samples, rounded: 441 at 44100 Hz, 80 at 8000 Hz.
        const auto attackSamples = static_cast<int> (std::lround (rate * 0.010));
        double envelope = 0.0;

        // Full scale with alternating sign: a negative input counts by its size, as the
        // equal-coefficient test shows, so the envelope rises toward 1.
        for (int i = 0; i < attackSamples; ++i)
            envelope = detector.processSample (0, i % 2 == 0 ? 1.0 : -1.0);

        // The first check uses the rounded sample count exactly; the second allows 2e-3 around
        // 0.998 for that rounding.
        EXPECT_NEAR (envelope, 1.0 - std::exp (-twoPi * attackSamples / (rate * 0.010)), 1e-9) << rate;
        EXPECT_NEAR (envelope, 1.0 - std::exp (-twoPi), 2e-3) << rate;
        EXPECT_FALSE (detector.isReleasing());

        const auto releaseSamples = static_cast<int> (std::lround (rate * 0.040));
        const auto peak = envelope;

        for (int i = 0; i < releaseSamples; ++i)
            envelope = detector.processSample (0, 0.0);

        // Taken as a ratio to the peak, the decay depends only on the release time, not on where
        // the attack ended.
        EXPECT_NEAR (envelope / peak, std::exp (-twoPi * releaseSamples / (rate * 0.040)), 1e-9) << rate;
        EXPECT_TRUE (detector.isReleasing());
    }
}

TEST (EnvelopeDetectorTest, FloatVersionTracksTheDoubleOne)
{
    EnvelopeDetector<float> single;
    EnvelopeDetector<double> twin;
    single.prepare (48000.0, 2);
    twin.prepare (48000.0, 2);
    single.setAttackTime (2.0f);
    single.setReleaseTime (50.0f);
    twin.setAttackTime (2.0);
    twin.setReleaseTime (50.0);

    // 0.1 s of a 300 Hz sine at 0.7, fed only to channel 1.
    const auto input = sine (48000.0, 300.0, 0.1, 0.7);

    for (const auto x : input)
        EXPECT_NEAR (single.processSample (1, x), twin.processSample (1, x), 1e-5);

    // Channel 0 was never fed, so it must still read 0: channels keep separate envelopes.
    EXPECT_EQ (single.getEnvelope (0), 0.0f);
}

TEST (EnvelopeDetectorTest, EqualCoefficientsCountAsReleasing)
{
    EnvelopeDetector<float> detector;
    detector.prepare (44100.0, 1);
    detector.setAttackTime (0.0f);
    detector.setReleaseTime (0.0f);

    // With both times at zero, -0.5 must give 0.5 at once, and that step must count as releasing.
    EXPECT_EQ (detector.processSample (0, -0.5f), 0.5f);
    EXPECT_TRUE (detector.isReleasing());
}

TEST (AutoTimingDetectorTest, ProposesTimesFromTheCrestFactor)
{
    struct Case
    {
        const char* name;
        bool isSine;
        double expectedAttack, expectedRelease;
    };

    // A steady sine has a power ratio of 2, a constant signal a ratio of 1.
    const Case cases[] = {
        { "sine", true, 0.08, 0.92 },
        { "constant", false, 0.16, 1.84 },
    };

    for (const auto& c : cases)
    {
        for (const auto rate : sampleRates)
        {
            AutoTimingDetector detector;
            detector.setSampleRate (rate);

            // Both signals have amplitude 0.5 and last 3 s, so they differ only in their
            // peak-to-mean power ratio.
            const auto signal = c.isSine ? sine (rate, 1000.0, 3.0, 0.5) : std::vector<float> (static_cast<size_t> (rate * 3.0), 0.5f);
            const auto blockSize = 512;

            // Whole blocks of 512 only; a shorter tail is left out.
            for (size_t start = 0; start + blockSize <= signal.size(); start += blockSize)
                detector.processBlock (signal.data() + start, blockSize);

            // The ratio-1 case expects twice the attack and the release of the ratio-2 case; 3 %
            // tolerance at every rate.
            EXPECT_NEAR (detector.getAttackTime(), c.expectedAttack, c.expectedAttack * 0.03) << c.name << " " << rate;
            EXPECT_NEAR (detector.getReleaseTime(), c.expectedRelease, c.expectedRelease * 0.03) << c.name << " " << rate;
        }
    }
}

TEST (AutoTimingDetectorTest, EmptyBlocksKeepUsableTimes)
{
    AutoTimingDetector detector;
    // Before any block, attack 0 and release 0.14.
    EXPECT_EQ (detector.getAttackTime(), 0.0);
    EXPECT_EQ (detector.getReleaseTime(), 0.14);

    // A null pointer with a count of 0 is accepted and changes nothing.
    detector.processBlock (nullptr, 0);
    EXPECT_EQ (detector.getAttackTime(), 0.0);
    EXPECT_EQ (detector.getReleaseTime(), 0.14);

    detector.setSampleRate (48000.0);
    const auto signal = sine (48000.0, 500.0, 1.0);
    detector.processBlock (signal.data(), static_cast<int> (signal.size()));
    const auto attack = detector.getAttackTime();
    const auto release = detector.getReleaseTime();
    ASSERT_GT (attack, 0.0);

    // Zero and negative counts must leave the proposed times exactly as the sine left them.
    for (const auto count : { 0, -1, -512 })
    {
        detector.processBlock (signal.data(), count);
        EXPECT_EQ (detector.getAttackTime(), attack) << count;
        EXPECT_EQ (detector.getReleaseTime(), release) << count;
    }
}

TEST (AutoTimingDetectorTest, SilenceAddsNothingButCounts)
{
    AutoTimingDetector detector;
    detector.setSampleRate (44100.0);

    // On silence the ratio is not a number, so it reads as 0: the sums stay 0, the averages 0.
    const std::vector<float> silence (256, 0.0f);
    detector.processBlock (silence.data(), static_cast<int> (silence.size()));
    EXPECT_EQ (detector.getPowerRatio(), 0.0);
    EXPECT_EQ (detector.getAttackTime(), 0.0);
    EXPECT_EQ (detector.getReleaseTime(), 0.0);
    EXPECT_FALSE (std::isnan (detector.getAttackTime()));
}

TEST (AutoTimingDetectorTest, SmoothingFollowsTheRate)
{
    // After a settled power of 1, a jump to power 4 lifts the peak at once while the mean
    // approaches it with a 0.2 s time constant: 4 - 3/e after 0.2 s, whatever the rate.
    for (const auto rate : sampleRates)
    {
        AutoTimingDetector detector;
        detector.setSampleRate (rate);
        // The rate is read back as set.
        EXPECT_EQ (detector.getSampleRate(), rate);

        const std::vector<float> ones (static_cast<size_t> (rate * 0.5), 1.0f);
        // Half a second of constant 1 settles peak and mean to the same power, a ratio of 1.
        detector.processBlock (ones.data(), static_cast<int> (ones.size()));
        EXPECT_NEAR (detector.getPowerRatio(), 1.0, 1e-9) << rate;

        const std::vector<float> twos (static_cast<size_t> (std::lround (rate * 0.2)), 2.0f);
        detector.processBlock (twos.data(), static_cast<int> (twos.size()));
        // Peak 4 against a mean of 4 - 3/e ≈ 2.896 gives a ratio of about 1.381.
        EXPECT_NEAR (detector.getPowerRatio(), 4.0 / (4.0 - 3.0 * std::exp (-1.0)), 1e-3) << rate;
    }
}

TEST (OnePoleSmootherTest, StartsAtItsFirstInputAndFollowsIt)
{
    OnePoleSmoother smoother;
    // The state reads 0 before prepare.
    EXPECT_EQ (smoother.getState(), 0.0);

    smoother.prepare (48000.0);
    EXPECT_EQ (smoother.getSampleRate(), 48000.0);

    const double inputs[] = { 0.08, 0.05, 0.2, 0.0 };

    for (const auto x : inputs)
    {
        // Each output is expected to equal its input exactly at 48000 Hz, and the state to hold
        // it.
        EXPECT_EQ (smoother.process (x), x);
        EXPECT_EQ (smoother.getState(), x);
    }

    // A new rate does not restart it.
    smoother.prepare (96000.0);
    EXPECT_EQ (smoother.process (0.3), 0.3);
}

TEST (EnvelopeDetectorTest, RunsMatchPerSampleStepsBitForBit)
{
    // Runs of one, two and three channels in any order: the same envelopes, step by step, and the same
    // flag as processSample channel after channel.
    struct Case
    {
        std::vector<int> channels;
        int numSamples;
    };

    // Covers one to three channels in any order, runs of 0, 1, 7, 333 and 512 samples.
    const Case cases[] { { { 0 }, 512 }, { { 0, 1 }, 333 }, { { 2, 0, 1 }, 7 }, { { 1 }, 1 }, { { 1, 2 }, 0 }, { { 2, 1, 0 }, 512 } };

    EnvelopeDetector<double> perSample, perRun;
    // Neither detector is reset between cases, so both carry the same history into the next one.
    perSample.prepare (48000.0, 3);
    perRun.prepare (48000.0, 3);
    juce::Random random (5);

    for (const auto& c : cases)
    {
        // Times: attack shorter than release, both zero, and attack longer than release.
        for (const auto times : { std::pair { 3.0, 80.0 }, std::pair { 0.0, 0.0 }, std::pair { 100.0, 1.0 } })
        {
            for (auto* detector : { &perSample, &perRun })
            {
                detector->setAttackTime (times.first);
                detector->setReleaseTime (times.second);
            }

            // One run of samples per listed channel.
            std::vector<std::vector<double>> runs (c.channels.size(), std::vector<double> ((size_t) c.numSamples));
            std::vector<const double*> pointers;

            for (auto& run : runs)
            {
                for (auto& x : run)
                    x = (random.nextDouble() - 0.5) * random.nextDouble();

                pointers.push_back (run.data());
            }

            std::vector<std::vector<double>> expected (runs.size()), actual (runs.size());

            for (size_t r = 0; r < runs.size(); ++r)
                for (const auto x : runs[r])
                    expected[r].push_back (perSample.processSample (c.channels[r], x));

            perRun.processRuns (c.channels.data(), pointers.data(), (int) runs.size(), c.numSamples, [&] (int r, int i, double envelope)
                                {
                                    // The sample index must equal the count already received for
                                    // that run, so each run's envelopes arrive in order.
                                    ASSERT_EQ (i, (int) actual[(size_t) r].size());
                                    actual[(size_t) r].push_back (envelope); });

            EXPECT_EQ (expected, actual);
            EXPECT_EQ (perSample.isReleasing(), perRun.isReleasing());

            // All three channels, including any that a case never fed.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_EQ (perSample.getEnvelope (channel), perRun.getEnvelope (channel));
        }
    }
}

TEST (EnvelopeDetectorTest, TwoDetectorsSideBySideMatchOneAfterTheOther)
{
    // Two runs each advance side by side; other counts fall back to one detector after the other. Every
    // envelope is handed out as it is formed.
    struct Case
    {
        std::vector<int> first, second;
        int numSamples;
    };

    // Covers equal counts of two, differing counts, zero samples, an empty first list and three
    // against two.
    const Case cases[] { { { 0, 1 }, { 0, 1 }, 512 }, { { 1, 0 }, { 2, 1 }, 7 }, { { 0, 1 }, { 0, 1 }, 0 }, { { 0, 1 }, { 1 }, 333 }, { {}, { 0, 2 }, 1 }, { { 0, 1, 2 }, { 0, 1 }, 64 } };

    // Each detector run alone is paired with one run together, all prepared the same, so their
    // states stay comparable across cases.
    EnvelopeDetector<double> alone1, alone2, together1, together2;
    for (auto* detector : { &alone1, &alone2, &together1, &together2 })
        detector->prepare (44100.0, 3);

    juce::Random random (9);

    for (const auto& c : cases)
    {
        // Attack and release for the first detector, then for the second.
        for (const auto times : { std::array<double, 4> { 3.0, 80.0, 500.0, 2.0 }, std::array<double, 4> { 0.0, 0.0, 1.0, 1.0 } })
        {
            alone1.setAttackTime (times[0]);
            together1.setAttackTime (times[0]);
            alone1.setReleaseTime (times[1]);
            together1.setReleaseTime (times[1]);
            alone2.setAttackTime (times[2]);
            together2.setAttackTime (times[2]);
            alone2.setReleaseTime (times[3]);
            together2.setReleaseTime (times[3]);

            std::vector<std::vector<double>> samples;
            std::vector<const double*> firstRuns, secondRuns;

            for (size_t r = 0; r < c.first.size() + c.second.size(); ++r)
            {
                samples.emplace_back ((size_t) c.numSamples);
                for (auto& x : samples.back())
                    x = (random.nextDouble() - 0.5) * random.nextDouble();
            }

            // The first c.first.size() runs go to the first detector, the rest to the second.
            for (size_t r = 0; r < samples.size(); ++r)
                (r < c.first.size() ? firstRuns : secondRuns).push_back (samples[r].data());

            // The envelopes handed out, by detector and run, in the order each run forms them.
            std::array<std::vector<std::vector<double>>, 2> expected, actual;
            // One list of envelopes per run for each detector.
            for (auto* steps : { &expected, &actual })
            {
                (*steps)[0].resize (c.first.size());
                (*steps)[1].resize (c.second.size());
            }

            alone1.processRuns (c.first.data(), firstRuns.data(), (int) c.first.size(), c.numSamples, [&] (int r, int, double envelope)
                                { expected[0][(size_t) r].push_back (envelope); });
            alone2.processRuns (c.second.data(), secondRuns.data(), (int) c.second.size(), c.numSamples, [&] (int r, int, double envelope)
                                { expected[1][(size_t) r].push_back (envelope); });
            // The callback also gets the detector index, 0 or 1, so each envelope lands beside the
            // ones of the same run.
            EnvelopeDetector<double>::processRuns (together1, c.first.data(), firstRuns.data(), (int) c.first.size(), together2, c.second.data(), secondRuns.data(), (int) c.second.size(), c.numSamples, [&] (int d, int r, int i, double envelope)
                                                   {
                                                       ASSERT_EQ (i, (int) actual[(size_t) d][(size_t) r].size());
                                                       actual[(size_t) d][(size_t) r].push_back (envelope); });

            // Each run's envelopes must match in value and in order; how runs of the two detectors
            // interleave is not compared.
            EXPECT_EQ (expected, actual);

            for (int channel = 0; channel < 3; ++channel)
            {
                // Both pairs must end with the same state on all three channels.
                EXPECT_EQ (alone1.getEnvelope (channel), together1.getEnvelope (channel));
                EXPECT_EQ (alone2.getEnvelope (channel), together2.getEnvelope (channel));
            }

            EXPECT_EQ (alone1.isReleasing(), together1.isReleasing());
            EXPECT_EQ (alone2.isReleasing(), together2.isReleasing());
        }
    }
}

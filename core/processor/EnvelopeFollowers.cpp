// The two envelope followers: their detectors, the level they measure and the cutoff targets they set.
#include "ParameterTable.h"

#include "core/ParameterIDs.h"
#include "dsp/BlockExpLog.h"

void CorvaneAudioProcessor::applyFollowerTimes()
{
    // The followers run with the times the host sees, not with the mirrors' raw construction values:
    // with equal attack and release times a detector counts as releasing on every sample, and a
    // releasing follower holds its cutoff where it is.
    ef1Dynamics->setAttack (2000.0 - ParameterTable::asReported (ParameterIDs::attack, attack.load()));
    ef1Dynamics->setRelease (ParameterTable::asReported (ParameterIDs::release, release.load()));
    ef1Dynamics->update();

    ef2Dynamics->setAttack (3000.0 - ParameterTable::asReported (ParameterIDs::attack2, attack2.load()));
    ef2Dynamics->setRelease (ParameterTable::asReported (ParameterIDs::release2, release2.load()));
    ef2Dynamics->update();
}

namespace
{
// A detector channel counts only when it carries sound: a cleared buffer or a silent channel does not.
bool isSounding (const juce::AudioBuffer<double>& detector, int channel)
{
    return ! detector.hasBeenCleared() && detector.getMagnitude (channel, 0, detector.getNumSamples()) > 0.0;
}

/** The sounding channels of a detector buffer that the detector has envelopes for, with their samples;
    complete when no channel was left out for want of room. */
template <int maxRuns>
struct SoundingRuns
{
    SoundingRuns (const juce::AudioBuffer<double>& detector, const EnvelopeDetector<double>& envelopeDetector)
    {
        const auto numChannels = juce::jmin (detector.getNumChannels(), envelopeDetector.getNumChannels());
        complete = numChannels <= maxRuns;

        for (int channel = 0; complete && channel < numChannels; ++channel)
        {
            if (isSounding (detector, channel))
            {
                channels[(size_t) count] = channel;
                runs[(size_t) count] = detector.getReadPointer (channel);
                ++count;
            }
        }
    }

    std::array<int, maxRuns> channels {};
    std::array<const double*, maxRuns> runs {};
    int count = 0;
    bool complete = false;
};

constexpr int followerChunkSize = 256;

/** A follower's gain reduction in dB, summed over the envelopes of its sounding detector channels. Above
    the threshold the gain is (envelope / threshold)^exponent, and its dB are taken as a scaled log2. */
class DecibelSum
{
public:
    explicit DecibelSum (const DynamicsCompressor<double>& dynamics)
        : threshold (dynamics.getLinearThreshold())
        , exponent (1.0 / dynamics.getRatio() - 1.0)
    {
    }

    /** Adds the gains in dB of up to followerChunkSize envelopes. */
    void add (const double* envelopes, int numEnvelopes) noexcept
    {
        // Below the threshold the gain is exactly 1, 0 dB, and so it is everywhere with an exponent of 0.
        if (exponent == 0.0)
            return;

        std::array<float, followerChunkSize> logRatios;

        for (int i = 0; i < numEnvelopes; ++i)
            logRatios[(size_t) i] = (float) (envelopes[i] / threshold);

        BlockExpLog::log2 (logRatios.data(), logRatios.data(), numEnvelopes);

        for (int i = 0; i < numEnvelopes; ++i)
        {
            if (envelopes[i] < threshold)
                continue;

            const auto decibels = gainDecibelsPerOctave * (double) logRatios[(size_t) i];
            sum += decibels > -100.0 ? decibels : -100.0;
        }
    }

    /** The gain for an envelope, as a meter reads it. */
    float gainFor (double envelope) const noexcept
    {
        return envelope < threshold ? 1.0f : (float) std::pow (envelope / threshold, exponent);
    }

    double getSum() const noexcept { return sum; }

private:
    const double threshold, exponent;
    const double gainDecibelsPerOctave = exponent * 6.0205999132796239;
    double sum = 0.0;
};

using FollowerEnvelopes = std::array<std::array<double, followerChunkSize>, 2>;

// One or two channels' runs through a follower's detector (side by side), a chunk at a time, their gains
// in dB added up.
void measureRuns (EnvelopeDetector<double>& detector, const int* channels, const double* const* runs, int numRuns, int numSamples, DecibelSum& decibels)
{
    FollowerEnvelopes envelopes;

    for (int start = 0; start < numSamples; start += followerChunkSize)
    {
        const auto n = juce::jmin (followerChunkSize, numSamples - start);
        const std::array<const double*, 2> chunk { runs[0] + start, numRuns > 1 ? runs[1] + start : nullptr };

        detector.processRuns (channels, chunk.data(), numRuns, n, [&envelopes] (int run, int i, double envelope)
                              { envelopes[(size_t) run][(size_t) i] = envelope; });

        for (int run = 0; run < numRuns; ++run)
            decibels.add (envelopes[(size_t) run].data(), n);
    }
}

float levelOf (const DecibelSum& decibels, int numSamples, int soundingChannels)
{
    return soundingChannels > 0 && numSamples > 0 ? (float) (-decibels.getSum() / (numSamples * soundingChannels)) : 0.0f;
}
} // namespace

void CorvaneAudioProcessor::processEnvelopeFollowers()
{
    const auto& source = sidechain.load() == 0.0f ? dryInputBuffer : sidechainBuffer;

    ef1DetectorBuffer.makeCopyOf (source, true);
    ef2DetectorBuffer.makeCopyOf (source, true);

    ef1DetectorBuffer.applyGain (juce::Decibels::decibelsToGain ((double) envtunelowcut.load(), -100.0));
    ef2DetectorBuffer.applyGain (juce::Decibels::decibelsToGain ((double) envtunehighcut.load(), -100.0));

    if (mubtn.load() != 0.0f)
    {
        juce::dsp::AudioBlock<double> block1 (ef1DetectorBuffer), block2 (ef2DetectorBuffer);
        ef1Limiter->process (juce::dsp::ProcessContextReplacing<double> (block1));
        ef2Limiter->process (juce::dsp::ProcessContextReplacing<double> (block2));
    }

    // A follower that is off moves no cutoff, so its level is not measured; its detector still runs,
    // so that it is where it would be when the follower is switched on.
    const auto following1 = env1onoff.load() != 0.0f;
    const auto following2 = env2onoff.load() != 0.0f;

    if (following1 && following2)
        processBothEnvelopeFollowers();
    else if (following1)
        processEnvelopeFollower (ef1DetectorBuffer, *ef1Dynamics, ef1Level);
    else if (following2)
        processEnvelopeFollower (ef2DetectorBuffer, *ef2Dynamics, ef2Level);

    if (! following1 && ! following2)
    {
        // Both detectors at once, so that their envelopes advance side by side.
        auto& detector1 = ef1Dynamics->getDetector();
        auto& detector2 = ef2Dynamics->getDetector();
        const SoundingRuns<maxDetectorChannels> runs1 (ef1DetectorBuffer, detector1), runs2 (ef2DetectorBuffer, detector2);

        if (runs1.complete && runs2.complete)
        {
            EnvelopeDetector<double>::processRuns (detector1,
                                                   runs1.channels.data(),
                                                   runs1.runs.data(),
                                                   runs1.count,
                                                   detector2,
                                                   runs2.channels.data(),
                                                   runs2.runs.data(),
                                                   runs2.count,
                                                   ef1DetectorBuffer.getNumSamples());
        }
        else
        {
            runEnvelopeDetector (ef1DetectorBuffer, *ef1Dynamics);
            runEnvelopeDetector (ef2DetectorBuffer, *ef2Dynamics);
        }
    }
    else if (! following1)
        runEnvelopeDetector (ef1DetectorBuffer, *ef1Dynamics);
    else if (! following2)
        runEnvelopeDetector (ef2DetectorBuffer, *ef2Dynamics);
}

void CorvaneAudioProcessor::processEnvelopeFollower (juce::AudioBuffer<double>& detector, DynamicsCompressor<double>& dynamics, float& level)
{
    auto& envelopeDetector = dynamics.getDetector();
    const auto numSamples = detector.getNumSamples();
    DecibelSum decibels (dynamics);
    std::array<int, 2> channels {};
    std::array<const double*, 2> runs {};
    auto numRuns = 0, soundingChannels = 0;

    // The sounding channels two at a time.
    for (int channel = 0; channel < juce::jmin (detector.getNumChannels(), envelopeDetector.getNumChannels()); ++channel)
    {
        if (! isSounding (detector, channel))
            continue;

        channels[(size_t) numRuns] = channel;
        runs[(size_t) numRuns] = detector.getReadPointer (channel);
        ++soundingChannels;

        if (++numRuns == 2)
        {
            measureRuns (envelopeDetector, channels.data(), runs.data(), numRuns, numSamples, decibels);
            numRuns = 0;
        }
    }

    if (numRuns > 0)
        measureRuns (envelopeDetector, channels.data(), runs.data(), numRuns, numSamples, decibels);

    // The gain of the last sounding channel's last sample.
    if (soundingChannels > 0 && numSamples > 0)
        dynamics.setLastGain (decibels.gainFor (envelopeDetector.getEnvelope (numRuns > 0 ? channels[(size_t) numRuns - 1] : channels[1])));

    level = levelOf (decibels, numSamples, soundingChannels);
}

void CorvaneAudioProcessor::processBothEnvelopeFollowers()
{
    auto& detector1 = ef1Dynamics->getDetector();
    auto& detector2 = ef2Dynamics->getDetector();
    const SoundingRuns<maxDetectorChannels> runs1 (ef1DetectorBuffer, detector1), runs2 (ef2DetectorBuffer, detector2);
    const auto numSamples = ef1DetectorBuffer.getNumSamples();

    // Side by side only with two sounding channels each (a stereo signal), so that four envelopes advance at once.
    if (runs1.count != 2 || runs2.count != 2 || ! runs1.complete || ! runs2.complete)
    {
        processEnvelopeFollower (ef1DetectorBuffer, *ef1Dynamics, ef1Level);
        processEnvelopeFollower (ef2DetectorBuffer, *ef2Dynamics, ef2Level);
        return;
    }

    std::array<DecibelSum, 2> decibels { DecibelSum (*ef1Dynamics), DecibelSum (*ef2Dynamics) };
    std::array<FollowerEnvelopes, 2> envelopes;

    for (int start = 0; start < numSamples; start += followerChunkSize)
    {
        const auto n = juce::jmin (followerChunkSize, numSamples - start);
        const std::array<const double*, 2> chunk1 { runs1.runs[0] + start, runs1.runs[1] + start }, chunk2 { runs2.runs[0] + start, runs2.runs[1] + start };

        EnvelopeDetector<double>::processRuns (detector1, runs1.channels.data(), chunk1.data(), 2, detector2, runs2.channels.data(), chunk2.data(), 2, n, [&envelopes] (int follower, int run, int i, double envelope)
                                               { envelopes[(size_t) follower][(size_t) run][(size_t) i] = envelope; });

        for (size_t follower = 0; follower < 2; ++follower)
            for (size_t run = 0; run < 2; ++run)
                decibels[follower].add (envelopes[follower][run].data(), n);
    }

    if (numSamples > 0)
    {
        ef1Dynamics->setLastGain (decibels[0].gainFor (detector1.getEnvelope (runs1.channels[1])));
        ef2Dynamics->setLastGain (decibels[1].gainFor (detector2.getEnvelope (runs2.channels[1])));
    }

    ef1Level = levelOf (decibels[0], numSamples, 2);
    ef2Level = levelOf (decibels[1], numSamples, 2);
}

void CorvaneAudioProcessor::runEnvelopeDetector (juce::AudioBuffer<double>& detector, DynamicsCompressor<double>& dynamics)
{
    auto& envelopeDetector = dynamics.getDetector();
    std::array<int, maxDetectorChannels> channels {};
    std::array<const double*, maxDetectorChannels> runs {};
    auto numRuns = 0;

    for (int channel = 0; channel < juce::jmin (detector.getNumChannels(), envelopeDetector.getNumChannels()); ++channel)
    {
        if (! isSounding (detector, channel))
            continue;

        channels[(size_t) numRuns] = channel;
        runs[(size_t) numRuns] = detector.getReadPointer (channel);

        if (++numRuns == maxDetectorChannels)
        {
            envelopeDetector.processRuns (channels.data(), runs.data(), numRuns, detector.getNumSamples());
            numRuns = 0;
        }
    }

    envelopeDetector.processRuns (channels.data(), runs.data(), numRuns, detector.getNumSamples());
}

void CorvaneAudioProcessor::updateEnvelopeTargets (int numSamples)
{
    const auto e1 = juce::jmin (10.0f, ef1Level) / 10.0f;
    const auto e2 = juce::jmin (10.0f, ef2Level) / 10.0f;
    const auto released1 = ef1Dynamics->getDetector().isReleasing();
    const auto released2 = ef2Dynamics->getDetector().isReleasing();
    const auto following1 = ef1Direction != 0 && ! released1;
    const auto following2 = ef2Direction != 0 && ! released2;

    if (envsw.load() == 0.0f)
    {
        const auto a = amount.load();
        const float base = highPass.getBaseFrequency();
        auto f = base;

        if (following1 && ef1Direction == -1)
        {
            f = e1 * 10000.0f * a + base;
            const auto ratio = 7500.0f / base;
            highPass.skipRampSteps ((int) (numSamples * 0.001 - (double) ratio * (double) a * 0.1));
        }
        else if (following1 && ef1Direction == 1)
        {
            f = juce::NormalisableRange<float> (0.0f, 1.0f, 0.00001f, 0.95f).convertTo0to1 (e1) * 5000.0f * a + base;
        }

        f = highPass.limitToRange (f);

        if (env1onoff.load() == 0.0f)
            f = base;

        highPass.followTo (f);
    }
    else
    {
        const float base = band1.getBaseFrequency();
        auto f = following1 ? amount.load() * 10000.0f * e1 + base : base;
        f = band1.limitToRange (f);
        band1.glideTo (env1onoff.load() == 0.0f ? base : f);
    }

    if (envsw2.load() == 0.0f)
    {
        const float base = band2.getBaseFrequency();
        auto f = following2 ? amount2.load() * 10000.0f * e2 + base : base;
        f = band2.limitToRange (f);
        band2.glideTo (env2onoff.load() == 0.0f ? base : f);
    }
    else
    {
        const auto a = amount2.load();
        const float base = lowPass.getBaseFrequency();
        const auto r = lowPass.getMaxFrequency() / base;
        auto f = base;

        if (following2 && ef2Direction == -1)
        {
            const auto c = r < 9.0f ? 20.0f / r + 9.0f : juce::jmin (20.0f, r);
            f = c * e2 * 2000.0f * a + base;
            lowPass.skipRampSteps ((int) (numSamples * 0.001 - (double) a * 0.05 * (double) c));
        }
        else if (following2 && ef2Direction == 1)
        {
            const auto c = r > 9.0f ? 9.0f - 20.0f / r : r;
            f = e2 * 15000.0f * a + base;
            lowPass.skipRampSteps ((int) ((double) a * 0.4 * (double) c + numSamples * 0.001));
        }

        f = lowPass.limitToRange (f);

        if (env2onoff.load() == 0.0f)
            f = base;

        lowPass.followTo (f);
    }
}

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

    if (following1)
        processEnvelopeFollower (ef1DetectorBuffer, *ef1Dynamics, ef1Level);

    if (following2)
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
    auto soundingChannels = detector.getNumChannels();
    const auto numSamples = detector.getNumSamples();
    const auto threshold = dynamics.getLinearThreshold();
    const auto exponent = 1.0 / dynamics.getRatio() - 1.0;
    auto& envelopeDetector = dynamics.getDetector();
    double sum = 0.0;

    // Above the threshold the gain is (envelope / threshold)^exponent; its dB are taken as a scaled log2.
    const auto gainDecibelsPerOctave = exponent * 6.0205999132796239;
    constexpr int chunkSize = 256;
    std::array<double, chunkSize> envelopes;
    std::array<float, chunkSize> logRatios;

    for (int channel = 0; channel < detector.getNumChannels(); ++channel)
    {
        if (! isSounding (detector, channel) || channel >= envelopeDetector.getNumChannels())
        {
            --soundingChannels;
            continue;
        }

        const auto* samples = detector.getReadPointer (channel);

        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const auto n = juce::jmin (chunkSize, numSamples - start);

            for (int i = 0; i < n; ++i)
            {
                envelopes[(size_t) i] = envelopeDetector.processSample (channel, samples[start + i]);
                logRatios[(size_t) i] = (float) (envelopes[(size_t) i] / threshold);
            }

            // Below the threshold the gain is exactly 1, 0 dB, and so it is with an exponent of 0.
            if (exponent == 0.0)
                continue;

            BlockExpLog::log2 (logRatios.data(), logRatios.data(), n);

            for (int i = 0; i < n; ++i)
            {
                if (envelopes[(size_t) i] < threshold)
                    continue;

                const auto decibels = gainDecibelsPerOctave * (double) logRatios[(size_t) i];
                sum += decibels > -100.0 ? decibels : -100.0;
            }
        }

        // The gain of the channel's last sample, as a meter would read it.
        if (numSamples > 0)
        {
            const auto envelope = envelopeDetector.getEnvelope (channel);
            dynamics.setLastGain (envelope < threshold ? 1.0f : (float) std::pow (envelope / threshold, exponent));
        }
    }

    level = soundingChannels > 0 && numSamples > 0 ? (float) (-sum / (numSamples * soundingChannels)) : 0.0f;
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
        const float base = hpfBaseFrequency;
        auto f = base;

        if (following1 && ef1Direction == -1)
        {
            f = e1 * 10000.0f * a + base;
            const auto ratio = 7500.0f / base;
            hpfFrequencySmoother.skip ((int) (numSamples * 0.001 - (double) ratio * (double) a * 0.1));
        }
        else if (following1 && ef1Direction == 1)
        {
            f = juce::NormalisableRange<float> (0.0f, 1.0f, 0.00001f, 0.95f).convertTo0to1 (e1) * 5000.0f * a + base;
        }

        f = juce::jlimit (hpfMinFrequency, hpfMaxFrequency, f);

        if (env1onoff.load() == 0.0f)
            f = base;

        hpfFrequencySmoother.setTargetValue ((float) snapHpfToStep (f));
    }
    else
    {
        const float base = np1BaseFrequency;
        auto f = following1 ? amount.load() * 10000.0f * e1 + base : base;
        f = juce::jlimit (np1MinFrequency, np1MaxFrequency, f);
        np1FrequencySmoother.setTargetValue (env1onoff.load() == 0.0f ? base : f);
    }

    if (envsw2.load() == 0.0f)
    {
        const float base = np2BaseFrequency;
        auto f = following2 ? amount2.load() * 10000.0f * e2 + base : base;
        f = juce::jlimit (np2MinFrequency, np2MaxFrequency, f);
        np2FrequencySmoother.setTargetValue (env2onoff.load() == 0.0f ? base : f);
    }
    else
    {
        const auto a = amount2.load();
        const float base = lpfBaseFrequency;
        const auto r = lpfMaxFrequency.load() / base;
        auto f = base;

        if (following2 && ef2Direction == -1)
        {
            const auto c = r < 9.0f ? 20.0f / r + 9.0f : juce::jmin (20.0f, r);
            f = c * e2 * 2000.0f * a + base;
            lpfFrequencySmoother.skip ((int) (numSamples * 0.001 - (double) a * 0.05 * (double) c));
        }
        else if (following2 && ef2Direction == 1)
        {
            const auto c = r > 9.0f ? 9.0f - 20.0f / r : r;
            f = e2 * 15000.0f * a + base;
            lpfFrequencySmoother.skip ((int) ((double) a * 0.4 * (double) c + numSamples * 0.001));
        }

        f = juce::jlimit (lpfMinFrequency, lpfMaxFrequency.load(), f);

        if (env2onoff.load() == 0.0f)
            f = base;

        lpfFrequencySmoother.setTargetValue ((float) snapLpfToStep (f));
    }
}

/*
 * Turns a copied, trimmed and optionally limited detector signal into a level: the steep
 * compressor's detector runs over each sounding channel, and while measuring, each envelope
 * becomes a gain reduction in dB that is summed and averaged. Channels reach the detector in
 * groups: two at a time, in followerChunkSize chunks, while measuring, so that the envelopes fit
 * fixed arrays; up to maxDetectorChannels, over the whole block, otherwise. The static process
 * advances two followers' detectors in one call when their block lengths match and, for measuring,
 * each has exactly two sounding channels; otherwise each follower runs alone. prepare must size
 * the detector buffer, and takeInput must fill it, before process reads it.
 */
#include "dsp/sections/EnvelopeFollower.h"

#include "dsp/blocks/math/BlockExpLog.h"

#include <array>
#include <cmath>

namespace
{
// A detector channel counts only when it carries sound: a cleared buffer or a silent channel does not.
bool isSounding (const juce::AudioBuffer<double>& detector, int channel)
{
    // The cleared flag is checked first, so a buffer known to be silent is not scanned; otherwise
    // one nonzero sample anywhere in the block counts.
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
        // complete is decided before collecting: with more usable channels than maxRuns the loop
        // never runs and count stays 0, so the caller falls back to per-follower processing. With
        // at most maxRuns channels, count cannot pass the arrays' size.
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

    // channels[k] is the detector channel whose samples start at runs[k]; only the first count
    // entries are filled.
    std::array<int, maxRuns> channels {};
    std::array<const double*, maxRuns> runs {};
    int count = 0;
    bool complete = false;
};

// Also the length of the fixed envelope and log arrays, so no call may pass more samples than this
// at once.
constexpr int followerChunkSize = 256;

/** A follower's gain reduction in dB, summed over the envelopes of its sounding detector channels. Above
    the threshold the gain is (envelope / threshold)^exponent, and its dB are taken as a scaled log2. */
class DecibelSum
{
public:
    // exponent is the slope of gain above threshold on log axes: with the ratio of 5000 set in
    // prepare it is 1/5000 - 1 = -0.9998.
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

        // Sized for one chunk, which is why numEnvelopes must not exceed followerChunkSize.
        std::array<float, followerChunkSize> logRatios;

        for (int i = 0; i < numEnvelopes; ++i)
            logRatios[(size_t) i] = (float) (envelopes[i] / threshold);

        // Logs are taken for every envelope in one block call, including those below threshold;
        // those results are skipped in the loop below.
        BlockExpLog::log2 (logRatios.data(), logRatios.data(), numEnvelopes);

        for (int i = 0; i < numEnvelopes; ++i)
        {
            if (envelopes[i] < threshold)
                continue;

            // Example: an envelope 4 times the threshold gives log2 = 2, so -0.9998 × 6.0206 × 2 ≈
            // -12.04 dB.
            const auto decibels = gainDecibelsPerOctave * (double) logRatios[(size_t) i];
            // Any single sample is counted as at most 100 dB of reduction.
            sum += decibels > -100.0 ? decibels : -100.0;
        }
    }

    /** The gain for an envelope, as a meter reads it. */
    float gainFor (double envelope) const noexcept
    {
        // Uses std::pow in double for this single value rather than the float log2 block path;
        // below threshold it returns unity gain.
        return envelope < threshold ? 1.0f : (float) std::pow (envelope / threshold, exponent);
    }

    double getSum() const noexcept { return sum; }

private:
    const double threshold, exponent;
    // 20·log10(2) dB per doubling of amplitude, times exponent; it depends on exponent being
    // declared, and so initialised, before it.
    const double gainDecibelsPerOctave = exponent * 6.0205999132796239;
    // A running total over every call to add; it grows more negative as more reduction is added.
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
        // The last chunk may be short: 600 samples give chunks of 256, 256 and 88.
        const auto n = juce::jmin (followerChunkSize, numSamples - start);
        // With a single run only the first pointer is set.
        const std::array<const double*, 2> chunk { runs[0] + start, numRuns > 1 ? runs[1] + start : nullptr };

        detector.processRuns (channels, chunk.data(), numRuns, n, [&envelopes] (int run, int i, double envelope)
                              { envelopes[(size_t) run][(size_t) i] = envelope; });

        for (int run = 0; run < numRuns; ++run)
            decibels.add (envelopes[(size_t) run].data(), n);
    }
}

float levelOf (const DecibelSum& decibels, int numSamples, int soundingChannels)
{
    // The mean reduction per sample per channel, negated so it reads positive: two channels of 512
    // samples each at -12.04 dB sum to about -12330, giving 12.04. It is 0 with no sounding
    // channel or no samples.
    return soundingChannels > 0 && numSamples > 0 ? (float) (-decibels.getSum() / (numSamples * soundingChannels)) : 0.0f;
}
} // namespace

EnvelopeFollower::EnvelopeFollower (const Settings& settings)
    : attackBase (settings.attackBase)
    , direction (settings.direction)
{
}

void EnvelopeFollower::prepare (const juce::dsp::ProcessSpec& spec, int maxInputChannels)
{
    limiter.prepare (spec);
    limiter.setThreshold (-30.0);
    limiter.update();
    limiter.setAttack (1.0);
    limiter.update();
    limiter.setRelease (1.0);
    limiter.update();
    limiter.setRatio (80.0);
    limiter.update();

    // With so steep a ratio the gain reduction is, almost exactly, how far the envelope rises above the
    // threshold in dB: the level follows the signal's level.
    dynamics.prepare (spec);
    dynamics.setRatio (5000.0);
    dynamics.update();

    detectorBuffer.setSize (maxInputChannels, (int) spec.maximumBlockSize, false, true, true);
}

void EnvelopeFollower::reset() noexcept
{
    limiter.reset();
    dynamics.reset();
}

void EnvelopeFollower::setTimes (double attack, double release) noexcept
{
    // The parameter is subtracted from attackBase, so a larger reported attack gives a shorter
    // detector attack: with attackBase 50, an attack of 10 gives 40 ms.
    dynamics.setAttack (attackBase - attack);
    dynamics.setRelease (release);
    dynamics.update();
}

void EnvelopeFollower::setAttack (double attack) noexcept
{
    dynamics.setAttack (attackBase - attack);
    dynamics.update();
}

void EnvelopeFollower::setRelease (double release) noexcept
{
    dynamics.setRelease (release);
    dynamics.update();
}

void EnvelopeFollower::setAmount (float amount) noexcept
{
    // Only the sign is kept: an amount of 0 or below gives -1. The threshold is set to -50 dB on
    // every call, whatever the amount.
    direction = amount > 0.0f ? 1 : -1;
    dynamics.setThreshold (-50.0);
    dynamics.update();
}

void EnvelopeFollower::takeInput (const juce::AudioBuffer<float>& input, float gainDecibels, bool limit)
{
    detectorBuffer.makeCopyOf (input, true);
    // Gains at or below -100 dB become 0, which clears the buffer, so the sounding test then skips
    // every channel.
    detectorBuffer.applyGain (juce::Decibels::decibelsToGain ((double) gainDecibels, -100.0));

    if (limit)
    {
        juce::dsp::AudioBlock<double> block (detectorBuffer);
        limiter.process (juce::dsp::ProcessContextReplacing<double> (block));
    }
}

void EnvelopeFollower::process (bool measure)
{
    if (measure)
        measureLevel();
    else
        runDetector();
}

void EnvelopeFollower::process (EnvelopeFollower& first, bool firstMeasures, EnvelopeFollower& second, bool secondMeasures)
{
    // Only two followers that both measure, or both just run, share one pass; a mixed pair
    // processes each follower separately.
    if (firstMeasures && secondMeasures)
    {
        measureLevelsSideBySide (first, second);
    }
    else if (! firstMeasures && ! secondMeasures)
    {
        runDetectorsSideBySide (first, second);
    }
    else
    {
        first.process (firstMeasures);
        second.process (secondMeasures);
    }
}

void EnvelopeFollower::measureLevel()
{
    auto& envelopeDetector = dynamics.getDetector();
    const auto numSamples = detectorBuffer.getNumSamples();
    DecibelSum decibels (dynamics);
    std::array<int, 2> channels {};
    std::array<const double*, 2> runs {};
    auto numRuns = 0, soundingChannels = 0;

    // The sounding channels two at a time.
    for (int channel = 0; channel < juce::jmin (detectorBuffer.getNumChannels(), envelopeDetector.getNumChannels()); ++channel)
    {
        if (! isSounding (detectorBuffer, channel))
            continue;

        channels[(size_t) numRuns] = channel;
        runs[(size_t) numRuns] = detectorBuffer.getReadPointer (channel);
        ++soundingChannels;

        // Once a pair is collected it is measured and the slots are reused, so the arrays never
        // hold more than two runs.
        if (++numRuns == 2)
        {
            measureRuns (envelopeDetector, channels.data(), runs.data(), numRuns, numSamples, decibels);
            numRuns = 0;
        }
    }

    // An odd count leaves one run over: with sounding channels 0, 1 and 2, the pair 0 and 1 is
    // measured in the loop and 2 alone here. When the last pair was measured in the loop, numRuns
    // is 0 again and channels[1] still names the last sounding channel, which the last-gain step
    // reads.
    if (numRuns > 0)
        measureRuns (envelopeDetector, channels.data(), runs.data(), numRuns, numSamples, decibels);

    // The gain of the last sounding channel's last sample.
    if (soundingChannels > 0 && numSamples > 0)
        dynamics.setLastGain (decibels.gainFor (envelopeDetector.getEnvelope (numRuns > 0 ? channels[(size_t) numRuns - 1] : channels[1])));

    level = levelOf (decibels, numSamples, soundingChannels);
}

void EnvelopeFollower::measureLevelsSideBySide (EnvelopeFollower& first, EnvelopeFollower& second)
{
    auto& detector1 = first.dynamics.getDetector();
    auto& detector2 = second.dynamics.getDetector();
    const SoundingRuns<maxDetectorChannels> runs1 (first.detectorBuffer, detector1), runs2 (second.detectorBuffer, detector2);
    const auto numSamples = first.detectorBuffer.getNumSamples();

    // Side by side only with two sounding channels each (a stereo signal), so that four envelopes advance at once.
    if (runs1.count != 2 || runs2.count != 2 || ! runs1.complete || ! runs2.complete || second.detectorBuffer.getNumSamples() != numSamples)
    {
        first.measureLevel();
        second.measureLevel();
        return;
    }

    // Each follower keeps its own threshold and sum; envelopes[f][r] holds run r of follower f for
    // the current chunk.
    std::array<DecibelSum, 2> decibels { DecibelSum (first.dynamics), DecibelSum (second.dynamics) };
    std::array<FollowerEnvelopes, 2> envelopes;

    for (int start = 0; start < numSamples; start += followerChunkSize)
    {
        const auto n = juce::jmin (followerChunkSize, numSamples - start);
        const std::array<const double*, 2> chunk1 { runs1.runs[0] + start, runs1.runs[1] + start }, chunk2 { runs2.runs[0] + start, runs2.runs[1] + start };

        // One call advances all four envelopes for this chunk and hands each back tagged with its
        // follower and its run.
        EnvelopeDetector<double>::processRuns (detector1, runs1.channels.data(), chunk1.data(), 2, detector2, runs2.channels.data(), chunk2.data(), 2, n, [&envelopes] (int follower, int run, int i, double envelope)
                                               { envelopes[(size_t) follower][(size_t) run][(size_t) i] = envelope; });

        for (size_t follower = 0; follower < 2; ++follower)
            for (size_t run = 0; run < 2; ++run)
                decibels[follower].add (envelopes[follower][run].data(), n);
    }

    if (numSamples > 0)
    {
        // channels[1] is each follower's second and last sounding channel, matching what
        // measureLevel reads for two channels.
        first.dynamics.setLastGain (decibels[0].gainFor (detector1.getEnvelope (runs1.channels[1])));
        second.dynamics.setLastGain (decibels[1].gainFor (detector2.getEnvelope (runs2.channels[1])));
    }

    // The count is fixed at 2 because only two sounding channels per follower pass the check
    // above.
    first.level = levelOf (decibels[0], numSamples, 2);
    second.level = levelOf (decibels[1], numSamples, 2);
}

void EnvelopeFollower::runDetector()
{
    auto& envelopeDetector = dynamics.getDetector();
    std::array<int, maxDetectorChannels> channels {};
    std::array<const double*, maxDetectorChannels> runs {};
    auto numRuns = 0;

    for (int channel = 0; channel < juce::jmin (detectorBuffer.getNumChannels(), envelopeDetector.getNumChannels()); ++channel)
    {
        if (! isSounding (detectorBuffer, channel))
            continue;

        channels[(size_t) numRuns] = channel;
        runs[(size_t) numRuns] = detectorBuffer.getReadPointer (channel);

        if (++numRuns == maxDetectorChannels)
        {
            envelopeDetector.processRuns (channels.data(), runs.data(), numRuns, detectorBuffer.getNumSamples());
            numRuns = 0;
        }
    }

    // Passes whatever is left after the last full group, which may be no runs.
    envelopeDetector.processRuns (channels.data(), runs.data(), numRuns, detectorBuffer.getNumSamples());
}

void EnvelopeFollower::runDetectorsSideBySide (EnvelopeFollower& first, EnvelopeFollower& second)
{
    auto& detector1 = first.dynamics.getDetector();
    auto& detector2 = second.dynamics.getDetector();
    const SoundingRuns<maxDetectorChannels> runs1 (first.detectorBuffer, detector1), runs2 (second.detectorBuffer, detector2);

    // Unlike measuring, any number of sounding channels, even differing counts, is accepted, as
    // long as neither follower has more usable channels than maxDetectorChannels and the block
    // lengths match.
    if (! runs1.complete || ! runs2.complete || first.detectorBuffer.getNumSamples() != second.detectorBuffer.getNumSamples())
    {
        first.runDetector();
        second.runDetector();
        return;
    }

    // The whole block goes in one call, without chunking, since no envelopes are stored.
    EnvelopeDetector<double>::processRuns (detector1,
                                           runs1.channels.data(),
                                           runs1.runs.data(),
                                           runs1.count,
                                           detector2,
                                           runs2.channels.data(),
                                           runs2.runs.data(),
                                           runs2.count,
                                           first.detectorBuffer.getNumSamples());
}

/*
 * Runs a saturation channel strip on each block, in this order: trim, input filters, parallel
 * filtered copies, a colour stage, two drive stages at host rate or oversampled, output gain, and
 * a dry/wet mix whose dry side is delayed to match the oversampling latency. Parameters live in
 * atomic slots indexed by Key. setParameter writes a slot and then either forwards the value at
 * once or sets a bit in pendingChanges, which process applies at the start of the next block.
 * prepare sizes every scratch buffer and sets the prepared flag; process does nothing until then.
 * In mid/side modes the signal is split into mid and side copies, only the chosen one is
 * processed, and decodeMidSide rebuilds left and right.
 */
#include "dsp/circuits/SaturationCircuit.h"

#include "dsp/blocks/gain/DryMix.h"

namespace
{
using Block = juce::dsp::AudioBlock<float>;

// The framework path of oversampling type 2 at a rate: 8x up to 48 kHz, 4x at exactly 88.2 and 96 kHz,
// none elsewhere. The saturation and the dry-path delay both follow this one rule.
SaturationCircuit::SaturationPath highFactorPathFor (int sampleRate) noexcept
{
    // The tests compare exact integers. 44100 takes 8x and 96000 takes 4x. 176400 and 192000 pass
    // neither test and fall through to hostRate, so type 2 saturates without oversampling there
    // and needs no dry delay.
    if (sampleRate <= 48000)
        return SaturationCircuit::SaturationPath::framework8x;

    if (sampleRate == 88200 || sampleRate == 96000)
        return SaturationCircuit::SaturationPath::framework4x;

    return SaturationCircuit::SaturationPath::hostRate;
}

Block subBlock (juce::AudioBuffer<float>& buffer, std::size_t numChannels, std::size_t numSamples) noexcept
{
    // keepExistingContent and clearExtraSpace are false and avoidReallocating is true. As long as
    // prepare made the buffer at least this large, the resize only narrows the view and allocates
    // nothing on the audio thread.
    buffer.setSize ((int) numChannels, (int) numSamples, false, false, true);
    return Block (buffer);
}

// Filters the buffer in place, across all of its channels.
void runFilter (StateVariableFilter& filter, juce::AudioBuffer<float>& buffer) noexcept
{
    Block block (buffer);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
}

// The constructor copies keyDefaults[i].value into slots[i], so entry i must name Key i. This
// check runs at compile time and makes a reordered table fail the build instead of seeding the
// wrong slots.
constexpr bool defaultsInSlotOrder() noexcept
{
    for (std::size_t i = 0; i < SaturationCircuit::numKeys; ++i)
        if (SaturationCircuit::keyDefaults[i].key != (SaturationCircuit::Key) i)
            return false;

    return true;
}

static_assert (defaultsInSlotOrder(), "the defaults table lists the keys out of their order");
} // namespace

// The input channel count is ignored. The output count sets numChannels, and, raised to at least
// one, the oversamplers' channel count. Seeding from the system generator gives each instance its
// own drift sequence.
SaturationCircuit::SaturationCircuit (int sampleRate, int, int numOutputChannels)
    : ownOversampler (std::make_unique<Oversampler2x>())
    , classA (std::make_unique<DriveShaper> (context))
    , classB (std::make_unique<DriveShaper> (context))
    , diFilters (std::make_unique<HighLowPassPair>())
    , colourModule (std::make_unique<DriveShaper> (context))
    , mixer (std::make_unique<DryWetStage>())
    , numChannels (numOutputChannels)
    , sampleRateHz (sampleRate)
    , random (juce::Random::getSystemRandom().nextInt64())
{
    // Every slot holds its default before any parameter arrives, so read<> never sees an unset
    // value.
    for (std::size_t i = 0; i < numKeys; ++i)
        slots[i].store (keyDefaults[i].value);

    for (auto& gain : gains)
        gain = std::make_unique<SmoothedGain>();

    // All three filters are high-passes. highShelfFilter's output is later added back onto the
    // signal, which lifts only the content above its cutoff.
    for (auto* filter : { &highShelfFilter, &secondHighPass, &diHighPass })
        filter->setType (juce::dsp::StateVariableTPTFilterType::highpass);

    highShelfFilter.setCutoffFrequency (read<Key::highShelfCutoff>());
    secondHighPass.setCutoffFrequency (read<Key::secondHighPassCutoff>());
    diHighPass.setCutoffFrequency (read<Key::inputHighPassCutoff>());

    // Built here, so frameworkOversamplerFor never returns null for an oversampled path, even
    // before prepare runs.
    createOversamplers (juce::jmax (1, numChannels));
}

SaturationCircuit::~SaturationCircuit() = default;

void SaturationCircuit::createOversamplers (int channels)
{
    // The second argument counts 2x stages, so index 0 is 2x, 1 is 4x and 2 is 8x, matching
    // frameworkOversamplerFor. The last flag asks for integer latency, so the dry delay lines can
    // match it in whole samples.
    for (std::size_t i = 0; i < oversamplers.size(); ++i)
        oversamplers[i] = std::make_unique<juce::dsp::Oversampling<float>> ((std::size_t) channels,
                                                                            i + 1,
                                                                            juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                                            true,
                                                                            true);

    // Recorded so that prepare rebuilds only when the channel count really changes.
    oversamplerChannels = channels;
}

void SaturationCircuit::prepare (double sampleRate, int newBlockSize, int, int numOutputChannels)
{
    // Kept at least one so the chunk loop in process always advances.
    blockSize = juce::jmax (1, newBlockSize);
    // Truncated to int, so the exact comparisons in highFactorPathFor see, for example, 88200
    // rather than 88200.0.
    sampleRateHz = (int) sampleRate;
    numChannels = numOutputChannels;

    const auto channels = juce::jmax (1, numChannels);

    // The oversamplers are built for a channel count; a new layout needs new ones.
    if (channels != oversamplerChannels)
        createOversamplers (channels);

    context.setRateDivisor (1);
    context.setSampleRate (sampleRate);

    for (std::size_t i = 0; i < oversamplers.size(); ++i)
        oversamplers[i]->initProcessing ((std::size_t) blockSize * oversamplers[i]->getOversamplingFactor());

    // The own oversampler is fixed at 2x, which is why oversampledBuffer and ownMidSideBuffers get
    // twice the block size.
    ownOversampler->setFactor (2.0f);
    ownOversampler->prepare ((float) sampleRate, blockSize, channels);

    oversampledBuffer.setSize (channels, 2 * blockSize);

    for (auto& buffer : ownMidSideBuffers)
        buffer.setSize (channels, 2 * blockSize);

    // Each framework path gets mid/side scratch at its own factor times the block size. For
    // example, 8x with 512 samples gives 4096, so subBlock only ever shrinks these buffers.
    for (std::size_t i = 0; i < oversamplers.size(); ++i)
        for (auto& buffer : oversampledMidSideBuffers[i])
            buffer.setSize (channels, (int) oversamplers[i]->getOversamplingFactor() * blockSize);

    for (auto* buffer : { &dryBuffer, &midBuffer, &sideBuffer, &highShelfBuffer, &secondHighPassBuffer, &delayScratchBuffer })
        buffer->setSize (channels, blockSize);

    // Row 0 holds per-sample high-shelf gains and row 1 second high-pass gains, for the fused
    // two-filter path in runFilterSection.
    filteredCopyGains.setSize (2, blockSize);

    // Must follow the updates to sampleRateHz, blockSize and numChannels, because the delay lines
    // read all three.
    prepareLatencyDelays();

    // Set before preparing, so the mix starts at its proportion instead of ramping there.
    setDryMix (*mixer, read<Key::dryMix>());
    mixer->prepare (sampleRate, blockSize, channels);

    diFilters->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
    diFilters->updateCoefficients (sampleRate);
    diFilters->reset();
    // Cutoffs are clamped below Nyquist before the coefficients are recomputed at the new rate.
    diFilters->setHighPassCutoff (limitCutoff (read<Key::inputHighPassCutoff>()));
    diFilters->setLowPassCutoff (limitCutoff (read<Key::inputLowPassCutoff>()));
    diFilters->updateCoefficients ((double) sampleRateHz);

    const juce::dsp::ProcessSpec filterSpec { (double) sampleRateHz, (juce::uint32) blockSize, (juce::uint32) channels };
    const std::pair<StateVariableFilter*, float> filterCutoffs[] = {
        { &highShelfFilter, read<Key::highShelfCutoff>() },
        { &diHighPass, read<Key::inputHighPassCutoff>() },
        { &secondHighPass, read<Key::secondHighPassCutoff>() },
    };

    // Each filter is reset and prepared for the new spec, then given its slot cutoff, limited to
    // the new rate.
    for (auto [filter, cutoff] : filterCutoffs)
    {
        filter->reset();
        filter->prepare (filterSpec);
        filter->setCutoffFrequency (limitCutoff (cutoff));
    }

    // Class A takes the drive up to 1 and class B the rest.
    setClassDrives (read<Key::classDrive>());
    classA->setSineCurve (false);
    classB->setSineCurve (false);
    // The colour module's drive is fixed at 0.04 here; applyDrift later varies it around this
    // value.
    colourModule->setDrive (0.04f);
    colourModule->setSineCurve (true);

    const std::pair<Gain, float> gainValues[] = {
        { Gain::trim, read<Key::trimGain>() },
        { Gain::output, read<Key::outputGain>() },
        { Gain::trimRaw, read<Key::rawTrimGain>() },
        { Gain::midSideOutput, read<Key::midSideOutputGain>() },
        { Gain::highShelf, read<Key::highShelfGain>() },
        { Gain::secondHighPass, read<Key::secondHighPassGain>() },
    };

    // The gains jump straight to their slot values, so the first block after prepare does not ramp
    // from stale gains.
    for (auto [which, value] : gainValues)
        gains[(std::size_t) which]->setGainImmediately (value);

    // prepare has already applied every cutoff, so old flags are dropped. The prepared flag now
    // lets process run.
    pendingChanges.store (0);
    prepared = true;
}

void SaturationCircuit::prepareLatencyDelays()
{
    const juce::dsp::ProcessSpec spec { (double) sampleRateHz, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, numChannels) };
    // There is one line per path that can add latency: own2x, framework2x, and whichever
    // high-factor path this rate selects. At 176400 Hz the third path is hostRate, so its line
    // gets zero samples.
    const SaturationPath paths[] = { SaturationPath::own2x, SaturationPath::framework2x, highFactorPathFor (sampleRateHz) };

    for (std::size_t i = 0; i < latencyDelays.size(); ++i)
    {
        const auto samples = latencyOf (paths[i]);
        // The line is prepared to hold this delay and then set to it.
        latencyDelays[i].prepareWithDelaySamples (spec, samples);
        latencyDelays[i].setDelaySamples (samples);
    }
}

// Chooses the saturation path from two slots. Off gives hostRate. Type 0 gives own2x and type 1
// gives framework2x. Type 2 depends on the rate, so at 96000 Hz it gives framework4x. Any other
// type gives unsaturated, where saturate changes nothing and no dry delay runs.
SaturationCircuit::SaturationPath SaturationCircuit::getSaturationPath() const noexcept
{
    if (read<Key::oversamplingOn>() == 0.0f)
        return SaturationPath::hostRate;

    const auto type = read<Key::oversamplingType>();

    if (type == 0.0f)
        return SaturationPath::own2x;

    if (type == 1.0f)
        return SaturationPath::framework2x;

    if (type == 2.0f)
        return highFactorPathFor (sampleRateHz);

    return SaturationPath::unsaturated;
}

int SaturationCircuit::getLatencySamples() const noexcept
{
    return latencyOf (getSaturationPath());
}

// own2x reports ownOversamplerLatency. Framework paths ask their oversampler. hostRate and
// unsaturated add no latency and return 0.
int SaturationCircuit::latencyOf (SaturationPath path) const noexcept
{
    if (path == SaturationPath::own2x)
        return ownOversamplerLatency;

    if (auto* oversampler = frameworkOversamplerFor (path))
        return (int) oversampler->getLatencyInSamples();

    return 0;
}

juce::dsp::Oversampling<float>* SaturationCircuit::frameworkOversamplerFor (SaturationPath path) const noexcept
{
    switch (path)
    {
        case SaturationPath::framework2x:
            return oversamplers[0].get();
        case SaturationPath::framework4x:
            return oversamplers[1].get();
        case SaturationPath::framework8x:
            return oversamplers[2].get();
        case SaturationPath::hostRate:
        case SaturationPath::own2x:
        case SaturationPath::unsaturated:
            break;
    }

    return nullptr;
}

// framework4x and framework8x share the third line, because highFactorPathFor picks at most one of
// them for a given rate.
BlockDelayLine* SaturationCircuit::latencyDelayFor (SaturationPath path) noexcept
{
    switch (path)
    {
        case SaturationPath::own2x:
            return &latencyDelays[0];
        case SaturationPath::framework2x:
            return &latencyDelays[1];
        case SaturationPath::framework4x:
        case SaturationPath::framework8x:
            return &latencyDelays[2];
        case SaturationPath::hostRate:
        case SaturationPath::unsaturated:
            break;
    }

    return nullptr;
}

void SaturationCircuit::setClassDrives (float classAB) noexcept
{
    classA->setDrive (juce::jmin (1.0f, classAB));
    classB->setDrive (classAB > 1.0f ? classAB - 1.0f : 0.0f);
}

// Writes the slot and then applies the value. Cutoff changes only set bits, and the filters are
// recomputed by applyPendingChanges at the top of the next process call. Drives, gains, mix and
// filter bypasses are forwarded at once.
void SaturationCircuit::setParameter (Key key, float value)
{
    slots[(std::size_t) key].exchange (value);

    switch (key)
    {
        case Key::inputLowPassCutoff:
            pendingChanges.fetch_or (inputFilterCoefficients);
            break;
        case Key::inputHighPassCutoff:
            // The input high-pass cutoff feeds both diFilters and the separate diHighPass, so both
            // flags are set.
            pendingChanges.fetch_or (inputFilterCoefficients | inputHighPassCutoff);
            break;
        case Key::highShelfCutoff:
            pendingChanges.fetch_or (highShelfCutoff);
            break;
        case Key::secondHighPassCutoff:
            pendingChanges.fetch_or (secondHighPassCutoff);
            break;
        case Key::classDrive:
            setClassDrives (value);
            break;
        case Key::outputGain:
            gains[(std::size_t) Gain::output]->setGain (value);
            break;
        case Key::highShelfGain:
            gains[(std::size_t) Gain::highShelf]->setGain (value);
            break;
        case Key::secondHighPassGain:
            gains[(std::size_t) Gain::secondHighPass]->setGain (value);
            break;
        case Key::trimGain:
            gains[(std::size_t) Gain::trim]->setGain (value);
            break;
        case Key::rawTrimGain:
            gains[(std::size_t) Gain::trimRaw]->setGain (value);
            break;
        case Key::midSideOutputGain:
            gains[(std::size_t) Gain::midSideOutput]->setGain (value);
            break;
        case Key::dryMix:
            setDryMix (*mixer, value);
            break;
        case Key::inputLowPassOn:
            diFilters->setLowPassBypassed (value == 0.0f);
            break;

        case Key::inputHighPassOn:
            diFilters->setHighPassBypassed (value == 0.0f);
            // runFilterSection reads this flag when only the separate diHighPass runs, so
            // switching the high-pass off silences that path too.
            highPassOff.store (value == 0.0f);
            break;

        default:
            break;
    }
}

// Writes only the slot, with no side effects. The value takes effect wherever the slot is next
// read, for example in process or the next prepare.
void SaturationCircuit::storeParameter (Key key, float value) noexcept
{
    slots[(std::size_t) key].exchange (value);
}

float SaturationCircuit::getParameter (Key key) const noexcept
{
    return slots[(std::size_t) key].load();
}

void SaturationCircuit::applyPendingChanges() noexcept
{
    // exchange takes and clears all flags in one step, so a flag set after this point survives for
    // the next block.
    const auto pending = pendingChanges.exchange (0);

    if ((pending & inputFilterCoefficients) != 0)
    {
        diFilters->setLowPassCutoff (limitCutoff (read<Key::inputLowPassCutoff>()));
        diFilters->setHighPassCutoff (limitCutoff (read<Key::inputHighPassCutoff>()));
        diFilters->updateCoefficients ((double) sampleRateHz);
    }

    if ((pending & highShelfCutoff) != 0)
        highShelfFilter.setCutoffFrequency (limitCutoff (read<Key::highShelfCutoff>()));

    if ((pending & secondHighPassCutoff) != 0)
        secondHighPass.setCutoffFrequency (limitCutoff (read<Key::secondHighPassCutoff>()));

    if ((pending & inputHighPassCutoff) != 0)
        diHighPass.setCutoffFrequency (limitCutoff (read<Key::inputHighPassCutoff>()));
}

// For example, at 44100 Hz any cutoff is capped at 21609 Hz, and negative values become 0.
float SaturationCircuit::limitCutoff (float frequency) const noexcept
{
    // Above Nyquist the filters' warped frequency turns negative and the filters unstable.
    return juce::jlimit (0.0f, 0.49f * (float) sampleRateHz, frequency);
}

void SaturationCircuit::encodeMid (Block block) noexcept
{
    if (block.getNumChannels() < 2)
        return;

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);

    for (std::size_t i = 0; i < block.getNumSamples(); ++i)
        left[i] = right[i] = (left[i] + right[i]) / 2.0f;
}

// Both channels get (L-R)/2. For example, L=1 and R=0.5 give 0.25, which decodeMidSide adds back
// as 0.75+0.25=1 and 0.75-0.25=0.5.
void SaturationCircuit::encodeSide (Block block) noexcept
{
    if (block.getNumChannels() < 2)
        return;

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);

    for (std::size_t i = 0; i < block.getNumSamples(); ++i)
        left[i] = right[i] = (left[i] - right[i]) / 2.0f;
}

// The target is cleared first, so with fewer than two channels in any block it comes out silent.
// In isolated side mode left is the side and right its negation. In isolated mid mode only the mid
// passes. Otherwise left is mid plus side and right is mid minus side. Only samples present in all
// three blocks are written.
void SaturationCircuit::decodeMidSide (Block target, juce::dsp::AudioBlock<const float> mid, juce::dsp::AudioBlock<const float> side) const noexcept
{
    target.clear();

    if (target.getNumChannels() < 2 || mid.getNumChannels() < 2 || side.getNumChannels() < 2)
        return;

    const auto midSide = read<Key::midSideMode>();
    const auto isolated = read<Key::midSideIsolated>() == 1.0f;
    const auto sideOnly = isolated && midSide == 2.0f;
    const auto midOnly = isolated && midSide == 1.0f;
    auto* left = target.getChannelPointer (0);
    auto* right = target.getChannelPointer (1);
    const auto numSamples = juce::jmin (target.getNumSamples(), mid.getNumSamples(), side.getNumSamples());

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        const auto midLeft = mid.getSample (0, (int) i), midRight = mid.getSample (1, (int) i);
        const auto sideLeft = side.getSample (0, (int) i), sideRight = side.getSample (1, (int) i);

        if (sideOnly)
        {
            left[i] = sideLeft;
            right[i] = -sideRight;
        }
        else if (midOnly)
        {
            left[i] = midLeft;
            right[i] = midRight;
        }
        else
        {
            left[i] = midLeft + sideLeft;
            right[i] = midRight - sideRight;
        }
    }
}

void SaturationCircuit::process (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    applyPendingChanges();

    // Host channels beyond the prepared count are left untouched.
    activeChannels = juce::jmin (buffer.getNumChannels(), numChannels);
    const auto numSamples = buffer.getNumSamples();

    if (! prepared || activeChannels <= 0)
        return;

    // Blocks longer than prepared run in pieces, so nothing grows on this thread.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        // This buffer refers to the host's channel memory at the chunk's offset, with no copy, so
        // processing writes straight back. For example, 1000 samples with a 512 block run as 512
        // and then 488.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), activeChannels, start, juce::jmin (blockSize, numSamples - start));

        // Inverted before the dry copy, so the dry side is inverted too.
        if (read<Key::polarityInverted>() != 0.0f)
            block.applyGain (-1.0f);

        // Taking the dry copy resizes dryBuffer to the chunk length within the capacity prepare
        // gave it.
        dryBuffer.makeCopyOf (block, true);
        renderBlock (block);
    }
}

// Each of midBuffer and sideBuffer ends up with the same component on both channels, as encodeMid
// and encodeSide expect.
void SaturationCircuit::split (const juce::AudioBuffer<float>& source) noexcept
{
    midBuffer.makeCopyOf (source, true);
    encodeMid (Block (midBuffer));
    sideBuffer.makeCopyOf (source, true);
    encodeSide (Block (sideBuffer));
}

// Mode 1 picks mid and mode 2 picks side. Any other mode gives null, and then no class modules run
// on the mid/side path.
juce::AudioBuffer<float>* SaturationCircuit::chosenHolder (juce::AudioBuffer<float>& mid, juce::AudioBuffer<float>& side) const noexcept
{
    const auto midSide = read<Key::midSideMode>();
    return midSide == 1.0f ? &mid : (midSide == 2.0f ? &side : nullptr);
}

// Expects split to have filled midBuffer and sideBuffer from this block. Mode 0 scales the whole
// block. Modes 1 and 2 scale one component and rebuild left and right into the block. Other modes
// leave the block unchanged.
void SaturationCircuit::applyGainMidSide (SmoothedGain& gain, juce::AudioBuffer<float>& block) noexcept
{
    switch ((int) read<Key::midSideMode>())
    {
        case 0:
            gain.applyTo (block);
            break;

        case 1:
            gain.applyTo (midBuffer);
            decodeMidSide (Block (block), Block (midBuffer), Block (sideBuffer));
            break;

        case 2:
            gain.applyTo (sideBuffer);
            decodeMidSide (Block (block), Block (midBuffer), Block (sideBuffer));
            break;

        default:
            break;
    }
}

void SaturationCircuit::renderBlock (juce::AudioBuffer<float>& block) noexcept
{
    // One path for the whole block, so the dry delay always matches the saturation that ran.
    blockPath = getSaturationPath();
    const auto midSide = read<Key::midSideMode>();
    const auto m = (int) midSide;
    const auto stereo = isStereo();
    auto& trim = *gains[(std::size_t) Gain::trim];

    // With both switches on, trim reaches only the chosen component of a stereo signal. Otherwise
    // trim scales everything, and in mid/side modes the raw trim then scales the component.
    if (read<Key::inputSaturationLogOn>() >= 0.5f && read<Key::compensationOn>() >= 0.5f)
    {
        if (! stereo)
        {
            trim.applyTo (block);
        }
        else
        {
            split (block);
            applyGainMidSide (trim, block);
        }
    }
    else
    {
        trim.applyTo (block);

        if (midSide > 0.0f && stereo)
        {
            split (block);
            applyGainMidSide (*gains[(std::size_t) Gain::trimRaw], block);
        }
    }

    // Decides whether saturation runs before or after the filter section; the other call below
    // covers the opposite order.
    const auto saturateFirst = read<Key::saturateFirst>() != 0.0f;

    if (saturateFirst)
        saturate (block);

    // The filter section runs on the whole block in mode 0 and on any block that is not stereo. In
    // stereo modes 1 and 2 only the chosen component is filtered and then rebuilt. Other modes on
    // a stereo block skip the filter section.
    if (m == 0 || (! stereo && (m == 1 || m == 2)))
    {
        runFilterSection (block);
    }
    else if (stereo && (m == 1 || m == 2))
    {
        split (block);
        runFilterSection (m == 1 ? midBuffer : sideBuffer);
        decodeMidSide (Block (block), Block (midBuffer), Block (sideBuffer));
    }

    if (! saturateFirst)
        saturate (block);

    if (midSide != 0.0f && stereo)
    {
        split (block);
        applyGainMidSide (*gains[(std::size_t) Gain::midSideOutput], block);
    }

    gains[(std::size_t) Gain::output]->applyTo (block);

    // The wet copy is taken before the dry signal is delayed, and the delay is applied to the dry
    // side only.
    mixer->getWetBuffer().makeCopyOf (block, true);
    delayDryPath();

    // With isolation on, the dry signal is split and rebuilt by the same rule as the wet one, so
    // dry and wet carry the same component.
    if (read<Key::midSideDryMix>() != 0.0f && read<Key::midSideIsolated>() != 0.0f && stereo)
    {
        split (dryBuffer);
        decodeMidSide (Block (dryBuffer), Block (midBuffer), Block (sideBuffer));
    }

    // The mixed result is read back from dryBuffer and copied into the block, which points into
    // the host buffer.
    mixer->mixWet (dryBuffer);
    block.makeCopyOf (dryBuffer, true);
}

// Every line that is not bypassed processes each block, so its history stays current and a later
// path switch finds it already filled. Only the line for this block's path delays the real dry
// signal; the others run on a scratch copy that is then thrown away.
void SaturationCircuit::delayDryPath() noexcept
{
    const auto* active = latencyDelayFor (blockPath);

    for (auto& line : latencyDelays)
    {
        if (line.isBypassed())
            continue;

        if (&line == active)
        {
            line.process (dryBuffer);
        }
        else
        {
            delayScratchBuffer.makeCopyOf (dryBuffer, true);
            line.process (delayScratchBuffer);
        }
    }
}

void SaturationCircuit::runFilterSection (juce::AudioBuffer<float>& target) noexcept
{
    // Drift runs first, so this block's filters already use any drifted cutoffs.
    applyDrift();

    // Slot value 0 runs the full input low/high-pass pair. Otherwise only the separate high-pass
    // runs, unless inputHighPassOn switched it off.
    if (read<Key::inputHighPassOnly>() == 0.0f)
        diFilters->process (target);
    else if (! highPassOff.load())
        runFilter (diHighPass, target);

    const auto highShelfOn = read<Key::highShelfOn>() > 0.5f;
    const auto secondHighPassOn = read<Key::secondHighPassOn>() > 0.5f;
    auto& highShelfGain = *gains[(std::size_t) Gain::highShelf];
    auto& secondHighPassGain = *gains[(std::size_t) Gain::secondHighPass];

    // Both filtered copies of a stereo signal in one pass, so that the four recursions overlap. (A cleared
    // target keeps its copies cleared too, which only the separate steps reproduce.)
    if (highShelfOn && secondHighPassOn && target.getNumChannels() == 2 && ! target.hasBeenCleared())
    {
        const auto numSamples = target.getNumSamples();
        auto* highShelfGains = filteredCopyGains.getWritePointer (0);
        auto* secondHighPassGains = filteredCopyGains.getWritePointer (1);
        const auto highShelfScaled = highShelfGain.takeGains (highShelfGains, numSamples);
        const auto secondHighPassScaled = secondHighPassGain.takeGains (secondHighPassGains, numSamples);
        StateVariableFilter::addFilteredInSeries (highShelfFilter,
                                                  highShelfScaled ? highShelfGains : nullptr,
                                                  secondHighPass,
                                                  secondHighPassScaled ? secondHighPassGains : nullptr,
                                                  target.getWritePointer (0),
                                                  target.getWritePointer (1),
                                                  (size_t) numSamples);
    }
    else
    {
        // Each enabled filter adds its own copy. A filter's state advances only while its section
        // is on.
        if (highShelfOn)
            addFilteredCopy (target, highShelfBuffer, highShelfFilter, highShelfGain);

        if (secondHighPassOn)
            addFilteredCopy (target, secondHighPassBuffer, secondHighPass, secondHighPassGain);
    }

    // Sample by sample, and at each sample channel by channel: the module keeps state between calls.
    colourModule->processFrames (target.getArrayOfWritePointers(), target.getNumChannels(), target.getNumSamples());
}

// Makes target equal x plus gain times the filter of x. For example, with gain 0.5 a high-passed
// component of 0.2 adds 0.1, while low content passes unchanged.
void SaturationCircuit::addFilteredCopy (juce::AudioBuffer<float>& target,
                                         juce::AudioBuffer<float>& copy,
                                         StateVariableFilter& filter,
                                         SmoothedGain& gain) noexcept
{
    copy.makeCopyOf (target, true);
    runFilter (filter, copy);
    gain.applyTo (copy);

    for (int ch = 0; ch < target.getNumChannels(); ++ch)
        target.addFrom (ch, 0, copy, ch, 0, target.getNumSamples());
}

// r is drawn from -0.01 to 0.0099 on every call. A new drift is applied only when r differs from
// the last applied value and at least (3r+1)*1010 ms have passed, about 980 to 1040 ms. Each
// target scales the slot value, not the previous drifted one, so the drift never accumulates. For
// example, r=-0.01 sets the colour drive to 0.032 and the separate high-pass cutoff to 95 percent
// of its slot value.
void SaturationCircuit::applyDrift() noexcept
{
    const auto r = (float) (random.nextInt (200) - 100) / 100.0f / 100.0f;
    driftValue = r;

    if (r == lastDriftValue || (float) (juce::Time::getMillisecondCounter() - lastDriftTime) < (3.0f * r + 1.0f) * 1010.0f)
        return;

    colourModule->setDrive (0.04f * (1.0f + 20.0f * r));
    diFilters->setLowPassCutoff (limitCutoff ((1.0f + 0.1f * r) * read<Key::inputLowPassCutoff>()));
    highShelfFilter.setCutoffFrequency (limitCutoff ((1.0f + 0.1f * r) * read<Key::highShelfCutoff>()));
    gains[(std::size_t) Gain::highShelf]->setGain ((1.0f + 0.1f * r) * read<Key::highShelfGain>());
    diFilters->setHighPassCutoff (limitCutoff ((1.0f + 0.05f * r) * read<Key::inputHighPassCutoff>()));
    diFilters->updateCoefficients ((double) sampleRateHz);
    diHighPass.setCutoffFrequency (limitCutoff ((1.0f + 5.0f * r) * read<Key::inputHighPassCutoff>()));
    lastDriftValue = r;
    lastDriftTime = juce::Time::getMillisecondCounter();
}

void SaturationCircuit::saturate (juce::AudioBuffer<float>& block) noexcept
{
    // Uses the path fixed in renderBlock, so it matches the dry delay chosen for this block.
    const auto path = blockPath;

    if (read<Key::midSideMode>() > 0.0f && isStereo())
    {
        saturateMidSide (block, path);
        return;
    }

    const auto numSamples = (std::size_t) block.getNumSamples();

    if (path == SaturationPath::hostRate)
    {
        runClassModules (Block (block));
    }
    else if (path == SaturationPath::own2x)
    {
        ownOversampler->processUp (block, oversampledBuffer);
        // oversampledBuffer is sized for a full block and all prepared channels, so the view is
        // cut to the active channels and twice this chunk's length. For example, a 488-sample
        // chunk gives 976 samples.
        runClassModules (Block (oversampledBuffer).getSubsetChannelBlock (0, (std::size_t) activeChannels).getSubBlock (0, 2 * numSamples));
        ownOversampler->processDown (block, oversampledBuffer);
    }
    else if (auto* oversampler = frameworkOversamplerFor (path))
    {
        // The class modules run on the oversampled block in place. The downsampled result is then
        // written back into the chunk.
        runClassModules (oversampler->processSamplesUp (Block (block)).getSubsetChannelBlock (0, (std::size_t) activeChannels));
        Block output (block);
        oversampler->processSamplesDown (output);
    }
}

void SaturationCircuit::saturateMidSide (juce::AudioBuffer<float>& block, SaturationPath path) noexcept
{
    const auto numSamples = (std::size_t) block.getNumSamples();

    if (path == SaturationPath::hostRate)
    {
        runClassModulesMidSide (Block (block), midBuffer, sideBuffer);
    }
    else if (path == SaturationPath::own2x)
    {
        ownOversampler->processUp (block, oversampledBuffer);
        runClassModulesMidSide (Block (oversampledBuffer).getSubsetChannelBlock (0, (std::size_t) activeChannels).getSubBlock (0, 2 * numSamples),
                                ownMidSideBuffers[0],
                                ownMidSideBuffers[1]);
        ownOversampler->processDown (block, oversampledBuffer);
    }
    else if (auto* oversampler = frameworkOversamplerFor (path))
    {
        // 2x uses scratch 0, 4x scratch 1 and 8x scratch 2, the same order as the oversamplers
        // array.
        auto& buffers = oversampledMidSideBuffers[(std::size_t) (path == SaturationPath::framework2x ? 0 : (path == SaturationPath::framework4x ? 1 : 2))];
        runClassModulesMidSide (oversampler->processSamplesUp (Block (block)).getSubsetChannelBlock (0, (std::size_t) activeChannels), buffers[0], buffers[1]);
        Block output (block);
        oversampler->processSamplesDown (output);
    }
}

// Splits at the block's own rate, runs the class modules on the chosen component only, and decodes
// back into the block before the caller downsamples.
void SaturationCircuit::runClassModulesMidSide (Block block, juce::AudioBuffer<float>& mid, juce::AudioBuffer<float>& side) noexcept
{
    // Sized to the block, which may be oversampled, without allocating, because prepare sized
    // these buffers for this path's full factor.
    auto midBlock = subBlock (mid, block.getNumChannels(), block.getNumSamples());
    auto sideBlock = subBlock (side, block.getNumChannels(), block.getNumSamples());
    midBlock.copyFrom (block);
    encodeMid (midBlock);
    sideBlock.copyFrom (block);
    encodeSide (sideBlock);

    if (auto* chosen = chosenHolder (mid, side))
        runClassModules (Block (*chosen));

    decodeMidSide (block, midBlock, sideBlock);
}

void SaturationCircuit::runClassModules (Block block) noexcept
{
    // Sample index first, channel second (what matters for a module that carries state across
    // channels), one module after the other.
    constexpr std::size_t maxChannels = 8;
    std::array<float*, maxChannels> channels {};
    // At most eight channels are gathered; any beyond that are left unprocessed, and debug builds
    // assert.
    const auto numChannels = juce::jmin (block.getNumChannels(), maxChannels);
    jassert (numChannels == block.getNumChannels());

    for (std::size_t ch = 0; ch < numChannels; ++ch)
        channels[ch] = block.getChannelPointer (ch);

    // classB runs after classA across the whole block, so B shapes A's output.
    for (auto* module : { classA.get(), classB.get() })
        module->processFrames (channels.data(), (int) numChannels, (int) block.getNumSamples());
}

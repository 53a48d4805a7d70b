/*
 * Runs the compressor's signal path on the audio thread and turns stored key values into settings
 * for its stages. setParameter writes a key's atomic slot and either updates the stage it drives
 * at once or, for the nine cutoff and band keys, sets a bit in pendingCutoffs that the audio
 * thread turns into filter coefficients at the start of the next process call. process does
 * nothing until prepare has run, then cuts the buffer into pieces of at most blockSize samples.
 * renderBlock sends each piece through input stage, insertions, detector filtering, dynamics,
 * optional look-ahead, tone stage, drift, output stage, limiter and dry/wet mix, always in that
 * order. The audio thread alone uses the work buffers, runningBranches, the random generator and
 * the drift bookkeeping.
 */
#include "dsp/circuits/CompressorCircuit.h"

#include "dsp/blocks/gain/DryMix.h"

#include <cmath>

namespace
{
using FilterType = juce::dsp::StateVariableTPTFilterType;

using Key = CompressorCircuit::Key;

// Links a filter to its response type and to the key its cutoff is read from; applyPendingCutoffs
// looks up the key for filter i at filterSettings[i].
struct FilterSetting
{
    FilterType type;
    Key cutoffKey;
};

// In the order of CompressorCircuit::Filter.
constexpr std::array<FilterSetting, CompressorCircuit::numFilters> filterSettings { {
    { FilterType::highpass, Key::detectorHighPassCutoff },
    { FilterType::highpass, Key::detectorHighShelfCutoff },
    { FilterType::lowpass, Key::detectorLowShelfCutoff },
    { FilterType::highpass, Key::inputHighShelfCutoff },
    { FilterType::lowpass, Key::inputLowShelfCutoff },
    { FilterType::bandpass, Key::inputBand1Frequency },
    { FilterType::bandpass, Key::inputBand2Frequency },
    { FilterType::bandpass, Key::detectorBand1Frequency },
    { FilterType::bandpass, Key::detectorBand2Frequency },
} };

// Each insertion adds a filtered copy of its signal: the shelf branch or, when selected, the band branch.
struct Insertion
{
    CompressorCircuit::Filter shelfFilter;
    Key shelfGainKey;
    CompressorCircuit::Filter bandFilter;
    Key bandGainKey;
    Key bandSelectKey;
    Key enableKey;
};

using F = CompressorCircuit::Filter;

// Insertions 0 and 1 work on the signal, 2 and 3 on the detector copy.
constexpr std::array<Insertion, 4> insertions { {
    { F::inputLowShelf, Key::inputLowShelfGain, F::inputBand1, Key::inputBand1Gain, Key::inputBand1Selected, Key::inputLowInsertionOn },
    { F::inputHighShelf, Key::inputHighShelfGain, F::inputBand2, Key::inputBand2Gain, Key::inputBand2Selected, Key::inputHighInsertionOn },
    { F::detectorLowShelf, Key::detectorLowShelfGain, F::detectorBand1, Key::detectorBand1Gain, Key::detectorBand1Selected, Key::detectorLowInsertionOn },
    { F::detectorHighShelf, Key::detectorHighShelfGain, F::detectorBand2, Key::detectorBand2Gain, Key::detectorBand2Selected, Key::detectorHighInsertionOn },
} };

// True only if entry i of keyDefaults names key i, for every i. The constructor fills slot i from
// keyDefaults[i], so swapping two rows of the table would give each of those slots the other's
// default; the static_assert turns that into a compile error.
constexpr bool defaultsInSlotOrder() noexcept
{
    for (std::size_t i = 0; i < CompressorCircuit::numKeys; ++i)
        if (CompressorCircuit::keyDefaults[i].key != (Key) i)
            return false;

    return true;
}

static_assert (defaultsInSlotOrder(), "the defaults table lists the keys out of their order");

// Passed to every limiter update call, so each threshold or release change keeps the second stage
// at this ratio.
constexpr float limiterSecondStageRatio = 1000.0f;

// Branch gain of the equaliser: -100 dB and below silence the branch.
float branchGain (float decibels) noexcept
{
    // 0 dB gives 1 and -6 dB gives 10^-0.3, about 0.5. Because runInsertion adds the scaled copy
    // to the signal, the result is x + g·F(x), and at -100 dB or below the branch adds nothing.
    return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
}

// 0.1 x 6^(d - 0.5) - 0.0408248: practically 0 at d = 0.
float skewDrive (float d) noexcept
{
    // The offset cancels 0.1 x 6^-0.5 = 0.0408248, so d = 0 gives about 3e-8, below DriveShaper's
    // 0.0001 threshold, and the clip module is bypassed. d = 1 gives 0.1 x 6^0.5 - 0.0408 ≈ 0.204.
    return 0.1f * std::pow (6.0f, d - 0.5f) - 0.0408248f;
}

// Channel by channel, and within a channel sample by sample: the modules keep state across calls.
void runModule (DriveShaper& module, juce::AudioBuffer<float>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        module.process (buffer.getWritePointer (ch), buffer.getNumSamples());
}

// Wraps the whole buffer, so every channel it holds is filtered in place.
void runFilter (StateVariableFilter& filter, juce::AudioBuffer<float>& buffer) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace

CompressorCircuit::CompressorCircuit (int sampleRate, int inputChannels, int outputChannels)
    : outputGain (std::make_unique<SmoothedGain>())
    , masterGain (std::make_unique<SmoothedGain>())
    , inputGain (std::make_unique<SmoothedGain>())
    , mixer (std::make_unique<DryWetStage>())
    , limiter (std::make_unique<TwoStageLimiter>())
    , random (juce::Random::getSystemRandom().nextInt64())
    , compressor (std::make_unique<DynamicsCompressor<float>>())
    , numOutputChannels (outputChannels)
    , numInputChannels (inputChannels)
    , sampleRateHz (sampleRate)
{
    // Every slot starts at its table default; defaultsInSlotOrder guarantees that entry i belongs
    // to key i.
    for (std::size_t i = 0; i < numKeys; ++i)
        slots[i].store (keyDefaults[i].value);

    // Four modules get the sine curve and four keep the soft clipper. Each starts bypassed until
    // prepare or setParameter gives it a drive above 0.0001.
    for (std::size_t i = 0; i < modules.size(); ++i)
    {
        modules[i] = std::make_unique<DriveShaper> (context);
        const auto which = (Module) i;
        modules[i]->setSineCurve (which == Module::gainReductionSine || which == Module::inputStageSine
                                  || which == Module::toneStageSine || which == Module::outputStageSine);
        modules[i]->reset();
    }

    // Every limiter setting is followed by update so the change takes effect.
    limiter->reset();
    limiter->setThreshold (-0.5f);
    limiter->update (limiterSecondStageRatio);
    limiter->setRelease (10.0f);
    limiter->update (limiterSecondStageRatio);

    // Every filter starts at 100 Hz. Only prepare and applyPendingCutoffs move a cutoff to its
    // key's value.
    for (std::size_t i = 0; i < numFilters; ++i)
    {
        filters[i].setType (filterSettings[i].type);
        filters[i].setCutoffFrequency (100.0f);
    }
}

CompressorCircuit::~CompressorCircuit() = default;

void CompressorCircuit::prepare (double sampleRate, int newBlockSize, int inputChannels, int outputChannels)
{
    numInputChannels = inputChannels;
    numOutputChannels = outputChannels;
    // Kept at least 1, because process steps through the buffer by blockSize and a zero step would
    // never end.
    blockSize = juce::jmax (1, newBlockSize);
    sampleRateHz = (int) sampleRate;

    // With zero input channels the specs and work buffers are still sized for one channel.
    const auto channels = (juce::uint32) juce::jmax (1, numInputChannels);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, channels };

    lookahead.prepare (spec);
    // The dry path is delayed by the same look-ahead time, so dry and wet stay aligned when the
    // mix runs while look-ahead is on.
    dryDelay.setDelaySeconds (LookaheadStage::lookaheadSeconds);
    dryDelay.prepare (spec);
    lookahead.enableLookahead();

    outputGain->setGainImmediately (read<Key::outputGain>());
    masterGain->setGainImmediately (read<Key::masterGain>());
    inputGain->setGainImmediately (read<Key::inputGain>());

    module (Module::gainReductionSine).setDrive (0.01f);
    module (Module::gainReductionClip).setDrive (0.01f);
    module (Module::toneStageSine).setDrive (0.1f);
    module (Module::toneStageClip).setDrive (0.08f);

    // Drive reaches 1 at a gain of 10^0.6 (about 3.98) and is negative for gains below 1. setDrive
    // then bypasses the module, so unity gain leaves both input-stage modules off.
    const auto inputStageDrive = (read<Key::inputGain>() - 1.0f) / (std::pow (10.0f, 0.6f) - 1.0f);
    const auto outputStageDrive = (read<Key::outputGain>() - 1.0f) / (std::pow (10.0f, 0.6f) - 1.0f);
    module (Module::inputStageSine).setDrive (inputStageDrive);
    module (Module::inputStageClip).setDrive (inputStageDrive);
    module (Module::outputStageSine).setDrive (outputStageDrive);
    module (Module::outputStageClip).setDrive (outputStageDrive);

    // Set before preparing, so the mix starts at its proportion instead of ramping there.
    setDryMix (*mixer, read<Key::dryMix>());
    mixer->prepare (sampleRate, blockSize, numInputChannels);

    limiter->prepare (spec);

    compressor->prepare (spec);
    updateCompressorSettings();
    compressor->getDetector().setAutoAttack (true);
    compressor->getDetector().setAutoRelease (true);

    const juce::dsp::ProcessSpec filterSpec { (double) sampleRateHz, (juce::uint32) blockSize, channels };

    for (auto& f : filters)
    {
        // Each filter is cleared and prepared, then clamped to the new rate's Nyquist limit. Apart
        // from the input low shelf, each keeps its current cutoff unless a request is still
        // pending.
        f.reset();
        f.prepare (filterSpec);

        // A cutoff kept from a higher rate may lie above the new Nyquist frequency.
        f.setCutoffFrequency (limitCutoff (f.getCutoffFrequency()));
    }

    filter (Filter::inputLowShelf).setCutoffFrequency (limitCutoff (read<Key::inputLowShelfCutoff>()));

    for (auto* buffer : { &detectorBuffer, &listenBuffer, &mainBuffer })
        buffer->setSize ((int) channels, blockSize);

    for (auto& buffer : branchBuffers)
        buffer.setSize ((int) channels, blockSize);

    runningBranches.fill (Branch::none);
    // Set before applyPendingCutoffs, so requests made before the first prepare are applied here
    // rather than left waiting.
    prepared = true;
    applyPendingCutoffs();
}

// The attack and release keys are scaled by 1000 before they reach the compressor, the same as in
// setParameter and applyReleaseDrift.
void CompressorCircuit::updateCompressorSettings() noexcept
{
    compressor->setThreshold (read<Key::threshold>());
    compressor->update();
    compressor->setRatio (read<Key::ratio>());
    compressor->update();
    compressor->setAttack (read<Key::attack>() * 1000.0f);
    compressor->update();
    compressor->setRelease (read<Key::release>() * 1000.0f);
    compressor->update();
}

void CompressorCircuit::setParameter (Key key, float value)
{
    // The value is stored first, so anything that reads the slot while handling this key,
    // including the audio thread's later cutoff refresh, sees the new value.
    slots[(std::size_t) key].exchange (value);

    switch (key)
    {
        case Key::detectorHighPassCutoff:
            // Filter changes are only flagged here; the coefficients belong to the audio thread
            // and change at the next applyPendingCutoffs.
            requestCutoff (Filter::detectorHighPass);
            break;
        case Key::detectorHighShelfCutoff:
            requestCutoff (Filter::detectorHighShelf);
            break;
        case Key::detectorLowShelfCutoff:
            requestCutoff (Filter::detectorLowShelf);
            break;
        case Key::inputHighShelfCutoff:
            requestCutoff (Filter::inputHighShelf);
            break;
        case Key::inputLowShelfCutoff:
            requestCutoff (Filter::inputLowShelf);
            break;
        case Key::inputBand1Frequency:
            requestCutoff (Filter::inputBand1);
            break;
        case Key::inputBand2Frequency:
            requestCutoff (Filter::inputBand2);
            break;
        case Key::detectorBand1Frequency:
            requestCutoff (Filter::detectorBand1);
            break;
        case Key::detectorBand2Frequency:
            requestCutoff (Filter::detectorBand2);
            break;

        case Key::outputGain:
            outputGain->setGain (value);

            // Values of 1 or less leave the input-stage drives as they were.
            if (value > 1.0f)
                setInputStageDrives (value);

            break;

        case Key::inputGain:
            inputGain->setGain (value);
            // Always recomputed; a gain at or below 1 gives d = 0, which bypasses both
            // output-stage modules.
            setOutputStageDrives (value);
            break;

        case Key::masterGain:
            masterGain->setGain (value);
            break;
        case Key::dryMix:
            setDryMix (*mixer, value);
            break;

        case Key::threshold:
            compressor->setThreshold (value);
            compressor->update();
            break;

        case Key::ratio:
            compressor->setRatio (value);
            compressor->update();
            break;

        // The auto-timing flags themselves are taken from the keys by the audio thread every block.
        case Key::attack:
        case Key::autoAttackOn:
            compressor->setAttack (read<Key::attack>() * 1000.0f);
            compressor->update();
            break;

        case Key::release:
        case Key::autoReleaseOn:
            compressor->setRelease (read<Key::release>() * 1000.0f);
            compressor->update();
            break;

        case Key::limiterRelease:
            limiter->setRelease (value);
            limiter->update (limiterSecondStageRatio);
            break;

        case Key::limiterThreshold:
            limiter->setThreshold (value);
            limiter->update (limiterSecondStageRatio);
            break;

        // Keys without a case (for example inputClass, vintageOn or lookaheadOn) have no side
        // effect; renderBlock and its stages read them from their slots each block.
        default:
            break;
    }
}

void CompressorCircuit::storeParameter (Key key, float value) noexcept
{
    // Unlike setParameter, nothing follows the store: no stage is updated and no cutoff is
    // requested. Call reapplyFilterCutoffs afterwards if cutoff keys were written this way.
    slots[(std::size_t) key].exchange (value);
}

float CompressorCircuit::getParameter (Key key) const noexcept
{
    return slots[(std::size_t) key].load();
}

void CompressorCircuit::reapplyFilterCutoffs() noexcept
{
    // (1 << 9) - 1 = 511 sets all nine filter bits at once.
    pendingCutoffs.fetch_or ((1u << numFilters) - 1u);
}

void CompressorCircuit::applyReleaseDrift (float driftFactor) noexcept
{
    // For example, a release key of 0.005 and a driftFactor of 1.02 give 0.005 x 1000 x 1.02 =
    // 5.1. Calling updateCompressorSettings or setting the release key afterwards replaces the
    // drifted value.
    compressor->setRelease (read<Key::release>() * 1000.0f * driftFactor);
    compressor->update();
}

int CompressorCircuit::getLatencySamples() const noexcept
{
    // The time is multiplied by the rate and truncated toward zero.
    return read<Key::lookaheadOn>() > 0.5f ? (int) (LookaheadStage::lookaheadSeconds * (double) sampleRateHz) : 0;
}

void CompressorCircuit::requestCutoff (Filter which) noexcept
{
    // For example, inputBand1 has index 5 and sets bit 32. Requests made before the audio thread
    // gets to them merge into one update.
    pendingCutoffs.fetch_or (1u << (unsigned) which);
}

void CompressorCircuit::applyPendingCutoffs() noexcept
{
    // exchange takes and clears the bits in one step, so a request made while this loop runs stays
    // pending for the next call.
    const auto pending = pendingCutoffs.exchange (0);

    for (std::size_t i = 0; i < numFilters; ++i)
        if ((pending & (1u << i)) != 0)
            filters[i].setCutoffFrequency (limitCutoff (getParameter (filterSettings[i].cutoffKey)));
}

float CompressorCircuit::limitCutoff (float frequency) const noexcept
{
    // Above Nyquist the filter's warped frequency turns negative and the filter unstable.
    return juce::jlimit (0.0f, 0.49f * (float) sampleRateHz, frequency);
}

void CompressorCircuit::setInputStageDrives (float outputVolume) noexcept
{
    // A volume of 2 gives 0.6 / (10^1.2 - 1) ≈ 0.040 for the sine module and skewDrive (0.040),
    // practically 0, for the clip module.
    auto d = (outputVolume - 1.0f) * 0.6f / (std::pow (10.0f, 1.2f) - 1.0f);

    if (d < 0.001f)
        d = 0.0f;

    module (Module::inputStageSine).setDrive (d);
    module (Module::inputStageClip).setDrive (skewDrive (d));
}

void CompressorCircuit::setOutputStageDrives (float inputVolume) noexcept
{
    // An input volume of 2 gives 0.6 / (10^0.6 - 1) ≈ 0.201 for the sine module and skewDrive
    // (0.201) ≈ 0.018 for the clip module. Any result below 0.001, including negative ones for
    // volumes under 1, becomes 0 and bypasses both.
    auto d = (inputVolume - 1.0f) * 0.6f / (std::pow (10.0f, 0.6f) - 1.0f);

    if (d < 0.001f)
        d = 0.0f;

    module (Module::outputStageSine).setDrive (d);
    module (Module::outputStageClip).setDrive (skewDrive (d));
}

void CompressorCircuit::process (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    // Cutoff requests are taken even before the prepared check, so an unprepared call clears them
    // without waiting.
    applyPendingCutoffs();

    const auto numChannels = juce::jmin (buffer.getNumChannels(), numInputChannels);
    const auto numSamples = buffer.getNumSamples();

    if (! prepared || numChannels <= 0)
        return;

    // Blocks longer than prepared run in pieces, so the work buffers never grow on this thread.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The piece refers to the caller's channel memory from sample start, so rendering it
        // writes straight into the buffer. Channels beyond numInputChannels are left as they are.
        // For example, 1200 samples with a blockSize of 512 run as 512, 512 and 176.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, start, juce::jmin (blockSize, numSamples - start));
        renderBlock (block);
    }
}

void CompressorCircuit::renderBlock (juce::AudioBuffer<float>& block) noexcept
{
    // Both copies come from the untouched block, so the detector never sees the input gain or
    // input saturation. The block itself stays dry for the final mix.
    detectorBuffer.makeCopyOf (block, true);
    mainBuffer.makeCopyOf (block, true);

    processInputStage();
    runInsertion (0, mainBuffer);
    runInsertion (1, mainBuffer);

    // With the 0.5 default the detector high-pass stays off; it runs only from 10 Hz up.
    if (read<Key::detectorHighPassCutoff>() >= 10.0f)
        runFilter (filter (Filter::detectorHighPass), detectorBuffer);

    runInsertion (2, detectorBuffer);
    runInsertion (3, detectorBuffer);

    // Unlinked, both channels are detected from channel 1.
    if (read<Key::stereoLinkOn>() == 0.0f && numInputChannels > 1 && detectorBuffer.getNumChannels() >= 2)
        detectorBuffer.copyFrom (0, 0, detectorBuffer, 1, 0, detectorBuffer.getNumSamples());

    // The detector signal is only heard while listenToDetector asks for it.
    const auto listenToDetector = read<Key::listenToDetector>() != 0.0f;

    // Copied before processDynamics, so the listen path carries the filtered detector signal
    // without compression.
    if (listenToDetector)
        listenBuffer.makeCopyOf (detectorBuffer, true);

    processDynamics();

    if (read<Key::lookaheadOn>() > 0.5f)
    {
        // Only mainBuffer and the dry block are delayed; the detector has already been used by
        // processDynamics.
        lookahead.process (mainBuffer);
        dryDelay.process (block);
    }

    processToneStage();
    applyDrift();
    processOutputStage();

    DynamicsCompressor<float>::processInSeries (limiter->getFirstStage(), limiter->getSecondStage(), juce::dsp::AudioBlock<float> (mainBuffer));

    // The wet signal is either the processed main path or the detector copy. mixWet blends it into
    // the dry block, and the master gain is applied to that result.
    mixer->getWetBuffer().makeCopyOf (listenToDetector ? listenBuffer : mainBuffer, true);
    mixer->mixWet (block);
    masterGain->applyTo (block);
}

void CompressorCircuit::processInputStage() noexcept
{
    inputGain->applyTo (mainBuffer);

    const auto inputClass = (int) read<Key::inputClass>();

    // Class 0 applies only the gain. Class 1 adds the sine module, class 2 the clip module, and
    // any other value runs neither.
    if (inputClass == 1)
        runModule (module (Module::inputStageSine), mainBuffer);
    else if (inputClass == 2)
        runModule (module (Module::inputStageClip), mainBuffer);
}

void CompressorCircuit::runInsertion (std::size_t index, juce::AudioBuffer<float>& signal) noexcept
{
    const auto& insertion = insertions[index];
    auto& runningBranch = runningBranches[index];

    // A disabled insertion forgets its branch, so the next time it is enabled its filter starts
    // cleared.
    if (getParameter (insertion.enableKey) == 0.0f)
    {
        runningBranch = Branch::none;
        return;
    }

    // Only the branch that is heard runs; one that comes in starts from a cleared filter.
    const auto band = getParameter (insertion.bandSelectKey) != 0.0f;
    const auto branch = band ? Branch::band : Branch::shelf;
    auto& branchFilter = filter (band ? insertion.bandFilter : insertion.shelfFilter);

    if (runningBranch != branch)
    {
        branchFilter.reset();
        runningBranch = branch;
    }

    // Each insertion has two buffers, one for its shelf branch and one for its band branch:
    // insertion 3's band branch uses buffer 7 of the eight.
    auto& copy = branchBuffers[2 * index + (band ? 1 : 0)];
    copy.makeCopyOf (signal, true);
    runFilter (branchFilter, copy);
    copy.applyGain (branchGain (getParameter (band ? insertion.bandGainKey : insertion.shelfGainKey)));

    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        signal.addFrom (ch, 0, copy, ch, 0, signal.getNumSamples());
}

void CompressorCircuit::processDynamics() noexcept
{
    auto& detector = compressor->getDetector();
    const auto autoAttack = read<Key::autoAttackOn>() != 0.0f;
    const auto autoRelease = read<Key::autoReleaseOn>() != 0.0f;
    const auto knee = read<Key::knee>();
    const auto range = read<Key::gainReductionRange>();
    const auto adaptiveReleaseOff = (int) read<Key::autoReleaseOn>();
    const auto gainReductionSaturation = read<Key::vintageOn>() > 0.5f;
    auto& clip = module (Module::gainReductionClip);
    auto& sine = module (Module::gainReductionSine);
    const auto numSamples = mainBuffer.getNumSamples();

    for (int c = 0; c < mainBuffer.getNumChannels(); ++c)
    {
        detector.setAutoAttack (autoAttack);
        detector.setAutoRelease (autoRelease);
        const auto* key = detectorBuffer.getReadPointer (c);

        // The timing analysis and its smoothers run only while at least one auto mode is on. The
        // smoothed times are scaled by 1000, then by 1.8 for attack and 0.9 for release.
        if (autoAttack || autoRelease)
        {
            auto& timing = detector.getTiming();
            timing.processBlock (key, numSamples);
            const auto attack = detector.getAttackSmoother().process (timing.getAttackTime());
            const auto release = detector.getReleaseSmoother().process (timing.getReleaseTime());

            if (autoAttack)
                detector.setAttackTime ((float) (attack * 1000.0 * 1.8));

            if (autoRelease)
                detector.setReleaseTime ((float) (release * 1000.0 * 0.9));
        }

        auto* samples = mainBuffer.getWritePointer (c);

        if (! gainReductionSaturation)
        {
            compressor->processWithKnee (c, key, samples, nullptr, numSamples, knee, range, &limitFlag, adaptiveReleaseOff);
            continue;
        }

        // The deeper each sample's gain reduction, the harder its saturation, with a little jitter.
        constexpr int chunkSize = 256;
        // Chunks of at most 256 samples let the per-sample gains sit in a fixed array on the stack
        // for any block length.
        std::array<float, chunkSize> gains;

        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const auto n = juce::jmin (chunkSize, numSamples - start);
            compressor->processWithKnee (c, key + start, samples + start, gains.data(), n, knee, range, &limitFlag, adaptiveReleaseOff);

            for (int j = 0; j < n; ++j)
            {
                const auto gain = gains[(size_t) j];
                // A gain of 0.5 gives 6.02 dB of reduction; gains of 0 or below 10^-5 count as 100
                // dB. Gains above 1 give a negative reduction and a negative drive, which bypasses
                // both modules.
                const auto reduction = gain > 0.0f ? -juce::jmax (20.0f * std::log10 (gain), -100.0f) : 100.0f;
                const auto jitter = (2.0f * random.nextFloat() - 1.0f) * 0.01f;
                // 6.02 dB gives drives of about 0.045 (clip) and 0.075 (sine). Both caps are
                // reached at 40 dB of reduction, giving at most 0.30 and 0.50, and the jitter
                // shifts each by at most 1%.
                clip.setDrive (juce::jmin (30.0f, 0.75f * reduction) * (1.0f + jitter) / 100.0f);
                sine.setDrive (juce::jmin (50.0f, 1.25f * reduction) * (1.0f + jitter) / 100.0f);
                clip.processSample (samples[start + j]);
                sine.processSample (samples[start + j]);
            }
        }
    }
}

void CompressorCircuit::processToneStage() noexcept
{
    const auto vintage = read<Key::vintageOn>() != 0.0f;
    runModule (module (vintage ? Module::toneStageClip : Module::toneStageSine), mainBuffer);
    // The vintage clip path is lowered by 1 dB (x 0.891), the sine path by 0.2 dB (x 0.977).
    mainBuffer.applyGain (juce::Decibels::decibelsToGain (vintage ? -1.0f : -0.2f));
}

void CompressorCircuit::applyDrift() noexcept
{
    // nextInt (200) - 100 lies in -100 ... 99, so r runs from -0.01 to 0.0099 in steps of 0.0001.
    // driftValue records every draw, even one that changes nothing.
    const auto r = (float) (random.nextInt (200) - 100) / 100.0f / 100.0f;
    driftValue = r;

    // The wait depends on the value just drawn: about 1200 ms at r = -0.01 and about 1800 ms at r
    // = 0.0099. holdDrift restarts this wait by moving lastDriftTime.
    if (r == lastDriftValue || (double) juce::Time::getMillisecondCounter() - lastDriftTime < (double) ((20.0f * r + 1.0f) * 1500.0f))
        return;

    // Scales the threshold key by 0.97 to about 1.03. Only this path and setParameter change the
    // limiter threshold after construction.
    limiter->setThreshold ((3.0f * r + 1.0f) * read<Key::limiterThreshold>());
    limiter->update (limiterSecondStageRatio);
    lastDriftValue = r;
    lastDriftTime = (double) juce::Time::getMillisecondCounter();
}

void CompressorCircuit::processOutputStage() noexcept
{
    outputGain->applyTo (mainBuffer);

    const auto outputClass = (int) read<Key::outputClass>();

    // The same class rule as the input stage: 0 is gain only, 1 sine, 2 clip, other values
    // neither.
    if (outputClass == 1)
        runModule (module (Module::outputStageSine), mainBuffer);
    else if (outputClass == 2)
        runModule (module (Module::outputStageClip), mainBuffer);
}

/*
 * Implements the drive section: the constructor builds the shapers and circuits, and prepare
 * configures the circuits from per-key tables using the current drive. process runs saturation
 * circuit 1 and the compressor in series, copies that result through circuits 2 to 4 and sums all
 * four, then sends every channel through the six drive shapers, whose RMS level match ramps the
 * gain across each block. addHarmonicDifference runs two separate shaper chains on copies of the
 * wet signal and adds their difference. drawDrift only decides a drift step; the apply methods
 * then scale drives from their undrifted values, so drift never builds up. prepare must run before
 * process, because it sizes the work buffers.
 */
#include "dsp/sections/DriveSection.h"

#include <cmath>

namespace
{
using SaturationKey = SaturationCircuit::Key;
using CompressorKey = CompressorCircuit::Key;
} // namespace

// The compressor and saturation circuits are built at 44100 Hz, and prepare sets them up again at
// the spec's rate.
DriveSection::DriveSection (stk::DSPContext& context, int numInputChannels, int numOutputChannels)
    : compressorCircuit (std::make_unique<CompressorCircuit> (44100, numInputChannels, numOutputChannels))
{
    // The drive stage's level match restarts its gain ramp whenever the shapers' output level changes
    // in its last bit, so these shapers keep the double-precision cubic the ramps were made with.
    for (auto& shaper : driveShapers)
    {
        shaper = std::make_unique<DriveShaper> (context);
        shaper->setSineCurve (false);
        shaper->setDoublePrecisionSoftClip (true);
    }

    for (auto& circuit : saturationCircuits)
        circuit = std::make_unique<SaturationCircuit> (44100, numInputChannels, numOutputChannels);

    for (size_t i = 0; i < harmonicShapers.size(); ++i)
    {
        // Shapers 0 and 1 are soft clippers starting at drive 0.1922, and 2 and 3 are sines at
        // 0.0172. updateHarmonicDrive later moves only 1 and 3, so at drive 0 each chain runs at
        // the same drives as the other.
        const auto sineCurve = i >= 2;
        harmonicShapers[i] = std::make_unique<DriveShaper> (context);
        harmonicShapers[i]->setDrive (sineCurve ? 0.0172f : 0.1922f);
        harmonicShapers[i]->setSineCurve (sineCurve);
    }
}

void DriveSection::prepare (const juce::dsp::ProcessSpec& spec, int numOutputChannels, float circuitMix)
{
    const auto sampleRate = (int) spec.sampleRate;
    const auto blockSize = (int) spec.maximumBlockSize;
    const auto inputChannels = (int) spec.numChannels;

    // configureSaturationCircuit and configureCompressorCircuit read the drive member, so prepare
    // applies the last drive that setDrive delivered.
    configureSaturationCircuit (0, sampleRate, blockSize, inputChannels, numOutputChannels, circuitMix);
    configureCompressorCircuit (sampleRate, blockSize, inputChannels, numOutputChannels);

    for (size_t i = 1; i < saturationCircuits.size(); ++i)
        configureSaturationCircuit (i, sampleRate, blockSize, inputChannels, numOutputChannels, circuitMix);

    updateDriveSpread (drive);

    // The level match glides over a tenth of a second: at 48000 Hz, 48000 × 0.1f gives 4800.00007,
    // which floors to 4800 samples.
    driveLevelSmoother.reset ((int) std::floor (spec.sampleRate * (double) 0.1f));
    reset();

    updateHarmonicDrive();

    // Buffers get at least one channel and enough for the larger side, and prepare sizes them at
    // full block length, so makeCopyOf in process can stay within that space.
    const auto bufferChannels = juce::jmax (1, inputChannels, numOutputChannels);

    for (auto* buffer : { &harmonicBufferA, &harmonicBufferB, &circuitBuffers[0], &circuitBuffers[1], &circuitBuffers[2] })
        buffer->setSize (bufferChannels, blockSize, false, true, true);
}

void DriveSection::reset() noexcept
{
    driveLevelSmoother.setCurrentAndTargetValue (0.0f);
}

void DriveSection::configureSaturationCircuit (size_t index, int sampleRate, int samplesPerBlock, int inputChannels, int outputChannels, float circuitMix)
{
    // The index picks one column of the table below, so each circuit gets its own value for each
    // key.
    auto& circuit = *saturationCircuits[index];

    circuit.prepare (sampleRate, samplesPerBlock, inputChannels, outputChannels);

    const auto g = [] (float exponent)
    { return std::pow (10.0f, exponent); };
    // Gains map a 0 to 10 position onto s to 10^0.3 as l × position / 10 + s, with s ≈ 0.112 and l
    // ≈ 1.883. For example, 9.05 gives about 1.816 and 0 gives s.
    const auto s = g (-0.95f);
    const auto l = g (0.3f) - s;
    const auto d = drive, m = circuitMix;

    // "store" writes a key's setting without applying it, "set" applies it; circuit 4 works in mid/side.
    enum Kind
    {
        skip,
        store,
        set
    };

    struct Setting
    {
        SaturationKey key;
        std::array<Kind, numSaturationCircuits> kinds;
        std::array<float, numSaturationCircuits> values;
    };

    constexpr std::array<Kind, numSaturationCircuits> stored { store, store, store, store }, applied { set, set, set, set };

    // clang-format off
    const Setting settings[] {
        { SaturationKey::midSideMode,   { skip, skip, skip, set }, { 0.0f, 0.0f, 0.0f, 2.0f } },
        { SaturationKey::inputSaturationLogOn,  stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { SaturationKey::polarityInverted,     stored,  { 1.0f, 0.0f, 1.0f, 0.0f } },
        { SaturationKey::inputHighPassOnly,    stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { SaturationKey::saturateFirst,  stored,  { 1.0f, 0.0f, 0.0f, 0.0f } },
        { SaturationKey::inputLowPassOn,     applied, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { SaturationKey::inputHighPassOn,     applied, { 1.0f, 0.0f, 0.0f, 0.0f } },
        { SaturationKey::inputHighPassCutoff,      applied, { 71.0f, 71.0f, 71.0f, 71.0f } },
        { SaturationKey::highShelfOn,    stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { SaturationKey::lowShelfOn,    stored,  { 0.0f, 0.0f, 0.0f, 0.0f } },
        { SaturationKey::highShelfCutoff,    applied, { 361.0f, 150.0f, 150.0f, 150.0f } },
        { SaturationKey::highShelfGain,    applied, { l * 0.74f / 10.0f + s, l * 9.05f / 10.0f + s, l * 9.05f / 10.0f + s, l * 9.05f / 10.0f + s } },
        { SaturationKey::secondHighPassOn,  stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { SaturationKey::secondHighPassCutoff, applied, { 5000.0f, 5000.0f, 5000.0f, 5000.0f } },
        { SaturationKey::secondHighPassGain, applied, { l * 0.0f / 10.0f + s, l * 10.0f / 10.0f + s, l * 6.2f / 10.0f + s, l * 10.0f / 10.0f + s } },
        { SaturationKey::classDrive,   applied, { d * 0.8f + 0.7f, 0.978f, 0.723f, 1.5f } },
        { SaturationKey::trimGain,      applied, { g (0.6f), g (0.6f), g (0.2855f), g (0.296f) } },
        { SaturationKey::outputGain,    applied, { g (-0.934f), g (-1.2f), g (-1.2f), g (-1.2f) } },
        { SaturationKey::dryMix,       applied, { m, m, m, m } },
    };
    // clang-format on

    for (const auto& setting : settings)
    {
        // Rows run in table order. A skip row, such as midSideMode for circuits 1 to 3, leaves
        // that key untouched.
        if (setting.kinds[index] == store)
            circuit.storeParameter (setting.key, setting.values[index]);
        else if (setting.kinds[index] == set)
            circuit.setParameter (setting.key, setting.values[index]);
    }
}

void DriveSection::configureCompressorCircuit (int sampleRate, int samplesPerBlock, int inputChannels, int outputChannels)
{
    auto& circuit = *compressorCircuit;

    circuit.prepare (sampleRate, samplesPerBlock, inputChannels, outputChannels);

    const auto g = [] (float exponent)
    { return std::pow (10.0f, exponent); };
    // The release, attack and knee formulas below are repeated in setDrive; both places must
    // change together or a later prepare will give different settings.
    const auto d = drive;

    circuit.setParameter (CompressorKey::stereoLinkOn, 1.0f);
    circuit.reapplyFilterCutoffs();

    // Release runs from 0.000011 at drive 0 to 0.001 at drive 1, and knee runs from 13.3 down to
    // 0.
    const std::pair<CompressorKey, float> settings[] {
        { CompressorKey::release, d * 0.000989f + 0.000011f },
        { CompressorKey::attack, 0.001083f - (d * 0.001539f + 0.000361f) },
        { CompressorKey::knee, 13.3f - d * 13.3f },
        { CompressorKey::ratio, 20.0f },
        { CompressorKey::threshold, -50.0f },
        { CompressorKey::inputGain, g (0.6f) },
        { CompressorKey::inputClass, 2.0f },
        { CompressorKey::outputGain, g (0.82f) },
        { CompressorKey::outputClass, 1.0f },
        { CompressorKey::masterGain, g (-0.385f) },
        { CompressorKey::limiterThreshold, 0.0f },
        { CompressorKey::dryMix, 0.0f },
    };

    for (const auto& [key, value] : settings)
        circuit.setParameter (key, value);
}

// Only saturation circuit 1's classDrive follows the drive (0.7 at drive 0, 1.5 at drive 1);
// circuits 2 to 4 keep fixed values.
void DriveSection::setDrive (float newDrive)
{
    drive = newDrive;

    updateDriveSpread (newDrive);
    updateHarmonicDrive();

    compressorCircuit->setParameter (CompressorKey::release, newDrive * 0.000989f + 0.000011f);
    compressorCircuit->setParameter (CompressorKey::attack, 0.001083f - (newDrive * 0.001539f + 0.000361f));
    compressorCircuit->setParameter (CompressorKey::knee, 13.3f - newDrive * 13.3f);
    saturationCircuits[0]->setParameter (SaturationKey::classDrive, newDrive * 0.8f + 0.7f);
}

void DriveSection::updateDriveSpread (float newDrive)
{
    // The 0.001 keeps each shaper's drive above zero at drive 0. At drive 0.5, shaper 0 gets
    // 0.5005 and shaper 5 gets 0.2505.
    for (size_t i = 0; i < driveShapers.size(); ++i)
        driveShapers[i]->setDrive (newDrive * driveSpreadFactors[i] + 0.001f);
}

void DriveSection::updateHarmonicDrive()
{
    // Drive is clamped to 0..1 before the 0.35 power. At drive 0.5, t ≈ 0.0686, giving A ≈ 0.2608
    // and B ≈ 0.0858. Both values are kept as the bases that applyHarmonicDrift scales.
    const auto x = juce::jlimit (0.0f, 1.0f, drive);
    const auto t = (double) std::pow (x, 0.35f) * 0.087413;
    harmonicDriveA = (float) (t + 0.1922);
    harmonicDriveB = (float) (t + 0.0172);
    harmonicShapers[1]->setDrive (harmonicDriveA);
    harmonicShapers[3]->setDrive (harmonicDriveB);
}

//==============================================================================
void DriveSection::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // Circuits 2 to 4 each work on their own copy of the series output, so their results are
    // summed instead of chained.
    if (circuitsOn)
    {
        saturationCircuits[0]->process (buffer);
        compressorCircuit->process (buffer);

        for (auto& copy : circuitBuffers)
            copy.makeCopyOf (buffer, true);

        for (size_t i = 1; i < saturationCircuits.size(); ++i)
            saturationCircuits[i]->process (circuitBuffers[i - 1]);

        sumFourBuffers (buffer, circuitBuffers[0], circuitBuffers[1], circuitBuffers[2]);
    }

    processShapers (buffer);
}

void DriveSection::processShapers (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto n = buffer.getNumSamples();

    const auto sumOfRmsLevels = [&buffer, numChannels, n]
    {
        auto sum = 0.0f;
        for (int channel = 0; channel < numChannels; ++channel)
            sum += buffer.getRMSLevel (channel, 0, n);
        return sum;
    };

    const auto inLevel = sumOfRmsLevels();

    // Each shaper sees its samples in the same order whether they are passed one by one through the
    // series or channel by channel through one shaper after another.
    for (int channel = 0; channel < numChannels; ++channel)
        for (auto& shaper : driveShapers)
            shaper->process (buffer.getWritePointer (channel), n);

    const auto outLevel = sumOfRmsLevels();
    auto endGain = 1.0f;

    // Silent input leaves endGain at 1, so the gain ramps back to unity across the block.
    if (inLevel > 0.0f)
    {
        // The smoother first advances by this block, so a rising target set below is heard from
        // the next block on, while endGain still takes the value from before that advance.
        driveLevelSmoother.skip (n);
        const auto current = driveLevelSmoother.getCurrentValue();

        // Silence out of the shapers for sound in cannot be levelled: keep the gain as it was.
        const auto ratio = outLevel > 0.0f ? inLevel / outLevel : driveStageGain;

        // The gain glides when it rises and jumps when it falls: a louder shaper output is pulled
        // down in this very block, while a quieter one is brought up over the 0.1 s ramp.
        if (ratio > current)
        {
            if (ratio != driveLevelSmoother.getTargetValue())
                driveLevelSmoother.setTargetValue (ratio);

            endGain = driveLevelSmoother.getCurrentValue();
        }
        else
        {
            driveLevelSmoother.setCurrentAndTargetValue (ratio);
            endGain = ratio;
        }
    }

    // A cleared buffer is all zeros, so it needs no gain; driveStageGain still moves on to
    // endGain.
    if (! buffer.hasBeenCleared())
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            if (endGain != driveStageGain)
            {
                // The gain ramps linearly from the last block's gain toward endGain. From 1.0 to
                // 2.0 over 4 samples, the samples are multiplied by 1.0, 1.25, 1.5 and 1.75, and
                // the next block starts at 2.0.
                const auto step = (endGain - driveStageGain) / (float) n;
                for (int i = 0; i < n; ++i)
                    samples[i] *= driveStageGain + (float) i * step;
            }
            else if (driveStageGain != 1.0f)
            {
                juce::FloatVectorOperations::multiply (samples, driveStageGain, n);
            }
        }
    }

    driveStageGain = endGain;
}

void DriveSection::sumFourBuffers (juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const juce::AudioBuffer<float>& c, const juce::AudioBuffer<float>& d) noexcept
{
    // Uses a's channel count and length; b, c and d must have at least as many channels and
    // samples.
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
    {
        auto* sum = a.getWritePointer (channel);
        const auto* bs = b.getReadPointer (channel);
        const auto* cs = c.getReadPointer (channel);
        const auto* ds = d.getReadPointer (channel);

        for (int i = 0; i < a.getNumSamples(); ++i)
            sum[i] = bs[i] + sum[i] + cs[i] + ds[i];
    }
}

void DriveSection::addHarmonicDifference (juce::AudioBuffer<float>& buffer) noexcept
{
    harmonicBufferA.makeCopyOf (buffer, true);
    harmonicBufferB.makeCopyOf (buffer, true);

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // The soft-clip shapers (0 and 1) keep no state, so they may run channel by channel; the sine
    // shapers (2 and 3) carry state from sample to sample and see the samples frame by frame.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Chain A runs shaper 1 then shaper 3, and chain B runs shaper 0 then shaper 2; the added
        // result is (A − B) × harmonicGain.
        harmonicShapers[1]->process (harmonicBufferA.getWritePointer (channel), numSamples);
        harmonicShapers[0]->process (harmonicBufferB.getWritePointer (channel), numSamples);
    }

    DriveShaper::processFramesSideBySide (*harmonicShapers[3], harmonicBufferA.getArrayOfWritePointers(), *harmonicShapers[2], harmonicBufferB.getArrayOfWritePointers(), numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* a = harmonicBufferA.getReadPointer (channel);
        const auto* b = harmonicBufferB.getReadPointer (channel);
        auto* out = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            out[i] += (a[i] - b[i]) * harmonicGain;
    }
}

//==============================================================================
DriveSection::Drift DriveSection::drawDrift() noexcept
{
    Drift drift;

    // r lies in -100..99, so amount lies in -0.01..0.0099. nextInt (2) - 1 gives a direction of -1
    // or 0.
    const auto r = driftRandom.nextInt (200) - 100;
    drift.direction = driftRandom.nextInt (2) - 1;

    driftAmount = (float) r / 100.0f / 100.0f;
    drift.amount = driftAmount;
    const auto now = juce::Time::getMillisecondCounter();

    // (int) truncates any amount in this range to 0, so lastDriftWhole stays 0. The early return
    // is taken only when r is 0, and the step is then not due, with factor 1.
    if (driftAmount == (float) lastDriftWhole)
        return drift;

    drift.factor = driftAmount * 3.0f + 1.0f;
    // The wait is factor seconds, for example 1015 ms at amount 0.005. The unsigned subtraction
    // keeps the elapsed time right when the millisecond counter wraps.
    drift.due = (float) (juce::uint32) (now - lastDriftTime) >= drift.factor * 1000.0f;

    lastDriftWhole = (int) driftAmount;
    return drift;
}

void DriveSection::applyHarmonicDrift (const Drift& drift) noexcept
{
    // m lies between 0.9925 and about 1.0074 and scales the stored bases, so repeated drift steps
    // never compound.
    const auto m = drift.amount * 0.75f + 1.0f;
    harmonicShapers[1]->setDrive (m * harmonicDriveA);
    harmonicShapers[3]->setDrive (m * harmonicDriveB);
}

void DriveSection::applyDrift (const Drift& drift) noexcept
{
    lastDriftTime = juce::Time::getMillisecondCounter();

    // Each shaper's drift is applied to its undrifted spread value, not to its current drive.
    for (size_t i = 0; i < driveShapers.size(); ++i)
        driveShapers[i]->setDrive (drift.factor * (drive * driveSpreadFactors[i] + 0.001f));

    compressorCircuit->applyReleaseDrift (drift.factor);
}

void DriveSection::holdCircuitDrift() noexcept
{
    // Each saturation circuit and the compressor holds its own drift.
    for (auto& circuit : saturationCircuits)
        circuit->holdDrift();

    compressorCircuit->holdDrift();
}

void DriveSection::setCircuitRandomSeed (juce::int64 seed) noexcept
{
    // Every circuit gets the same seed.
    for (auto& circuit : saturationCircuits)
        circuit->setRandomSeed (seed);

    compressorCircuit->setRandomSeed (seed);
}

// The harmonics added to the wet path, and the slow random drift of the components.
#include "core/CorvaneAudioProcessor.h"

void CorvaneAudioProcessor::updateHarmonicDrive()
{
    // The drive is clamped to 0..1 first, so an out-of-range value never pushes either drive past
    // its top value.
    const auto x = juce::jlimit (0.0f, 1.0f, drive.load());
    // t rises from 0 to 0.087413 along x to the power 0.35. At x = 0.5, 0.5^0.35 ≈ 0.785, so t ≈
    // 0.0686, drive A ≈ 0.2608 and drive B ≈ 0.0858. At x = 0 both drives equal the values
    // resetHarmonicShapers gives.
    const auto t = (double) std::pow (x, 0.35f) * 0.087413;
    harmonicDriveA = (float) (t + 0.1922);
    harmonicDriveB = (float) (t + 0.0172);
    // Only shapers 1 and 3 follow the drive. Shapers 0 and 2 keep their reset drives, which is
    // what makes the two chains in addHarmonicDifference differ.
    harmonicShapers[1]->setDrive (harmonicDriveA);
    harmonicShapers[3]->setDrive (harmonicDriveB);
}

void CorvaneAudioProcessor::resetHarmonicShapers()
{
    for (size_t i = 0; i < harmonicShapers.size(); ++i)
    {
        const auto sineCurve = i >= 2;
        harmonicShapers[i]->setDrive (sineCurve ? 0.0172f : 0.1922f);

        // The curve is switched only when it differs from the wanted one.
        if (harmonicShapers[i]->isSineCurve() != sineCurve)
            harmonicShapers[i]->setSineCurve (sineCurve);
    }
}

void CorvaneAudioProcessor::addHarmonicDifference (juce::AudioBuffer<float>& buffer)
{
    // Both copies reuse their storage when it is large enough, so the block path allocates nothing
    // once the buffers are sized.
    harmonicBufferA.makeCopyOf (buffer, true);
    harmonicBufferB.makeCopyOf (buffer, true);

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // The soft-clip shapers (0 and 1) keep no state, so they may run channel by channel; the sine
    // shapers (2 and 3) carry state from sample to sample and see the samples frame by frame.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        harmonicShapers[1]->process (harmonicBufferA.getWritePointer (channel), numSamples);
        harmonicShapers[0]->process (harmonicBufferB.getWritePointer (channel), numSamples);
    }

    // Chain A is shaper 1 then shaper 3, and chain B is shaper 0 then shaper 2. Both second stages
    // run here over all channels together.
    M_417::processFramesSideBySide (*harmonicShapers[3], harmonicBufferA.getArrayOfWritePointers(), *harmonicShapers[2], harmonicBufferB.getArrayOfWritePointers(), numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* a = harmonicBufferA.getReadPointer (channel);
        const auto* b = harmonicBufferB.getReadPointer (channel);
        auto* out = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            out[i] += (a[i] - b[i]) * harmonicGain;
    }
}

void CorvaneAudioProcessor::applyComponentDrift()
{
    // r lies in -100..99 and s is -1 or 0, so driftAmount = r / 10000 lies in -0.01..0.0099. For
    // example, r = 37 gives 0.0037.
    const auto r = driftRandom.nextInt (200) - 100;
    const auto s = driftRandom.nextInt (2) - 1;

    driftAmount = (float) r / 100.0f / 100.0f;
    const auto now = juce::Time::getMillisecondCounter();

    // Nothing is updated when driftAmount equals the truncated whole part stored at the end of the
    // previous call.
    if (driftAmount == (float) lastDriftWhole)
        return;

    // g stays within about 0.97..1.03. It scales both the wait between updates (about one second)
    // and every drive set below.
    const auto g = driftAmount * 3.0f + 1.0f;

    // The unsigned difference of the two millisecond readings stays correct when the counter
    // wraps.
    if ((float) (juce::uint32) (now - lastDriftTime) >= g * 1000.0f)
    {
        const auto f0 = env2onoff.load() != 0.0f ? lowPass.getCurrentFrequency() : lowPass.getBaseFrequency();
        // d lowers f0 by a fraction that grows with the resonance, or leaves f0 as it is when s is
        // 0. For example, resonance 5.15 in a 0.3..10 range gives 4.85 × 0.01 / 9.7 = 0.005, so f0
        // = 1000 Hz with s = -1 gives d = 995 Hz.
        const auto d = ((hcutres.load() - lowPass.getResonanceRangeStart()) * 0.01f / (lowPass.getResonanceRangeEnd() - lowPass.getResonanceRangeStart())) * f0 * (float) s + f0;

        lowPass.applyDriftedCutoff (d);

        const auto m = driftAmount * 0.75f + 1.0f;
        harmonicShapers[1]->setDrive (m * harmonicDriveA);
        harmonicShapers[3]->setDrive (m * harmonicDriveB);

        stageBShapers[0]->setDrive (g * 0.1f);
        stageBShapers[1]->setDrive (g * 0.022f);
        filterSaturationShaper->setDrive (g * filterSaturationDrive);

        lastDriftTime = juce::Time::getMillisecondCounter();

        for (size_t i = 0; i < driveShapers.size(); ++i)
            driveShapers[i]->setDrive (g * (drive.load() * driveSpreadFactors[i] + 0.001f));

        compressorCircuit->applyReleaseDrift (g);
    }

    lastDriftWhole = (int) driftAmount;
}

// The drive stage: the circuits when "overdrv" is on, then the six drive shapers with their level match.
#include "core/CorvaneAudioProcessor.h"

void CorvaneAudioProcessor::processDriveBlock (juce::AudioBuffer<float>& buffer)
{
    // With overdrv on, circuit 1 and the compressor run in series on the buffer. Three copies of
    // that result then go through circuits 2 to 4 in parallel, and all four are summed back into
    // the buffer.
    if (overdrv.load() != 0.0f)
    {
        saturationCircuit1->process (buffer);
        compressorCircuit->process (buffer);

        // With true as the second argument, makeCopyOf reuses each copy's storage when its size
        // already fits, which matters on the audio thread.
        for (auto& copy : circuitBuffers)
            copy.makeCopyOf (buffer, true);

        saturationCircuit2->process (circuitBuffers[0]);
        saturationCircuit3->process (circuitBuffers[1]);
        saturationCircuit4->process (circuitBuffers[2]);

        sumFourBuffers (buffer, circuitBuffers[0], circuitBuffers[1], circuitBuffers[2]);
    }

    // The shapers and their level match run whether or not overdrv is on.
    processDriveStage (buffer);
}

void CorvaneAudioProcessor::processDriveStage (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = buffer.getNumChannels();
    const auto n = buffer.getNumSamples();

    // Level is measured as the sum of the per-channel RMS values over the whole block.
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

    // A silent input leaves endGain at 1, so the gain ramps back to unity.
    if (inLevel > 0.0f)
    {
        // The smoother is advanced by this block's sample count before it is read, so a rising
        // gain glides over several blocks instead of jumping.
        driveLevelSmoother.skip (n);
        const auto current = driveLevelSmoother.getCurrentValue();

        // Silence out of the shapers for sound in cannot be levelled: keep the gain as it was.
        const auto ratio = outLevel > 0.0f ? inLevel / outLevel : driveStageGain;

        // Gain rises through the smoother but falls at once. With a current value of 1.2, a ratio
        // of 2 becomes the target and the smoothed value is used, while a ratio of 0.8 sets both
        // current and target to 0.8.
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

    // A cleared buffer holds only silence, so scaling is skipped, but driveStageGain still moves
    // to endGain.
    if (! buffer.hasBeenCleared())
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            if (endGain != driveStageGain)
            {
                // Ramps linearly from the last block's gain toward endGain. For example, going
                // from 1 to 2 over 4 samples gives factors 1, 1.25, 1.5 and 1.75; the next block
                // starts from endGain.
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

void CorvaneAudioProcessor::updateDriveSpread (float newDrive)
{
    // Each shaper gets the drive scaled by its own spread factor plus 0.001, so a drive of 0 still
    // leaves every shaper at 0.001. driveSpreadFactors needs one entry per shaper.
    for (size_t i = 0; i < driveShapers.size(); ++i)
        driveShapers[i]->setDrive (newDrive * driveSpreadFactors[i] + 0.001f);
}

void CorvaneAudioProcessor::sumFourBuffers (juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const juce::AudioBuffer<float>& c, const juce::AudioBuffer<float>& d)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
    {
        auto* sum = a.getWritePointer (channel);
        const auto* bs = b.getReadPointer (channel);
        const auto* cs = c.getReadPointer (channel);
        const auto* ds = d.getReadPointer (channel);

        // The sum is written in place into a; b, c and d need at least a's channels and samples.
        for (int i = 0; i < a.getNumSamples(); ++i)
            sum[i] = bs[i] + sum[i] + cs[i] + ds[i];
    }
}

void CorvaneAudioProcessor::applyDriveSettings (float value)
{
    // The drive-dependent compressor and circuit 1 settings below repeat the configure formulas,
    // so a drive change takes effect without preparing the circuits again.
    drive.exchange (value);
    const auto d = drive.load();

    updateDriveSpread (value);
    updateHarmonicDrive();

    compressorCircuit->setParameter ("rls", d * 0.000989f + 0.000011f);
    compressorCircuit->setParameter ("attck", 0.001083f - (d * 0.001539f + 0.000361f));
    compressorCircuit->setParameter ("knee", 13.3f - d * 13.3f);
    saturationCircuit1->setParameter ("classAB", d * 0.8f + 0.7f);
}

/*
 * Adds a saturated copy of the wet signal back into it: each channel of the copy runs through the
 * fixed shaper and then the resonance shaper, is dropped by 30 dB and added to the wet signal, and
 * the sum is then trimmed.
 */
#include "dsp/sections/FilterSaturation.h"

FilterSaturation::FilterSaturation (stk::DSPContext& context)
    : saturationShaper (std::make_unique<DriveShaper> (context))
    , resonanceShaper (std::make_unique<DriveShaper> (context))
{
    saturationShaper->setSineCurve (false);
    saturationShaper->setDrive (saturationDrive);
    resonanceShaper->setSineCurve (false);
}

void FilterSaturation::prepare (const juce::dsp::ProcessSpec& spec, int numOutputChannels)
{
    // At least one channel, and the wider of the spec and the output, so that the makeCopyOf in
    // process does not need to grow the buffer.
    const auto numChannels = juce::jmax (1, (int) spec.numChannels, numOutputChannels);
    saturationBuffer.setSize (numChannels, (int) spec.maximumBlockSize, false, true, true);
    reset();
}

void FilterSaturation::reset() noexcept
{
    saturationShaper->reset();
    resonanceShaper->reset();
}

void FilterSaturation::process (juce::AudioBuffer<float>& wet) noexcept
{
    const auto numChannels = wet.getNumChannels();
    const auto numSamples = wet.getNumSamples();

    saturationBuffer.makeCopyOf (wet, true);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        saturationShaper->process (saturationBuffer.getWritePointer (channel), numSamples);
        resonanceShaper->process (saturationBuffer.getWritePointer (channel), numSamples);
    }

    saturationBuffer.applyGain (0.031622775f); // -30 dB

    for (int channel = 0; channel < numChannels; ++channel)
        wet.addFrom (channel, 0, saturationBuffer, channel, 0, numSamples);

    wet.applyGain (0.92257142f);
}

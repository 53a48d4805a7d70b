// The high-pass and low-pass filters: single and paired state-variable filters, and the resonance
// peaks of the steepest slope.
#include "core/CorvaneAudioProcessor.h"

float CorvaneAudioProcessor::limitBelowNyquist (float frequency) const noexcept
{
    // Every frequency that reaches a filter stays below the Nyquist frequency, with the margin the
    // low-pass setting gets at preparation (20000 Hz at 44100 Hz): a state-variable or biquad filter
    // tuned above it turns unstable. Settings, smoothers and displays keep their own values.
    return juce::jmin (frequency, (float) (sampleRateHz / (double) 2.205f));
}

void CorvaneAudioProcessor::setHpfPairCutoff (float frequency)
{
    for (auto& filter : hpfFilters)
        filter.setCutoffFrequency (limitBelowNyquist (frequency));
}

void CorvaneAudioProcessor::setLpfPairCutoff (float frequency)
{
    for (auto& filter : lpfFilters)
        filter.setCutoffFrequency (limitBelowNyquist (frequency));
}

juce::dsp::ProcessSpec CorvaneAudioProcessor::makeOutputSpec (int sampleRate, int samplesPerBlock) const
{
    return { (double) sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (0, getMainBusNumOutputChannels()) };
}

void CorvaneAudioProcessor::prepareHpfPair (int sampleRate, int samplesPerBlock)
{
    const auto spec = makeOutputSpec (sampleRate, samplesPerBlock);

    for (auto& filter : hpfFilters)
    {
        filter.reset();
        filter.prepare (spec);
    }
}

void CorvaneAudioProcessor::prepareLpfPair (int sampleRate, int samplesPerBlock)
{
    const auto spec = makeOutputSpec (sampleRate, samplesPerBlock);

    for (auto& filter : lpfFilters)
    {
        filter.reset();
        filter.prepare (spec);
    }
}

namespace
{
void processFilters (StateVariableFilter* filters, size_t count, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);

    if (count == 2)
    {
        StateVariableFilter::processInSeries (filters[0], filters[1], block);
        return;
    }

    for (size_t i = 0; i < count; ++i)
        filters[i].process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace

void CorvaneAudioProcessor::processHpfPair (juce::AudioBuffer<float>& buffer) { processFilters (hpfFilters.data(), 2, buffer); }
void CorvaneAudioProcessor::processLpfPair (juce::AudioBuffer<float>& buffer) { processFilters (lpfFilters.data(), 2, buffer); }
void CorvaneAudioProcessor::processHpfSingle (juce::AudioBuffer<float>& buffer) { processFilters (hpfFilters.data(), 1, buffer); }
void CorvaneAudioProcessor::processLpfSingle (juce::AudioBuffer<float>& buffer) { processFilters (lpfFilters.data(), 1, buffer); }

namespace
{
// The resonance parameter sets the peak's gain factor (0.3 to 15); below unity it is a broad dip.
void tuneResonancePeak (PeakFilter& peak, int sampleRate, float frequency, float resonance, float rangeStart, float rangeEnd)
{
    peak.setFrequency (frequency);
    const auto p = juce::NormalisableRange<float> (rangeStart, rangeEnd, 0.001f, 1.6f).convertTo0to1 (resonance);
    const auto gainFactor = p * 14.7f + 0.3f;
    peak.setGainFactor (gainFactor);
    peak.setQ (gainFactor < 1.0f ? 1.0f : 3.0f);
    peak.setSampleRate (sampleRate);
}
} // namespace

void CorvaneAudioProcessor::updateHpfResonance (int sampleRate, float frequency)
{
    tuneResonancePeak (*hpfResonance, sampleRate, limitBelowNyquist (frequency), lcutres.load(), hpfResRangeStart, hpfResRangeEnd);
}

void CorvaneAudioProcessor::updateLpfResonance (int sampleRate, float frequency)
{
    tuneResonancePeak (*lpfResonance, sampleRate, limitBelowNyquist (juce::jlimit (lpfMinFrequency, lpfMaxFrequency.load(), frequency)), hcutres.load(), lpfResRangeStart, lpfResRangeEnd);
}

void CorvaneAudioProcessor::prepareHpfResonance (int sampleRate, int samplesPerBlock, int channels)
{
    hpfResonance->setFrequency (lcut.load());
    hpfResonance->prepare (sampleRate, samplesPerBlock, channels);
    hpfResonance->setQ (3.0f);
    tuneResonancePeak (*hpfResonance, sampleRate, limitBelowNyquist (lcut.load()), lcutres.load(), hpfResRangeStart, hpfResRangeEnd);
}

void CorvaneAudioProcessor::prepareLpfResonance (int sampleRate, int samplesPerBlock, int channels)
{
    lpfResonance->setFrequency (hcut.load());
    lpfResonance->prepare (sampleRate, samplesPerBlock, channels);
    lpfResonance->setQ (3.0f);
    tuneResonancePeak (*lpfResonance, sampleRate, limitBelowNyquist (hcut.load()), hcutres.load(), lpfResRangeStart, lpfResRangeEnd);
}

void CorvaneAudioProcessor::applyResonanceShaperDrive (float resonance, float rangeEnd)
{
    // The top step of the resonance range (9 to 10) drives the resonance shaper from 0.01 to 0.5.
    const auto start = rangeEnd - 1.0f;

    if (resonance >= start)
        resonanceShaper->setDrive ((resonance - start) * 0.49f / (rangeEnd - start) + 0.01f);
    else
        resonanceShaper->setDrive (0.0f);
}

// The high-pass and the low-pass, each when on, in the slope chosen: one filter, the pair, or the
// resonance peak.
void CorvaneAudioProcessor::processHighPass (juce::AudioBuffer<float>& wet)
{
    if (lconoff.load() == 0.0f)
        return;

    switch ((int) lcslope.load())
    {
        case 0:
            processHpfSingle (wet);
            break;
        case 1:
            processHpfPair (wet);
            break;
        case 2:
            hpfResonance->process (wet);
            break;
        default:
            break;
    }
}

void CorvaneAudioProcessor::processLowPass (juce::AudioBuffer<float>& wet)
{
    if (hconoff.load() == 0.0f)
        return;

    switch ((int) hcslope.load())
    {
        case 0:
            processLpfSingle (wet);
            break;
        case 1:
            processLpfPair (wet);
            break;
        case 2:
            lpfResonance->process (wet);
            break;
        default:
            break;
    }
}

#pragma once

#include "dsp/FilterStageSet.h"

/** The third-order high-pass, the two notch/peak filters and the third-order low-pass of the main
    signal path, run as one cascade of six IIR stages.

    Coefficients and bypass flags may be changed from the parameter thread and from the audio thread
    while the audio thread processes; no lock is taken and nothing allocates.
*/
class FilterCascade
{
public:
    FilterCascade();

    void prepare (double sampleRate, int blockSize, int channels);
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Third-order Butterworth high-pass / low-pass at the given corner. */
    void setHighPass (float frequency) noexcept;
    void setLowPass (float frequency) noexcept;

    void setHighPassBypassed (bool shouldBeBypassed) noexcept;
    void setLowPassBypassed (bool shouldBeBypassed) noexcept;
    void setNotchPeak1Bypassed (bool shouldBeBypassed) noexcept;
    void setNotchPeak2Bypassed (bool shouldBeBypassed) noexcept;

    /** Types 0..2 are notches; 3..5 a band-pass, or a bell of gain factor 2 when bell is set, with Q
        halved when halveQ is set. Any other type only stores the frequency.
    */
    void setNotchPeak1 (float frequency, unsigned int type, float q, bool bell, bool halveQ) noexcept;
    void setNotchPeak2 (float frequency, unsigned int type, float q, bool bell, bool halveQ) noexcept;

    float getNotchPeak1Frequency() const noexcept { return notchPeak1Frequency.load(); }
    float getNotchPeak2Frequency() const noexcept { return notchPeak2Frequency.load(); }

    double getSampleRate() const noexcept { return spec.sampleRate; }

    FilterStageSet stageSet;

private:
    void setNotchPeak (FilterStage& stage, float frequency, unsigned int type, float q, bool bell, bool halveQ) noexcept;

    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };
    std::atomic<float> notchPeak1Frequency { 500.0f };
    std::atomic<float> notchPeak2Frequency { 500.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterCascade)
};

#pragma once

#include "dsp/blocks/shaping/DriveShaper.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

/** The saturation added after the cutoff and band filters: a copy of the wet signal through a fully
    driven soft clipper and the resonance shaper, mixed back in at -30 dB.

    The resonance shaper's drive follows the top step of the cutoffs' resonance ranges; the fixed
    shaper's drive moves only with the components' drift.
*/
class FilterSaturation
{
public:
    /** The shapers register with the context, which must outlive the section. */
    explicit FilterSaturation (stk::DSPContext& context);

    /** Sizes the copy for blocks of up to the spec's size on the wider of the main buses, so that
        processing never allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec, int numOutputChannels);

    /** Returns both shapers to their starting state as far as they define one. */
    void reset() noexcept;

    /** Sets the resonance shaper's drive; 0.0001 or less bypasses it. */
    void setResonanceDrive (float newDrive) noexcept { resonanceShaper->setDrive (newDrive); }

    /** Sets the fixed shaper's drive to its own drive times the factor (the components' drift). */
    void scaleDrive (float factor) noexcept { saturationShaper->setDrive (factor * saturationDrive); }

    /** Adds the saturated copy to the wet signal and trims the sum. */
    void process (juce::AudioBuffer<float>& wet) noexcept;

    float getResonanceDrive() const noexcept { return resonanceShaper->getDrive(); }
    bool isResonanceShaperBypassed() const noexcept { return resonanceShaper->isBypassed(); }
    float getSaturationDrive() const noexcept { return saturationShaper->getDrive(); }

private:
    static constexpr float saturationDrive = 1.0f;

    std::unique_ptr<DriveShaper> saturationShaper, resonanceShaper;
    juce::AudioBuffer<float> saturationBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSaturation)
};

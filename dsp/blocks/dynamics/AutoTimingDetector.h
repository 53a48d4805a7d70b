#pragma once

/** A crest-factor detector that proposes attack and release times (in seconds).

    It follows the peak and the mean power of the key signal with one smoothing coefficient
    (a 0.2 s time constant); the higher the peak-to-mean ratio, the shorter the proposed times.
    A steady sine (ratio 2) proposes 0.08 s attack and 0.92 s release.
*/
class AutoTimingDetector
{
public:
    /** Sets the rate the smoothing coefficient is derived from. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Analyses one block and replaces the block averages; an empty block keeps the last ones. */
    void processBlock (const float* samples, int count) noexcept;

    double getAttackTime() const noexcept { return averageAttack; }
    double getReleaseTime() const noexcept { return averageRelease; }
    double getPowerRatio() const noexcept { return powerRatio; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    double currentAttack = 0.0;
    double currentRelease = 0.14;
    double averageAttack = 0.0;
    double averageRelease = 0.14;
    double peakPower = 0.0;
    double meanPower = 0.0;
    double smoothing = 0.0;
    double smoothingComplement = 0.0;
    double sampleRate = 0.0;
    double attackMaximum = 0.08;
    double releaseMaximum = 1.0;
    double powerRatio = 0.0;
};

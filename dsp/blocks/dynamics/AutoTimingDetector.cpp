#include "dsp/blocks/dynamics/AutoTimingDetector.h"

#include <algorithm>
#include <cmath>

void AutoTimingDetector::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    smoothing = std::exp (-1.0 / (0.2 * sampleRate));
    smoothingComplement = 1.0 - smoothing;
}

void AutoTimingDetector::processBlock (const float* samples, int count) noexcept
{
    // Averaging over no samples would divide zero sums by zero: keep the times in force.
    if (count < 1)
        return;

    // The detectors start from the first sample itself (not its square) when they are empty.
    if (peakPower == 0.0)
        peakPower = samples[0];

    if (meanPower == 0.0)
        meanPower = samples[0];

    double attackSum = 0.0;
    double releaseSum = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const auto power = static_cast<double> (samples[i]) * static_cast<double> (samples[i]);
        peakPower = std::max (peakPower * smoothing + smoothingComplement * power, power);
        meanPower = meanPower * smoothing + smoothingComplement * power;

        const auto quotient = peakPower / meanPower;
        powerRatio = std::isnan (quotient) ? 0.0 : std::max (quotient, 0.0);

        if (powerRatio > 0.0)
        {
            currentAttack = 2.0 * attackMaximum / powerRatio;
            currentRelease = 2.0 * releaseMaximum / powerRatio - currentAttack;
            attackSum += currentAttack;
            releaseSum += currentRelease;
        }
    }

    averageAttack = attackSum / count;
    averageRelease = releaseSum / count;
}

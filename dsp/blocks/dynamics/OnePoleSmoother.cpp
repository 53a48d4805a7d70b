/*
 * Smooths values with the step state = state·b + x·a and seeds the state from the first input;
 * prepare sets a = 1 and b = 0, so the output equals the input.
 */
#include "dsp/blocks/dynamics/OnePoleSmoother.h"

void OnePoleSmoother::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    a = 1.0;
    b = 0.0;
}

double OnePoleSmoother::process (double x) noexcept
{
    if (firstCall)
    {
        state = x;
        firstCall = false;
    }

    state = state * b + x * a;
    return state;
}

#pragma once

/** A one-pole smoother for the crest-factor detector's proposed times.

    With a = 1 and b = 0 (the values prepare sets) the state follows its input at once; the
    first call after construction starts the state at its input.
*/
class OnePoleSmoother
{
public:
    /** Stores the rate and sets the coefficients to pass the input straight through. */
    void prepare (double newSampleRate) noexcept;

    /** One smoothing step; returns the new state. */
    double process (double x) noexcept;

    double getState() const noexcept { return state; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    double a = 1.0;
    double b = 0.0;
    double state = 0.0;
    double sampleRate = 0.0;
    bool firstCall = true;
};

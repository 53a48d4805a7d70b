#pragma once

#include "dsp/blocks/context/DSPClient.h"

/** A one-pole low-pass state; its owner sets the coefficient and may preset the state.

    It lives in its owner's context but does not register there: the owner recomputes the
    coefficient when the rate changes.
*/
class OnePoleLP : public stk::DSPClient
{
public:
    using stk::DSPClient::DSPClient;
    ~OnePoleLP() override;

    /** One smoothing step: state = (1 - c) x + c state. */
    float process (float x) noexcept { return step (coefficient, state, x); }

    /** The same step on a state its caller holds (in a register, over a run of samples). */
    static float step (float coefficient, float& state, float x) noexcept
    {
        // c * state stays single precision; the rest is formed in double, as the drive
        // modules' DC removal has always been computed.
        const auto held = coefficient * state;
        state = static_cast<float> ((1.0 - static_cast<double> (coefficient)) * static_cast<double> (x)
                                    + static_cast<double> (held));
        return state;
    }

    void setCoefficient (float newCoefficient) noexcept { coefficient = newCoefficient; }
    float getCoefficient() const noexcept { return coefficient; }

    void setState (float newState) noexcept { state = newState; }
    float getState() const noexcept { return state; }

private:
    float coefficient = 1.0f;
    float state = 0.0f;
};

/*
 * Builds each DSP member on the heap and returns it through a unique pointer, so the caller owns
 * it; only the M_417 factory passes a context to its constructor.
 */
#include "dsp/circuits/MemberFactories.h"

std::unique_ptr<DryWetStage> createDryWetStage()
{
    return std::make_unique<DryWetStage>();
}

std::unique_ptr<M_417> createM_417 (stk::DSPContext& context)
{
    return std::make_unique<M_417> (context);
}

std::unique_ptr<SmoothedGain> createSmoothedGain()
{
    return std::make_unique<SmoothedGain>();
}

std::unique_ptr<Oversampler2x> createOversampler2x()
{
    return std::make_unique<Oversampler2x>();
}

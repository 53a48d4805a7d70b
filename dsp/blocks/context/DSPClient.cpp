/*
 * Gives the pure virtual destructor the body that derived destructors call, plus an empty rate
 * handler.
 */
#include "dsp/blocks/context/DSPClient.h"

namespace stk
{
DSPClient::~DSPClient() = default;

void DSPClient::sampleRateChanged (double, double) {}

} // namespace stk

/*
 * Stores the shared sample rate and the client list, and passes each accepted rate change to the
 * clients in list order.
 */
#include "dsp/blocks/context/DSPContext.h"

#include "dsp/blocks/context/DSPClient.h"

#include <algorithm>

namespace stk
{
void DSPContext::setSampleRate (double newRate)
{
    // The negated comparison also rejects NaN.
    if (! (newRate > 0.0) || newRate == sampleRate)
        return;

    const auto oldRate = sampleRate;
    sampleRate = newRate;

    for (auto* client : clients)
        client->sampleRateChanged (newRate, oldRate);
}

void DSPContext::addClient (DSPClient* client)
{
    // The linear search keeps each client listed at most once, so a repeated add never doubles its
    // notifications.
    if (std::find (clients.begin(), clients.end(), client) == clients.end())
        clients.push_back (client);
}

void DSPContext::removeClient (DSPClient* client)
{
    const auto it = std::find (clients.begin(), clients.end(), client);

    if (it != clients.end())
        clients.erase (it);
}

} // namespace stk

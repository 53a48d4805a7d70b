#pragma once

#include <cstdint>
#include <vector>

namespace stk
{
class DSPClient;

/** The sample-rate context shared by the modules of one owner.

    Each owner (the processor, each circuit) holds its own context, declared before the modules
    bound to it so that it outlives them. Modules register while they are constructed; a rate
    change reaches every registered module synchronously, in registration order.
*/
class DSPContext
{
public:
    DSPContext() = default;

    /** Stores a new rate and tells every client; ignores rates that are not positive or unchanged. */
    void setSampleRate (double newRate);

    /** Divides the sample rate in the rate-dependent formulas that read it (owners set 1). */
    void setRateDivisor (std::uint32_t newDivisor) noexcept { rateDivisor = newDivisor; }

    /** Appends a client unless it is already listed. */
    void addClient (DSPClient* client);

    /** Removes a client; the order of the others is kept. */
    void removeClient (DSPClient* client);

    double getSampleRate() const noexcept { return sampleRate; }
    std::uint32_t getRateDivisor() const noexcept { return rateDivisor; }
    const std::vector<DSPClient*>& getClients() const noexcept { return clients; }

private:
    double sampleRate = 44100.0;
    std::uint32_t rateDivisor = 1;
    std::vector<DSPClient*> clients;
};

} // namespace stk

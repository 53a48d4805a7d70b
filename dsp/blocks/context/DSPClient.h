#pragma once

namespace stk
{
class DSPContext;

/** The root of everything that lives in a DSPContext.

    A client keeps a non-owning pointer to its context for its whole life; the context must
    outlive it.
*/
class DSPClient
{
public:
    explicit DSPClient (DSPContext& owningContext) noexcept
        : context (&owningContext)
    {
    }
    virtual ~DSPClient() = 0;

    DSPClient (const DSPClient&) = delete;
    DSPClient& operator= (const DSPClient&) = delete;

    /** Called by the context after its rate changed; the default ignores it. */
    virtual void sampleRateChanged (double newRate, double oldRate);

    DSPContext& getContext() const noexcept { return *context; }

private:
    DSPContext* const context;
};

} // namespace stk

#pragma once

#include "dsp/blocks/context/DSPClient.h"

/** The base of the processing modules that live in a DSPContext. */
class AbsModule : public stk::DSPClient
{
public:
    using stk::DSPClient::DSPClient;
    ~AbsModule() override;

    /** Returns the module to its starting state as far as the module defines one. */
    virtual void reset() = 0;
};

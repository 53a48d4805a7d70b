/*
 * Out-of-line, defaulted destructor for the module base class.
 */
#include "dsp/blocks/context/AbsModule.h"

AbsModule::~AbsModule() = default;

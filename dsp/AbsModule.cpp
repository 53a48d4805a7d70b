/*
 * Gives AbsModule a defaulted destructor, defined here out of line.
 */
#include "dsp/AbsModule.h"

AbsModule::~AbsModule() = default;

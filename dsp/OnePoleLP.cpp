/*
 * Gives the filter's destructor its one out-of-line, defaulted definition.
 */
#include "dsp/OnePoleLP.h"

OnePoleLP::~OnePoleLP() = default;

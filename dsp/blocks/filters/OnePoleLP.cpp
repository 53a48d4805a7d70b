/*
 * Defines the one-pole smoothing client's destructor out of line.
 */
#include "dsp/blocks/filters/OnePoleLP.h"

OnePoleLP::~OnePoleLP() = default;

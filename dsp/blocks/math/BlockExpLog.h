#pragma once

#include "dsp/blocks/math/CpuFeatures.h"

/** Base-2 logarithms and powers of runs of floats, for gains in dB (20 log10 x = 20 log10 (2) log2 x).

    Each is one fixed sequence of single-precision operations, with no multiply-add fused, run over 4, 8
    or 16 lanes at a time; every build (plain, AVX2, AVX-512) and every processor gives the same bits,
    whatever the C library and whether or not denormals are flushed. log2 is accurate to 3 ulp, exp2 to
    1.5 ulp.
*/
struct BlockExpLog
{
    /** out[i] = log2 (in[i]); +0, -0 and denormals give -inf, +inf gives +inf, negatives and NaN give NaN.
        in and out may be the same array. */
    static void log2 (const float* in, float* out, int numValues) noexcept;

    /** out[i] = 2 ^ in[i]; below -126 gives 0 (never a denormal), from 128 on +inf, NaN gives NaN; 0 gives
        exactly 1. in and out may be the same array. */
    static void exp2 (const float* in, float* out, int numValues) noexcept;

    /** The same with the given build, which the processor must support (for tests that compare builds). */
    static void log2 (CpuFeatures::InstructionSet build, const float* in, float* out, int numValues) noexcept;
    static void exp2 (CpuFeatures::InstructionSet build, const float* in, float* out, int numValues) noexcept;
};

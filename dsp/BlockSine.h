#pragma once

/** Single-precision sine over runs of samples, bit for bit what the C library's sinf returns.

    On processors with FMA and AVX2 the C library computes sinf in double precision with a fixed
    sequence of fused multiply-adds; this class runs that same sequence over 4 or 8 lanes at a time.
    Arguments of magnitude 120 and more (and non-finite ones) take the library's own path. Where the
    processor lacks those instructions, or where a start-up check finds that the library computes
    anything differently, every sample goes through the library's sinf.
*/
struct BlockSine
{
    /** out[i] = std::sin (in[i]) for i in [0, numSamples); in and out may be the same array. */
    static void process (const float* in, float* out, int numSamples) noexcept;

    /** True when the lane-parallel path is in use on this machine. */
    static bool isVectorised() noexcept;
};

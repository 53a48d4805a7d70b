#pragma once

#include "dsp/blocks/math/CpuFeatures.h"

#include <cstdint>
#include <cstring>

/** Single-precision sine over runs of samples, with the same bits on every processor and in every
    instruction-set build.

    Arguments below 4096 in magnitude are reduced by multiples of pi/2 in three single-precision steps
    and fed to minimax polynomials of the sine and cosine; larger arguments are reduced exactly, one by
    one, and share the polynomials. No multiply-add is fused, so that plain, AVX2 and AVX-512 builds
    round every operation alike. Within 2.5 ulp of the exact sine.
*/
struct BlockSine
{
    using InstructionSet = CpuFeatures::InstructionSet;

    /** out[i] = sin (in[i]) for i in [0, numSamples); in and out may be the same array. */
    static void process (const float* in, float* out, int numSamples) noexcept;

    /** The same with a given build, which the processor must support (for tests and measurements). */
    static void process (InstructionSet set, const float* in, float* out, int numSamples) noexcept;

    /** One value, with the same bits as a run. */
    static float sine (float x) noexcept
    {
        std::uint32_t slow = 0;
        const auto value = fastLane (x, slow);
        return slow != 0 ? slowSine (x) : value;
    }

    /** One lane of a vector loop: the sine of x below the fast limit, else x itself, with slowLanes
        set; a caller's own loops then hand the flagged values to slowSine. Inline, so that loops
        built for several instruction sets vectorise it. */
    static float fastLane (float x, std::uint32_t& slowLanes) noexcept
    {
        const auto magnitudeBits = bitsOf (x) & 0x7fffffffu;
        slowLanes |= magnitudeBits >= fastLimitBits ? 1u : 0u;

        // Rounding to the nearest quadrant by adding 1.5 * 2^23; its low bits then hold the quadrant.
        const auto shifted = x * twoOverPi + roundingShift;
        const auto quadrants = shifted - roundingShift;
        const auto quadrant = bitsOf (shifted) - bitsOf (roundingShift);

        // pi/2 in four parts; quadrants times each of the first three is exact below the fast limit.
        const auto reduced = (((x - quadrants * halfPiParts[0]) - quadrants * halfPiParts[1]) - quadrants * halfPiParts[2]) - quadrants * halfPiParts[3];
        const auto value = polynomial (reduced, quadrant);

        // Tiny arguments are their own sine (signed zeros too); slow ones pass through for the caller.
        return (magnitudeBits < tinyLimitBits || magnitudeBits >= fastLimitBits) ? x : value;
    }

    /** The sine of an argument within [-2, 2] from one odd polynomial, without reduction: for callers
        that know their range (NaN stays NaN). Within 3.5 ulp there; inline for vector loops. */
    static float sineWithinTwo (float x) noexcept
    {
        const auto z = x * x;
        const auto p = withinTwoCoefficients[0] + z * (withinTwoCoefficients[1] + z * (withinTwoCoefficients[2] + z * (withinTwoCoefficients[3] + z * withinTwoCoefficients[4])));
        return x * (1.0f + z * p);
    }

    /** out[i] = sineWithinTwo (in[i]) with a given build (for tests). */
    static void processWithinTwo (InstructionSet set, const float* in, float* out, int numSamples) noexcept;

    /** True for what fastLane returns for a slow argument: every other result is within [-1, 1]. */
    static bool isSlowResult (float fastLaneResult) noexcept { return (bitsOf (fastLaneResult) & 0x7fffffffu) >= fastLimitBits; }

    /** The sine of any argument, reduced exactly (NaN for infinities and NaN). */
    static float slowSine (float x) noexcept;

    /** The sine (even quadrants) or cosine (odd) of a reduced argument within [-pi/4, pi/4], negated in
        quadrants 2 and 3 modulo 4. */
    static float polynomial (float r, std::uint32_t quadrant) noexcept
    {
        const auto z = r * r;
        const auto sine = r + r * (z * (sineCoefficients[0] + z * (sineCoefficients[1] + z * sineCoefficients[2])));
        const auto cosine = (1.0f - 0.5f * z) + (z * z) * (cosineCoefficients[0] + z * (cosineCoefficients[1] + z * cosineCoefficients[2]));
        const auto value = (quadrant & 1u) != 0 ? cosine : sine;
        return (quadrant & 2u) != 0 ? -value : value;
    }

    static constexpr float fastLimit = 4096.0f;

private:
    static std::uint32_t bitsOf (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    static constexpr std::uint32_t fastLimitBits = 0x45800000u; // 4096
    static constexpr std::uint32_t tinyLimitBits = 0x39800000u; // 2^-12: x^3/6 is below half an ulp of x
    static constexpr float twoOverPi = 0x1.45f306p-1f;
    static constexpr float roundingShift = 0x1.8p23f;
    static constexpr float halfPiParts[4] { 0x1.92p0f, 0x1.fb4p-12f, 0x1.444p-24f, 0x1.68c234p-39f };

    // Minimax over [-pi/4, pi/4] for the relative error: sin r = r + r z (s0 + z (s1 + z s2)) and
    // cos r = 1 - z/2 + z^2 (c0 + z (c1 + z c2)), z = r^2.
    static constexpr float sineCoefficients[3] { -0x1.555546p-3f, 0x1.1106bcp-7f, -0x1.990742p-13f };
    static constexpr float cosineCoefficients[3] { 0x1.55554ep-5f, -0x1.6c0e78p-10f, 0x1.9a6f2ap-16f };

    // Minimax over [-2, 2] for the relative error: sin x = x (1 + z (w0 + z (w1 + ...))), z = x^2.
    static constexpr float withinTwoCoefficients[5] { -0x1.555554p-3f, 0x1.1110e8p-7f, -0x1.a00fbap-13f, 0x1.70ade6p-19f, -0x1.8d7362p-26f };
};

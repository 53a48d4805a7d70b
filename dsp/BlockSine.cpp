#include "dsp/BlockSine.h"

#include "dsp/CpuFeatures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The C library's single-precision sine (the FMA build): its reduction by multiples of pi/2 and its two
// polynomials, with the same constants and the same fused multiply-adds in the same order. The constant
// 2/pi carries a factor 2^24 so that rounding to the quadrant is done in integers.
constexpr double quadrantScale = 0x1.45f306dc9c883p+23;
constexpr double halfPi = 0x1.921fb54442d18p+0;
constexpr std::array<double, 3> sineCoefficients { -0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13 };
constexpr std::array<double, 5> cosineCoefficients { 1.0, -0x1.ffffffd0c621cp-2, 0x1.55553e1068f19p-5, -0x1.6c087e89a359dp-10, 0x1.99343027bf8c3p-16 };

// Exponent fields (the top 12 bits without the sign) below which the library returns the argument
// itself, and above which it uses its slow reduction.
constexpr std::uint32_t tinyTop = 0x398;
constexpr std::uint32_t lastFastTop = 0x42e;

// One lane. Below pi/4 the library skips the reduction, but the reduction then yields quadrant 0 and the
// argument unchanged, so one path serves both. Written without branches so that it runs lane-parallel.
inline float sineLane (float y, std::uint32_t& slowLanes) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &y, sizeof (bits));
    const auto top = (bits >> 20) & 0x7ffu;
    slowLanes |= top > lastFastTop ? 1u : 0u;

    const auto x = static_cast<double> (y);
    const auto quadrant = (static_cast<std::int32_t> (x * quadrantScale) + 0x800000) >> 24;
    const auto reduced = std::fma (-static_cast<double> (quadrant), halfPi, x);
    const auto r2 = reduced * reduced;
    const auto negate = (quadrant & 2) != 0;

    // Odd quadrants: the cosine polynomial, its coefficients negated in quadrants 1 and 3 mod 4 ... 3.
    const auto c0 = negate ? -cosineCoefficients[0] : cosineCoefficients[0];
    const auto c1 = negate ? -cosineCoefficients[1] : cosineCoefficients[1];
    const auto c2 = negate ? -cosineCoefficients[2] : cosineCoefficients[2];
    const auto c3 = negate ? -cosineCoefficients[3] : cosineCoefficients[3];
    const auto c4 = negate ? -cosineCoefficients[4] : cosineCoefficients[4];
    const auto r4 = r2 * r2;
    const auto cosLow = std::fma (r2, c1, c0);
    const auto cosHigh = std::fma (r2, c4, c3);
    const auto r6 = r2 * r4;
    const auto cosine = std::fma (cosHigh, r6, std::fma (r4, c2, cosLow));

    // Even quadrants: the sine polynomial of the signed reduced argument.
    const auto signedReduced = reduced * (negate ? -1.0 : 1.0);
    const auto r3 = r2 * signedReduced;
    const auto sinHigh = std::fma (r2, sineCoefficients[2], sineCoefficients[1]);
    const auto r5 = r2 * r3;
    const auto sine = std::fma (sinHigh, r5, std::fma (r3, sineCoefficients[0], signedReduced));

    // Tiny arguments are their own sine; slow ones are passed through for the library to finish.
    const auto result = static_cast<float> ((quadrant & 1) != 0 ? cosine : sine);
    return (top < tinyTop || top > lastFastTop) ? y : result;
}

inline bool isSlowArgument (float y) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &y, sizeof (bits));
    return ((bits >> 20) & 0x7ffu) > lastFastTop;
}

inline void sineLanes (const float* in, float* out, int numSamples) noexcept
{
    std::uint32_t slowLanes = 0;

    for (int i = 0; i < numSamples; ++i)
        out[i] = sineLane (in[i], slowLanes);

    if (slowLanes == 0)
        return;

    // Large or non-finite arguments (rare: a signal of +41 dBFS and more) went through unchanged; every
    // sine of a fast lane lies within [-1, 1], so they are told apart by the output alone, in place too.
    for (int i = 0; i < numSamples; ++i)
        if (isSlowArgument (out[i]))
            out[i] = std::sin (out[i]);
}

#if CORVANE_CPU_DISPATCH

__attribute__ ((target ("avx512f,avx512dq,avx512vl,avx2,fma"))) void sineLanesAvx512 (const float* in, float* out, int numSamples) noexcept
{
    sineLanes (in, out, numSamples);
}

__attribute__ ((target ("avx2,fma"))) void sineLanesAvx2 (const float* in, float* out, int numSamples) noexcept
{
    sineLanes (in, out, numSamples);
}
#endif

void sineLibrary (const float* in, float* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = std::sin (in[i]);
}

using SineRun = void (*) (const float*, float*, int) noexcept;

// Compares a candidate with the library over arguments that reach every branch: both sides of every
// threshold, each quadrant, zeros, tiny and large values, and a dense sweep of the range the shapers use.
bool matchesLibrary (SineRun candidate) noexcept
{
    constexpr int numChecks = 4096;
    std::array<float, numChecks> arguments {}, expected {}, actual {};

    for (int i = 0; i < numChecks; ++i)
    {
        const auto sweep = -130.0f + 260.0f * static_cast<float> (i) / static_cast<float> (numChecks);
        arguments[(size_t) i] = (i % 4 == 0) ? sweep : std::ldexp (sweep, -(i % 31));
    }

    constexpr std::array<float, 12> edges { 0.0f, -0.0f, 0x1p-12f, 0x1.fffffep-13f, 0.75f, 0x1.7ffffep-1f, 120.0f, 0x1.dffffep+6f, 1e-40f, 3.14159265f, 1.57079632f, -4.71238898f };
    for (size_t i = 0; i < edges.size(); ++i)
        arguments[i] = edges[i];

    sineLibrary (arguments.data(), expected.data(), numChecks);
    candidate (arguments.data(), actual.data(), numChecks);
    return std::memcmp (expected.data(), actual.data(), sizeof (expected)) == 0;
}

SineRun chooseSineRun() noexcept
{
#if CORVANE_CPU_DISPATCH
    // The library picks its FMA build on the same condition.
    if (CpuFeatures::hasFmaAndAvx2())
    {
        if (CpuFeatures::hasAvx512() && matchesLibrary (&sineLanesAvx512))
            return &sineLanesAvx512;

        if (matchesLibrary (&sineLanesAvx2))
            return &sineLanesAvx2;
    }
#endif

    return &sineLibrary;
}

// Chosen once, before any audio thread runs.
const SineRun sineRun = chooseSineRun();
} // namespace

void BlockSine::process (const float* in, float* out, int numSamples) noexcept
{
    sineRun (in, out, numSamples);
}

bool BlockSine::isVectorised() noexcept
{
    return sineRun != &sineLibrary;
}

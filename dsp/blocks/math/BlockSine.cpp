#include "dsp/blocks/math/BlockSine.h"

#include <array>
#include <cmath>

namespace
{
// 2/pi in 32-bit words, most significant first: enough bits for the exact reduction of every float.
constexpr std::array<std::uint32_t, 8> twoOverPiWords { 0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561 };

// pi/2 in three double parts, the first two of 27 bits: a quadrant count below 2^25 times either is exact.
constexpr double halfPiInDouble[3] { 0x1.921fb54p+0, 0x1.10b461p-30, 0x1.a62633145c06ep-58 };

/** The quadrant and the reduced argument (in quadrants, within [-1/2, 1/2]) of a finite positive
    x = mantissa 2^exponent with exponent >= 2, from the bits of 2/pi that matter modulo 4. */
void reduceHuge (std::uint32_t mantissa, int exponent, std::uint32_t& quadrant, double& reducedRadians) noexcept
{
    // Words before the first one kept only add multiples of 4 quadrants.
    const auto first = (std::size_t) ((exponent - 2) / 32);
    const auto window = ((unsigned __int128) twoOverPiWords[first] << 96) | ((unsigned __int128) twoOverPiWords[first + 1] << 64)
                        | ((unsigned __int128) twoOverPiWords[first + 2] << 32) | (unsigned __int128) twoOverPiWords[first + 3];

    // x 2/pi = product 2^-shift, modulo 4; the product's bits above shift + 2 are whole multiples of 4.
    const auto product = (unsigned __int128) mantissa * window;
    const auto shift = 32 * (int) first + 128 - exponent; // 95 ... 126
    const auto fixed = product << (126 - shift); // binary point at bit 126

    // Round to the nearest quadrant; what is left is a signed fraction of a quadrant.
    const auto rounded = fixed + ((unsigned __int128) 1 << 125);
    quadrant = (std::uint32_t) (rounded >> 126);
    auto fraction = fixed - ((unsigned __int128) quadrant << 126);
    const auto negative = (fraction >> 127) != 0;

    if (negative)
        fraction = -fraction;

    const auto high = (double) (std::uint64_t) (fraction >> 64);
    const auto low = (double) (std::uint64_t) fraction;
    const auto magnitude = (high + low * 0x1p-64) * (0x1.921fb54442d18p+0 * 0x1p-62);
    reducedRadians = negative ? -magnitude : magnitude;
}

inline void sineLanes (const float* in, float* out, int numSamples) noexcept
{
    std::uint32_t slowLanes = 0;

    for (int i = 0; i < numSamples; ++i)
        out[i] = BlockSine::fastLane (in[i], slowLanes);

    if (slowLanes == 0)
        return;

    // Large or non-finite arguments (rare: a signal of +72 dBFS and more) went through unchanged and are
    // told apart by the output alone, in place too.
    for (int i = 0; i < numSamples; ++i)
        if (BlockSine::isSlowResult (out[i]))
            out[i] = BlockSine::slowSine (out[i]);
}

inline void withinTwoLanes (const float* in, float* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = BlockSine::sineWithinTwo (in[i]);
}

void sineLanesPlain (const float* in, float* out, int numSamples) noexcept
{
    sineLanes (in, out, numSamples);
}

void withinTwoLanesPlain (const float* in, float* out, int numSamples) noexcept
{
    withinTwoLanes (in, out, numSamples);
}

#if CORVANE_CPU_DISPATCH
__attribute__ ((target ("avx512f,avx512dq,avx512bw,avx512vl,prefer-vector-width=512"))) void sineLanesAvx512 (const float* in, float* out, int numSamples) noexcept
{
    sineLanes (in, out, numSamples);
}

__attribute__ ((target ("avx2"))) void sineLanesAvx2 (const float* in, float* out, int numSamples) noexcept
{
    sineLanes (in, out, numSamples);
}

__attribute__ ((target ("avx512f,avx512dq,avx512bw,avx512vl,prefer-vector-width=512"))) void withinTwoLanesAvx512 (const float* in, float* out, int numSamples) noexcept
{
    withinTwoLanes (in, out, numSamples);
}

__attribute__ ((target ("avx2"))) void withinTwoLanesAvx2 (const float* in, float* out, int numSamples) noexcept
{
    withinTwoLanes (in, out, numSamples);
}
#endif

using SineRun = void (*) (const float*, float*, int) noexcept;

/** The build of a run for an instruction set: plain, AVX2, AVX-512. */
SineRun choose (CpuFeatures::InstructionSet set, SineRun plain, [[maybe_unused]] SineRun avx2, [[maybe_unused]] SineRun avx512) noexcept
{
#if CORVANE_CPU_DISPATCH
    if (set == CpuFeatures::InstructionSet::avx512)
        return avx512;

    if (set == CpuFeatures::InstructionSet::avx2)
        return avx2;
#endif

    (void) set;
    return plain;
}

SineRun sineRunFor (CpuFeatures::InstructionSet set) noexcept
{
#if CORVANE_CPU_DISPATCH
    return choose (set, &sineLanesPlain, &sineLanesAvx2, &sineLanesAvx512);
#else
    return choose (set, &sineLanesPlain, nullptr, nullptr);
#endif
}

// Chosen once, before any audio thread runs.
const SineRun sineRun = sineRunFor (CpuFeatures::widest());
} // namespace

float BlockSine::slowSine (float x) noexcept
{
    if (! std::isfinite (x))
        return x - x;

    const auto magnitude = std::abs (x);
    std::uint32_t quadrant = 0;
    double reduced = 0.0;

    if (magnitude < 0x1p25f)
    {
        // Rounding to the nearest count of quadrants by adding 1.5 * 2^52, then three exact-ish steps.
        const auto y = (double) magnitude;
        const auto shifted = y * 0x1.45f306dc9c883p-1 + 0x1.8p52;
        const auto quadrants = shifted - 0x1.8p52;
        quadrant = (std::uint32_t) (std::int64_t) quadrants;
        reduced = ((y - quadrants * halfPiInDouble[0]) - quadrants * halfPiInDouble[1]) - quadrants * halfPiInDouble[2];
    }
    else
    {
        const auto bits = bitsOf (magnitude);
        const auto mantissa = (bits & 0x7fffffu) | 0x800000u;
        const auto exponent = (int) (bits >> 23) - 127 - 23;
        reduceHuge (mantissa, exponent, quadrant, reduced);
    }

    const auto value = polynomial ((float) reduced, quadrant);
    return x < 0.0f ? -value : value;
}

void BlockSine::process (const float* in, float* out, int numSamples) noexcept
{
    sineRun (in, out, numSamples);
}

void BlockSine::process (InstructionSet set, const float* in, float* out, int numSamples) noexcept
{
    sineRunFor (set) (in, out, numSamples);
}

void BlockSine::processWithinTwo (InstructionSet set, const float* in, float* out, int numSamples) noexcept
{
#if CORVANE_CPU_DISPATCH
    choose (set, &withinTwoLanesPlain, &withinTwoLanesAvx2, &withinTwoLanesAvx512) (in, out, numSamples);
#else
    choose (set, &withinTwoLanesPlain, nullptr, nullptr) (in, out, numSamples);
#endif
}

#include "dsp/blocks/math/BlockExpLog.h"

#include "dsp/blocks/math/CpuFeatures.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Lane-wise arithmetic only, each operation rounded on its own (this file is built without fused
// multiply-adds), so the width of the registers cannot change a result.
template <int numLanes>
struct Lanes
{
    typedef float Floats __attribute__ ((vector_size (4 * numLanes)));
    typedef std::int32_t Ints __attribute__ ((vector_size (4 * numLanes)));
    typedef std::uint32_t Bits __attribute__ ((vector_size (4 * numLanes)));
};

// Minimax fits, relative error below 1e-9 before rounding to single precision:
// log2 m = s P (s^2) with s = (m - 1) / (m + 1), m in [sqrt 0.5, sqrt 2);
// 2^f = 1 + f Q (f), f in [-0.5, 0.5].
constexpr float logCoefficients[] { 2.8853900797889263f, 0.961798847641403f, 0.576714383995494f, 0.4317358784764122f };
constexpr float expCoefficients[] { 0.6931472253950107f, 0.24022651084117275f, 0.05550297314199959f, 0.00961803078250985f, 0.0013410000965924007f, 0.0001546973197741722f };

constexpr auto infinity = std::numeric_limits<float>::infinity();
constexpr std::int32_t oneBits = 0x3f800000, sqrtHalfBits = 0x3f3504f3, mantissaMask = 0x007fffff;
constexpr std::int32_t smallestNormalBits = 0x00800000, infinityBits = 0x7f800000;

// Adding 1.5 x 2^23 rounds a float of magnitude below 2^22 to the nearest integer, held in the low bits.
constexpr float roundingShift = 0x1.8p23f;

template <int numLanes>
__attribute__ ((always_inline)) inline void log2Lanes (typename Lanes<numLanes>::Floats& lanes) noexcept
{
    using Floats = typename Lanes<numLanes>::Floats;
    using Ints = typename Lanes<numLanes>::Ints;
    using Bits = typename Lanes<numLanes>::Bits;

    const auto x = lanes;

    // x = 2^e m with m in [sqrt 0.5, sqrt 2), taken from the bits (meaningful for positive normal x). The
    // offset is added without sign, as the bits of a NaN plus it pass the largest int.
    const auto shifted = (Ints) ((Bits) x + (std::uint32_t) (oneBits - sqrtHalfBits));
    const auto exponent = __builtin_convertvector((shifted >> 23) - 127, Floats);
    const auto m = (Floats) ((shifted & mantissaMask) + sqrtHalfBits);

    const auto s = (m - 1.0f) / (m + 1.0f);
    const auto z = s * s;
    const auto p = ((logCoefficients[3] * z + logCoefficients[2]) * z + logCoefficients[1]) * z + logCoefficients[0];
    auto result = exponent + s * p;

    // The edges from the bits alone, so that flushed denormals cannot make a difference: zeros and
    // denormals of either sign, then other negatives, then infinity and NaN.
    const auto bits = (Ints) x;
    result = bits < 0 ? Floats {} + std::numeric_limits<float>::quiet_NaN() : result;
    result = (bits & 0x7fffffff) < smallestNormalBits ? Floats {} - infinity : result;
    lanes = bits >= infinityBits ? x : result;
}

template <int numLanes>
__attribute__ ((always_inline)) inline void exp2Lanes (typename Lanes<numLanes>::Floats& lanes) noexcept
{
    using Floats = typename Lanes<numLanes>::Floats;
    using Ints = typename Lanes<numLanes>::Ints;
    using Bits = typename Lanes<numLanes>::Bits;

    const auto y = lanes;

    // y = n + f with n an integer in [-127, 128] and f in [-0.5, 0.5], both exact.
    const auto clamped = y < -127.0f ? Floats {} - 127.0f : (y > 128.0f ? Floats {} + 128.0f : y);
    const auto shifted = clamped + roundingShift;
    const auto n = (Ints) shifted - (Ints) (Floats {} + roundingShift);
    const auto f = clamped - (shifted - roundingShift);

    const auto q = ((((expCoefficients[5] * f + expCoefficients[4]) * f + expCoefficients[3]) * f + expCoefficients[2]) * f + expCoefficients[1]) * f + expCoefficients[0];
    const auto p = 1.0f + f * q;

    // 2^n in two normal halves, so that neither end of the range needs a denormal or an infinite scale.
    // Shifted without sign: from a NaN, n is far out of range and the shift would pass the largest int.
    const auto half = n >> 1;
    const auto scale1 = (Floats) ((Bits) (half + 127) << 23);
    const auto scale2 = (Floats) ((Bits) (n - half + 127) << 23);
    auto result = p * scale1 * scale2;

    result = y < -126.0f ? Floats {} : result;
    result = y >= 128.0f ? Floats {} + infinity : result;
    lanes = y != y ? y : result;
}

enum class Function
{
    log2,
    exp2
};

template <int numLanes, Function function>
__attribute__ ((always_inline)) inline void apply (typename Lanes<numLanes>::Floats& lanes) noexcept
{
    if constexpr (function == Function::log2)
        log2Lanes<numLanes> (lanes);
    else
        exp2Lanes<numLanes> (lanes);
}

// Whole vectors, then the rest padded with ones (a value either function takes without an edge case).
template <int numLanes, Function function>
__attribute__ ((always_inline)) inline void runLanes (const float* in, float* out, int numValues) noexcept
{
    using Floats = typename Lanes<numLanes>::Floats;
    int i = 0;

    for (; i + numLanes <= numValues; i += numLanes)
    {
        Floats v;
        std::memcpy (&v, in + i, sizeof (v));
        apply<numLanes, function> (v);
        std::memcpy (out + i, &v, sizeof (v));
    }

    if (i < numValues)
    {
        const auto rest = (size_t) (numValues - i) * sizeof (float);
        Floats v = Floats {} + 1.0f;
        std::memcpy (&v, in + i, rest);
        apply<numLanes, function> (v);
        std::memcpy (out + i, &v, rest);
    }
}

using Run = void (*) (const float*, float*, int) noexcept;

void log2Plain (const float* in, float* out, int numValues) noexcept
{
    runLanes<4, Function::log2> (in, out, numValues);
}

void exp2Plain (const float* in, float* out, int numValues) noexcept
{
    runLanes<4, Function::exp2> (in, out, numValues);
}

#if CORVANE_CPU_DISPATCH
__attribute__ ((target ("avx2"))) void log2Avx2 (const float* in, float* out, int numValues) noexcept
{
    runLanes<8, Function::log2> (in, out, numValues);
}

__attribute__ ((target ("avx2"))) void exp2Avx2 (const float* in, float* out, int numValues) noexcept
{
    runLanes<8, Function::exp2> (in, out, numValues);
}

__attribute__ ((target ("avx512f,avx512dq,avx512vl"))) void log2Avx512 (const float* in, float* out, int numValues) noexcept
{
    runLanes<16, Function::log2> (in, out, numValues);
}

__attribute__ ((target ("avx512f,avx512dq,avx512vl"))) void exp2Avx512 (const float* in, float* out, int numValues) noexcept
{
    runLanes<16, Function::exp2> (in, out, numValues);
}
#endif

struct Runs
{
    Run log2, exp2;
};

Runs runsOf (CpuFeatures::InstructionSet build) noexcept
{
#if CORVANE_CPU_DISPATCH
    if (build == CpuFeatures::InstructionSet::avx512)
        return { &log2Avx512, &exp2Avx512 };

    if (build == CpuFeatures::InstructionSet::avx2)
        return { &log2Avx2, &exp2Avx2 };
#endif

    (void) build;
    return { &log2Plain, &exp2Plain };
}

// Chosen once, before any audio thread runs.
const Runs chosenRuns = runsOf (CpuFeatures::widest());
} // namespace

void BlockExpLog::log2 (const float* in, float* out, int numValues) noexcept
{
    chosenRuns.log2 (in, out, numValues);
}

void BlockExpLog::exp2 (const float* in, float* out, int numValues) noexcept
{
    chosenRuns.exp2 (in, out, numValues);
}

void BlockExpLog::log2 (CpuFeatures::InstructionSet build, const float* in, float* out, int numValues) noexcept
{
    runsOf (build).log2 (in, out, numValues);
}

void BlockExpLog::exp2 (CpuFeatures::InstructionSet build, const float* in, float* out, int numValues) noexcept
{
    runsOf (build).exp2 (in, out, numValues);
}

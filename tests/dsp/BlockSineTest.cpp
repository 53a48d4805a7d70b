/*
 * Checks that BlockSine::process matches std::sin bit for bit: over a sweep of evenly spaced float
 * bit patterns, over edge arguments run in place at every prefix length, and by whether the
 * lane-parallel path is active on machines that support it. sameBits and fromBits let inputs and
 * comparisons work on raw float bit patterns.
 */
#include "dsp/BlockSine.h"
#include "dsp/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
bool sameBits (float a, float b)
{
    // Compares representations, so 0.0 and -0.0 differ, while any two NaNs count as equal whatever
    // their payloads.
    return std::memcmp (&a, &b, sizeof (float)) == 0 || (std::isnan (a) && std::isnan (b));
}

float fromBits (std::uint32_t bits)
{
    float value;
    // memcpy reinterprets the bits without breaking aliasing rules.
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

TEST (BlockSineTest, GivesTheLibrarySineBitForBitOverTheWholeFastRange)
{
    // Every 61st bit pattern of both signs up to magnitude 131 (tiny, reduced and slow arguments), in
    // runs of a length that leaves a remainder after the lanes.
    constexpr int runLength = 1000003;
    std::vector<float> in, out (runLength);
    in.reserve (runLength);

    const auto check = [&]
    {
        BlockSine::process (in.data(), out.data(), (int) in.size());

        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_TRUE (sameBits (out[i], std::sin (in[i]))) << std::hexfloat << in[i];

        in.clear();
    };

    // Each pass pushes a value and its negative (the sign bit set), so in grows by two, and with
    // runLength 1000003 the check fires at exactly 1000002 samples.
    for (std::uint32_t bits = 0; bits < 0x43030000u; bits += 61)
    {
        in.push_back (fromBits (bits));
        in.push_back (fromBits (bits | 0x80000000u));

        if ((int) in.size() >= runLength - 1)
            check();
    }

    // Processes the final partial batch left over after the last full run.
    check();
}

TEST (BlockSineTest, EdgesLargeAndNonFiniteArgumentsAndInPlaceRuns)
{
    // Includes adjacent floats on either side of 2^-12, 0.75 and 120, zeros of both signs, a
    // denormal, large values, both infinities and NaN.
    std::vector<float> values { 0.0f, -0.0f, 0x1p-12f, 0x1.fffffep-13f, 1e-40f, 0.75f, 0x1.7ffffep-1f, 119.99999f, 120.0f, -120.0f, 1.0e4f, -3.0e6f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1.5707964f, 3.1415927f, -4.712389f };

    // Each prefix from 0 to the full list is processed in place with the same pointer in and out;
    // entries past the prefix must keep their input bits, so nothing beyond length is written.
    for (int length = 0; length <= (int) values.size(); ++length)
    {
        auto inPlace = values;
        BlockSine::process (inPlace.data(), inPlace.data(), length);

        for (int i = 0; i < (int) values.size(); ++i)
        {
            const auto expected = i < length ? std::sin (values[(size_t) i]) : values[(size_t) i];
            EXPECT_TRUE (sameBits (inPlace[(size_t) i], expected)) << "length " << length << ", " << values[(size_t) i];
        }
    }
}

TEST (BlockSineTest, RunsLaneParallelWhereTheLibraryUsesItsFusedMultiplyAddBuild)
{
#if CORVANE_CPU_DISPATCH
    // Without both features the library sine handles every sample, so there is no lane path to
    // check.
    if (! CpuFeatures::hasFmaAndAvx2())
        GTEST_SKIP() << "no FMA and AVX2: the library's sine serves every sample";

    EXPECT_TRUE (BlockSine::isVectorised());
#else
    GTEST_SKIP() << "the lane-parallel sine is built for x86-64 without ThreadSanitizer";
#endif
}

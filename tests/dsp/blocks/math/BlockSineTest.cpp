/*
 * Checks the block sine routine. It measures ulp error against double-precision sin over sweeps
 * below and above the 4096 limit, and requires bit-for-bit agreement of every supported
 * instruction-set build with the plain build and with the single-value sine. It also checks zeros,
 * tiny, huge and non-finite arguments, in-place runs with untouched tails, and the within-two
 * polynomial path on its own. Every sweep goes through one helper that pairs each bit pattern with
 * its negation and hands the values over in bounded runs.
 */
#include "dsp/blocks/math/BlockSine.h"

#include "common/FloatBits.h"
#include "dsp/blocks/math/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

namespace
{
using InstructionSet = CpuFeatures::InstructionSet;

/** The error of a result in units of the last place of the exact sine rounded to a float. */
double ulpError (float result, float x)
{
    const auto exact = std::sin ((double) x);
    const auto magnitude = std::abs ((float) exact);
    // Below the smallest normal, one ulp is the denormal spacing 2^−149. Otherwise it is 2^(ilogb
    // − 23), for example 2^−24 for a sine of 0.75, whose ilogb is −1.
    const auto ulp = magnitude < std::numeric_limits<float>::min() ? 0x1p-149 : std::ldexp (1.0, std::ilogb (magnitude) - 23);
    return std::abs ((double) result - exact) / ulp;
}

/** Every step-th bit pattern of both signs below the given one, in runs of a length that leaves a
    remainder after the lanes, each run handed to check (arguments, count). */
template <typename Check>
void sweep (std::uint32_t endBits, std::uint32_t step, Check&& check)
{
    // Two values are appended per pattern, so a run fills to 100004 values, which the reservation
    // of runLength + 1 holds without reallocating.
    constexpr int runLength = 100003;
    std::vector<float> arguments;
    arguments.reserve (runLength + 1);

    // The 64-bit counter stops the loop at bounds near the top of the range instead of wrapping
    // around.
    for (std::uint64_t bits = 0; bits < endBits; bits += step)
    {
        arguments.push_back (fromBits ((std::uint32_t) bits));
        arguments.push_back (fromBits ((std::uint32_t) bits | 0x80000000u));

        if ((int) arguments.size() >= runLength)
        {
            check (arguments);
            arguments.clear();
        }
    }

    // Hands over the last, shorter run, which may be empty.
    check (arguments);
}

// Sweeps are split at this bound so that arguments on both sides of it are measured separately.
constexpr std::uint32_t fastLimitBits = 0x45800000u; // 4096
constexpr std::uint32_t infinityBits = 0x7f800000u;
} // namespace

TEST (BlockSineTest, StaysWithinTwoAndAHalfUlpOfTheExactSine)
{
    // Every 13th float below the fast limit, then every 9973rd up to the largest: both reductions.
    for (const auto& [endBits, step] : { std::pair { fastLimitBits, 13u }, std::pair { infinityBits, 9973u } })
    {
        auto worst = 0.0;
        auto worstArgument = 0.0f;
        std::vector<float> results;

        // The results vector is reused across runs, and the worst error with its argument is kept
        // across all of them for the message and the printout.
        sweep (endBits, step, [&] (const std::vector<float>& arguments)
               {
                   results.resize (arguments.size());
                   BlockSine::process (arguments.data(), results.data(), (int) arguments.size());

                   for (size_t i = 0; i < arguments.size(); ++i)
                   {
                       const auto error = ulpError (results[i], arguments[i]);
                       if (error > worst)
                       {
                           worst = error;
                           worstArgument = arguments[i];
                       }
                   } });

        EXPECT_LE (worst, 2.5) << std::hexfloat << worstArgument;
        std::cout << "worst error below " << std::hexfloat << fromBits (endBits) << std::defaultfloat << ": " << worst << " ulp at " << worstArgument << std::endl;
    }
}

TEST (BlockSineTest, EveryInstructionSetBuildAndSingleValuesGiveTheSameBits)
{
    std::vector<InstructionSet> sets;
    for (const auto set : { InstructionSet::plain, InstructionSet::avx2, InstructionSet::avx512 })
        if (CpuFeatures::supports (set))
            sets.push_back (set);

    std::cout << "instruction-set builds compared: " << sets.size() << std::endl;
    std::vector<float> expected, actual;

    // Every 7th float below the fast limit, every 997th above it, infinities and NaNs included.
    for (const auto& [endBits, step] : { std::pair { fastLimitBits, 7u }, std::pair { 0x80000000u, 997u } })
    {
        sweep (endBits, step, [&] (const std::vector<float>& arguments)
               {
                   const auto n = (int) arguments.size();
                   expected.resize ((size_t) n);
                   actual.resize ((size_t) n);
                   // The plain build over the whole run is the reference. Every 101st value is
                   // also compared with the single-value sine, and memcmp requires each other
                   // build to match byte for byte, NaN bits included.
                   BlockSine::process (InstructionSet::plain, arguments.data(), expected.data(), n);

                   for (int i = 0; i < n; i += 101)
                       ASSERT_TRUE (sameBits (BlockSine::sine (arguments[(size_t) i]), expected[(size_t) i])) << std::hexfloat << arguments[(size_t) i];

                   for (const auto set : sets)
                   {
                       BlockSine::process (set, arguments.data(), actual.data(), n);
                       ASSERT_EQ (0, std::memcmp (expected.data(), actual.data(), sizeof (float) * (size_t) n)) << "build " << (int) set;
                   } });
    }
}

TEST (BlockSineTest, EdgesLargeAndNonFiniteArgumentsAndInPlaceRuns)
{
    const auto infinity = std::numeric_limits<float>::infinity();
    const std::vector<float> values { 0.0f, -0.0f, 0x1p-12f, 0x1.fffffep-13f, 1e-40f, -1e-40f, 0.75f, 4095.9998f, 4096.0f, -4096.0f, 1.0e4f, -3.0e6f, 0x1p25f, 0x1.fffffep24f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), infinity, -infinity, std::numeric_limits<float>::quiet_NaN(), 1.5707964f, 3.1415927f, -4.712389f };

    // For each prefix length from 0 to the whole list, processing in place may change only the
    // first length entries. Finite arguments must be within 2.5 ulp, infinities and NaN must give
    // NaN, and everything past length must keep its bits.
    for (int length = 0; length <= (int) values.size(); ++length)
    {
        auto inPlace = values;
        BlockSine::process (inPlace.data(), inPlace.data(), length);

        for (int i = 0; i < (int) values.size(); ++i)
        {
            const auto x = values[(size_t) i];
            const auto y = inPlace[(size_t) i];

            if (i >= length)
                EXPECT_TRUE (sameBits (y, x));
            else if (! std::isfinite (x))
                EXPECT_TRUE (std::isnan (y)) << x;
            else
                EXPECT_LE (ulpError (y, x), 2.5) << "length " << length << ", " << std::hexfloat << x;
        }
    }

    // Zeros keep their sign, tiny arguments are their own sine.
    for (const auto x : { 0.0f, -0.0f, 1e-40f, -0x1.fffffep-13f })
        EXPECT_TRUE (sameBits (BlockSine::sine (x), x)) << x;

    // Exact values at the largest float and at multiples of pi/2 far out, worked out in high precision.
    EXPECT_FLOAT_EQ (BlockSine::sine (std::numeric_limits<float>::max()), -0.521876523f);
    EXPECT_FLOAT_EQ (BlockSine::sine (1.0e4f), -0.305614388f);
}

// processWithinTwo is measured only for arguments of magnitude up to 2, with a looser 3.5 ulp
// limit. The plain result is the reference for the wider builds and, at every 101st value, for
// sineWithinTwo.
TEST (BlockSineTest, WithinTwoThePolynomialAloneStaysWithinThreeAndAHalfUlpWithTheSameBitsInEveryBuild)
{
    std::vector<InstructionSet> sets;
    for (const auto set : { InstructionSet::avx2, InstructionSet::avx512 })
        if (CpuFeatures::supports (set))
            sets.push_back (set);

    auto worst = 0.0;
    auto worstArgument = 0.0f;
    std::vector<float> expected, actual;

    // Every 7th float of both signs up to 2.
    sweep (0x40000001u, 7u, [&] (const std::vector<float>& arguments)
           {
               const auto n = (int) arguments.size();
               expected.resize ((size_t) n);
               actual.resize ((size_t) n);
               BlockSine::processWithinTwo (InstructionSet::plain, arguments.data(), expected.data(), n);

               for (int i = 0; i < n; ++i)
               {
                   const auto error = ulpError (expected[(size_t) i], arguments[(size_t) i]);
                   if (error > worst)
                   {
                       worst = error;
                       worstArgument = arguments[(size_t) i];
                   }

                   if (i % 101 == 0)
                       ASSERT_TRUE (sameBits (BlockSine::sineWithinTwo (arguments[(size_t) i]), expected[(size_t) i]));
               }

               for (const auto set : sets)
               {
                   BlockSine::processWithinTwo (set, arguments.data(), actual.data(), n);
                   ASSERT_EQ (0, std::memcmp (expected.data(), actual.data(), sizeof (float) * (size_t) n)) << "build " << (int) set;
               } });

    EXPECT_LE (worst, 3.5) << std::hexfloat << worstArgument;
    std::cout << "worst error within 2: " << worst << " ulp at " << worstArgument << std::endl;

    // Zeros keep their sign, a denormal comes back unchanged, and NaN stays NaN.
    for (const auto x : { 0.0f, -0.0f, 1e-40f })
        EXPECT_TRUE (sameBits (BlockSine::sineWithinTwo (x), x));
    EXPECT_TRUE (std::isnan (BlockSine::sineWithinTwo (std::numeric_limits<float>::quiet_NaN())));
}

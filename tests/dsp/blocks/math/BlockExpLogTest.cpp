/*
 * Checks the block log2 and exp2 routines in three ways: ulp error against long double references
 * over dense bit-pattern sweeps, exact results at edge inputs and at powers of two, and
 * bit-for-bit agreement of every supported instruction-set build with the plain build. sweep turns
 * ranges of bit patterns into floats, edges lists hand-picked hard cases, and run applies one
 * routine under a chosen build into a fresh vector. The last test also runs in place with
 * denormals flushed, and over short runs each followed by a guard value.
 */
#include "dsp/blocks/math/BlockExpLog.h"

#include "common/FloatBits.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

namespace
{
using Build = CpuFeatures::InstructionSet;

constexpr auto infinity = std::numeric_limits<float>::infinity();
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

// The distance of a result from the exact value, in units of the last place of the exact value rounded to float.
double ulpError (float result, long double exact)
{
    int exponent = 0;
    // frexp puts the exact value, rounded to float, into [0.5, 1) × 2^e, so one ulp is 2^(e − 24).
    // For exact = 1, e is 1 and the ulp is 2^−23.
    std::frexp (static_cast<float> (exact), &exponent);
    return (double) (std::fabs ((long double) result - exact) / std::ldexp (1.0L, exponent - 24));
}

// Every step-th bit pattern from first up to (not including) last.
std::vector<float> sweep (std::uint32_t first, std::uint32_t last, std::uint32_t step)
{
    std::vector<float> values;

    // Counting in 64 bits lets a last bound near the top of the 32-bit range end the loop instead
    // of wrapping back to zero and running forever.
    for (auto bits = (std::uint64_t) first; bits < last; bits += step)
        values.push_back (fromBits ((std::uint32_t) bits));

    return values;
}

// Hard cases: signed zeros, denormals down to the smallest, the smallest normal, values just
// around 1 and 0.5, arguments near the exp2 underflow and overflow bounds (−126 to −149, 127 to
// 128), the largest magnitudes, and infinities and NaNs of both signs.
const std::vector<float> edges { 0.0f, -0.0f, 1e-40f, -1e-40f, 0x1p-149f, std::numeric_limits<float>::min(), 0x1.fffffcp-127f, 1.0f, -1.0f, 2.0f, 0.5f, 0x1.6a09e6p-1f, 0x1.6a09e8p-1f, 0x1.fffffep-1f, 0x1.000002p+0f, -126.0f, -126.00001f, -125.99999f, -127.0f, -127.5f, -149.0f, -1000.0f, 127.0f, 127.99999f, 128.0f, 1000.0f, 0.49999997f, 0.5f, -0.5f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), infinity, -infinity, notANumber, -notANumber };

std::vector<float> run (void (*function) (Build, const float*, float*, int), Build build, const std::vector<float>& in)
{
    // Output goes to a separate vector, so this path never runs in place.
    std::vector<float> out (in.size());
    function (build, in.data(), out.data(), (int) in.size());
    return out;
}

// These wrappers give both routines one plain function type, so either can be passed through a
// single pointer to run and to the loops below.
void log2In (Build build, const float* in, float* out, int n) { BlockExpLog::log2 (build, in, out, n); }
void exp2In (Build build, const float* in, float* out, int n) { BlockExpLog::exp2 (build, in, out, n); }
} // namespace

TEST (BlockExpLogTest, StaysWithinAFewUlpOverDenseSweeps)
{
    // log2 over every positive normal float in steps of 307 bit patterns, exp2 over [-126, 128) of both signs.
    const auto logArguments = sweep (0x00800000u, 0x7f800000u, 307);
    std::vector<float> logs (logArguments.size());
    BlockExpLog::log2 (logArguments.data(), logs.data(), (int) logs.size());

    auto worstLog = 0.0;
    for (size_t i = 0; i < logs.size(); ++i)
        worstLog = std::max (worstLog, ulpError (logs[i], std::log2 ((long double) logArguments[i])));

    auto expArguments = sweep (0x00000000u, 0x43000000u, 211);
    const auto negative = sweep (0x80000000u, 0xc2fc0001u, 211);
    expArguments.insert (expArguments.end(), negative.begin(), negative.end());
    std::vector<float> powers (expArguments.size());
    BlockExpLog::exp2 (expArguments.data(), powers.data(), (int) powers.size());

    auto worstExp = 0.0;
    for (size_t i = 0; i < powers.size(); ++i)
        worstExp = std::max (worstExp, ulpError (powers[i], std::exp2 ((long double) expArguments[i])));

    // The limits are 3 ulp for log2 and 1.5 ulp for exp2. The worst errors are also printed, so
    // the margin shows even when the test passes.
    EXPECT_LE (worstLog, 3.0);
    EXPECT_LE (worstExp, 1.5);
    std::cout << "worst error: log2 " << worstLog << " ulp, exp2 " << worstExp << " ulp" << std::endl;
}

TEST (BlockExpLogTest, EdgesPowersOfTwoAndTheUnitGain)
{
    struct Case
    {
        float x, log2, exp2;
    };

    // log2 accepts a relative error of 1e−6 for finite nonzero expectations, while exp2 must match
    // bit for bit. The table expects denormal inputs to be treated as zero (log2 gives −∞, exp2
    // gives 1), exp2 below −126 to give 0 rather than a denormal, and exp2 to overflow to ∞ at
    // 128.
    const std::vector<Case> cases {
        { 0.0f, -infinity, 1.0f },
        { -0.0f, -infinity, 1.0f },
        { 1e-40f, -infinity, 1.0f },
        { -1e-40f, -infinity, 1.0f },
        { std::numeric_limits<float>::min(), -126.0f, 1.0f },
        { 1.0f, 0.0f, 2.0f },
        { -1.0f, notANumber, 0.5f },
        { -126.0f, notANumber, std::numeric_limits<float>::min() },
        { -126.00002f, notANumber, 0.0f },
        { -1000.0f, notANumber, 0.0f },
        { 127.0f, std::log2 (127.0f), 0x1p127f },
        { 128.0f, 7.0f, infinity },
        { std::numeric_limits<float>::max(), 128.0f, infinity },
        { infinity, infinity, infinity },
        { -infinity, notANumber, 0.0f },
        { notANumber, notANumber, notANumber },
    };

    for (const auto& c : cases)
    {
        float log2 = 0.0f, exp2 = 0.0f;
        BlockExpLog::log2 (&c.x, &log2, 1);
        BlockExpLog::exp2 (&c.x, &exp2, 1);
        EXPECT_TRUE (sameBits (log2, c.log2) || std::abs (log2 - c.log2) <= 1e-6f * std::abs (c.log2)) << std::hexfloat << c.x << " log2 " << log2;
        EXPECT_TRUE (sameBits (exp2, c.exp2)) << std::hexfloat << c.x << " exp2 " << exp2;
    }

    // Powers of two come out exact both ways, so 0 dB is exactly unit gain.
    for (int k = -126; k < 128; ++k)
    {
        // k covers every normal exponent, so 2^k is a normal float and k is exactly representable.
        const auto power = std::ldexp (1.0f, k), exponent = (float) k;
        float log2 = 0.0f, exp2 = 0.0f;
        BlockExpLog::log2 (&power, &log2, 1);
        BlockExpLog::exp2 (&exponent, &exp2, 1);
        EXPECT_EQ (log2, exponent);
        EXPECT_EQ (exp2, power);
    }
}

TEST (BlockExpLogTest, EveryBuildGivesTheSameBitsInEveryRunLengthAndWithDenormalsFlushed)
{
    // All edges, then every 1009th bit pattern (both signs, denormals, infinities and NaNs among them).
    auto values = edges;
    const auto all = sweep (0u, 0xffffffffu, 1009);
    values.insert (values.end(), all.begin(), all.end());

    for (auto* function : { &log2In, &exp2In })
    {
        // The plain build's results are the reference. Each supported build must reproduce them
        // bit for bit out of place, in place with denormals flushed, and over short runs.
        const auto expected = run (function, Build::plain, values);

        for (auto build : { Build::plain, Build::avx2, Build::avx512 })
        {
            // Unsupported builds are skipped. On a machine without the wider instructions, only
            // the plain build is compared with itself.
            if (! CpuFeatures::supports (build))
                continue;

            SCOPED_TRACE ((int) build);
            auto flushed = values;

            {
                // Flushing denormals for this call must not change any bit, which agrees with
                // denormal inputs already being treated as zero.
                juce::ScopedNoDenormals noDenormals;
                function (build, flushed.data(), flushed.data(), (int) flushed.size());
            }

            const auto actual = run (function, build, values);

            for (size_t i = 0; i < values.size(); ++i)
            {
                ASSERT_TRUE (sameBits (actual[i], expected[i])) << std::hexfloat << values[i];
                ASSERT_TRUE (sameBits (flushed[i], expected[i])) << std::hexfloat << values[i];
            }

            // Runs of every length up to three vectors and from every offset, in place: each value
            // comes out as in the long run, and nothing past the run is written.
            for (int length = 0; length <= 48; ++length)
            {
                for (int offset = 0; offset < 3; ++offset)
                {
                    // Each buffer holds length + 1 values, and the last one is a guard whose bits
                    // must survive the call. Offsets 0 to 2 shift which input lands at each
                    // position of the run.
                    std::vector<float> buffer (values.begin() + offset, values.begin() + offset + length + 1);
                    const auto guard = buffer.back();
                    function (build, buffer.data(), buffer.data(), length);

                    for (int i = 0; i < length; ++i)
                        ASSERT_TRUE (sameBits (buffer[(size_t) i], expected[(size_t) (offset + i)])) << length << " " << offset;

                    ASSERT_TRUE (sameBits (buffer.back(), guard));
                }
            }
        }
    }
}

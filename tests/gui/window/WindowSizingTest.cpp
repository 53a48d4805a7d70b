/*
 * Checks that a requested size is truncated to whole pixels and clamped to its bounds, while input
 * that is not finite, exceeds int range, or meets a zero maximum gives 839.
 */
#include "gui/window/WindowSizing.h"

#include <gtest/gtest.h>

#include <limits>

TEST (WindowSizing, SanePixelSizes)
{
    using S = WindowSizing;
    EXPECT_EQ (S::toSanePixelSize (1000.7, 839, 839, 1500), 1000);
    EXPECT_EQ (S::toSanePixelSize (5000.0, 839, 839, 1500), 1500);
    EXPECT_EQ (S::toSanePixelSize (12.0, 839, 839, 1500), 839);
    EXPECT_EQ (S::toSanePixelSize (std::numeric_limits<double>::quiet_NaN(), 839, 839, 1500), 839);
    EXPECT_EQ (S::toSanePixelSize (std::numeric_limits<double>::infinity(), 839, 839, 1500), 839);
    // Unlike 5000, which clamps to 1500, a value beyond int range is handled like NaN and falls
    // back to 839.
    EXPECT_EQ (S::toSanePixelSize (3.0e9, 839, 839, 1500), 839);
    EXPECT_EQ (S::toSanePixelSize (1000.0, 839, 839, 0), 839) << "no screen: the minimum";
}

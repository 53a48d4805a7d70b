#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/** True when both floats have the same bits, or both are NaN (of any payload). */
inline bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0 || (std::isnan (a) && std::isnan (b));
}

/** The float with the given bit pattern. */
inline float fromBits (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

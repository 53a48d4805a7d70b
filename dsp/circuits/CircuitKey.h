#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <string_view>

/** One entry of a circuit's key table: the key and the value its slot holds until it is written. */
struct CircuitKey
{
    std::string_view name;
    float defaultValue;
};

/** The slot of a key in a table (exact, case-sensitive match), or the table's size when the key is not in it.
    Usable at compile time, so the circuits name their slots by key without a second list of indices.
*/
template <std::size_t numKeys>
constexpr std::size_t findCircuitKey (const std::array<CircuitKey, numKeys>& table, std::string_view key) noexcept
{
    for (std::size_t i = 0; i < numKeys; ++i)
        if (table[i].name == key)
            return i;

    return numKeys;
}

/** The same for a key that arrives as a string at run time. */
template <std::size_t numKeys>
std::size_t findCircuitKey (const std::array<CircuitKey, numKeys>& table, const juce::String& key) noexcept
{
    return findCircuitKey (table, std::string_view (key.toRawUTF8(), key.getNumBytesAsUTF8()));
}

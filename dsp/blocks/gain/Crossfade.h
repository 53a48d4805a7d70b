#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Fades destination in from silence while source fades out over one block: at sample k of n the
    gains are k / n and 1 - k / n, so a signal present in both keeps its level.
*/
void crossfadeInto (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination) noexcept;

#pragma once

#include "core/EditorInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in window for a processor, as the plug-in's entry (plugin/) hands it to the processor to make
    its editor with. It sees only EditorInterface, so neither the entry nor the processor needs the
    window's own headers. Message thread; the caller owns the editor. */
juce::AudioProcessorEditor* createCorvaneEditor (EditorInterface&);

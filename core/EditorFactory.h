#pragma once

#include "core/EditorInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The one way from the processor to its editor. Defined in the gui library (gui/window/EditorFactory.cpp),
    which sees only EditorInterface, so the processor's files need nothing of the editor and the editor's
    nothing of the processor. Message thread; the caller owns the editor. */
juce::AudioProcessorEditor* createCorvaneEditor (EditorInterface&);

#pragma once

#include "core/EditorInterface.h"
#include "gui/window/WindowSizeStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The window's size rules. It opens at the size kept with the instance, else at the machine's default size
    from the settings file, else at its design size, and only at a size that a screen here can show. It
    keeps the design frame's aspect ratio, from the design size up to nine tenths of the displays. Message
    thread only. */
class WindowSizing
{
public:
    /** Works on the given window, whose size the store keeps. */
    WindowSizing (juce::AudioProcessorEditor& window, EditorInterface& processor, WindowSizeStore& sizeStore);

    /** Gives the window its opening size and its resize limits. */
    void applyInitialSize();

    /** Makes the window resizable within the limits; only limits that have changed are set again. */
    void updateResizeLimits();

    /** Keeps the window's current size in the settings file as the machine's default size. */
    void saveAsDefaultSize();

    /** The largest pixel size the window may take, from the displays' user areas. */
    static juce::Point<int> getMaximumWindowSize();

    /** A size read from a file as a pixel count within [minimum, maximum]; a value that is no number or
        lies beyond any screen gives the design size. */
    static int toSanePixelSize (double value, int designSize, int minimum, int maximum);

private:
    juce::AudioProcessorEditor& window;
    EditorInterface& audioProcessor;
    WindowSizeStore& sizeStore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowSizing)
};

#pragma once

#include "gui/presets/PresetBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Keeps the window's size in the plug-in state ("MODERNW" / "MODERNH"), where the next window of the
    instance and the host's saved project find it (getStoredSize). Only sizes set once the window has been
    open for a moment are kept, not those of the host opening it. Each store tells the host that the state
    has changed without touching any parameter, so that the host saves it and the preset's modified marker
    is left alone. */
class WindowSizeStore : public juce::MultiTimer
{
public:
    WindowSizeStore (juce::Component& window, PresetBar& stateAccess, juce::AudioProcessor& processor);

    /** The window has been shown for the first time: starts the wait before the first size is kept. */
    void windowOpened();

    /** The window has a new size: it is kept shortly after the last of a series of resizes. */
    void windowResized();

    void timerCallback (int timerID) override;

    /** The size kept in the state, 0 where there is none; it comes from a file, so it may be any number. */
    juce::Point<double> getStoredSize() const;

    static constexpr int storeTimer = 0, gateTimer = 1;
    static constexpr int gateMilliseconds = 2500, storeDelayMilliseconds = 100;

private:
    void keepWindowSize();

    juce::Component& window;
    PresetBar& stateAccess;
    juce::AudioProcessor& audioProcessor;
    bool gateOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowSizeStore)
};

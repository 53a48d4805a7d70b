#include "gui/window/WindowSizeStore.h"

WindowSizeStore::WindowSizeStore (juce::Component& windowToWatch, PresetBar& state, juce::AudioProcessor& processor)
    : window (windowToWatch)
    , stateAccess (state)
    , audioProcessor (processor)
{
}

void WindowSizeStore::windowOpened()
{
    if (! gateOpen)
        startTimer (gateTimer, gateMilliseconds);
}

void WindowSizeStore::windowResized()
{
    if (gateOpen)
        startTimer (storeTimer, storeDelayMilliseconds);
}

void WindowSizeStore::timerCallback (int timerID)
{
    stopTimer (timerID);

    if (timerID == gateTimer)
        gateOpen = true;
    else if (timerID == storeTimer)
        keepWindowSize();
}

juce::Point<double> WindowSizeStore::getStoredSize() const
{
    return { (double) stateAccess.getStateValue ("width", "MODERNW"), (double) stateAccess.getStateValue ("height", "MODERNH") };
}

void WindowSizeStore::keepWindowSize()
{
    stateAccess.setStateValue (window.getWidth(), "width", "MODERNW");
    stateAccess.setStateValue (window.getHeight(), "height", "MODERNH");

    // The size is state outside the parameters: the host learns that it should save, and no parameter
    // (nor the count of edits behind the modified marker) moves.
    audioProcessor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

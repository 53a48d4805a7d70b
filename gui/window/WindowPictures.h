#pragma once

#include "gui/images/PictureStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The pictures one window draws. While the window can be seen it holds them in the PictureStore (a lease);
    out of sight it lets them go, and the store frees them a while later. Once per size and display scale,
    before the window's paint draws them, a pass lists the pictures the painted part shows so that the store
    decodes them side by side. Message thread only. */
class WindowPictures
{
public:
    /** drawBackground draws what the window paints under its children. */
    WindowPictures (juce::Component& window, std::function<void (juce::Graphics&)> drawBackground);

    /** Called first in the window's paint: takes the pictures (gathering them when the size or scale has
        changed) and makes the draws of this paint use them. */
    void beginPaint (juce::Graphics&);

    /** Called from the window's paintOverChildren. */
    void endPaint();

    /** Takes or gives up the hold on the pictures; the next paint takes it again. */
    void setInUse (bool inUse);
    bool isInUse() const noexcept { return lease != nullptr; }

    PictureStore& getStore() noexcept { return store; }

private:
    void gather (juce::Graphics&);

    juce::Component& window;
    std::function<void (juce::Graphics&)> drawBackground;
    PictureStore& store { *PictureStore::getInstance() };
    std::unique_ptr<PictureStore::Lease> lease; // while the window can be seen
    float gatheredScale = 0.0f; // display scale and bounds the pictures were last gathered for
    juce::Rectangle<int> gatheredBounds;

    JUCE_DECLARE_NON_COPYABLE (WindowPictures)
};

#pragma once

#include "XlibConnection.h"

#include <juce_graphics/juce_graphics.h>

#include <dlfcn.h>
#include <memory>

/** The virtual screen's own pointer, moved and clicked as a user's mouse through the server's XTest
    extension, so that the plug-in's window receives the events from the X server like any others. Xlib and
    XTest are reached at run time, as the framework reaches Xlib. */
class PointerInput
{
public:
    PointerInput() = default;

    bool isAvailable() const noexcept { return display != nullptr && sync != nullptr && fakeMotion != nullptr && fakeButton != nullptr; }

    void moveTo (juce::Point<int> screenPosition) const
    {
        fakeMotion (display, -1, screenPosition.x, screenPosition.y, 0);
        sync (display, 0);
    }

    /** A press and a release of the left button, sent to the server together. */
    void click() const
    {
        fakeButton (display, 1, 1, 0);
        fakeButton (display, 1, 0, 0);
        sync (display, 0);
    }

    /** The left button held down, and let go again; a drag moves between them. */
    void press() const
    {
        fakeButton (display, 1, 1, 0);
        sync (display, 0);
    }

    void release() const
    {
        fakeButton (display, 1, 0, 0);
        sync (display, 0);
    }

private:
    template <typename Function>
    Function lookUpXTest (const char* name) const
    {
        return xtest != nullptr ? reinterpret_cast<Function> (dlsym (xtest.get(), name)) : nullptr;
    }

    // Declared first, so closed last: closing the display runs clean-up code that XTest registered on it.
    const std::unique_ptr<void, int (*) (void*)> xtest { dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL), dlclose };
    const XlibConnection xlib;
    void* const display = xlib.getDisplay();
    int (*const sync) (void*, int) = xlib.lookUp<decltype (sync)> ("XSync");
    int (*const fakeMotion) (void*, int, int, int, unsigned long) = lookUpXTest<decltype (fakeMotion)> ("XTestFakeMotionEvent");
    int (*const fakeButton) (void*, unsigned int, int, unsigned long) = lookUpXTest<decltype (fakeButton)> ("XTestFakeButtonEvent");

    JUCE_DECLARE_NON_COPYABLE (PointerInput)
};

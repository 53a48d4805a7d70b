#pragma once

#include <juce_graphics/juce_graphics.h>

#include <dlfcn.h>

/** The virtual screen's own pointer, moved and clicked as a user's mouse through the server's XTest
    extension, so that the plug-in's window receives the events from the X server like any others. Xlib and
    XTest are reached at run time, as the framework reaches Xlib. */
class PointerInput
{
public:
    PointerInput()
        : xlib (dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
        , xtest (dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        if (xlib == nullptr || xtest == nullptr)
            return;

        openDisplay = reinterpret_cast<decltype (openDisplay)> (dlsym (xlib, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype (closeDisplay)> (dlsym (xlib, "XCloseDisplay"));
        sync = reinterpret_cast<decltype (sync)> (dlsym (xlib, "XSync"));
        fakeMotion = reinterpret_cast<decltype (fakeMotion)> (dlsym (xtest, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<decltype (fakeButton)> (dlsym (xtest, "XTestFakeButtonEvent"));

        if (openDisplay != nullptr && closeDisplay != nullptr && sync != nullptr && fakeMotion != nullptr && fakeButton != nullptr)
            display = openDisplay (nullptr);
    }

    ~PointerInput()
    {
        if (display != nullptr)
            closeDisplay (display);

        for (auto* library : { xtest, xlib })
            if (library != nullptr)
                dlclose (library);
    }

    bool isAvailable() const noexcept { return display != nullptr; }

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

private:
    void* xlib = nullptr;
    void* xtest = nullptr;
    void* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (void*) = nullptr;
    int (*sync) (void*, int) = nullptr;
    int (*fakeMotion) (void*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton) (void*, unsigned int, int, unsigned long) = nullptr;
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PointerInput)
};

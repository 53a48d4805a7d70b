#pragma once

#include <dlfcn.h>

#include <initializer_list>

/** A virtual screen without a window manager lacks the window-manager atoms; the framework looks them up
    once, only if they exist, and a top-level window then sends requests the server rejects (which ends the
    process). Creating them before the framework opens its display gives the screen what any desktop has.
    The connection stays open for the life of the process: a virtual server that loses its last client
    starts afresh, without them. Xlib is reached at run time, as the framework reaches it, and its header
    is left out: its macros (None, Bool, Status) break headers included after it. Returns false when there
    is no screen. */
inline bool createWindowManagerAtoms()
{
    static const bool created = []
    {
        auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

        if (xlib == nullptr)
            return false;

        auto* openDisplay = reinterpret_cast<void* (*) (const char*)> (dlsym (xlib, "XOpenDisplay"));
        auto* internAtom = reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (xlib, "XInternAtom"));
        auto* display = openDisplay != nullptr && internAtom != nullptr ? openDisplay (nullptr) : nullptr;

        if (display == nullptr)
            return false;

        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE" })
            internAtom (display, name, 0); // only_if_exists: False

        return true;
    }();

    return created;
}

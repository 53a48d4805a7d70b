#pragma once

#include <dlfcn.h>

#include <initializer_list>

/** A virtual screen without a window manager lacks the window-manager atoms; the framework looks them up
    once, only if they exist, and a top-level window then sends requests the server rejects (which ends the
    process). Creating them before the framework opens its display gives the screen what any desktop has.
    The connection stays open until the process exits: a virtual server that loses its last client starts
    afresh, without them. It is closed at exit all the same, so that a leak checker sees nothing left over.
    Xlib is reached at run time, as the framework reaches it, and its header is left out: its macros (None,
    Bool, Status) break headers included after it. Returns false when there is no screen. */
inline bool createWindowManagerAtoms()
{
    struct Connection
    {
        Connection()
        {
            auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

            if (xlib == nullptr)
                return;

            auto* openDisplay = reinterpret_cast<void* (*) (const char*)> (dlsym (xlib, "XOpenDisplay"));
            auto* internAtom = reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (xlib, "XInternAtom"));
            closeDisplay = reinterpret_cast<int (*) (void*)> (dlsym (xlib, "XCloseDisplay"));

            if (openDisplay == nullptr || internAtom == nullptr || closeDisplay == nullptr)
                return;

            display = openDisplay (nullptr);

            if (display != nullptr)
                for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE" })
                    internAtom (display, name, 0); // only_if_exists: False
        }

        ~Connection()
        {
            if (display != nullptr)
                closeDisplay (display);
        }

        Connection (const Connection&) = delete;
        Connection& operator= (const Connection&) = delete;

        void* display = nullptr;
        int (*closeDisplay) (void*) = nullptr;
    };

    static const Connection connection;
    return connection.display != nullptr;
}

#pragma once

#include <juce_core/juce_core.h>

#include <dlfcn.h>

/** Xlib reached at run time, as the framework reaches it: the library and one connection to the virtual
    screen, both closed again on destruction, and the library's functions looked up by name. */
class XlibConnection
{
public:
    XlibConnection()
        : library (dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        closeDisplay = lookUp<int (*) (void*)> ("XCloseDisplay");
        const auto openDisplay = lookUp<void* (*) (const char*)> ("XOpenDisplay");

        if (openDisplay != nullptr && closeDisplay != nullptr)
            display = openDisplay (nullptr);
    }

    ~XlibConnection()
    {
        if (display != nullptr)
            closeDisplay (display);

        if (library != nullptr)
            dlclose (library);
    }

    /** The connection, or nullptr where the library or the screen could not be reached. */
    void* getDisplay() const noexcept { return display; }

    /** One of the library's functions; nullptr where it is missing. */
    template <typename Function>
    Function lookUp (const char* name) const
    {
        return library != nullptr ? reinterpret_cast<Function> (dlsym (library, name)) : nullptr;
    }

private:
    void* const library;
    int (*closeDisplay) (void*) = nullptr;
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (XlibConnection)
};

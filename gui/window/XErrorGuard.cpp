// The module header brings the X headers and the framework's window-system access only when asked for
// before it is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/window/XErrorGuard.h"

#include <atomic>

#if JUCE_LINUX || JUCE_BSD
    #include <dlfcn.h>

namespace
{
// Written on the message thread, read by the handler on whichever thread Xlib reports an error.
std::atomic<XErrorHandler> previousHandler { nullptr };
std::atomic<::Display*> guardedDisplay { nullptr };
std::atomic<bool> active { false };

int numGuards = 0;
bool installed = false;

int handleError (::Display* display, XErrorEvent* event)
{
    if (active.load() && display != nullptr && display == guardedDisplay.load())
        return 0;

    if (auto* previous = previousHandler.load())
        return previous (display, event);

    return 0;
}

// A handler installed after ours may keep a pointer to ours and call it; the library must then never be
// unloaded under it.
void keepLibraryLoaded()
{
    Dl_info info {};

    if (dladdr (reinterpret_cast<void*> (&handleError), &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

::Display* getFrameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

void activate()
{
    auto* display = getFrameworkDisplay();

    if (display == nullptr)
        return;

    guardedDisplay = display;

    if (! installed)
    {
        previousHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (handleError);
        installed = true;
    }

    active = true;
}

void deactivate()
{
    auto* display = guardedDisplay.load();

    if (display == nullptr || ! active.load())
        return;

    // Without the framework's window system its Xlib binding is gone too: the handler stays in place,
    // passing everything on.
    if (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
    {
        active = false;
        guardedDisplay = nullptr;
        keepLibraryLoaded();
        return;
    }

    auto* symbols = juce::X11Symbols::getInstance();

    // Errors of requests already sent (destroying a window the host had destroyed first) arrive only when
    // the connection is next read: collect them while they are still dropped.
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        symbols->xSync (display, False);
    }

    active = false;
    guardedDisplay = nullptr;

    auto* current = symbols->xSetErrorHandler (previousHandler.load());

    if (current == handleError)
    {
        installed = false;
        return;
    }

    symbols->xSetErrorHandler (current);
    keepLibraryLoaded();
}

struct ShutdownHolder : public juce::DeletedAtShutdown
{
    ~ShutdownHolder() override { instance = nullptr; }

    XErrorGuard guard;
    static inline ShutdownHolder* instance = nullptr;
};
} // namespace

XErrorGuard::XErrorGuard()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (numGuards++ == 0)
        activate();
}

XErrorGuard::~XErrorGuard()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (--numGuards == 0)
        deactivate();
}

void XErrorGuard::holdUntilShutdown()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (ShutdownHolder::instance != nullptr)
        return;

    // The window system first, so that it is deleted at shutdown only after the holder has let go.
    if (getFrameworkDisplay() != nullptr)
        ShutdownHolder::instance = new ShutdownHolder();
}

bool XErrorGuard::isActive() noexcept { return active.load(); }

#else

XErrorGuard::XErrorGuard() = default;
XErrorGuard::~XErrorGuard() = default;
void XErrorGuard::holdUntilShutdown() {}
bool XErrorGuard::isActive() noexcept { return false; }

#endif

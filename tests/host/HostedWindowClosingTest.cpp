// A host destroys the window it embedded the plug-in's view in, from a connection of its own, while the
// view has the keyboard focus. Xlib's error handler is one for the whole process, and a GTK host's ends the
// process: no X error the plug-in causes may reach it, and the host's own errors must still reach it.
// Each case runs in a screen of its own, so that focus and error handlers are the test's alone.

// Before the X headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>

// The framework's window-system access tells the host framework's own connection apart.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostedCorvane.h"
#include "OpenWindow.h"
#include "OwnScreen.h"
#include "PointerInput.h"
#include "XScreenCapture.h"
#include "XlibConnection.h"
#include "common/MessagePump.h"
#include "common/ScopedHome.h"

#include <array>
#include <atomic>
#include <vector>

namespace
{
constexpr const char* screenVariable = "CORVANE_WINDOW_CLOSING_SCREEN";

struct RecordedError
{
    Display* display;
    int errorCode;
    int requestCode;
};

// What reached the handlers; filled inside Xlib, so without allocating.
struct ErrorRecord
{
    void add (Display* display, const XErrorEvent& event)
    {
        const auto index = count++;

        if (index < (int) errors.size())
            errors[(size_t) index] = { display, event.error_code, event.request_code };
    }

    int countOn (Display* display) const
    {
        int found = 0;

        for (const auto& error : getStored())
            found += error.display == display ? 1 : 0;

        return found;
    }

    // The errors on neither connection given, and what they were.
    int countAllBut (Display* first, Display* second, juce::String& description) const
    {
        int found = 0;

        for (const auto& error : getStored())
        {
            if (error.display == first || error.display == second)
                continue;

            ++found;
            description << "error " << error.errorCode << " on request " << error.requestCode << "\n";
        }

        return found;
    }

    std::vector<RecordedError> getStored() const { return { errors.begin(), errors.begin() + juce::jmin (count.load(), (int) errors.size()) }; }

    void clear() { count = 0; }

    std::array<RecordedError, 256> errors {};
    std::atomic<int> count { 0 };
};

ErrorRecord hostErrors;
ErrorRecord laterHandlerErrors;

// The host's handler: records instead of ending the process.
int recordHostError (Display* display, XErrorEvent* event)
{
    hostErrors.add (display, *event);
    return 0;
}

/** The host's side: its own X connection and the Xlib calls it makes on it. */
struct HostConnection
{
    HostConnection()
    {
        // Installed once, before any plug-in of this process opens a window, as a host's toolkit does.
        static const bool installed = [this]
        {
            setErrorHandler (recordHostError);
            return true;
        }();
        juce::ignoreUnused (installed);
    }

    Display* getDisplay() const { return static_cast<Display*> (xlib.getDisplay()); }

    // The window system answers about a window that was never created.
    void provokeError() const
    {
        XWindowAttributes attributes {};
        getWindowAttributes (getDisplay(), (Window) 0x3fffff01, &attributes);
        sync (getDisplay(), False);
    }

    // The plug-in's deepest native window under the host's window: the view the framework embedded.
    Window findDeepestChild (Window window) const
    {
        for (;;)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int numChildren = 0;

            if (queryTree (getDisplay(), window, &root, &parent, &children, &numChildren) == 0 || numChildren == 0)
                return window;

            const auto child = children[0];
            xFree (children);
            window = child;
        }
    }

    void focus (Window window) const
    {
        setInputFocus (getDisplay(), window, RevertToParent, CurrentTime);
        sync (getDisplay(), False);
    }

    // The windows directly under the screen's root: a popup menu or list is one more of them.
    unsigned int countTopLevelWindows() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;

        if (queryTree (getDisplay(), defaultRootWindow (getDisplay()), &root, &parent, &children, &numChildren) == 0)
            return 0;

        xFree (children);
        return numChildren;
    }

    void destroy (Window window) const
    {
        destroyWindow (getDisplay(), window);
        sync (getDisplay(), False);
    }

    const XlibConnection xlib;
    XErrorHandler (*const setErrorHandler) (XErrorHandler) = xlib.lookUp<decltype (setErrorHandler)> ("XSetErrorHandler");
    int (*const getWindowAttributes) (Display*, Window, XWindowAttributes*) = xlib.lookUp<decltype (getWindowAttributes)> ("XGetWindowAttributes");
    int (*const sync) (Display*, int) = xlib.lookUp<decltype (sync)> ("XSync");
    int (*const queryTree) (Display*, Window, Window*, Window*, Window**, unsigned int*) = xlib.lookUp<decltype (queryTree)> ("XQueryTree");
    int (*const xFree) (void*) = xlib.lookUp<decltype (xFree)> ("XFree");
    int (*const setInputFocus) (Display*, Window, int, Time) = xlib.lookUp<decltype (setInputFocus)> ("XSetInputFocus");
    int (*const destroyWindow) (Display*, Window) = xlib.lookUp<decltype (destroyWindow)> ("XDestroyWindow");
    Window (*const defaultRootWindow) (Display*) = xlib.lookUp<decltype (defaultRootWindow)> ("XDefaultRootWindow");
};

// Errors the host framework's own connection raises when its window is destroyed under it belong to the
// test host, not to the plug-in.
Display* getHostFrameworkDisplay()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

/** One plug-in window as a host shows it: opened, given the keyboard focus, its embedding window destroyed
    from the host's connection while the message loop runs, and then closed. */
struct EmbeddedWindow
{
    EmbeddedWindow (juce::AudioPluginInstance& instance, const HostConnection& hostIn)
        : host (hostIn)
        , window (std::make_unique<OpenWindow> (instance))
    {
        // Up once the plug-in's view is embedded and painted.
        if (isOpen())
            opened = pumpUntil ([this]
                                { return host.findDeepestChild (getHostWindow()) != getHostWindow(); })
                     && XScreenCapture().waitUntilPainted (window->editor->getScreenBounds());
    }

    bool isOpen() const { return window->editor != nullptr && window->editor->getPeer() != nullptr; }

    Window getHostWindow() const { return (Window) window->editor->getPeer()->getNativeHandle(); }

    void focusView()
    {
        auto* editor = window->editor.get();

        // The embedding component passes the focus on to the view, and the window system gets it too.
        if (auto* embedding = editor->getChildComponent (0))
            embedding->grabKeyboardFocus();

        host.focus (host.findDeepestChild (getHostWindow()));
        EXPECT_TRUE (pumpUntilDrained());
    }

    // What the window system tells the plug-in about it is delivered; the window's poll, which keeps
    // asking about its window, then runs for a few of its slowest periods before the window is closed.
    void destroyEmbedding()
    {
        host.destroy (getHostWindow());
        EXPECT_TRUE (pumpUntilDrained());
        pumpMessages (1000);
    }

    void close()
    {
        window.reset();
        EXPECT_TRUE (pumpUntilDrained());
    }

    const HostConnection& host;
    std::unique_ptr<OpenWindow> window;
    bool opened = false;
};

// The plug-in's errors are the ones on neither the host framework's connection nor the host's own.
void expectNoPluginErrors (const ErrorRecord& record, const HostConnection& host)
{
    juce::String description;
    EXPECT_EQ (record.countAllBut (getHostFrameworkDisplay(), host.getDisplay(), description), 0) << description;
}

#define RUN_IN_OWN_SCREEN()                               \
    if (OwnScreen::ranCurrentTestInside (screenVariable)) \
    return
} // namespace

TEST (HostedWindowClosing, TheFocusedViewsWindowDestroyedByTheHost)
{
    RUN_IN_OWN_SCREEN();
    const ScopedHomeFolder scopedHome ("corvane-closing-home");
    const HostConnection host;
    ASSERT_NE (host.getDisplay(), nullptr);
    hostErrors.clear();

    {
        HostedCorvane plugin;
        EmbeddedWindow window (*plugin, host);
        ASSERT_TRUE (window.opened);

        // The host's own errors still reach its handler while the plug-in's window is open.
        host.provokeError();
        EXPECT_EQ (hostErrors.countOn (host.getDisplay()), 1);

        window.focusView();
        window.destroyEmbedding();
        window.close();
    }

    EXPECT_TRUE (pumpUntilDrained());
    expectNoPluginErrors (hostErrors, host);
}

TEST (HostedWindowClosing, TwoInstancesOpenedAndClosedInEitherOrder)
{
    RUN_IN_OWN_SCREEN();
    const ScopedHomeFolder scopedHome ("corvane-closing-home");
    const HostConnection host;
    ASSERT_NE (host.getDisplay(), nullptr);

    struct Order
    {
        const char* name;
        bool closeSecondFirst;
        bool deleteSecondFirst;
    };

    for (const auto& order : { Order { "first closed and deleted first", false, false },
                               Order { "second closed and deleted first", true, true },
                               Order { "second closed first, first deleted first", true, false } })
    {
        SCOPED_TRACE (order.name);
        hostErrors.clear();

        auto first = std::make_unique<HostedCorvane>();
        auto second = std::make_unique<HostedCorvane>();
        auto firstWindow = std::make_unique<EmbeddedWindow> (**first, host);
        auto secondWindow = std::make_unique<EmbeddedWindow> (**second, host);
        ASSERT_TRUE (firstWindow->opened && secondWindow->opened);

        auto& closedFirst = order.closeSecondFirst ? secondWindow : firstWindow;
        auto& closedLast = order.closeSecondFirst ? firstWindow : secondWindow;

        closedFirst->focusView();
        closedFirst->destroyEmbedding();
        closedFirst->close();

        host.provokeError();
        EXPECT_EQ (hostErrors.countOn (host.getDisplay()), 1);

        closedLast->focusView();
        closedLast->destroyEmbedding();
        closedLast->close();

        (order.deleteSecondFirst ? second : first).reset();
        EXPECT_TRUE (pumpUntilDrained());
        first.reset();
        second.reset();
        EXPECT_TRUE (pumpUntilDrained());

        expectNoPluginErrors (hostErrors, host);
    }
}

TEST (HostedWindowClosing, AHandlerTheHostInstallsAfterTheWindowOpened)
{
    RUN_IN_OWN_SCREEN();
    const ScopedHomeFolder scopedHome ("corvane-closing-home");
    const HostConnection host;
    ASSERT_NE (host.getDisplay(), nullptr);
    hostErrors.clear();
    laterHandlerErrors.clear();

    static Display* laterHandlersDisplay = nullptr;
    static XErrorHandler beforeLaterHandler = nullptr;
    laterHandlersDisplay = host.getDisplay();

    {
        HostedCorvane plugin;
        EmbeddedWindow window (*plugin, host);
        ASSERT_TRUE (window.opened);

        // A toolkit started later: it takes the errors of its own connection and hands on the rest.
        beforeLaterHandler = host.setErrorHandler ([] (Display* display, XErrorEvent* event)
                                                   {
                                                       laterHandlerErrors.add (display, *event);

                                                       if (display == laterHandlersDisplay)
                                                           return 0;

                                                       return beforeLaterHandler (display, event); });

        host.provokeError();
        EXPECT_EQ (laterHandlerErrors.countOn (host.getDisplay()), 1);
        EXPECT_EQ (hostErrors.count.load(), 0);

        window.focusView();
        window.destroyEmbedding();
        window.close();
    }

    EXPECT_TRUE (pumpUntilDrained());

    // The later handler sees what Xlib gives it first; nothing of the plug-in's gets past the handlers.
    expectNoPluginErrors (hostErrors, host);

    // Its own errors still reach it after the plug-in is gone.
    host.provokeError();
    EXPECT_EQ (laterHandlerErrors.countOn (host.getDisplay()), 2);

    host.setErrorHandler (beforeLaterHandler);
}

TEST (HostedWindowClosing, WhileAPopupIsOpenOrAKnobIsDragged)
{
    RUN_IN_OWN_SCREEN();
    const ScopedHomeFolder scopedHome ("corvane-closing-home");
    const HostConnection host;
    const PointerInput pointer;
    ASSERT_NE (host.getDisplay(), nullptr);
    ASSERT_TRUE (pointer.isAvailable());

    struct Interaction
    {
        const char* name;
        float designX, designY;
        bool opensPopup;
    };

    for (const auto& interaction : { Interaction { "the menu open", 820.0f, 12.5f, true },
                                     Interaction { "the preset list open", 600.0f, 12.0f, true },
                                     Interaction { "the high-pass knob dragged", 96.0f, 220.0f, false } })
    {
        SCOPED_TRACE (interaction.name);
        hostErrors.clear();

        {
            HostedCorvane plugin;
            EmbeddedWindow window (*plugin, host);
            ASSERT_TRUE (window.opened);

            const auto start = window.window->onScreen (interaction.designX, interaction.designY);
            const auto windowsBefore = host.countTopLevelWindows();
            const auto highPass = plugin.findParameter ("lcut")->getValue();
            pointer.moveTo (start);

            // Under way once the popup is on the screen, or once the drag has moved the knob.
            if (interaction.opensPopup)
            {
                pointer.click();
                EXPECT_TRUE (pumpUntil ([&]
                                        { return host.countTopLevelWindows() > windowsBefore; }));
            }
            else
            {
                pointer.press();
                pointer.moveTo (start.translated (0, -40));
                EXPECT_TRUE (pumpUntil ([&]
                                        { return plugin.findParameter ("lcut")->getValue() != highPass; }));
            }

            EXPECT_TRUE (pumpUntilDrained());
            window.destroyEmbedding();
            window.close();
        }

        pointer.release();
        EXPECT_TRUE (pumpUntilDrained());
        expectNoPluginErrors (hostErrors, host);
    }
}

// How the guard's X error handler sits among the process's other handlers. Runs in a process (and screen)
// of its own: an editor made by another test holds a guard for the rest of its process.

// Before the X headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>

// The framework's window-system access gives its own connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "gui/window/XErrorGuard.h"
#include "host/OwnScreen.h"
#include "host/XlibConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace
{
constexpr const char* processVariable = "CORVANE_X_ERROR_GUARD_PROCESS";

std::atomic<int> errorsOnFramework { 0 }, errorsOnOwn { 0 }, laterHandlerCalls { 0 };
Display* ownDisplay = nullptr;
XErrorHandler beforeLaterHandler = nullptr;

Display* getFrameworkDisplay() { return juce::XWindowSystem::getInstance()->getDisplay(); }

// The process's first handler, as a host's toolkit installs it.
int recordError (Display* display, XErrorEvent*)
{
    ++(display == ownDisplay ? errorsOnOwn : errorsOnFramework);
    return 0;
}

// A handler installed later that hands every error on, as a well-behaved toolkit does.
int handOnError (Display* display, XErrorEvent* event)
{
    ++laterHandlerCalls;
    return beforeLaterHandler (display, event);
}

/** The test's own connection, the recording handler installed over the one before it for the test's
    length, and errors provoked on either connection. */
struct Handlers
{
    Handlers()
    {
        // The framework binds Xlib's functions when it opens its own connection.
        getFrameworkDisplay();
        ownDisplay = static_cast<Display*> (own.getDisplay());
        errorsOnFramework = errorsOnOwn = laterHandlerCalls = 0;
        previous = juce::X11Symbols::getInstance()->xSetErrorHandler (recordError);
    }

    ~Handlers() { juce::X11Symbols::getInstance()->xSetErrorHandler (previous); }

    // The installed handler, left installed.
    static XErrorHandler current()
    {
        auto* symbols = juce::X11Symbols::getInstance();
        auto* handler = symbols->xSetErrorHandler (recordError);
        symbols->xSetErrorHandler (handler);
        return handler;
    }

    // Asks about a window that was never created, and waits for the answer.
    static void provokeErrorOn (Display* display)
    {
        auto* symbols = juce::X11Symbols::getInstance();
        XWindowAttributes attributes {};
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        symbols->xGetWindowAttributes (display, (Window) 0x3fffff01, &attributes);
        symbols->xSync (display, False);
    }

    void provokeErrorOnOwn() const { provokeErrorOn (ownDisplay); }

    const XlibConnection own;
    XErrorHandler previous = nullptr;
};

#define SKIP_OUTSIDE_OWN_PROCESS()               \
    if (! OwnScreen::isInside (processVariable)) \
    GTEST_SKIP() << "runs in a process of its own"
} // namespace

TEST (XErrorGuardInside, DropsTheFrameworksErrorsAndHandsOnTheRest)
{
    SKIP_OUTSIDE_OWN_PROCESS();
    Handlers handlers;
    ASSERT_NE (ownDisplay, nullptr);
    ASSERT_NE (getFrameworkDisplay(), nullptr);

    {
        const XErrorGuard guard;
        EXPECT_TRUE (XErrorGuard::isActive());

        Handlers::provokeErrorOn (getFrameworkDisplay());
        handlers.provokeErrorOnOwn();
        EXPECT_EQ (errorsOnFramework.load(), 0);
        EXPECT_EQ (errorsOnOwn.load(), 1);
    }

    // Gone with the last guard: the handler before it is the installed one again.
    EXPECT_FALSE (XErrorGuard::isActive());
    EXPECT_EQ (Handlers::current(), recordError);
    Handlers::provokeErrorOn (getFrameworkDisplay());
    EXPECT_EQ (errorsOnFramework.load(), 1);
}

TEST (XErrorGuardInside, TwoGuardsReleasedInEitherOrder)
{
    SKIP_OUTSIDE_OWN_PROCESS();

    for (const bool firstReleasedFirst : { true, false })
    {
        SCOPED_TRACE (firstReleasedFirst ? "first released first" : "second released first");
        Handlers handlers;

        auto first = std::make_unique<XErrorGuard>();
        auto second = std::make_unique<XErrorGuard>();
        (firstReleasedFirst ? first : second).reset();

        EXPECT_TRUE (XErrorGuard::isActive());
        Handlers::provokeErrorOn (getFrameworkDisplay());
        EXPECT_EQ (errorsOnFramework.load(), 0);

        first.reset();
        second.reset();

        EXPECT_FALSE (XErrorGuard::isActive());
        EXPECT_EQ (Handlers::current(), recordError);
        Handlers::provokeErrorOn (getFrameworkDisplay());
        EXPECT_EQ (errorsOnFramework.load(), 1);
    }
}

TEST (XErrorGuardInside, AHandlerInstalledLaterStaysAndCanStillHandOnToIt)
{
    SKIP_OUTSIDE_OWN_PROCESS();
    Handlers handlers;
    auto* symbols = juce::X11Symbols::getInstance();

    auto guard = std::make_unique<XErrorGuard>();
    beforeLaterHandler = symbols->xSetErrorHandler (handOnError);
    guard.reset();

    // The later handler is left in place; what it hands on passes the guard's handler untouched.
    EXPECT_EQ (Handlers::current(), handOnError);
    Handlers::provokeErrorOn (getFrameworkDisplay());
    handlers.provokeErrorOnOwn();
    EXPECT_EQ (laterHandlerCalls.load(), 2);
    EXPECT_EQ (errorsOnFramework.load(), 1);
    EXPECT_EQ (errorsOnOwn.load(), 1);

    // A new guard drops the framework's errors again without going over the later handler.
    guard = std::make_unique<XErrorGuard>();
    EXPECT_EQ (Handlers::current(), handOnError);
    Handlers::provokeErrorOn (getFrameworkDisplay());
    EXPECT_EQ (laterHandlerCalls.load(), 3);
    EXPECT_EQ (errorsOnFramework.load(), 1);
    guard.reset();

    // The later handler goes; the guard's handler, on top again, goes with the next last guard.
    symbols->xSetErrorHandler (beforeLaterHandler);
    {
        const XErrorGuard last;
    }
    EXPECT_EQ (Handlers::current(), recordError);
}

TEST (XErrorGuard, ChainsWithTheProcesssOtherHandlers)
{
    if (OwnScreen::isInside (processVariable))
        GTEST_SKIP() << "already inside";

    juce::String output;
    EXPECT_TRUE (OwnScreen::run (processVariable, "1", "XErrorGuardInside.*", 3, output)) << output;
}

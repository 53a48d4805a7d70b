#pragma once

/** Keeps X errors on the framework's own display connection away from the error handler the host process
    installed. Inside a plug-in the framework installs no X error handler of its own, and Xlib's handler is
    one for the whole process: a query about a window the host has just destroyed would otherwise reach the
    host's handler, and a GTK host ends itself there.

    While any guard exists, a handler is installed that drops errors on the framework's connection and
    hands every other error to the handler that was installed before it. It is taken out again when the
    last guard goes, but only if it is still the installed one: a handler the host installed later may hand
    errors on to it, so it then stays in place as a plain pass-through, and the plug-in's library is kept
    loaded for it. Message thread only; the handler itself calls no X function. */
class XErrorGuard
{
public:
    XErrorGuard();
    ~XErrorGuard();

    /** Takes a guard that lasts until the framework shuts its windowing down, so that the editor's own
        native window, menus, dialogs and file choosers (which may all outlive the editor) are covered. */
    static void holdUntilShutdown();

    /** Whether errors on the framework's connection are dropped at the moment. */
    static bool isActive() noexcept;

private:
    XErrorGuard (const XErrorGuard&) = delete;
    XErrorGuard& operator= (const XErrorGuard&) = delete;
};

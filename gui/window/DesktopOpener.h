#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Opens a document or a web address with the desktop's default application: starts
    {"xdg-open", target} as an argument list, so no shell ever reads the target.

    The opener is started detached and without copying this process (a host's address space can be
    hundreds of megabytes): posix_spawn starts util-linux's `setsid --fork`, which starts the opener in a
    session of its own from a child and ends at once. Only that short-lived process is reaped here, so
    the opener belongs to the system's reaper from its first moment: nothing is left to reap later,
    whatever happens to the window that asked for it, and however many times it is asked. */
class DesktopOpener
{
public:
    /** Starts a program with its argument list (program first); false when it could not be started. */
    using StartFunction = std::function<bool (const juce::StringArray& arguments)>;

    /** Opens the target; false when the opener could not be started. What the opener then does with the
        target is not reported back. */
    bool open (const juce::String& target) const;

    /** By default startDetached; tests put their own in its place. */
    void setStartFunction (StartFunction function) { start = std::move (function); }

    /** Runs the program (looked up on PATH) detached from this process, as described above, with default
        signal handling, no blocked signals and none of this process's files but the standard three;
        false when it is not found or could not be started. */
    static bool startDetached (const juce::StringArray& arguments);

private:
    StartFunction start { startDetached };
};

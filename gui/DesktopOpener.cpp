#include "gui/DesktopOpener.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool DesktopOpener::open (const juce::String& target) const
{
    return start ({ "xdg-open", target });
}

bool DesktopOpener::startDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

    // Everything the new processes use is built before forking: a fork of a process with other threads
    // may only make async-signal-safe calls until it runs the program.
    std::vector<std::string> storage;

    for (const auto& argument : arguments)
        storage.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& argument : storage)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    // Tells whether the program was started: closed by a successful exec, written to by a failed one.
    int startReport[2];

    if (pipe2 (startReport, O_CLOEXEC) != 0)
        return false;

    const auto middle = fork();

    if (middle == 0)
    {
        const auto program = fork();

        // Ending at once hands the program over to the system's reaper.
        if (program > 0)
            _exit (0);

        if (program == 0)
        {
            // The program starts with the signal state any desktop program starts with, in a session of
            // its own, so that signals meant for the host do not reach it.
            for (int number = 1; number < NSIG; ++number)
                signal (number, SIG_DFL);

            sigset_t none;
            sigemptyset (&none);
            sigprocmask (SIG_SETMASK, &none, nullptr);
            setsid();

            execvp (argv[0], argv.data());
        }

        // No second process, or no program to run.
        const int error = errno;
        [[maybe_unused]] const auto written = write (startReport[1], &error, sizeof (error));
        _exit (127);
    }

    close (startReport[1]);

    if (middle < 0)
    {
        close (startReport[0]);
        return false;
    }

    // Only this one child is waited for: the host's own children are none of this code's business.
    while (waitpid (middle, nullptr, 0) < 0 && errno == EINTR)
    {
    }

    int error = 0;
    ssize_t received;

    while ((received = read (startReport[0], &error, sizeof (error))) < 0 && errno == EINTR)
    {
    }

    close (startReport[0]);
    return received == 0;
}

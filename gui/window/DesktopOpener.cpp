#include "gui/window/DesktopOpener.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The program's path as the shell would find it, or empty. Looked up here because the detaching
// process cannot report whether its own child started.
std::string findProgram (const juce::String& name)
{
    const auto isProgram = [] (const std::string& path)
    {
        struct stat info;
        return stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && access (path.c_str(), X_OK) == 0;
    };

    if (name.isEmpty())
        return {};

    if (name.containsChar ('/'))
        return isProgram (name.toStdString()) ? name.toStdString() : std::string();

    const auto* path = std::getenv ("PATH");

    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "/usr/bin:/bin", ":", {}))
    {
        const auto candidate = (folder.isEmpty() ? juce::String (".") : folder).toStdString() + "/" + name.toStdString();

        if (isProgram (candidate))
            return candidate;
    }

    return {};
}
} // namespace

bool DesktopOpener::open (const juce::String& target) const
{
    return start ({ "xdg-open", target });
}

bool DesktopOpener::startDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

    const auto program = findProgram (arguments[0]);

    if (program.empty())
        return false;

    // "--" ends setsid's own options: what follows reaches the program unread.
    std::vector<std::string> storage { "setsid", "--fork", "--", program };

    for (int i = 1; i < arguments.size(); ++i)
        storage.push_back (arguments[i].toStdString());

    std::vector<char*> argv;

    for (auto& argument : storage)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    // The program starts with the signal state any desktop program starts with, and without the host's
    // open files: signals and files meant for the host never reach it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none, all;
    sigemptyset (&none);
    sigfillset (&all);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &all);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_t fileActions;
    posix_spawn_file_actions_init (&fileActions);
    posix_spawn_file_actions_addclosefrom_np (&fileActions, STDERR_FILENO + 1);

    pid_t middle = 0;
    const auto spawned = posix_spawnp (&middle, argv[0], &fileActions, &attributes, argv.data(), environ);

    posix_spawn_file_actions_destroy (&fileActions);
    posix_spawnattr_destroy (&attributes);

    if (spawned != 0)
        return false;

    // Only this one child is waited for: the host's own children are none of this code's business.
    int status = 0;

    while (waitpid (middle, &status, 0) < 0 && errno == EINTR)
    {
    }

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

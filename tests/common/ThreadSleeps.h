#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

/** The kernel's view of this process's threads: which there are, their names, and how often each has gone to
    sleep of its own accord. Wake-ups counted this way do not depend on how loaded the machine is. */
struct ThreadSleeps
{
    static std::vector<int> listThreads()
    {
        std::vector<int> threads;

        for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            threads.push_back (entry.getFileName().getIntValue());

        std::sort (threads.begin(), threads.end());
        return threads;
    }

    /** The thread's sleeps so far; 0 once it has ended. Read as a stream: /proc reports its files as empty. */
    static long count (int thread)
    {
        std::ifstream in ("/proc/self/task/" + std::to_string (thread) + "/status");
        const std::string key = "voluntary_ctxt_switches:";

        for (std::string line; std::getline (in, line);)
            if (line.compare (0, key.size(), key) == 0)
                return std::stol (line.substr (key.size()));

        return 0;
    }

    static juce::String getName (int thread)
    {
        std::ifstream in ("/proc/self/task/" + std::to_string (thread) + "/comm");
        std::string name;
        std::getline (in, name);
        return name;
    }

    /** The first thread of that name, or 0. */
    static int find (const juce::String& name)
    {
        for (auto thread : listThreads())
            if (getName (thread) == name)
                return thread;

        return 0;
    }
};

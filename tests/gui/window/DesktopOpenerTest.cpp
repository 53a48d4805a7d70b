// Opening the user guides and the maker's web site: the desktop's opener, started without a shell, never
// left behind as a zombie of the host, whatever happens to the window.
#include "gui/window/DesktopOpener.h"
#include "common/MessagePump.h"
#include "common/ScopedHome.h"
#include "core/CorvaneAudioProcessor.h"
#include "core/ScratchFolder.h"
#include "gui/window/AboutOverlay.h"
#include "gui/window/CorvaneAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <pthread.h>
#include <unistd.h>

namespace
{
// The children of this process, each with its name and whether it has ended without being reaped
// (a zombie), from /proc.
struct Child
{
    std::string name;
    bool zombie;
};

std::map<int, Child> findChildren()
{
    std::map<int, Child> children;
    const auto self = (int) getpid();

    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        // "pid (name) state ppid ...": the name may hold anything, so fields are read after its last ')'.
        // Read as a stream: /proc reports its files as empty.
        std::ifstream in (entry.getChildFile ("stat").getFullPathName().toStdString());
        std::string line;
        std::getline (in, line);
        const auto stat = juce::String (line);
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});

        if (fields.size() >= 2 && fields[1].getIntValue() == self)
            children[entry.getFileName().getIntValue()] = { stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false).toStdString(), fields[0] == "Z" };
    }

    return children;
}

// The zombies among them, by id and name.
std::map<int, std::string> findZombieChildren()
{
    std::map<int, std::string> zombies;

    for (const auto& [id, child] : findChildren())
        if (child.zombie)
            zombies[id] = child.name;

    return zombies;
}

// Waits until no child of this process runs any more: whatever could still become a zombie has become one
// or has been reaped. Generous for a sanitizer build on a busy machine.
bool waitUntilNoChildRuns()
{
    return pumpUntil ([]
                      {
                          const auto children = findChildren();
                          return std::all_of (children.begin(), children.end(), [] (const auto& c)
                                              { return c.second.zombie; }); },
                      60000);
}

// Forks of this process, counted by the C library's fork handlers; posix_spawn runs none of them.
std::atomic<int> forks { 0 };

void noteFork() { ++forks; }

void countForks()
{
    static const auto registered = pthread_atfork (noteFork, nullptr, nullptr);
    ASSERT_EQ (registered, 0);
}

// A slow stand-in for the desktop's opener, first on PATH: records its arguments, one per line, and
// "done" once its second is up; before that, its process's state as "key value" lines in another file.
class SlowStandInOpener
{
public:
    explicit SlowStandInOpener (const juce::File& folder)
        : record (folder.getChildFile ("opened.txt"))
        , state (folder.getChildFile ("state.txt"))
    {
        folder.createDirectory();
        const auto script = folder.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\n{ echo \"pid $$\"; echo \"session $(cut -d' ' -f6 /proc/$$/stat)\"; "
                                "grep -E '^Sig(Blk|Ign):' /proc/$$/status | sed 's/:[[:space:]]*/ /'; echo \"files $(ls /proc/$$/fd | tr '\\n' ' ')\"; } > '"
                                    + state.getFullPathName() + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.getFullPathName()
                                    + "'; done\nsleep 1\necho done >> '" + record.getFullPathName() + "'\n",
                                false,
                                false,
                                "\n");
        script.setExecutePermission (true);
        path = std::make_unique<ScopedEnvironmentVariable> ("PATH", folder.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"));
    }

    juce::StringArray getRecordedLines() const { return juce::StringArray::fromLines (record.loadFileAsString().trimEnd()); }

    /** The value of a "key value" line the last run wrote about its own process. */
    juce::String getRecordedState (const juce::String& key) const
    {
        for (const auto& line : juce::StringArray::fromLines (state.loadFileAsString()))
            if (line.upToFirstOccurrenceOf (" ", false, false) == key)
                return line.fromFirstOccurrenceOf (" ", false, false).trim();

        return {};
    }

    int countRecorded (const juce::String& line) const
    {
        const auto lines = getRecordedLines();
        return (int) std::count (lines.begin(), lines.end(), line);
    }

    /** Waits until the stand-in has been run the given number of times to its end. */
    bool waitForRuns (int runs) const
    {
        return pumpUntil ([this, runs]
                          { return countRecorded ("done") >= runs; },
                          60000);
    }

private:
    const juce::File record, state;
    std::unique_ptr<ScopedEnvironmentVariable> path;
};

class DesktopOpenerTest : public ::testing::Test
{
protected:
    ScratchFolder scratch { "corvane-opener" };
    ScopedHome home { scratch.getRoot().getChildFile ("home") };
    const SlowStandInOpener standIn { scratch.getRoot().getChildFile ("bin") };
    const std::map<int, std::string> zombiesBefore = findZombieChildren();
    std::unique_ptr<CorvaneAudioProcessor> processor = std::make_unique<CorvaneAudioProcessor> (scratch.getProcessorFolders());
};
} // namespace

TEST_F (DesktopOpenerTest, GuideOpenedThenWindowClosedWhileTheOpenerRunsLeavesNoZombie)
{
    auto editor = std::make_unique<CorvaneAudioProcessorEditor> (*processor);
    // A folder name a shell would act on reaches the opener unchanged.
    editor->getMenu().locateUserGuides (scratch.getRoot().getChildFile ("Docs; touch pwned $(id)"));
    const auto guide = editor->getMenu().getEnglishUserGuide();
    ASSERT_TRUE (guide.create());

    editor->getMenu().itemChosen (EditorMenu::englishGuideItem);
    processor->editorBeingDeleted (editor.get());
    editor.reset();

    ASSERT_TRUE (standIn.waitForRuns (1));
    ASSERT_TRUE (waitUntilNoChildRuns());

    EXPECT_EQ (standIn.getRecordedLines(), juce::StringArray (guide.getFullPathName(), "done"));
    EXPECT_EQ (findZombieChildren(), zombiesBefore);
    EXPECT_FALSE (scratch.getRoot().getChildFile ("pwned").exists());
}

TEST_F (DesktopOpenerTest, ThreeClicksOnTheMakersLinkOpenItThriceAndLeaveNoZombie)
{
    AboutOverlay about (*processor);
    EXPECT_EQ (about.websiteLink.getButtonText(), AboutOverlay::makerWebsite);
    EXPECT_TRUE (about.websiteLink.getURL().isEmpty()) << "the framework's shell launcher is never used";

    for (int click = 0; click < 3; ++click)
        about.websiteLink.triggerClick();

    ASSERT_TRUE (standIn.waitForRuns (3));
    ASSERT_TRUE (waitUntilNoChildRuns());

    EXPECT_EQ (standIn.countRecorded (AboutOverlay::makerWebsite), 3);
    EXPECT_EQ (findZombieChildren(), zombiesBefore);
}

TEST_F (DesktopOpenerTest, ReportsWhetherTheProgramStartedAndReapsEitherWay)
{
    const auto missing = scratch.getRoot().getChildFile ("no-such-program").getFullPathName();
    EXPECT_FALSE (DesktopOpener::startDetached ({ missing }));
    EXPECT_FALSE (DesktopOpener::startDetached ({}));

    EXPECT_TRUE (DesktopOpener().open ("file with spaces; $(id)"));
    ASSERT_TRUE (standIn.waitForRuns (1));
    ASSERT_TRUE (waitUntilNoChildRuns());

    EXPECT_EQ (standIn.getRecordedLines(), juce::StringArray ("file with spaces; $(id)", "done"));
    EXPECT_EQ (findZombieChildren(), zombiesBefore);
}

TEST_F (DesktopOpenerTest, StartsTheOpenerWithoutCopyingThisProcess)
{
    countForks();
    const auto forksBefore = forks.load();

    EXPECT_TRUE (DesktopOpener().open ("guide.pdf"));
    EXPECT_EQ (forks.load(), forksBefore);

    ASSERT_TRUE (standIn.waitForRuns (1));
    ASSERT_TRUE (waitUntilNoChildRuns());
    EXPECT_EQ (findZombieChildren(), zombiesBefore);
}

TEST_F (DesktopOpenerTest, TheOpenerRunsInASessionOfItsOwnWithDefaultSignalsAndNoneOfThisProcesssFiles)
{
    // What the opener must not inherit: a blocked signal, an ignored one and an open file.
    sigset_t blocked, previousMask;
    sigemptyset (&blocked);
    sigaddset (&blocked, SIGUSR1);
    pthread_sigmask (SIG_BLOCK, &blocked, &previousMask);
    const auto previousHandler = signal (SIGUSR2, SIG_IGN);
    constexpr int hostFile = 200;
    const auto file = open ("/dev/null", O_RDONLY);
    ASSERT_EQ (dup2 (file, hostFile), hostFile);

    const auto started = DesktopOpener().open ("guide.pdf");

    close (hostFile);
    close (file);
    signal (SIGUSR2, previousHandler);
    pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);

    ASSERT_TRUE (started);
    ASSERT_TRUE (standIn.waitForRuns (1));

    EXPECT_EQ (standIn.getRecordedState ("session"), standIn.getRecordedState ("pid"));
    EXPECT_EQ (standIn.getRecordedState ("SigBlk").getHexValue64(), 0);
    // posix_spawn leaves the C library's own reserved signals (from 32 up to SIGRTMIN) ignored: no program
    // may use them.
    juce::uint64 reserved = 0;

    for (int number = 32; number < SIGRTMIN; ++number)
        reserved |= (juce::uint64) 1 << (number - 1);

    EXPECT_EQ ((juce::uint64) standIn.getRecordedState ("SigIgn").getHexValue64() & ~reserved, 0u);
    const auto files = juce::StringArray::fromTokens (standIn.getRecordedState ("files"), " ", {});
    EXPECT_TRUE (files.contains ("0") && files.contains ("1") && files.contains ("2"));
    EXPECT_FALSE (files.contains (juce::String (hostFile)));
}

// The preset bar of Corvane.vst3, used as a user uses it: clicks in the plug-in's own window, the
// desktop's file chooser, and a new instance afterwards; also by a user who is not root.
#include "HostedCorvane.h"
#include "OpenWindow.h"
#include "WindowManagerAtoms.h"
#include "XlibConnection.h"
#include "common/MessagePump.h"
#include "common/ScopedHome.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

namespace
{
// Before the framework opens its display.
const bool windowManagerAtomsCreated = createWindowManagerAtoms();

// Clicks in a window on the virtual screen. The plug-in's window is a native child window with its own
// connection to the X server, so the clicks go through the server, to the innermost window at the point
// inside the given one (whatever other windows share the screen). Xlib is reached at run time, as the
// framework reaches it.
class WindowMouse
{
public:
    WindowMouse() = default;

    /** Presses and releases the left button at the point of the top-level window, in the innermost of
        its windows there; false when nothing could be sent. */
    bool click (void* topLevelWindow, juce::Point<int> position) const
    {
        const auto display = xlib.getDisplay();

        if (display == nullptr || defaultRootWindow == nullptr || translateCoordinates == nullptr || sendEvent == nullptr
            || sync == nullptr || topLevelWindow == nullptr)
            return false;

        const auto root = defaultRootWindow (display);
        auto window = (Window) (juce::pointer_sized_uint) topLevelWindow;
        int x = position.x, y = position.y;

        for (;;)
        {
            Window child = 0;
            int childX = 0, childY = 0;

            if (! translateCoordinates (display, window, window, x, y, &childX, &childY, &child))
                return false;

            if (child == 0)
                break;

            Window ignored = 0;

            if (! translateCoordinates (display, window, child, x, y, &childX, &childY, &ignored))
                return false;

            window = child;
            x = childX;
            y = childY;
        }

        int rootX = 0, rootY = 0;
        Window ignored = 0;
        translateCoordinates (display, window, root, x, y, &rootX, &rootY, &ignored);

        XEvent event {};
        auto& button = event.xbutton;
        button.type = ButtonPress;
        button.display = static_cast<Display*> (display);
        button.window = window;
        button.root = root;
        button.x = x;
        button.y = y;
        button.x_root = rootX;
        button.y_root = rootY;
        button.button = Button1;
        button.same_screen = 1;

        if (sendEvent (display, window, 1, ButtonPressMask, &event) == 0)
            return false;

        button.type = ButtonRelease;
        button.state = Button1Mask;

        if (sendEvent (display, window, 1, ButtonReleaseMask, &event) == 0)
            return false;

        sync (display, 0);
        return true;
    }

private:
    const XlibConnection xlib;
    Window (*const defaultRootWindow) (void*) = xlib.lookUp<decltype (defaultRootWindow)> ("XDefaultRootWindow");
    int (*const translateCoordinates) (void*, Window, Window, int, int, int*, int*, Window*) = xlib.lookUp<decltype (translateCoordinates)> ("XTranslateCoordinates");
    int (*const sendEvent) (void*, Window, int, long, XEvent*) = xlib.lookUp<decltype (sendEvent)> ("XSendEvent");
    int (*const sync) (void*, int) = xlib.lookUp<decltype (sync)> ("XSync");
};

// The desktop's file chooser (the framework asks for zenity), stood in for first on PATH: records the
// folder it starts in and its arguments, one per line, and answers with the file set for it.
class StandInFileChooser
{
public:
    explicit StandInFileChooser (const juce::File& folder)
        : calls (folder.getChildFile ("chooser-calls.txt"))
        , answer (folder.getChildFile ("chooser-answer.txt"))
    {
        folder.createDirectory();
        const auto script = folder.getChildFile ("zenity");
        script.replaceWithText ("#!/bin/sh\npwd > '" + calls.getFullPathName() + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                                    + calls.getFullPathName() + "'; done\ncat '" + answer.getFullPathName() + "'\n",
                                false,
                                false,
                                "\n");
        script.setExecutePermission (true);
        path = std::make_unique<ScopedEnvironmentVariable> ("PATH", folder.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"));
    }

    void answerWith (const juce::File& chosen) const
    {
        calls.deleteFile();
        answer.replaceWithText (chosen.getFullPathName() + "\n");
    }

    /** The folder it was started in, then its arguments; empty until it has run. */
    juce::StringArray getCall() const { return juce::StringArray::fromLines (calls.loadFileAsString().trimEnd()); }

private:
    const juce::File calls, answer;
    std::unique_ptr<ScopedEnvironmentVariable> path;
    const ScopedEnvironmentVariable kdeSession { "KDE_FULL_SESSION", std::nullopt }; // would ask for kdialog
};

std::unique_ptr<juce::XmlElement> readState (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

double getParameter (const juce::XmlElement* state, const juce::String& id)
{
    if (state != nullptr)
        for (auto* child : state->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                return child->getDoubleAttribute ("value");

    return -1.0;
}

juce::String getPresetName (const juce::XmlElement* state)
{
    const auto* child = state != nullptr ? state->getChildByName ("PRESETNAME") : nullptr;
    return child != nullptr ? child->getStringAttribute ("id") : juce::String();
}

// The Save As button: the preset bar is placed with its centre at (600, 12) of the 839 x 563 design frame,
// 330 x 19; the button takes the bar's right 35 pixels.
constexpr int barLeft = 600 - 330 / 2, barTop = 12 - 19 / 2;
const juce::Point<int> saveAsCentre { barLeft + 295 + 35 / 2, barTop + 19 / 2 };

const char* const presetTestName = "HostedPresetBar.ASavedPresetIsListedAndLoadsAtTheNextStart";
} // namespace

TEST (HostedPresetBar, ASavedPresetIsListedAndLoadsAtTheNextStart)
{
    // The framework's chooser moves the process into its starting folder, which goes with the scratch home.
    struct WorkingFolderRestorer
    {
        const juce::File folder = juce::File::getCurrentWorkingDirectory();
        ~WorkingFolderRestorer() { folder.setAsCurrentWorkingDirectory(); }
    } const workingFolderRestorer;

    const ScopedHomeFolder scoped ("corvane-presetbar-home");
    const auto presetFolder = scoped.home.getChildFile ("Documents/Vandrell/Corvane/Presets");
    const StandInFileChooser chooser (scoped.home.getChildFile ("bin"));
    const WindowMouse mouse;
    std::cout << "saving presets as uid " << getuid() << std::endl;

    {
        HostedCorvane plugin;
        OpenWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        ASSERT_TRUE (pumpUntilSteady ([&window]
                                      { return window.getSize(); },
                                      1000));
        ASSERT_EQ (window.editor->getWidth(), 839);

        const auto saveAs = [&] (const juce::String& name)
        {
            const auto file = presetFolder.getChildFile (name + ".CorvanePreset");
            chooser.answerWith (file);

            // The plug-in's window may still be on its way to the screen: click again until the chooser runs.
            // Each click gets long enough to be answered even in a slow (sanitised) build, so that a late
            // answer to an earlier click cannot save a later state under this name.
            const auto chooserStarted = [&]
            {
                for (int attempt = 0; attempt < 5; ++attempt)
                    if (mouse.click (window.editor->getWindowHandle(), saveAsCentre)
                        && pumpUntil ([&]
                                      { return ! chooser.getCall().isEmpty(); },
                                      20000))
                        return true;

                return false;
            };

            return chooserStarted()
                   && pumpUntil ([&]
                                 { return file.existsAsFile() && getPresetName (readState (plugin.getComponentState()).get()) == name; });
        };

        // The folder appears with the first preset saved into it; the chooser starts in it.
        plugin.setPlainValue ("mix", 0.25f);
        ASSERT_TRUE (saveAs ("Default"));
        const auto call = chooser.getCall();
        ASSERT_FALSE (call.isEmpty());
        EXPECT_EQ (juce::File (call[0]), presetFolder);
        EXPECT_TRUE (call.contains ("--save"));
        EXPECT_TRUE (call.contains ("--title=Save current state"));
        // The name field offers what the empty list shows, never the folder's own name.
        EXPECT_TRUE (call.contains ("--filename=Default.CorvanePreset")) << call.joinIntoString (" ");
        EXPECT_FALSE (call.contains ("--filename=Presets"));

        // The second one is listed after the default preset, selected and loaded: "patch" follows it.
        plugin.setPlainValue ("mix", 0.75f);
        ASSERT_TRUE (saveAs ("Warm"));
        EXPECT_EQ (juce::File (chooser.getCall()[0]), presetFolder);
        EXPECT_TRUE (chooser.getCall().contains ("--filename=Default.CorvanePreset")) << "the selected preset's name";
        ASSERT_TRUE (pumpUntil ([&]
                                { return getParameter (readState (plugin.getComponentState()).get(), "patch") == 1.0; }));
        EXPECT_NEAR (getParameter (readState (plugin.getComponentState()).get(), "mix"), 0.75, 1.0e-6);
    }

    // The next instance lists both (numbering each file on the way) and starts with the default preset.
    HostedCorvane next;
    const auto state = readState (next.getComponentState());
    EXPECT_EQ (getPresetName (state.get()), "Default");
    EXPECT_NEAR (getParameter (state.get(), "mix"), 0.25, 1.0e-6);

    juce::MemoryBlock warm;
    ASSERT_TRUE (presetFolder.getChildFile ("Warm.CorvanePreset").loadFileAsData (warm));
    const auto warmState = readState (warm);
    EXPECT_EQ (getParameter (warmState.get(), "patch"), 1.0);
    EXPECT_NEAR (getParameter (warmState.get(), "mix"), 0.75, 1.0e-6);
}

//==============================================================================
namespace
{
juce::File findProgram (const juce::String& name)
{
    auto folders = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});
    folders.addArray ({ "/usr/sbin", "/sbin", "/usr/bin", "/bin" });

    for (const auto& folder : folders)
        if (const auto file = juce::File (folder).getChildFile (name); folder.startsWithChar ('/') && file.existsAsFile())
            return file;

    return {};
}

// Everything below the folder readable by all, programs and folders enterable by all.
void openToEveryone (const juce::File& root)
{
    ::chmod (root.getFullPathName().toRawUTF8(), 0755);

    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto path = entry.getFile().getFullPathName();
        const auto mode = entry.isDirectory() || ::access (path.toRawUTF8(), X_OK) == 0 ? 0755 : 0644;
        ::chmod (path.toRawUTF8(), (mode_t) mode);
    }
}
} // namespace

TEST (HostedPresetBar, AnOrdinaryUserSavesListsAndRestartsWithAPreset)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "not running as root: the test above already ran as an ordinary user";

    const auto* nobody = getpwnam ("nobody");

    if (nobody == nullptr)
        GTEST_SKIP() << "there is no user \"nobody\" to run as";

    const auto setpriv = findProgram ("setpriv");
    const auto runuser = findProgram ("runuser");

    if (setpriv == juce::File() && runuser == juce::File())
        GTEST_SKIP() << "neither setpriv nor runuser is installed: cannot run as an unprivileged user";

    // The build folder may sit where the user cannot look (a clone in /root): the test program and the
    // bundle are copied into a folder everyone can read.
    const auto scratch = juce::File ("/tmp").getChildFile ("corvane-ordinary-user-" + juce::Uuid().toString());
    ASSERT_TRUE (scratch.createDirectory());

    struct Remover
    {
        const juce::File& folder;
        ~Remover() { folder.deleteRecursively(); }
    } remover { scratch };

    const auto program = scratch.getChildFile ("corvane_host_tests");
    const auto bundle = scratch.getChildFile (HostedCorvane::getBundle().getFileName());
    // Not the framework's executable file: it may be relative to a working folder a file chooser changed.
    ASSERT_TRUE (juce::File ("/proc/self/exe").getLinkedTarget().copyFileTo (program));
    ASSERT_TRUE (HostedCorvane::getBundle().copyDirectoryTo (bundle));
    ASSERT_TRUE (program.setExecutePermission (true));
    openToEveryone (scratch);

    // Home and temporary files of the user's own.
    const auto home = scratch.getChildFile ("home");
    const auto temporary = home.getChildFile ("tmp");
    ASSERT_TRUE (temporary.createDirectory());

    for (const auto& folder : { home, temporary })
        ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), nobody->pw_uid, nobody->pw_gid), 0);

    juce::StringArray command;

    if (setpriv != juce::File())
        command.addArray ({ setpriv.getFullPathName(), "--reuid=" + juce::String (nobody->pw_uid), "--regid=" + juce::String (nobody->pw_gid), "--clear-groups", "--" });
    else
        command.addArray ({ runuser.getFullPathName(), "-u", "nobody", "--" });

    command.addArray ({ "env", "--chdir=" + home.getFullPathName(), "HOME=" + home.getFullPathName(), "TMPDIR=" + temporary.getFullPathName(), juce::String (HostedCorvane::bundleVariable) + "=" + bundle.getFullPathName(), "xvfb-run", "-a", program.getFullPathName(), juce::String ("--gtest_filter=") + presetTestName });

    juce::ChildProcess run;
    ASSERT_TRUE (run.start (command));
    const auto output = run.readAllProcessOutput();
    run.waitForProcessToFinish (300000);

    EXPECT_EQ (run.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("saving presets as uid " + juce::String (nobody->pw_uid))) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

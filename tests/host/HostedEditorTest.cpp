// The plug-in's own window, opened through the built Corvane.vst3 as a host opens it.

// Before the X headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>

#include "HostedCorvane.h"
#include "OpenWindow.h"
#include "OwnScreen.h"
#include "WindowManagerAtoms.h"
#include "XScreenCapture.h"
#include "common/MessagePump.h"
#include "common/ScopedHome.h"

#include <cstdlib>

namespace
{
// Before the framework opens its display.
const bool windowManagerAtomsCreated = createWindowManagerAtoms();

float getHostedValue (HostedCorvane& plugin, const juce::String& id)
{
    return plugin.findParameter (id)->getValue();
}

// Long enough for the window's poll, at its slowest pace while shown, to have run a few times.
constexpr int sizeSteadyMilliseconds = 1000, stateSteadyMilliseconds = 1000;

juce::String getSection (const juce::MemoryBlock& state, const juce::String& section)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr)
        return {};

    if (auto* child = xml->getChildByName (section))
        return child->getStringAttribute ("value");

    return {};
}
} // namespace

TEST (HostedEditor, OpensAtTheDesignSizeOnAFreshHome)
{
    const ScopedHomeFolder scopedHome ("corvane-editor-home");
    HostedCorvane plugin;

    ASSERT_TRUE (plugin->hasEditor());
    OpenWindow window (*plugin);
    ASSERT_NE (window.editor, nullptr);
    EXPECT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (window.editor.get()), nullptr);

    // The size it settles at once what opening posted has run, not just the one it was made with.
    EXPECT_TRUE (pumpUntilSteady ([&window]
                                  { return window.getSize(); },
                                  sizeSteadyMilliseconds));
    EXPECT_EQ (window.editor->getWidth(), 839);
    EXPECT_EQ (window.editor->getHeight(), 563);
}

TEST (HostedEditor, ResizedClosedAndOpenedAgainKeepsItsSizeAndTheState)
{
    const ScopedHomeFolder scopedHome ("corvane-editor-home");
    HostedCorvane plugin;
    plugin.setPlainValue ("mix", 0.4f);
    const auto mix = getHostedValue (plugin, "mix");

    {
        OpenWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);

        ASSERT_TRUE (window.resizeUntilKept ({ 1000, 671 }, [&plugin]
                                             { return getSection (plugin.getComponentState(), "MODERNW") == "1000"; }));
        EXPECT_NEAR (window.editor->getWidth(), 1000, 1);
        EXPECT_NEAR (window.editor->getHeight(), 671, 1);
    }

    // Closing keeps it: nothing the closed window left to run changes the state.
    EXPECT_TRUE (pumpUntilSteady ([&plugin]
                                  { return plugin.getComponentState(); },
                                  stateSteadyMilliseconds));
    EXPECT_EQ (getSection (plugin.getComponentState(), "MODERNW"), "1000");
    EXPECT_EQ (getSection (plugin.getComponentState(), "MODERNH"), "671");

    OpenWindow again (*plugin);
    ASSERT_NE (again.editor, nullptr);
    EXPECT_TRUE (pumpUntilSteady ([&again]
                                  { return again.getSize(); },
                                  sizeSteadyMilliseconds));
    EXPECT_NEAR (again.editor->getWidth(), 1000, 1);
    EXPECT_NEAR (again.editor->getHeight(), 671, 1);
    EXPECT_FLOAT_EQ (getHostedValue (plugin, "mix"), mix);

    // A window narrower than the design frame is not allowed; the aspect ratio holds.
    again.editor->setSize (500, 600);
    EXPECT_TRUE (pumpUntil ([&again]
                            { return again.getSize() == juce::Point<int> (839, 563); }))
        << again.getSize().toString();
}

TEST (HostedEditor, APluginDeletedRightAfterItsOpenWindowLeavesNothingBehind)
{
    const ScopedHomeFolder scopedHome ("corvane-editor-home");

    for (int round = 0; round < 3; ++round)
    {
        auto plugin = std::make_unique<HostedCorvane>();
        juce::AudioBuffer<float> audio (2, 2048);
        audio.clear();
        plugin->process (audio);

        auto window = std::make_unique<OpenWindow> (**plugin);
        ASSERT_NE (window->editor, nullptr);
        pumpMessages (round * 40);

        // The host drops the window and the instance in one go, with the window's timers still running;
        // what they left queued is delivered, and a few of their periods more.
        window.reset();
        plugin.reset();
        pumpUntilDrained();
        pumpMessages (300);
    }

    SUCCEED();
}

//==============================================================================
namespace
{
juce::File getBuildFolder()
{
    // build/tests/corvane_host_tests
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
}

constexpr const char* screenshotFolderVariable = "CORVANE_SCREENSHOT_FOLDER";
} // namespace

// Runs inside its own virtual screen, large enough for the doubled window (started by the next test).
TEST (HostedEditorScreenshots, InsideALargeScreen)
{
    const auto* folderPath = std::getenv (screenshotFolderVariable);

    if (folderPath == nullptr)
        GTEST_SKIP() << "runs inside the screenshot test's own screen";

    const juce::File folder (folderPath);
    const ScopedHomeFolder scopedHome ("corvane-editor-home");
    HostedCorvane plugin;
    OpenWindow window (*plugin);
    ASSERT_NE (window.editor, nullptr);
    const XScreenCapture screen;

    for (const auto size : { juce::Point<int> (839, 563), juce::Point<int> (1678, 1126) })
    {
        window.editor->setSize (size.x, size.y);
        ASSERT_TRUE (pumpUntil ([&]
                                { return window.getSize() == size; }))
            << window.getSize().toString();

        const auto area = window.editor->getScreenBounds();
        EXPECT_TRUE (screen.waitUntilPainted (area));
        const auto image = screen.capture (area);
        ASSERT_TRUE (image.isValid());

        const auto file = folder.getChildFile ("editor-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
}

TEST (HostedEditorScreenshots, SavesTheOpenWindowAtBothSizes)
{
    if (OwnScreen::isInside (screenshotFolderVariable))
        GTEST_SKIP() << "already inside";

    const auto folder = getBuildFolder().getChildFile ("screenshots");
    ASSERT_TRUE (folder.createDirectory());

    // A 24-bit screen of its own: the test's usual virtual screen is too small for the doubled window.
    juce::String output;
    EXPECT_TRUE (OwnScreen::run (screenshotFolderVariable, folder.getFullPathName(), "HostedEditorScreenshots.InsideALargeScreen", 1, output, "-screen 0 1920x1280x24")) << output;

    for (const auto* name : { "editor-839x563.png", "editor-1678x1126.png" })
    {
        const auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile (name));
        ASSERT_TRUE (image.isValid()) << name;

        // A window that drew anything has more than one colour.
        const auto corner = image.getPixelAt (2, 2);
        bool varied = false;

        for (int y = 0; y < image.getHeight() && ! varied; y += 7)
            for (int x = 0; x < image.getWidth() && ! varied; x += 7)
                varied = image.getPixelAt (x, y) != corner;

        EXPECT_TRUE (varied) << name;
    }
}

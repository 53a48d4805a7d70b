// A host gives the windows of all its plug-in instances one run loop, as the framework's own VST3 host and
// Ardour do. Deleting one instance, its window open or opened and closed again, must leave the windows of the
// others drawing what they show: a change of a parameter from the host reaches the window and is painted.
// Each case runs in a screen of its own, large enough for two windows side by side.

// Before the X headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>

#include "HostedCorvane.h"
#include "OpenWindow.h"
#include "OwnScreen.h"
#include "WindowManagerAtoms.h"
#include "XScreenCapture.h"
#include "common/MessagePump.h"
#include "common/ScopedHome.h"

#include <memory>

namespace
{
// Before the framework opens its display.
const bool windowManagerAtomsCreated = createWindowManagerAtoms();

constexpr const char* screenVariable = "CORVANE_INSTANCE_DELETION_SCREEN";

// Two windows of 839 x 563 side by side.
const juce::Point<int> leftPlace { 0, 0 }, rightPlace { 900, 0 };

/** One instance and, while it is open, its window. */
struct Instance
{
    void open (juce::Point<int> place) { window = std::make_unique<OpenWindow> (**plugin, place); }
    void close() { window.reset(); }

    // The host drops the window first, then the instance.
    void remove()
    {
        close();
        plugin.reset();
    }

    std::unique_ptr<HostedCorvane> plugin = std::make_unique<HostedCorvane>();
    std::unique_ptr<OpenWindow> window;
};

/** Sets the instance's drive from the host, as automation does, and counts the pixels of its window that
    change within the time-out: 0 when the window no longer handles its messages. */
int countPixelsRepaintedForDrive (Instance& instance, float drive)
{
    const XScreenCapture screen;
    const auto area = instance.window->editor->getScreenBounds();

    // Settled first: opening paints in stages.
    if (! screen.waitUntilPainted (area))
        return 0;

    const auto before = screen.capture (area);
    instance.plugin->setPlainValue ("drive", drive);

    int changed = 0;
    pumpUntil ([&]
               { return (changed = XScreenCapture::countDifferentPixels (before, screen.capture (area))) > 0; });
    return changed;
}

bool ranInOwnScreen() { return OwnScreen::ranCurrentTestInside (screenVariable, "-screen 0 1920x1280x24"); }
} // namespace

TEST (HostedInstanceDeletion, WithItsWindowOpenLeavesTheOtherWindowDrawing)
{
    if (ranInOwnScreen())
        return;

    const ScopedHomeFolder scopedHome ("corvane-deletion-home");
    Instance first, second;
    first.open (leftPlace);
    second.open (rightPlace);
    ASSERT_NE (second.window->editor, nullptr);
    ASSERT_GT (countPixelsRepaintedForDrive (second, 0.9f), 0) << "the window did not follow its drive before any deletion";

    first.remove();

    EXPECT_GT (countPixelsRepaintedForDrive (second, 0.2f), 0) << "pixels of the remaining window that followed its drive";
}

TEST (HostedInstanceDeletion, WithItsWindowClosedAgainLeavesTheOtherWindowDrawingAndAThirdOpens)
{
    if (ranInOwnScreen())
        return;

    const ScopedHomeFolder scopedHome ("corvane-deletion-home");
    Instance first, second;
    first.open (leftPlace);
    second.open (rightPlace);
    ASSERT_TRUE (XScreenCapture().waitUntilPainted (first.window->editor->getScreenBounds()));
    first.close();

    EXPECT_GT (countPixelsRepaintedForDrive (second, 0.9f), 0) << "after the other window closed";

    first.remove();
    EXPECT_GT (countPixelsRepaintedForDrive (second, 0.2f), 0) << "after the other instance was deleted";

    // Down to none, then a new instance in the same host.
    second.remove();
    EXPECT_TRUE (pumpUntilDrained());
    Instance third;
    third.open (leftPlace);
    ASSERT_NE (third.window->editor, nullptr);

    EXPECT_GT (countPixelsRepaintedForDrive (third, 0.9f), 0) << "in a window opened after every instance was deleted";
}

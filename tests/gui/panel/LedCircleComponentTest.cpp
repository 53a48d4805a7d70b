/*
 * Checks LedCircleComponent, a ring that picks one of 80 frames of its section's strip from a
 * display value read from the processor. The checks cover which frame each ring type picks, how
 * the frame is drawn and scaled, that off shows frame 0, and when the ring reads and repaints. The
 * LedRing fixture owns a processor backed by a scratch folder and a ring 280 x 261. deliver pushes
 * a parameter change into the processor, and poll makes the ring read its display value.
 * displayValue mirrors which getter each ring type reads, so the value can be checked before the
 * frame.
 */
#include "gui/LookAndFeelTestSupport.h"

#include "core/ScratchFolder.h"
#include "gui/panel/LedCircleComponent.h"
#include "gui/panel/TimerTicks.h"
#include "host/WindowManagerAtoms.h"

using namespace LookAndFeelTestSupport;

namespace
{
// Before the framework opens its display: some rings here go on the desktop.
const bool windowManagerAtomsCreated = createWindowManagerAtoms();

class LedRing : public ::testing::Test
{
protected:
    // Sets the size used by the drawing checks.
    LedRing() { ring.setBounds (0, 0, 280, 261); }

    /** Hands a parameter's value to the processor as the parameter tree would. */
    void deliver (const char* id, float value) { processor.deliverParameterChange (id, value); }

    // Declared first so the folder outlives the processor, and the ring is declared last so it is
    // destroyed before the processor it reads.
    ScratchFolder folder;
    CorvaneAudioProcessor processor { folder.getProcessorFolders() };
    LedCircleComponent ring { processor };
};

using Ring = LedCircleComponent::RingType;

// Maps a ring type to the processor getter it reads. Every type other than the four filter rings
// falls through to the drive value, out-of-range types included.
float displayValue (const EditorInterface& p, Ring type)
{
    switch (type)
    {
        case Ring::highPass:
            return p.getHpfDisplayPosition();
        case Ring::lowPass:
            return p.getLpfDisplayPosition();
        case Ring::band1:
            return p.getNp1DisplayPosition();
        case Ring::band2:
            return p.getNp2DisplayPosition();
        default:
            return p.getDriveDisplayValue();
    }
}

const Ring everyRingType[] { Ring::highPass, Ring::lowPass, Ring::band1, Ring::band2, Ring::drive };
} // namespace

TEST_F (LedRing, ChoosesItsFrameFromTheProcessorsDisplayValue)
{
    const struct
    {
        Ring type;
        const char* parameter;
        float value, position;
        int frame;
    } cases[] = {
        { Ring::highPass, "lcut", 3760.0f, 0.5f, 53 },
        { Ring::highPass, "lcut", 20.0f, 0.0f, 2 },
        { Ring::highPass, "lcut", 7500.0f, 1.0f, 75 },
        { Ring::lowPass, "hcut", 12020.0f, 0.5f, 22 }, // reversed: 79 - 57
        { Ring::lowPass, "hcut", 40.0f, 0.0f, 73 },
        { Ring::lowPass, "hcut", 24000.0f, 1.0f, 2 },
        { Ring::lowPass, "hcut", 2436.0f, 0.1f, 51 }, // 0.1f lies above 0.1: the smaller pull
        { Ring::band1, "np1", 20.0f, 0.0f, 2 },
        { Ring::band1, "np1", 20000.0f, 1.0f, 77 },
        { Ring::band2, "np2", 20.0f, 0.0f, 2 },
        { Ring::band2, "np2", 20000.0f, 1.0f, 77 },
        { Ring::drive, "drive", 0.5f, 0.5f, 40 },
        { Ring::drive, "drive", 0.0f, 0.0f, 3 },
        { Ring::drive, "drive", 1.0f, 1.0f, 75 },
    };

    // Each row gives a parameter and value, the display position they produce, and the frame that
    // position must pick.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " = " + juce::String (c.value));
        // A fresh ring for each case, so no reading carries over from one case to the next.
        LedCircleComponent ring (processor);
        ring.setRingType (c.type);

        if (c.type == Ring::lowPass)
            ring.setReversed();

        deliver (c.parameter, c.value);
        // The display value must equal the listed position first, so a wrong frame points at the
        // ring and not at the processor.
        ASSERT_EQ (displayValue (processor, c.type), c.position);

        // The frame changes only when the ring is polled.
        ring.poll();
        EXPECT_EQ (ring.getFrameIndex(), c.frame);
    }
}

TEST_F (LedRing, EachTypeDrawsTheStripOfItsSection)
{
    using GuiImages::LedRingStrip;
    const struct
    {
        Ring type;
        LedRingStrip strip;
        const char* parameter;
        float value;
        int frame;
    } cases[] = {
        { Ring::highPass, LedRingStrip::highPass, "lcut", 3760.0f, 53 },
        { Ring::lowPass, LedRingStrip::lowPass, "hcut", 12020.0f, 57 }, // not reversed here
        { Ring::band1, LedRingStrip::band, "np1", 20000.0f, 77 },
        { Ring::band2, LedRingStrip::band, "np2", 20000.0f, 77 },
        { Ring::drive, LedRingStrip::drive, "drive", 0.5f, 40 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        LedCircleComponent ring (processor);
        ring.setBounds (0, 0, 280, 261);
        ring.setRingType (c.type);
        deliver (c.parameter, c.value);
        ring.poll();
        // The frame is checked first, so a pixel mismatch below points at the strip and not at the
        // frame choice.
        ASSERT_EQ (ring.getFrameIndex(), c.frame);

        // Scaled to the ring's width, centred in its height.
        const auto frame = frameOf (GuiImages::ledRingStrip (c.strip).load(), 80, c.frame);
        const auto h = 280.0f * ((float) frame.getHeight() / (float) frame.getWidth());
        EXPECT_TRUE (samePixels (render (ring), drawn (frame, { 0.0f, 261.0f / 2.0f - h / 2.0f, 280.0f, h }, 280, 261)));
    }
}

TEST_F (LedRing, DrawsItsFrameScaledToTheRingWidthAndCentredInItsHeight)
{
    ring.setRingType (Ring::lowPass);
    ring.setReversed();
    deliver ("hcut", 12020.0f);
    ring.poll();

    const auto strip = GuiImages::ledRingStrip (GuiImages::LedRingStrip::lowPass).load();
    // At full size the low-pass frame fills the whole 280 x 261 ring, drawing reversed frame 22.
    EXPECT_TRUE (samePixels (render (ring), drawn (frameOf (strip, 80, 22), { 0.0f, 0.0f, 280.0f, 261.0f }, 280, 261)));

    // Half the width: the frame is drawn 140 x 130.5, centred at half the ring height.
    ring.setRingSize (140.0f, 200.0f);
    EXPECT_TRUE (samePixels (render (ring), drawn (frameOf (strip, 80, 22), { 0.0f, 100.0f - 65.25f, 140.0f, 130.5f }, 280, 261)));
}

TEST_F (LedRing, OffShowsFrameZeroForEveryTypeTheReversedOneIncluded)
{
    for (auto type : everyRingType)
    {
        SCOPED_TRACE ((int) type);
        ring.setRingType (type);

        if (type == Ring::lowPass)
            ring.setReversed();

        // Values that move every ring off its first frames; turning the ring off must still give
        // frame 0.
        deliver ("drive", 0.7f);
        deliver ("lcut", 3000.0f);
        deliver ("hcut", 3000.0f);
        ring.poll();
        ring.setOn (false);
        EXPECT_EQ (ring.getFrameIndex(), 0);
        // Turned back on, so the next type starts lit.
        ring.setOn (true);
    }

    // The drive strip's frames are 194 x 175: scaled to the width, centred in the height.
    ring.setRingType (Ring::drive);
    ring.setOn (false);
    const auto strip = GuiImages::ledRingStrip (GuiImages::LedRingStrip::drive).load();
    const auto h = 280.0f * (175.0f / 194.0f);
    const auto area = juce::Rectangle<float> (0.0f, 261.0f / 2.0f - h / 2.0f, 280.0f, h);
    // Guards the pixel check: frames 0 and 58 must differ, or the match would prove nothing.
    ASSERT_FALSE (samePixels (drawn (frameOf (strip, 80, 0), area, 280, 261), drawn (frameOf (strip, 80, 58), area, 280, 261)));
    EXPECT_TRUE (samePixels (render (ring), drawn (frameOf (strip, 80, 0), area, 280, 261)));
}

TEST_F (LedRing, ReadsAndRepaintsOnlyWhenPolled)
{
    ASSERT_TRUE (windowManagerAtomsCreated);
    ring.addToDesktop (0); // a ring repaints only where it can be seen
    ring.setRingType (Ring::drive);
    deliver ("drive", 0.5f);
    ring.poll();
    // Drive at 0.5 picks frame 40.
    ASSERT_EQ (ring.getFrameIndex(), 40);

    deliver ("drive", 1.0f);
    {
        RepaintCounter repaints (ring);
        ASSERT_TRUE (letTimersTick()); // the window's poll reads it; the ring has no timer of its own
        EXPECT_EQ (repaints.count(), 0);
        EXPECT_EQ (ring.getFrameIndex(), 40);

        ring.poll();
        // Only the explicit poll reads 1.0, picks frame 75 and repaints once.
        EXPECT_EQ (repaints.count(), 1);
        EXPECT_EQ (ring.getFrameIndex(), 75);
    }

    ring.removeFromDesktop();
}

TEST_F (LedRing, RepaintsOnlyForANewFrameOrLitStateAndOnlyWhereItCanBeSeen)
{
    ring.setRingType (Ring::drive);
    ring.addToDesktop (0);
    deliver ("drive", 0.5f);
    RepaintCounter repaints (ring);
    dispatchPendingMessages();

    ring.poll();
    // The first poll reads 0.5 and repaints once.
    EXPECT_EQ (repaints.count(), 1) << "the first poll shows the value";

    ring.poll();
    // 0.501 also picks frame 40, so the poll after it does not repaint.
    deliver ("drive", 0.501f); // the same frame
    ring.poll();
    EXPECT_EQ (repaints.count(), 1);

    // Going off repaints once, however many polls follow, and going back on repaints once more.
    ring.setOn (false);
    ring.poll();
    ring.poll();
    EXPECT_EQ (repaints.count(), 2);
    ring.setOn (true);
    ring.poll();
    EXPECT_EQ (repaints.count(), 3);

    // Off the desktop the ring is not seen: a new value is read but not drawn.
    ring.removeFromDesktop();
    deliver ("drive", 1.0f);
    ring.poll();
    EXPECT_EQ (repaints.count(), 3);
    // The value is still read off the desktop: the frame moves to 75 even though no repaint is
    // counted.
    EXPECT_EQ (ring.getFrameIndex(), 75);
}

TEST_F (LedRing, ATypeOutsideTheFiveLeavesTheRingBlankAndKeepsItsValue)
{
    for (auto outside : { Ring::count, static_cast<Ring> (-1) })
    {
        ring.setRingType (Ring::drive);
        deliver ("drive", 0.5f);
        // Reads 0.5 under the drive type, which picks frame 40.
        ring.poll();

        // Under an outside type the ring draws blank and the poll leaves its frame unchanged.
        ring.setRingType (outside);
        deliver ("drive", 1.0f);
        ring.poll();
        EXPECT_TRUE (isBlank (render (ring)));

        ring.setRingType (Ring::drive);
        // Back on drive the frame is still 40, not the 75 that 1.0 would give.
        EXPECT_EQ (ring.getFrameIndex(), 40);
    }
}

#include "gui/LookAndFeelTestSupport.h"

#include "common/ScopedHome.h"
#include "core/CorvaneAudioProcessor.h"
#include "core/ScratchFolder.h"
#include "gui/PatientWaits.h"
#include "gui/images/PictureStore.h"
#include "gui/window/CorvaneAudioProcessorEditor.h"
#include "gui/window/EditorFactory.h"

#include <CorvaneImages.h>

#include <set>
#include <vector>

using namespace LookAndFeelTestSupport;

namespace
{
using Placement = PictureStore::Placement;

/** The process's store, with its release delay put back after each test. */
class PictureStoreTest : public ::testing::Test
{
protected:
    PictureStoreTest() { store->releaseUnused(); } // what windows of earlier tests left

    ~PictureStoreTest() override
    {
        store->setReleaseDelay (PictureStore::defaultReleaseDelayMs);
        store->releaseUnused();
    }

    PictureStore* store = PictureStore::getInstance();
};

TEST_F (PictureStoreTest, AFrameIsItsRowsOfTheStripDrawnIntoThePlacementAndSharedByEveryUser)
{
    const Placement placement { { 0.5f, 3.25f, 61.0f, 61.0f }, 63, 66 };
    const auto decodes = PictureStore::getNumDecodes();

    const auto first = store->getFrame (GuiImages::driveKnobStrip, 180, 7, placement);
    const auto again = store->getFrame (GuiImages::driveKnobStrip, 180, 7, placement);
    const auto next = store->getFrame (GuiImages::driveKnobStrip, 180, 8, placement);
    EXPECT_EQ (PictureStore::getNumDecodes(), decodes + 1) << "one decode for every frame of the strip";
    EXPECT_EQ (first.getPixelData(), again.getPixelData());

    const auto strip = GuiImages::driveKnobStrip.load();
    ASSERT_FALSE (samePixels (first, next));
    EXPECT_TRUE (samePixels (first, drawn (frameOf (strip, 180, 7), placement.area, 63, 66)));
    EXPECT_TRUE (samePixels (next, drawn (frameOf (strip, 180, 8), placement.area, 63, 66)));

    // The other frames are made after, a slice at a time, by the same decode; the strip is never held whole.
    EXPECT_TRUE (store->hasUnscaledFrames());
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! store->hasUnscaledFrames(); },
                            framesMadeMs));
    EXPECT_EQ (PictureStore::getNumDecodes(), decodes + 1);
    EXPECT_EQ (store->getPixelBytes(), (size_t) (180 * 63 * 66 * 4)) << "nothing but the scaled frames is kept";
    EXPECT_TRUE (samePixels (store->getFrame (GuiImages::driveKnobStrip, 180, 179, placement), drawn (frameOf (strip, 180, 179), placement.area, 63, 66)));
}

// A first paint decodes the frames it draws side by side; the rest come after it. A frame asked for before
// that pass reached it, one before the frames painted and one after, is drawn from the right rows all the
// same, and so is every frame once the pass is done. At no time is more than a few frames' worth of the
// strip held at its stored size.
TEST_F (PictureStoreTest, EveryFrameIsDrawnFromItsRowsWhenEverItIsAskedFor)
{
    const auto& png = GuiImages::filterKnobStrip (GuiImages::FilterKnobStrip::band1);
    const auto strip = png.load();
    const int numFrames = 180, frameSize = strip.getHeight() / numFrames;
    ASSERT_EQ (strip.getHeight(), numFrames * frameSize);
    const Placement placement { { 0.25f, 0.75f, 57.5f, 57.5f }, 59, 60 };
    const auto expected = [&] (int i)
    { return drawn (frameOf (strip, numFrames, i), placement.area, placement.width, placement.height); };

    PictureStore::Lease lease (*store);
    PictureStore::resetMostAtOnce();
    store->gatherAndDecode (lease, [&]
                            {
        store->getFrame (png, numFrames, 90, placement);
        store->getFrame (png, numFrames, 91, placement); });
    ASSERT_TRUE (store->hasUnscaledFrames());

    for (auto i : { 90, 91, 20, 150, 151, 21 })
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (samePixels (store->getFrame (png, numFrames, i, placement), expected (i)));
    }

    EXPECT_TRUE (store->hasUnscaledFrames());
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! store->hasUnscaledFrames(); },
                            framesMadeMs));

    for (int i = 0; i < numFrames; ++i)
        ASSERT_TRUE (samePixels (store->getFrame (png, numFrames, i, placement), expected (i))) << "frame " << i;

    const auto frameBytes = (size_t) strip.getWidth() * (size_t) frameSize * 4;
    EXPECT_LE (PictureStore::getMostStoredBytesAtOnce(), 8 * frameBytes) << "a few frames, never the strip's " << numFrames;
    EXPECT_LE (PictureStore::getMostDecodesAtOnce(), PictureStore::maxDecodesAtOnce);
}

// The frames a paint left are made a slice at a time, and the loop goes back to the host between slices:
// the framework empties its message queue in one go, so slices that posted each other (or a timer whose
// callback outlasts its interval) made every frame in one turn of the host's loop, its own events held up
// all along.
TEST_F (PictureStoreTest, FramesLeftByAPaintAreMadeWithTheLoopHandedBackBetweenSlices)
{
    const auto& png = GuiImages::driveKnobStrip;
    const Placement placement { { 0.0f, 0.0f, 400.0f, 400.0f }, 400, 400 }; // far more than a slice's work

    PictureStore::Lease lease (*store);
    store->gatherAndDecode (lease, [&]
                            { store->getFrame (png, 180, 0, placement); });
    ASSERT_TRUE (store->hasUnscaledFrames());
    const auto madeByThePaint = store->getPixelBytes();

    // One turn of the loop at a time, until a turn has made frames.
    ASSERT_TRUE (pumpUntil ([&]
                            { return store->getPixelBytes() > madeByThePaint; },
                            patientMs));
    EXPECT_TRUE (store->hasUnscaledFrames()) << "one turn of the loop made every frame";

    EXPECT_TRUE (pumpUntil ([this]
                            { return ! store->hasUnscaledFrames(); },
                            framesMadeMs));
    EXPECT_EQ (store->getPixelBytes(), (size_t) (180 * 400 * 400 * 4));
}

// A file that does not decode gives no picture, whether the frame asked for lies before the damage or after
// it, and whether it is asked for by a first paint or later.
TEST_F (PictureStoreTest, ADamagedFileGivesNoPicture)
{
    const auto& intact = GuiImages::driveKnobStrip;
    std::vector<char> damaged (static_cast<const char*> (intact.data), static_cast<const char*> (intact.data) + intact.size);

    for (auto i = damaged.size() / 2; i < damaged.size() * 3 / 4; ++i)
        damaged[i] = (char) (i * 37);

    const GuiImages::EmbeddedPng png { damaged.data(), (int) damaged.size() };
    const Placement placement { { 0.0f, 0.0f, 40.0f, 40.0f }, 40, 40 };

    EXPECT_FALSE (store->getFrame (png, 180, 170, placement).isValid()) << "past the damage";
    EXPECT_TRUE (store->getPlacementsOf (png).empty());

    // The frames before the damage decode, but the rest do not: the picture goes once that shows.
    PictureStore::Lease lease (*store);
    store->gatherAndDecode (lease, [&]
                            { store->getFrame (png, 180, 3, placement); });
    EXPECT_TRUE (pumpUntil ([&]
                            { return store->getPlacementsOf (png).empty(); },
                            patientMs));
    EXPECT_FALSE (store->hasUnscaledFrames());
    EXPECT_EQ (store->getNumPictures(), 0);
}

TEST_F (PictureStoreTest, AGatheringPassDrawsNothingAndTheLeaseKeepsWhatItGathered)
{
    store->releaseUnused();
    const Placement small { { 0.0f, 0.0f, 35.0f, 19.0f }, 35, 19 }, large { { 0.0f, 0.0f, 70.0f, 38.0f }, 70, 38 };
    PictureStore::Lease lease (*store);

    const auto gather = [&] (const Placement& placement)
    {
        store->gatherAndDecode (lease, [&]
                                { EXPECT_FALSE (store->getFrame (GuiImages::saveImage, 1, 0, placement).isValid()); });
    };

    gather (small);
    ASSERT_EQ (store->getNumPictures(), 1);
    store->releaseUnused();
    EXPECT_EQ (store->getNumPictures(), 1) << "held by the lease";

    // A new layout asks for another size: the old one goes at once.
    gather (large);
    ASSERT_EQ (store->getPlacementsOf (GuiImages::saveImage).size(), 1u);
    EXPECT_EQ (store->getPlacementsOf (GuiImages::saveImage).front(), large);
}

TEST_F (PictureStoreTest, PicturesAreFreedAfterTheReleaseDelayOnceNoLeaseUsesThem)
{
    store->setReleaseDelay (100);
    {
        PictureStore::Lease lease (*store);
        store->gatherAndDecode (lease, [&]
                                { store->getFrame (GuiImages::redDotImage, 1, 0, { { 0.0f, 0.0f, 20.0f, 20.0f }, 20, 20 }); });
        ASSERT_TRUE (pumpUntil ([this]
                                { return ! store->isReleaseDue(); },
                                patientMs))
            << "the release has had its time";
        EXPECT_EQ (store->getNumPictures(), 1);
    }

    EXPECT_TRUE (pumpUntil ([this]
                            { return store->getNumPictures() == 0; },
                            patientMs));
}

//==============================================================================
class EditorPictures : public PictureStoreTest
{
protected:
    /** Paints the editor as its window would be painted. */
    static void paint (CorvaneAudioProcessorEditor& editor) { editor.createComponentSnapshot (editor.getLocalBounds()); }

    ScratchFolder scratch { "corvane-editor-pictures" };
    ScopedHome home { scratch.getRoot().getChildFile ("home") };
    CorvaneAudioProcessor processor { scratch.getProcessorFolders(), createCorvaneEditor };
};

TEST_F (EditorPictures, AViewMadeAndDeletedWithoutBeingShownDecodesNothing)
{
    const auto decodes = PictureStore::getNumDecodes();

    // As a host does that asks whether there is an editor.
    for (int i = 0; i < 4; ++i)
        std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor()).reset();

    EXPECT_EQ (PictureStore::getNumDecodes(), decodes);
    EXPECT_EQ (store->getNumPictures(), 0);
}

TEST_F (EditorPictures, AShownWindowDecodesWhatItShowsAtTheSizeItShowsIt)
{
    CorvaneAudioProcessorEditor editor (processor);
    size_t bytesAt839 = 0;

    for (auto [width, height] : { std::pair { 839, 563 }, { 1678, 1126 } })
    {
        SCOPED_TRACE (width);
        editor.setSize (width, height);
        const auto decodes = PictureStore::getNumDecodes();
        paint (editor);
        ASSERT_TRUE (pumpUntil ([this]
                                { return ! store->hasUnscaledFrames(); },
                                framesMadeMs));
        store->releaseUnused(); // what the window no longer shows

        // The background is held once, at the window's size.
        const auto background = store->getPlacementsOf (GuiImages::backgroundImage);
        ASSERT_EQ (background.size(), 1u);
        EXPECT_EQ (background.front(), (Placement { { 0.0f, 0.0f, (float) width, (float) height }, width, height }));

        // Nothing that is not on screen: the About logo, the pressed preset buttons, the filter knob's
        // strip before its strip type is chosen.
        for (const auto* hidden : { &GuiImages::aboutLogoImage, &GuiImages::saveHoverImage, &GuiImages::saveAsHoverImage, &GuiImages::nextHoverImage, &GuiImages::prevHoverImage })
            EXPECT_TRUE (store->getPlacementsOf (*hidden).empty());

        // Each picture shown is decoded once for all the sizes it is shown at: every frequency knob's strip and
        // every ring's among them.
        std::vector<const GuiImages::EmbeddedPng*> pictures { &GuiImages::driveKnobStrip, &GuiImages::backgroundImage, &GuiImages::saveImage };

        for (const auto& strip : GuiImages::filterKnobStrips)
            pictures.push_back (&strip);

        for (const auto& strip : GuiImages::ledRingStrips)
            pictures.push_back (&strip);

        std::set<const void*> shown;

        for (const auto* png : pictures)
        {
            EXPECT_FALSE (store->getPlacementsOf (*png).empty());
            shown.insert (png->data);
        }

        // A file is decoded once for the frames the paint draws, and a strip once more for the others.
        int numFilesHeld = 0;

        for (int i = 0; i < CorvaneImages::namedResourceListSize; ++i)
        {
            int size = 0;
            const auto* data = CorvaneImages::getNamedResource (CorvaneImages::namedResourceList[i], size);
            numFilesHeld += store->getPlacementsOf ({ data, size }).empty() ? 0 : 1;
        }

        EXPECT_GE (numFilesHeld, (int) shown.size());
        EXPECT_GE (PictureStore::getNumDecodes() - decodes, numFilesHeld);
        EXPECT_LE (PictureStore::getNumDecodes() - decodes, 2 * numFilesHeld);

        // Painting again decodes nothing.
        const auto afterFirstPaint = PictureStore::getNumDecodes();
        paint (editor);
        EXPECT_EQ (PictureStore::getNumDecodes(), afterFirstPaint);

        if (width == 839)
            bytesAt839 = store->getPixelBytes();
        else
            EXPECT_GT (store->getPixelBytes(), 3 * bytesAt839) << "twice the size, four times the pixels";
    }
}

// Opening a window decodes its pictures a few at a time, at either size, and holds no more than a few
// frames of each at their stored size, never a whole strip.
TEST_F (EditorPictures, OpeningHoldsAFewDecodesAtOnceAtEitherSize)
{
    CorvaneAudioProcessorEditor editor (processor);
    const auto background = GuiImages::backgroundImage.load();
    const auto backgroundBytes = (size_t) background.getWidth() * (size_t) background.getHeight() * 3;

    for (auto [width, height] : { std::pair { 839, 563 }, { 1678, 1126 } })
    {
        SCOPED_TRACE (width);
        PictureStore::resetMostAtOnce();
        const auto decodes = PictureStore::getNumDecodes();
        editor.setSize (width, height);
        paint (editor);
        ASSERT_TRUE (pumpUntil ([this]
                                { return ! store->hasUnscaledFrames(); },
                                framesMadeMs));

        EXPECT_GT (PictureStore::getNumDecodes() - decodes, PictureStore::maxDecodesAtOnce) << "more pictures than the bound";
        EXPECT_GE (PictureStore::getMostDecodesAtOnce(), 2) << "decoded side by side";
        EXPECT_LE (PictureStore::getMostDecodesAtOnce(), PictureStore::maxDecodesAtOnce);

        // The background whole, as the other single pictures, and some frames of the strips.
        EXPECT_LT (PictureStore::getMostStoredBytesAtOnce(), backgroundBytes + (size_t) (8 << 20));
    }
}

TEST_F (EditorPictures, PicturesAreFreedAfterTheLastWindowGoesAndDecodedAgainOnReopening)
{
    store->setReleaseDelay (100);
    auto first = std::make_unique<CorvaneAudioProcessorEditor> (processor);
    CorvaneAudioProcessor otherProcessor { scratch.getProcessorFolders() };
    auto second = std::make_unique<CorvaneAudioProcessorEditor> (otherProcessor);

    paint (*first);
    paint (*second);
    const auto held = store->getNumPictures();
    ASSERT_GT (held, 0);

    // One window hidden: the other still shows the same pictures.
    first->getPictures().setInUse (false);
    EXPECT_FALSE (first->getPictures().isInUse());
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! store->isReleaseDue(); },
                            patientMs))
        << "the release has had its time";
    EXPECT_EQ (store->getNumPictures(), held);

    // The last one hidden: all go.
    second->getPictures().setInUse (false);
    EXPECT_TRUE (pumpUntil ([this]
                            { return store->getNumPictures() == 0; },
                            patientMs));

    // Shown again: decoded again.
    const auto decodes = PictureStore::getNumDecodes();
    paint (*first);
    EXPECT_TRUE (first->getPictures().isInUse());
    EXPECT_GT (PictureStore::getNumDecodes(), decodes);
    EXPECT_EQ (store->getNumPictures(), held);

    // A deleted window gives its pictures up as a hidden one does.
    first.reset();
    EXPECT_TRUE (pumpUntil ([this]
                            { return store->getNumPictures() == 0; },
                            patientMs));
}
} // namespace

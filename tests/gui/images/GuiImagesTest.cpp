/*
 * Checks the embedded pictures against a catalogue that lists each one's resource name, decoded
 * size, PNG colour type and the frames a strip is cut into. The tests check that no two catalogue
 * entries share an address or their bytes, that each entry points at its named resource, that the
 * PNG header and the decoded image agree with the listed size, and that cutting a strip with
 * frameBounds gives the listed frames. frameBounds repeats the single-precision cut, so a frame
 * placed one row off shows up here. The last three tests check nothing: they write PNGs into the
 * build folder, laying out pictures at PanelLayout places scaled to the background's size.
 */
#include <gui/images/GuiImages.h>
#include <gui/panel/PanelLayout.h>

#include <CorvaneImages.h>
#include <cstring>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace GuiImages;

// The values are the PNG colour-type byte itself, compared directly with byte 25 of the file.
enum ColourType
{
    indexed = 3, // PNG colour type of an 8-bit palette file
    rgba = 6
};

// width and height describe the whole file. frames is how many pictures it is cut into, and
// frameWidth and frameHeight are what each cut must measure. png is a reference, so an entry keeps
// the accessor's object itself, and its data pointer can be compared by address.
struct CatalogueEntry
{
    const char* name;
    const GuiImages::EmbeddedPng& png;
    int width, height;
    ColourType colourType;
    int frames, frameWidth, frameHeight;
};

// In each entry frames times frameHeight equals height, for example 23220 = 180 × 129 or 276 = 3 ×
// 92, and frameWidth equals width. The last-frame check further down relies on this.
const CatalogueEntry catalogue[] = {
    { "driveKnobStrip", GuiImages::driveKnobStrip, 130, 23220, indexed, 180, 130, 129 },
    { "envRouteStrip0", GuiImages::followerRouteStrip (FollowerRouteStrip::follower1), 122, 246, indexed, 2, 122, 123 },
    { "envRouteStrip1", GuiImages::followerRouteStrip (FollowerRouteStrip::follower2), 123, 246, indexed, 2, 123, 123 },
    { "envKnobStrip0", GuiImages::followerKnobStrip (FollowerKnobStrip::follower1), 85, 13440, indexed, 160, 85, 84 },
    { "envKnobStrip1", GuiImages::followerKnobStrip (FollowerKnobStrip::follower2), 84, 13440, indexed, 160, 84, 84 },
    { "resKnobStrip0", GuiImages::resonanceKnobStrip (ResonanceKnobStrip::highPass), 102, 14280, indexed, 140, 102, 102 },
    { "resKnobStrip1", GuiImages::resonanceKnobStrip (ResonanceKnobStrip::lowPass), 102, 14280, indexed, 140, 102, 102 },
    { "outMixKnobStrip0", GuiImages::outMixKnobStrip (OutMixKnobStrip::mix), 116, 20880, indexed, 180, 116, 116 },
    { "outMixKnobStrip1", GuiImages::outMixKnobStrip (OutMixKnobStrip::outputVolume), 116, 20880, indexed, 180, 116, 116 },
    { "threeStateStrip", GuiImages::threeStateStrip, 173, 276, indexed, 3, 173, 92 },
    { "filterKnobStrip0", GuiImages::filterKnobStrip (FilterKnobStrip::highPass), 228, 41040, indexed, 180, 228, 228 },
    { "filterKnobStrip1", GuiImages::filterKnobStrip (FilterKnobStrip::band1), 228, 41040, indexed, 180, 228, 228 },
    { "filterKnobStrip2", GuiImages::filterKnobStrip (FilterKnobStrip::band2), 227, 41040, indexed, 180, 227, 228 },
    { "filterKnobStrip3", GuiImages::filterKnobStrip (FilterKnobStrip::lowPass), 227, 41040, indexed, 180, 227, 228 },
    { "delayKnobStrip", GuiImages::delayKnobStrip, 29, 3920, indexed, 140, 29, 28 },
    { "peakNotchStrip0", GuiImages::curveSelectorStrip (CurveSelectorStrip::band1), 92, 552, indexed, 6, 92, 92 },
    { "peakNotchStrip1", GuiImages::curveSelectorStrip (CurveSelectorStrip::band2), 92, 552, indexed, 6, 92, 92 },
    { "peakNotchOverlay", GuiImages::peakNotchOverlay, 122, 122, indexed, 1, 122, 122 },
    { "ledRingStrip0", GuiImages::ledRingStrip (LedRingStrip::highPass), 280, 20880, indexed, 80, 280, 261 },
    { "ledRingStrip1", GuiImages::ledRingStrip (LedRingStrip::lowPass), 280, 20880, indexed, 80, 280, 261 },
    { "ledRingStrip2", GuiImages::ledRingStrip (LedRingStrip::band), 280, 20880, indexed, 80, 280, 261 },
    { "ledRingStrip4", GuiImages::ledRingStrip (LedRingStrip::drive), 194, 14000, indexed, 80, 194, 175 },
    { "buttonStrip0", GuiImages::switchStrip (SwitchStrip::panelBypass), 120, 152, indexed, 2, 120, 76 },
    { "buttonStrip1", GuiImages::switchStrip (SwitchStrip::topRowBypass), 60, 76, indexed, 2, 60, 38 },
    { "buttonStrip2", GuiImages::switchStrip (SwitchStrip::overdrive), 120, 152, indexed, 2, 120, 76 },
    { "buttonStrip3", GuiImages::switchStrip (SwitchStrip::lowPass), 46, 92, indexed, 2, 46, 46 },
    { "buttonStrip4", GuiImages::switchStrip (SwitchStrip::band), 46, 92, indexed, 2, 46, 46 },
    { "buttonStrip5", GuiImages::switchStrip (SwitchStrip::follower), 46, 92, indexed, 2, 46, 46 },
    { "buttonStrip6", GuiImages::switchStrip (SwitchStrip::highPass), 46, 92, indexed, 2, 46, 46 },
    { "buttonStrip7", GuiImages::switchStrip (SwitchStrip::wetPhase), 58, 76, indexed, 2, 58, 38 },
    { "buttonStrip8", GuiImages::switchStrip (SwitchStrip::dryPhase), 58, 76, indexed, 2, 58, 38 },
    { "buttonStrip9", GuiImages::switchStrip (SwitchStrip::sidechain), 58, 76, indexed, 2, 58, 38 },
    { "buttonStrip10", GuiImages::switchStrip (SwitchStrip::stepped), 60, 76, indexed, 2, 60, 38 },
    { "buttonStrip11", GuiImages::switchStrip (SwitchStrip::menu), 62, 76, indexed, 2, 62, 38 },
    { "buttonStrip12", GuiImages::switchStrip (SwitchStrip::mu), 58, 76, indexed, 2, 58, 38 },
    { "buttonStrip13", GuiImages::switchStrip (SwitchStrip::band1Shape), 178, 100, indexed, 2, 178, 50 },
    { "buttonStrip14", GuiImages::switchStrip (SwitchStrip::band2Shape), 187, 98, indexed, 2, 187, 49 },
    { "abWideOn", GuiImages::abButtonImages[GuiImages::abWideOn], 96, 38, rgba, 1, 96, 38 },
    { "abWideOff", GuiImages::abButtonImages[GuiImages::abWideOff], 96, 38, rgba, 1, 96, 38 },
    { "abCopyToBOn", GuiImages::abButtonImages[GuiImages::abCopyToBOn], 64, 38, rgba, 1, 64, 38 },
    { "abCopyToBOff", GuiImages::abButtonImages[GuiImages::abCopyToBOff], 64, 38, rgba, 1, 64, 38 },
    { "abCopyToAOn", GuiImages::abButtonImages[GuiImages::abCopyToAOn], 64, 38, rgba, 1, 64, 38 },
    { "abCopyToAOff", GuiImages::abButtonImages[GuiImages::abCopyToAOff], 64, 38, rgba, 1, 64, 38 },
    { "oversamplingType0", GuiImages::oversamplingTypeImages[0], 110, 38, rgba, 1, 110, 38 },
    { "oversamplingType1", GuiImages::oversamplingTypeImages[1], 110, 38, rgba, 1, 110, 38 },
    { "oversamplingType2", GuiImages::oversamplingTypeImages[2], 110, 38, rgba, 1, 110, 38 },
    { "oversamplingButtonOn", GuiImages::oversamplingButtonOn, 60, 37, rgba, 1, 60, 37 },
    { "oversamplingButtonOff", GuiImages::oversamplingButtonOff, 60, 38, rgba, 1, 60, 38 },
    { "redDot", GuiImages::redDotImage, 50, 50, rgba, 1, 50, 50 },
    { "save", GuiImages::saveImage, 70, 38, rgba, 1, 70, 38 },
    { "saveHover", GuiImages::saveHoverImage, 70, 38, rgba, 1, 70, 38 },
    { "saveAs", GuiImages::saveAsImage, 70, 38, rgba, 1, 70, 38 },
    { "saveAsHover", GuiImages::saveAsHoverImage, 70, 38, rgba, 1, 70, 38 },
    { "next", GuiImages::nextImage, 22, 38, rgba, 1, 22, 38 },
    { "nextHover", GuiImages::nextHoverImage, 22, 38, rgba, 1, 22, 38 },
    { "prev", GuiImages::prevImage, 22, 38, rgba, 1, 22, 38 },
    { "prevHover", GuiImages::prevHoverImage, 22, 38, rgba, 1, 22, 38 },
    { "background", GuiImages::backgroundImage, 1678, 1126, indexed, 1, 1678, 1126 },
    { "aboutLogo", GuiImages::aboutLogoImage, 512, 512, rgba, 1, 512, 512 },
};

/** Frame i of an n-frame strip as the film-strip users cut it: rows from trunc(i * (H / n)), trunc(H / n)
    high, in single precision. */
juce::Rectangle<int> frameBounds (const juce::Image& strip, int i, int n)
{
    // With a height that n does not divide, the step is fractional, and truncating i times step
    // can land one row away from integer arithmetic. For example, 13440 / 180 is 74.666664f, and
    // frame 179 then starts at (int) 13365.33 = 13365.
    const auto step = (float) strip.getHeight() / (float) n;
    // The height is the truncated step. With an exact step such as 23220 / 180 = 129 the frames
    // tile the strip; with a fractional one they are shorter than their spacing, and rows fall
    // between them.
    return { 0, (int) ((float) i * step), strip.getWidth(), (int) step };
}

// The folder of the running test executable, where the written pictures land.
juce::File buildFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}
} // namespace

// The image cache keys a picture by the address of its bytes: two names with the same bytes would decode the
// same pixels twice. Every name therefore has its own address and its own content.
TEST (GuiImages, CatalogueHasFiftyNinePicturesNoTwoOfThemAlike)
{
    // A catalogue that gains or loses an entry fails on this count first.
    ASSERT_EQ (std::size (catalogue), 59u);
    std::set<const void*> addresses;
    for (auto& entry : catalogue)
        addresses.insert (entry.png.data);
    // The set drops repeated pointers, so a size of 59 means no two entries share an address.
    EXPECT_EQ (addresses.size(), 59u);

    // Compares each of the 1711 pairs once. The && tests the sizes first, so memcmp only runs on
    // two blocks of the same length.
    for (size_t i = 0; i < std::size (catalogue); ++i)
        for (size_t j = i + 1; j < std::size (catalogue); ++j)
        {
            auto& a = catalogue[i].png;
            auto& b = catalogue[j].png;
            EXPECT_FALSE (a.size == b.size && std::memcmp (a.data, b.data, (size_t) a.size) == 0) << catalogue[i].name << " and " << catalogue[j].name << " hold the same bytes";
        }
}

// The code names a picture by what it shows, the file keeps its own name: each name must hold its file's bytes.
TEST (GuiImages, EveryNameHoldsTheBytesOfItsFile)
{
    for (auto& entry : catalogue)
    {
        SCOPED_TRACE (entry.name);
        int size = 0;
        // The resource name is the entry's name plus "_png", for example redDot_png. The call
        // returns the data pointer and fills in size.
        const auto* file = CorvaneImages::getNamedResource ((juce::String (entry.name) + "_png").toRawUTF8(), size);
        ASSERT_NE (file, nullptr);
        // Compares addresses rather than contents, so the accessor must point into the resource
        // itself and not at bytes that merely match it.
        EXPECT_EQ (entry.png.data, file);
        EXPECT_EQ (entry.png.size, size);
    }
}

TEST (GuiImages, EveryPictureIsAPngOfItsColourTypeThatDecodesAtItsSize)
{
    for (auto& entry : catalogue)
    {
        SCOPED_TRACE (entry.name);
        // The 8-byte signature plus the IHDR chunk's length, type, 13 data bytes and CRC make 33
        // bytes, so the reads at offsets 16 to 25 stay inside the data.
        ASSERT_GT (entry.png.size, 33);
        // Signature, then IHDR: width, height, bit depth, colour type.
        auto* bytes = static_cast<const juce::uint8*> (entry.png.data);
        // Offset 16 is right after the signature (8), the chunk length (4) and the type (4). Width
        // and height are big-endian 32-bit values.
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (bytes + 16), (juce::uint32) entry.width);
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (bytes + 20), (juce::uint32) entry.height);
        // Every entry, palette or RGBA, is listed with 8 bits per sample.
        EXPECT_EQ (bytes[24], 8);
        EXPECT_EQ (bytes[25], entry.colourType);

        // Decoding checks separately that the pixel data, and not just the header, gives the
        // listed size.
        const auto image = entry.png.load();
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), entry.width);
        EXPECT_EQ (image.getHeight(), entry.height);
    }
}

// An ASSERT inside these loops returns from the whole test, so the first frame whose bounds differ
// ends the run and later entries are not checked.
TEST (GuiImages, StripsCutIntoTheirFrameCountsGiveTheListedFrames)
{
    for (auto& entry : catalogue)
    {
        SCOPED_TRACE (entry.name);
        const auto strip = entry.png.load();
        for (int i = 0; i < entry.frames; ++i)
        {
            const auto bounds = frameBounds (strip, i, entry.frames);
            ASSERT_EQ (bounds, juce::Rectangle<int> (0, i * entry.frameHeight, entry.frameWidth, entry.frameHeight)) << "frame " << i;
            // A clipped image is only as tall as the bounds' overlap with the strip, so this also
            // shows the frame lies entirely inside it.
            EXPECT_EQ (strip.getClippedImage (bounds).getBounds().getHeight(), entry.frameHeight);
        }
        // The last frame's bottom reaching the full height means no rows are left over below the
        // frames.
        EXPECT_EQ (frameBounds (strip, entry.frames - 1, entry.frames).getBottom(), entry.height);
    }
}

// follower1's knob strip holds 160 frames of 84 rows, as listed in the catalogue. This pins down
// what a cut into 180 frames gives instead.
TEST (GuiImages, EnvKnobStripCutInto180FramesGivesRowsThatDoNotTile)
{
    const auto strip = GuiImages::followerKnobStrip (FollowerKnobStrip::follower1).load();
    for (int i = 0; i < 180; ++i)
    {
        const auto bounds = frameBounds (strip, i, 180);
        // The expected value uses the same float expression as frameBounds. A double-precision
        // product could truncate to a different row.
        EXPECT_EQ (bounds.getY(), (int) ((float) i * 74.666664f)) << i;
        EXPECT_EQ (bounds.getHeight(), 74);
    }
    EXPECT_EQ (frameBounds (strip, 179, 180).getY(), 13365);
    // 13365 + 74 = 13439, one row short of the strip's 13440, so the bottom row is never shown.
    EXPECT_LT (frameBounds (strip, 179, 180).getBottom(), strip.getHeight());
}

// The oversampling type display is hidden while oversampling is off: the bar under it must then look like
// the rest of the bar, not like an empty well waiting for a control.
TEST (GuiImages, BarUnderTheHiddenOversamplingTypeIsPlainBar)
{
    const auto background = GuiImages::backgroundImage.load();
    // Looks up a top-row place by name and scales it to the background's own size. An unknown name
    // records a failure and yields an empty rectangle, which the loop below then skips.
    auto topRowBounds = [&] (const char* name)
    {
        for (auto& place : PanelLayout::topRow)
            if (juce::String (name) == place.name)
                return PanelLayout::scaled (place, background.getWidth(), background.getHeight());
        ADD_FAILURE() << name;
        return juce::Rectangle<int>();
    };
    const auto under = topRowBounds ("oversampletype");
    // A column of plain bar between the display and the A/B buttons, on the same rows.
    const auto plainX = (under.getRight() + topRowBounds ("ab").getX()) / 2;

    int largestDifference = 0;
    // Each row is compared with the reference pixel of that same row, so a vertical gradient in
    // the bar does not count as a difference.
    for (int y = under.getY(); y < under.getBottom(); ++y)
    {
        const auto plain = background.getPixelAt (plainX, y);
        for (int x = under.getX(); x < under.getRight(); ++x)
        {
            const auto pixel = background.getPixelAt (x, y);
            largestDifference = std::max ({ largestDifference, std::abs ((int) pixel.getRed() - (int) plain.getRed()), std::abs ((int) pixel.getGreen() - (int) plain.getGreen()), std::abs ((int) pixel.getBlue() - (int) plain.getBlue()) });
        }
    }
    // Allows up to 3 of 255 levels in any one channel.
    EXPECT_LE (largestDifference, 3);
}

// Not a check: a contact sheet of every picture (first, middle and last frame of each strip) and a frame
// series of one knob, written into the build folder to look at.
TEST (GuiImages, WritesContactSheet)
{
    constexpr int cell = 240, columns = 8, label = 16;
    // Rounds up: (59 + 7) / 8 = 8 rows. The sheet is 1920 wide and 256 × 8 + 240 = 2288 high, and
    // the extra cell-high band at the bottom holds the knob series.
    const int rows = ((int) std::size (catalogue) + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, cell * columns, (cell + label) * rows + cell, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff101114));

    int index = 0;
    for (auto& entry : catalogue)
    {
        const auto strip = entry.png.load();
        // Index 9, for example, falls in column 1 of row 1, at x 240, y 256.
        const auto area = juce::Rectangle<int> ((index % columns) * cell, (index / columns) * (cell + label), cell, cell + label);
        g.setColour (juce::Colours::grey);
        g.setFont (12.0f);
        g.drawText (entry.name, area.withHeight (label), juce::Justification::centred);

        auto frameArea = area.withTrimmedTop (label).reduced (4).toFloat();
        // One frame shows {0}, two show {0, 1}, and more than two show the first, middle and last,
        // for example 0, 90 and 179 for 180 frames.
        std::vector<int> shown { 0 };
        if (entry.frames > 2)
            shown.push_back (entry.frames / 2);
        if (entry.frames > 1)
            shown.push_back (entry.frames - 1);
        const auto w = frameArea.getWidth() / (float) shown.size();
        for (size_t k = 0; k < shown.size(); ++k)
        {
            const auto frame = strip.getClippedImage (frameBounds (strip, shown[k], entry.frames));
            g.drawImage (frame, frameArea.withX (frameArea.getX() + w * (float) k).withWidth (w).reduced (2.0f), juce::RectanglePlacement::centred);
        }
        ++index;
    }

    // The frame series of the high-pass knob, each frame over the background where the panel draws it: the
    // knob's body is printed on the background, its strip holds what turns.
    const auto background = GuiImages::backgroundImage.load();
    const auto knob = GuiImages::filterKnobStrip (FilterKnobStrip::highPass).load();
    const auto& lcut = *std::find_if (std::begin (PanelLayout::sliders), std::end (PanelLayout::sliders), [] (auto& p)
                                      { return juce::String (p.name) == "lcut"; });
    const auto bounds = PanelLayout::scaled (lcut, background.getWidth(), background.getHeight());
    // A square as wide as the control. Its centre sits a 2.4th of the control's height below the
    // control's top, which is where the body is printed on the background.
    const auto frameArea = juce::Rectangle<float> ((float) bounds.getX(), (float) bounds.getY() + (float) bounds.getHeight() / 2.4f - (float) bounds.getWidth() * 0.5f, (float) bounds.getWidth(), (float) bounds.getWidth());
    constexpr int series = 8;
    // 1920 / 8 = 240 wide per frame in the series.
    const auto seriesCell = cell * columns / series;
    for (int k = 0; k < series; ++k)
    {
        // The inner block ends the drawing context on the composite before the composite is drawn
        // into the sheet.
        juce::Image composite (juce::Image::ARGB, frameArea.toNearestInt().getWidth(), frameArea.toNearestInt().getHeight(), true);
        {
            juce::Graphics cg (composite);
            cg.drawImageAt (background.getClippedImage (frameArea.toNearestInt()), 0, 0);
            // k × 179 / 7 picks frames 0, 25, 51, 76, 102, 127, 153 and 179, from first to last.
            cg.drawImage (knob.getClippedImage (frameBounds (knob, k * 179 / (series - 1), 180)), composite.getBounds().toFloat());
        }
        // The series goes in the band below the grid, at y = 256 × 8 = 2048.
        g.drawImage (composite, juce::Rectangle<float> ((float) (k * seriesCell), (float) ((cell + label) * rows), (float) seriesCell, (float) cell), juce::RectanglePlacement::centred);
    }

    const auto file = buildFolder().getChildFile ("art-contact-sheet.png");
    // A file output stream writes after any existing contents, so the old file is deleted first so
    // the new PNG starts at byte 0.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}

// Not a check: the background with every place of the layout outlined (controls yellow, switches green,
// label buttons red, rings cyan, top row orange), to see that each printed word lies where its control is.
TEST (GuiImages, WritesLayoutOverlay)
{
    // createCopy gives a pixel buffer of its own. Image copies share their pixels, so drawing on
    // the loaded picture directly would change it wherever else it is shared.
    auto image = GuiImages::backgroundImage.load().createCopy();
    juce::Graphics g (image);
    auto outline = [&] (const auto& table, juce::Colour colour)
    {
        g.setColour (colour);
        for (auto& place : table)
            g.drawRect (PanelLayout::scaled (place, image.getWidth(), image.getHeight()), 2);
    };
    // Later tables draw over earlier ones, so the rings go down first and the top row ends up on
    // top.
    outline (PanelLayout::rings, juce::Colours::cyan.withAlpha (0.5f));
    outline (PanelLayout::sliders, juce::Colours::yellow.withAlpha (0.8f));
    outline (PanelLayout::toggles, juce::Colours::lime);
    outline (PanelLayout::labelButtons, juce::Colours::red);
    outline (PanelLayout::topRow, juce::Colours::orange);

    const auto file = buildFolder().getChildFile ("art-background-layout.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// Not a check: the editor's top row as it is drawn at 839 and 1678 wide, each picture stretched over its
// place in the row, to judge whether the legends read at the sizes they are shown.
TEST (GuiImages, WritesTopRowAtBothSizes)
{
    struct Item
    {
        const char* place;
        juce::Image image;
    };
    // Cuts frame i of a two-frame switch strip, using the same cut as the film-strip users.
    auto frame = [] (const GuiImages::EmbeddedPng& strip, int i)
    {
        const auto image = strip.load();
        return image.getClippedImage (frameBounds (image, i, 2));
    };
    const Item items[] = {
        { "onoff", frame (GuiImages::switchStrip (GuiImages::SwitchStrip::topRowBypass), 1) },
        { "dphase", frame (GuiImages::switchStrip (GuiImages::SwitchStrip::dryPhase), 0) },
        { "wphase", frame (GuiImages::switchStrip (GuiImages::SwitchStrip::wetPhase), 1) },
        { "sidechain", frame (GuiImages::switchStrip (GuiImages::SwitchStrip::sidechain), 0) },
        { "stepped", frame (GuiImages::switchStrip (GuiImages::SwitchStrip::stepped), 1) },
        { "x2", GuiImages::oversamplingButtonOn.load() },
        { "oversampletype", GuiImages::oversamplingTypeImages[1].load() },
        { "ab", GuiImages::abButtonImages[GuiImages::abWideOn].load() },
        { "abCopy", GuiImages::abButtonImages[GuiImages::abCopyToBOff].load() },
        { "menu", frame (GuiImages::switchStrip (GuiImages::SwitchStrip::menu), 0) },
    };

    for (int width : { 839, 1678 })
    {
        // Keeps the panel's proportions: 839 gives 563, and 1678 gives 1126 exactly.
        const int height = width * 563 / 839;
        // Only the top 30/563 of the panel is kept, 30 rows at 839 wide and 60 at 1678. The
        // background drawn below is clipped to that.
        juce::Image row (juce::Image::ARGB, width, height * 30 / 563, true);
        juce::Graphics g (row);
        g.drawImage (GuiImages::backgroundImage.load(), juce::Rectangle<float> ((float) width, (float) height), juce::RectanglePlacement::stretchToFit);
        for (auto& place : PanelLayout::topRow)
        {
            const auto bounds = PanelLayout::scaled (place, width, height);
            // A place with no matching item keeps the plain background.
            for (auto& item : items)
                if (juce::String (item.place) == place.name)
                    g.drawImage (item.image, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
            if (juce::String ("presetBar") == place.name)
            {
                // The preset bar's own layout: save, previous, the list, next, save as.
                const auto w = (float) bounds.getWidth(), y = (float) bounds.getY(), h = (float) bounds.getHeight();
                // The save width and the arrow width are whole pixels. At a bar 330 wide, for
                // example, they would be 35 and 11.
                const auto sw = (float) (int) (w * 35.0f / 330.0f), pw = (float) (int) (w * 11.0f / 330.0f);
                const auto x = (float) bounds.getX();
                g.drawImage (GuiImages::saveImage.load(), { x, y, sw, h }, juce::RectanglePlacement::stretchToFit);
                // Centred at x + trunc(0.7 × pw + sw). At 330 wide that is trunc(42.7) = 42, so
                // the arrow's left edge is at 36.5.
                g.drawImage (GuiImages::prevImage.load(), { x + (float) (int) (0.7f * pw + sw) - pw / 2, y, pw, h }, juce::RectanglePlacement::stretchToFit);
                g.setColour (juce::Colour (0xff555555));
                // The list fills the gap between the arrows, inset by sw + 1.4 × pw on each side.
                // At 330 wide it is 330 − 2 × 50.4 = 229.2 wide.
                g.fillRoundedRectangle ({ x + sw + pw * 1.4f, y + 1.0f, w - 2.0f * (sw + pw * 1.4f), h - 2.0f }, 3.0f);
                // Mirrors the previous arrow: centred at trunc(330 − 35 − 7.7) = 287 at 330 wide.
                g.drawImage (GuiImages::nextImage.load(), { x + (float) (int) ((w - sw) - 0.7f * pw) - pw / 2, y, pw, h }, juce::RectanglePlacement::stretchToFit);
                // Centred at trunc(w − sw / 2): at 330 wide, trunc(312.5) = 312, so its left edge
                // is at 294.5.
                g.drawImage (GuiImages::saveAsImage.load(), { x + (float) (int) (w - 0.5f * sw) - sw / 2, y, sw, h }, juce::RectanglePlacement::stretchToFit);
            }
        }

        // One file per width, art-top-row-839.png and art-top-row-1678.png.
        const auto file = buildFolder().getChildFile ("art-top-row-" + juce::String (width) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (row, out));
    }
}

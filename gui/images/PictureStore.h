#pragma once

#include "gui/images/GuiImages.h"
#include "gui/images/NextTurnCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The editor's pictures, decoded only while a window shows them and only at the size it shows them.

    A picture is asked for by what draws it, at the place and size it is drawn in the display's own
    pixels. The store decodes the PNG, scales each frame once to that size and keeps the scaled frames,
    which every window drawing the same picture at the same size shares. A window holds a Lease while it
    can be seen; the pictures no lease has used since its last layout are freed some time later (a minute
    by default), so that closing a window and opening it again soon after costs nothing, and a window left
    closed costs no pixels.

    The strips are frames stacked from top to bottom, and a PNG decodes from the top, row by row
    (PngDecoder): a decode fills only the rows of the frames wanted, each into an image of a frame's size,
    and drops the rest through one scratch row, so no strip is ever held whole. A window's first paint
    gathers every frame it draws in a pass that draws nothing, then decodes the pictures side by side on a
    few threads, a bounded number at a time, and scales and lets go of each picture's frames as soon as its
    decode is done, before the paint. The other frames are made after the paint, a few milliseconds' worth
    at a time, with the message loop handed back to the host between slices, by a decode kept open from one
    slice to the next; a frame asked for before it got there is decoded on the spot. Only the decoding runs
    on other threads, into pixels allocated on this one: drawing into images on several threads at once
    corrupts the heap.
    One object for the process, made by its first user and deleted when the framework shuts down; message
    thread only. */
class PictureStore : public juce::DeletedAtShutdown
    , private juce::Timer
{
public:
    PictureStore();
    ~PictureStore() override;

    JUCE_DECLARE_SINGLETON (PictureStore, false)

    /** Where a picture goes: stretched into an area of an image of a size, in the display's pixels. */
    struct Placement
    {
        juce::Rectangle<float> area;
        int width = 0, height = 0;

        bool operator== (const Placement& other) const noexcept { return area == other.area && width == other.width && height == other.height; }
    };

    /** One scaled picture: a strip's bytes, its frame count and its placement. */
    struct Key
    {
        GuiImages::EmbeddedPng png;
        int numFrames;
        Placement placement;

        bool operator== (const Key& other) const noexcept { return png.data == other.png.data && numFrames == other.numFrames && placement == other.placement; }
    };

    /** Keeps the pictures a window draws while it can be seen. */
    class Lease
    {
    public:
        explicit Lease (PictureStore&);
        ~Lease();

    private:
        friend class PictureStore;

        PictureStore& store;
        std::vector<Key> keys; // of the pictures this window drew since its last layout

        JUCE_DECLARE_NON_COPYABLE (Lease)
    };

    /** Draws frame `index` of a strip of `numFrames` frames stacked from top to bottom (1 for a single
        picture) stretched into an area of a component whose local bounds are given, from a copy scaled
        once to the display's pixels. Draws nothing while a gathering pass runs or when the picture is
        missing or cannot be decoded. */
    void drawFrame (juce::Graphics&, const GuiImages::EmbeddedPng&, int numFrames, int index, juce::Rectangle<float> area, juce::Rectangle<int> componentBounds);

    /** The scaled frame drawFrame would draw for a placement; decoded now if needed. Empty while a
        gathering pass runs. */
    juce::Image getFrame (const GuiImages::EmbeddedPng&, int numFrames, int index, const Placement&);

    /** Runs a paint pass that draws no picture but notes every one asked for, makes them the lease's
        pictures from now on and decodes the missing frames side by side. Pictures it drew before and did
        not ask for again are freed first, unless another lease uses them. */
    void gatherAndDecode (Lease&, const std::function<void()>& paintPass);

    /** The lease that the pictures drawn from now on belong to; nullptr: none. A window sets its own
        around its paint, so that pictures it first draws later than its first paint stay its own. */
    void setPaintingLease (Lease* lease) noexcept { paintingLease = lease; }

    /** The width and height of one frame of a strip as stored, from the PNG header; 0 x 0 when the
        bytes are no PNG. */
    static juce::Point<int> getStoredFrameSize (const GuiImages::EmbeddedPng&, int numFrames);

    /** Frees every picture that no lease has used since its last layout, at once. */
    void releaseUnused();

    /** How long after a picture was last used the store frees it; a release already due waits that long
        from now. */
    void setReleaseDelay (int milliseconds);

    static constexpr int defaultReleaseDelayMs = 60 * 1000;

    /** Whether a release of the unused pictures waits for its time. */
    bool isReleaseDue() const noexcept { return isTimerRunning(); }

    /** Scaled pictures held, and the bytes of their scaled frames. */
    int getNumPictures() const noexcept { return (int) pictures.size(); }
    size_t getPixelBytes() const noexcept;

    /** Whether some frames are still to be made after a paint. */
    bool hasUnscaledFrames() const noexcept;

    /** The placements a picture is held at. */
    std::vector<Placement> getPlacementsOf (const GuiImages::EmbeddedPng&) const;

    /** PNG decodes of this process so far, in any store: each reads a file from its top as far as the
        frames it was begun for. */
    static int getNumDecodes() noexcept { return decodeCount.load(); }

    /** The most decodes open at once, and the most bytes of frames at their stored size held at once, in
        this process since the last reset: what making pictures costs on top of the pictures made. */
    static int getMostDecodesAtOnce() noexcept { return mostDecodesOpen.load(); }
    static size_t getMostStoredBytesAtOnce() noexcept { return mostStoredBytes.load(); }
    static void resetMostAtOnce() noexcept;

    /** The bound on decodes open at once: those of a first paint side by side and those kept open after. */
    static constexpr int maxDecodesAtOnce = 8;

private:
    struct Picture
    {
        Key key;
        juce::Array<juce::Image> frames; // empty images for frames not made yet
    };

    /** A frame asked for. */
    struct Request
    {
        Key key;
        int index;
    };

    class Decode; // a PNG read from its top and the frames at stored size it fills, counted while open

    /** A decode kept open on this thread to make the frames a strip's pictures lack, in order. */
    struct Reading
    {
        GuiImages::EmbeddedPng png;
        int numFrames;
        std::unique_ptr<Decode> decode;
        int nextFrame = 0;
    };

    void timerCallback() override;
    void makeFramesForASlice();
    void scheduleRelease();
    void useFromLease (Lease*, const Key&);
    void decodeMissing (const std::vector<Request>&);
    void startFinishing();
    Picture* find (const Key&);
    Picture& findOrAdd (const Key&); // with no frame made yet
    bool isLeased (const Key&) const;
    void freePicturesWhere (const std::function<bool (const Picture&)>&); // and hands the memory back
    void freeStrip (const void* png, int numFrames); // every placement of a strip that cannot be decoded

    int firstLackingFrame (const void* png, int numFrames, int from) const; // -1: none from there on
    void scaleIntoPictures (const GuiImages::EmbeddedPng&, int numFrames, int index, const juce::Image& stored);
    Reading* readingFor (const GuiImages::EmbeddedPng&, int numFrames, int index);
    bool makeFrame (Reading&, int index);
    void makeFramesUpTo (const GuiImages::EmbeddedPng&, int numFrames, int index);
    void closeIdleReadings();

    std::vector<Picture> pictures;
    std::vector<Lease*> leases;
    std::vector<Request>* gathered = nullptr; // non-null during a gathering pass
    Lease* paintingLease = nullptr;
    int releaseDelayMs = defaultReleaseDelayMs;
    std::vector<std::unique_ptr<Reading>> readings; // the one used last at the back
    NextTurnCallback slices { [this]
                              { makeFramesForASlice(); } };

    static constexpr size_t maxReadings = 2;

    static std::atomic<int> decodeCount, decodesOpen, mostDecodesOpen;
    static std::atomic<size_t> storedBytes, mostStoredBytes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureStore)
};

#include "gui/images/PictureStore.h"

#include "gui/images/PngDecoder.h"

#include <algorithm>
#include <cstring>
#include <thread>

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

JUCE_IMPLEMENT_SINGLETON (PictureStore)

std::atomic<int> PictureStore::decodeCount { 0 };

namespace
{
/** Frame `index` of a decoded strip, drawn as Graphics::drawImage draws it into the placement. */
juce::Image scaleFrame (const juce::Image& strip, int numFrames, int index, const PictureStore::Placement& placement)
{
    if (! strip.isValid() || placement.width <= 0 || placement.height <= 0)
        return {};

    // An opaque picture that covers its whole copy stays opaque, as a drawing of it into an opaque
    // image does at its edges.
    const auto format = strip.getFormat() == juce::Image::RGB && placement.area == juce::Rectangle<float> ((float) placement.width, (float) placement.height)
                            ? juce::Image::RGB
                            : juce::Image::ARGB;
    juce::Image scaled (format, placement.width, placement.height, true);

    const auto frameHeight = (float) strip.getHeight() / (float) numFrames;
    const auto frame = strip.getClippedImage ({ 0, (int) ((float) index * frameHeight), strip.getWidth(), (int) frameHeight });
    juce::Graphics g (scaled);
    g.drawImage (frame, placement.area, juce::RectanglePlacement::stretchToFit);
    return scaled;
}

/** Hands the free pages of the heaps back to the system as far as the allocator can: freed decodes of
    tens of megabytes would otherwise stay resident. */
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim (0);
#endif
}

/** Runs a task for items 0 .. count - 1 on this thread and up to seven more, joined before it returns.
    The items are taken in order, so the longest go first when they are sorted that way. */
template <typename Task>
void runSideBySide (size_t count, Task&& task)
{
    if (count == 0)
        return;

    std::atomic<size_t> nextItem { 0 };
    auto work = [&]
    {
        for (auto i = nextItem++; i < count; i = nextItem++)
            task (i);
    };

    const auto numHelpers = (size_t) juce::jlimit (0, juce::jmin (7, (int) count - 1), juce::SystemStats::getNumCpus() - 1);
    std::vector<std::thread> helpers;

    for (size_t i = 0; i < numHelpers; ++i)
        helpers.emplace_back (work);

    work();

    for (auto& helper : helpers)
        helper.join();
}
} // namespace

//==============================================================================
PictureStore::Lease::Lease (PictureStore& s)
    : store (s)
{
    store.leases.push_back (this);
}

PictureStore::Lease::~Lease()
{
    store.leases.erase (std::find (store.leases.begin(), store.leases.end(), this));

    if (store.paintingLease == this)
        store.paintingLease = nullptr;

    store.scheduleRelease();
}

//==============================================================================
PictureStore::~PictureStore()
{
    pictures.clear();
    returnFreedMemory();
    clearSingletonInstance();
}

juce::Point<int> PictureStore::getStoredFrameSize (const GuiImages::EmbeddedPng& png, int numFrames)
{
    // The signature, then the header chunk's length and name, then its width and height (big-endian).
    static constexpr unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    if (png.data == nullptr || png.size < 24 || numFrames <= 0 || std::memcmp (png.data, signature, sizeof (signature)) != 0)
        return {};

    const auto* bytes = static_cast<const char*> (png.data);
    const auto width = (int) juce::ByteOrder::bigEndianInt (bytes + 16);
    const auto height = (int) juce::ByteOrder::bigEndianInt (bytes + 20);
    return { width, (int) ((float) height / (float) numFrames) };
}

void PictureStore::drawFrame (juce::Graphics& g, const GuiImages::EmbeddedPng& png, int numFrames, int index, juce::Rectangle<float> area, juce::Rectangle<int> componentBounds)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (png.data == nullptr || ! juce::isPositiveAndBelow (index, numFrames) || area.isEmpty() || scale <= 0.0f)
        return;

    // The framework spreads its sample positions over each run of pixels it fills, and a clip edge that
    // cuts a run changes them: the copy starts at the component's origin, as a drawing into the component
    // does, and ends a pixel beyond the area or at the component's edge. It then has the very pixels a
    // drawing straight into the component would have.
    const auto physicalArea = area * scale;
    const auto physicalBounds = (componentBounds.toFloat() * scale).getSmallestIntegerContainer();
    const auto reach = physicalArea.getSmallestIntegerContainer().expanded (1);
    const auto bounds = juce::Rectangle<int>::leftTopRightBottom (physicalBounds.getX(),
                                                                  physicalBounds.getY(),
                                                                  juce::jmin (physicalBounds.getRight(), reach.getRight()),
                                                                  juce::jmin (physicalBounds.getBottom(), reach.getBottom()));

    if (bounds.isEmpty())
        return;

    const auto frame = getFrame (png, numFrames, index, { physicalArea - bounds.getPosition().toFloat(), bounds.getWidth(), bounds.getHeight() });

    if (frame.isValid())
        g.drawImageTransformed (frame, juce::AffineTransform::translation ((float) bounds.getX(), (float) bounds.getY()).scaled (1.0f / scale));
}

juce::Image PictureStore::getFrame (const GuiImages::EmbeddedPng& png, int numFrames, int index, const Placement& placement)
{
    const Key key { png, numFrames, placement };

    if (! juce::isPositiveAndBelow (index, numFrames))
        return {};

    if (gathered != nullptr)
    {
        if (std::none_of (gathered->begin(), gathered->end(), [&] (const Request& r)
                          { return r.key == key && r.index == index; }))
            gathered->push_back ({ key, index });

        return {};
    }

    auto* picture = find (key);

    if (picture == nullptr)
    {
        decodeMissing ({ { key, index } });
        picture = find (key);
    }

    useFromLease (paintingLease, key);

    if (picture == nullptr)
        return {};

    auto& frame = picture->frames.getReference (index);

    if (! frame.isValid() && picture->fullSize.isValid())
        frame = scaleFrame (picture->fullSize, numFrames, index, placement);

    return frame;
}

void PictureStore::gatherAndDecode (Lease& lease, const std::function<void()>& paintPass)
{
    std::vector<Request> requests;
    gathered = &requests;
    paintPass();
    gathered = nullptr;

    decodeMissing (requests);

    const auto previous = std::move (lease.keys);
    lease.keys.clear();

    for (const auto& request : requests)
        useFromLease (&lease, request.key);

    // What the window drew at its former size or scale goes at once, unless another window draws it.
    freePicturesWhere ([&] (const Picture& p)
                       { return std::find (previous.begin(), previous.end(), p.key) != previous.end() && ! isLeased (p.key); });

    scheduleRelease();
}

//==============================================================================
PictureStore::Picture* PictureStore::find (const Key& key)
{
    const auto found = std::find_if (pictures.begin(), pictures.end(), [&] (const Picture& p)
                                     { return p.key == key; });
    return found != pictures.end() ? &*found : nullptr;
}

void PictureStore::useFromLease (Lease* lease, const Key& key)
{
    if (lease != nullptr && std::find (lease->keys.begin(), lease->keys.end(), key) == lease->keys.end())
        lease->keys.push_back (key);
}

void PictureStore::decodeMissing (const std::vector<Request>& requests)
{
    // One job per PNG: it is decoded once for all the placements asked for, and only the frames asked
    // for are scaled now.
    struct Job
    {
        GuiImages::EmbeddedPng png;
        juce::Image decoded; // kept by a picture of the same PNG whose frames are still being scaled
        std::vector<Picture> pictures;
        std::vector<std::vector<int>> indices; // of each picture's frames to scale now
        std::unique_ptr<PngDecoder> decoder; // when the PNG is decoded afresh
        bool decodeFailed = false;
    };

    std::vector<Job> jobs;

    for (const auto& request : requests)
    {
        if (request.key.png.data == nullptr || find (request.key) != nullptr)
            continue;

        auto job = std::find_if (jobs.begin(), jobs.end(), [&] (const Job& j)
                                 { return j.png.data == request.key.png.data; });

        if (job == jobs.end())
        {
            const auto decoded = std::find_if (pictures.begin(), pictures.end(), [&] (const Picture& p)
                                               { return p.key.png.data == request.key.png.data && p.fullSize.isValid(); });
            jobs.push_back (Job { request.key.png, decoded != pictures.end() ? decoded->fullSize : juce::Image(), {}, {} });
            job = std::prev (jobs.end());
        }

        auto picture = std::find_if (job->pictures.begin(), job->pictures.end(), [&] (const Picture& p)
                                     { return p.key == request.key; });
        auto& indices = picture == job->pictures.end() ? job->indices.emplace_back() : job->indices[(size_t) (picture - job->pictures.begin())];

        if (picture == job->pictures.end())
        {
            job->pictures.push_back ({ request.key, {}, {} });
            picture = std::prev (job->pictures.end());
            picture->frames.resize (request.key.numFrames);
        }

        if (std::find (indices.begin(), indices.end(), request.index) == indices.end())
            indices.push_back (request.index);
    }

    if (jobs.empty())
        return;

    // Largest first, so that the threads run out of work at about the same time.
    std::sort (jobs.begin(), jobs.end(), [] (const Job& a, const Job& b)
               { return a.png.size > b.png.size; });

    // The pixels are allocated here, so that they are freed where the allocator can hand them back.
    for (auto& job : jobs)
        if (! job.decoded.isValid())
            job.decoded = (job.decoder = std::make_unique<PngDecoder> (job.png))->createImage();

    // Only the decoding runs side by side; the frames are drawn on this thread.
    runSideBySide (jobs.size(), [&] (size_t i)
                   {
        auto& job = jobs[i];

        if (job.decoder != nullptr)
        {
            job.decodeFailed = ! job.decoder->decode();
            ++decodeCount;
        } });

    for (auto& job : jobs)
    {
        if (job.decodeFailed)
            job.decoded = {};

        for (size_t p = 0; p < job.pictures.size(); ++p)
        {
            auto& picture = job.pictures[p];
            picture.fullSize = job.decoded;

            for (auto index : job.indices[p])
                picture.frames.getReference (index) = scaleFrame (job.decoded, picture.key.numFrames, index, picture.key.placement);

            // A picture of one frame, or one whose every frame was asked for, needs its decode no more.
            if ((int) job.indices[p].size() == picture.key.numFrames)
                picture.fullSize = {};
        }
    }

    for (auto& job : jobs)
        for (auto& picture : job.pictures)
            pictures.push_back (std::move (picture));

    startFinishing();
}

void PictureStore::startFinishing()
{
    // One at a time: the one running looks for more when it is handed over.
    if (finishing != nullptr)
        return;

    auto work = std::make_unique<Finishing>();

    for (const auto& picture : pictures)
        if (picture.fullSize.isValid())
            for (int i = 0; i < picture.key.numFrames; ++i)
                if (! picture.frames[i].isValid())
                    work->frames.push_back ({ picture.key, i, picture.fullSize, {} });

    if (work->frames.empty())
        return;

    finishing = std::move (work);
    triggerAsyncUpdate();
}

void PictureStore::handleAsyncUpdate()
{
    if (finishing == nullptr)
        return;

    // A slice of a few milliseconds at a time, so that the window's own messages are not held up.
    constexpr double sliceMs = 8.0;
    const auto sliceStart = juce::Time::getMillisecondCounterHiRes();
    auto& frames = finishing->frames;

    while (finishing->numScaled < frames.size() && juce::Time::getMillisecondCounterHiRes() - sliceStart < sliceMs)
    {
        auto& frame = frames[finishing->numScaled++];
        frame.scaled = scaleFrame (frame.fullSize, frame.key.numFrames, frame.index, frame.key.placement);
    }

    if (finishing->numScaled < frames.size())
    {
        triggerAsyncUpdate();
        return;
    }

    const auto done = std::move (finishing);

    for (const auto& frame : done->frames)
        if (auto* picture = find (frame.key))
            if (! picture->frames[frame.index].isValid())
                picture->frames.getReference (frame.index) = frame.scaled;

    // Pictures whose frames were all in the hand-over need their decodes no more.
    for (auto& picture : pictures)
        if (std::any_of (done->frames.begin(), done->frames.end(), [&] (const Finishing::Frame& f)
                         { return f.key == picture.key; }))
            picture.fullSize = {};

    done->frames.clear();
    returnFreedMemory();
    startFinishing();
}

bool PictureStore::hasUnscaledFrames() const noexcept
{
    return std::any_of (pictures.begin(), pictures.end(), [] (const Picture& p)
                        { return p.fullSize.isValid(); });
}

//==============================================================================
void PictureStore::setReleaseDelay (int milliseconds)
{
    releaseDelayMs = milliseconds;

    if (isTimerRunning())
        startTimer (releaseDelayMs);
}

void PictureStore::scheduleRelease()
{
    if (! isTimerRunning())
        startTimer (releaseDelayMs);
}

void PictureStore::timerCallback()
{
    stopTimer();
    releaseUnused();
}

void PictureStore::releaseUnused()
{
    freePicturesWhere ([this] (const Picture& p)
                       { return ! isLeased (p.key); });
}

bool PictureStore::isLeased (const Key& key) const
{
    return std::any_of (leases.begin(), leases.end(), [&] (const Lease* lease)
                        { return std::find (lease->keys.begin(), lease->keys.end(), key) != lease->keys.end(); });
}

void PictureStore::freePicturesWhere (const std::function<bool (const Picture&)>& shouldGo)
{
    const auto gone = std::remove_if (pictures.begin(), pictures.end(), shouldGo);

    if (gone != pictures.end())
    {
        pictures.erase (gone, pictures.end());
        returnFreedMemory();
    }
}

std::vector<PictureStore::Placement> PictureStore::getPlacementsOf (const GuiImages::EmbeddedPng& png) const
{
    std::vector<Placement> placements;

    for (const auto& picture : pictures)
        if (picture.key.png.data == png.data)
            placements.push_back (picture.key.placement);

    return placements;
}

size_t PictureStore::getPixelBytes() const noexcept
{
    const auto bytesOf = [] (const juce::Image& image)
    { return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * (image.getFormat() == juce::Image::RGB ? 3u : 4u) : 0u; };

    size_t bytes = 0;
    std::vector<const void*> decodes; // each counted once: the placements of a picture share its decode

    for (const auto& picture : pictures)
    {
        for (const auto& frame : picture.frames)
            bytes += bytesOf (frame);

        if (picture.fullSize.isValid() && std::find (decodes.begin(), decodes.end(), picture.key.png.data) == decodes.end())
        {
            decodes.push_back (picture.key.png.data);
            bytes += bytesOf (picture.fullSize);
        }
    }

    return bytes;
}

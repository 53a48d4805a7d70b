#include "gui/images/PictureStore.h"

#include "gui/images/PngDecoder.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

JUCE_IMPLEMENT_SINGLETON (PictureStore)

std::atomic<int> PictureStore::decodeCount { 0 }, PictureStore::decodesOpen { 0 }, PictureStore::mostDecodesOpen { 0 };
std::atomic<size_t> PictureStore::storedBytes { 0 }, PictureStore::mostStoredBytes { 0 };

namespace
{
/** A stored frame drawn as Graphics::drawImage draws it into the placement. */
juce::Image scaleFrame (const juce::Image& frame, const PictureStore::Placement& placement)
{
    if (! frame.isValid() || placement.width <= 0 || placement.height <= 0)
        return {};

    // An opaque picture that covers its whole copy stays opaque, as a drawing of it into an opaque
    // image does at its edges.
    const auto format = frame.getFormat() == juce::Image::RGB && placement.area == juce::Rectangle<float> ((float) placement.width, (float) placement.height)
                            ? juce::Image::RGB
                            : juce::Image::ARGB;
    juce::Image scaled (format, placement.width, placement.height, true);
    juce::Graphics g (scaled);
    g.drawImage (frame, placement.area, juce::RectanglePlacement::stretchToFit);
    return scaled;
}

/** Hands the free pages of the heaps back to the system as far as the allocator can: freed frames of
    many megabytes would otherwise stay resident. */
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim (0);
#endif
}

template <typename Value>
void raiseTo (std::atomic<Value>& most, Value value)
{
    for (auto known = most.load(); value > known && ! most.compare_exchange_weak (known, value);)
    {
    }
}
} // namespace

//==============================================================================
/** A PNG read from its top, and the frames at their stored size that it fills: images allocated on the
    thread that makes and deletes this, decoded into on any thread. Counted while it lives. */
class PictureStore::Decode
{
public:
    Decode (const GuiImages::EmbeddedPng& png, int frameCount)
        : decoder (png)
        , numFrames (frameCount)
    {
        ++decodeCount;
        raiseTo (mostDecodesOpen, ++decodesOpen);
    }

    ~Decode()
    {
        releaseFrames();
        --decodesOpen;
    }

    /** False when the file cannot be read or its frames would be empty. */
    bool isValid() const noexcept { return decoder.isValid() && decoder.getHeight() >= numFrames; }

    /** The rows of a frame, as a clipped image of the strip takes them. */
    juce::Range<int> rowsOf (int index) const noexcept
    {
        const auto frameHeight = (float) decoder.getHeight() / (float) numFrames;
        const auto top = (int) ((float) index * frameHeight);
        return { top, juce::jmin (decoder.getHeight(), top + (int) frameHeight) };
    }

    /** Allocates, on this thread, the image of a frame after those prepared so far. */
    void prepareFrame (int index)
    {
        jassert (frames.empty() || frames.back().index < index);

        Stored frame { index, juce::Image (decoder.getFormat(), decoder.getWidth(), rowsOf (index).getLength(), false) };
        const juce::Image::BitmapData pixels (frame.image, juce::Image::BitmapData::writeOnly);
        frame.firstLine = pixels.data;
        frame.lineStride = pixels.lineStride;
        frame.bytes = (size_t) pixels.lineStride * (size_t) pixels.height;
        raiseTo (mostStoredBytes, storedBytes += frame.bytes);
        frames.push_back (std::move (frame));
    }

    /** Decodes the frames prepared and not decoded yet, skipping the rows between them. Any thread. */
    bool decodePrepared()
    {
        for (; numDecoded < frames.size(); ++numDecoded)
        {
            const auto& frame = frames[numDecoded];
            const auto rows = rowsOf (frame.index);

            if (! decoder.skipToRow (rows.getStart()) || ! decoder.readRows (frame.firstLine, frame.lineStride, rows.getLength()))
                return false;
        }

        return true;
    }

    /** The frames decoded, by index, until they are released. */
    template <typename Use>
    void forEachDecoded (Use&& use) const
    {
        for (size_t i = 0; i < numDecoded; ++i)
            use (frames[i].index, frames[i].image);
    }

    void releaseFrames()
    {
        for (const auto& frame : frames)
            storedBytes -= frame.bytes;

        frames.clear();
        numDecoded = 0;
    }

private:
    struct Stored
    {
        int index;
        juce::Image image;
        juce::uint8* firstLine = nullptr;
        int lineStride = 0;
        size_t bytes = 0;
    };

    PngDecoder decoder;
    const int numFrames;
    std::vector<Stored> frames;
    size_t numDecoded = 0;

    JUCE_DECLARE_NON_COPYABLE (Decode)
};

void PictureStore::resetMostAtOnce() noexcept
{
    mostDecodesOpen = decodesOpen.load();
    mostStoredBytes = storedBytes.load();
}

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
PictureStore::PictureStore() = default;

PictureStore::~PictureStore()
{
    readings.clear();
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

    if (! juce::isPositiveAndBelow (index, numFrames) || placement.width <= 0 || placement.height <= 0)
        return {};

    if (gathered != nullptr)
    {
        if (std::none_of (gathered->begin(), gathered->end(), [&] (const Request& r)
                          { return r.key == key && r.index == index; }))
            gathered->push_back ({ key, index });

        return {};
    }

    useFromLease (paintingLease, key);

    // A frame not made yet is decoded now, with those before it that are still to be made.
    if (! findOrAdd (key).frames[index].isValid())
    {
        makeFramesUpTo (png, numFrames, index);
        startFinishing();
    }

    const auto* picture = find (key); // gone when the file cannot be decoded
    return picture != nullptr ? picture->frames[index] : juce::Image();
}

void PictureStore::gatherAndDecode (Lease& lease, const std::function<void()>& paintPass)
{
    std::vector<Request> requests;
    gathered = &requests;
    paintPass();
    gathered = nullptr;

    const auto previous = std::move (lease.keys);
    lease.keys.clear();

    for (const auto& request : requests)
        useFromLease (&lease, request.key);

    // What the window drew at its former size or scale and draws no more goes before the new pictures
    // are made, unless another window draws it.
    freePicturesWhere ([&] (const Picture& p)
                       { return std::find (previous.begin(), previous.end(), p.key) != previous.end() && ! isLeased (p.key); });

    decodeMissing (requests);
    scheduleRelease();
}

//==============================================================================
PictureStore::Picture* PictureStore::find (const Key& key)
{
    const auto found = std::find_if (pictures.begin(), pictures.end(), [&] (const Picture& p)
                                     { return p.key == key; });
    return found != pictures.end() ? &*found : nullptr;
}

PictureStore::Picture& PictureStore::findOrAdd (const Key& key)
{
    if (auto* picture = find (key))
        return *picture;

    pictures.push_back ({ key, {} });
    pictures.back().frames.resize (key.numFrames);
    return pictures.back();
}

void PictureStore::useFromLease (Lease* lease, const Key& key)
{
    if (lease != nullptr && std::find (lease->keys.begin(), lease->keys.end(), key) == lease->keys.end())
        lease->keys.push_back (key);
}

void PictureStore::decodeMissing (const std::vector<Request>& requests)
{
    // One job per strip: it is decoded once, as far as the last frame asked for, for every placement.
    struct Job
    {
        GuiImages::EmbeddedPng png;
        int numFrames;
        std::vector<int> indices; // of the frames to decode
        std::unique_ptr<Decode> decode;
        bool decoded = false;
    };

    std::vector<Job> jobs;

    for (const auto& request : requests)
    {
        const auto& key = request.key;

        if (key.png.data == nullptr)
            continue;

        if (findOrAdd (key).frames[request.index].isValid())
            continue;

        auto job = std::find_if (jobs.begin(), jobs.end(), [&] (const Job& j)
                                 { return j.png.data == key.png.data && j.numFrames == key.numFrames; });

        if (job == jobs.end())
            job = jobs.insert (jobs.end(), Job { key.png, key.numFrames, {}, {} });

        if (std::find (job->indices.begin(), job->indices.end(), request.index) == job->indices.end())
            job->indices.push_back (request.index);
    }

    if (jobs.empty())
        return;

    // The longest first, so that the threads run out of work at about the same time: a file's bytes as
    // far as its last frame asked for.
    for (auto& job : jobs)
        std::sort (job.indices.begin(), job.indices.end());

    const auto work = [] (const Job& job)
    { return (double) job.png.size * (double) (job.indices.back() + 1) / (double) job.numFrames; };
    std::sort (jobs.begin(), jobs.end(), [&] (const Job& a, const Job& b)
               { return work (a) > work (b); });

    // The decoding threads take the jobs handed out; this one allocates each job's frames before handing
    // it out, and scales them and lets them go once it is decoded, so that only a few are held at a time.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job*> toDecode, toScale;
    bool allHandedOut = false;

    const auto decodeJob = [] (Job& job)
    { job.decoded = job.decode->isValid() && job.decode->decodePrepared(); };

    const auto decodeJobs = [&]
    {
        std::unique_lock<std::mutex> held (lock);

        for (;;)
        {
            changed.wait (held, [&]
                          { return allHandedOut || ! toDecode.empty(); });

            if (toDecode.empty())
                return;

            auto* job = toDecode.front();
            toDecode.pop_front();
            held.unlock();
            decodeJob (*job);
            held.lock();
            toScale.push_back (job);
            changed.notify_all();
        }
    };

    const auto numThreads = (size_t) juce::jlimit (0, juce::jmin (maxDecodesAtOnce - 1, (int) jobs.size() - 1), juce::SystemStats::getNumCpus() - 1);
    const auto maxJobsAtOnce = (size_t) juce::jmax (1, maxDecodesAtOnce - (int) readings.size());
    std::vector<std::thread> threads;

    for (size_t i = 0; i < numThreads; ++i)
        threads.emplace_back (decodeJobs);

    for (size_t numHandedOut = 0, numDone = 0; numDone < jobs.size();)
    {
        for (; numHandedOut < jobs.size() && numHandedOut - numDone < maxJobsAtOnce; ++numHandedOut)
        {
            auto& job = jobs[numHandedOut];
            job.decode = std::make_unique<Decode> (job.png, job.numFrames);

            if (job.decode->isValid())
                for (auto index : job.indices)
                    job.decode->prepareFrame (index);

            const std::lock_guard<std::mutex> held (lock);
            toDecode.push_back (&job);
            changed.notify_all();
        }

        Job* job = nullptr;

        if (threads.empty())
        {
            job = toDecode.front();
            toDecode.pop_front();
            decodeJob (*job);
        }
        else
        {
            std::unique_lock<std::mutex> held (lock);
            changed.wait (held, [&]
                          { return ! toScale.empty(); });
            job = toScale.front();
            toScale.pop_front();
        }

        if (job->decoded)
            job->decode->forEachDecoded ([&] (int index, const juce::Image& stored)
                                         { scaleIntoPictures (job->png, job->numFrames, index, stored); });
        else
            freeStrip (job->png.data, job->numFrames);

        job->decode.reset();
        ++numDone;
    }

    {
        const std::lock_guard<std::mutex> held (lock);
        allHandedOut = true;
        changed.notify_all();
    }

    for (auto& thread : threads)
        thread.join();

    startFinishing();
}

int PictureStore::firstLackingFrame (const void* png, int numFrames, int from) const
{
    auto first = -1;

    for (const auto& picture : pictures)
        if (picture.key.png.data == png && picture.key.numFrames == numFrames)
            for (auto i = from; i < numFrames && (first < 0 || i < first); ++i)
                if (! picture.frames[i].isValid())
                    first = i;

    return first;
}

void PictureStore::scaleIntoPictures (const GuiImages::EmbeddedPng& png, int numFrames, int index, const juce::Image& stored)
{
    for (auto& picture : pictures)
        if (picture.key.png.data == png.data && picture.key.numFrames == numFrames && ! picture.frames[index].isValid())
            picture.frames.getReference (index) = scaleFrame (stored, picture.key.placement);
}

PictureStore::Reading* PictureStore::readingFor (const GuiImages::EmbeddedPng& png, int numFrames, int index)
{
    const auto found = std::find_if (readings.begin(), readings.end(), [&] (const std::unique_ptr<Reading>& r)
                                     { return r->png.data == png.data && r->numFrames == numFrames; });

    std::unique_ptr<Reading> reading;

    // One that has gone past the frame cannot go back: a picture placed since wants it.
    if (found != readings.end())
    {
        if ((*found)->nextFrame <= index)
            reading = std::move (*found);

        readings.erase (found);
    }

    if (reading == nullptr)
    {
        // The one used longest ago makes room; what it had still to make is made again later.
        if (readings.size() >= maxReadings)
            readings.erase (readings.begin());

        reading = std::make_unique<Reading> (Reading { png, numFrames, std::make_unique<Decode> (png, numFrames), 0 });
    }

    readings.push_back (std::move (reading));
    return readings.back().get();
}

bool PictureStore::makeFrame (Reading& reading, int index)
{
    auto& decode = *reading.decode;
    const auto png = reading.png;
    const auto numFrames = reading.numFrames;

    if (decode.isValid())
        decode.prepareFrame (index);

    if (! decode.isValid() || ! decode.decodePrepared())
    {
        readings.erase (std::find_if (readings.begin(), readings.end(), [&] (const std::unique_ptr<Reading>& r)
                                      { return r.get() == &reading; }));
        freeStrip (png.data, numFrames);
        return false;
    }

    // Scaled into every picture that lacks it, and its rows let go of at once.
    decode.forEachDecoded ([&] (int i, const juce::Image& stored)
                           { scaleIntoPictures (png, numFrames, i, stored); });
    decode.releaseFrames();
    reading.nextFrame = index + 1;
    return true;
}

void PictureStore::makeFramesUpTo (const GuiImages::EmbeddedPng& png, int numFrames, int index)
{
    auto* reading = readingFor (png, numFrames, index);

    for (auto next = firstLackingFrame (png.data, numFrames, reading->nextFrame); next >= 0 && next <= index;
         next = firstLackingFrame (png.data, numFrames, reading->nextFrame))
        if (! makeFrame (*reading, next))
            return;

    closeIdleReadings();
}

void PictureStore::closeIdleReadings()
{
    readings.erase (std::remove_if (readings.begin(), readings.end(), [this] (const std::unique_ptr<Reading>& r)
                                    { return firstLackingFrame (r->png.data, r->numFrames, r->nextFrame) < 0; }),
                    readings.end());
}

void PictureStore::startFinishing()
{
    if (hasUnscaledFrames())
        slices.trigger();
}

void PictureStore::makeFramesForASlice()
{
    // A few milliseconds at a time, so that the window's own messages and the host's are not held up. A
    // reading that has frames ahead goes on; else the first picture that lacks a frame starts one.
    constexpr double sliceMs = 8.0;
    const auto sliceStart = juce::Time::getMillisecondCounterHiRes();

    while (juce::Time::getMillisecondCounterHiRes() - sliceStart < sliceMs)
    {
        closeIdleReadings();
        Reading* reading = readings.empty() ? nullptr : readings.back().get();

        if (reading == nullptr)
        {
            const auto lacking = std::find_if (pictures.begin(), pictures.end(), [this] (const Picture& p)
                                               { return firstLackingFrame (p.key.png.data, p.key.numFrames, 0) >= 0; });

            if (lacking == pictures.end())
            {
                returnFreedMemory();
                return;
            }

            const auto key = lacking->key;
            reading = readingFor (key.png, key.numFrames, firstLackingFrame (key.png.data, key.numFrames, 0));
        }

        makeFrame (*reading, firstLackingFrame (reading->png.data, reading->numFrames, reading->nextFrame));
    }

    slices.trigger();
}

bool PictureStore::hasUnscaledFrames() const noexcept
{
    return std::any_of (pictures.begin(), pictures.end(), [] (const Picture& p)
                        { return std::any_of (p.frames.begin(), p.frames.end(), [] (const juce::Image& frame)
                                              { return ! frame.isValid(); }); });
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
        closeIdleReadings();
        returnFreedMemory();
    }
}

void PictureStore::freeStrip (const void* png, int numFrames)
{
    freePicturesWhere ([=] (const Picture& p)
                       { return p.key.png.data == png && p.key.numFrames == numFrames; });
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
    size_t bytes = 0;

    for (const auto& picture : pictures)
        for (const auto& frame : picture.frames)
            if (frame.isValid())
                bytes += (size_t) frame.getWidth() * (size_t) frame.getHeight() * (frame.getFormat() == juce::Image::RGB ? 3u : 4u);

    return bytes;
}

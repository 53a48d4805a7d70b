/*
 * Keeps decoded film strips cut into frames and already scaled to the exact physical-pixel
 * placement they are drawn at, one entry per PNG, frame count and placement. A paint pass can
 * first run in gather mode, where getFrame only records what it would draw; gatherAndDecode then
 * decodes every missing PNG at once on several threads and stores the keys in a Lease. Outside
 * such a pass a missing frame is decoded on demand. Leases list themselves with their store while
 * they live, and a timer later drops every picture that no live lease lists.
 */
#include "gui/PictureStore.h"

#include <algorithm>
#include <cstring>
#include <thread>

// Counts strip decodes; the decoding threads increment it, hence atomic.
std::atomic<int> PictureStore::decodeCount { 0 };

namespace
{
/** Every frame of a decoded strip, each drawn as Graphics::drawImage draws it into the placement. */
juce::Array<juce::Image> scaleFrames (const juce::Image& strip, int numFrames, const PictureStore::Placement& placement)
{
    juce::Array<juce::Image> frames;

    if (! strip.isValid() || numFrames <= 0 || placement.width <= 0 || placement.height <= 0)
        return frames;

    // Kept as a float so that a remainder is spread: 1000 rows in 3 frames gives 333.33, so frame
    // 1 starts at row 333 and frame 2 at row 666, each 333 rows tall.
    const auto frameHeight = (float) strip.getHeight() / (float) numFrames;

    // An opaque picture that covers its whole copy stays opaque, as a drawing of it into an opaque
    // image does at its edges.
    const auto format = strip.getFormat() == juce::Image::RGB && placement.area == juce::Rectangle<float> ((float) placement.width, (float) placement.height)
                            ? juce::Image::RGB
                            : juce::Image::ARGB;

    for (int i = 0; i < numFrames; ++i)
    {
        const auto frame = strip.getClippedImage ({ 0, (int) ((float) i * frameHeight), strip.getWidth(), (int) frameHeight });
        // Created cleared, so any part of the placement outside the area stays empty.
        juce::Image scaled (format, placement.width, placement.height, true);
        juce::Graphics g (scaled);
        g.drawImage (frame, placement.area, juce::RectanglePlacement::stretchToFit);
        frames.add (scaled);
    }

    return frames;
}
} // namespace

//==============================================================================
PictureStore::Lease::Lease (PictureStore& s)
    : store (s)
{
    // The lease's keys count for releaseUnused only while it is in this list; the destructor
    // dereferences the store, so the store must outlive every lease.
    store.leases.push_back (this);
}

PictureStore::Lease::~Lease()
{
    store.leases.erase (std::find (store.leases.begin(), store.leases.end(), this));

    // Keeps getFrame from recording keys into a lease that no longer exists.
    if (store.paintingLease == this)
        store.paintingLease = nullptr;

    store.scheduleRelease();
}

//==============================================================================
PictureStore::~PictureStore() = default;

juce::Point<int> PictureStore::getStoredFrameSize (const GuiImages::EmbeddedPng& png, int numFrames)
{
    // The signature, then the header chunk's length and name, then its width and height (big-endian).
    static constexpr unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    // The header's height ends at byte 24, so shorter data, other data or a non-positive frame
    // count gives (0, 0).
    if (png.data == nullptr || png.size < 24 || numFrames <= 0 || std::memcmp (png.data, signature, sizeof (signature)) != 0)
        return {};

    const auto* bytes = static_cast<const char*> (png.data);
    const auto width = (int) juce::ByteOrder::bigEndianInt (bytes + 16);
    const auto height = (int) juce::ByteOrder::bigEndianInt (bytes + 20);
    // Reads the size without decoding: a strip 80 wide and 6400 tall with 64 frames gives (80,
    // 100).
    return { width, (int) ((float) height / (float) numFrames) };
}

void PictureStore::drawFrame (juce::Graphics& g, const GuiImages::EmbeddedPng& png, int numFrames, int index, juce::Rectangle<float> area, juce::Rectangle<int> componentBounds)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // An index outside 0 to numFrames - 1, an empty area or a non-positive scale draws nothing.
    if (png.data == nullptr || ! juce::isPositiveAndBelow (index, numFrames) || area.isEmpty() || scale <= 0.0f)
        return;

    // The framework spreads its sample positions over each run of pixels it fills, and a clip edge that
    // cuts a run changes them: the copy starts at the component's origin, as a drawing into the component
    // does, and ends a pixel beyond the area or at the component's edge. It then has the very pixels a
    // drawing straight into the component would have.
    const auto physicalArea = area * scale;
    const auto physicalBounds = (componentBounds.toFloat() * scale).getSmallestIntegerContainer();
    const auto reach = physicalArea.getSmallestIntegerContainer().expanded (1);
    // Area (10, 10, 100, 50) at scale 2 in a 300 by 200 component: the physical area is (20, 20,
    // 200, 100), the reach ends at 221 and 121, so the copy spans (0, 0) to (221, 121).
    const auto bounds = juce::Rectangle<int>::leftTopRightBottom (physicalBounds.getX(),
                                                                  physicalBounds.getY(),
                                                                  juce::jmin (physicalBounds.getRight(), reach.getRight()),
                                                                  juce::jmin (physicalBounds.getBottom(), reach.getBottom()));

    if (bounds.isEmpty())
        return;

    // The placement is the area relative to the copy's origin, sized as the copy, so the stored
    // frame is exactly the copy.
    const auto frame = getFrame (png, numFrames, index, { physicalArea - bounds.getPosition().toFloat(), bounds.getWidth(), bounds.getHeight() });

    if (frame.isValid())
        g.drawImageTransformed (frame, juce::AffineTransform::translation ((float) bounds.getX(), (float) bounds.getY()).scaled (1.0f / scale));
}

juce::Image PictureStore::getFrame (const GuiImages::EmbeddedPng& png, int numFrames, int index, const Placement& placement)
{
    const Key key { png, numFrames, placement };

    // In gather mode each key is recorded once and an empty image returned, so the pass itself
    // paints no frames.
    if (gathered != nullptr)
    {
        if (std::find (gathered->begin(), gathered->end(), key) == gathered->end())
            gathered->push_back (key);

        return {};
    }

    auto* picture = find (key);

    if (picture == nullptr)
    {
        // Without a gathered pass the decode happens here, within the paint.
        decodeMissing ({ key });
        picture = find (key);
    }

    // Records the key with the lease being painted, if any, so that the next release keeps the
    // picture.
    useFromLease (paintingLease, key);
    return picture != nullptr ? picture->frames[index] : juce::Image();
}

void PictureStore::gatherAndDecode (Lease& lease, const std::function<void()>& paintPass)
{
    std::vector<Key> keys;
    // The pass runs synchronously, so gathered points at the local vector only while it runs.
    gathered = &keys;
    paintPass();
    gathered = nullptr;

    decodeMissing (keys);

    // Replacing the lease's keys drops the ones this pass no longer asked for; the scheduled
    // release frees their pictures unless another lease lists them.
    lease.keys = std::move (keys);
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

void PictureStore::decodeMissing (const std::vector<Key>& keys)
{
    // One job per PNG: it is decoded once for all the placements asked for, then let go of.
    struct Job
    {
        GuiImages::EmbeddedPng png;
        std::vector<Key> keys;
        std::vector<juce::Array<juce::Image>> frames;
    };

    std::vector<Job> jobs;

    for (const auto& key : keys)
    {
        // Keys without bytes or already stored are skipped, so no key is decoded twice.
        if (key.png.data == nullptr || find (key) != nullptr)
            continue;

        // Grouped by the bytes' address: keys of one PNG that differ in frame count or placement
        // share one decode.
        auto job = std::find_if (jobs.begin(), jobs.end(), [&] (const Job& j)
                                 { return j.png.data == key.png.data; });

        if (job == jobs.end())
        {
            jobs.push_back ({ key.png, {}, {} });
            job = std::prev (jobs.end());
        }

        job->keys.push_back (key);
    }

    if (jobs.empty())
        return;

    // Largest first, so that the threads run out of work at about the same time.
    std::sort (jobs.begin(), jobs.end(), [] (const Job& a, const Job& b)
               { return a.png.size > b.png.size; });

    std::atomic<size_t> nextJob { 0 };
    auto work = [&]
    {
        // Each thread claims the next index atomically, and only the claiming thread writes that
        // job's frames.
        for (auto i = nextJob++; i < jobs.size(); i = nextJob++)
        {
            auto& job = jobs[i];
            const auto strip = job.png.load();
            ++decodeCount;

            for (const auto& key : job.keys)
                job.frames.push_back (scaleFrames (strip, key.numFrames, key.placement));
        }
    };

    // The calling thread works too, so 3 jobs on 8 CPUs give 2 helpers, and a single job gives
    // none.
    const auto numHelpers = (size_t) juce::jlimit (0, juce::jmin (7, (int) jobs.size() - 1), juce::SystemStats::getNumCpus() - 1);
    std::vector<std::thread> helpers;

    for (size_t i = 0; i < numHelpers; ++i)
        helpers.emplace_back (work);

    work();

    for (auto& helper : helpers)
        helper.join();

    // Stored only after every helper has joined, so only the calling thread touches pictures.
    for (auto& job : jobs)
        for (size_t i = 0; i < job.keys.size(); ++i)
            pictures.push_back ({ job.keys[i], std::move (job.frames[i]) });
}

//==============================================================================
void PictureStore::scheduleRelease()
{
    // A running timer is left alone, so repeated calls do not push the release further back.
    if (! isTimerRunning())
        startTimer (releaseDelayMs);
}

void PictureStore::timerCallback()
{
    // Stopping first makes each release a single callback.
    stopTimer();
    releaseUnused();
}

void PictureStore::releaseUnused()
{
    const auto isUsed = [this] (const Picture& p)
    {
        // A picture survives while any live lease lists its key.
        return std::any_of (leases.begin(), leases.end(), [&] (const Lease* lease)
                            { return std::find (lease->keys.begin(), lease->keys.end(), p.key) != lease->keys.end(); });
    };

    pictures.erase (std::remove_if (pictures.begin(), pictures.end(), [&] (const Picture& p)
                                    { return ! isUsed (p); }),
                    pictures.end());
}

std::vector<PictureStore::Placement> PictureStore::getPlacementsOf (const GuiImages::EmbeddedPng& png) const
{
    std::vector<Placement> placements;

    // Matches on the address alone, so every frame count and placement stored for the PNG is
    // listed.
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
            bytes += (size_t) frame.getWidth() * (size_t) frame.getHeight() * (frame.getFormat() == juce::Image::RGB ? 3u : 4u);

    return bytes;
}

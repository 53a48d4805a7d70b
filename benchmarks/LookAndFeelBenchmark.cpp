// Constructing every look-and-feel of the main panel, as the panel does each time the editor opens: from a cold
// image cache (every strip decoded) and from a warm one (every strip shared from the cache, as when the window
// is reopened within the cache's timeout). Counters: "decoded_MiB", the pixel memory of the distinct strips the
// panel's look-and-feels hold, and "rss_growth_MiB", what a cold construction adds to the resident memory.
#include "core/ScratchFolder.h"
#include "gui/looks/ButtonsLAF.h"
#include "gui/looks/DelayKnobLAF.h"
#include "gui/looks/DriveKnobLAF.h"
#include "gui/looks/FilterKnobLAF.h"
#include "gui/looks/FollowerKnobLAF.h"
#include "gui/looks/FollowerRouteSelectorLAF.h"
#include "gui/looks/OutMixKnobLAF.h"
#include "gui/looks/PeakNotchShapeTypeLAF.h"
#include "gui/looks/ResonanceKnobLAF.h"
#include "gui/looks/ThreeWaySelectorLAF.h"
#include "gui/panel/LedCircleComponent.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <unistd.h>

namespace
{
/** The panel's look-and-feels and rings with the strip types the panel gives them. */
struct PanelLookAndFeels
{
    // Each ring is built with the processor, so the array is brace-initialised with five rings
    // constructed in place.
    explicit PanelLookAndFeels (CorvaneAudioProcessor& processor)
        : rings { LedCircleComponent (processor), LedCircleComponent (processor), LedCircleComponent (processor), LedCircleComponent (processor), LedCircleComponent (processor) }
    {
        using namespace GuiImages;

        // The first three follower knobs take the follower1 strip and the last three take
        // follower2.
        for (int i = 0; i < 6; ++i)
            env[i].setStripType (i < 3 ? FollowerKnobStrip::follower1 : FollowerKnobStrip::follower2);

        envRoute[0].setStripType (FollowerRouteStrip::follower1);
        envRoute[1].setStripType (FollowerRouteStrip::follower2);
        peakNotch[0].setStripType (CurveSelectorStrip::band1);
        peakNotch[1].setStripType (CurveSelectorStrip::band2);
        res[0].setStripType (ResonanceKnobStrip::highPass);
        res[1].setStripType (ResonanceKnobStrip::lowPass);
        outMix[0].setStripType (OutMixKnobStrip::mix);
        outMix[1].setStripType (OutMixKnobStrip::outputVolume);

        const FilterKnobStrip filterStrips[] = { FilterKnobStrip::highPass, FilterKnobStrip::band1, FilterKnobStrip::band2, FilterKnobStrip::lowPass };

        for (int i = 0; i < 4; ++i)
            filter[i].setStripType (filterStrips[i]);

        // The four "band" entries and the two "follower" entries share strips, so the twelve
        // buttons use eight distinct switch strips.
        const SwitchStrip toggleStrips[] = { SwitchStrip::panelBypass, SwitchStrip::overdrive, SwitchStrip::highPass, SwitchStrip::lowPass, SwitchStrip::band, SwitchStrip::band, SwitchStrip::follower, SwitchStrip::follower, SwitchStrip::band, SwitchStrip::band, SwitchStrip::band1Shape, SwitchStrip::band2Shape };

        for (int i = 0; i < 12; ++i)
            buttons[i].setStripType (toggleStrips[i]);

        for (auto& d : delay)
            d.reloadStrip();

        using Ring = LedCircleComponent::RingType;
        const Ring ringTypes[] = { Ring::highPass, Ring::band1, Ring::band2, Ring::lowPass, Ring::drive };

        for (int i = 0; i < 5; ++i)
            rings[i].setRingType (ringTypes[i]);

        // Index 3 is the low-pass ring in ringTypes.
        rings[3].setReversed();
    }

    LedCircleComponent rings[5];
    FollowerKnobLAF env[6];
    FollowerRouteSelectorLAF envRoute[2];
    PeakNotchShapeTypeLAF peakNotch[2];
    FilterKnobLAF filter[4];
    ThreeWaySelectorLAF threeState[7];
    ResonanceKnobLAF res[2];
    OutMixKnobLAF outMix[2];
    DriveKnobLAF drive;
    ButtonsLAF buttons[12];
    DelayKnobLAF delay[3];
};

/** Every picture the panel's look-and-feels and rings load, their constructors' strips included. */
const GuiImages::EmbeddedPng* const panelPictures[] = {
    &GuiImages::driveKnobStrip,
    &GuiImages::followerRouteStrip (GuiImages::FollowerRouteStrip::follower1),
    &GuiImages::followerRouteStrip (GuiImages::FollowerRouteStrip::follower2),
    &GuiImages::followerKnobStrip (GuiImages::FollowerKnobStrip::follower1),
    &GuiImages::followerKnobStrip (GuiImages::FollowerKnobStrip::follower2),
    &GuiImages::resonanceKnobStrip (GuiImages::ResonanceKnobStrip::highPass),
    &GuiImages::resonanceKnobStrip (GuiImages::ResonanceKnobStrip::lowPass),
    &GuiImages::outMixKnobStrip (GuiImages::OutMixKnobStrip::mix),
    &GuiImages::outMixKnobStrip (GuiImages::OutMixKnobStrip::outputVolume),
    &GuiImages::threeStateStrip,
    &GuiImages::filterKnobStrip (GuiImages::FilterKnobStrip::highPass),
    &GuiImages::filterKnobStrip (GuiImages::FilterKnobStrip::band1),
    &GuiImages::filterKnobStrip (GuiImages::FilterKnobStrip::band2),
    &GuiImages::filterKnobStrip (GuiImages::FilterKnobStrip::lowPass),
    &GuiImages::delayKnobStrip,
    &GuiImages::curveSelectorStrip (GuiImages::CurveSelectorStrip::band1),
    &GuiImages::curveSelectorStrip (GuiImages::CurveSelectorStrip::band2),
    &GuiImages::peakNotchOverlay,
    &GuiImages::switchStrip (GuiImages::SwitchStrip::panelBypass),
    &GuiImages::switchStrip (GuiImages::SwitchStrip::overdrive),
    &GuiImages::switchStrip (GuiImages::SwitchStrip::lowPass),
    &GuiImages::switchStrip (GuiImages::SwitchStrip::band),
    &GuiImages::switchStrip (GuiImages::SwitchStrip::follower),
    &GuiImages::switchStrip (GuiImages::SwitchStrip::highPass),
    &GuiImages::switchStrip (GuiImages::SwitchStrip::band1Shape),
    &GuiImages::switchStrip (GuiImages::SwitchStrip::band2Shape),
    &GuiImages::ledRingStrip (GuiImages::LedRingStrip::highPass),
    &GuiImages::ledRingStrip (GuiImages::LedRingStrip::lowPass),
    &GuiImages::ledRingStrip (GuiImages::LedRingStrip::band),
    &GuiImages::ledRingStrip (GuiImages::LedRingStrip::drive),
};

double decodedMegabytes()
{
    double bytes = 0.0;

    for (auto* picture : panelPictures)
    {
        const auto image = picture->load();
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        bytes += (double) pixels.lineStride * image.getHeight();
    }

    return bytes / (1024.0 * 1024.0);
}

double residentMegabytes()
{
    long pages = 0, resident = 0;
    // The second field of statm is the resident size in pages, which is then multiplied by the
    // page size. If the file cannot be read, resident stays 0.
    std::ifstream ("/proc/self/statm") >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

struct Fixture
{
    // Declared first, so it is constructed before the processor and destroyed after it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser; // image cache and timers need the message manager
    ScratchFolder folder { "corvane-benchmark" };
    CorvaneAudioProcessor processor { folder.getProcessorFolders() };
};

Fixture& fixture()
{
    // Built on first use and shared by both benchmarks, so both construct from the same processor.
    static Fixture f;
    return f;
}

void constructPanelLookAndFeelsCold (benchmark::State& state)
{
    auto& processor = fixture().processor;
    std::optional<PanelLookAndFeels> lookAndFeels;
    double growth = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        // Destroying the previous set and then releasing unused images empties the cache, so the
        // next construction decodes every strip again. None of this is timed.
        lookAndFeels.reset();
        juce::ImageCache::releaseUnusedImages();
        const auto before = residentMegabytes();
        state.ResumeTiming();

        lookAndFeels.emplace (processor);

        state.PauseTiming();
        // The growth is summed outside the timed region and averaged below: 10 iterations adding
        // 120 MiB in all give 12 MiB.
        growth += residentMegabytes() - before;
        state.ResumeTiming();
    }

    state.counters["rss_growth_MiB"] = growth / (double) state.iterations();
    state.counters["decoded_MiB"] = decodedMegabytes();
    lookAndFeels.reset();
    // Leaves the cache empty for whatever benchmark runs next.
    juce::ImageCache::releaseUnusedImages();
}

void constructPanelLookAndFeelsWarm (benchmark::State& state)
{
    auto& processor = fixture().processor;
    std::optional<PanelLookAndFeels> lookAndFeels;
    lookAndFeels.emplace (processor); // fills the cache

    for (auto _ : state)
    {
        state.PauseTiming();
        lookAndFeels.reset(); // the cache alone keeps the strips now
        state.ResumeTiming();

        // Only this construction is timed, and it takes every strip from the cache.
        lookAndFeels.emplace (processor);
    }

    state.counters["decoded_MiB"] = decodedMegabytes();
    lookAndFeels.reset();
    juce::ImageCache::releaseUnusedImages();
}
} // namespace

// The cold run is fixed at 10 iterations because each one decodes every strip. The warm run lets
// the library choose its iteration count.
BENCHMARK (constructPanelLookAndFeelsCold)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (constructPanelLookAndFeelsWarm)->Unit (benchmark::kMicrosecond);

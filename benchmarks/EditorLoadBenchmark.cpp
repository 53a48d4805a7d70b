// What the open plug-in window costs a host, through the built Corvane.vst3: the process's CPU time per
// wall second while the message loop runs, and its resident memory across opening and closing windows.
// Needs a virtual screen large enough for the doubled window:
//   xvfb-run -a -s "-screen 0 1920x1280x24" build/benchmarks/corvane_benchmarks --benchmark_filter=EditorLoad
// Counters:
//   EditorLoadCpu: "percent_of_core" for the whole process (no_window: the host with the instance loaded and
//   no window, what the window's figures include besides the window; never_opened: the same after the host
//   has made and deleted the view four times without showing it); with audio, "audio_percent_of_core" is the
//   audio thread's share and "editor_percent_of_core" the rest. "timer_thread_N_wakeups_per_second" counts how
//   often each of the framework's timer threads wakes, in the order they started (1: the host's, which starts
//   with the loaded instance; 2: the plug-in's, where it has one), "wakeups_per_second" how often any thread
//   of the process does (each a voluntary context switch).
//   EditorLoadMemory: "open_MiB", resident with one window open, and "open_added_MiB", what loading the
//   instance and opening its window added; "open_peak_over_open_MiB", how far above "open_MiB" the process
//   went while the window opened and made its pictures (its high-water mark, reset before the window is
//   made; "open_peak_MiB" the mark itself); "hidden_60s_added_MiB", the same a minute after the window was
//   hidden (as Ardour closes it: the view lives on); "reopen_growth_MiB" and "recreate_growth_MiB", what ten
//   cycles add after the second one; "closed_60s_added_MiB", what the instance holds a minute after its
//   window was deleted. EditorLoadMemoryNeverShown: "first_instance_MiB" and "further_instance_MiB", what
//   an instance adds whose view is created and deleted four times without being shown, as Ardour does when
//   it inserts a plug-in. Each figure is read three times: as
//   the process holds it; "..._trimmed" after the allocator has handed its free pages back to the system;
//   "..._live", the bytes of the blocks still allocated. Freed memory that the allocator keeps for reuse
//   counts in the first. The per-thread heaps of the parallel image decoding keep some even after the
//   trim, so the first two swing by tens of MiB between readings; the live figure is what the plug-in holds.
#include "BenchmarkEditorHost.h"
#include "hosting/HostedParameters.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include <malloc.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int settleMs = 3000, measureMs = 5000;

enum Scenario
{
    noWindow, // the host and the loaded instance alone: what the rest costs
    neverOpened, // the view made and deleted four times, never shown, as a host asking whether there is one
    idleShown,
    idleHidden,
    ringsMoving
};

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
           + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** The voluntary context switches of the framework's timer threads, in the order they were started (the one of
    the host, which starts with the loaded instance, and the plug-in's), and of every thread of the process: each
    is one time a thread went to sleep, so one wake-up. */
struct Wakeups
{
    std::map<int, long long> timerThreads; // by thread id
    long long allThreads = 0;
};

Wakeups readWakeups()
{
    Wakeups wakeups;

    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        std::string name, line;
        std::getline (std::ifstream (task.path() / "comm"), name);
        std::ifstream status (task.path() / "status");
        long long switches = 0;

        while (std::getline (status, line))
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                switches = std::stoll (line.substr (std::string ("voluntary_ctxt_switches:").size()));

        wakeups.allThreads += switches;

        if (name.rfind ("JUCE Timer", 0) == 0)
            wakeups.timerThreads[std::stoi (task.path().filename().string())] = switches;
    }

    return wakeups;
}

/** Wake-ups per second between two readings: every thread's, and each timer thread's that ran throughout. */
void reportWakeups (benchmark::State& state, const Wakeups& start, const Wakeups& end, double seconds)
{
    state.counters["wakeups_per_second"] = (double) (end.allThreads - start.allThreads) / seconds;
    int index = 0;

    for (const auto& [thread, switches] : end.timerThreads)
        if (const auto before = start.timerThreads.find (thread); before != start.timerThreads.end())
            state.counters["timer_thread_" + std::to_string (++index) + "_wakeups_per_second"] = (double) (switches - before->second) / seconds;
}

/** Starts the process's resident high-water mark afresh from what it holds now. */
void resetPeakResident() { std::ofstream ("/proc/self/clear_refs") << "5"; }

/** The most the process has held resident since the last reset. */
double peakResidentMiB()
{
    std::ifstream status ("/proc/self/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stod (line.substr (std::string ("VmHWM:").size())) / 1024.0;

    return 0.0;
}

double residentMiB()
{
    long pages = 0, resident = 0;
    std::ifstream ("/proc/self/statm") >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

struct Resident
{
    double raw = 0.0, trimmed = 0.0, live = 0.0;
};

/** Resident memory as it stands, then after the allocator has returned the free pages of its heaps, and
    the bytes of the blocks still allocated. */
Resident readResident()
{
    const auto raw = residentMiB();
    malloc_trim (0);
    const auto usage = mallinfo2();
    return { raw, residentMiB(), (double) (usage.uordblks + usage.hblkhd) / (1024.0 * 1024.0) };
}

void setNormalised (juce::AudioPluginInstance& instance, const char* id, float value)
{
    if (auto* parameter = HostedParameters::find (instance, id))
        parameter->setValueNotifyingHost (value);
}

/** Plays noise that swells and fades twice a second into the instance in real time, so that the followers
    sweep their filters. */
class RealTimeAudio
{
public:
    explicit RealTimeAudio (juce::AudioPluginInstance& p)
        : instance (p)
        , thread ([this]
                  { run(); })
    {
    }

    ~RealTimeAudio()
    {
        running = false;
        thread.join();
    }

    double getCpuSeconds() const { return cpuSeconds.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        const auto start = threadCpuSeconds();
        auto due = std::chrono::steady_clock::now();
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        long long sample = 0;

        while (running)
        {
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const auto swell = 0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 0.5 * (double) sample / sampleRate);
                const auto level = (float) std::pow (10.0, (-60.0 + 54.0 * swell) / 20.0);

                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    buffer.setSample (channel, i, level * (random.nextFloat() * 2.0f - 1.0f));
            }

            instance.processBlock (buffer, midi);
            cpuSeconds = threadCpuSeconds() - start;
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (due);
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> running { true };
    std::atomic<double> cpuSeconds { 0.0 };
    std::thread thread;
};

/** Moves the rings that no follower reaches as host automation would: N/P1, N/P2 and drive. */
class RingAutomation : private juce::Timer
{
public:
    explicit RingAutomation (juce::AudioPluginInstance& p)
        : instance (p)
    {
        startTimer (30);
    }

private:
    void timerCallback() override
    {
        phase += 0.03;
        const auto sweep = [this] (double rate)
        { return (float) (0.5 + 0.45 * std::sin (juce::MathConstants<double>::twoPi * rate * phase)); };

        setNormalised (instance, "np1", sweep (0.3));
        setNormalised (instance, "np2", sweep (0.4));
        setNormalised (instance, "drive", sweep (0.5));
    }

    juce::AudioPluginInstance& instance;
    double phase = 0.0;
};
} // namespace

static void EditorLoadCpu (benchmark::State& state, int width, int height, Scenario scenario)
{
    auto& host = getBenchmarkEditorHost();

    if (! host.isReady())
    {
        state.SkipWithError ("Corvane.vst3 not found");
        return;
    }

    for (auto _ : state)
    {
        auto instance = host.load (sampleRate, blockSize);
        instance->enableAllBuses();

        if (scenario == ringsMoving)
        {
            // Follower 1 on the high-pass, follower 2 on the low-pass, both at full amount; both N/P bands on.
            for (const auto& [id, value] : { std::pair { "envsw", 0.0f }, { "env1onoff", 1.0f }, { "amount", 1.0f }, { "lcut", 0.1f }, { "envsw2", 1.0f }, { "env2onoff", 1.0f }, { "amount2", 0.0f }, { "rio1", 1.0f }, { "rio2", 1.0f } })
                setNormalised (*instance, id, value);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;

        if (scenario == neverOpened)
        {
            for (int i = 0; i < 4; ++i)
            {
                std::unique_ptr<juce::AudioProcessorEditor> view (instance->createEditorIfNeeded());
                BenchmarkEditorHost::close (view);
            }
        }
        else if (scenario != noWindow)
        {
            editor = BenchmarkEditorHost::open (*instance);
            editor->setSize (width, height);
        }

        BenchmarkEditorHost::runFor (settleMs);

        if (scenario == idleHidden)
        {
            editor->setVisible (false);
            BenchmarkEditorHost::runFor (500);
        }

        std::unique_ptr<RealTimeAudio> audio;
        std::unique_ptr<RingAutomation> automation;

        if (scenario == ringsMoving)
        {
            audio = std::make_unique<RealTimeAudio> (*instance);
            automation = std::make_unique<RingAutomation> (*instance);
        }

        const auto audioStart = audio != nullptr ? audio->getCpuSeconds() : 0.0;
        const auto wakeupsStart = readWakeups();
        const auto cpuStart = processCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        BenchmarkEditorHost::runFor (measureMs);
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
        const auto cpu = processCpuSeconds() - cpuStart;
        const auto wakeupsEnd = readWakeups();
        const auto audioCpu = audio != nullptr ? audio->getCpuSeconds() - audioStart : 0.0;

        automation.reset();
        audio.reset();

        state.SetIterationTime (wall);
        state.counters["percent_of_core"] = 100.0 * cpu / wall;
        reportWakeups (state, wakeupsStart, wakeupsEnd, wall);

        if (scenario == ringsMoving)
        {
            state.counters["audio_percent_of_core"] = 100.0 * audioCpu / wall;
            state.counters["editor_percent_of_core"] = 100.0 * (cpu - audioCpu) / wall;
        }

        if (editor != nullptr)
            editor->setVisible (true);

        BenchmarkEditorHost::close (editor);
    }
}
BENCHMARK_CAPTURE (EditorLoadCpu, no_window, 839, 563, noWindow)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorLoadCpu, never_opened, 839, 563, neverOpened)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorLoadCpu, idle_shown_839x563, 839, 563, idleShown)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorLoadCpu, idle_hidden_839x563, 839, 563, idleHidden)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorLoadCpu, rings_moving_839x563, 839, 563, ringsMoving)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorLoadCpu, idle_shown_1678x1126, 1678, 1126, idleShown)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorLoadCpu, idle_hidden_1678x1126, 1678, 1126, idleHidden)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorLoadCpu, rings_moving_1678x1126, 1678, 1126, ringsMoving)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);

/** Leaves the allocator as a long-running host leaves it (Ardour does): once a mapped block of some
    megabytes has been freed, blocks up to that size come from the heaps instead of being mapped, and the
    heaps of other threads than the main one keep what is freed at their top. */
void freeALargeBlockAsAHostDoes()
{
    auto* block = static_cast<char*> (std::malloc (24 << 20));
    benchmark::DoNotOptimize (block);
    std::free (block);
}

static void EditorLoadMemory (benchmark::State& state, int width, int height)
{
    freeALargeBlockAsAHostDoes();
    auto& host = getBenchmarkEditorHost();

    if (! host.isReady())
    {
        state.SkipWithError ("Corvane.vst3 not found");
        return;
    }

    constexpr int cycles = 10, pauseMs = 300, releaseWaitMs = 61 * 1000;

    const auto openSized = [width, height] (juce::AudioPluginInstance& instance)
    {
        auto editor = BenchmarkEditorHost::open (instance);
        editor->setSize (width, height);
        BenchmarkEditorHost::dispatchPending();
        return editor;
    };

    const auto report = [&state] (const std::string& name, Resident value)
    {
        state.counters[name] = value.raw;
        state.counters[name + "_trimmed"] = value.trimmed;
        state.counters[name + "_live"] = value.live;
    };
    const auto growth = [] (Resident from, Resident to)
    { return Resident { to.raw - from.raw, to.trimmed - from.trimmed, to.live - from.live }; };

    for (auto _ : state)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const auto beforeLoading = readResident();
        auto instance = host.load (sampleRate, blockSize);
        // The frames the first paint does not draw are made after it: read once they are.
        resetPeakResident();
        auto editor = openSized (*instance);
        BenchmarkEditorHost::runFor (5000);
        const auto peak = peakResidentMiB();
        const auto open = readResident();
        state.counters["open_peak_MiB"] = peak;
        state.counters["open_peak_over_open_MiB"] = peak - open.raw;
        report ("open_MiB", open);
        report ("open_added_MiB", growth (beforeLoading, open));

        editor->setVisible (false);
        BenchmarkEditorHost::runFor (releaseWaitMs);
        report ("hidden_60s_added_MiB", growth (beforeLoading, readResident()));
        editor->setVisible (true);
        BenchmarkEditorHost::runFor (pauseMs);

        Resident afterSecond;

        for (int cycle = 1; cycle <= cycles; ++cycle)
        {
            BenchmarkEditorHost::close (editor);
            BenchmarkEditorHost::runFor (pauseMs);
            editor = openSized (*instance);
            BenchmarkEditorHost::runFor (pauseMs);

            if (cycle == 2)
                afterSecond = readResident();
        }

        const auto reopened = readResident();
        report ("reopen_growth_MiB", growth (afterSecond, reopened));
        BenchmarkEditorHost::close (editor);
        BenchmarkEditorHost::runFor (releaseWaitMs);
        report ("closed_60s_added_MiB", growth (beforeLoading, readResident()));
        instance.reset();

        for (int cycle = 1; cycle <= cycles; ++cycle)
        {
            auto another = host.load (sampleRate, blockSize);
            auto window = openSized (*another);
            BenchmarkEditorHost::runFor (pauseMs);
            BenchmarkEditorHost::close (window);
            another.reset();
            BenchmarkEditorHost::runFor (pauseMs);

            if (cycle == 2)
                afterSecond = readResident();
        }

        const auto recreated = readResident();
        report ("recreate_growth_MiB", growth (afterSecond, recreated));
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count());
    }
}
/** What inserting an instance adds while its window is never opened: the host creates and deletes the
    view four times to learn about it, as Ardour does. */
static void EditorLoadMemoryNeverShown (benchmark::State& state)
{
    auto& host = getBenchmarkEditorHost();

    if (! host.isReady())
    {
        state.SkipWithError ("Corvane.vst3 not found");
        return;
    }

    const auto insert = [&host]
    {
        auto instance = host.load (sampleRate, blockSize);

        for (int i = 0; i < 4; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> view (instance->createEditorIfNeeded());
            BenchmarkEditorHost::close (view);
        }

        BenchmarkEditorHost::runFor (1000);
        return instance;
    };

    for (auto _ : state)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const auto before = readResident();
        auto first = insert();
        const auto withFirst = readResident();
        auto further = insert();
        const auto withFurther = readResident();

        state.counters["first_instance_MiB"] = withFirst.raw - before.raw;
        state.counters["first_instance_MiB_live"] = withFirst.live - before.live;
        state.counters["further_instance_MiB"] = withFurther.raw - withFirst.raw;
        state.counters["further_instance_MiB_live"] = withFurther.live - withFirst.live;
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count());
    }
}
BENCHMARK (EditorLoadMemoryNeverShown)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);

BENCHMARK_CAPTURE (EditorLoadMemory, 839x563, 839, 563)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorLoadMemory, 1678x1126, 1678, 1126)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);

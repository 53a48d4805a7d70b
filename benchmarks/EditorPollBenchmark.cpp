// What the open window's own poll costs, counted in this process with the editor built here: its ticks, its
// questions to the X server whether the window can be seen, and the sleeps of the framework's timer thread,
// each per second. The editor sits in a host's window as a plug-in's does; "hidden" hides the host's window
// around it, as Ardour hides a plug-in's window; "rings_moving" moves the drive ring as host automation would
// (its own timer adds to the timer thread's sleeps). The framework's timer thread wakes at least ten times a
// second whatever runs, and twice or more for each timer callback.
//   xvfb-run -a build/benchmarks/corvane_benchmarks --benchmark_filter=EditorPoll
#include "BenchmarkEditorHost.h"
#include "common/ThreadSleeps.h"
#include "core/ScratchFolder.h"
#include "gui/window/CorvaneAudioProcessorEditor.h"
#include "gui/window/ScreenVisibility.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
constexpr int pollSettleMs = 3000, pollMeasureMs = 5000;

enum PollScenario
{
    shown,
    hidden,
    ringsMoving
};

/** Sweeps the drive parameter every 30 ms, as host automation would. */
class DriveAutomation : private juce::Timer
{
public:
    explicit DriveAutomation (CorvaneAudioProcessor& p)
        : drive (*p.getValueTreeState().getParameter ("drive"))
    {
        startTimer (30);
    }

private:
    void timerCallback() override
    {
        phase += 0.03;
        drive.setValueNotifyingHost ((float) (0.5 + 0.45 * std::sin (juce::MathConstants<double>::twoPi * 0.5 * phase)));
    }

    juce::RangedAudioParameter& drive;
    double phase = 0.0;
};
} // namespace

static void EditorPoll (benchmark::State& state, PollScenario scenario)
{
    getBenchmarkEditorHost(); // the framework's set-up

    ScratchFolder folder { "corvane-benchmark" };
    CorvaneAudioProcessor processor { folder.getProcessorFolders() };
    processor.prepareToPlay (48000.0, 512);

    for (auto _ : state)
    {
        juce::Component hostWindow;
        auto editor = std::make_unique<CorvaneAudioProcessorEditor> (processor);

        // The pointer stays off the window: a knob under it would run its value box's timer.
        juce::Desktop::setMousePosition ({ editor->getWidth() + 100, editor->getHeight() + 100 });
        hostWindow.setBounds (0, 0, editor->getWidth(), editor->getHeight());
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
        editor->addToDesktop (0, hostWindow.getWindowHandle());
        editor->setVisible (true);
        BenchmarkEditorHost::runFor (pollSettleMs);

        if (scenario == hidden)
        {
            hostWindow.setVisible (false);
            BenchmarkEditorHost::runFor (1000);
        }

        std::unique_ptr<DriveAutomation> automation;

        if (scenario == ringsMoving)
            automation = std::make_unique<DriveAutomation> (processor);

        const auto& poll = editor->getWindowPoll();
        const auto timerThread = ThreadSleeps::find ("JUCE Timer");
        const auto ticksStart = poll.getTickCount();
        const auto questionsStart = ScreenVisibility::getQuestionCount();
        const auto sleepsStart = ThreadSleeps::count (timerThread);
        const auto wallStart = std::chrono::steady_clock::now();
        BenchmarkEditorHost::runFor (pollMeasureMs);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();

        state.SetIterationTime (seconds);
        state.counters["poll_ticks_per_second"] = (double) (poll.getTickCount() - ticksStart) / seconds;
        state.counters["x_questions_per_second"] = (double) (ScreenVisibility::getQuestionCount() - questionsStart) / seconds;
        state.counters["timer_thread_sleeps_per_second"] = (double) (ThreadSleeps::count (timerThread) - sleepsStart) / seconds;

        automation.reset();
        editor.reset();
        hostWindow.removeFromDesktop();
        BenchmarkEditorHost::dispatchPending();
    }
}
BENCHMARK_CAPTURE (EditorPoll, idle_shown, shown)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorPoll, idle_hidden, hidden)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (EditorPoll, rings_moving, ringsMoving)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);

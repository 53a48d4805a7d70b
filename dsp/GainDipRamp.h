#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <functional>

/** A gain stepped once per block that dips to a level and comes back, calling a completion callback
    at the bottom of the dip (the A/B compare switch happens there, inaudibly).

    Modes: 0 ramps to the dip level and stays; 1 ramps to 1 and stays; 2 dips, calls the callback at the
    bottom and returns to 1, after which the ramp is idle and takes the next start.

    Threads: start() and setCompletionCallback() may be called from any non-audio thread while the audio
    thread runs getNextValue(); the callback runs on the audio thread inside getNextValue().
*/
class GainDipRamp
{
public:
    GainDipRamp() = default;
    ~GainDipRamp();

    /** Gain 1 with no ramp running; ends a dip in progress (see the implementation). */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    void setRampSeconds (float seconds) noexcept;
    void setReturnMode() noexcept { mode = returnMode; }

    /** Installs the callback for the bottom of the dip, replacing the previous one. Once this returns,
        the previous callback is not running and will never be called again, so whatever it refers to
        may be destroyed. Must not be called from inside the callback.
    */
    void setCompletionCallback (std::function<void()> callback);

    /** Requests a dip; taken by the next getNextValue() that finds the ramp idle. */
    void start() noexcept { startPending.store (true); }

    /** The gain for the current block; one ramp step per call. */
    float getNextValue() noexcept;

    bool isIdle() const noexcept { return idle; }

    static constexpr int holdDipMode = 0;
    static constexpr int holdUnityMode = 1;
    static constexpr int returnMode = 2;

private:
    int getRampSteps() const noexcept;
    void runCompletionCallback() noexcept;

    // Published by setCompletionCallback; the audio thread announces its use through callbackInUse so
    // that a replaced callback is only deleted once the audio thread is out of it.
    std::atomic<std::function<void()>*> completionCallback { nullptr };
    std::atomic<bool> callbackInUse { false };

    std::atomic<bool> startPending { false };
    int sampleRate = 44100;
    int blockSize = 512;
    int numChannels = 1;
    float rampSeconds = 1.0f;
    int mode = holdDipMode;
    bool idle = true;
    bool dipReached = false;
    float dipLevel = 0.65f;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> gain { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainDipRamp)
};

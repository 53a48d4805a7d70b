#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <functional>

/** A gain stepped once per block that dips to a level and comes back, calling a completion callback
    at the bottom of the dip (the A/B compare switch happens there, inaudibly).

    Modes: 0 ramps to the dip level and stays; 1 ramps to 1 and stays; 2 dips, calls the callback at the
    bottom and returns to 1, after which the ramp is idle and takes the next start.

    With the hold on, the return mode stays at the dip level after the callback until releaseDip() (so
    whatever the callback hands to another thread can be done while the output is down), but never for
    more than maxHoldSeconds of audio, so a busy or absent releaser cannot silence the output for long.

    Threads: start(), cancelStart(), releaseDip() and setCompletionCallback() may be called from any
    non-audio thread while the audio thread runs getNextValue(); the callback runs on the audio thread
    inside getNextValue().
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

    /** In the return mode, waits at the dip level after the callback until releaseDip(). */
    void setHoldAtDip (bool shouldHold) noexcept { holdAtDip = shouldHold; }

    /** Installs the callback for the bottom of the dip, replacing the previous one. Once this returns,
        the previous callback is not running and will never be called again, so whatever it refers to
        may be destroyed. Must not be called from inside the callback.
    */
    void setCompletionCallback (std::function<void()> callback);

    /** Requests a dip; taken by the next getNextValue() that finds the ramp idle. */
    void start() noexcept { startPending.store (true); }

    /** Withdraws a start that no getNextValue() has taken yet. */
    void cancelStart() noexcept { startPending.store (false); }

    /** Ends the hold at the dip that the last callback began; the gain then returns to 1. */
    void releaseDip() noexcept { dipReleased.store (true); }

    /** The gain for the current block of numSamples samples (the length counts towards the longest
        hold); one ramp step per call. */
    float getNextValue (int numSamples) noexcept;

    /** The gain for a block of the prepared size. */
    float getNextValue() noexcept { return getNextValue (blockSize); }

    bool isIdle() const noexcept { return idle; }
    bool isHoldingAtDip() const noexcept { return holding; }

    static constexpr float maxHoldSeconds = 0.1f;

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
    std::atomic<bool> dipReleased { false };
    int sampleRate = 44100;
    int blockSize = 512;
    int numChannels = 1;
    float rampSeconds = 1.0f;
    int mode = holdDipMode;
    bool idle = true;
    bool dipReached = false;
    float dipLevel = 0.65f;
    bool holdAtDip = false;
    bool holding = false;
    int heldSamples = 0;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> gain { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainDipRamp)
};

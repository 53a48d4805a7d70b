#pragma once

#include "dsp/blocks/context/AbsModule.h"
#include "dsp/blocks/filters/OnePoleLP.h"

#include <array>
#include <atomic>
#include <cstddef>

/** The per-sample drive module every drive and saturation stage is built from.

    The output blends a shaped copy with the dry signal under one drive amount:
    curve (drive x) + (1 - drive) x. The curve is a soft clipper (a cubic applied three times, in
    single precision unless asked for double) or a nested-sine shaper with its own DC removal. Drive and curve may be changed from any
    thread while the audio thread processes; each is handed over as one atomic value.
*/
class DriveShaper : public AbsModule
{
public:
    explicit DriveShaper (stk::DSPContext& context);
    ~DriveShaper() override;

    /** Recomputes the DC filter's coefficient from the context's rate and divisor. */
    void sampleRateChanged (double newRate, double oldRate) override;

    /** Keeps drive, curve and DC-filter state: the module has nothing else to clear. */
    void reset() override {}

    /** Drives above 0.0001 switch the module on (limited to 1); anything else bypasses it. */
    void setDrive (float newDrive) noexcept;

    /** Selects the nested-sine curve (true) or the soft clipper (false). */
    void setSineCurve (bool shouldUseSineCurve) noexcept;

    /** Forms the soft clipper's cubic in double precision, rounded after each pass, instead of single
        precision: for owners whose decisions compare the output bit for bit with earlier blocks (the
        drive stage's level match restarts its gain ramp whenever its level ratio changes at all). */
    void setDoublePrecisionSoftClip (bool shouldUseDouble) noexcept { doublePrecisionSoftClip.store (shouldUseDouble, std::memory_order_release); }

    /** Processes one sample in place with the operation the drive selected. */
    void processSample (float& sample) noexcept { sampleOperation.load (std::memory_order_acquire) (*this, sample); }

    /** Processes a run of samples in place, in order: the same as processSample on each of them, with
        the drive and curve read once for the run. */
    void process (float* samples, int numSamples) noexcept;

    /** Processes several channels in place frame by frame (every channel's sample i, then every
        channel's sample i + 1, ...): the order that matters for the sine curve, which keeps state.
        Up to 256 channels. */
    void processFrames (float* const* channels, int numChannels, int numSamples) noexcept;

    /** The same as first.processFrames (firstChannels, ...) then second.processFrames (secondChannels, ...),
        on separate channel sets; two sine curves then run side by side in one pass. */
    static void processFramesSideBySide (DriveShaper& first, float* const* firstChannels, DriveShaper& second, float* const* secondChannels, int numChannels, int numSamples) noexcept;

    /** Blends the curve with the dry sample under the drive. */
    void renderSample (float& sample) noexcept;

    /** Leaves the sample untouched. */
    void bypassSample (float&) noexcept {}

    float softClipCurve (float u) noexcept;
    float sineCurve (float u) noexcept;

    float getDrive() const noexcept { return drive.load (std::memory_order_acquire); }
    bool isSineCurve() const noexcept { return curveOperation.load (std::memory_order_acquire) == &callCurve<&DriveShaper::sineCurve>; }

    /** Owners looping over many samples may skip a bypassed module; the result is the same. */
    bool isBypassed() const noexcept { return sampleOperation.load (std::memory_order_acquire) == &callSample<&DriveShaper::bypassSample>; }

    const OnePoleLP& getDcFilter() const noexcept { return dcFilter; }

    static const float softClipOutputGain; // 10^-0.2, -4 dB
    static const float sineCurveOutputGain; // 10^0.2, +4 dB

private:
    // Plain function pointers, so that each selection is one lock-free atomic word.
    using SampleOperation = void (*) (DriveShaper&, float&) noexcept;
    using CurveOperation = float (*) (DriveShaper&, float) noexcept;

    template <void (DriveShaper::*operation) (float&) noexcept>
    static void callSample (DriveShaper& module, float& sample) noexcept
    {
        (module.*operation) (sample);
    }

    template <float (DriveShaper::*curve) (float) noexcept>
    static float callCurve (DriveShaper& module, float u) noexcept
    {
        return (module.*curve) (u);
    }

    /** The sine curve of one or two modules over frames of up to 256 channels (one set per module). */
    template <std::size_t numModules>
    static void processSineFrames (const std::array<DriveShaper*, numModules>& modules, const std::array<float* const*, numModules>& channelSets, int numChannels, int numSamples) noexcept;

    /** The nested sines before DC removal, in single precision. */
    static float sineShape (float u) noexcept;

    std::atomic<float> drive { 0.5f };
    std::atomic<bool> doublePrecisionSoftClip { false };
    std::atomic<SampleOperation> sampleOperation { &callSample<&DriveShaper::bypassSample> };
    std::atomic<CurveOperation> curveOperation { &callCurve<&DriveShaper::softClipCurve> };
    OnePoleLP dcFilter;

    static_assert (std::atomic<float>::is_always_lock_free);
    static_assert (std::atomic<bool>::is_always_lock_free);
    static_assert (std::atomic<SampleOperation>::is_always_lock_free);
    static_assert (std::atomic<CurveOperation>::is_always_lock_free);
};

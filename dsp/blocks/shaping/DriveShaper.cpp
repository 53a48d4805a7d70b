#include "dsp/blocks/shaping/DriveShaper.h"

#include "dsp/blocks/context/DSPContext.h"
#include "dsp/blocks/math/BlockSine.h"
#include "dsp/blocks/math/CpuFeatures.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>

const float DriveShaper::softClipOutputGain = std::pow (10.0f, -0.2f);
const float DriveShaper::sineCurveOutputGain = std::pow (10.0f, 0.2f);

namespace
{
using InstructionSet = CpuFeatures::InstructionSet;

// The soft clipper, a cubic applied three times in single precision. Each pass maps +-1 onto itself.
// Kept inline so that runs of samples vectorise; no multiply-add is fused in this file, so every
// instruction-set build gives the same bits.
inline float softClip (float u) noexcept
{
    // The same as std::clamp to [-1, 1] (NaN included), written as selects so that it needs no branch.
    const auto y0 = u < -1.0f ? -1.0f : (1.0f < u ? 1.0f : u);
    const auto pass = [] (float y)
    { return y * (1.5f - 0.5f * (y * y)); };
    return pass (pass (pass (y0))) * DriveShaper::softClipOutputGain;
}

// The same curve with the cubic formed in double precision and rounded after each pass (the square
// stays single precision; y * 1.5 is exact there; a third is taken by multiplying).
inline float softClipInDouble (float u) noexcept
{
    const auto x = static_cast<double> (u);
    const auto y0 = static_cast<float> (x < -1.0 ? -1.0 : (1.0 < x ? 1.0 : x));

    const auto pass = [] (float y)
    {
        const auto square = y * y;
        return static_cast<float> ((1.0 - static_cast<double> (square) * (1.0 / 3.0)) * (static_cast<double> (y) * 1.5));
    };

    return pass (pass (pass (y0))) * DriveShaper::softClipOutputGain;
}

template <float (*curve) (float) noexcept>
inline void softClipLoop (float* samples, int numSamples, float amount, float keep) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = curve (amount * samples[i]) + keep * samples[i];
}

// The nested sines, step by step, so that one sample and a run of samples share every expression.
inline float foldFirstSine (float s) noexcept
{
    const auto s8 = s * s * s * s * s * s * s * s;
    return s8 + s - 0.1f;
}

inline float foldSecondSine (float a) noexcept
{
    const auto a4 = a * a * a * a;
    return a4 + a - 0.1f;
}

inline float foldThirdSine (float b) noexcept
{
    return b * b + b - 0.1f;
}

float sineShapeOf (float u) noexcept
{
    const auto a = BlockSine::sineWithinTwo (foldFirstSine (BlockSine::sine (u)));
    const auto b = BlockSine::sineWithinTwo (foldSecondSine (a));
    return foldThirdSine (b);
}

// The nested sines over a run in one pass (no state, so runs may be of any length and order). Only the
// first sine needs a reduction: the folds keep the others' arguments within [-0.8, 1.9].
inline void sineShapeLoop (const float* in, float* out, int numValues) noexcept
{
    std::uint32_t slowLanes = 0;

    for (int i = 0; i < numValues; ++i)
    {
        const auto s = BlockSine::fastLane (in[i], slowLanes);
        const auto a = BlockSine::sineWithinTwo (foldFirstSine (s));
        const auto b = BlockSine::sineWithinTwo (foldSecondSine (a));
        out[i] = foldThirdSine (b);
    }

    if (slowLanes != 0)
        for (int i = 0; i < numValues; ++i)
            if (! (std::abs (in[i]) < BlockSine::fastLimit))
                out[i] = sineShapeOf (in[i]);
}

template <float (*curve) (float) noexcept>
void softClipRunPlain (float* samples, int numSamples, float amount, float keep) noexcept
{
    softClipLoop<curve> (samples, numSamples, amount, keep);
}

void sineShapeRunPlain (const float* in, float* out, int numValues) noexcept
{
    sineShapeLoop (in, out, numValues);
}

// Also built for AVX2 (eight floats a step) and AVX-512 (sixteen), picked at load time.
#if CORVANE_CPU_DISPATCH
    #define CORVANE_AVX512_TARGET __attribute__ ((target ("avx512f,avx512dq,avx512bw,avx512vl,prefer-vector-width=512")))
    #define CORVANE_AVX2_TARGET __attribute__ ((target ("avx2")))

template <float (*curve) (float) noexcept>
CORVANE_AVX512_TARGET void softClipRunAvx512 (float* samples, int numSamples, float amount, float keep) noexcept
{
    softClipLoop<curve> (samples, numSamples, amount, keep);
}

template <float (*curve) (float) noexcept>
CORVANE_AVX2_TARGET void softClipRunAvx2 (float* samples, int numSamples, float amount, float keep) noexcept
{
    softClipLoop<curve> (samples, numSamples, amount, keep);
}

CORVANE_AVX512_TARGET void sineShapeRunAvx512 (const float* in, float* out, int numValues) noexcept
{
    sineShapeLoop (in, out, numValues);
}

CORVANE_AVX2_TARGET void sineShapeRunAvx2 (const float* in, float* out, int numValues) noexcept
{
    sineShapeLoop (in, out, numValues);
}
#endif

using SoftClipRun = void (*) (float*, int, float, float) noexcept;
using SineShapeRun = void (*) (const float*, float*, int) noexcept;

template <float (*curve) (float) noexcept>
SoftClipRun softClipRunFor (InstructionSet set) noexcept
{
#if CORVANE_CPU_DISPATCH
    if (set == InstructionSet::avx512)
        return &softClipRunAvx512<curve>;

    if (set == InstructionSet::avx2)
        return &softClipRunAvx2<curve>;
#endif

    (void) set;
    return &softClipRunPlain<curve>;
}

SineShapeRun sineShapeRunFor (InstructionSet set) noexcept
{
#if CORVANE_CPU_DISPATCH
    if (set == InstructionSet::avx512)
        return &sineShapeRunAvx512;

    if (set == InstructionSet::avx2)
        return &sineShapeRunAvx2;
#endif

    (void) set;
    return &sineShapeRunPlain;
}

// Chosen once, before any audio thread runs.
const SoftClipRun softClipRun = softClipRunFor<softClip> (CpuFeatures::widest());
const SoftClipRun softClipInDoubleRun = softClipRunFor<softClipInDouble> (CpuFeatures::widest());
const SineShapeRun sineShapeRun = sineShapeRunFor (CpuFeatures::widest());
} // namespace

DriveShaper::DriveShaper (stk::DSPContext& context)
    : AbsModule (context)
    , dcFilter (context)
{
    DriveShaper::sampleRateChanged (context.getSampleRate(), context.getSampleRate());

    // Starting the DC filter at the curve's output for silence makes a module that starts on
    // silence output 0 at once instead of a decaying offset.
    dcFilter.setState (sineShape (0.0f));

    context.addClient (this);
}

DriveShaper::~DriveShaper()
{
    getContext().removeClient (this);
}

void DriveShaper::sampleRateChanged (double, double)
{
    const auto& context = getContext();
    const auto divisor = static_cast<double> (static_cast<float> (context.getRateDivisor()));
    const auto effectiveRate = context.getSampleRate() / divisor;

    // A one-pole low-pass with its corner at 0.5 Hz.
    dcFilter.setCoefficient (static_cast<float> (std::exp (-3.141592653589793 / effectiveRate)));
}

void DriveShaper::setDrive (float newDrive) noexcept
{
    if (newDrive > 0.0001f)
    {
        drive.store (std::min (1.0f, newDrive), std::memory_order_release);
        sampleOperation.store (&callSample<&DriveShaper::renderSample>, std::memory_order_release);
    }
    else
    {
        sampleOperation.store (&callSample<&DriveShaper::bypassSample>, std::memory_order_release);
        drive.store (0.0f, std::memory_order_release);
    }
}

void DriveShaper::setSineCurve (bool shouldUseSineCurve) noexcept
{
    curveOperation.store (shouldUseSineCurve ? &callCurve<&DriveShaper::sineCurve>
                                             : &callCurve<&DriveShaper::softClipCurve>,
                          std::memory_order_release);
}

void DriveShaper::renderSample (float& sample) noexcept
{
    const auto amount = drive.load (std::memory_order_acquire);
    const auto curve = curveOperation.load (std::memory_order_acquire);
    const auto dry = sample;
    const auto u = amount * dry;

    // Calling the common soft clipper directly lets it inline into the per-sample path.
    const auto shaped = curve == &callCurve<&DriveShaper::softClipCurve> ? softClipCurve (u) : curve (*this, u);
    sample = shaped + (1.0f - amount) * dry;
}

void DriveShaper::process (float* samples, int numSamples) noexcept
{
    if (isBypassed())
        return;

    if (curveOperation.load (std::memory_order_acquire) != &callCurve<&DriveShaper::softClipCurve>)
    {
        processSineFrames<1> ({ this }, { &samples }, 1, numSamples);
        return;
    }

    const auto amount = drive.load (std::memory_order_acquire);
    (doublePrecisionSoftClip.load (std::memory_order_acquire) ? softClipInDoubleRun : softClipRun) (samples, numSamples, amount, 1.0f - amount);
}

void DriveShaper::processFrames (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (isBypassed())
        return;

    if (curveOperation.load (std::memory_order_acquire) != &callCurve<&DriveShaper::softClipCurve>)
    {
        processSineFrames<1> ({ this }, { channels }, numChannels, numSamples);
        return;
    }

    // The soft clip keeps no state: channel by channel gives what frame by frame gives.
    const auto amount = drive.load (std::memory_order_acquire);
    const auto run = doublePrecisionSoftClip.load (std::memory_order_acquire) ? softClipInDoubleRun : softClipRun;

    for (int channel = 0; channel < numChannels; ++channel)
        run (channels[channel], numSamples, amount, 1.0f - amount);
}

template <std::size_t numModules>
void DriveShaper::processSineFrames (const std::array<DriveShaper*, numModules>& modules, const std::array<float* const*, numModules>& channelSets, int numChannels, int numSamples) noexcept
{
    // The curve itself keeps no state, so it runs over chunks of frames at once; only each module's DC
    // filter, shared by all its channels, has to see its values one after another, frame by frame.
    // Two modules' filters advance side by side, so that their recursions overlap in the processor.
    constexpr std::size_t chunkSize = 256;
    std::array<float, chunkSize * numModules> arguments, shaped;
    const auto framesPerChunk = numChannels > 0 ? (int) chunkSize / numChannels : 0;
    assert (numChannels <= (int) chunkSize);

    if (framesPerChunk == 0)
        return;

    std::array<float, numModules> amounts, keeps, coefficients, states;

    for (std::size_t m = 0; m < numModules; ++m)
    {
        amounts[m] = modules[m]->drive.load (std::memory_order_acquire);
        keeps[m] = 1.0f - amounts[m];
        coefficients[m] = modules[m]->dcFilter.getCoefficient();
        states[m] = modules[m]->dcFilter.getState(); // held locally: writes to the channels cannot alias it
    }

    for (int start = 0; start < numSamples; start += framesPerChunk)
    {
        const auto numFrames = std::min (framesPerChunk, numSamples - start);

        for (std::size_t m = 0; m < numModules; ++m)
        {
            auto* moduleArguments = arguments.data() + m * chunkSize;

            for (int channel = 0; channel < numChannels; ++channel)
            {
                const auto* samples = channelSets[m][channel] + start;

                for (int i = 0; i < numFrames; ++i)
                    moduleArguments[i * numChannels + channel] = amounts[m] * samples[i];
            }

            sineShapeRun (moduleArguments, shaped.data() + m * chunkSize, numFrames * numChannels);
        }

        for (int i = 0; i < numFrames; ++i)
        {
            for (int channel = 0; channel < numChannels; ++channel)
            {
                for (std::size_t m = 0; m < numModules; ++m)
                {
                    const auto v = shaped[m * chunkSize + (std::size_t) (i * numChannels + channel)];
                    auto& sample = channelSets[m][channel][start + i];
                    sample = (v - OnePoleLP::step (coefficients[m], states[m], v)) * sineCurveOutputGain + keeps[m] * sample;
                }
            }
        }
    }

    for (std::size_t m = 0; m < numModules; ++m)
        modules[m]->dcFilter.setState (states[m]);
}

void DriveShaper::processFramesSideBySide (DriveShaper& first, float* const* firstChannels, DriveShaper& second, float* const* secondChannels, int numChannels, int numSamples) noexcept
{
    if (first.isBypassed() || second.isBypassed() || ! first.isSineCurve() || ! second.isSineCurve())
    {
        first.processFrames (firstChannels, numChannels, numSamples);
        second.processFrames (secondChannels, numChannels, numSamples);
        return;
    }

    processSineFrames<2> ({ &first, &second }, { firstChannels, secondChannels }, numChannels, numSamples);
}

float DriveShaper::softClipCurve (float u) noexcept
{
    return doublePrecisionSoftClip.load (std::memory_order_acquire) ? softClipInDouble (u) : softClip (u);
}

float DriveShaper::sineCurve (float u) noexcept
{
    const auto v = sineShape (u);
    return (v - dcFilter.process (v)) * sineCurveOutputGain;
}

float DriveShaper::sineShape (float u) noexcept
{
    return sineShapeOf (u);
}

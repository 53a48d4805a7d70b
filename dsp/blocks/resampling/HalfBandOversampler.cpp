/*
 * Runs a cascade of half-band FIR stages that double the sample rate and then halve it again,
 * forming each filter output from pairs of mirrored taps. The constructor designs each stage's up
 * and down filters. initProcessing must run next to size the per-stage buffers, the per-channel
 * histories and the shared scratch runs; until then both process calls do nothing. Up-sampling
 * passes the block through the stages first to last, each writing its own buffer; down-sampling
 * walks them last to first, each reading its own buffer and writing the one before it. The
 * tap-pair kernel is picked once, at load time, from the CPU's features.
 */
#include "dsp/blocks/resampling/HalfBandOversampler.h"

#include "dsp/blocks/math/CpuFeatures.h"

#include <algorithm>

namespace
{
// Tiles that stay in the first-level cache while every tap passes over them. Each output adds its
// products in tap order, starting from zero, exactly as a per-sample loop would.
inline void sumTapPairTiles (const float* work, size_t mirror, const float* taps, size_t numTaps, float* out, size_t numSamples) noexcept
{
    // A tile is 256 sums (1 KB), and the last tile is shorter when numSamples is not a multiple of
    // it: 600 outputs run as 256, 256 and 88.
    constexpr size_t tile = 256;

    for (size_t start = 0; start < numSamples; start += tile)
    {
        const auto length = std::min (tile, numSamples - start);
        // out must not overlap work. The restrict qualifiers rely on that so the inner loop can
        // vectorise.
        float* __restrict sum = out + start;
        const auto* from = work + start;

        std::fill (sum, sum + length, 0.0f);

        for (size_t k = 0; k < numTaps; ++k)
        {
            const auto tap = taps[k];
            // Tap k pairs the value k places past the output's start with the one mirror - k
            // places past it, so reads reach index start + t + mirror, and work must hold
            // numSamples + mirror values.
            const auto* __restrict older = from + k;
            const auto* __restrict newer = from + mirror - k;

            for (size_t t = 0; t < length; ++t)
                sum[t] += (older[t] + newer[t]) * tap;
        }
    }
}

using TapPairSums = void (*) (const float*, size_t, const float*, size_t, float*, size_t) noexcept;

void tapPairSumsDefault (const float* work, size_t mirror, const float* taps, size_t numTaps, float* out, size_t numSamples) noexcept
{
    sumTapPairTiles (work, mirror, taps, numTaps, out, numSamples);
}

#if CORVANE_CPU_DISPATCH
// Where the CPU has wide registers, blocks of four registers' worth of outputs stay in registers while
// every tap passes over them (the same additions in the same order, without storing the sums between
// taps). This file fuses no multiply-add, so every build gives the same bits.
template <typename Vector>
inline void sumTapPairBlocks (const float* work, size_t mirror, const float* taps, size_t numTaps, float* out, size_t numSamples) noexcept
{
    constexpr size_t lanes = sizeof (Vector) / sizeof (float);
    // A block is four registers of outputs: 64 with sixteen lanes, 32 with eight. Whatever is left
    // after the last whole block goes to the tiled loop; for example, 104 outputs with sixteen
    // lanes leave 40.
    constexpr size_t block = 4 * lanes;
    size_t start = 0;

    for (; start + block <= numSamples; start += block)
    {
        Vector sums[4] {};
        const auto* from = work + start;

        for (size_t k = 0; k < numTaps; ++k)
        {
            const auto* older = from + k;
            const auto* newer = from + mirror - k;

            for (size_t j = 0; j < 4; ++j)
            {
                Vector a, b;
                // The loads go through memcpy because the positions k and mirror - k shift by one
                // float per tap, so no alignment can be assumed.
                __builtin_memcpy (&a, older + j * lanes, sizeof (Vector));
                __builtin_memcpy (&b, newer + j * lanes, sizeof (Vector));
                sums[j] += (a + b) * taps[k];
            }
        }

        // The four registers sit back to back in sums, so one copy stores every output of the
        // block in order.
        __builtin_memcpy (out + start, sums, sizeof (sums));
    }

    sumTapPairTiles (work + start, mirror, taps, numTaps, out + start, numSamples - start);
}

typedef float FloatX16 __attribute__ ((vector_size (64)));
typedef float FloatX8 __attribute__ ((vector_size (32)));

__attribute__ ((target ("avx512f,avx512vl,prefer-vector-width=512"))) void tapPairSumsAvx512 (const float* work, size_t mirror, const float* taps, size_t numTaps, float* out, size_t numSamples) noexcept
{
    sumTapPairBlocks<FloatX16> (work, mirror, taps, numTaps, out, numSamples);
}

__attribute__ ((target ("avx"))) void tapPairSumsAvx (const float* work, size_t mirror, const float* taps, size_t numTaps, float* out, size_t numSamples) noexcept
{
    sumTapPairBlocks<FloatX8> (work, mirror, taps, numTaps, out, numSamples);
}

#endif

// AVX-512 is preferred over AVX. Without dispatch, or on a CPU with neither, the plain tiled loop
// runs.
TapPairSums chooseTapPairSums() noexcept
{
#if CORVANE_CPU_DISPATCH
    if (CpuFeatures::hasAvx512())
        return &tapPairSumsAvx512;

    if (CpuFeatures::hasAvx())
        return &tapPairSumsAvx;
#endif

    return &tapPairSumsDefault;
}

// This is set during static initialisation, so every later call goes through the same function.
const TapPairSums tapPairSums = chooseTapPairSums();
} // namespace

void HalfBandOversampler::HalfBand::design (float normalisedTransitionWidth, float stopbandAmplitudedB)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (normalisedTransitionWidth, stopbandAmplitudedB);
    const auto* raw = coefficients->getRawCoefficients();
    const auto numCoefficients = coefficients->getFilterOrder() + 1;

    // The framework's half-bands have 4m + 3 coefficients: only every other one below the centre and
    // the centre itself are not zero.
    jassert (numCoefficients % 4 == 3);
    // For example, 19 coefficients give order 18, historyLength 9, centre raw[9] and the five taps
    // raw[0], raw[2], ..., raw[8]. The kernel applies each tap to both of its mirrored positions.
    order = numCoefficients - 1;
    historyLength = order / 2;
    centre = raw[historyLength];

    taps.clear();
    for (size_t k = 0; k < historyLength; k += 2)
        taps.push_back (raw[k]);
}

HalfBandOversampler::HalfBandOversampler (size_t channels, size_t factorLog2)
    : numChannels (channels)
{
    // The framework's maximum-quality settings: the first stage is twice as steep, each further stage
    // asks 10 dB more stopband attenuation.
    stages.resize (factorLog2);

    for (size_t n = 0; n < factorLog2; ++n)
    {
        // Stage 0 gets half the transition width: 0.05 up and 0.06 down. The stopband targets for
        // n = 0, 1, 2 are -90, -80, -70 dB up and -75, -65, -55 dB down.
        const auto first = n == 0 ? 0.5f : 1.0f;
        stages[n].up.design (0.10f * first, -90.0f + 10.0f * (float) n);
        stages[n].down.design (0.12f * first, -75.0f + 10.0f * (float) n);
        // This delays the odd samples so they meet the centre tap at the right time; a down filter
        // with historyLength 9 delays them by 5 frames.
        stages[n].oddDelay = stages[n].down.historyLength / 2 + 1;
    }
}

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    auto samplesIn = maximumNumberOfSamplesBeforeOversampling;
    size_t longestRun = 0, longestOddRun = 0;

    for (auto& stage : stages)
    {
        // Each buffer holds twice its stage's input. avoidReallocating keeps the memory when a
        // later call asks for no more.
        stage.buffer.setSize ((int) numChannels, (int) (samplesIn * 2), false, false, true);
        stage.upHistory.assign (numChannels, std::vector<float> (stage.up.historyLength));
        stage.downHistory.assign (numChannels, std::vector<float> (stage.down.historyLength));
        stage.oddHistory.assign (numChannels, std::vector<float> (stage.oddDelay));

        // The scratch must fit the longest history plus input of any stage; with 512 samples and
        // three stages, the inputs are 512, 1024 and 2048.
        longestRun = std::max (longestRun, std::max (stage.up.historyLength, stage.down.historyLength) + samplesIn);
        longestOddRun = std::max (longestOddRun, stage.oddDelay + samplesIn);
        samplesIn *= 2;
    }

    run.assign (longestRun, 0.0f);
    oddRun.assign (longestOddRun, 0.0f);
    // samplesIn has doubled once past the last stage, so half of it is the last stage's input
    // length. That is the most outputs any call writes into sums (2048 in the example above).
    sums.assign (samplesIn / 2, 0.0f);

    ready = true;
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        stage.buffer.clear();

        for (auto* histories : { &stage.upHistory, &stage.downHistory, &stage.oddHistory })
            for (auto& history : *histories)
                std::fill (history.begin(), history.end(), 0.0f);
    }
}

float HalfBandOversampler::getLatencyInSamples() const noexcept
{
    auto latency = 0.0f;
    size_t factor = 1;

    for (const auto& stage : stages)
    {
        factor *= 2;
        // Each stage's latency is counted at its output rate, so stage n divides by 2^(n+1). For
        // example, orders 18 and 22 give 20 samples at 2x, which is 10 at the base rate.
        latency += stage.getLatencyInSamples() / (float) factor;
    }

    return latency;
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept
{
    // Before initProcessing there are no buffers or scratch, so an empty block comes back.
    if (! ready || stages.empty())
        return {};

    juce::dsp::AudioBlock<const float> input (inputBlock);
    juce::dsp::AudioBlock<float> block;

    for (auto& stage : stages)
    {
        const auto numSamples = input.getNumSamples();
        stage.processUp (input, run, sums);
        // The sub-block keeps every channel of the buffer and covers twice the input length; it
        // becomes the next stage's input.
        block = juce::dsp::AudioBlock<float> (stage.buffer).getSubBlock (0, numSamples * 2);
        input = block;
    }

    return block;
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept
{
    if (! ready || stages.empty())
        return;

    // For example, three stages and 64 output samples start at 256, the length stage 2 writes into
    // stage 1's buffer. Each step halves it, to 128 and then to 64 for the output block.
    auto numSamples = outputBlock.getNumSamples() << (stages.size() - 1);

    // The loop runs from the last stage down because each stage reads its own buffer, which the
    // stage after it has just filled. The last stage's buffer holds what processSamplesUp
    // returned.
    for (auto n = stages.size() - 1; n > 0; --n)
    {
        auto block = juce::dsp::AudioBlock<float> (stages[n - 1].buffer).getSubBlock (0, numSamples);
        stages[n].processDown (block, run, oddRun, sums);
        numSamples /= 2;
    }

    stages.front().processDown (outputBlock, run, oddRun, sums);
}

void HalfBandOversampler::Stage::processUp (const juce::dsp::AudioBlock<const float>& input, std::vector<float>& runBuffer, std::vector<float>& sumBuffer) noexcept
{
    const auto numSamples = input.getNumSamples();
    const auto history = up.historyLength;
    auto* work = runBuffer.data();

    for (size_t channel = 0; channel < input.getNumChannels(); ++channel)
    {
        const auto* samples = input.getChannelPointer (channel);
        auto& past = upHistory[channel];

        // The filter sees twice each input sample (the zeros between them are the skipped taps).
        std::copy (past.begin(), past.end(), work);
        for (size_t t = 0; t < numSamples; ++t)
            work[history + t] = 2 * samples[t];

        sumTapPairs (work, history, up.taps, sumBuffer.data(), numSamples);

        auto* out = buffer.getWritePointer ((int) channel);
        // The odd outputs use only the centre tap, which lines up with the input sample (history +
        // 1) / 2 places into the run (5 for history 9).
        const auto* centreRun = work + (history + 1) / 2;

        for (size_t t = 0; t < numSamples; ++t)
        {
            out[2 * t] = sumBuffer[t];
            out[2 * t + 1] = centreRun[t] * up.centre;
        }

        // The last history values of the run become the next block's history. This also holds when
        // the block is shorter than the history, because past is a separate vector.
        std::copy (work + numSamples, work + numSamples + history, past.begin());
    }
}

void HalfBandOversampler::Stage::processDown (juce::dsp::AudioBlock<float>& output, std::vector<float>& runBuffer, std::vector<float>& oddRunBuffer, std::vector<float>& sumBuffer) noexcept
{
    const auto numSamples = output.getNumSamples();
    const auto history = down.historyLength;
    auto* work = runBuffer.data();
    auto* odd = oddRunBuffer.data();

    for (size_t channel = 0; channel < output.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer ((int) channel);
        auto& pastEven = downHistory[channel];
        auto& pastOdd = oddHistory[channel];

        std::copy (pastEven.begin(), pastEven.end(), work);
        std::copy (pastOdd.begin(), pastOdd.end(), odd);

        // Even positions feed the tap pairs. Odd positions enter the odd run oddDelay places late,
        // so out[t] takes the odd sample from oddDelay frames before.
        for (size_t t = 0; t < numSamples; ++t)
        {
            work[history + t] = samples[2 * t];
            odd[oddDelay + t] = samples[2 * t + 1];
        }

        sumTapPairs (work, history, down.taps, sumBuffer.data(), numSamples);

        // The odd samples meet only the centre tap, added after the even ones as the framework does.
        auto* out = output.getChannelPointer (channel);
        for (size_t t = 0; t < numSamples; ++t)
            out[t] = sumBuffer[t] + odd[t] * down.centre;

        std::copy (work + numSamples, work + numSamples + history, pastEven.begin());
        // Both histories carry over to the next block the same way processUp's does.
        std::copy (odd + numSamples, odd + numSamples + oddDelay, pastOdd.begin());
    }
}

void HalfBandOversampler::sumTapPairs (const float* work, size_t mirror, const std::vector<float>& taps, float* out, size_t numSamples) noexcept
{
    tapPairSums (work, mirror, taps.data(), taps.size(), out, numSamples);
}

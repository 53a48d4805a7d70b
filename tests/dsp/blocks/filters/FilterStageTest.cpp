// The filter stages run several stages and channels in one pass; they must give exactly the samples that
// JUCE's IIR filters give when run stage by stage and channel by channel, bit for bit.
#include "dsp/blocks/filters/FilterStage.h"
#include "dsp/sections/BandFilter.h"
#include "dsp/sections/CutoffFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
using JuceStage = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
using Designs = juce::dsp::IIR::ArrayCoefficients<float>;

/** The filters as the JUCE processor duplicator runs them: one stage over the whole block at a time. */
void processWithJuce (JuceStage& stage, juce::AudioBuffer<float>& buffer, int numChannels, bool bypassed)
{
    // Zero channels or zero samples leave the stage untouched, so the reference also skips empty
    // blocks.
    if (numChannels <= 0 || buffer.getNumSamples() <= 0)
        return;

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) buffer.getNumSamples());
    juce::dsp::ProcessContextReplacing<float> context (block);
    // The bypass flag travels in the context, so a bypassed stage is handled exactly as JUCE's
    // filter handles it.
    context.isBypassed = bypassed;
    stage.process (context);
}

// Assigning the raw array makes JUCE divide every term by a0 and drop it, e.g. 8 third-order terms
// become 7; this normalised list is what both implementations receive.
template <size_t Num>
juce::Array<float> normalised (const std::array<float, Num>& values)
{
    juce::dsp::IIR::Coefficients<float> coefficients;
    coefficients = values;
    return coefficients.coefficients;
}

// A corner or centre anywhere from 20 Hz to just below Nyquist, spread evenly in octaves.
float randomFrequency (juce::Random& random, double sampleRate)
{
    // Draws log-uniformly as 20 * (0.45 fs / 20)^u with u in [0, 1); at 48 kHz, u = 0.5 gives 20 *
    // sqrt(1080) ≈ 657 Hz, and the top is 21.6 kHz.
    return (float) (20.0 * std::pow (0.45 * sampleRate / 20.0, random.nextDouble()));
}

// Q ranges from 0.3 up to 10.
float randomQ (juce::Random& random) { return 0.3f + 9.7f * random.nextFloat(); }

using Design = std::function<juce::Array<float> (juce::Random&, double)>;

// A third-order low-pass (first- times second-order Butterworth section), for the general-order path.
juce::Array<float> thirdOrderLowPass (juce::Random& random, double sampleRate)
{
    const auto f = randomFrequency (random, sampleRate);
    // The layout is b terms then a terms: first-order {b0, b1, a0, a1}, second-order {b0, b1, b2,
    // a0, a1, a2}, so the products land in {b0..b3, a0..a3}.
    const auto first = Designs::makeFirstOrderLowPass (sampleRate, f);
    const auto second = Designs::makeLowPass (sampleRate, f, 1.0f);
    // Zero-initialised because the loop accumulates with +=.
    std::array<float, 8> product {};

    // b = first.b * second.b, a = first.a * second.a (polynomial products in z^-1)
    for (size_t i = 0; i < 2; ++i)
        for (size_t j = 0; j < 3; ++j)
        {
            product[i + j] += first[i] * second[j];
            product[4 + i + j] += first[2 + i] * second[3 + j];
        }

    return normalised (product);
}

// Every design draws from the shared Random, so the number and order of calls fixes every later
// value.
const std::vector<std::pair<const char*, Design>> designs {
    { "first-order high-pass", [] (juce::Random& r, double fs)
      { return normalised (Designs::makeFirstOrderHighPass (fs, randomFrequency (r, fs))); } },
    { "first-order low-pass", [] (juce::Random& r, double fs)
      { return normalised (Designs::makeFirstOrderLowPass (fs, randomFrequency (r, fs))); } },
    { "high-pass", [] (juce::Random& r, double fs)
      { return normalised (Designs::makeHighPass (fs, randomFrequency (r, fs), randomQ (r))); } },
    { "low-pass", [] (juce::Random& r, double fs)
      { return normalised (Designs::makeLowPass (fs, randomFrequency (r, fs), randomQ (r))); } },
    { "notch", [] (juce::Random& r, double fs)
      { return normalised (Designs::makeNotch (fs, randomFrequency (r, fs), randomQ (r))); } },
    { "band-pass", [] (juce::Random& r, double fs)
      { return normalised (Designs::makeBandPass (fs, randomFrequency (r, fs), randomQ (r))); } },
    { "bell", [] (juce::Random& r, double fs)
      { return normalised (Designs::makePeakFilter (fs, randomFrequency (r, fs), randomQ (r), 0.1f + 15.0f * r.nextFloat())); } },
    { "third-order low-pass", thirdOrderLowPass },
    // Changes order from block to block: the filter restarts from silence at each change.
    { "first- or second-order low-pass", [] (juce::Random& r, double fs)
      { return r.nextBool() ? normalised (Designs::makeFirstOrderLowPass (fs, randomFrequency (r, fs)))
                            : normalised (Designs::makeLowPass (fs, randomFrequency (r, fs), randomQ (r))); } },
};

// These values index designs when a stage is redesigned, so their order must match the list above.
enum DesignIndex
{
    firstOrderHighPass,
    firstOrderLowPass,
    highPass,
    lowPass,
    notch,
    bandPass,
    bell,
    thirdOrder,
    switchingOrder
};

struct ChainCase
{
    const char* name;
    std::vector<DesignIndex> stages;
};

// Each chain runs at all channel counts and rates below; "seven stages" goes past the six stages
// the main cascade uses.
const std::vector<ChainCase> chainCases {
    { "main cascade", { firstOrderHighPass, highPass, notch, bell, firstOrderLowPass, lowPass } },
    { "main cascade, band-pass bands", { firstOrderHighPass, highPass, bandPass, bandPass, firstOrderLowPass, lowPass } },
    { "low-pass and high-pass pair", { lowPass, highPass } },
    { "bell", { bell } },
    { "first-order stage", { firstOrderLowPass } },
    { "chain of no compiled pass", { highPass, firstOrderLowPass, notch } },
    { "third order", { thirdOrder } },
    { "order changes", { switchingOrder, bell } },
    { "seven stages", { firstOrderHighPass, highPass, notch, bell, firstOrderLowPass, lowPass, bandPass } },
};

// Block lengths in turn: empty, single samples, odd lengths, and the usual host block.
constexpr std::array<int, 12> blockLengths { 0, 1, 512, 7, 1, 333, 0, 512, 64, 2, 511, 129 };

/** Noise in most blocks, silence in some (the states decay and snap to zero), loud in a few, and
    negative zeros from silent states (the sign of a zero result must come out as JUCE's). */
void fillBlock (juce::AudioBuffer<float>& buffer, juce::Random& random, int blockIndex)
{
    // Blocks 0 to 2 and block 41, right after the reset at block 40, hold only negative zeros, so
    // the sign of zero results from fresh states is compared too.
    if (blockIndex <= 2 || blockIndex == 41)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), -0.0f, buffer.getNumSamples());

        return;
    }

    // Silence wins over loud: block 33 (33 % 5 = 3) is silent even though 33 % 7 = 5, while block
    // 12 (12 % 5 = 2, 12 % 7 = 5) is loud at 40.
    const auto level = blockIndex % 5 == 3 ? 0.0f : (blockIndex % 7 == 5 ? 40.0f : 0.8f);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, level * (random.nextFloat() * 2.0f - 1.0f));
}

::testing::AssertionResult sameBits (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    for (int ch = 0; ch < expected.getNumChannels(); ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
        {
            const auto a = actual.getSample (ch, i);
            const auto e = expected.getSample (ch, i);

            // Uses memcmp rather than ==, so +0 against -0 and differing NaN bits count as
            // mismatches; only the first mismatch is reported.
            if (std::memcmp (&a, &e, sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << ": " << a << " instead of " << e;
        }

    return ::testing::AssertionSuccess();
}

// The parameters are the chain, the channel count and the sample rate.
class FilterStagesMatchJuce : public ::testing::TestWithParam<std::tuple<ChainCase, int, double>>
{
};
} // namespace

TEST_P (FilterStagesMatchJuce, BitForBit)
{
    const auto& [chain, numChannels, sampleRate] = GetParam();
    const auto numStages = chain.stages.size();
    const juce::dsp::ProcessSpec spec { sampleRate, 512, (juce::uint32) numChannels };

    std::vector<FilterStage> stages (numStages);
    std::vector<JuceStage> reference (numStages);
    // Seeded from channels and stage count, so each run is repeatable; the two rates of one chain
    // share a seed.
    juce::Random random (numChannels * 1000 + (int) numStages);

    const auto redesign = [&] (size_t k)
    {
        // The same values go to both sides, so any difference comes from processing, not from the
        // design.
        const auto values = designs[(size_t) chain.stages[k]].second (random, sampleRate);
        stages[k].state->coefficients = values;
        reference[k].state->coefficients = values;
    };

    // Each stage has coefficients before prepare.
    for (size_t k = 0; k < numStages; ++k)
    {
        redesign (k);
        stages[k].prepare (spec);
        reference[k].prepare (spec);
    }

    for (int blockIndex = 0; blockIndex < 60; ++blockIndex)
    {
        SCOPED_TRACE ("block " + std::to_string (blockIndex));

        // Lengths cycle through the twelve entries, so the 60 blocks repeat the pattern five
        // times.
        juce::AudioBuffer<float> buffer (numChannels, blockLengths[(size_t) blockIndex % blockLengths.size()]);
        fillBlock (buffer, random, blockIndex);
        juce::AudioBuffer<float> expected (buffer);

        std::vector<FilterStageRun> runs;

        for (size_t k = 0; k < numStages; ++k)
        {
            // One draw in three redesigns a stage before it runs and one in four bypasses it; the
            // draws happen in the same order on every run, which keeps both sides in step.
            if (random.nextInt (3) == 0)
                redesign (k);

            runs.push_back ({ &stages[k], random.nextInt (4) == 0 });
            // The reference applies each stage to the whole block before the next one, whereas
            // processFilterStages below takes all the runs in one call.
            processWithJuce (reference[k], expected, numChannels, runs.back().bypassed);
        }

        processFilterStages (runs.data(), (int) runs.size(), buffer, numChannels);
        ASSERT_TRUE (sameBits (buffer, expected));

        // Resetting both sides at block 40 checks that reset clears the states the same way; block
        // 41 then feeds negative zeros.
        if (blockIndex == 40)
        {
            for (size_t k = 0; k < numStages; ++k)
            {
                stages[k].reset();
                reference[k].reset();
            }
        }
    }
}

// 9 chains x 4 channel counts x 2 rates give 72 cases.
INSTANTIATE_TEST_SUITE_P (Chains,
                          FilterStagesMatchJuce,
                          ::testing::Combine (::testing::ValuesIn (chainCases), ::testing::Values (1, 2, 3, 5), ::testing::Values (44100.0, 192000.0)),
                          [] (const auto& info)
                          {
                              // Only lowercase letters and spaces are kept, and spaces become
                              // underscores, since test names take only letters, digits and
                              // underscores: "main cascade, band-pass bands" with 2 channels at
                              // 44100 Hz becomes main_cascade_bandpass_bands_2ch_44100.
                              auto name = juce::String (std::get<0> (info.param).name).retainCharacters ("abcdefghijklmnopqrstuvwxyz ");
                              return (name.replaceCharacter (' ', '_') + "_" + juce::String (std::get<1> (info.param)) + "ch_"
                                      + juce::String ((int) std::get<2> (info.param)))
                                  .toStdString();
                          });

TEST (FilterStages, NegativeZerosKeepTheSignJuceGivesThem)
{
    // A first-order low-pass above a quarter of the rate turns negative-zero input into negative-zero
    // state and output; run alone (the rest bypassed) its output is the chain's output.
    constexpr double sampleRate = 48000.0;
    // Stages 0 and 4 are first-order low-passes at 15 and 16 kHz, both above 12 kHz, a quarter of
    // the rate.
    const std::array<juce::Array<float>, 6> designs { normalised (Designs::makeFirstOrderLowPass (sampleRate, 15000.0f)),
                                                      normalised (Designs::makeHighPass (sampleRate, 100.0f, 1.0f)),
                                                      normalised (Designs::makeNotch (sampleRate, 1000.0f, 2.0f)),
                                                      normalised (Designs::makePeakFilter (sampleRate, 3000.0f, 2.0f, 2.0f)),
                                                      normalised (Designs::makeFirstOrderLowPass (sampleRate, 16000.0f)),
                                                      normalised (Designs::makeLowPass (sampleRate, 5000.0f, 1.0f)) };

    for (const auto numChannels : { 1, 2 })
        for (const size_t running : { 0, 4 })
        {
            SCOPED_TRACE (std::to_string (numChannels) + " channels, stage " + std::to_string (running));

            std::array<FilterStage, 6> stages;
            std::array<JuceStage, 6> reference;
            std::vector<FilterStageRun> runs;
            juce::AudioBuffer<float> buffer (numChannels, 64);

            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), -0.0f, 64);

            juce::AudioBuffer<float> expected (buffer);

            for (size_t k = 0; k < stages.size(); ++k)
            {
                stages[k].state->coefficients = designs[k];
                reference[k].state->coefficients = designs[k];
                stages[k].prepare ({ sampleRate, 64, (juce::uint32) numChannels });
                reference[k].prepare ({ sampleRate, 64, (juce::uint32) numChannels });
                runs.push_back ({ &stages[k], k != running });
                processWithJuce (reference[k], expected, numChannels, k != running);
            }

            processFilterStages (runs.data(), (int) runs.size(), buffer, numChannels);
            // Confirms that the reference really gives a negative zero here, so the bit comparison
            // cannot pass on positive zeros alone.
            EXPECT_TRUE (std::signbit (expected.getSample (0, 1)));
            EXPECT_TRUE (sameBits (buffer, expected));
        }
}

namespace
{
// The cutoffs' and bands' cascade stages, run in one pass as the processor runs them.
struct FilterSections
{
    void prepare (double sampleRate, int blockSize, int channels)
    {
        highPass.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels }, channels, 1000.0f);
        lowPass.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels }, channels, 5000.0f);
        band1.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels }, 1000.0f);
        band2.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels }, 1000.0f);
    }

    // Returns six runs in the processor's order: both high-pass runs, the two bands, then both
    // low-pass runs.
    std::array<FilterStageRun, 6> getRuns()
    {
        const auto high = highPass.getThirdOrderRuns();
        const auto low = lowPass.getThirdOrderRuns();
        return { high[0], high[1], band1.getCascadeRun(), band2.getCascadeRun(), low[0], low[1] };
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        // Runs are fetched on each call, so they reflect the latest retuning.
        const auto runs = getRuns();
        processFilterStages (runs.data(), (int) runs.size(), buffer, buffer.getNumChannels());
    }

    CutoffFilter highPass { CutoffFilter::highPassSettings }, lowPass { CutoffFilter::lowPassSettings };
    BandFilter band1, band2;
};
} // namespace

// Each block, the reference copies its coefficients from the sections' own stages, so the test
// checks the one-pass processing of whatever the sections designed, not the designs themselves.
TEST (FilterSections, CascadeMatchesJuceFiltersStageByStage)
{
    constexpr double sampleRate = 48000.0;

    for (const auto numChannels : { 1, 2 })
    {
        SCOPED_TRACE (std::to_string (numChannels) + " channels");

        FilterSections sections;
        sections.prepare (sampleRate, 512, numChannels);
        // The reference stages keep their state across blocks, just as the sections do.
        std::array<JuceStage, 6> reference;

        for (auto& stage : reference)
            stage.prepare ({ sampleRate, 512, (juce::uint32) numChannels });

        juce::Random random (99);

        for (int blockIndex = 0; blockIndex < 40; ++blockIndex)
        {
            // Retuned and switched per block, as the cutoff smoothing and the parameters do.
            for (auto* cutoff : { &sections.highPass, &sections.lowPass })
            {
                cutoff->setGlide (0.0f, 44100, randomFrequency (random, sampleRate));
                cutoff->advanceFrequency();
                // The slope is drawn as 2 or 0 each block; each band's type, Q halving, curve,
                // frequency and bypass are redrawn below.
                cutoff->setSlope (random.nextBool() ? 2.0f : 0.0f);
            }

            for (auto* band : { &sections.band1, &sections.band2 })
            {
                band->setPeakType (random.nextBool() ? 1.0f : 0.0f);
                band->setHalvedQ (random.nextBool());
                band->setCurve ((float) random.nextInt (6), (float) random.nextInt (3));
                band->setGlide (0.0f, 44100, randomFrequency (random, sampleRate));
                band->advanceFrequency();
                band->setBypassed (random.nextBool());
            }

            juce::AudioBuffer<float> buffer (numChannels, blockLengths[(size_t) blockIndex % blockLengths.size()]);
            fillBlock (buffer, random, blockIndex);
            juce::AudioBuffer<float> expected (buffer);
            const auto runs = sections.getRuns();

            for (size_t k = 0; k < reference.size(); ++k)
            {
                // Copies the coefficient values into the reference stage, which keeps its own
                // filter state.
                reference[k].state->coefficients = runs[k].stage->state->coefficients;
                processWithJuce (reference[k], expected, numChannels, runs[k].bypassed);
            }

            sections.process (buffer);
            ASSERT_TRUE (sameBits (buffer, expected)) << "block " << blockIndex;
        }
    }
}

// Band 1 gets a type and curve before it is bypassed, so settings on a bypassed band must not
// change the audio; the output must equal the input sample for sample.
TEST (FilterSections, AllStagesBypassedPassesTheBufferUnchanged)
{
    FilterSections sections;
    sections.prepare (44100.0, 256, 2);
    sections.band1.setPeakType (1.0f);
    sections.band1.setCurve (3.0f, 0.0f);
    sections.highPass.setEnabled (false);
    sections.lowPass.setEnabled (false);
    sections.band1.setBypassed (true);
    sections.band2.setBypassed (true);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    juce::AudioBuffer<float> original (buffer);
    sections.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

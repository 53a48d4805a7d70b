// The state-variable filter against the framework's StateVariableTPTFilter it stands in for.
#include "dsp/blocks/filters/StateVariableFilter.h"
#include "dsp/blocks/gain/SmoothedGain.h"

#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Type = juce::dsp::StateVariableTPTFilterType;
}

// Each type, with one to three channels, must give the framework filter's exact bits, both over
// blocks and sample by sample afterwards.
TEST (StateVariableFilter, GivesTheFrameworksBitsForEveryTypeAndChannelCount)
{
    for (const auto type : { Type::lowpass, Type::bandpass, Type::highpass })
    {
        for (const int channels : { 1, 2, 3 })
        {
            SCOPED_TRACE (juce::String ((int) type) + " / " + juce::String (channels));
            juce::dsp::StateVariableTPTFilter<float> framework;
            StateVariableFilter own;
            const juce::dsp::ProcessSpec spec { 48000.0, 512, (juce::uint32) channels };

            for (auto* f : { &framework })
                f->prepare (spec);
            own.prepare (spec);

            framework.setType (type);
            own.setType (type);

            // Blocks of several lengths, with cutoff and resonance moving between them.
            const auto input = makeNoise (channels, 2000, 0.7f, 5);
            // Lengths 512 + 1 + 300 + 0 + 1187 add up to the 2000 noise samples, so the whole
            // buffer is processed.
            auto a = input, b = input;
            int start = 0;

            // Settings change before every block, including the empty one; its settings are
            // replaced (same cutoff, new resonance) before any sample uses them.
            for (const auto [length, cutoff, resonance] : { std::tuple (512, 200.0f, 0.707f), std::tuple (1, 3000.0f, 4.0f), std::tuple (300, 15000.0f, 0.3f), std::tuple (0, 80.0f, 1.0f), std::tuple (1187, 80.0f, 9.5f) })
            {
                framework.setCutoffFrequency (cutoff);
                own.setCutoffFrequency (cutoff);
                framework.setResonance (resonance);
                own.setResonance (resonance);

                juce::dsp::AudioBlock<float> blockA (a), blockB (b);
                auto subA = blockA.getSubBlock ((size_t) start, (size_t) length);
                auto subB = blockB.getSubBlock ((size_t) start, (size_t) length);
                framework.process (juce::dsp::ProcessContextReplacing<float> (subA));
                own.process (juce::dsp::ProcessContextReplacing<float> (subB));
                start += length;
            }

            // memcmp compares bits, so signed zeros and NaNs must match too.
            for (int channel = 0; channel < channels; ++channel)
                EXPECT_EQ (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * 2000), 0);

            // One more sample from each filter shows that both ended the blocks with the same
            // state.
            for (int channel = 0; channel < channels; ++channel)
                EXPECT_EQ (own.processSample (channel, 0.25f), framework.processSample (channel, 0.25f));
        }
    }
}

// Chaining two filters through processInSeries must give the same bits as running them one after
// the other over the same block.
TEST (StateVariableFilter, TwoInSeriesInOnePassGiveWhatTwoPassesGive)
{
    const auto types = { Type::lowpass, Type::bandpass, Type::highpass };

    for (const auto firstType : types)
    {
        for (const auto secondType : types)
        {
            for (const int channels : { 1, 2, 3 })
            {
                SCOPED_TRACE (juce::String ((int) firstType) + " then " + juce::String ((int) secondType) + " / " + juce::String (channels));
                const juce::dsp::ProcessSpec spec { 96000.0, 512, (juce::uint32) channels };
                StateVariableFilter separateFirst, separateSecond, fusedFirst, fusedSecond;

                for (auto* f : { &separateFirst, &separateSecond, &fusedFirst, &fusedSecond })
                    f->prepare (spec);

                separateFirst.setType (firstType);
                fusedFirst.setType (firstType);
                separateSecond.setType (secondType);
                fusedSecond.setType (secondType);

                const auto input = makeNoise (channels, 2000, 0.7f, 9);
                auto separate = input, fused = input;
                int start = 0;

                // Blocks of several lengths, the cutoffs moving between them; a tiny tail tests the snap to zero.
                for (const auto [length, cutoff] : { std::tuple (512, 30.0f), std::tuple (1, 5000.0f), std::tuple (0, 100.0f), std::tuple (333, 12000.0f), std::tuple (1154, 21.0f) })
                {
                    // Lengths 512 + 1 + 0 + 333 + 1154 cover all 2000 samples; the second filter's
                    // cutoff is 1.5 times the first, e.g. 12000 Hz and 18000 Hz.
                    for (auto* f : { &separateFirst, &fusedFirst })
                        f->setCutoffFrequency (cutoff);
                    for (auto* f : { &separateSecond, &fusedSecond })
                        f->setCutoffFrequency (cutoff * 1.5f);

                    juce::dsp::AudioBlock<float> separateBlock (separate), fusedBlock (fused);
                    auto separatePart = separateBlock.getSubBlock ((size_t) start, (size_t) length);
                    auto fusedPart = fusedBlock.getSubBlock ((size_t) start, (size_t) length);
                    separateFirst.process (juce::dsp::ProcessContextReplacing<float> (separatePart));
                    separateSecond.process (juce::dsp::ProcessContextReplacing<float> (separatePart));
                    // Both filters run over the part in one call, replacing the samples in place.
                    StateVariableFilter::processInSeries (fusedFirst, fusedSecond, fusedPart);
                    start += length;
                }

                for (int channel = 0; channel < channels; ++channel)
                    ASSERT_EQ (0, std::memcmp (separate.getReadPointer (channel), fused.getReadPointer (channel), sizeof (float) * (size_t) input.getNumSamples()));
            }
        }
    }
}

TEST (StateVariableFilter, FilteredCopiesAddedInOnePassMatchTheSeparateStepsBitForBit)
{
    // Copy, filter, scale (through a gain ramp), add back, twice, against the one-pass form: every type pair,
    // constant, ramping, unit and zero gains, blocks of several lengths, a signed zero in the input.
    for (const auto firstType : { Type::lowpass, Type::bandpass, Type::highpass })
    {
        for (const auto secondType : { Type::lowpass, Type::bandpass, Type::highpass })
        {
            SCOPED_TRACE (juce::String ((int) firstType) + " / " + juce::String ((int) secondType));
            StateVariableFilter separateFirst, separateSecond, fusedFirst, fusedSecond;
            SmoothedGain separateGain1, separateGain2, fusedGain1, fusedGain2;

            for (auto* f : { &separateFirst, &separateSecond, &fusedFirst, &fusedSecond })
                f->prepare ({ 48000.0, 1200, 2 });

            for (auto* f : { &separateFirst, &fusedFirst })
                f->setType (firstType);
            for (auto* f : { &separateSecond, &fusedSecond })
                f->setType (secondType);

            auto input = makeNoise (2, 3000, 0.7f, 11);
            // Sample 700 lies in the 333-sample block starting at 513, where gain 1 is 1.0 and
            // gain 2 is 0.0.
            input.setSample (0, 700, -0.0f);
            auto separate = input, fused = input;
            // Scratch rows are sized for the longest block, 1154 samples; the filters were
            // prepared for 1200.
            juce::AudioBuffer<float> copy (2, 1200), gainRamps (2, 1200);
            int start = 0;

            // The lengths add up to 2900 of the 3000 samples, which is why the final comparison
            // stops at start.
            for (const auto [length, cutoff, gain1, gain2] : { std::tuple (512, 30.0f, 0.5f, 2.0f), std::tuple (1, 5000.0f, 0.5f, 2.0f), std::tuple (0, 100.0f, 1.0f, 1.0f), std::tuple (333, 12000.0f, 1.0f, 0.0f), std::tuple (200, 300.0f, 0.0f, 0.0f), std::tuple (700, 8000.0f, 0.0f, 1.5f), std::tuple (1154, 21.0f, 3.0f, 0.25f) })
            {
                for (auto* f : { &separateFirst, &fusedFirst })
                    f->setCutoffFrequency (cutoff);
                for (auto* f : { &separateSecond, &fusedSecond })
                    f->setCutoffFrequency (cutoff * 1.5f);
                for (auto* g : { &separateGain1, &fusedGain1 })
                    g->setGain (gain1);
                for (auto* g : { &separateGain2, &fusedGain2 })
                    g->setGain (gain2);

                // Refers to separate's memory from start without copying, so addFrom writes into
                // separate.
                juce::AudioBuffer<float> separatePart (separate.getArrayOfWritePointers(), 2, start, length);

                // The second copy is taken after the first filtered copy has been added, so the
                // second filter sees the input plus the first filter's scaled output and the two
                // act in series.
                for (auto [filter, gain] : { std::pair (&separateFirst, &separateGain1), std::pair (&separateSecond, &separateGain2) })
                {
                    // Resizing within the 1200-sample allocation keeps the same memory; a
                    // zero-length block leaves nothing to filter.
                    copy.setSize (2, length, false, false, true);
                    copy.makeCopyOf (separatePart, true);
                    juce::dsp::AudioBlock<float> copyBlock (copy);
                    filter->process (juce::dsp::ProcessContextReplacing<float> (copyBlock));
                    gain->applyTo (copy);

                    for (int channel = 0; channel < 2; ++channel)
                        separatePart.addFrom (channel, 0, copy, channel, 0, length);
                }

                // Each gain writes its per-sample gains into one row of gainRamps; when takeGains
                // returns false, nullptr is passed for that gain instead of the row.
                const auto scaled1 = fusedGain1.takeGains (gainRamps.getWritePointer (0), length);
                const auto scaled2 = fusedGain2.takeGains (gainRamps.getWritePointer (1), length);
                // Both channels are written in place from offset start, matching separatePart's
                // range.
                StateVariableFilter::addFilteredInSeries (fusedFirst, scaled1 ? gainRamps.getReadPointer (0) : nullptr, fusedSecond, scaled2 ? gainRamps.getReadPointer (1) : nullptr, fused.getWritePointer (0, start), fused.getWritePointer (1, start), (size_t) length);
                start += length;
            }

            // Only the 2900 processed samples are compared.
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_EQ (0, std::memcmp (separate.getReadPointer (channel), fused.getReadPointer (channel), sizeof (float) * (size_t) start));
        }
    }
}

// What each parameter change does to the signal chain's members, and how the changes are counted.
#include "ChainTestSupport.h"

#include "ProcessorTestAccess.h"
#include "core/ParameterIDs.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using P = CorvaneAudioProcessor;
using Stage = FilterStageSet::StageIndex;

bool stageBypassed (P& p, Stage stage) { return p.notchPeakFilters.stageSet.bypassed[(size_t) stage].load(); }

struct HandlerCase
{
    const char* id;
    float value;
    std::function<void (ChainTestProcessor&)> before; // settings made before the change
    std::function<void (P&)> check;
};

// Prepared at 48000 Hz, 512 samples, stereo.
const HandlerCase handlerCases[] {
    { "lcut", 300.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "lcut").load(), 300.0f);
          EXPECT_EQ (p.hpfFrequencySmoother.getTargetValue(), 300.0f);
          EXPECT_TRUE (p.hpfFrequencySmoother.isSmoothing()); // glides
          EXPECT_EQ (p.hpfBaseFrequency.load(), 300.0f);
      } },
    { "lcut", 300.0f, [] (ChainTestProcessor& t)
      { t.set ("stepped", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (p.hpfFrequencySmoother.getCurrentValue(), 300.0f); // jumps
          EXPECT_FALSE (p.hpfFrequencySmoother.isSmoothing());
          EXPECT_EQ (p.hpfBaseFrequency.load(), 300.0f);
      } },
    { "hcut", 5000.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "hcut").load(), 5000.0f);
          EXPECT_EQ (p.lpfFrequencySmoother.getTargetValue(), 5000.0f);
          EXPECT_TRUE (p.lpfFrequencySmoother.isSmoothing());
          EXPECT_EQ (p.lpfBaseFrequency.load(), 5000.0f);
      } },
    { "hcut", 24000.0f, [] (ChainTestProcessor& t)
      { t.processor.lpfMaxFrequency = 20000.0f; },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "hcut").load(), 20000.0f);
          EXPECT_EQ (p.lpfFrequencySmoother.getTargetValue(), 20000.0f);
          EXPECT_EQ (p.lpfBaseFrequency.load(), 20000.0f);
      } },
    { "hcut", 5000.0f, [] (ChainTestProcessor& t)
      { t.set ("stepped", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (p.lpfFrequencySmoother.getCurrentValue(), 5000.0f);
          EXPECT_FALSE (p.lpfFrequencySmoother.isSmoothing());
      } },
    { "np1", 700.0f, [] (ChainTestProcessor& t)
      { t.set ("stepped", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "np1").load(), 700.0f);
          EXPECT_EQ (p.np1FrequencySmoother.getTargetValue(), 700.0f);
          EXPECT_TRUE (p.np1FrequencySmoother.isSmoothing()); // glides whatever "stepped" is
          EXPECT_EQ (p.np1BaseFrequency.load(), 700.0f);
      } },
    { "np2", 900.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "np2").load(), 900.0f);
          EXPECT_EQ (p.np2FrequencySmoother.getTargetValue(), 900.0f);
          EXPECT_EQ (p.np2BaseFrequency.load(), 900.0f);
      } },
    { "lcutstpslr", 4.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "lcutstpslr").load(), 4.0f); } },
    { "hcutstpslr", 7.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "hcutstpslr").load(), 7.0f); } },
    { "onoff", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("x2", 1.0f); t.set ("oversampletype", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::activeState (p).load(), 0.0f);
          EXPECT_EQ (ProcessorTestAccess::previousActiveState (p).load(), 1.0f); // the crossfade comes with the next block
          EXPECT_EQ (p.getLatencySamples(), 40);
      } },
    { "rio1", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "rio1").load(), 1.0f);
          EXPECT_FALSE (stageBypassed (p, FilterStageSet::notchPeak1));
      } },
    { "rio1", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("rio1", 1.0f); },
      [] (P& p)
      {
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::notchPeak1));
      } },
    { "rio2", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "rio2").load(), 1.0f);
          EXPECT_FALSE (stageBypassed (p, FilterStageSet::notchPeak2));
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::notchPeak1));
      } },
    { "range1", 2.0f, [] (ChainTestProcessor& t)
      { t.set ("np1", 3000.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "range1").load(), 2.0f);
          EXPECT_EQ (p.np1BaseFrequency.load(), 3000.0f);
          EXPECT_EQ (p.np1FrequencySmoother.getTargetValue(), 3000.0f);
      } },
    { "range2", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("np2", 250.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "range2").load(), 1.0f);
          EXPECT_EQ (p.np2BaseFrequency.load(), 250.0f);
      } },
    { "np1st", 5.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "np1st").load(), 5.0f);
          EXPECT_EQ (p.np1CurveType.load(), 5);
          EXPECT_FLOAT_EQ (p.np1Q, 8.5f); // the curve table has its own tests below
      } },
    { "np2st", 0.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "np2st").load(), 0.0f);
          EXPECT_EQ (p.np2CurveType.load(), 0);
          EXPECT_FLOAT_EQ (p.np2Q, 2.871f);
      } },
    { "patch", 3.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::presetIndex (p).load(), 3.0f); } },
    { "mix", 0.25f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "mix").load(), 0.25f);
          EXPECT_FLOAT_EQ (p.dryWetStage->getWetMixProportion(), 0.75f);
      } },
    { "mix", 1.0f, nullptr, [] (P& p)
      { EXPECT_FLOAT_EQ (p.dryWetStage->getWetMixProportion(), 0.0f); } },
    { "lcutres", 9.5f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "lcutres").load(), 9.5f);
          EXPECT_FLOAT_EQ (p.hpfFilters[0].getResonance(), 9.5f);
          EXPECT_FLOAT_EQ (p.hpfFilters[1].getResonance(), 9.5f);
          EXPECT_NEAR (p.resonanceShaper->getDrive(), 0.255f, 1e-6f);
          EXPECT_FLOAT_EQ (p.hpfResonance->getQ(), 3.0f);
      } },
    { "lcutres", 8.9f, nullptr, [] (P& p)
      { EXPECT_TRUE (p.resonanceShaper->isBypassed()); } },
    { "lcutres", 0.707f, nullptr, [] (P& p)
      {
          // ((0.707 - 0.3) / 9.7)^1.6 * 14.7 + 0.3: a broad dip of -8.1 dB
          EXPECT_NEAR (p.hpfResonance->getGainFactor(), 0.392f, 0.001f);
          EXPECT_FLOAT_EQ (p.hpfResonance->getQ(), 1.0f);
      } },
    { "lcutres", 10.0f, nullptr, [] (P& p)
      {
          EXPECT_NEAR (p.hpfResonance->getGainFactor(), 15.0f, 1e-4f);
          EXPECT_NEAR (p.resonanceShaper->getDrive(), 0.5f, 1e-6f);
      } },
    { "hcutres", 9.0f, [] (ChainTestProcessor& t)
      { t.set ("lcutres", 10.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "hcutres").load(), 9.0f);
          EXPECT_FLOAT_EQ (p.lpfFilters[0].getResonance(), 9.0f);
          EXPECT_FLOAT_EQ (p.lpfFilters[1].getResonance(), 9.0f);
          EXPECT_NEAR (p.resonanceShaper->getDrive(), 0.01f, 1e-6f); // the later change wins
          EXPECT_FLOAT_EQ (p.hpfResonance->getGainFactor(), 15.0f);
      } },
    { "hcutres", 2.0f, [] (ChainTestProcessor& t)
      { t.processor.lpfBaseFrequency = 30000.0f; },
      [] (P& p)
      {
          EXPECT_EQ (p.lpfBaseFrequency.load(), p.lpfMaxFrequency);
          // The peak itself is tuned no higher than the prepared rate allows.
          EXPECT_EQ (p.lpfResonance->getFrequency(), juce::jmin (p.lpfMaxFrequency.load(), (float) (ProcessorTestAccess::sampleRateHz (p) / (double) 2.205f)));
      } },
    { "moutvol", -6.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "moutvol").load(), -6.0f);
          EXPECT_NEAR (p.wetOutputGain->getGain(), 0.501187f, 1e-6f);
      } },
    { "x2", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("oversampletype", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "x2").load(), 1.0f);
          EXPECT_EQ (p.getLatencySamples(), 40);
          EXPECT_EQ (p.latencyDelayA.getDelaySamples(), 20);
          EXPECT_FALSE (p.latencyDelayB.isBypassed());
      } },
    { "x2", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("x2", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (p.getLatencySamples(), 0);
          EXPECT_TRUE (p.latencyDelayA.isBypassed());
          EXPECT_TRUE (p.latencyDelayB.isBypassed());
      } },
    { "oversampletype", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("x2", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "oversampletype").load(), 0.0f);
          EXPECT_EQ (p.getLatencySamples(), 40);
      } },
    { "drive", 0.5f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "drive").load(), 0.5f);
          const float factors[] { 0.999f, 0.899f, 0.799f, 0.699f, 0.599f, 0.499f };
          for (size_t i = 0; i < 6; ++i)
              EXPECT_FLOAT_EQ (p.driveShapers[i]->getDrive(), 0.5f * factors[i] + 0.001f) << i;
          // 0.5^0.35 * 0.087413 = 0.068583
          EXPECT_NEAR (p.harmonicDriveA, 0.260783f, 1e-5f);
          EXPECT_NEAR (p.harmonicDriveB, 0.085783f, 1e-5f);
          EXPECT_FLOAT_EQ (p.harmonicShapers[1]->getDrive(), p.harmonicDriveA);
          EXPECT_FLOAT_EQ (p.harmonicShapers[3]->getDrive(), p.harmonicDriveB);
      } },
    { "drive", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_NEAR (p.harmonicDriveA, 0.279613f, 1e-6f);
          EXPECT_NEAR (p.harmonicDriveB, 0.104613f, 1e-6f);
      } },
    { "drive", 0.0f, nullptr, [] (P& p)
      {
          for (auto& shaper : p.driveShapers)
          {
              EXPECT_FLOAT_EQ (shaper->getDrive(), 0.001f);
              EXPECT_FALSE (shaper->isBypassed());
          }
      } },
    { "attack", 1900.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "attack").load(), 1900.0f);
          EXPECT_DOUBLE_EQ (p.ef1Dynamics->getAttack(), 100.0);
      } },
    { "attack", 0.25f, nullptr, [] (P& p)
      { EXPECT_DOUBLE_EQ (p.ef1Dynamics->getAttack(), 1999.75); } },
    { "release", 500.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "release").load(), 500.0f);
          EXPECT_DOUBLE_EQ (p.ef1Dynamics->getRelease(), 500.0);
      } },
    { "amount", 0.3f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "amount").load(), 0.3f);
          EXPECT_EQ (p.ef1Direction, 1);
          EXPECT_DOUBLE_EQ (p.ef1Dynamics->getThreshold(), -50.0);
          EXPECT_NEAR (p.ef1Dynamics->getLinearThreshold(), 0.0031623, 1e-6);
      } },
    { "amount", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("amount", 0.3f); },
      [] (P& p)
      { EXPECT_EQ (p.ef1Direction, -1); } },
    { "amount", -0.4f, nullptr, [] (P& p)
      { EXPECT_EQ (p.ef1Direction, -1); } },
    { "attack2", 2900.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "attack2").load(), 2900.0f);
          EXPECT_DOUBLE_EQ (p.ef2Dynamics->getAttack(), 100.0);
      } },
    { "release2", 42.0f, nullptr, [] (P& p)
      { EXPECT_DOUBLE_EQ (p.ef2Dynamics->getRelease(), 42.0); } },
    { "amount2", 0.5f, nullptr, [] (P& p)
      {
          EXPECT_EQ (p.ef2Direction, 1);
          EXPECT_DOUBLE_EQ (p.ef2Dynamics->getThreshold(), -50.0);
      } },
    { "amount2", -0.5f, nullptr, [] (P& p)
      { EXPECT_EQ (p.ef2Direction, -1); } },
    { "envtunelowcut", 6.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "envtunelowcut").load(), 6.0f); } },
    { "envtunehighcut", -12.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "envtunehighcut").load(), -12.0f); } },
    { "envsw", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("env1onoff", 1.0f); t.set ("lcut", 400.0f); t.set ("np1", 800.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "envsw").load(), 0.0f);
          EXPECT_EQ (p.hpfFrequencySmoother.getCurrentValue(), 400.0f);
          EXPECT_FALSE (p.hpfFrequencySmoother.isSmoothing());
          EXPECT_EQ (p.np1FrequencySmoother.getCurrentValue(), 800.0f);
          EXPECT_EQ (countRampSteps (p.hpfFrequencySmoother), 24); // follower ramp at 48 kHz
      } },
    { "envsw2", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("env2onoff", 1.0f); t.set ("np2", 800.0f); t.set ("hcut", 9000.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "envsw2").load(), 0.0f);
          EXPECT_EQ (p.np2FrequencySmoother.getCurrentValue(), 800.0f);
          EXPECT_EQ (p.lpfFrequencySmoother.getCurrentValue(), 9000.0f);
          EXPECT_EQ (countRampSteps (p.np2FrequencySmoother), 24);
          EXPECT_EQ (countRampSteps (p.lpfFrequencySmoother), 4);
      } },
    { "lconoff", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("lcslope", 2.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "lconoff").load(), 0.0f);
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::highPassA));
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::highPassB));
      } },
    { "hconoff", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("hcslope", 2.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "hconoff").load(), 0.0f);
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::lowPassA));
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::lowPassB));
      } },
    { "envsp1", 0.0011f, [] (ChainTestProcessor& t)
      { t.set ("env1onoff", 1.0f); t.set ("envsw", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "envsp1").load(), 0.0011f);
          EXPECT_EQ (countRampSteps (p.hpfFrequencySmoother), 43); // (0.002 - 0.0011) * 48000
      } },
    { "envsp2", 0.0011f, [] (ChainTestProcessor& t)
      { t.set ("env2onoff", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "envsp2").load(), 0.0011f);
          EXPECT_EQ (countRampSteps (p.lpfFrequencySmoother), 33); // (0.002 - 0.0002 - 0.0011) * 48000
      } },
    { "dphase", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "dphase").load(), 1.0f); } },
    { "wphase", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "wphase").load(), 1.0f); } },
    { "lcslope", 2.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "lcslope").load(), 2.0f);
          EXPECT_FALSE (stageBypassed (p, FilterStageSet::highPassA));
          EXPECT_FALSE (stageBypassed (p, FilterStageSet::highPassB));
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::lowPassA));
      } },
    { "lcslope", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("lcslope", 2.0f); },
      [] (P& p)
      {
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::highPassA));
      } },
    { "lcslope", 2.0f, [] (ChainTestProcessor& t)
      { t.set ("lconoff", 0.0f); },
      [] (P& p)
      {
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::highPassA));
      } },
    { "hcslope", 2.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "hcslope").load(), 2.0f);
          EXPECT_FALSE (stageBypassed (p, FilterStageSet::lowPassA));
          EXPECT_FALSE (stageBypassed (p, FilterStageSet::lowPassB));
          EXPECT_TRUE (stageBypassed (p, FilterStageSet::highPassA));
      } },
    { "drvpos", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "drvpos").load(), 1.0f); } },
    { "range1sw", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "range1sw").load(), 1.0f); } },
    { "range2sw", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "range2sw").load(), 1.0f); } },
    { "overdrv", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "overdrv").load(), 1.0f); } },
    { "wetdly", 10.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "wetdly").load(), 10.0f);
          // The delay glides there over 48000 pops.
          for (int i = 0; i < 48000; ++i)
          {
              p.outputDelay.pushSample (0, 0.0f);
              p.outputDelay.popSample (0);
          }
          EXPECT_EQ (p.outputDelay.getDelayInUse(), 480);
      } },
    { "sidechain", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "sidechain").load(), 1.0f); } },
    { "stepped", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("lcut", 900.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "stepped").load(), 1.0f);
          EXPECT_EQ (p.hpfFrequencySmoother.getCurrentValue(), 900.0f); // "lcut" again, now jumping
      } },
    { "env1onoff", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("envsw", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "env1onoff").load(), 1.0f);
          EXPECT_EQ (countRampSteps (p.hpfFrequencySmoother), 24);
          EXPECT_EQ (countRampSteps (p.np1FrequencySmoother), 4);
      } },
    { "env2onoff", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "env2onoff").load(), 1.0f);
          EXPECT_EQ (countRampSteps (p.lpfFrequencySmoother), 14); // (0.002 - 0.0002 - 0.0015) * 48000
          EXPECT_EQ (countRampSteps (p.np2FrequencySmoother), 4);
      } },
    { "peaktype1", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("np1st", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "peaktype1").load(), 0.0f);
          EXPECT_FLOAT_EQ (p.np1Q, 8.0f); // "np1st" again: a notch takes its "BP" Q
      } },
    { "peaktype2", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("np2st", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "peaktype2").load(), 0.0f);
          EXPECT_FLOAT_EQ (p.np2Q, 4.36f);
      } },
    { "mubtn", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("env1onoff", 1.0f); t.set ("envsw", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (ProcessorTestAccess::mirror (p, "mubtn").load(), 1.0f);
          EXPECT_EQ (countRampSteps (p.hpfFrequencySmoother), 38); // (0.0023 - 0.0015) * 48000
      } },
    { "delaypos", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (ProcessorTestAccess::mirror (p, "delaypos").load(), 1.0f); } },
};

class ParameterHandlerTest : public ::testing::TestWithParam<HandlerCase>
{
};
} // namespace

TEST_P (ParameterHandlerTest, ChangesItsMembers)
{
    const auto& c = GetParam();
    ChainTestProcessor t (48000.0, 512);

    if (c.before)
        c.before (t);

    t.set (c.id, c.value);
    c.check (t.processor);
}

INSTANTIATE_TEST_SUITE_P (EveryHandler, ParameterHandlerTest, ::testing::ValuesIn (handlerCases), [] (const auto& info)
                          { return juce::String (info.index).paddedLeft ('0', 2).toStdString() + "_" + info.param.id; });

TEST (ParameterHandlers, EveryParameterHasAHandlerRow)
{
    ChainTestProcessor t;

    for (auto* parameter : t.processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
        const auto listed = std::any_of (std::begin (handlerCases), std::end (handlerCases), [&] (const auto& c)
                                         { return id == c.id; });
        EXPECT_TRUE (listed) << id;
    }
}

//==============================================================================
namespace
{
struct CountCase
{
    const char* id;
    float value;
    int increments; // one per delivery, one more for each handler that counts twice, re-deliveries included
};

const CountCase countCases[] {
    { "lcut", 100.0f, 1 },
    { "drive", 0.2f, 1 },
    { "amount", 0.2f, 1 },
    { "wetdly", 5.0f, 1 },
    { "envsp1", 0.0013f, 1 },
    { "rio1", 1.0f, 2 },
    { "mix", 0.5f, 2 },
    { "x2", 1.0f, 2 },
    { "np1st", 2.0f, 2 },
    { "patch", 1.0f, 2 },
    { "envsw", 0.0f, 2 }, // "lcut" again
    { "envsw2", 0.0f, 2 }, // "hcut" again
    { "range1", 1.0f, 3 }, // "np1" again
    { "stepped", 1.0f, 3 }, // "lcut" again
    { "onoff", 0.0f, 4 }, // "oversampletype" again, which counts twice
    { "peaktype1", 0.0f, 4 }, // "np1st" again
    { "lcslope", 1.0f, 4 }, // "np1st" again
    { "hcslope", 1.0f, 4 }, // "np2st" again
    { "lconoff", 0.0f, 5 }, // "lcslope", then "np1st"
    { "hconoff", 0.0f, 5 },
    { "mubtn", 1.0f, 6 }, // "np1st" and "np2st"
    { "guisw", 1.0f, 1 }, // no parameter: only the count
    { "nonsense", 1.0f, 1 },
};
} // namespace

TEST (ParameterHandlers, CountsEveryDeliveryAndReDelivery)
{
    ChainTestProcessor t;

    for (const auto& c : countCases)
    {
        SCOPED_TRACE (c.id);
        ProcessorTestAccess::parameterChangeCount (t.processor) = 0;
        t.set (c.id, c.value);
        EXPECT_EQ (ProcessorTestAccess::parameterChangeCount (t.processor).load(), c.increments);
    }
}

TEST (ParameterHandlers, CountStopsAt250ButDoubleCountersShowOneMore)
{
    ChainTestProcessor t;
    auto& count = ProcessorTestAccess::parameterChangeCount (t.processor);

    const struct
    {
        int before;
        const char* id;
        int after;
    } cases[] {
        { 249, "drive", 250 },
        { 250, "drive", 250 },
        { 250, "mix", 251 },
        { 251, "drive", 250 },
        { 251, "mix", 251 },
        { 250, "onoff", 251 },
        { 250, "lconoff", 251 },
        { 248, "mix", 250 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.before) + " " + c.id);
        count = c.before;
        t.set (c.id, 1.0f);
        EXPECT_EQ (count.load(), c.after);
    }
}

TEST (ParameterHandlers, TheParameterTreeDeliversChangesToTheHandlers)
{
    ChainTestProcessor t;
    auto& tree = t.processor.getValueTreeState();
    tree.getParameter ("hcut")->setValueNotifyingHost (tree.getParameter ("hcut")->convertTo0to1 (3000.0f));
    EXPECT_NEAR (ProcessorTestAccess::mirror (t.processor, "hcut").load(), 3000.0f, 0.01f);
    EXPECT_EQ (t.processor.lpfBaseFrequency.load(), ProcessorTestAccess::mirror (t.processor, "hcut").load());
}

//==============================================================================
// The notch and peak curve of each band: the filter kind and Q from curve, slope, peak type and Mu.
namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

struct CurveCase
{
    int band;
    float curve, slope, peakType, mu;
    float storedQ; // np1Q / np2Q
    enum Kind
    {
        notch,
        bandPass,
        bell
    } kind;
    float usedQ; // after halving by Mu
};

// clang-format off
const CurveCase curveCases[] {
    { 1, 0, 0, 0, 0, 8.0f,   CurveCase::notch,    8.0f },
    { 1, 0, 0, 1, 0, 2.871f, CurveCase::notch,    2.871f }, // the peak type changes a notch's Q
    { 1, 0, 1, 0, 0, 15.0f,  CurveCase::notch,    15.0f },
    { 1, 0, 2, 1, 1, 3.827f, CurveCase::notch,    3.827f }, // Mu does not halve a notch
    { 1, 1, 0, 0, 0, 4.36f,  CurveCase::notch,    4.36f },
    { 1, 1, 1, 1, 0, 2.355f, CurveCase::notch,    2.355f },
    { 1, 1, 2, 0, 0, 11.54f, CurveCase::notch,    11.54f },
    { 2, 2, 0, 0, 0, 1.414f, CurveCase::notch,    1.414f },
    { 2, 2, 1, 1, 0, 1.111f, CurveCase::notch,    1.111f },
    { 2, 2, 2, 1, 0, 0.889f, CurveCase::notch,    0.889f },
    { 1, 3, 0, 0, 0, 0.9f,   CurveCase::bandPass, 0.9f },
    { 1, 3, 0, 0, 1, 0.9f,   CurveCase::bandPass, 0.45f },
    { 1, 3, 1, 1, 0, 1.8f,   CurveCase::bell,     1.8f },
    { 2, 3, 2, 1, 1, 1.2f,   CurveCase::bell,     0.6f },
    { 2, 4, 1, 1, 1, 6.6f,   CurveCase::bell,     3.3f },
    { 2, 4, 0, 0, 0, 3.3f,   CurveCase::bandPass, 3.3f },
    { 1, 4, 2, 1, 0, 5.0f,   CurveCase::bell,     5.0f },
    { 1, 5, 0, 1, 0, 8.5f,   CurveCase::bell,     8.5f },
    { 2, 5, 1, 0, 0, 15.0f,  CurveCase::bandPass, 15.0f },
    { 2, 5, 2, 0, 1, 10.0f,  CurveCase::bandPass, 5.0f },
};
// clang-format on

juce::Array<float> stageCoefficients (CorvaneAudioProcessor& p, int band)
{
    const auto stage = band == 1 ? FilterStageSet::notchPeak1 : FilterStageSet::notchPeak2;
    return p.notchPeakFilters.stageSet.stages[(size_t) stage].state->coefficients;
}

void expectCoefficients (const juce::Array<float>& actual, const Coefficients::Ptr& expected)
{
    ASSERT_EQ (actual.size(), expected->coefficients.size());

    for (int i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected->coefficients[i], 1e-5f) << "coefficient " << i;
}
} // namespace

TEST (NotchPeakCurves, KindAndQFollowCurveSlopePeakTypeAndMu)
{
    for (const auto& c : curveCases)
    {
        SCOPED_TRACE ("band " + juce::String (c.band) + " curve " + juce::String (c.curve) + " slope " + juce::String (c.slope)
                      + " peaktype " + juce::String (c.peakType) + " mu " + juce::String (c.mu));
        ChainTestProcessor t (48000.0, 256);
        const auto* n = c.band == 1 ? "1" : "2";

        t.set (c.band == 1 ? "lcslope" : "hcslope", c.slope);
        t.set (juce::String ("peaktype") + n, c.peakType);
        t.set ("mubtn", c.mu);
        t.set (juce::String ("np") + n + "st", c.curve);

        auto& p = t.processor;
        EXPECT_FLOAT_EQ (c.band == 1 ? p.np1Q : p.np2Q, c.storedQ);
        EXPECT_EQ ((c.band == 1 ? p.np1CurveType : p.np2CurveType).load(), (int) c.curve);

        const auto frequency = c.band == 1 ? p.notchPeakFilters.getNotchPeak1Frequency() : p.notchPeakFilters.getNotchPeak2Frequency();
        const auto expected = c.kind == CurveCase::notch      ? Coefficients::makeNotch (48000.0, frequency, c.usedQ)
                              : c.kind == CurveCase::bandPass ? Coefficients::makeBandPass (48000.0, frequency, c.usedQ)
                                                              : Coefficients::makePeakFilter (48000.0, frequency, c.usedQ, 2.0f);
        expectCoefficients (stageCoefficients (p, c.band), expected);
    }
}

TEST (NotchPeakCurves, SlopeChangeReappliesTheCurve)
{
    ChainTestProcessor t (48000.0, 256);
    t.set ("peaktype1", 0.0f);
    t.set ("np1st", 1.0f);
    EXPECT_FLOAT_EQ (t.processor.np1Q, 4.36f);

    t.set ("lcslope", 2.0f);
    EXPECT_FLOAT_EQ (t.processor.np1Q, 11.54f);
}

TEST (NotchPeakCurves, CurveOutsideTheTableOrUnknownSlopeKeepsTheStage)
{
    ChainTestProcessor t (48000.0, 256);
    t.set ("np1st", 4.0f);
    const auto before = stageCoefficients (t.processor, 1);

    t.set ("np1st", 6.0f);
    EXPECT_EQ (t.processor.np1CurveType.load(), 4);
    EXPECT_EQ (ProcessorTestAccess::mirror (t.processor, "np1st").load(), 6.0f);
    EXPECT_EQ (stageCoefficients (t.processor, 1), before);

    ProcessorTestAccess::mirror (t.processor, "lcslope") = 3.0f;
    t.set ("np1st", 0.0f);
    EXPECT_EQ (t.processor.np1CurveType.load(), 0); // the curve is noted, the stage and Q stay
    EXPECT_FLOAT_EQ (t.processor.np1Q, 3.3f); // Peak-2 at "12dB", as before
    EXPECT_EQ (stageCoefficients (t.processor, 1), before);
}

TEST (NotchPeakCurves, BlocksKeepTheCurveWhenTheFrequencyMoves)
{
    ChainTestProcessor t (48000.0, 64);
    t.set ("rio1", 1.0f);
    t.set ("peaktype1", 0.0f);
    t.set ("np1st", 4.0f); // Peak-2, band-pass, Q 3.3
    t.set ("np1", 2000.0f);

    auto buffer = makeNoise (4, 64 * 20, 0.01f);
    t.process (buffer, 64);

    EXPECT_EQ (t.processor.notchPeakFilters.getNotchPeak1Frequency(), 2000.0f);
    expectCoefficients (stageCoefficients (t.processor, 1), Coefficients::makeBandPass (48000.0, 2000.0f, 3.3f));
}

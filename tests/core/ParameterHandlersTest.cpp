// What each parameter change does to the signal chain's members, and how the changes are counted.
#include "ChainTestSupport.h"
#include "ProcessorTestAccess.h"
#include "dsp/sections/SectionTestAccess.h"

#include "ProcessorTestAccess.h"
#include "core/ParameterIDs.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using P = CorvaneAudioProcessor;
using A = ProcessorTestAccess;

// The six cascade stages in processing order; each cutoff's two third-order stages share one flag.
enum class Stage
{
    highPassA,
    highPassB,
    notchPeak1,
    notchPeak2,
    lowPassA,
    lowPassB
};

// Reads the bypass flag each stage exposes. Both high-pass stages read the one third-order flag of
// the high-pass section, and both low-pass stages read the low-pass one, so A and B always agree.
// The notch-peak bands each have their own bypass. The final return is reached only for a value
// outside the enum.
bool stageBypassed (P& p, Stage stage)
{
    switch (stage)
    {
        case Stage::highPassA:
        case Stage::highPassB:
            return SectionTestAccess::isThirdOrderBypassed (A::highPass (p));
        case Stage::notchPeak1:
            return SectionTestAccess::isBypassed (A::band1 (p));
        case Stage::notchPeak2:
            return SectionTestAccess::isBypassed (A::band2 (p));
        case Stage::lowPassA:
        case Stage::lowPassB:
            return SectionTestAccess::isThirdOrderBypassed (A::lowPass (p));
    }

    return false;
}

// One row per delivery. The id and value go to parameterChanged on a fresh prepared processor,
// after the optional before setup has run on it, and then check inspects the processor. An id may
// appear in several rows, each with its own setup.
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
          // Without "stepped", the section's base frequency takes the new value at once while its
          // frequency smoother is still gliding towards it.
          EXPECT_EQ (A::mirror (p, "lcut").load(), 300.0f);
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::highPass (p)).getTargetValue(), 300.0f);
          EXPECT_TRUE (SectionTestAccess::frequencySmoother (A::highPass (p)).isSmoothing()); // glides
          EXPECT_EQ (A::highPass (p).getBaseFrequency(), 300.0f);
      } },
    { "lcut", 300.0f, [] (ChainTestProcessor& t)
      { t.set ("stepped", 1.0f); },
      [] (P& p)
      {
          // With "stepped" on, the smoother's current value is already the target, so there is no
          // glide.
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::highPass (p)).getCurrentValue(), 300.0f); // jumps
          EXPECT_FALSE (SectionTestAccess::frequencySmoother (A::highPass (p)).isSmoothing());
          EXPECT_EQ (A::highPass (p).getBaseFrequency(), 300.0f);
      } },
    { "hcut", 5000.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "hcut").load(), 5000.0f);
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::lowPass (p)).getTargetValue(), 5000.0f);
          EXPECT_TRUE (SectionTestAccess::frequencySmoother (A::lowPass (p)).isSmoothing());
          EXPECT_EQ (A::lowPass (p).getBaseFrequency(), 5000.0f);
      } },
    { "hcut", 24000.0f, [] (ChainTestProcessor& t)
      { t.processor.setLpfMaximum (20000.0f); },
      [] (P& p)
      {
          // With the maximum lowered to 20000, a 24000 request is capped in the mirror, the
          // smoother target and the base frequency alike.
          EXPECT_EQ (A::mirror (p, "hcut").load(), 20000.0f);
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::lowPass (p)).getTargetValue(), 20000.0f);
          EXPECT_EQ (A::lowPass (p).getBaseFrequency(), 20000.0f);
      } },
    { "hcut", 5000.0f, [] (ChainTestProcessor& t)
      { t.set ("stepped", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::lowPass (p)).getCurrentValue(), 5000.0f);
          EXPECT_FALSE (SectionTestAccess::frequencySmoother (A::lowPass (p)).isSmoothing());
      } },
    { "np1", 700.0f, [] (ChainTestProcessor& t)
      { t.set ("stepped", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "np1").load(), 700.0f);
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::band1 (p)).getTargetValue(), 700.0f);
          EXPECT_TRUE (SectionTestAccess::frequencySmoother (A::band1 (p)).isSmoothing()); // glides whatever "stepped" is
          EXPECT_EQ (A::band1 (p).getBaseFrequency(), 700.0f);
      } },
    { "np2", 900.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "np2").load(), 900.0f);
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::band2 (p)).getTargetValue(), 900.0f);
          EXPECT_EQ (A::band2 (p).getBaseFrequency(), 900.0f);
      } },
    { "lcutstpslr", 4.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::mirror (p, "lcutstpslr").load(), 4.0f); } },
    { "hcutstpslr", 7.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::mirror (p, "hcutstpslr").load(), 7.0f); } },
    { "onoff", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("x2", 1.0f); t.set ("oversampletype", 0.0f); },
      [] (P& p)
      {
          // Switching off keeps the latency that "x2" with "oversampletype" 0 set, 40 samples.
          EXPECT_EQ (A::activeState (p).load(), 0.0f);
          EXPECT_EQ (A::previousActiveState (p).load(), 1.0f); // the crossfade comes with the next block
          EXPECT_EQ (p.getLatencySamples(), 40);
      } },
    { "rio1", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "rio1").load(), 1.0f);
          // The first notch-peak band is bypassed until "rio1" turns it on; the next row turns it
          // back off.
          EXPECT_FALSE (stageBypassed (p, Stage::notchPeak1));
      } },
    { "rio1", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("rio1", 1.0f); },
      [] (P& p)
      {
          EXPECT_TRUE (stageBypassed (p, Stage::notchPeak1));
      } },
    { "rio2", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "rio2").load(), 1.0f);
          EXPECT_FALSE (stageBypassed (p, Stage::notchPeak2));
          // Turning on band 2 leaves band 1 bypassed, so each band's switch acts alone.
          EXPECT_TRUE (stageBypassed (p, Stage::notchPeak1));
      } },
    { "range1", 2.0f, [] (ChainTestProcessor& t)
      { t.set ("np1", 3000.0f); },
      [] (P& p)
      {
          // After the "range1" change, band 1 keeps the 3000 Hz set through "np1" as both its base
          // frequency and its smoother target.
          EXPECT_EQ (A::mirror (p, "range1").load(), 2.0f);
          EXPECT_EQ (A::band1 (p).getBaseFrequency(), 3000.0f);
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::band1 (p)).getTargetValue(), 3000.0f);
      } },
    { "range2", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("np2", 250.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "range2").load(), 1.0f);
          EXPECT_EQ (A::band2 (p).getBaseFrequency(), 250.0f);
      } },
    { "np1st", 5.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "np1st").load(), 5.0f);
          // The curve number is stored on the section as an int, and its Q comes from the curve
          // table tested at the end of this file.
          EXPECT_EQ (SectionTestAccess::curveType (A::band1 (p)), 5);
          EXPECT_FLOAT_EQ (SectionTestAccess::q (A::band1 (p)), 8.5f); // the curve table has its own tests below
      } },
    { "np2st", 0.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "np2st").load(), 0.0f);
          EXPECT_EQ (SectionTestAccess::curveType (A::band2 (p)), 0);
          EXPECT_FLOAT_EQ (SectionTestAccess::q (A::band2 (p)), 2.871f);
      } },
    { "patch", 3.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::presetIndex (p).load(), 3.0f); } },
    { "mix", 0.25f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "mix").load(), 0.25f);
          // The wet proportion is 1 minus "mix": 0.25 gives 0.75, and the next row's 1.0 gives 0.
          EXPECT_FLOAT_EQ (A::outputSection (p).getWetMixProportion(), 0.75f);
      } },
    { "mix", 1.0f, nullptr, [] (P& p)
      { EXPECT_FLOAT_EQ (A::outputSection (p).getWetMixProportion(), 0.0f); } },
    { "lcutres", 9.5f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "lcutres").load(), 9.5f);
          // Both filters of the high-pass pair take the same resonance. At 9.5 the resonance
          // shaper's drive is 0.255 and the resonance peak's Q is 3.
          EXPECT_FLOAT_EQ (SectionTestAccess::pairFilter (A::highPass (p), 0).getResonance(), 9.5f);
          EXPECT_FLOAT_EQ (SectionTestAccess::pairFilter (A::highPass (p), 1).getResonance(), 9.5f);
          EXPECT_NEAR (A::filterSaturation (p).getResonanceDrive(), 0.255f, 1e-6f);
          EXPECT_FLOAT_EQ (SectionTestAccess::resonancePeak (A::highPass (p)).getQ(), 3.0f);
      } },
    { "lcutres", 8.9f, nullptr, [] (P& p)
      { EXPECT_TRUE (A::filterSaturation (p).isResonanceShaperBypassed()); } },
    { "lcutres", 0.707f, nullptr, [] (P& p)
      {
          // ((0.707 - 0.3) / 9.7)^1.6 * 14.7 + 0.3: a broad dip of -8.1 dB
          EXPECT_NEAR (SectionTestAccess::resonancePeak (A::highPass (p)).getGainFactor(), 0.392f, 0.001f);
          // At 0.707 the peak is a broad one with Q 1, against Q 3 at 9.5.
          EXPECT_FLOAT_EQ (SectionTestAccess::resonancePeak (A::highPass (p)).getQ(), 1.0f);
      } },
    { "lcutres", 10.0f, nullptr, [] (P& p)
      {
          // The same formula at 10 gives (9.7 / 9.7)^1.6 * 14.7 + 0.3 = 15, the largest gain
          // factor. The shaper drive is 0.5, while 8.9 bypasses the shaper.
          EXPECT_NEAR (SectionTestAccess::resonancePeak (A::highPass (p)).getGainFactor(), 15.0f, 1e-4f);
          EXPECT_NEAR (A::filterSaturation (p).getResonanceDrive(), 0.5f, 1e-6f);
      } },
    { "hcutres", 9.0f, [] (ChainTestProcessor& t)
      { t.set ("lcutres", 10.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "hcutres").load(), 9.0f);
          EXPECT_FLOAT_EQ (SectionTestAccess::pairFilter (A::lowPass (p), 0).getResonance(), 9.0f);
          EXPECT_FLOAT_EQ (SectionTestAccess::pairFilter (A::lowPass (p), 1).getResonance(), 9.0f);
          EXPECT_NEAR (A::filterSaturation (p).getResonanceDrive(), 0.01f, 1e-6f); // the later change wins
          // The high-pass peak keeps the gain factor of 15 from "lcutres", so "hcutres" retunes
          // only its own filter's peak, even though the shared shaper drive follows the later
          // change.
          EXPECT_FLOAT_EQ (SectionTestAccess::resonancePeak (A::highPass (p)).getGainFactor(), 15.0f);
      } },
    { "hcutres", 2.0f, [] (ChainTestProcessor& t)
      { A::lowPass (t.processor).setFrequency (30000.0f); },
      [] (P& p)
      {
          // The low-pass was pushed to 30000 before the change. "hcutres" brings its base back to
          // the maximum, and tunes the peak to the lower of that maximum and 48000 / 2.205 ≈ 21769
          // Hz.
          EXPECT_EQ (A::lowPass (p).getBaseFrequency(), p.getLpfMaximum());
          // The peak itself is tuned no higher than the prepared rate allows.
          EXPECT_EQ (SectionTestAccess::resonancePeak (A::lowPass (p)).getFrequency(), juce::jmin (p.getLpfMaximum(), (float) (A::sampleRateHz (p) / (double) 2.205f)));
      } },
    { "moutvol", -6.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "moutvol").load(), -6.0f);
          // -6 dB becomes the linear gain 10^(-6 / 20) = 0.501187.
          EXPECT_NEAR (A::outputSection (p).getOutputGain(), 0.501187f, 1e-6f);
      } },
    { "x2", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("oversampletype", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "x2").load(), 1.0f);
          // Oversampling with "oversampletype" 0 reports 40 samples of latency, and stage A delays
          // its dry path by 20 samples. Stage B's dry delay is active too.
          EXPECT_EQ (p.getLatencySamples(), 40);
          EXPECT_EQ (A::stageA (p).getDryDelay().getDelaySamples(), 20);
          EXPECT_FALSE (A::stageB (p).getDryDelay().isBypassed());
      } },
    { "x2", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("x2", 1.0f); },
      [] (P& p)
      {
          // Turning "x2" off again drops the latency to 0 and bypasses both dry delays.
          EXPECT_EQ (p.getLatencySamples(), 0);
          EXPECT_TRUE (A::stageA (p).getDryDelay().isBypassed());
          EXPECT_TRUE (A::stageB (p).getDryDelay().isBypassed());
      } },
    { "oversampletype", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("x2", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "oversampletype").load(), 0.0f);
          EXPECT_EQ (p.getLatencySamples(), 40);
      } },
    { "drive", 0.5f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "drive").load(), 0.5f);
          const auto& driveSection = A::driveSection (p);
          // Each shaper's drive is drive * factor + 0.001. At drive 0.5 the first is 0.5 * 0.999 +
          // 0.001 = 0.5005 and the sixth is 0.5 * 0.499 + 0.001 = 0.2505.
          const float factors[] { 0.999f, 0.899f, 0.799f, 0.699f, 0.599f, 0.499f };
          for (size_t i = 0; i < 6; ++i)
              EXPECT_FLOAT_EQ (driveSection.getShaperDrive (i), 0.5f * factors[i] + 0.001f) << i;
          // 0.5^0.35 * 0.087413 = 0.068583
          EXPECT_NEAR (driveSection.getHarmonicDriveA(), 0.260783f, 1e-5f);
          // B is 0.175 below A here, as it is at drive 1 in the next row (0.279613 against
          // 0.104613).
          EXPECT_NEAR (driveSection.getHarmonicDriveB(), 0.085783f, 1e-5f);
          // Harmonic shapers 1 and 3 run at harmonic drives A and B.
          EXPECT_FLOAT_EQ (driveSection.getHarmonicShaperDrive (1), driveSection.getHarmonicDriveA());
          EXPECT_FLOAT_EQ (driveSection.getHarmonicShaperDrive (3), driveSection.getHarmonicDriveB());
      } },
    { "drive", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_NEAR (A::driveSection (p).getHarmonicDriveA(), 0.279613f, 1e-6f);
          EXPECT_NEAR (A::driveSection (p).getHarmonicDriveB(), 0.104613f, 1e-6f);
      } },
    { "drive", 0.0f, nullptr, [] (P& p)
      {
          const auto& driveSection = A::driveSection (p);
          for (size_t i = 0; i < DriveSection::numShapers; ++i)
          {
              // At drive 0 every shaper still runs, at the floor drive of 0.001, and none is
              // bypassed.
              EXPECT_FLOAT_EQ (driveSection.getShaperDrive (i), 0.001f);
              EXPECT_FALSE (driveSection.isShaperBypassed (i));
          }
      } },
    { "attack", 1900.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "attack").load(), 1900.0f);
          // The detector's attack is 2000 minus the mirror: 2000 - 1900 = 100, and the next row
          // gives 2000 - 0.25 = 1999.75. "release" passes through unchanged.
          EXPECT_DOUBLE_EQ (A::follower1 (p).getDynamics().getAttack(), 100.0);
      } },
    { "attack", 0.25f, nullptr, [] (P& p)
      { EXPECT_DOUBLE_EQ (A::follower1 (p).getDynamics().getAttack(), 1999.75); } },
    { "release", 500.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "release").load(), 500.0f);
          EXPECT_DOUBLE_EQ (A::follower1 (p).getDynamics().getRelease(), 500.0);
      } },
    { "amount", 0.3f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "amount").load(), 0.3f);
          // A positive amount gives direction 1. The next two rows show that 0 and negative
          // amounts give -1. The threshold is -50 dB, which is 10^(-50 / 20) ≈ 0.0031623 linear.
          EXPECT_EQ (A::follower1 (p).getDirection(), 1);
          EXPECT_DOUBLE_EQ (A::follower1 (p).getDynamics().getThreshold(), -50.0);
          EXPECT_NEAR (A::follower1 (p).getDynamics().getLinearThreshold(), 0.0031623, 1e-6);
      } },
    { "amount", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("amount", 0.3f); },
      [] (P& p)
      { EXPECT_EQ (A::follower1 (p).getDirection(), -1); } },
    { "amount", -0.4f, nullptr, [] (P& p)
      { EXPECT_EQ (A::follower1 (p).getDirection(), -1); } },
    { "attack2", 2900.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "attack2").load(), 2900.0f);
          // Follower 2 works the same way from 3000: 3000 - 2900 = 100.
          EXPECT_DOUBLE_EQ (A::follower2 (p).getDynamics().getAttack(), 100.0);
      } },
    { "release2", 42.0f, nullptr, [] (P& p)
      { EXPECT_DOUBLE_EQ (A::follower2 (p).getDynamics().getRelease(), 42.0); } },
    { "amount2", 0.5f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::follower2 (p).getDirection(), 1);
          EXPECT_DOUBLE_EQ (A::follower2 (p).getDynamics().getThreshold(), -50.0);
      } },
    { "amount2", -0.5f, nullptr, [] (P& p)
      { EXPECT_EQ (A::follower2 (p).getDirection(), -1); } },
    { "envtunelowcut", 6.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::mirror (p, "envtunelowcut").load(), 6.0f); } },
    { "envtunehighcut", -12.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::mirror (p, "envtunehighcut").load(), -12.0f); } },
    { "envsw", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("env1onoff", 1.0f); t.set ("lcut", 400.0f); t.set ("np1", 800.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "envsw").load(), 0.0f);
          // Switching "envsw" re-delivers "lcut", so the high-pass smoother sits at 400 with no
          // glide, and band 1 sits at 800. The follower ramp of 24 steps is 0.0005 s at 48000 Hz.
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::highPass (p)).getCurrentValue(), 400.0f);
          EXPECT_FALSE (SectionTestAccess::frequencySmoother (A::highPass (p)).isSmoothing());
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::band1 (p)).getCurrentValue(), 800.0f);
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::highPass (p))), 24); // follower ramp at 48 kHz
      } },
    { "envsw2", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("env2onoff", 1.0f); t.set ("np2", 800.0f); t.set ("hcut", 9000.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "envsw2").load(), 0.0f);
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::band2 (p)).getCurrentValue(), 800.0f);
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::lowPass (p)).getCurrentValue(), 9000.0f);
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::band2 (p))), 24);
          // Under follower 2, band 2 gets the 24-step follower ramp, while the low-pass gets only
          // 4 steps.
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::lowPass (p))), 4);
      } },
    { "lconoff", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("lcslope", 2.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "lconoff").load(), 0.0f);
          // Even with slope 2 selected, turning the low cut off bypasses both high-pass stages.
          EXPECT_TRUE (stageBypassed (p, Stage::highPassA));
          EXPECT_TRUE (stageBypassed (p, Stage::highPassB));
      } },
    { "hconoff", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("hcslope", 2.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "hconoff").load(), 0.0f);
          EXPECT_TRUE (stageBypassed (p, Stage::lowPassA));
          EXPECT_TRUE (stageBypassed (p, Stage::lowPassB));
      } },
    { "envsp1", 0.0011f, [] (ChainTestProcessor& t)
      { t.set ("env1onoff", 1.0f); t.set ("envsw", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "envsp1").load(), 0.0011f);
          // Ramp steps are the seconds times the rate, rounded down: 0.0009 * 48000 = 43.2 gives
          // 43.
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::highPass (p))), 43); // (0.002 - 0.0011) * 48000
      } },
    { "envsp2", 0.0011f, [] (ChainTestProcessor& t)
      { t.set ("env2onoff", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "envsp2").load(), 0.0011f);
          // 0.0007 * 48000 = 33.6, rounded down to 33 steps.
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::lowPass (p))), 33); // (0.002 - 0.0002 - 0.0011) * 48000
      } },
    { "dphase", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "dphase").load(), 1.0f);
          // "dphase" 1 inverts the dry path's polarity, and setting it back to 0 restores it, as
          // the next row checks.
          EXPECT_TRUE (A::outputSection (p).isDryPolarityInverted());
      } },
    { "dphase", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("dphase", 1.0f); },
      [] (P& p)
      { EXPECT_FALSE (A::outputSection (p).isDryPolarityInverted()); } },
    { "wphase", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::mirror (p, "wphase").load(), 1.0f); } },
    { "lcslope", 2.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "lcslope").load(), 2.0f);
          // Slope 2 switches on both high-pass stages and leaves the low-pass stages bypassed, so
          // each filter's slope acts alone.
          EXPECT_FALSE (stageBypassed (p, Stage::highPassA));
          EXPECT_FALSE (stageBypassed (p, Stage::highPassB));
          EXPECT_TRUE (stageBypassed (p, Stage::lowPassA));
      } },
    { "lcslope", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("lcslope", 2.0f); },
      [] (P& p)
      {
          // Going back to slope 1 bypasses the high-pass stages again.
          EXPECT_TRUE (stageBypassed (p, Stage::highPassA));
      } },
    { "lcslope", 2.0f, [] (ChainTestProcessor& t)
      { t.set ("lconoff", 0.0f); },
      [] (P& p)
      {
          // With "lconoff" at 0, choosing slope 2 leaves the high-pass stages bypassed, so the
          // on/off switch takes precedence over the slope.
          EXPECT_TRUE (stageBypassed (p, Stage::highPassA));
      } },
    { "hcslope", 2.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "hcslope").load(), 2.0f);
          EXPECT_FALSE (stageBypassed (p, Stage::lowPassA));
          EXPECT_FALSE (stageBypassed (p, Stage::lowPassB));
          EXPECT_TRUE (stageBypassed (p, Stage::highPassA));
      } },
    { "drvpos", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "drvpos").load(), 1.0f);
          // "drvpos" 1 moves the drive section after the delay.
          EXPECT_TRUE (A::driveSection (p).isAfterDelay());
      } },
    { "range1sw", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::mirror (p, "range1sw").load(), 1.0f); } },
    { "range2sw", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::mirror (p, "range2sw").load(), 1.0f); } },
    { "overdrv", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "overdrv").load(), 1.0f);
          // "overdrv" 1 switches the drive section's circuits on.
          EXPECT_TRUE (A::driveSection (p).areCircuitsOn());
      } },
    { "wetdly", 10.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "wetdly").load(), 10.0f);
          // The delay glides there over 48000 pops, one per sample and channel.
          auto& outputSection = A::outputSection (p);
          juce::AudioBuffer<float> samples (1, 48000);
          samples.clear();
          outputSection.processDelay (samples);
          // After 48000 silent samples the delay in use has settled at 480 samples, which is 10 ms
          // at 48000 Hz.
          EXPECT_EQ (outputSection.getDelayInUse(), 480);
      } },
    { "sidechain", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::mirror (p, "sidechain").load(), 1.0f); } },
    { "stepped", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("lcut", 900.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "stepped").load(), 1.0f);
          EXPECT_EQ (SectionTestAccess::frequencySmoother (A::highPass (p)).getCurrentValue(), 900.0f); // "lcut" again, now jumping
      } },
    { "env1onoff", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("envsw", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "env1onoff").load(), 1.0f);
          // Follower 1 gives the high-pass the 24-step follower ramp, and band 1 only 4 steps.
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::highPass (p))), 24);
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::band1 (p))), 4);
      } },
    { "env2onoff", 1.0f, nullptr, [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "env2onoff").load(), 1.0f);
          // 0.0003 * 48000 = 14.4, rounded down to 14 steps. Band 2 gets 4.
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::lowPass (p))), 14); // (0.002 - 0.0002 - 0.0015) * 48000
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::band2 (p))), 4);
      } },
    { "peaktype1", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("np1st", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "peaktype1").load(), 0.0f);
          // Peak type 0 with curve 0 gives Q 8, as in the first curve-table row. The next row
          // gives 4.36, as curve 1 at slope 0 does in that table.
          EXPECT_FLOAT_EQ (SectionTestAccess::q (A::band1 (p)), 8.0f); // "np1st" again: a notch takes its "BP" Q
      } },
    { "peaktype2", 0.0f, [] (ChainTestProcessor& t)
      { t.set ("np2st", 1.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "peaktype2").load(), 0.0f);
          EXPECT_FLOAT_EQ (SectionTestAccess::q (A::band2 (p)), 4.36f);
      } },
    { "mubtn", 1.0f, [] (ChainTestProcessor& t)
      { t.set ("env1onoff", 1.0f); t.set ("envsw", 0.0f); },
      [] (P& p)
      {
          EXPECT_EQ (A::mirror (p, "mubtn").load(), 1.0f);
          // With "mubtn" on, follower 1's high-pass ramp becomes 0.0008 * 48000 = 38.4, rounded
          // down to 38 steps.
          EXPECT_EQ (countRampSteps (SectionTestAccess::frequencySmoother (A::highPass (p))), 38); // (0.0023 - 0.0015) * 48000
      } },
    { "delaypos", 1.0f, nullptr, [] (P& p)
      { EXPECT_EQ (A::mirror (p, "delaypos").load(), 1.0f); } },
};

// The fixture has no members; each case builds its own processor inside the test body, so rows
// cannot affect one another.
class ParameterHandlerTest : public ::testing::TestWithParam<HandlerCase>
{
};
} // namespace

// Runs one handler row on its own freshly prepared processor. The change goes through
// parameterChanged directly, the same path the parameter tree uses.
TEST_P (ParameterHandlerTest, ChangesItsMembers)
{
    const auto& c = GetParam();
    ChainTestProcessor t (48000.0, 512);

    if (c.before)
        c.before (t);

    t.set (c.id, c.value);
    c.check (t.processor);
}

// Names each instance by its zero-padded row index and id, so that rows repeating an id stay
// distinct. For example, row 3 becomes "03_hcut".
INSTANTIATE_TEST_SUITE_P (EveryHandler, ParameterHandlerTest, ::testing::ValuesIn (handlerCases), [] (const auto& info)
                          { return juce::String (info.index).paddedLeft ('0', 2).toStdString() + "_" + info.param.id; });

// Every parameter the processor exposes must appear in at least one handler row. The cast assumes
// every parameter has an ID, since its result is dereferenced without a check.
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
// One delivery and the increments it should add to the change counter. An increment comes from the
// delivery itself and from each handler that counts twice, including handlers reached through
// re-delivery.
struct CountCase
{
    const char* id;
    float value;
    int increments; // one per delivery, one more for each handler that counts twice, re-deliveries included
};

// The last two rows show that an id with no parameter, or one that names nothing at all, still
// adds exactly one.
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
        // The counter is reset before every row, so each row measures only its own delivery and
        // any re-deliveries it triggers.
        A::parameterChangeCount (t.processor) = 0;
        t.set (c.id, c.value);
        EXPECT_EQ (A::parameterChangeCount (t.processor).load(), c.increments);
    }
}

// The rows expect a change that counts once to end at 250 from 249, 250 or 251. "mix", "onoff" and
// "lconoff" starting at 250 or 251 end at 251, and "mix" from 248 ends at 250.
TEST (ParameterHandlers, CountStopsAt250ButDoubleCountersShowOneMore)
{
    ChainTestProcessor t;
    auto& count = A::parameterChangeCount (t.processor);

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

// This goes through the parameter tree with a 0..1 value, so the mirror gets 3000 only to within
// normalisation rounding. The low-pass base must equal whatever the mirror got.
TEST (ParameterHandlers, TheParameterTreeDeliversChangesToTheHandlers)
{
    ChainTestProcessor t;
    auto& tree = t.processor.getValueTreeState();
    tree.getParameter ("hcut")->setValueNotifyingHost (tree.getParameter ("hcut")->convertTo0to1 (3000.0f));
    EXPECT_NEAR (A::mirror (t.processor, "hcut").load(), 3000.0f, 0.01f);
    EXPECT_EQ (A::lowPass (t.processor).getBaseFrequency(), A::mirror (t.processor, "hcut").load());
}

//==============================================================================
// The notch and peak curve of each band: the filter kind and Q from curve, slope, peak type and Mu.
namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

// One row of the curve table. Per the rows, curves 0 to 2 are notches whatever the peak type.
// Curves 3 to 5 are band-pass with peak type 0 and bell with peak type 1. Mu halves the Q of
// band-pass and bell curves: curve 3 with Q 0.9 is used as 0.45.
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
    // Reads the live coefficients of the chosen band's filter stage through its shared state.
    return SectionTestAccess::stage (band == 1 ? A::band1 (p) : A::band2 (p)).state->coefficients;
}

// The sizes must match first, since the ASSERT ends the helper. Then each coefficient must be
// within 1e-5 of the reference.
void expectCoefficients (const juce::Array<float>& actual, const Coefficients::Ptr& expected)
{
    ASSERT_EQ (actual.size(), expected->coefficients.size());

    for (int i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected->coefficients[i], 1e-5f) << "coefficient " << i;
}
} // namespace

// Each row gets a fresh processor at 48000 Hz with 256-sample blocks. The curve is delivered last,
// after slope, peak type and Mu. The reference coefficients are built at the stage's current
// frequency; a bell uses a gain factor of 2.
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
        EXPECT_FLOAT_EQ (c.band == 1 ? SectionTestAccess::q (A::band1 (p)) : SectionTestAccess::q (A::band2 (p)), c.storedQ);
        EXPECT_EQ (SectionTestAccess::curveType (c.band == 1 ? A::band1 (p) : A::band2 (p)), (int) c.curve);

        const auto frequency = SectionTestAccess::stageFrequency (c.band == 1 ? A::band1 (p) : A::band2 (p));
        const auto expected = c.kind == CurveCase::notch      ? Coefficients::makeNotch (48000.0, frequency, c.usedQ)
                              : c.kind == CurveCase::bandPass ? Coefficients::makeBandPass (48000.0, frequency, c.usedQ)
                                                              : Coefficients::makePeakFilter (48000.0, frequency, c.usedQ, 2.0f);
        expectCoefficients (stageCoefficients (p, c.band), expected);
    }
}

// Curve 1 gives Q 4.36 at slope 0. Changing "lcslope" to 2 re-applies the curve for the new slope,
// giving 11.54 as in the table.
TEST (NotchPeakCurves, SlopeChangeReappliesTheCurve)
{
    ChainTestProcessor t (48000.0, 256);
    t.set ("peaktype1", 0.0f);
    t.set ("np1st", 1.0f);
    EXPECT_FLOAT_EQ (SectionTestAccess::q (A::band1 (t.processor)), 4.36f);

    t.set ("lcslope", 2.0f);
    EXPECT_FLOAT_EQ (SectionTestAccess::q (A::band1 (t.processor)), 11.54f);
}

// Curve 6 is outside the table: the mirror records 6, but the curve type stays 4 and the
// coefficients do not change.
TEST (NotchPeakCurves, CurveOutsideTheTableOrUnknownSlopeKeepsTheStage)
{
    ChainTestProcessor t (48000.0, 256);
    t.set ("np1st", 4.0f);
    const auto before = stageCoefficients (t.processor, 1);

    t.set ("np1st", 6.0f);
    EXPECT_EQ (SectionTestAccess::curveType (A::band1 (t.processor)), 4);
    EXPECT_EQ (A::mirror (t.processor, "np1st").load(), 6.0f);
    EXPECT_EQ (stageCoefficients (t.processor, 1), before);

    // Writing the mirror directly runs no handler. Slope 3 has no table row, so the next curve
    // change records curve 0 but leaves the Q and stage of curve 4 at slope 0.
    A::mirror (t.processor, "lcslope") = 3.0f;
    t.set ("np1st", 0.0f);
    EXPECT_EQ (SectionTestAccess::curveType (A::band1 (t.processor)), 0); // the curve is noted, the stage and Q stay
    EXPECT_FLOAT_EQ (SectionTestAccess::q (A::band1 (t.processor)), 3.3f); // Peak-2 at "12dB", as before
    EXPECT_EQ (stageCoefficients (t.processor, 1), before);
}

// Band 1 is switched on with curve 4 and peak type 0, giving a band-pass with Q 3.3. After 20
// blocks of 64 samples, the stage has moved to 2000 Hz and is still a band-pass with Q 3.3.
TEST (NotchPeakCurves, BlocksKeepTheCurveWhenTheFrequencyMoves)
{
    ChainTestProcessor t (48000.0, 64);
    t.set ("rio1", 1.0f);
    t.set ("peaktype1", 0.0f);
    t.set ("np1st", 4.0f); // Peak-2, band-pass, Q 3.3
    t.set ("np1", 2000.0f);

    // Four channels, the stereo main pair followed by the stereo sidechain, in the order
    // ChainTestProcessor::process expects.
    auto buffer = makeNoise (4, 64 * 20, 0.01f);
    t.process (buffer, 64);

    EXPECT_EQ (SectionTestAccess::stageFrequency (A::band1 (t.processor)), 2000.0f);
    expectCoefficients (stageCoefficients (t.processor, 1), Coefficients::makeBandPass (48000.0, 2000.0f, 3.3f));
}

// The parameter-change handlers: one per identifier, in dispatch order, run under the callback lock.
#include "ParameterTable.h"

#include "core/ParameterIDs.h"

namespace
{
using P = CorvaneAudioProcessor;
namespace ID = ParameterIDs;
constexpr auto asReported = &ParameterTable::asReported;
} // namespace

// The change handlers in dispatch order. A mirror store is an atomic exchange; raiseChangeCount()
// is a handler's own extra count, on top of the capped one every delivery makes.
const CorvaneAudioProcessor::ParameterHandler CorvaneAudioProcessor::parameterHandlers[] {
    { ID::lcut, [] (P& p, float v)
      {
          p.lcut.exchange (v);
          p.highPass.setFrequency (v);
      } },
    { ID::lcutstpslr, [] (P& p, float v)
      { p.lcutstpslr.exchange (v); } },
    { ID::hcutstpslr, [] (P& p, float v)
      { p.hcutstpslr.exchange (v); } },
    { ID::hcut, [] (P& p, float v)
      {
          const auto f = juce::jmin (p.lowPass.getMaxFrequency(), v);
          p.hcut.exchange (f);
          p.lowPass.setFrequency (f);
      } },
    { ID::np1, [] (P& p, float v)
      {
          p.np1.exchange (v);
          p.band1.setFrequency (v);
      } },
    { ID::np2, [] (P& p, float v)
      {
          p.np2.exchange (v);
          p.band2.setFrequency (v);
      } },
    { ID::onoff, [] (P& p, float v)
      {
          p.activeState.exchange (v);
          p.raiseChangeCount();
          p.redeliver (ID::oversampletype);
      } },
    { ID::rio1, [] (P& p, float v)
      {
          p.rio1.exchange (v);
          p.band1.setBypassed (v < 0.5f);
          p.raiseChangeCount();
      } },
    { ID::rio2, [] (P& p, float v)
      {
          p.rio2.exchange (v);
          p.band2.setBypassed (v < 0.5f);
          p.raiseChangeCount();
      } },
    { ID::range1, [] (P& p, float v)
      {
          p.range1.exchange (v);
          p.raiseChangeCount();
          p.redeliver (ID::np1);
          p.band1.setBaseFrequency (p.np1.load());
      } },
    { ID::range2, [] (P& p, float v)
      {
          p.range2.exchange (v);
          p.raiseChangeCount();
          p.redeliver (ID::np2);
          p.band2.setBaseFrequency (p.np2.load());
      } },
    { ID::np1st, [] (P& p, float v)
      {
          p.band1.setCurve (v, p.lcslope.load());
          p.np1st.exchange (v);
          p.raiseChangeCount();
      } },
    { ID::np2st, [] (P& p, float v)
      {
          p.band2.setCurve (v, p.hcslope.load());
          p.np2st.exchange (v);
          p.raiseChangeCount();
      } },
    { ID::patch, [] (P& p, float v)
      {
          p.presetIndex.exchange (v);
          p.raiseChangeCount();
      } },
    { ID::mix, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.mix.exchange (v);
          p.outputSection.setDryMix (v);
      } },
    { ID::lcutres, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.lcutres.exchange (v);
          p.highPass.setResonance (v);
          p.filterSaturation.setResonanceDrive (p.highPass.getResonanceShaperDrive (v));
      } },
    { ID::hcutres, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.hcutres.exchange (v);
          p.lowPass.setResonance (v);
          p.filterSaturation.setResonanceDrive (p.lowPass.getResonanceShaperDrive (v));
      } },
    { ID::moutvol, [] (P& p, float v)
      {
          p.moutvol.exchange (v);
          p.outputSection.setOutputGain (v);
      } },
    { ID::x2, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.x2.exchange (v);
          p.updateOversampling();
      } },
    { ID::oversampletype, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.oversampletype.exchange (v);
          p.updateOversampling();
      } },
    { ID::drive, [] (P& p, float v)
      {
          p.drive.exchange (v);
          p.driveSection.setDrive (v);
      } },
    { ID::attack, [] (P& p, float v)
      {
          p.attack.exchange (v);
          p.follower1.setAttack (asReported (ID::attack, v));
      } },
    { ID::release, [] (P& p, float v)
      {
          p.release.exchange (v);
          p.follower1.setRelease (asReported (ID::release, v));
      } },
    { ID::amount, [] (P& p, float v)
      {
          p.amount.exchange (v);
          p.follower1.setAmount (v);
      } },
    { ID::attack2, [] (P& p, float v)
      {
          p.attack2.exchange (v);
          p.follower2.setAttack (asReported (ID::attack2, v));
      } },
    { ID::release2, [] (P& p, float v)
      {
          p.release2.exchange (v);
          p.follower2.setRelease (asReported (ID::release2, v));
      } },
    { ID::amount2, [] (P& p, float v)
      {
          p.amount2.exchange (v);
          p.follower2.setAmount (v);
      } },
    { ID::envtunehighcut, [] (P& p, float v)
      { p.envtunehighcut.exchange (v); } },
    { ID::envtunelowcut, [] (P& p, float v)
      { p.envtunelowcut.exchange (v); } },
    { ID::envsw, [] (P& p, float v)
      {
          p.envsw.exchange (v);
          p.highPass.jumpTo (p.lcut.load());
          p.band1.jumpTo (p.np1.load());
          p.redeliver (p.envsw.load() == 0.0f ? ID::lcut : ID::np1);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::envsw2, [] (P& p, float v)
      {
          p.envsw2.exchange (v);
          p.band2.jumpTo (p.np2.load());
          p.lowPass.jumpTo (p.hcut.load());
          p.redeliver (p.envsw2.load() == 0.0f ? ID::hcut : ID::np2);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::lconoff, [] (P& p, float v)
      {
          p.lconoff.exchange (v);
          p.highPass.setEnabled (v != 0.0f);
          p.redeliver (ID::lcslope);
      } },
    { ID::hconoff, [] (P& p, float v)
      {
          p.hconoff.exchange (v);
          p.lowPass.setEnabled (v != 0.0f);
          p.redeliver (ID::hcslope);
      } },
    { ID::envsp1, [] (P& p, float v)
      {
          p.envsp1.exchange (v);
          p.updateRampLengths ((int) p.getSampleRate());
      } },
    { ID::envsp2, [] (P& p, float v)
      {
          p.envsp2.exchange (v);
          p.updateRampLengths ((int) p.getSampleRate());
      } },
    { ID::dphase, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.dphase.exchange (v);
          p.outputSection.setDryPolarityInverted (v != 0.0f);
      } },
    { ID::wphase, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.wphase.exchange (v);
      } },
    { ID::lcslope, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.lcslope.exchange (v);
          p.highPass.setSlope (v);
          p.redeliver (ID::np1st);
      } },
    { ID::hcslope, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.hcslope.exchange (v);
          p.highPass.retuneResonancePeak();
          p.lowPass.retuneResonancePeak();
          p.lowPass.setSlope (v);
          p.redeliver (ID::np2st);
      } },
    { ID::drvpos, [] (P& p, float v)
      {
          p.drvpos.exchange (v);
          p.driveSection.setAfterDelay (v != 0.0f);
      } },
    { ID::range1sw, [] (P& p, float v)
      { p.range1sw.exchange (v); } },
    { ID::range2sw, [] (P& p, float v)
      { p.range2sw.exchange (v); } },
    { ID::overdrv, [] (P& p, float v)
      {
          p.overdrv.exchange (v);
          p.driveSection.setCircuitsOn (v != 0.0f);
      } },
    { ID::wetdly, [] (P& p, float v)
      {
          p.wetdly.exchange (v);
          p.outputSection.setDelay (p.sampleRateHz * (v / 1000.0f));
      } },
    { ID::sidechain, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.sidechain.exchange (v);
      } },
    { ID::stepped, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.stepped.exchange (v);
          p.highPass.setStepped (v != 0.0f);
          p.lowPass.setStepped (v != 0.0f);
          p.redeliver (ID::lcut);
      } },
    { ID::env1onoff, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.env1onoff.exchange (v);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::env2onoff, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.env2onoff.exchange (v);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::peaktype1, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.peaktype1.exchange (v);
          p.band1.setPeakType (v);
          p.redeliver (ID::np1st);
      } },
    { ID::peaktype2, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.peaktype2.exchange (v);
          p.band2.setPeakType (v);
          p.redeliver (ID::np2st);
      } },
    { ID::mubtn, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.mubtn.exchange (v);
          p.band1.setHalvedQ ((int) v != 0);
          p.band2.setHalvedQ ((int) v != 0);
          p.updateRampLengths ((int) p.getSampleRate());
          p.redeliver (ID::np1st);
          p.redeliver (ID::np2st);
      } },
    { ID::delaypos, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.delaypos.exchange (v);
      } },
};

void CorvaneAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Every handler runs under the callback lock, which the format wrappers hold around each block:
    // a change never lands in the middle of a block, whatever thread delivers it. The lock is
    // recursive, so re-deliveries and changes delivered from within a block nest freely.
    const juce::ScopedLock lock (getCallbackLock());

    // Counted for the editor's preset-modified marker.
    if (++parameterChangeCount > 250)
        parameterChangeCount = 250;

    for (const auto& [id, handler] : parameterHandlers)
    {
        if (id == parameterID)
        {
            handler (*this, newValue);
            return;
        }
    }
}

void CorvaneAudioProcessor::redeliver (const juce::String& parameterID)
{
    if (auto* mirror = findMirror (parameterID))
        parameterChanged (parameterID, mirror->load());
}

// The parameter-change handlers: one per identifier, in dispatch order, run under the callback lock.
#include "ParameterTable.h"

#include "core/ParameterIDs.h"

#include "dsp/DryMix.h"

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
          if (p.stepped.load() == 0.0f)
              p.hpfFrequencySmoother.setTargetValue (v);
          else
              p.hpfFrequencySmoother.setCurrentAndTargetValue (v);
          p.hpfBaseFrequency = v;
      } },
    { ID::lcutstpslr, [] (P& p, float v)
      { p.lcutstpslr.exchange (v); } },
    { ID::hcutstpslr, [] (P& p, float v)
      { p.hcutstpslr.exchange (v); } },
    { ID::hcut, [] (P& p, float v)
      {
          const auto f = juce::jmin (p.lpfMaxFrequency.load(), v);
          p.hcut.exchange (f);
          if (p.stepped.load() == 0.0f)
              p.lpfFrequencySmoother.setTargetValue (f);
          else
              p.lpfFrequencySmoother.setCurrentAndTargetValue (f);
          p.lpfBaseFrequency = f;
      } },
    { ID::np1, [] (P& p, float v)
      {
          p.np1.exchange (v);
          p.np1FrequencySmoother.setTargetValue (v);
          p.np1BaseFrequency = v;
      } },
    { ID::np2, [] (P& p, float v)
      {
          p.np2.exchange (v);
          p.np2FrequencySmoother.setTargetValue (v);
          p.np2BaseFrequency = v;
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
          p.notchPeakFilters.setNotchPeak1Bypassed (v < 0.5f);
          p.raiseChangeCount();
      } },
    { ID::rio2, [] (P& p, float v)
      {
          p.rio2.exchange (v);
          p.notchPeakFilters.setNotchPeak2Bypassed (v < 0.5f);
          p.raiseChangeCount();
      } },
    { ID::range1, [] (P& p, float v)
      {
          p.range1.exchange (v);
          p.raiseChangeCount();
          p.redeliver (ID::np1);
          p.np1BaseFrequency = p.np1.load();
      } },
    { ID::range2, [] (P& p, float v)
      {
          p.range2.exchange (v);
          p.raiseChangeCount();
          p.redeliver (ID::np2);
          p.np2BaseFrequency = p.np2.load();
      } },
    { ID::np1st, [] (P& p, float v)
      { p.applyNotchPeakCurve (1, v); } },
    { ID::np2st, [] (P& p, float v)
      { p.applyNotchPeakCurve (2, v); } },
    { ID::patch, [] (P& p, float v)
      {
          p.presetIndex.exchange (v);
          p.raiseChangeCount();
      } },
    { ID::mix, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.mix.exchange (v);
          setDryMix (*p.dryWetStage, v);
      } },
    { ID::lcutres, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.lcutres.exchange (v);
          for (auto& filter : p.hpfFilters)
              filter.setResonance (v);
          p.updateHpfResonance (p.sampleRateHz, p.hpfBaseFrequency);
          p.applyResonanceShaperDrive (v, p.hpfResRangeEnd);
      } },
    { ID::hcutres, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.hcutres.exchange (v);
          for (auto& filter : p.lpfFilters)
              filter.setResonance (v);
          p.lpfBaseFrequency = juce::jlimit (p.lpfMinFrequency, p.lpfMaxFrequency.load(), p.lpfBaseFrequency.load());
          p.updateLpfResonance (p.sampleRateHz, p.lpfBaseFrequency);
          p.applyResonanceShaperDrive (v, p.lpfResRangeEnd);
      } },
    { ID::moutvol, [] (P& p, float v)
      {
          p.moutvol.exchange (v);
          p.wetOutputGain->setGain (juce::Decibels::decibelsToGain (v, -100.0f));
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
      { p.applyDriveSettings (v); } },
    { ID::attack, [] (P& p, float v)
      {
          p.attack.exchange (v);
          p.ef1Dynamics->setAttack (2000.0 - asReported (ID::attack, v));
          p.ef1Dynamics->update();
      } },
    { ID::release, [] (P& p, float v)
      {
          p.release.exchange (v);
          p.ef1Dynamics->setRelease (asReported (ID::release, v));
          p.ef1Dynamics->update();
      } },
    { ID::amount, [] (P& p, float v)
      {
          p.amount.exchange (v);
          p.ef1Direction = v > 0.0f ? 1 : -1;
          p.ef1Dynamics->setThreshold (-50.0);
          p.ef1Dynamics->update();
      } },
    { ID::attack2, [] (P& p, float v)
      {
          p.attack2.exchange (v);
          p.ef2Dynamics->setAttack (3000.0 - asReported (ID::attack2, v));
          p.ef2Dynamics->update();
      } },
    { ID::release2, [] (P& p, float v)
      {
          p.release2.exchange (v);
          p.ef2Dynamics->setRelease (asReported (ID::release2, v));
          p.ef2Dynamics->update();
      } },
    { ID::amount2, [] (P& p, float v)
      {
          p.amount2.exchange (v);
          p.ef2Direction = v > 0.0f ? 1 : -1;
          p.ef2Dynamics->setThreshold (-50.0);
          p.ef2Dynamics->update();
      } },
    { ID::envtunehighcut, [] (P& p, float v)
      { p.envtunehighcut.exchange (v); } },
    { ID::envtunelowcut, [] (P& p, float v)
      { p.envtunelowcut.exchange (v); } },
    { ID::envsw, [] (P& p, float v)
      {
          p.envsw.exchange (v);
          p.hpfFrequencySmoother.setCurrentAndTargetValue (p.lcut.load());
          p.np1FrequencySmoother.setCurrentAndTargetValue (p.np1.load());
          p.redeliver (p.envsw.load() == 0.0f ? ID::lcut : ID::np1);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::envsw2, [] (P& p, float v)
      {
          p.envsw2.exchange (v);
          p.np2FrequencySmoother.setCurrentAndTargetValue (p.np2.load());
          p.lpfFrequencySmoother.setCurrentAndTargetValue (p.hcut.load());
          p.redeliver (p.envsw2.load() == 0.0f ? ID::hcut : ID::np2);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::lconoff, [] (P& p, float v)
      {
          p.lconoff.exchange (v);
          p.redeliver (ID::lcslope);
      } },
    { ID::hconoff, [] (P& p, float v)
      {
          p.hconoff.exchange (v);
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
          p.notchPeakFilters.setHighPassBypassed (! (p.lconoff.load() != 0.0f && p.lcslope.load() == 2.0f));
          p.redeliver (ID::np1st);
      } },
    { ID::hcslope, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.hcslope.exchange (v);
          p.updateHpfResonance (p.sampleRateHz, p.hpfBaseFrequency);
          p.updateLpfResonance (p.sampleRateHz, p.lpfBaseFrequency);
          p.notchPeakFilters.setLowPassBypassed (! (p.hconoff.load() != 0.0f && p.hcslope.load() == 2.0f));
          p.redeliver (ID::np2st);
      } },
    { ID::drvpos, [] (P& p, float v)
      { p.drvpos.exchange (v); } },
    { ID::range1sw, [] (P& p, float v)
      { p.range1sw.exchange (v); } },
    { ID::range2sw, [] (P& p, float v)
      { p.range2sw.exchange (v); } },
    { ID::overdrv, [] (P& p, float v)
      { p.overdrv.exchange (v); } },
    { ID::wetdly, [] (P& p, float v)
      {
          p.wetdly.exchange (v);
          p.outputDelay.setDelay (p.sampleRateHz * (v / 1000.0f));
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
          p.redeliver (ID::np1st);
      } },
    { ID::peaktype2, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.peaktype2.exchange (v);
          p.redeliver (ID::np2st);
      } },
    { ID::mubtn, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.mubtn.exchange (v);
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

// The parameter-change handlers: one per identifier, in dispatch order, run under the callback lock.
#include "ParameterTable.h"

#include "core/ParameterIDs.h"

namespace
{
using P = CorvaneAudioProcessor;
namespace ID = ParameterIDs;
// This is a plain pointer to the static function, so each handler can call asReported (id, value)
// directly.
constexpr auto asReported = &ParameterTable::asReported;
} // namespace

// The change handlers in dispatch order. A mirror store is an atomic exchange; raiseChangeCount()
// is a handler's own extra count, on top of the capped one every delivery makes.
const CorvaneAudioProcessor::ParameterHandler CorvaneAudioProcessor::parameterHandlers[] {
    { ID::lcut, [] (P& p, float v)
      {
          // The mirror is stored before the filter is told, so a later redelivery of lcut replays
          // this value.
          p.highPassCutoff.exchange (v);
          p.highPass.setFrequency (v);
      } },
    { ID::lcutstpslr, [] (P& p, float v)
      { p.highPassStep.exchange (v); } },
    { ID::hcutstpslr, [] (P& p, float v)
      { p.lowPassStep.exchange (v); } },
    { ID::hcut, [] (P& p, float v)
      {
          // The cutoff is limited to the low-pass maximum before it is stored. From then on, the
          // mirror and any redelivery hold the limited value, not the host's.
          const auto f = juce::jmin (p.lowPass.getMaxFrequency(), v);
          p.lowPassCutoff.exchange (f);
          p.lowPass.setFrequency (f);
      } },
    { ID::np1, [] (P& p, float v)
      {
          p.band1Frequency.exchange (v);
          p.band1.setFrequency (v);
      } },
    { ID::np2, [] (P& p, float v)
      {
          p.band2Frequency.exchange (v);
          p.band2.setFrequency (v);
      } },
    { ID::onoff, [] (P& p, float v)
      {
          p.activeState.exchange (v);
          p.raiseChangeCount();
          // Redelivering the oversampling type reruns updateOversampling with the stored type
          // whenever the active state changes.
          p.redeliver (ID::oversampletype);
      } },
    { ID::rio1, [] (P& p, float v)
      {
          p.band1On.exchange (v);
          // Values below 0.5 bypass the band.
          p.band1.setBypassed (v < 0.5f);
          p.raiseChangeCount();
      } },
    { ID::rio2, [] (P& p, float v)
      {
          p.band2On.exchange (v);
          p.band2.setBypassed (v < 0.5f);
          p.raiseChangeCount();
      } },
    { ID::range1, [] (P& p, float v)
      {
          p.band1Range.exchange (v);
          p.raiseChangeCount();
          // Replaying np1 reapplies the stored frequency under the new range. Only after that is
          // the band's base frequency set from the same mirror.
          p.redeliver (ID::np1);
          p.band1.setBaseFrequency (p.band1Frequency.load());
      } },
    { ID::range2, [] (P& p, float v)
      {
          p.band2Range.exchange (v);
          p.raiseChangeCount();
          p.redeliver (ID::np2);
          p.band2.setBaseFrequency (p.band2Frequency.load());
      } },
    { ID::np1st, [] (P& p, float v)
      {
          // Band 1's curve is set with the high-pass slope, which is why the lcslope and peaktype1
          // handlers replay np1st. Band 2 pairs with the low-pass slope in the same way.
          p.band1.setCurve (v, p.highPassSlope.load());
          p.band1Curve.exchange (v);
          p.raiseChangeCount();
      } },
    { ID::np2st, [] (P& p, float v)
      {
          p.band2.setCurve (v, p.lowPassSlope.load());
          p.band2Curve.exchange (v);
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
          p.dryWetMix.exchange (v);
          p.outputSection.setDryMix (v);
      } },
    { ID::lcutres, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.highPassResonance.exchange (v);
          p.highPass.setResonance (v);
          // Both resonance handlers write one shared saturation drive, so whichever resonance
          // changed last decides it.
          p.filterSaturation.setResonanceDrive (p.highPass.getResonanceShaperDrive (v));
      } },
    { ID::hcutres, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.lowPassResonance.exchange (v);
          p.lowPass.setResonance (v);
          p.filterSaturation.setResonanceDrive (p.lowPass.getResonanceShaperDrive (v));
      } },
    { ID::moutvol, [] (P& p, float v)
      {
          p.wetOutputGainDb.exchange (v);
          p.outputSection.setOutputGain (v);
      } },
    { ID::x2, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.oversamplingOn.exchange (v);
          p.updateOversampling();
      } },
    { ID::oversampletype, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.oversamplingType.exchange (v);
          p.updateOversampling();
      } },
    { ID::drive, [] (P& p, float v)
      {
          p.driveAmount.exchange (v);
          p.driveSection.setDrive (v);
      } },
    { ID::attack, [] (P& p, float v)
      {
          p.follower1Attack.exchange (v);
          // The delivered value is limited to the attack's range before it reaches the follower.
          // The mirror keeps the value unlimited.
          p.follower1.setAttack (asReported (ID::attack, v));
      } },
    { ID::release, [] (P& p, float v)
      {
          p.follower1Release.exchange (v);
          p.follower1.setRelease (asReported (ID::release, v));
      } },
    { ID::amount, [] (P& p, float v)
      {
          p.follower1Amount.exchange (v);
          p.follower1.setAmount (v);
      } },
    { ID::attack2, [] (P& p, float v)
      {
          p.follower2Attack.exchange (v);
          p.follower2.setAttack (asReported (ID::attack2, v));
      } },
    { ID::release2, [] (P& p, float v)
      {
          p.follower2Release.exchange (v);
          p.follower2.setRelease (asReported (ID::release2, v));
      } },
    { ID::amount2, [] (P& p, float v)
      {
          p.follower2Amount.exchange (v);
          p.follower2.setAmount (v);
      } },
    { ID::envtunehighcut, [] (P& p, float v)
      { p.follower2Level.exchange (v); } },
    { ID::envtunelowcut, [] (P& p, float v)
      { p.follower1Level.exchange (v); } },
    { ID::envsw, [] (P& p, float v)
      {
          p.follower1Route.exchange (v);
          // Route 0 replays the high-pass cutoff and any other value replays band 1's frequency,
          // so the newly routed target starts from its stored setting. Ramp lengths are recomputed
          // afterwards.
          p.redeliver (p.follower1Route.load() == 0.0f ? ID::lcut : ID::np1);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::envsw2, [] (P& p, float v)
      {
          p.follower2Route.exchange (v);
          p.redeliver (p.follower2Route.load() == 0.0f ? ID::hcut : ID::np2);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::lconoff, [] (P& p, float v)
      {
          p.highPassOn.exchange (v);
          p.highPass.setEnabled (v != 0.0f);
          // Redeliveries chain: lcslope in turn replays np1st, so switching the high-pass replays
          // its slope and then band 1's curve. Every chain in this table ends without returning to
          // where it began; one that looped back would recurse without end.
          p.redeliver (ID::lcslope);
      } },
    { ID::hconoff, [] (P& p, float v)
      {
          p.lowPassOn.exchange (v);
          p.lowPass.setEnabled (v != 0.0f);
          p.redeliver (ID::hcslope);
      } },
    { ID::envsp1, [] (P& p, float v)
      {
          p.follower1Speed.exchange (v);
          p.updateRampLengths ((int) p.getSampleRate());
      } },
    { ID::envsp2, [] (P& p, float v)
      {
          p.follower2Speed.exchange (v);
          p.updateRampLengths ((int) p.getSampleRate());
      } },
    { ID::dphase, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.dryPolarityInverted.exchange (v);
          p.outputSection.setDryPolarityInverted (v != 0.0f);
      } },
    { ID::wphase, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.wetPolarityInverted.exchange (v);
      } },
    { ID::lcslope, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.highPassSlope.exchange (v);
          p.highPass.setSlope (v);
          p.redeliver (ID::np1st);
      } },
    { ID::hcslope, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.lowPassSlope.exchange (v);
          // Both resonance peaks are retuned before the new low-pass slope is set.
          p.highPass.retuneResonancePeak();
          p.lowPass.retuneResonancePeak();
          p.lowPass.setSlope (v);
          p.redeliver (ID::np2st);
      } },
    { ID::drvpos, [] (P& p, float v)
      {
          p.driveRoute.exchange (v);
          p.driveSection.setAfterDelay (v != 0.0f);
      } },
    { ID::range1sw, [] (P& p, float v)
      { p.band1RangeOn.exchange (v); } },
    { ID::range2sw, [] (P& p, float v)
      { p.band2RangeOn.exchange (v); } },
    { ID::overdrv, [] (P& p, float v)
      {
          p.overdriveOn.exchange (v);
          p.driveSection.setCircuitsOn (v != 0.0f);
      } },
    { ID::wetdly, [] (P& p, float v)
      {
          p.delayMs.exchange (v);
          // Milliseconds become samples at the prepared rate: 10 ms at 44100 Hz is 441 samples.
          p.outputSection.setDelay (p.sampleRateHz * (v / 1000.0f));
      } },
    { ID::sidechain, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.sidechainOn.exchange (v);
      } },
    { ID::stepped, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.steppedCutoffsOn.exchange (v);
          p.highPass.setStepped (v != 0.0f);
          p.lowPass.setStepped (v != 0.0f);
          // Only the high-pass cutoff is replayed after the stepping changes.
          p.redeliver (ID::lcut);
      } },
    { ID::env1onoff, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.follower1On.exchange (v);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::env2onoff, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.follower2On.exchange (v);
          p.updateRampLengths (p.sampleRateHz);
      } },
    { ID::peaktype1, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.band1PeakType.exchange (v);
          p.band1.setPeakType (v);
          p.redeliver (ID::np1st);
      } },
    { ID::peaktype2, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.band2PeakType.exchange (v);
          p.band2.setPeakType (v);
          p.redeliver (ID::np2st);
      } },
    { ID::mubtn, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.muModeOn.exchange (v);
          // The value is truncated, so only values of 1 or more halve Q. Both curves are replayed
          // afterwards, so the bands pick up the change.
          p.band1.setHalvedQ ((int) v != 0);
          p.band2.setHalvedQ ((int) v != 0);
          p.updateRampLengths ((int) p.getSampleRate());
          p.redeliver (ID::np1st);
          p.redeliver (ID::np2st);
      } },
    { ID::delaypos, [] (P& p, float v)
      {
          p.raiseChangeCount();
          p.delayPosition.exchange (v);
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

    // The table is searched in order and the first matching identifier wins. An identifier with no
    // handler is still counted above but changes nothing else.
    for (const auto& [id, handler] : parameterHandlers)
    {
        if (id == parameterID)
        {
            // The handler gets the value as delivered; only the handlers that call asReported
            // limit it.
            handler (*this, newValue);
            return;
        }
    }
}

// A redelivery replays the mirror's stored value through parameterChanged, so it also adds to the
// change count. An identifier with no mirror does nothing.
void CorvaneAudioProcessor::redeliver (const juce::String& parameterID)
{
    if (auto* mirror = findMirror (parameterID))
        parameterChanged (parameterID, mirror->load());
}

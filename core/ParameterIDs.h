#pragma once

#include <juce_core/juce_core.h>

/** The string identifiers of the host parameters, plus "guisw", which no parameter carries.
    They key the parameters in the host, in saved states, in preset files and in the change handler. */
namespace ParameterIDs
{
extern const juce::String guisw;
extern const juce::String lcut;
extern const juce::String hcut;
extern const juce::String np1;
extern const juce::String np2;
extern const juce::String onoff;
extern const juce::String rio1;
extern const juce::String rio2;
extern const juce::String range1;
extern const juce::String range2;
extern const juce::String np1st;
extern const juce::String np2st;
extern const juce::String patch;
extern const juce::String mix;
extern const juce::String lcutres;
extern const juce::String hcutres;
extern const juce::String moutvol;
extern const juce::String x2;
extern const juce::String drive;
extern const juce::String attack;
extern const juce::String release;
extern const juce::String amount;
extern const juce::String attack2;
extern const juce::String release2;
extern const juce::String amount2;
extern const juce::String envsw;
extern const juce::String envsw2;
extern const juce::String lconoff;
extern const juce::String hconoff;
extern const juce::String envsp1;
extern const juce::String envsp2;
extern const juce::String oversampletype;
extern const juce::String dphase;
extern const juce::String wphase;
extern const juce::String lcslope;
extern const juce::String hcslope;
extern const juce::String drvpos;
extern const juce::String range1sw;
extern const juce::String range2sw;
extern const juce::String overdrv;
extern const juce::String wetdly;
extern const juce::String sidechain;
extern const juce::String stepped;
extern const juce::String env1onoff;
extern const juce::String env2onoff;
extern const juce::String peaktype1;
extern const juce::String peaktype2;
extern const juce::String lcutstpslr;
extern const juce::String hcutstpslr;
extern const juce::String envtunelowcut;
extern const juce::String envtunehighcut;
extern const juce::String mubtn;
extern const juce::String delaypos;

/** All 53 identifiers, in the order of their definition. */
extern const juce::StringArray all;
} // namespace ParameterIDs

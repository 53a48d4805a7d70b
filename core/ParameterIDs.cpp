/*
 * Defines the parameter identifiers as named string constants in ParameterIDs, each constant's
 * text matching its name, and gathers the same identifiers into one list in the same order. The
 * named constants let code refer to a parameter without retyping its text. The list allows walking
 * every identifier at once.
 */
#include "ParameterIDs.h"

namespace ParameterIDs
{
// An identifier's text is what a lookup such as getDeliveredValue matches against, which returns 0
// for text that no parameter carries, so changing a string here changes which parameter that text
// reaches.
const juce::String guisw { "guisw" };
const juce::String lcut { "lcut" };
const juce::String hcut { "hcut" };
const juce::String np1 { "np1" };
const juce::String np2 { "np2" };
const juce::String onoff { "onoff" };
const juce::String rio1 { "rio1" };
const juce::String rio2 { "rio2" };
const juce::String range1 { "range1" };
const juce::String range2 { "range2" };
const juce::String np1st { "np1st" };
const juce::String np2st { "np2st" };
// The selected preset's place in the list is held under this identifier, as the editor interface's
// preset index describes.
const juce::String patch { "patch" };
const juce::String mix { "mix" };
const juce::String lcutres { "lcutres" };
const juce::String hcutres { "hcutres" };
const juce::String moutvol { "moutvol" };
const juce::String x2 { "x2" };
const juce::String drive { "drive" };
const juce::String attack { "attack" };
const juce::String release { "release" };
const juce::String amount { "amount" };
const juce::String attack2 { "attack2" };
const juce::String release2 { "release2" };
const juce::String amount2 { "amount2" };
const juce::String envsw { "envsw" };
const juce::String envsw2 { "envsw2" };
const juce::String lconoff { "lconoff" };
const juce::String hconoff { "hconoff" };
const juce::String envsp1 { "envsp1" };
const juce::String envsp2 { "envsp2" };
const juce::String oversampletype { "oversampletype" };
const juce::String dphase { "dphase" };
const juce::String wphase { "wphase" };
const juce::String lcslope { "lcslope" };
const juce::String hcslope { "hcslope" };
const juce::String drvpos { "drvpos" };
const juce::String range1sw { "range1sw" };
const juce::String range2sw { "range2sw" };
const juce::String overdrv { "overdrv" };
const juce::String wetdly { "wetdly" };
const juce::String sidechain { "sidechain" };
const juce::String stepped { "stepped" };
const juce::String env1onoff { "env1onoff" };
const juce::String env2onoff { "env2onoff" };
const juce::String peaktype1 { "peaktype1" };
const juce::String peaktype2 { "peaktype2" };
const juce::String lcutstpslr { "lcutstpslr" };
const juce::String hcutstpslr { "hcutstpslr" };
const juce::String envtunelowcut { "envtunelowcut" };
const juce::String envtunehighcut { "envtunehighcut" };
const juce::String mubtn { "mubtn" };
const juce::String delaypos { "delaypos" };

// Built from string literals rather than from the named constants above, so it does not depend on
// their initialization, but any identifier added, renamed or removed above must be changed here as
// well, in the same position, to keep the two in step.
const juce::StringArray all {
    "guisw",
    "lcut",
    "hcut",
    "np1",
    "np2",
    "onoff",
    "rio1",
    "rio2",
    "range1",
    "range2",
    "np1st",
    "np2st",
    "patch",
    "mix",
    "lcutres",
    "hcutres",
    "moutvol",
    "x2",
    "drive",
    "attack",
    "release",
    "amount",
    "attack2",
    "release2",
    "amount2",
    "envsw",
    "envsw2",
    "lconoff",
    "hconoff",
    "envsp1",
    "envsp2",
    "oversampletype",
    "dphase",
    "wphase",
    "lcslope",
    "hcslope",
    "drvpos",
    "range1sw",
    "range2sw",
    "overdrv",
    "wetdly",
    "sidechain",
    "stepped",
    "env1onoff",
    "env2onoff",
    "peaktype1",
    "peaktype2",
    "lcutstpslr",
    "hcutstpslr",
    "envtunelowcut",
    "envtunehighcut",
    "mubtn",
    "delaypos"
};
} // namespace ParameterIDs

#pragma once

#include <juce_graphics/juce_graphics.h>

/** The single pictures of the editor's top row: A/B and copy buttons, the oversampling switch and type
    display, the preset bar's buttons and its modified marker. Each is drawn whole and stretched over its
    button at about half its pixel size, so the legends are large and bold. */
class ButtonPainter
{
public:
    /** The A/B pair, the active slot lit. */
    static juce::Image abPair (bool slotAActive);
    /** A copy button; lit while it flashes. */
    static juce::Image copy (const juce::String& from, const juce::String& to, bool lit);
    /** The oversampling type display for the given value. */
    static juce::Image oversamplingType (int value);
    static juce::Image oversamplingSwitch (int height, bool on);
    /** Save and save-as buttons: grey, gold while held down. */
    static juce::Image save (const juce::String& legend, bool held);
    /** Previous/next arrows: light, dark while held down. */
    static juce::Image arrow (bool next, bool held);
    static juce::Image redDot();
};

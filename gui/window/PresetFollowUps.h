#pragma once

#include "core/EditorInterface.h"
#include "gui/presets/PresetBar.h"
#include "gui/window/AbComparison.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the window does for its preset bar. A preset loaded or saved in the bar becomes both A/B slots,
    with A active, and the state carries the plug-in's version. The bar draws its modified marker when it
    paints, so an edit the processor counts repaints it; an edit made while the window cannot be seen waits
    until it can. Message thread only. */
class PresetFollowUps
{
public:
    PresetFollowUps (EditorInterface&, juce::Component& window, PresetBar&, AbComparison&, const juce::String& versionText);

    /** The bar has loaded or saved a preset. */
    void presetLoaded();

    /** Repaints the bar after edits it has not shown yet; returns whether the count of edits had moved. The
        window's poll calls this. */
    bool followEdits();

private:
    EditorInterface& audioProcessor;
    juce::Component& window;
    PresetBar& presetBar;
    AbComparison& abComparison;
    const juce::String versionText;
    int lastParameterChangeCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFollowUps)
};

#include "gui/window/PresetFollowUps.h"

#include "gui/window/ScreenVisibility.h"

PresetFollowUps::PresetFollowUps (EditorInterface& p, juce::Component& windowToWatch, PresetBar& bar, AbComparison& comparison, const juce::String& version)
    : audioProcessor (p)
    , window (windowToWatch)
    , presetBar (bar)
    , abComparison (comparison)
    , versionText (version)
{
}

void PresetFollowUps::presetLoaded()
{
    abComparison.takeStateIntoBothSlots();
    presetBar.setStateValue (versionText, "ver", "VERSION");
}

bool PresetFollowUps::followEdits()
{
    const auto count = audioProcessor.getParameterChangeCount();

    if (count == lastParameterChangeCount || ! ScreenVisibility::isOnScreen (window))
        return false;

    // A count set back to 0 (a load, the quiet second after opening) has nothing for the bar to show.
    if (count > 0 && presetBar.getModifiedFlag() != 1)
        presetBar.repaint();

    lastParameterChangeCount = count;
    return true;
}

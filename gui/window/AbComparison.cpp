/*
 * Connects the top row's A/B switch and copy button to the processor. Clicks arrive through
 * buttonClicked, the switch state goes out as a slot request through requestSlot, and
 * followActiveSlot, called from outside, turns the copy arrow to match the slot the processor
 * reports active.
 */
#include "gui/window/AbComparison.h"

AbComparison::AbComparison (EditorInterface& p, juce::Component& windowToRepaint, TopRow& row)
    : audioProcessor (p)
    , window (windowToRepaint)
    , abSwitch (row.getAbSwitch())
    , copyButton (row.getAbCopyButton())
    , copyLook (row.getAbCopyLook())
{
    abSwitch.addListener (this);
    copyButton.addListener (this);
}

AbComparison::~AbComparison()
{
    copyButton.removeListener (this);
    abSwitch.removeListener (this);
}

void AbComparison::showRequestedSlot()
{
    // Set without notification, so buttonClicked does not run and send a second request.
    abSwitch.setToggleState (audioProcessor.isAbSlotARequested(), juce::dontSendNotification);
    requestSlot();
    followActiveSlot();
}

void AbComparison::takeStateIntoBothSlots()
{
    audioProcessor.takeStateIntoBothAbSlots();
    abSwitch.setToggleState (true, juce::dontSendNotification);
    requestSlot();
}

bool AbComparison::followActiveSlot()
{
    // With A active the arrow points towards B; otherwise it points towards A.
    const auto direction = audioProcessor.isAbSlotAActive() ? ABPresetButtonLAF::CopyDirection::towardsB
                                                            : ABPresetButtonLAF::CopyDirection::towardsA;

    // Nothing to repaint when the arrow already points this way; the false result tells the poll
    // nothing changed.
    if (direction == copyLook.getCopyDirection())
        return false;

    copyLook.setCopyDirection (direction);
    copyButton.repaint();
    return true;
}

void AbComparison::buttonClicked (juce::Button* button)
{
    if (button == &abSwitch)
    {
        requestSlot();
    }
    else if (button == &copyButton)
    {
        copyLook.triggerFlash();
        // The argument is the opposite of the switch's state, so the copy goes to the slot that is
        // not selected.
        audioProcessor.copyStateToAbSlot (! abSwitch.getToggleState());
    }
}

void AbComparison::requestSlot()
{
    window.repaint (copyButton.getBounds());
    audioProcessor.requestAbSwitch (abSwitch.getToggleState());

    if (onSlotRequested != nullptr)
        onSlotRequested();
}

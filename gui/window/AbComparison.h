#pragma once

#include "core/EditorInterface.h"
#include "gui/window/TopRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the top row's A/B buttons do. The switch asks the processor for a slot, which swaps the whole
    state once its output has dipped; the copy button flashes and copies the current state into the slot
    that is not selected, and its arrow points from the active slot to the other one. Message thread only. */
class AbComparison : private juce::Button::Listener
{
public:
    /** Listens to the row's A/B buttons; a request for a slot repaints the copy button's part of the window. */
    AbComparison (EditorInterface&, juce::Component& window, TopRow&);
    ~AbComparison() override;

    /** For a window that opens: the switch shows the slot that is (or is about to be) active, and asks for
        it once, which moves no state. */
    void showRequestedSlot();

    /** Both slots take the current state, with A active (a preset was loaded or saved). */
    void takeStateIntoBothSlots();

    /** Turns the copy button's arrow when the processor has changed the active slot, and returns whether it
        did; the window's poll calls this. */
    bool followActiveSlot();

    /** Called after each request for a slot: the swap itself comes later. */
    std::function<void()> onSlotRequested;

private:
    void buttonClicked (juce::Button*) override;
    void requestSlot();

    EditorInterface& audioProcessor;
    juce::Component& window;
    juce::Button& abSwitch;
    juce::Button& copyButton;
    ABPresetButtonLAF& copyLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AbComparison)
};

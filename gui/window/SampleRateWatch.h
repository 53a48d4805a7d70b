#pragma once

#include "core/EditorInterface.h"
#include "gui/panel/MainPanel.h"
#include "gui/window/TopRow.h"

/** Adapts the window's controls to the host's sample rate whenever it changes: the low-pass knob's maximum
    (and the processor's), the oversampling types on offer and the oversampling switch. Above 96 kHz one
    type fewer is offered; the type chosen before the rate rose comes back when it falls to 96 kHz or below.
    Above 192 kHz a switched-on oversampling switch is turned off and hidden. Message thread only. */
class SampleRateWatch
{
public:
    SampleRateWatch (EditorInterface&, TopRow&, MainPanel&);

    /** Looks at the rate; a rate the controls are already adapted to changes nothing. Returns whether the
        rate had changed. The window's poll calls this. */
    bool check();

private:
    EditorInterface& audioProcessor;
    TopRow& topRow;
    MainPanel& panel;
    float rememberedOversamplingType = -1.0f; // none yet

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleRateWatch)
};

#pragma once

#include "core/EditorInterface.h"
#include "gui/images/PictureStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The ring of LEDs around a knob showing a live value of the processor (a filter frequency as a position in
    its range, or the drive amount) as one of 80 frames of a film strip. The window's poll makes it read the
    value (poll); it repaints only when the frame it would draw differs from the one on screen, and only while
    it can be seen. The corrections of each ring type pull the value towards the middle of the strip, so a
    ring never reaches its first or last frame; the low-pass ring reads its strip in reverse. */
class LedCircleComponent : public juce::Component
{
public:
    explicit LedCircleComponent (EditorInterface&);

    /** What a ring shows: its strip, the value it reads and how it shapes it. */
    enum class RingType
    {
        highPass,
        lowPass,
        band1,
        band2,
        drive,
        count
    };

    /** A value outside the ring types leaves the ring blank. */
    void setRingType (RingType);

    /** Counts the frames from the end of the strip. */
    void setReversed();

    /** Off, the ring shows frame 0 whatever its value; the change shows at the next poll. */
    void setOn (bool shouldBeOn);

    /** The width to which a frame is scaled and the height of the area it is centred in, in pixels. */
    void setRingSize (float width, float height);

    /** The frame the ring draws for its last value; -1 when it has none. */
    int getFrameIndex() const;

    void paint (juce::Graphics&) override;
    void resized() override {}

    /** Reads the value of the ring type and repaints if the frame has changed; returns whether it did. */
    bool poll();

private:
    RingType ringType = RingType::lowPass; // the constructor's strip is the low-pass ring's
    bool reversed = false;
    bool ledOn = true;
    double ringWidth = 280.0, ringHeight = 261.0;
    const GuiImages::EmbeddedPng* strip;
    PictureStore& pictures { *PictureStore::getInstance() };
    float frameCount = 80.0f;
    float ledPosition = 0.0f;
    int shownFrame = -1; // drawn last, or asked for by the latest repaint; -1: none
    EditorInterface& processor;

    float shapePosition (float p) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedCircleComponent)
};

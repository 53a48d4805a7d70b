#pragma once

#include "gui/images/PictureStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws one of the editor's two A/B compare buttons: the wide A/B switch, which shows its on picture while
    slot A is active, or the narrow copy button, which shows its off picture except for one 100 ms flash after
    triggerFlash, its arrow pointing the way it copies. Draws nothing until its role is set. */
class ABPresetButtonLAF : public juce::Component
    , public juce::LookAndFeel_V4
    , public juce::Timer
{
public:
    ABPresetButtonLAF() = default;

    enum class Role
    {
        abSwitch,
        copyButton
    };

    enum class CopyDirection
    {
        towardsB,
        towardsA
    };

    void setRole (Role newRole);
    void setCopyDirection (CopyDirection newDirection);
    CopyDirection getCopyDirection() const noexcept { return copyDirection; }

    /** The next draw of a copy button starts a flash. */
    void triggerFlash();

    void paint (juce::Graphics&) override {}
    void resized() override {}

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Ends the flash. */
    void timerCallback() override;

    static constexpr int flashPeriodMs = 100;

private:
    void setImageSet();

    Role role = Role::abSwitch;
    CopyDirection copyDirection = CopyDirection::towardsB;
    const GuiImages::EmbeddedPng* onImage = nullptr;
    const GuiImages::EmbeddedPng* offImage = nullptr;
    PictureStore& pictures { *PictureStore::getInstance() };
    int flashRequest = 0;
    int flashOn = 0;
    juce::Component::SafePointer<juce::ToggleButton> ownerButton; // the button a flash started on

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABPresetButtonLAF)
};

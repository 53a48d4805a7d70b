#pragma once

#include "core/EditorInterface.h"
#include "gui/looks/ButtonsLAF.h"
#include "gui/looks/DelayKnobLAF.h"
#include "gui/looks/DriveKnobLAF.h"
#include "gui/looks/FilterKnobLAF.h"
#include "gui/looks/FollowerKnobLAF.h"
#include "gui/looks/FollowerRouteSelectorLAF.h"
#include "gui/looks/OutMixKnobLAF.h"
#include "gui/looks/PeakNotchShapeTypeLAF.h"
#include "gui/looks/ResonanceKnobLAF.h"
#include "gui/looks/ThreeWaySelectorLAF.h"
#include "gui/panel/FrequencyReactions.h"
#include "gui/panel/LedCircleComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <variant>
#include <vector>

/** The main control panel: every knob, switch and LED ring of the plug-in, laid out over the editor's
    background picture, which shows through (the panel draws nothing itself). Each control is attached to
    the parameter of the same identifier; invisible label buttons over the printed labels click switches
    or set selectors. The panel scales its 839 x 563 design frame to its own size. */
class MainPanel : public juce::AudioProcessorEditor
    , public juce::Button::Listener
{
public:
    explicit MainPanel (EditorInterface& processorToControl);
    ~MainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The rings read their values; returns whether any of them shows another frame. The window's poll
        calls this. */
    bool pollRings();

    void buttonClicked (juce::Button* button) override;

    /** Shows the step selectors over their knobs in stepped mode, hides them otherwise, and gives the knobs
        the drag that goes with the mode. */
    void showStepSelectors (bool stepped);

    FrequencyReactions& getFrequencyReactions() noexcept { return *frequencyReactions; }

    /** The controls, by parameter identifier ("lcutstpslr" and "hcutstpslr" for the step selectors) or, for
        label buttons and rings, by their place in PanelLayout; for the editor and the tests. */
    juce::Slider& getSlider (juce::StringRef parameterId);
    juce::ToggleButton& getToggle (juce::StringRef parameterId);
    juce::Button& getLabelButton (juce::StringRef name);
    LedCircleComponent& getRing (int index);

    static constexpr int numSliders = 31, numToggles = 12, numLabelButtons = 38, numRings = 5;

private:
    using Attachment = std::variant<std::unique_ptr<juce::SliderParameterAttachment>,
                                    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>,
                                    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>>;

    template <typename Function>
    void withKnobLook (int sliderIndex, Function&& function);

    void createAttachments();
    void setUpSlider (int sliderIndex);
    void setUpToggle (int toggleIndex, bool passThroughButtonClicked);
    void setUpStepSelectors();
    void updateSectionRing (int toggleIndex);

    int sliderIndex (juce::StringRef parameterId) const;
    int toggleIndex (juce::StringRef parameterId) const;
    juce::Slider& slider (const char* parameterId) { return getSlider (parameterId); }
    juce::ToggleButton& toggle (const char* parameterId) { return getToggle (parameterId); }
    ButtonsLAF& buttonLook (const char* parameterId) { return buttonLooks[(size_t) toggleIndex (parameterId)]; }

    const float baseWidth = 839.0f, baseHeight = 563.0f;

    // HPF, N/P1, N/P2, LPF, drive. Declared first so that they go last.
    std::array<std::unique_ptr<LedCircleComponent>, numRings> rings;

    EditorInterface& audioProcessor;

    std::array<FollowerKnobLAF, 6> envKnobLooks;
    std::array<FollowerRouteSelectorLAF, 2> envRouteLooks;
    std::array<PeakNotchShapeTypeLAF, 2> curveLooks;
    std::array<FilterKnobLAF, 4> filterLooks; // each frequency knob shares its look with its step selector
    std::array<ThreeWaySelectorLAF, 7> threeStateLooks;
    std::array<ResonanceKnobLAF, 2> resLooks;
    std::array<OutMixKnobLAF, 2> outMixLooks;
    DriveKnobLAF driveLook;
    std::array<ButtonsLAF, numToggles> buttonLooks; // in toggle order
    std::array<DelayKnobLAF, 3> delayLooks;

    // In the order of PanelLayout's tables.
    std::array<juce::Slider, numSliders> sliders;
    std::array<juce::ToggleButton, numToggles> toggles;
    std::array<juce::TextButton, numLabelButtons> labelButtons;

    std::vector<Attachment> attachments; // released last created first
    std::unique_ptr<FrequencyReactions> frequencyReactions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};

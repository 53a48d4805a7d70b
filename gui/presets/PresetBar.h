#pragma once

#include "core/PresetFileManager.h"
#include "gui/images/PictureStore.h"
#include "gui/presets/PresetListLAF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class EditorInterface;

/** The preset bar: the list of preset files, save and save-as buttons, previous/next arrows and the red
    dot that marks the current preset as modified. It loads a chosen preset into the processor, keeps the
    "patch" parameter on the selected preset's index and holds the editor's access to the extra sections
    of the state tree ("PRESETNAME", "EXTRA", "VERSION", "MODERNW", "MODERNH"). Message thread only. */
class PresetBar : public juce::Component
    , public juce::Button::Listener
    , public juce::ComboBox::Listener
    , public juce::Timer
{
public:
    explicit PresetBar (EditorInterface&);
    ~PresetBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Parameter changes in the next second are not edits: those that a load or the window's opening sets
        off arrive in it. */
    void startQuietSecond();

    /** Ends the quiet second. */
    void timerCallback() override;

    /** Fill of the list and its rows; also puts the list on its own look. */
    void setMenuColour (juce::Colour colour);

    /** Lists the preset folder again (renumbering and renaming the files on the way) and selects the
        processor's current preset. */
    void refreshPresetList();

    /** Asks for a file, starting in the preset folder, and saves the current state into it. The folder is
        created here when it is missing; where it cannot be, the save error is shown and nothing asked. */
    void saveStateAs();

    void addPresetItems (const juce::StringArray& paths);
    void attachReselectAction();

    //==============================================================================
    /** The "value" of the section child whose "id" is id (both ignoring case), or 0 when there is none. */
    juce::var getStateValue (const juce::String& id, const juce::String& section) const;

    /** Writes "id" and "value" into the first child of type section, appending one when there is none. */
    void setStateValue (const juce::var& value, const juce::String& id, const juce::String& section);

    /** The "id" of the "PRESETNAME" section, or "false" when there is none. */
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);

    /** The modified flag of the "EXTRA" section; 9 when there is no such section (a state from elsewhere). */
    int getModifiedFlag() const;
    void setModifiedFlag (int flag);

    //==============================================================================
    juce::ComboBox& getComboBox() noexcept { return presetCombo; }
    juce::Button& getSaveButton() noexcept { return saveButton; }
    juce::Button& getSaveAsButton() noexcept { return saveAsButton; }
    juce::Button& getPreviousButton() noexcept { return prevButton; }
    juce::Button& getNextButton() noexcept { return nextButton; }
    PresetListLAF& getMenuLook() noexcept { return menuLook; }

    /** The index of the selected preset in the list. The "patch" parameter stops at its maximum; this
        index does not, so lists longer than that still load and save the right file. */
    int getSelectedPresetIndex() const noexcept { return selectedPresetIndex; }

    /** Asks the user for the file to save into, starting at the given file, and passes it on (a default File
        when cancelled). By default the framework's asynchronous file chooser; tests answer it themselves. */
    std::function<void (const juce::File&, std::function<void (const juce::File&)>)> chooseFileToSave;

    /** Shows a message box and passes on the index of the button pressed. By default the framework's
        asynchronous alert window; tests read the texts instead. */
    std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)> showMessageBox;

    /** Called after a preset was loaded through the list or the arrows and after a successful save
        (the editor then refills the A/B slots). */
    std::function<void()> onPresetLoaded;

    /** True once the user has opened the list or used an arrow: from then on a selection in the list
        loads the preset. Never cleared. */
    bool hasUserChosen() const noexcept { return userHasChosen; }

private:
    juce::String getListedPresetName (int index) const;
    juce::String getSuggestedPresetName() const; // what Save As offers: the selected preset's name, else "Default"
    int findCurrentPresetIndex() const;
    void setPresetIndex (int index);
    void writeStateAs (const juce::File& file);
    bool writeStateTo (const juce::File& file, const juce::String& presetName);
    void reportSaveFailure();
    void notifyPresetLoaded();

    EditorInterface& corvaneProcessor;

    const juce::String presetFileExtension { PresetFileManager::presetFileExtension };
    const int presetFileExtensionLength = presetFileExtension.length();
    int justLoaded = 1;
    bool userHasChosen = false;
    int selectedPresetIndex = -1;

    // Declared before the list so that it outlives it.
    PresetListLAF menuLook;
    juce::ComboBox presetCombo;

    juce::Rectangle<int> saveArea, prevArea, nextArea, saveAsArea;
    PictureStore& pictures { *PictureStore::getInstance() };

    juce::TextButton saveButton, saveAsButton, prevButton, nextButton;
    juce::Slider patchSlider;

    const juce::File presetFolder;
    juce::StringArray presetPaths; // full paths of the listed presets, in list order

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> patchAttachment;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};

/*
 * Lists the preset files the processor reports in a combo box, loads a chosen file's data into the
 * processor, saves the current state into files, and draws the buttons' pictures and the red
 * modified dot. Combo item ids are list positions plus one, and presetPaths holds the full paths
 * in the same order, so an id always leads back to its file. The preset name and the modified flag
 * live as child sections of the processor's state tree, so they travel inside saved files.
 * userHasChosen decides whether a selection loads anything. justLoaded with a one-second timer
 * keeps the parameter changes set off by a load from raising the dot.
 */
#include "gui/presets/PresetBar.h"

#include "core/EditorInterface.h"
#include "core/ParameterIDs.h"
#include "core/SafeFileIO.h"
#include "gui/images/GuiImages.h"
#include "gui/window/ScreenVisibility.h"

PresetBar::PresetBar (EditorInterface& p)
    : corvaneProcessor (p)
    , presetFolder (p.getPresetFolder())
{
    // The attachment exists only when the state has a "patch" parameter; otherwise the slider
    // stays unattached, and findCurrentPresetIndex falls back to the processor's index alone.
    if (p.getValueTreeState().getParameter (ParameterIDs::patch) != nullptr)
        patchAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (p.getValueTreeState(), ParameterIDs::patch, patchSlider);

    // The buttons get their bounds and zero alpha in resized, so they take clicks while paint
    // draws their pictures.
    for (auto* button : { &saveButton, &saveAsButton, &prevButton, &nextButton })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    patchSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    addAndMakeVisible (patchSlider);

    // Rebuilt on every change so that only the newly selected item carries the reselect action.
    presetCombo.onChange = [this]
    { attachReselectAction(); };
    // Opening the popup counts as a user choice, so the selection that follows loads the preset
    // instead of only syncing the index.
    menuLook.onPopupShown = [this]
    { userHasChosen = true; };
    presetCombo.setLookAndFeel (&menuLook);
    presetCombo.addListener (this);
    menuLook.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffffffff));
    presetCombo.setTextWhenNothingSelected ("\t  Default");
    presetCombo.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (presetCombo);

    // The chooser is kept in fileChooser because the asynchronous dialog needs its FileChooser
    // alive until it answers; a second call replaces and destroys the first.
    chooseFileToSave = [this] (const juce::File& startingFile, std::function<void (const juce::File&)> onChosen)
    {
        fileChooser = std::make_unique<juce::FileChooser> ("Save current state", startingFile, "*" + presetFileExtension);
        fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting,
                                  [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                                  { onChosen (chooser.getResult()); });
    };

    // onResult may be null, as reportSaveFailure passes, when nothing follows the box.
    showMessageBox = [] (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
    {
        juce::AlertWindow::showAsync (options, std::move (onResult));
    };

    // Filled here so that presetPaths and the combo's ids match before any click arrives.
    refreshPresetList();
}

PresetBar::~PresetBar()
{
    // Detaches the list from menuLook so the combo never refers to a destroyed look.
    presetCombo.setLookAndFeel (nullptr);
}

//==============================================================================
juce::var PresetBar::getStateValue (const juce::String& id, const juce::String& section) const
{
    const auto& state = corvaneProcessor.getValueTreeState().state;

    // This lookup matches the type exactly, so a state with only a differently cased section
    // returns 0 before the case-insensitive scan below.
    if (! state.getChildWithName (section).isValid())
        return 0;

    for (const auto& child : state)
        if (child.getType().toString().equalsIgnoreCase (section) && child["id"].toString().equalsIgnoreCase (id))
            return child["value"];

    return 0;
}

// Only the first child of the section's type is written and its id is overwritten, so each section
// holds one id/value pair; every write goes through the undo manager.
void PresetBar::setStateValue (const juce::var& value, const juce::String& id, const juce::String& section)
{
    auto& state = corvaneProcessor.getValueTreeState().state;
    auto* undoManager = corvaneProcessor.getValueTreeState().undoManager;
    auto child = state.getChildWithName (section);

    if (! child.isValid())
    {
        child = juce::ValueTree (section);
        state.appendChild (child, undoManager);
    }

    child.setProperty ("id", id, undoManager);
    child.setProperty ("value", value, undoManager);
}

juce::String PresetBar::getPresetName() const
{
    const auto child = corvaneProcessor.getValueTreeState().state.getChildWithName ("PRESETNAME");
    // Callers treat "false" as no name, so a state named "false" behaves as unnamed.
    return child.isValid() ? child["id"].toString() : juce::String ("false");
}

void PresetBar::setPresetName (const juce::String& name)
{
    setStateValue (0, name, "PRESETNAME");
}

int PresetBar::getModifiedFlag() const
{
    const auto child = corvaneProcessor.getValueTreeState().state.getChildWithName ("EXTRA");

    // A missing section or an id other than "reddot" gives 9, which paint treats as modified: a
    // state without the marker shows the dot.
    if (! child.isValid() || ! child["id"].toString().equalsIgnoreCase ("reddot"))
        return 9;

    // The value is read as text, so anything that is not a number gives 0.
    return child["value"].toString().getIntValue();
}

void PresetBar::setModifiedFlag (int flag)
{
    setStateValue (flag, "reddot", "EXTRA");
}

//==============================================================================
void PresetBar::setMenuColour (juce::Colour colour)
{
    // Installs the popup hook again together with the look.
    menuLook.menuColour = colour;
    menuLook.onPopupShown = [this]
    { userHasChosen = true; };
    presetCombo.setLookAndFeel (&menuLook);
}

juce::String PresetBar::getListedPresetName (int index) const
{
    // Names come from the file name, with the platform's own path separator.
    return juce::File (presetPaths[index]).getFileName().dropLastCharacters (presetFileExtensionLength);
}

// Ids come from the position in paths, not the count added: if the second path gives an empty
// name, id 2 is skipped and the third path keeps id 3, so the id-to-path mapping stays intact.
void PresetBar::addPresetItems (const juce::StringArray& paths)
{
    for (int k = 0; k < paths.size(); ++k)
    {
        const auto name = juce::File (paths[k]).getFileName().dropLastCharacters (presetFileExtensionLength);

        if (name.isNotEmpty())
            presetCombo.addItem (name, k + 1);
    }
}

juce::String PresetBar::getSuggestedPresetName() const
{
    // With nothing selected the list shows "Default", and saving under that name makes the default preset.
    const auto index = presetCombo.getSelectedId() - 1;
    // With nothing selected the id is 0, the index -1, and the suggestion falls through to
    // "Default".
    const auto name = juce::isPositiveAndBelow (index, presetPaths.size()) ? getListedPresetName (index) : juce::String();
    return name.isNotEmpty() ? name : juce::String ("Default");
}

int PresetBar::findCurrentPresetIndex() const
{
    const auto index = corvaneProcessor.getPresetIndex();
    const auto* patch = corvaneProcessor.getValueTreeState().getParameter (ParameterIDs::patch);
    // -1 when there is no "patch" parameter, but that case returns the processor's index in the
    // next test anyway.
    const auto lastPatchNumber = patch != nullptr ? (int) corvaneProcessor.getValueTreeState().getParameterRange (ParameterIDs::patch).end : -1;

    // Example: a range ending at 127 and a processor index of 40 returns 40; an index at or beyond
    // 127 may stand for any later file, so the lookups below decide.
    if (patch == nullptr || index < lastPatchNumber)
        return index;

    // The parameter stops at its last number while the list may go on: a preset further down is the one
    // this bar selected, or, for a new bar, the one the state is named after.
    if (selectedPresetIndex >= lastPatchNumber && selectedPresetIndex < presetPaths.size())
        return selectedPresetIndex;

    const auto stateName = getPresetName();

    for (int k = lastPatchNumber; k < presetPaths.size(); ++k)
        if (getListedPresetName (k) == stateName)
            return k;

    return index;
}

void PresetBar::setPresetIndex (int index)
{
    // Kept here as well because the processor's copy can be clamped by the parameter, while this
    // one can point past its end.
    selectedPresetIndex = index;
    corvaneProcessor.setPresetIndex (index);
}

void PresetBar::refreshPresetList()
{
    repaint();

    const auto files = corvaneProcessor.listPresetFiles();

    juce::StringArray paths;

    for (const auto& file : files)
        paths.add (file.getFullPathName());

    // Cleared without notification so emptying the list starts no load; presetPaths is replaced
    // after the items so that item k+1 and presetPaths[k] stay paired.
    presetCombo.clear (juce::dontSendNotification);
    addPresetItems (paths);
    presetPaths = paths;

    const auto index = findCurrentPresetIndex();
    const auto isListed = juce::isPositiveAndBelow (index, presetPaths.size());

    // Both notifications arrive later in comboBoxChanged; before a user choice that only syncs the
    // index, slider and text. An unlisted index selects id 0, so the box shows its text for no
    // selection.
    presetCombo.setText (isListed ? getListedPresetName (index) : juce::String(), juce::sendNotificationAsync);
    presetCombo.setSelectedId (isListed ? index + 1 : 0, juce::sendNotificationAsync);
}

void PresetBar::attachReselectAction()
{
    // Choosing the preset that is already selected sends no change: its item loads it again itself.
    const auto selectedId = presetCombo.getSelectedId();
    // The action may run after the bar is gone, so it holds a SafePointer rather than this.
    const juce::Component::SafePointer<PresetBar> safeThis (this);

    // The second argument walks submenus too; items other than the selected one get no action and
    // load through the normal change path.
    for (juce::PopupMenu::MenuItemIterator iterator (*presetCombo.getRootMenu(), true); iterator.next();)
    {
        auto& item = iterator.getItem();

        if (selectedId != 0 && item.itemID == selectedId)
            item.action = [safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->comboBoxChanged (&safeThis->presetCombo);
            };
        else
            item.action = nullptr;
    }
}

//==============================================================================
void PresetBar::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetCombo)
        return;

    // Item ids are list positions + 1, so the selected item names its file directly.
    const auto index = presetCombo.getSelectedId() - 1;

    if (! juce::isPositiveAndBelow (index, presetPaths.size()))
        return;

    // An empty result leaves the index, slider and state unchanged even though the combo already
    // shows the new item.
    const auto data = corvaneProcessor.loadPresetData (juce::File (presetPaths[index]));

    if (data.isEmpty())
        return;

    setPresetIndex (index);
    patchSlider.setValue ((double) index, juce::sendNotificationAsync); // the slider's range clamps it to the parameter's

    // Until the user has opened the list or used an arrow, selections come from the program (the list
    // being rebuilt) and must not replace the state the host restored.
    if (userHasChosen)
    {
        // The flag is cleared after the load so the file's own marker is not shown, and the count
        // reset with the quiet second keeps the load's parameter updates from raising the dot.
        setStateValue (0, "ver", "VERSION");
        corvaneProcessor.getAudioProcessor().setStateInformation (data.getData(), (int) data.getSize());
        setModifiedFlag (0);
        corvaneProcessor.resetParameterChangeCount();
        startQuietSecond();
        notifyPresetLoaded();
    }

    // Read after a possible load, so the box shows the name stored in the state; without a name
    // section the text stays.
    const auto name = getPresetName();

    if (! name.equalsIgnoreCase ("false"))
        presetCombo.setText (name, juce::sendNotificationAsync);
}

void PresetBar::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        // Save writes into the selected file under its listed name; with nothing selected it does
        // nothing.
        const auto index = presetCombo.getSelectedId() - 1;

        if (! juce::isPositiveAndBelow (index, presetPaths.size()))
            return;

        if (! writeStateTo (juce::File (presetPaths[index]), presetCombo.getItemText (presetCombo.getSelectedItemIndex())))
            return;

        corvaneProcessor.resetParameterChangeCount();
        repaint();
        notifyPresetLoaded();
    }
    else if (button == &saveAsButton)
    {
        repaint();
        saveStateAs();
    }
    else if (button == &prevButton || button == &nextButton)
    {
        const auto id = presetCombo.getSelectedId();
        // Example: id 1 with the previous arrow or the last id with the next arrow gives 0 and
        // stops; from no selection (id 0) the next arrow picks id 1.
        const auto newId = button == &prevButton ? (id > 1 ? id - 1 : 0)
                                                 : (id < presetCombo.getNumItems() ? id + 1 : 0);

        if (newId == 0)
            return;

        // Marked as a user choice so that the direct call below loads the preset now.
        userHasChosen = true;
        presetCombo.setSelectedId (newId, juce::sendNotificationAsync);
        comboBoxChanged (&presetCombo);
    }
}

void PresetBar::saveStateAs()
{
    // Created when first needed. Where it cannot be, nothing could be saved into the list: say so now
    // instead of offering a chooser that starts somewhere else.
    if (presetFolder.createDirectory().failed())
    {
        reportSaveFailure();
        return;
    }

    const juce::Component::SafePointer<PresetBar> safeThis (this);

    // The chooser splits its starting file into the folder it shows and the name it types in (Linux's
    // zenity even types a folder's own name), so it gets a file in the preset folder: the current preset's.
    chooseFileToSave (presetFolder.getChildFile (getSuggestedPresetName() + presetFileExtension),
                      [safeThis] (const juce::File& chosen)
                      {
                          // A default File is what a cancelled chooser passes on.
                          if (safeThis == nullptr || chosen == juce::File())
                              return;

                          // Without the extension the file would never be listed.
                          const auto& extension = safeThis->presetFileExtension;

                          if (chosen.getFileName().endsWithIgnoreCase (extension))
                          {
                              safeThis->writeStateAs (chosen);
                              return;
                          }

                          // Example: a typed "Warm" becomes "Warm" plus the extension, in the
                          // folder the user chose.
                          const auto file = chosen.getSiblingFile (chosen.getFileName() + extension);

                          if (! file.exists())
                          {
                              safeThis->writeStateAs (file);
                              return;
                          }

                          // The chooser only warned about the name as typed.
                          safeThis->showMessageBox (juce::MessageBoxOptions()
                                                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                        .withTitle ("Save current state")
                                                        .withMessage ("\"" + file.getFileName() + "\" already exists. Do you want to replace it?")
                                                        .withButton (TRANS ("Replace"))
                                                        .withButton (TRANS ("Cancel")),
                                                    [safeThis, file] (int result)
                                                    {
                                                        // Only a result of 1 writes; any other answer leaves
                                                        // the existing file untouched.
                                                        if (safeThis != nullptr && result == 1)
                                                            safeThis->writeStateAs (file);
                                                    }); });
}

bool PresetBar::writeStateTo (const juce::File& file, const juce::String& presetName)
{
    // Both are kept so a failed write can put them back.
    const auto previousName = getPresetName();
    const auto previousFlag = getModifiedFlag();

    // The file carries the new name and a clear marker.
    setPresetName (presetName);
    setModifiedFlag (0);

    juce::MemoryBlock state;
    corvaneProcessor.getAudioProcessor().getStateInformation (state);

    // Name and flag were set before getStateInformation, so the written data carries them.
    if (SafeFileIO::replaceContent (file, state))
        return true;

    // Nothing was saved: the state keeps its name and its marker.
    if (! previousName.equalsIgnoreCase ("false"))
        setPresetName (previousName);

    // Any nonzero earlier flag comes back as 1, so a previous 9 still shows the dot; when there
    // was no name section, the new name stays.
    setModifiedFlag (previousFlag == 0 ? 0 : 1);
    repaint();
    reportSaveFailure();
    return false;
}

void PresetBar::writeStateAs (const juce::File& file)
{
    // The preset name is the file name without its extension.
    if (! writeStateTo (file, file.getFileName().dropLastCharacters (presetFileExtensionLength)))
        return;

    refreshPresetList();

    // A file the refreshed list does not contain is not loaded back.
    const auto index = presetPaths.indexOf (file.getFullPathName());

    if (index < 0)
        return;

    const auto data = corvaneProcessor.loadPresetData (file);

    if (data.isEmpty())
        return;

    // The written file is loaded back so that the processor holds exactly what the file holds
    // before it is selected.
    corvaneProcessor.getAudioProcessor().setStateInformation (data.getData(), (int) data.getSize());
    setPresetIndex (index);
    presetCombo.setSelectedId (index + 1, juce::sendNotificationAsync);
    setModifiedFlag (0);
    corvaneProcessor.resetParameterChangeCount();
    startQuietSecond();
}

void PresetBar::reportSaveFailure()
{
    // No callback: nothing follows the OK button.
    showMessageBox (juce::MessageBoxOptions()
                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                        .withTitle ("Error whilst saving")
                        .withMessage ("Couldn't write to the specified file!")
                        .withButton (TRANS ("OK")),
                    nullptr);
}

//==============================================================================
void PresetBar::paint (juce::Graphics& g)
{
    // Only a held mouse button changes a button's picture, not a pointer passing over it.
    const auto drawPicture = [&] (const GuiImages::EmbeddedPng& picture, juce::Rectangle<int> area)
    { pictures.drawFrame (g, picture, 1, 0, area.toFloat(), getLocalBounds()); };

    // The pictures fill the areas computed in resized; the buttons themselves are transparent.
    drawPicture (saveButton.isDown() ? GuiImages::saveHoverImage : GuiImages::saveImage, saveArea);
    drawPicture (saveAsButton.isDown() ? GuiImages::saveAsHoverImage : GuiImages::saveAsImage, saveAsArea);
    drawPicture (nextButton.isDown() ? GuiImages::nextHoverImage : GuiImages::nextImage, nextArea);
    drawPicture (prevButton.isDown() ? GuiImages::prevHoverImage : GuiImages::prevImage, prevArea);

    // The framework also paints a window its host has hidden: an edit made meanwhile is marked when
    // someone can see the mark appear.
    const auto canBeSeen = getPeer() == nullptr || ScreenVisibility::isOnScreen (*this);

    // Counted changes mark the state modified only outside the quiet second and while visible; the
    // flag is written into the state, so it is saved and restored with it.
    if (corvaneProcessor.getParameterChangeCount() > 0 && justLoaded == 0 && canBeSeen)
        setModifiedFlag (1);

    if (getModifiedFlag() != 0)
    {
        // Example: a width of 330 gives an 8-pixel dot in the top left corner.
        const auto side = getWidth() / 40;
        drawPicture (GuiImages::redDotImage, { 0, 0, side, side });
    }
}

void PresetBar::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Sizes scale from a 330 x 19 design. Example: w = 330 gives a 228-wide combo at x = 165 - 114
    // = 51.
    const auto comboWidth = (int) ((float) w * 228.0f / 330.0f);
    presetCombo.setBounds ((int) (0.5f * (float) w) - comboWidth / 2, (int) (0.5f * (float) h) - h / 2, comboWidth, h);
    presetCombo.setAlpha (1.0f);

    const auto saveWidth = (int) ((float) w * 35.0f / 330.0f);
    // The buttons span the full height, and buttonY works out to 0 or 1 depending on h's parity: h
    // = 19 gives 9 - 9 = 0.
    const auto buttonHeight = (int) ((float) h * 19.0f / 19.0f);
    const auto buttonY = (int) ((float) h * 9.5f / 19.0f) - buttonHeight / 2;
    // Example: w = 330 gives saveWidth 35 and x = 17 - 17 = 0, the left edge.
    saveArea = { (int) (0.5f * (float) saveWidth) - saveWidth / 2, buttonY, saveWidth, buttonHeight };

    const auto saveAsWidth = (int) ((float) w * 35.0f / 330.0f);
    // Example: w = 330 gives x = 312 - 17 = 295, ending at the right edge.
    saveAsArea = { (int) ((float) w - 0.5f * (float) saveWidth) - saveAsWidth / 2, buttonY, saveAsWidth, buttonHeight };

    const auto nextWidth = (int) ((float) w * 11.0f / 330.0f);
    // Example: w = 330 gives width 11 and x = 287 - 5 = 282, just left of Save As at 295.
    nextArea = { (int) ((float) (w - saveAsWidth) - 0.7f * (float) nextWidth) - nextWidth / 2, buttonY, nextWidth, buttonHeight };

    const auto prevWidth = (int) ((float) w * 11.0f / 330.0f);
    // Example: w = 330 gives x = 42 - 5 = 37, just right of Save, which ends at 35.
    prevArea = { (int) (0.7f * (float) prevWidth + (float) saveWidth) - prevWidth / 2, buttonY, prevWidth, buttonHeight };

    const std::pair<juce::TextButton*, juce::Rectangle<int>> buttonAreas[] {
        { &saveButton, saveArea },
        { &saveAsButton, saveAsArea },
        { &nextButton, nextArea },
        { &prevButton, prevArea },
    };

    for (const auto& [button, area] : buttonAreas)
    {
        button->setBounds (area);
        button->setAlpha (0.0f);
    }
}

void PresetBar::startQuietSecond()
{
    justLoaded = 1;
    // Calling it again restarts the full second.
    startTimer (1000);
}

void PresetBar::timerCallback()
{
    // One-shot: the count is reset at the end so that changes arriving during the second never
    // mark the preset modified.
    stopTimer();

    if (justLoaded != 0)
    {
        corvaneProcessor.resetParameterChangeCount();
        justLoaded = 0;
    }
}

void PresetBar::notifyPresetLoaded()
{
    // Unset by default; nothing happens then.
    if (onPresetLoaded != nullptr)
        onPresetLoaded();
}

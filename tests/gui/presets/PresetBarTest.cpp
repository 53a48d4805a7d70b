/*
 * Tests the preset bar on a scratch preset folder, with HOME pointed into the same scratch area.
 * The fixture creates the processor once and can reopen the bar on it. It replaces the file
 * chooser and message box hooks with lambdas that answer at once and record what was asked, and it
 * stops the bar's timer so tests call `timerCallback` themselves. Presets are small XML state
 * blocks holding only a mix value, so a load or save shows up in `mix` or in the file. Unwritable
 * files and folders come from the Linux immutable flag, and tests skip where it cannot be set.
 */
#include "gui/presets/PresetBar.h"
#include "core/CorvaneAudioProcessor.h"
#include "core/ScratchFolder.h"
#include "core/StateBlock.h"
#include "gui/LookAndFeelTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Makes a file or folder unwritable even for root (tests run as root): the immutable flag.
bool setImmutable (const juce::File& file, bool immutable)
{
    // Opened read-only only to get a descriptor for the flag ioctls; `O_NONBLOCK` keeps the open
    // from waiting, which matters for special files.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);

    if (fd < 0)
        return false;

    int flags = 0;
    // Reads the inode flags first, so only the immutable bit is changed and any others are written
    // back as they were.
    bool ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;

    if (ok)
    {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Setting the flag needs `CAP_LINUX_IMMUTABLE` and a filesystem that supports it. Either
        // failing yields false.
        ok = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    }

    ::close (fd);
    return ok;
}

// Lifts the flag again however the test ends, so the scratch folder can be deleted.
struct ScopedImmutable
{
    // `file` is declared before `applied` and so is initialised first, which `setImmutable (file,
    // true)` relies on.
    explicit ScopedImmutable (juce::File f)
        : file (std::move (f))
        , applied (setImmutable (file, true))
    {
    }
    ~ScopedImmutable()
    {
        // The flag is lifted only if this object set it.
        if (applied)
            setImmutable (file, false);
    }

    const juce::File file;
    const bool applied;
};

// HOME points into the scratch folder while a test runs.
struct ScopedHome
{
    // The previous HOME is read before it is overwritten and is put back on destruction.
    explicit ScopedHome (const juce::File& home)
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome() { ::setenv ("HOME", previous.toRawUTF8(), 1); }

    const juce::String previous;
};

using LookAndFeelTestSupport::dispatchPendingMessages;

// The extension every preset file carries; the bar lists files by it.
const juce::String extension (".CorvanePreset");

// Builds a state block with one PARAM for mix and, when a name is given, a PRESETNAME section.
// `writePreset` never passes a name, so listed files get theirs only when the bar renames them.
juce::MemoryBlock makePresetBlock (float mix, const juce::String& presetName = {})
{
    juce::XmlElement root ("Corvane");
    auto* param = root.createNewChildElement ("PARAM");
    param->setAttribute ("id", "mix");
    param->setAttribute ("value", mix);

    if (presetName.isNotEmpty())
        root.createNewChildElement ("PRESETNAME")->setAttribute ("id", presetName);

    juce::MemoryBlock block;
    StateBlock::writeXml (root, block);
    return block;
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return StateBlock::readXml (data.getData(), data.getSize());
}

// -1 means the file did not parse or held no mix PARAM, which no test writes as a real value.
float mixInFile (const juce::File& file)
{
    const auto xml = readPresetXml (file);

    if (xml == nullptr)
        return -1.0f;

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == "mix")
            return (float) child->getDoubleAttribute ("value");

    return -1.0f;
}

juce::String presetNameInFile (const juce::File& file)
{
    const auto xml = readPresetXml (file);
    const auto* child = xml != nullptr ? xml->getChildByName ("PRESETNAME") : nullptr;
    return child != nullptr ? child->getStringAttribute ("id") : juce::String ("<none>");
}

class PresetBarTest : public ::testing::Test
{
protected:
    // The bar was built on the processor, so it is destroyed first.
    void TearDown() override
    {
        bar.reset();
        processor.reset();
    }

    juce::File presetFile (const juce::String& name) const { return presetFolder.getChildFile (name + extension); }

    // Creates the folder if needed and replaces any existing file, as
    // `APresetWithoutANameKeepsTheListsText` relies on.
    juce::File writePreset (const juce::String& name, float mix) const
    {
        presetFolder.createDirectory();
        const auto file = presetFile (name);
        const auto block = makePresetBlock (mix);
        file.replaceWithData (block.getData(), block.getSize());
        return file;
    }

    void openBar()
    {
        // Any previous bar goes before the new one is built.
        bar.reset();

        // The processor is made once and kept across reopenings, so a second `openBar` sees the
        // state the first bar left.
        if (processor == nullptr)
            processor = std::make_unique<CorvaneAudioProcessor> (scratch.getProcessorFolders());

        bar = std::make_unique<PresetBar> (*processor);
        bar->setSize (330, 19);
        bar->onPresetLoaded = [this]
        { ++presetsLoaded; };
        // Stopped straight after construction; `selectFromList` and `click` stop it again after
        // each load.
        bar->stopTimer(); // the tests tick it themselves
        // Answers synchronously with `chosenFile`. An empty File, as in the cancel test, stands
        // for a cancelled chooser.
        bar->chooseFileToSave = [this] (const juce::File& startingFile, std::function<void (const juce::File&)> onChosen)
        {
            chooserStart = startingFile;
            onChosen (chosenFile);
        };
        // Each box is recorded. If it expects an answer, it gets `boxAnswer` at once, so a
        // question before replacing a file is settled within the click.
        bar->showMessageBox = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
        {
            shownBoxes.push_back (options);

            if (onResult != nullptr)
                onResult (boxAnswer);
        };

        // The list rebuilt by the constructor notifies asynchronously; let that pass first.
        dispatchPendingMessages();
    }

    // Collected by item index, 0-based, whereas item ids start at 1.
    juce::StringArray itemTexts()
    {
        juce::StringArray texts;

        for (int i = 0; i < bar->getComboBox().getNumItems(); ++i)
            texts.add (bar->getComboBox().getItemText (i));

        return texts;
    }

    // Raw values, read from the processor's state without going through the bar.
    float mix() const { return processor->getValueTreeState().getRawParameterValue ("mix")->load(); }
    float patch() const { return processor->getValueTreeState().getRawParameterValue ("patch")->load(); }

    void setMix (float value)
    {
        auto* parameter = processor->getValueTreeState().getParameter ("mix");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Renders the bar once, as a window would. Tests do this before reading the modified flag
    // after an edit.
    void paintBar() { bar->createComponentSnapshot (bar->getLocalBounds()); }

    // A load starts the bar's quiet second: the tests tick it themselves, however slowly they run.
    void selectFromList (int id)
    {
        // Marks the list as shown, so the following selection counts as the user's and loads; a
        // program selection without it does not load.
        bar->getMenuLook().onPopupShown();
        bar->getComboBox().setSelectedId (id, juce::sendNotificationSync);
        bar->stopTimer();
    }

    void click (juce::Button& button)
    {
        // Calls the handler directly, so a transparent button needs no hit on screen.
        bar->buttonClicked (&button);
        bar->stopTimer();
    }

    ScratchFolder scratch { "corvane-presetbar" };
    // Declared after `scratch`, so HOME points into it before any processor is made.
    ScopedHome home { scratch.getRoot().getChildFile ("home") };
    // Taken from the processor's folder set, so it matches where the bar lists and saves.
    const juce::File presetFolder = scratch.getProcessorFolders().presetFolder;
    std::unique_ptr<CorvaneAudioProcessor> processor;
    std::unique_ptr<PresetBar> bar;
    // Counted by the lambda that `openBar` installs.
    int presetsLoaded = 0; // calls of the bar's onPresetLoaded

    juce::File chosenFile, chooserStart;
    // 1 is the answer that lets a replacement go ahead; 0 declines it.
    int boxAnswer = 1;
    std::vector<juce::MessageBoxOptions> shownBoxes;
};

//==============================================================================
TEST_F (PresetBarTest, ListsThePresetsDefaultFirstThenByNameAndSelectsTheCurrentOne)
{
    writePreset ("b", 0.2f);
    writePreset ("A", 0.1f);
    writePreset ("Default", 0.0f);
    writePreset ("c", 0.3f);
    openBar();

    EXPECT_EQ (itemTexts(), juce::StringArray ("Default", "A", "b", "c"));
    // Ids start at 1, so the fourth item, index 3, has id 4.
    EXPECT_EQ (bar->getComboBox().getItemId (3), 4);
    EXPECT_EQ (bar->getComboBox().getSelectedId(), 1);
    EXPECT_EQ (bar->getComboBox().getText(), "Default");

    // The refresh renumbers and renames the files on the way.
    EXPECT_EQ (presetNameInFile (presetFile ("c")), "c");
}

// A selection made by the program records index 2 (id 3) but loads nothing. Once messages pass,
// the list and the index return to the preset the state is named after. Only after
// `selectFromList` does a selection load.
TEST_F (PresetBarTest, SelectionLoadsOnlyOnceTheListHasBeenShown)
{
    writePreset ("Default", 0.0f);
    writePreset ("A", 0.25f);
    writePreset ("B", 0.5f);
    openBar();

    // A selection by the program sets the index but keeps the state, and the list goes back to the
    // preset the state is named after.
    bar->getComboBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor->getPresetIndex(), 2);
    dispatchPendingMessages();
    EXPECT_EQ (mix(), 0.0f);
    EXPECT_EQ (bar->getComboBox().getSelectedId(), 1);
    EXPECT_EQ (processor->getPresetIndex(), 0);
    EXPECT_EQ (presetsLoaded, 0);

    selectFromList (2);
    EXPECT_FLOAT_EQ (mix(), 0.25f);
    EXPECT_EQ (presetsLoaded, 1);
    // A load leaves the modified flag clear.
    EXPECT_EQ (bar->getModifiedFlag(), 0);
    EXPECT_EQ (bar->getPresetName(), "A");
    // The load's own parameter changes are not counted as edits.
    EXPECT_EQ (processor->getParameterChangeCount(), 0);
    dispatchPendingMessages();
    // The patch parameter follows the index only asynchronously: id 2 is index 1.
    EXPECT_EQ (patch(), 1.0f);
    EXPECT_EQ (bar->getComboBox().getText(), "A");
}

TEST_F (PresetBarTest, APresetWithoutANameKeepsTheListsText)
{
    writePreset ("Default", 0.0f);
    writePreset ("A", 0.25f);
    openBar();

    // Written after the list was built, so nobody gave it its name.
    writePreset ("A", 0.75f);
    selectFromList (2);
    dispatchPendingMessages();

    EXPECT_FLOAT_EQ (mix(), 0.75f);
    // Without a PRESETNAME section the bar reports "false" as the state's name.
    EXPECT_EQ (bar->getPresetName(), "false");
    EXPECT_EQ (bar->getComboBox().getSelectedId(), 2);
    // The list then keeps the selected item's own text rather than taking "false".
    EXPECT_EQ (bar->getComboBox().getText(), "A");
}

// Reselecting the current item would not change the combo box's selection. Instead, the menu gives
// only the selected item an action that reloads it.
TEST_F (PresetBarTest, ChoosingTheSelectedPresetAgainReloadsIt)
{
    writePreset ("Default", 0.0f);
    writePreset ("A", 0.25f);
    openBar();

    selectFromList (2);
    dispatchPendingMessages(); // the change notification gives the selected item its action

    const auto* menu = bar->getComboBox().getRootMenu();
    std::function<void()> reselect;

    for (juce::PopupMenu::MenuItemIterator iterator (*menu); iterator.next();)
    {
        const auto& item = iterator.getItem();
        // Exactly one item, the selected id 2, carries an action.
        EXPECT_EQ (item.action != nullptr, item.itemID == 2) << item.text;

        if (item.itemID == 2)
            reselect = item.action;
    }

    ASSERT_NE (reselect, nullptr);
    // Changed first, so the reload is seen to restore 0.25.
    setMix (0.9f);
    reselect();
    EXPECT_FLOAT_EQ (mix(), 0.25f);
}

TEST_F (PresetBarTest, ArrowsStepThroughTheListAndStopAtItsEnds)
{
    writePreset ("Default", 0.0f);
    writePreset ("A", 0.25f);
    writePreset ("B", 0.5f);
    openBar();

    struct Step
    {
        bool next;
        int expectedId;
        float expectedMix;
    };

    // Every step sets mix to 0.9 first. A step that loads restores the preset's mix, and one that
    // stops at an end leaves 0.9.
    const Step steps[] {
        { false, 1, 0.0f }, // at the first preset Previous does nothing
        { true, 2, 0.25f },
        { true, 3, 0.5f },
        { true, 3, 0.5f }, // at the last one Next does nothing
        { false, 2, 0.25f },
    };

    for (const auto& step : steps)
    {
        setMix (0.9f);
        // A click loads only when the selected id changes, which is computed before the click.
        const auto loadsSomething = step.expectedId != bar->getComboBox().getSelectedId();
        click (step.next ? bar->getNextButton() : bar->getPreviousButton());

        EXPECT_EQ (bar->getComboBox().getSelectedId(), step.expectedId);
        EXPECT_FLOAT_EQ (mix(), loadsSomething ? step.expectedMix : 0.9f);
        dispatchPendingMessages();
    }

    // Arrow clicks count as the user's choice.
    EXPECT_TRUE (bar->hasUserChosen());
}

// Save goes to the file the selected item came from, not to whatever a fresh listing would put at
// that position. "Aa" sorts between A and B, so a new listing would make id 3 "Aa".
TEST_F (PresetBarTest, SaveWritesTheStateIntoTheFileTheSelectedItemWasListedFrom)
{
    writePreset ("Default", 0.0f);
    writePreset ("A", 0.25f);
    writePreset ("B", 0.5f);
    openBar();
    selectFromList (3);
    // Ends the quiet second after the load, so the next change counts as an edit.
    bar->timerCallback();

    // A file added behind the bar's back would shift a fresh listing by one.
    const auto intruder = writePreset ("Aa", 0.75f);

    setMix (0.6f);
    paintBar();
    // The mix change after the quiet second raises the marker.
    EXPECT_EQ (bar->getModifiedFlag(), 1);
    presetsLoaded = 0;

    click (bar->getSaveButton());

    EXPECT_FLOAT_EQ (mixInFile (presetFile ("B")), 0.6f);
    EXPECT_EQ (presetNameInFile (presetFile ("B")), "B");
    EXPECT_FLOAT_EQ (mixInFile (intruder), 0.75f);
    EXPECT_EQ (bar->getModifiedFlag(), 0);
    EXPECT_EQ (processor->getParameterChangeCount(), 0);
    // A successful save reports itself like a load through `onPresetLoaded`.
    EXPECT_EQ (presetsLoaded, 1);
    EXPECT_TRUE (shownBoxes.empty());
}

TEST_F (PresetBarTest, SaveIntoAnUnwritableFileShowsTheErrorAndKeepsTheMarker)
{
    writePreset ("Default", 0.0f);
    const auto file = writePreset ("A", 0.25f);
    openBar();
    selectFromList (2);
    bar->timerCallback();

    juce::MemoryBlock before;
    file.loadFileAsData (before);

    const ScopedImmutable locked (file);

    // Some environments refuse the flag; the test then has nothing to lock and skips.
    if (! locked.applied)
        GTEST_SKIP() << "cannot make a file unwritable here";

    setMix (0.6f);
    paintBar();
    ASSERT_EQ (bar->getModifiedFlag(), 1);
    presetsLoaded = 0;

    click (bar->getSaveButton());

    // Exactly one warning, with a single button and no component attached.
    ASSERT_EQ (shownBoxes.size(), 1u);
    EXPECT_EQ (shownBoxes[0].getTitle(), "Error whilst saving");
    EXPECT_EQ (shownBoxes[0].getMessage(), "Couldn't write to the specified file!");
    EXPECT_EQ (shownBoxes[0].getIconType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (shownBoxes[0].getNumButtons(), 1);
    EXPECT_EQ (shownBoxes[0].getAssociatedComponent(), nullptr);

    juce::MemoryBlock after;
    file.loadFileAsData (after);
    // The locked file's bytes are unchanged.
    EXPECT_EQ (after, before);
    EXPECT_EQ (bar->getModifiedFlag(), 1);
    EXPECT_EQ (presetsLoaded, 0);
    // The failed save keeps the marker and leaves the edit count standing.
    EXPECT_GT (processor->getParameterChangeCount(), 0);
}

//==============================================================================
struct SaveAsCase
{
    const char* chosenName;
    // A chosen name keeps any dot in it. "My.Preset" is saved as "My.Preset" plus the extension,
    // while "B.CorvanePreset" and "B" both become B.
    const char* savedName; // the preset the file holds, its file name being this plus the extension
    int boxAnswer; // to the question before replacing a file the chooser did not warn about
    // 0 when the chooser already warned or the file is new; 1 when the bar itself must ask.
    int expectedBoxes;
    bool expectWritten;
};

class PresetBarSaveAsTest : public PresetBarTest
    , public ::testing::WithParamInterface<SaveAsCase>
{
};

// Starts from preset C (id 3) with an edit pending. The cases cover a new name with or without the
// extension, a dotted name, and replacing A both when the chooser warned and when the bar asks.
TEST_P (PresetBarSaveAsTest, SavesUnderTheChosenNameAndSelectsTheNewPreset)
{
    const auto& c = GetParam();
    writePreset ("Default", 0.0f);
    writePreset ("A", 0.25f);
    writePreset ("C", 0.5f);
    openBar();
    selectFromList (3);
    bar->timerCallback();

    setMix (0.42f);
    paintBar();
    // The fixture's chooser hands this file back unchanged.
    chosenFile = presetFolder.getChildFile (c.chosenName);
    boxAnswer = c.boxAnswer;

    click (bar->getSaveAsButton());

    EXPECT_EQ ((int) shownBoxes.size(), c.expectedBoxes);

    // Any question names the file it is about, extension included.
    for (const auto& box : shownBoxes)
        EXPECT_NE (box.getMessage().indexOf (juce::String (c.savedName) + extension), -1) << box.getMessage();

    const auto saved = presetFile (c.savedName);

    if (! c.expectWritten)
    {
        // Declined: A keeps its 0.25, and the selection and the marker stay.
        EXPECT_FLOAT_EQ (mixInFile (saved), 0.25f);
        EXPECT_EQ (bar->getComboBox().getSelectedId(), 3);
        EXPECT_EQ (bar->getModifiedFlag(), 1);
        return;
    }

    EXPECT_FLOAT_EQ (mixInFile (saved), 0.42f);
    EXPECT_EQ (presetNameInFile (saved), c.savedName);
    // No stray file under the literal chosen name, unless that name already is the saved file's
    // name.
    EXPECT_FALSE (presetFolder.getChildFile (c.chosenName).existsAsFile() && juce::String (c.chosenName) != c.savedName + extension);

    // Listed in name order after the default preset, selected and loaded.
    const auto index = itemTexts().indexOf (c.savedName);
    // Greater than 0 because Default holds index 0.
    ASSERT_GT (index, 0);
    // Item ids are list indices plus one.
    EXPECT_EQ (bar->getComboBox().getSelectedId(), index + 1);
    EXPECT_EQ (bar->getSelectedPresetIndex(), index);
    EXPECT_EQ (bar->getPresetName(), c.savedName);
    EXPECT_EQ (bar->getModifiedFlag(), 0);
    EXPECT_FLOAT_EQ (mix(), 0.42f);
    EXPECT_EQ (processor->getParameterChangeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P (Names,
                          PresetBarSaveAsTest,
                          ::testing::Values (SaveAsCase { "B.CorvanePreset", "B", 1, 0, true },
                                             SaveAsCase { "B", "B", 1, 0, true },
                                             SaveAsCase { "My.Preset", "My.Preset", 1, 0, true },
                                             SaveAsCase { "A.CorvanePreset", "A", 1, 0, true }, // the chooser itself warned
                                             SaveAsCase { "A", "A", 1, 1, true },
                                             SaveAsCase { "A", "A", 0, 1, false }));

struct SaveAsStartCase
{
    // Files to write before opening; the list may be empty.
    std::vector<const char*> presets;
    int selectedId; // 0: nothing chosen from the list
    const char* offeredName;
};

class PresetBarSaveAsStartTest : public PresetBarTest
    , public ::testing::WithParamInterface<SaveAsStartCase>
{
};

// The chooser starts on the current preset's file inside the preset folder. With no file listed at
// all it still offers "Default".
TEST_P (PresetBarSaveAsStartTest, ChooserOpensInThePresetFolderWithTheCurrentPresetsName)
{
    const auto& c = GetParam();

    for (auto* name : c.presets)
        writePreset (name, 0.25f);

    openBar();

    if (c.selectedId > 0)
        selectFromList (c.selectedId);

    click (bar->getSaveAsButton());

    const auto offered = presetFile (c.offeredName);
    EXPECT_EQ (chooserStart, offered);

    // The framework's own chooser splits the starting file into the folder it lists and the name it types
    // in; the folder alone would leave its own name, "Presets", to be typed in by Linux's chooser.
    juce::FileBrowserComponent browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                        chooserStart,
                                        nullptr,
                                        nullptr);
    // The folder the chooser lists must be the preset folder itself.
    EXPECT_EQ (browser.getRoot(), presetFolder);
    EXPECT_EQ (browser.getSelectedFile (0), offered);
    EXPECT_EQ (chooserStart.getFileName(), juce::String (c.offeredName) + extension);
}

INSTANTIATE_TEST_SUITE_P (Names,
                          PresetBarSaveAsStartTest,
                          ::testing::Values (SaveAsStartCase { { "Default", "A", "C" }, 3, "C" },
                                             SaveAsStartCase { { "Default", "A", "C" }, 1, "Default" },
                                             SaveAsStartCase { { "Default", "Bass.Low" }, 2, "Bass.Low" },
                                             SaveAsStartCase { {}, 0, "Default" }));

// Saving as a file outside the preset folder writes only there. A listed preset with the same name
// is neither written nor selected.
TEST_F (PresetBarTest, SaveAsOutsideThePresetFolderSelectsNoListedNamesake)
{
    writePreset ("Default", 0.0f);
    writePreset ("A", 0.25f);
    openBar();
    selectFromList (1);

    const auto elsewhere = scratch.getRoot().getChildFile ("elsewhere");
    elsewhere.createDirectory();
    chosenFile = elsewhere.getChildFile ("A" + extension);
    setMix (0.42f);

    click (bar->getSaveAsButton());

    EXPECT_FLOAT_EQ (mixInFile (chosenFile), 0.42f);
    EXPECT_FLOAT_EQ (mixInFile (presetFile ("A")), 0.25f);
    // The selection stays on Default, id 1.
    EXPECT_EQ (bar->getComboBox().getSelectedId(), 1);
    EXPECT_FLOAT_EQ (mix(), 0.42f);
}

// With the folder locked, save-as of a new file shows the error and leaves the list, the name and
// the marker as before.
TEST_F (PresetBarTest, SaveAsIntoAnUnwritableFolderShowsTheError)
{
    writePreset ("Default", 0.0f);
    openBar();
    selectFromList (1);
    bar->timerCallback();
    setMix (0.42f);
    paintBar();

    const ScopedImmutable locked (presetFolder);

    // Some environments refuse the flag; the test then skips.
    if (! locked.applied)
        GTEST_SKIP() << "cannot make a folder unwritable here";

    chosenFile = presetFile ("New");
    click (bar->getSaveAsButton());

    ASSERT_EQ (shownBoxes.size(), 1u);
    EXPECT_EQ (shownBoxes[0].getTitle(), "Error whilst saving");
    EXPECT_FALSE (chosenFile.exists());
    EXPECT_EQ (bar->getModifiedFlag(), 1);
    EXPECT_EQ (bar->getPresetName(), "Default");
    EXPECT_EQ (itemTexts(), juce::StringArray ("Default"));
}

// A plain file named Documents sits where the preset folder's path needs a directory, so the
// folder cannot be created. The bar must report this before opening a chooser.
TEST_F (PresetBarTest, SaveAsWhereThePresetFolderCannotBeCreatedShowsTheErrorAndAsksForNoFile)
{
    // A file stands where a folder on the preset folder's path belongs.
    const auto blocker = scratch.getRoot().getChildFile ("Documents");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    // The processor is replaced here, so `openBar` keeps this one rather than making its own.
    processor = std::make_unique<CorvaneAudioProcessor> (CorvaneAudioProcessor::Folders { blocker.getChildFile ("Vandrell/Corvane/Presets"), scratch.getRoot().getChildFile ("Settings") });
    openBar();
    setMix (0.42f);
    paintBar();

    bool asked = false;
    // Replaces the fixture's chooser only to notice whether it is called.
    bar->chooseFileToSave = [&asked] (const juce::File&, std::function<void (const juce::File&)>)
    { asked = true; };
    click (bar->getSaveAsButton());

    EXPECT_FALSE (asked);
    ASSERT_EQ (shownBoxes.size(), 1u);
    EXPECT_EQ (shownBoxes[0].getTitle(), "Error whilst saving");
    EXPECT_EQ (shownBoxes[0].getMessage(), "Couldn't write to the specified file!");
    // The blocking file is left as it was.
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    EXPECT_FLOAT_EQ (mix(), 0.42f) << "the state stays as it was";
}

// An empty chosen file means the chooser was cancelled: nothing is shown or written.
TEST_F (PresetBarTest, CancelledSaveAsDoesNothing)
{
    writePreset ("Default", 0.0f);
    openBar();
    chosenFile = juce::File();

    click (bar->getSaveAsButton());

    EXPECT_TRUE (shownBoxes.empty());
    // Only the Default file written above is in the folder.
    EXPECT_EQ (presetFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

//==============================================================================
TEST_F (PresetBarTest, ChangesRightAfterALoadRaiseNoMarkerLaterOnesDo)
{
    // Changes that arrive before the first timer tick after a load do not count as edits. After
    // the tick the change count is clear, and later changes raise the marker. The marker is stored
    // in the processor's state as an EXTRA section with id reddot.
    writePreset ("Default", 0.0f);
    writePreset ("A", 0.25f);
    openBar();
    selectFromList (2);

    // What a load sets off arrives before the first timer tick: not an edit.
    setMix (0.6f);
    dispatchPendingMessages();
    paintBar();
    EXPECT_EQ (bar->getModifiedFlag(), 0);

    // The tick ends the quiet second and clears the count of changes made during it.
    bar->timerCallback();
    EXPECT_EQ (processor->getParameterChangeCount(), 0);
    paintBar();
    EXPECT_EQ (bar->getModifiedFlag(), 0);

    setMix (0.7f);
    // The first change after the tick is an edit.
    paintBar();
    EXPECT_EQ (bar->getModifiedFlag(), 1);

    // The marker travels with the state.
    juce::MemoryBlock state;
    // The marker is read from the saved state, as a host would store it.
    processor->getStateInformation (state);
    const auto xml = StateBlock::readXml (state.getData(), state.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("EXTRA"), nullptr);
    EXPECT_EQ (xml->getChildByName ("EXTRA")->getStringAttribute ("id"), "reddot");
    EXPECT_EQ (xml->getChildByName ("EXTRA")->getIntAttribute ("value"), 1);
}

// At twice the design size (660 x 38) the marker shows as a red square in the top-left corner, and
// nothing else in the bar changes. Both renders are stacked into a PNG in the working directory.
TEST_F (PresetBarTest, RedDotShowsInTheTopLeftCornerWhileModified)
{
    writePreset ("Default", 0.0f);
    writePreset ("Bright Lead", 0.25f);
    openBar();
    // A fixed menu colour, so the comparison does not depend on the default.
    bar->setMenuColour (juce::Colour (0xff555555));
    bar->setSize (660, 38);
    selectFromList (2);
    bar->timerCallback();

    const auto clean = bar->createComponentSnapshot (bar->getLocalBounds());
    setMix (0.6f);
    const auto modified = bar->createComponentSnapshot (bar->getLocalBounds());
    ASSERT_EQ (bar->getModifiedFlag(), 1);

    // 660 / 40 = 16 in integer division, so the corner checked is 16 x 16 pixels.
    const auto side = 660 / 40;
    int changedOutside = 0, reddestInside = 0;

    for (int y = 0; y < clean.getHeight(); ++y)
        for (int x = 0; x < clean.getWidth(); ++x)
        {
            const auto pixel = modified.getPixelAt (x, y);

            // Inside the corner, the reddest pixel's red must exceed its green by more than 100.
            if (x < side && y < side)
                reddestInside = std::max (reddestInside, (int) pixel.getRed() - (int) pixel.getGreen());
            else if (pixel != clean.getPixelAt (x, y))
                ++changedOutside;
        }

    EXPECT_GT (reddestInside, 100);
    EXPECT_EQ (changedOutside, 0);

    // Both states stacked, to look at.
    juce::Image sheet (juce::Image::ARGB, clean.getWidth(), clean.getHeight() * 2 + 4, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff1c1f24));
        g.drawImageAt (clean, 0, 0);
        g.drawImageAt (modified, 0, clean.getHeight() + 4);
    }

    // The working directory, not the executable's folder as `MainPanelTest` uses.
    juce::FileOutputStream out (juce::File::getCurrentWorkingDirectory().getChildFile ("preset-bar.png"));
    // `FileOutputStream` appends to an existing file, so it is rewound and cut before writing.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (sheet, out);
}

// With only PARAM children left, the bar's getters return their defaults: name "false", flag 9 and
// value 0. Each case then adds one section and reads it back. The section type must match exactly,
// the id matches regardless of case, and the flag is the integer read from the value.
TEST_F (PresetBarTest, StateSectionRules)
{
    openBar();
    auto& state = processor->getValueTreeState().state;

    // Counts down so removing a child does not shift the ones still to be visited.
    for (int i = state.getNumChildren(); --i >= 0;)
        if (state.getChild (i).getType().toString() != "PARAM")
            state.removeChild (i, nullptr);

    EXPECT_EQ (bar->getPresetName(), "false");
    EXPECT_EQ (bar->getModifiedFlag(), 9);
    EXPECT_EQ (bar->getStateValue ("width", "MODERNW"), juce::var (0));

    struct ReadCase
    {
        const char* sections; // children added to the state, as XML
        const char* id;
        const char* section;
        juce::var expectedValue;
        int expectedFlag;
        const char* expectedName;
    };

    const ReadCase cases[] {
        { "<MODERNW id=\"width\" value=\"1000\"/>", "width", "MODERNW", 1000, 9, "false" },
        { "<MODERNW id=\"WIDTH\" value=\"1000\"/>", "width", "MODERNW", 1000, 9, "false" },
        { "<MODERNW id=\"width\" value=\"1000\"/>", "width", "modernw", 0, 9, "false" }, // the type must match exactly first
        { "<MODERNW id=\"other\" value=\"1000\"/>", "width", "MODERNW", 0, 9, "false" },
        { "<EXTRA id=\"reddot\" value=\"1\"/>", "reddot", "EXTRA", 1, 1, "false" },
        { "<EXTRA id=\"REDDOT\" value=\"0\"/>", "reddot", "EXTRA", 0, 0, "false" },
        { "<EXTRA id=\"other\" value=\"0\"/>", "reddot", "EXTRA", 0, 9, "false" },
        { "<EXTRA id=\"reddot\" value=\"3abc\"/>", "reddot", "EXTRA", "3abc", 3, "false" },
        { "<EXTRA id=\"reddot\" value=\"abc\"/>", "reddot", "EXTRA", "abc", 0, "false" },
        { "<PRESETNAME id=\"Warm\"/>", "Warm", "PRESETNAME", juce::var(), 9, "Warm" },
    };

    // Each case removes its child again, so the cases do not see one another.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sections);
        // A single XML element becomes one child tree of the same type and attributes.
        const auto child = juce::ValueTree::fromXml (c.sections);
        state.appendChild (child, nullptr);

        const auto value = bar->getStateValue (c.id, c.section);
        // Compared as text, so a number and a string such as "3abc" are checked the same way.
        EXPECT_EQ (value.toString(), c.expectedValue.toString());
        // "3abc" reads as flag 3 and "abc" as 0; an EXTRA section with another id leaves the
        // default 9.
        EXPECT_EQ (bar->getModifiedFlag(), c.expectedFlag);
        EXPECT_EQ (bar->getPresetName(), c.expectedName);

        state.removeChild (child, nullptr);
    }

    // Writing goes into the first child of exactly that type, or appends one.
    state.appendChild (juce::ValueTree::fromXml ("<MODERNW id=\"width\" value=\"1\"/>"), nullptr);
    state.appendChild (juce::ValueTree::fromXml ("<MODERNW id=\"width\" value=\"2\"/>"), nullptr);
    // Only the first MODERNW child is written; the second keeps 2.
    bar->setStateValue (900, "width", "MODERNW");
    EXPECT_EQ (state.getChildWithName ("MODERNW")["value"], juce::var (900));
    EXPECT_EQ (state.getChild (state.getNumChildren() - 1)["value"], juce::var (2));

    const auto count = state.getNumChildren();
    // Neither section exists after the loop, so each setter appends one, two in all.
    bar->setPresetName ("Warm");
    bar->setModifiedFlag (1);
    EXPECT_EQ (state.getNumChildren(), count + 2);
    EXPECT_EQ (state.getChildWithName ("PRESETNAME")["value"], juce::var (0));
    EXPECT_EQ (bar->getPresetName(), "Warm");
    EXPECT_EQ (bar->getModifiedFlag(), 1);
}

// 131 presets, P000 to P130, with mix k / 200. The patch parameter stops at 127, so presets beyond
// it must load, save and step by their list position, and be found again by name.
TEST_F (PresetBarTest, PresetsPastTheLastPatchNumberLoadAndSaveTheirOwnFile)
{
    constexpr int numPresets = 131;

    // Names are padded to three digits so the name order matches k.
    for (int k = 0; k < numPresets; ++k)
        writePreset ("P" + juce::String (k).paddedLeft ('0', 3), (float) k / 200.0f);

    openBar();
    ASSERT_EQ (bar->getComboBox().getNumItems(), numPresets);

    selectFromList (130);
    dispatchPendingMessages();
    EXPECT_FLOAT_EQ (mix(), 129.0f / 200.0f);
    EXPECT_EQ (bar->getSelectedPresetIndex(), 129);
    // Index 129 cannot be written to patch, which holds at its top, 127.
    EXPECT_EQ (patch(), 127.0f); // the parameter stops here

    bar->timerCallback();
    setMix (0.9f);
    click (bar->getSaveButton());
    // The save reaches P129's own file, not the P127 that patch would point to.
    EXPECT_FLOAT_EQ (mixInFile (presetFile ("P129")), 0.9f);
    EXPECT_FLOAT_EQ (mixInFile (presetFile ("P127")), 127.0f / 200.0f);

    click (bar->getNextButton());
    EXPECT_EQ (bar->getComboBox().getSelectedId(), 131);
    EXPECT_FLOAT_EQ (mix(), 130.0f / 200.0f);
    click (bar->getPreviousButton());
    // Stepping back reloads P129, which now holds the saved 0.9.
    EXPECT_FLOAT_EQ (mix(), 0.9f);
    dispatchPendingMessages();

    // A new editor, after the host restored "patch" (which stops at 127), finds the preset by the state's name.
    processor->setPresetIndex (127);
    openBar();
    EXPECT_EQ (bar->getComboBox().getSelectedId(), 130);
    EXPECT_EQ (bar->getComboBox().getText(), "P129");
}

// With no preset files, the list is empty and shows only its placeholder text. Save and both
// arrows do nothing and ask nothing.
TEST_F (PresetBarTest, AnEmptyFolderListsNothingSavesNothingAndStepsNowhere)
{
    openBar();

    EXPECT_EQ (bar->getComboBox().getNumItems(), 0);
    EXPECT_EQ (bar->getComboBox().getSelectedId(), 0);
    EXPECT_EQ (bar->getComboBox().getText(), "");
    EXPECT_EQ (bar->getComboBox().getTextWhenNothingSelected(), "\t  Default");

    setMix (0.5f);
    click (bar->getSaveButton());
    click (bar->getNextButton());
    click (bar->getPreviousButton());

    EXPECT_EQ (bar->getComboBox().getSelectedId(), 0);
    // The folder may not exist at all; either way it must hold no files.
    EXPECT_FALSE (presetFolder.exists() && presetFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0);
    EXPECT_TRUE (shownBoxes.empty());
    EXPECT_EQ (presetsLoaded, 0);
    EXPECT_FLOAT_EQ (mix(), 0.5f);
}

// Positions at the bar's design size of 330 x 19; all four buttons are transparent and take clicks
// only.
TEST_F (PresetBarTest, LayoutAtTheDesignSize)
{
    openBar();

    EXPECT_EQ (bar->getComboBox().getBounds(), juce::Rectangle<int> (51, 0, 228, 19));
    EXPECT_EQ (bar->getSaveButton().getBounds(), juce::Rectangle<int> (0, 0, 35, 19));
    EXPECT_EQ (bar->getSaveAsButton().getBounds(), juce::Rectangle<int> (295, 0, 35, 19));
    EXPECT_EQ (bar->getNextButton().getBounds(), juce::Rectangle<int> (282, 0, 11, 19));
    EXPECT_EQ (bar->getPreviousButton().getBounds(), juce::Rectangle<int> (37, 0, 11, 19));

    for (auto* button : { &bar->getSaveButton(), &bar->getSaveAsButton(), &bar->getNextButton(), &bar->getPreviousButton() })
        EXPECT_EQ (button->getAlpha(), 0.0f);
}
} // namespace

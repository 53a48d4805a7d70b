#include "core/CorvaneAudioProcessor.h"
#include "core/ScratchFolder.h"
#include "core/StateBlock.h"
#include "gui/PatientWaits.h"
#include "gui/window/CorvaneAudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace
{
void savePng (const juce::Image& image, const juce::String& name)
{
    juce::FileOutputStream out (juce::File::getCurrentWorkingDirectory().getChildFile (name));
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// An editor over a folder of presets.
class EditorOverlayScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto folder = scratch.getProcessorFolders().presetFolder;
        folder.createDirectory();

        for (const auto* name : { "Default", "Air Lift", "Bass Carve", "Drum Bus Glue", "Lo-Fi Radio", "Telephone", "Vocal Presence", "Wide Sweep" })
        {
            // As the bar saves them: named, and not marked as modified.
            juce::XmlElement root ("Corvane");
            root.createNewChildElement ("PRESETNAME")->setAttribute ("id", name);
            auto* extra = root.createNewChildElement ("EXTRA");
            extra->setAttribute ("id", "reddot");
            extra->setAttribute ("value", 0);
            juce::MemoryBlock block;
            StateBlock::writeXml (root, block);
            folder.getChildFile (juce::String (name) + ".CorvanePreset").replaceWithData (block.getData(), block.getSize());
        }

        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<CorvaneAudioProcessor> (scratch.getProcessorFolders());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        editor = std::make_unique<CorvaneAudioProcessorEditor> (*processor);
        ASSERT_TRUE (pumpUntilDrained()); // what making the editor posts, as the preset bar's text
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntilDrained();
        editor.reset();
        processor.reset();
    }

    ScratchFolder scratch { "corvane-screenshots" };
    std::unique_ptr<CorvaneAudioProcessor> processor;
    std::unique_ptr<CorvaneAudioProcessorEditor> editor;
};

TEST_F (EditorOverlayScreenshotTest, AboutOverlay)
{
    editor->showAboutWindow();

    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());

    EXPECT_TRUE (editor->getAboutWindow().isVisible());
    EXPECT_FALSE (editor->getPresetBar().isVisible());
    EXPECT_EQ (editor->getAboutWindow().getBounds().getWidth(), (int) (0.7f * (float) editor->getWidth()));

    savePng (shot, "editor-about-overlay.png");
}

TEST_F (EditorOverlayScreenshotTest, DroppedDownPresetList)
{
    auto& bar = editor->getPresetBar();
    auto& box = bar.getComboBox();
    ASSERT_EQ (box.getNumItems(), 8);
    ASSERT_FALSE (bar.hasUserChosen());

    // The list the box pops up, with its look and its options, opened inside the editor instead of in a
    // window of its own (a bare X server has no window manager for the framework's window hints).
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);

    juce::PopupMenu list (*box.getRootMenu());

    for (juce::PopupMenu::MenuItemIterator iterator (list); iterator.next();)
        iterator.getItem().isTicked = iterator.getItem().itemID == box.getSelectedId();

    list.setLookAndFeel (&bar.getMenuLook());
    list.showMenuAsync (bar.getMenuLook().getOptionsForComboBoxPopupMenu (box, *label).withParentComponent (editor.get()));

    // Taken at once: a menu in a process without a focused window closes itself at its first timer tick.

    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());

    // Drawing the rows is what lets a choice in the list load a preset.
    EXPECT_TRUE (bar.hasUserChosen());

    savePng (shot, "editor-preset-list.png");
}
} // namespace

// What the open window does to the state it shows: restored values stay as stored, resizes are no edits,
// and clicks count however quickly they are released. Through the built Corvane.vst3 with its window open.

// Before the X headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>

#include "HostedCorvane.h"
#include "OpenWindow.h"
#include "OwnScreen.h"
#include "PointerInput.h"
#include "WindowManagerAtoms.h"
#include "XScreenCapture.h"
#include "common/MessagePump.h"
#include "common/ScopedHome.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
// Before the framework opens its display.
const bool windowManagerAtomsCreated = createWindowManagerAtoms();

// The tests that click run in a screen of their own, where no other test's window lies under the pointer
// and no other test's clicks land on theirs.
constexpr const char* pointerScreenVariable = "CORVANE_POINTER_SCREEN";

using Settings = std::vector<std::pair<const char*, float>>;
using ParameterValues = std::map<juce::String, juce::String>;

/** Every parameter of a state, by identifier, as the state's text holds it. */
ParameterValues parametersIn (const juce::MemoryBlock& state)
{
    ParameterValues values;

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        for (auto* parameter : xml->getChildWithTagNameIterator ("PARAM"))
            values[parameter->getStringAttribute ("id")] = parameter->getStringAttribute ("value");

    return values;
}

juce::String sectionValue (const juce::MemoryBlock& state, const juce::String& section)
{
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        if (auto* child = xml->getChildByName (section))
            return child->getStringAttribute ("value");

    return {};
}

/** Builds states on an instance without a window, as a host that saved them earlier: read once the state
    holds every value set. */
juce::MemoryBlock stateWith (const Settings& settings)
{
    HostedCorvane author;

    for (const auto& [id, value] : settings)
        author.setPlainValue (id, value);

    const auto holdsAll = [&]
    {
        auto values = parametersIn (author.getComponentState());

        for (const auto& [id, value] : settings)
            if (std::abs (values[id].getFloatValue() - value) > 0.01f + 0.001f * std::abs (value))
                return false;

        return true;
    };

    if (! pumpUntil (holdsAll))
        throw std::runtime_error ("the state never held the values set");

    return author.getComponentState();
}

// Long enough for the window's poll, at its slowest pace while shown, to have run a few times.
constexpr int steadyMilliseconds = 1000;

// The faults a window used to add to restored states: its step selectors set the cutoffs from their tables,
// its range selectors moved the band frequency into their decade.
struct RestoreCase
{
    const char* what;
    Settings shown, restored;
};

const RestoreCase restoreCases[] {
    { "a high-pass step beside its own cutoff", {}, { { "lcut", 1234.0f }, { "lcutstpslr", 5.0f } } },
    { "a low-pass step beside its own cutoff", {}, { { "hcut", 7777.0f }, { "hcutstpslr", 3.0f } } },
    { "a band range switched off over one switched on", { { "range1sw", 1.0f }, { "range1", 2.0f }, { "np1", 5000.0f } }, { { "range1sw", 0.0f }, { "range1", 0.0f }, { "np1", 5000.0f } } },
};

class HostedEditorState : public ::testing::Test
{
protected:
    /** Waits until what the window does in answer to the state has been done, and the state is steady. */
    bool stateSettles() const
    {
        return pumpUntilSteady ([this]
                                { return plugin.getComponentState(); },
                                steadyMilliseconds);
    }

    /** Clicks, and waits until the click has changed a parameter and the state has settled. */
    void clickThenSettle (const PointerInput& pointer) const
    {
        const auto before = parametersIn (plugin.getComponentState());
        pointer.click();
        EXPECT_TRUE (pumpUntil ([&]
                                { return parametersIn (plugin.getComponentState()) != before; }));
        EXPECT_TRUE (stateSettles());
    }

    void expectParametersAsStored (const juce::MemoryBlock& stored, const char* what) const
    {
        const auto expected = parametersIn (stored);
        const auto actual = parametersIn (plugin.getComponentState());
        ASSERT_FALSE (expected.empty()) << what;

        for (const auto& [id, value] : expected)
        {
            const auto found = actual.find (id);
            ASSERT_NE (found, actual.end()) << what << ": " << id;
            EXPECT_EQ (found->second, value) << what << ": " << id;
        }
    }

    ScopedHomeFolder scopedHome { "corvane-editor-state-home" };
    HostedCorvane plugin;
};
} // namespace

TEST_F (HostedEditorState, RestoredStatesKeepEveryValue)
{
    for (const auto& c : restoreCases)
    {
        const auto shown = stateWith (c.shown);
        const auto stored = stateWith (c.restored);

        for (const auto& [id, value] : c.restored)
            ASSERT_NEAR (parametersIn (stored)[id].getFloatValue(), value, 0.01f) << c.what << ": " << id;

        plugin.setComponentState (shown);
        OpenWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        EXPECT_TRUE (stateSettles()) << c.what;

        plugin.setComponentState (stored);
        EXPECT_TRUE (stateSettles()) << c.what;
        expectParametersAsStored (stored, c.what);
    }
}

TEST_F (HostedEditorState, TheAbSwitchBringsBackEveryValue)
{
    Settings stored, shown;

    for (const auto& c : restoreCases)
    {
        stored.insert (stored.end(), std::begin (c.restored), std::end (c.restored));
        shown.insert (shown.end(), std::begin (c.shown), std::end (c.shown));
    }

    if (OwnScreen::ranCurrentTestInside (pointerScreenVariable))
        return;

    const auto slotA = stateWith (stored);
    plugin.setComponentState (slotA);

    OpenWindow window (*plugin);
    ASSERT_NE (window.editor, nullptr);
    const PointerInput pointer;
    ASSERT_TRUE (pointer.isAvailable());
    ASSERT_TRUE (XScreenCapture().waitUntilPainted (window.editor->getScreenBounds()));

    // To B, which holds the start-up state and the host then gives other values, and back to A: with no
    // audio running, each switch happens half a second after its click.
    pointer.moveTo (window.onScreen (340.0f, 12.0f));
    clickThenSettle (pointer);

    plugin.setComponentState (stateWith (shown));
    EXPECT_TRUE (stateSettles());

    clickThenSettle (pointer);
    expectParametersAsStored (slotA, "slot A");
}

TEST_F (HostedEditorState, PresetsChosenInTheBarKeepEveryValue)
{
    if (OwnScreen::ranCurrentTestInside (pointerScreenVariable))
        return;

    // Listed in this order, each loaded over the one before it: the default preset (which a new instance
    // starts with) holds the band range the next one switches off.
    const std::pair<const char*, Settings> presets[] {
        { "Default", restoreCases[2].shown },
        { "1 Band range off", restoreCases[2].restored },
        { "2 High-pass step", { { "lcut", 1234.0f }, { "lcutstpslr", 5.0f }, { "stepped", 1.0f } } },
        { "3 Low-pass step", restoreCases[1].restored },
    };

    // All made before the folder has any: an instance starts with the default preset.
    std::vector<juce::MemoryBlock> states;

    for (const auto& preset : presets)
        states.push_back (stateWith (preset.second));

    const auto presetFolder = scopedHome.home.getChildFile ("Documents/Vandrell/Corvane/Presets");
    ASSERT_TRUE (presetFolder.createDirectory());
    juce::Array<juce::File> files;

    for (size_t i = 0; i < states.size(); ++i)
    {
        files.add (presetFolder.getChildFile (juce::String (presets[i].first) + ".CorvanePreset"));
        ASSERT_TRUE (files.getLast().replaceWithData (states[i].getData(), states[i].getSize()));
    }

    HostedCorvane user;
    OpenWindow window (*user);
    ASSERT_NE (window.editor, nullptr);
    const PointerInput pointer;
    ASSERT_TRUE (pointer.isAvailable());
    ASSERT_TRUE (XScreenCapture().waitUntilPainted (window.editor->getScreenBounds()));

    // As listed, the files hold their list positions in "patch": what each load must bring back.
    const auto stored = [&files] (int index)
    {
        juce::MemoryBlock data;
        files[index].loadFileAsData (data);
        return data;
    };

    const auto chooseWith = [&] (juce::Point<float> arrow, int index)
    {
        const auto expected = parametersIn (stored (index));
        const auto loaded = [&]
        { return parametersIn (user.getComponentState())["patch"] == expected.at ("patch"); };

        // A click that was lost is clicked again; each gets long enough to be answered even in a slow
        // (sanitised) build on a loaded machine, so that a late answer cannot step twice.
        pointer.moveTo (window.onScreen (arrow.x, arrow.y));

        for (int attempt = 0; attempt < 3 && ! loaded(); ++attempt)
        {
            pointer.click();
            pumpUntil (loaded, 20000);
        }

        // What the window does in answer to the load is done before the values are compared.
        EXPECT_TRUE (pumpUntil ([&]
                                { return parametersIn (user.getComponentState()) == expected; }))
            << presets[index].first;
        EXPECT_TRUE (pumpUntilSteady ([&user]
                                      { return user.getComponentState(); },
                                      steadyMilliseconds));

        const auto actual = parametersIn (user.getComponentState());

        for (const auto& [id, value] : expected)
            EXPECT_EQ (actual.count (id) != 0 ? actual.at (id) : "missing", value) << presets[index].first << ": " << id;
    };

    // The bar's arrows, each 11 pixels wide, beside the list in the bar centred at (600, 12) of the design frame.
    const juce::Point<float> next { 722.5f, 12.0f }, previous { 477.5f, 12.0f };
    ASSERT_EQ (parametersIn (user.getComponentState()), parametersIn (stored (0))) << "a new instance starts with the default preset";

    for (int index = 1; index < (int) std::size (presets); ++index)
        chooseWith (next, index);

    for (int index = (int) std::size (presets) - 2; index >= 0; --index)
        chooseWith (previous, index);
}

TEST_F (HostedEditorState, AResizeReachesTheHostAsStateAndLeavesTheModifiedMarkerToEdits)
{
    struct HostNotices : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { stateChanges += details.nonParameterStateChanged ? 1 : 0; }

        int stateChanges = 0;
    } host;

    plugin->addListener (&host);
    const auto lcut = plugin.findParameter ("lcut")->getValue();

    {
        OpenWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);

        // Sizes are kept once the window has been open for a moment (by then the marker counts edits).
        ASSERT_TRUE (window.resizeUntilKept ({ 1000, 671 }, [this]
                                             { return sectionValue (plugin.getComponentState(), "MODERNW") == "1000"; }));
        EXPECT_TRUE (pumpUntil ([&host]
                                { return host.stateChanges >= 1; }))
            << "the host learns that there is something to save";

        // An edit is marked at the window's next poll or paint: both have run by the time the state is steady.
        EXPECT_TRUE (stateSettles());
        EXPECT_NE (sectionValue (plugin.getComponentState(), "EXTRA"), "1") << "a resize is no edit";

        // One edit after the resize shows the marker.
        plugin.setPlainValue ("mix", 0.3f);
        EXPECT_TRUE (pumpUntil ([this]
                                { return sectionValue (plugin.getComponentState(), "EXTRA") == "1"; }));
        EXPECT_EQ (plugin.findParameter ("lcut")->getValue(), lcut);
    }

    plugin->removeListener (&host);
}

TEST_F (HostedEditorState, APressAndReleaseInOneTurnStepTheOversamplingType)
{
    if (OwnScreen::ranCurrentTestInside (pointerScreenVariable))
        return;

    plugin.setPlainValue ("x2", 1.0f); // the type selector shows while oversampling is on
    OpenWindow window (*plugin);
    ASSERT_NE (window.editor, nullptr);
    const PointerInput pointer;
    ASSERT_TRUE (pointer.isAvailable());

    ASSERT_TRUE (XScreenCapture().waitUntilPainted (window.editor->getScreenBounds()));
    pointer.moveTo (window.onScreen (238.0f, 12.5f));

    // Each click steps the type once: it steps, and nothing more follows once the state has settled.
    for (int click = 0; click < 3; ++click)
    {
        const auto type = [this]
        { return parametersIn (plugin.getComponentState())["oversampletype"].getIntValue(); };
        const auto before = type();
        pointer.click();
        EXPECT_TRUE (pumpUntil ([&]
                                { return type() != before; }))
            << "click " << click;
        EXPECT_TRUE (stateSettles());
        EXPECT_EQ (type(), (before + 1) % 3) << "click " << click;
    }
}

/*
 * Builds the top row in three steps. The constructor ties the switches to their parameters. addTo
 * gives them looks and listeners and makes them the window's children. layOut sizes them by name
 * from the layout's table. Clicks come back through buttonClicked, which acts only for the menu,
 * oversampling and stepped-mode buttons; the other switches work through their attachments, and
 * the A/B pair through whoever holds their getters.
 */
#include "gui/window/TopRow.h"

#include "core/ParameterIDs.h"
#include "gui/images/GuiImages.h"
#include "gui/panel/PanelLayout.h"

#include <algorithm>
#include <cstring>

TopRow::TopRow (EditorInterface& p, MainPanel& panelToStep)
    : audioProcessor (p)
    , panel (panelToStep)
{
    // Every button, the menu and A/B buttons included, flips its own state on a click; the
    // attachments and buttonClicked read that state.
    for (auto* button : { &x2Button, &menuButton, &dphaseButton, &wphaseButton, &sidechainButton, &steppedButton, &abButton, &abCopyButton, &onoffButton, &delayposButton, &mubtnButton })
        button->setClickingTogglesState (true);

    // Each attachment sets its button from the parameter's current value when it is made, so the
    // row starts in the restored state.
    auto& tree = audioProcessor.getValueTreeState();
    dphaseAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::dphase, dphaseButton);
    wphaseAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::wphase, wphaseButton);
    sidechainAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::sidechain, sidechainButton);
    steppedAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::stepped, steppedButton);
    x2Attachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::x2, x2Button);

    // Attached only when the tree has this parameter; without it the selector stays unattached.
    if (auto* oversampletype = tree.getParameter (ParameterIDs::oversampletype))
        oversampletypeAttachment = std::make_unique<juce::SliderParameterAttachment> (*oversampletype, oversampletypeSlider, tree.undoManager);

    onoffAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::onoff, onoffButton);
    mubtnAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::mubtn, mubtnButton);
    delayposAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::delaypos, delayposButton);
}

TopRow::~TopRow()
{
    // The attachments are dropped in reverse order of creation, before any look is cleared.
    delayposAttachment.reset();
    mubtnAttachment.reset();
    onoffAttachment.reset();
    oversampletypeAttachment.reset();
    x2Attachment.reset();
    steppedAttachment.reset();
    sidechainAttachment.reset();
    wphaseAttachment.reset();
    dphaseAttachment.reset();

    // Each button given a look in addTo lets go of it here; mubtn and delaypos never had one.
    for (auto* button : { &x2Button, &menuButton, &dphaseButton, &wphaseButton, &sidechainButton, &steppedButton, &abButton, &abCopyButton, &onoffButton })
        button->setLookAndFeel (nullptr);

    oversampletypeSlider.setLookAndFeel (nullptr);
}

//==============================================================================
void TopRow::addTo (juce::Component& window)
{
    menuButtonLAF.setFlashMode (menuButton);
    menuButtonLAF.setStripType (GuiImages::SwitchStrip::menu);
    menuButton.setLookAndFeel (&menuButtonLAF);
    menuButton.addListener (this);
    window.addAndMakeVisible (menuButton);

    abButtonLAF.setRole (ABPresetButtonLAF::Role::abSwitch);
    abButton.setLookAndFeel (&abButtonLAF);
    window.addAndMakeVisible (abButton);

    abCopyButtonLAF.setRole (ABPresetButtonLAF::Role::copyButton);
    abCopyButton.setLookAndFeel (&abCopyButtonLAF);
    window.addAndMakeVisible (abCopyButton);

    // This array and switchStrips are matched by index: switches[i] draws switchStrips[i], so a
    // new switch needs its strip at the same position.
    const std::pair<juce::ToggleButton*, ButtonsLAF*> switches[] { { &dphaseButton, &dphaseButtonLAF },
                                                                   { &wphaseButton, &wphaseButtonLAF },
                                                                   { &sidechainButton, &sidechainButtonLAF },
                                                                   { &steppedButton, &steppedButtonLAF } };
    const GuiImages::SwitchStrip switchStrips[] { GuiImages::SwitchStrip::dryPhase, GuiImages::SwitchStrip::wetPhase, GuiImages::SwitchStrip::sidechain, GuiImages::SwitchStrip::stepped };

    for (size_t i = 0; i < std::size (switches); ++i)
    {
        switches[i].second->setStripType (switchStrips[i]);
        switches[i].first->setLookAndFeel (switches[i].second);
        window.addAndMakeVisible (switches[i].first);
    }

    // Only the menu, stepped and oversampling buttons have the row as listener, so buttonClicked
    // sees no others.
    steppedButton.addListener (this);

    oversampletypeSlider.setLookAndFeel (&oversampletypeSliderLAF);
    oversampletypeSliderLAF.watchClicksOn (oversampletypeSlider);
    window.addAndMakeVisible (oversampletypeSlider);

    // The selector's visibility follows the switch from here on, starting with its restored state.
    x2Button.addListener (this);
    x2Button.setLookAndFeel (&x2ButtonLAF);
    buttonClicked (&x2Button);
    window.addAndMakeVisible (x2Button);

    onoffButtonLAF.setStripType (GuiImages::SwitchStrip::topRowBypass);
    onoffButton.setLookAndFeel (&onoffButtonLAF);
    window.addAndMakeVisible (onoffButton);

    // Without a look of their own and without bounds: they exist for their parameters and the menu.
    window.addAndMakeVisible (mubtnButton);
    window.addAndMakeVisible (delayposButton);
}

juce::Rectangle<int> TopRow::getPlace (const char* name, int width, int height)
{
    // Searched by strcmp on the name; the name must be one in the table, and debug builds stop at
    // the assertion otherwise.
    const auto* place = std::find_if (std::begin (PanelLayout::topRow),
                                      std::end (PanelLayout::topRow),
                                      [name] (const PanelLayout::Place& p)
                                      { return std::strcmp (p.name, name) == 0; });
    jassert (place != std::end (PanelLayout::topRow));

    return PanelLayout::scaled (*place, width, height);
}

void TopRow::place (juce::Component& control, const char* name, int width, int height, ButtonsLAF* lookAndFeel)
{
    const auto bounds = getPlace (name, width, height);

    // Only ButtonsLAF looks are told the placed width and height; the other controls get bounds
    // alone.
    if (lookAndFeel != nullptr)
        lookAndFeel->setKnobSize (bounds.getWidth(), bounds.getHeight());

    control.setBounds (bounds);
}

// mubtn and delaypos are never placed, so they keep empty bounds.
void TopRow::layOut (int width, int height)
{
    place (menuButton, "menu", width, height, &menuButtonLAF);
    place (abButton, "ab", width, height, nullptr);
    place (abCopyButton, "abCopy", width, height, nullptr);
    place (onoffButton, "onoff", width, height, &onoffButtonLAF);
    place (dphaseButton, "dphase", width, height, &dphaseButtonLAF);
    place (wphaseButton, "wphase", width, height, &wphaseButtonLAF);
    place (sidechainButton, "sidechain", width, height, &sidechainButtonLAF);
    place (steppedButton, "stepped", width, height, &steppedButtonLAF);
    place (x2Button, "x2", width, height, nullptr);
    place (oversampletypeSlider, "oversampletype", width, height, nullptr);
}

void TopRow::setVisible (bool visible)
{
    menuButton.setVisible (visible);
    onoffButton.setVisible (visible);
    dphaseButton.setVisible (visible);
    wphaseButton.setVisible (visible);
    sidechainButton.setVisible (visible);
    steppedButton.setVisible (visible);
    // Both tests must pass: a hidden row hides everything, and a shown row shows x2 only at an
    // offered rate, e.g. at 192000 but not at 384000. The selector shows only while x2 is on.
    x2Button.setVisible (visible && isOversamplingOffered (audioProcessor.getEditorSampleRate()));
    oversampletypeSlider.setVisible (visible && x2Button.getToggleState());
    abButton.setVisible (visible);
    abCopyButton.setVisible (visible);
}

//==============================================================================
void TopRow::buttonClicked (juce::Button* button)
{
    // Reached by clicks, by toggle states set with a notification (the attachments' restores and
    // automation) and once directly from addTo.
    if (button == &menuButton)
    {
        if (onMenuClicked != nullptr)
            onMenuClicked();
    }
    else if (button == &x2Button)
    {
        oversampletypeSlider.setVisible (x2Button.getToggleState());
    }
    else if (button == &steppedButton)
    {
        const auto stepped = steppedButton.getToggleState();

        // Only the user's click moves the cutoffs onto steps; a restored or automated mode shows or hides
        // the selectors and leaves the frequencies as they are.
        if (stepped && FrequencyReactions::isMadeOnTheControl (steppedButton, audioProcessor.getValueTreeState().getParameter (ParameterIDs::stepped)))
            panel.getFrequencyReactions().moveSelectorsToKnobs();

        // Shown or hidden on every change of the mode, whether the user clicked or not.
        panel.showStepSelectors (stepped);
    }
}

juce::Button& TopRow::getButton (const juce::String& name)
{
    // The names layOut uses for the buttons, plus mubtn and delaypos.
    const std::pair<const char*, juce::Button*> buttons[] {
        { "onoff", &onoffButton },
        { "dphase", &dphaseButton },
        { "wphase", &wphaseButton },
        { "sidechain", &sidechainButton },
        { "stepped", &steppedButton },
        { "x2", &x2Button },
        { "ab", &abButton },
        { "abCopy", &abCopyButton },
        { "menu", &menuButton },
        { "mubtn", &mubtnButton },
        { "delaypos", &delayposButton },
    };

    for (const auto& entry : buttons)
        if (name == entry.first)
            return *entry.second;

    // An unknown name stops debug builds; otherwise the menu button is returned, so the caller
    // always gets a reference.
    jassertfalse;
    return menuButton;
}

#include "gui/window/CorvaneAudioProcessorEditor.h"

#include "core/ParameterIDs.h"
#include "dsp/sections/CutoffSteps.h"
#include "gui/images/GuiImages.h"
#include "gui/panel/PanelLayout.h"
#include "gui/window/ScreenVisibility.h"
#include "gui/window/XErrorGuard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// X11 keeps window sizes in 16 bits: a stored size beyond that is no size any screen could show.
constexpr double largestPixelSize = 32767.0;
} // namespace

//==============================================================================
CorvaneAudioProcessorEditor::CorvaneAudioProcessorEditor (EditorInterface& p)
    : juce::AudioProcessorEditor (p.getAudioProcessor())
    , presetBar (p)
    , aboutWindow (p)
    , audioProcessor (p)
    , panel (p)
{
    // Before the window exists, and beyond it: the host may destroy its window under ours at any time.
    XErrorGuard::holdUntilShutdown();

    for (auto* button : { &x2Button, &menuButton, &dphaseButton, &wphaseButton, &sidechainButton, &steppedButton, &abButton, &abCopyButton, &onoffButton, &delayposButton, &mubtnButton })
        button->setClickingTogglesState (true);

    auto& tree = audioProcessor.getValueTreeState();
    dphaseAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::dphase, dphaseButton);
    wphaseAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::wphase, wphaseButton);
    sidechainAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::sidechain, sidechainButton);
    steppedAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::stepped, steppedButton);
    x2Attachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::x2, x2Button);

    if (auto* oversampletype = tree.getParameter (ParameterIDs::oversampletype))
        oversampletypeAttachment = std::make_unique<juce::SliderParameterAttachment> (*oversampletype, oversampletypeSlider, tree.undoManager);

    onoffAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::onoff, onoffButton);
    mubtnAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::mubtn, mubtnButton);
    delayposAttachment = std::make_unique<ButtonAttachment> (tree, ParameterIDs::delaypos, delayposButton);

    applyInitialSize();
    addAndMakeVisible (panel);

    menu.onAbout = [this]
    { showAboutWindow(); };
    menu.onSetDefaultSize = [this]
    { audioProcessor.getSettings().saveWindowSize (getWidth(), getHeight()); };

    presetBar.setMenuColour (juce::Colour (0xff555555));
    presetBar.onPresetLoaded = [this]
    { takeLoadedPresetIntoBothAbSlots(); };
    addAndMakeVisible (presetBar);

    aboutWindow.onClose = [this]
    {
        setControlsVisible (true);
        repaint();
    };
    addChildComponent (aboutWindow);

    menuButtonLAF.setFlashMode (menuButton);
    menuButtonLAF.setStripType (GuiImages::SwitchStrip::menu);
    menuButton.setLookAndFeel (&menuButtonLAF);
    menuButton.addListener (this);
    addAndMakeVisible (menuButton);

    abButtonLAF.setRole (ABPresetButtonLAF::Role::abSwitch);
    abButton.setLookAndFeel (&abButtonLAF);
    abButton.addListener (this);
    addAndMakeVisible (abButton);

    abCopyButtonLAF.setRole (ABPresetButtonLAF::Role::copyButton);
    abCopyButton.setLookAndFeel (&abCopyButtonLAF);
    abCopyButton.addListener (this);
    addAndMakeVisible (abCopyButton);

    const std::pair<juce::ToggleButton*, ButtonsLAF*> switches[] { { &dphaseButton, &dphaseButtonLAF },
                                                                   { &wphaseButton, &wphaseButtonLAF },
                                                                   { &sidechainButton, &sidechainButtonLAF },
                                                                   { &steppedButton, &steppedButtonLAF } };
    const GuiImages::SwitchStrip switchStrips[] { GuiImages::SwitchStrip::dryPhase, GuiImages::SwitchStrip::wetPhase, GuiImages::SwitchStrip::sidechain, GuiImages::SwitchStrip::stepped };

    for (size_t i = 0; i < std::size (switches); ++i)
    {
        switches[i].second->setStripType (switchStrips[i]);
        switches[i].first->setLookAndFeel (switches[i].second);
        addAndMakeVisible (switches[i].first);
    }

    steppedButton.addListener (this);

    oversampletypeSlider.setLookAndFeel (&oversampletypeSliderLAF);
    oversampletypeSliderLAF.watchClicksOn (oversampletypeSlider);
    addAndMakeVisible (oversampletypeSlider);

    x2Button.addListener (this);
    x2Button.setLookAndFeel (&x2ButtonLAF);
    buttonClicked (&x2Button);
    addAndMakeVisible (x2Button);

    onoffButtonLAF.setStripType (GuiImages::SwitchStrip::topRowBypass);
    onoffButton.setLookAndFeel (&onoffButtonLAF);
    addAndMakeVisible (onoffButton);

    // Without a look of their own and without bounds: they exist for their parameters and the menu.
    mubtnButton.addListener (this);
    addAndMakeVisible (mubtnButton);
    delayposButton.addListener (this);
    addAndMakeVisible (delayposButton);

    audioProcessor.setEditorSize ({ baseWidth, baseHeight });

    // Opening the window runs the A/B click once; it asks for the slot that is (or is about to be)
    // active, so it moves no state.
    abButton.setToggleState (audioProcessor.isAbSlotARequested(), juce::dontSendNotification);
    buttonClicked (&abButton);
    followActiveAbSlot();

    windowPoll.onTick = [this]
    { pollDisplays(); };
    windowPoll.onSeenChanged = [this] (bool isSeen)
    { setWindowSeen (isSeen); };
}

CorvaneAudioProcessorEditor::~CorvaneAudioProcessorEditor()
{
    delayposAttachment.reset();
    mubtnAttachment.reset();
    onoffAttachment.reset();
    oversampletypeAttachment.reset();
    x2Attachment.reset();
    steppedAttachment.reset();
    sidechainAttachment.reset();
    wphaseAttachment.reset();
    dphaseAttachment.reset();

    for (auto* button : { &x2Button, &menuButton, &dphaseButton, &wphaseButton, &sidechainButton, &steppedButton, &abButton, &abCopyButton, &onoffButton })
        button->setLookAndFeel (nullptr);

    oversampletypeSlider.setLookAndFeel (nullptr);
}

//==============================================================================
void CorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // A window shown again is usually painted before its poll's next look would find it.
    windowPoll.windowPainted();
    preparePictures (g);
    pictures.setPaintingLease (pictureLease.get());

    const auto bounds = getLocalBounds().toFloat();

    if (aboutWindow.isShown())
    {
        if (blurredSnapshot.isValid())
            g.drawImage (blurredSnapshot, bounds, juce::RectanglePlacement::stretchToFit);

        g.setColour (overlayColour);
        g.setOpacity (0.2f);
        g.fillAll();
    }
    else
    {
        drawBackground (g);
    }
}

void CorvaneAudioProcessorEditor::paintOverChildren (juce::Graphics&) { pictures.setPaintingLease (nullptr); }

void CorvaneAudioProcessorEditor::drawBackground (juce::Graphics& g)
{
    pictures.drawFrame (g, GuiImages::backgroundImage, 1, 0, getLocalBounds().toFloat(), getLocalBounds());
}

void CorvaneAudioProcessorEditor::setPicturesInUse (bool inUse)
{
    if (! inUse)
    {
        pictureLease.reset();
        preparedScale = 0.0f;
    }
    else if (pictureLease == nullptr)
    {
        pictureLease = std::make_unique<PictureStore::Lease> (pictures);
    }
}

void CorvaneAudioProcessorEditor::preparePictures (juce::Graphics& g)
{
    // Once per size and display scale: a pass that draws the part of the window being painted into a
    // scratch image without its pictures lists them, and the store decodes them side by side before the
    // real paint draws them. Only that part: what paints has side effects (the preset bar's marker).
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto clip = g.getClipBounds();

    if (pictureLease != nullptr && scale == preparedScale && getLocalBounds() == preparedBounds)
        return;

    setPicturesInUse (true);
    preparedScale = scale;
    preparedBounds = getLocalBounds();

    const auto width = juce::roundToInt ((float) getWidth() * scale), height = juce::roundToInt ((float) getHeight() * scale);

    if (width <= 0 || height <= 0)
        return;

    pictures.gatherAndDecode (*pictureLease, [&]
                              {
        juce::Image scratch (juce::Image::ARGB, width, height, false);
        juce::Graphics pass (scratch);
        pass.addTransform (juce::AffineTransform::scale (scale));
        pass.reduceClipRegion (clip);
        drawBackground (pass);

        for (auto* child : getChildren())
        {
            if (! child->isVisible() || ! child->getBounds().intersects (clip))
                continue;

            juce::Graphics::ScopedSaveState state (pass);
            pass.reduceClipRegion (child->getBounds());
            pass.setOrigin (child->getPosition());
            child->paintEntireComponent (pass, false);
        } });
}

void CorvaneAudioProcessorEditor::takeLoadedPresetIntoBothAbSlots()
{
    // A preset loaded or saved in the bar becomes both A/B slots, with A active.
    audioProcessor.takeStateIntoBothAbSlots();
    abButton.setToggleState (true, juce::dontSendNotification);
    buttonClicked (&abButton);
    storeVersion();
}

void CorvaneAudioProcessorEditor::followPresetBar()
{
    // The bar shows the modified marker when it paints; an edit it has not shown yet waits until the
    // window can be seen.
    const auto count = audioProcessor.getParameterChangeCount();

    if (count != lastParameterChangeCount && ScreenVisibility::isOnScreen (*this))
    {
        if (presetBar.getModifiedFlag() != 1)
            presetBar.repaint();

        lastParameterChangeCount = count;
    }
}

void CorvaneAudioProcessorEditor::placeTopRowControl (juce::Component& control, const char* name, ButtonsLAF* lookAndFeel)
{
    const auto* place = std::find_if (std::begin (PanelLayout::topRow),
                                      std::end (PanelLayout::topRow),
                                      [name] (const PanelLayout::Place& p)
                                      { return std::strcmp (p.name, name) == 0; });
    jassert (place != std::end (PanelLayout::topRow));

    const auto bounds = PanelLayout::scaled (*place, getWidth(), getHeight());

    if (lookAndFeel != nullptr)
        lookAndFeel->setKnobSize (bounds.getWidth(), bounds.getHeight());

    control.setBounds (bounds);
}

void CorvaneAudioProcessorEditor::resized()
{
    updateResizeLimits();

    const auto width = getWidth();
    const auto height = getHeight();

    panel.setBounds (0, 0, width, height);

    placeTopRowControl (presetBar, "presetBar", nullptr);
    placeTopRowControl (menuButton, "menu", &menuButtonLAF);

    const auto aboutWidth = (int) (0.7 * width);
    const auto aboutHeight = (int) (0.3 * width);
    aboutWindow.setBounds ((int) (0.5 * width) - aboutWidth / 2, (int) (0.5 * height) - aboutHeight / 2, aboutWidth, aboutHeight);

    placeTopRowControl (abButton, "ab", nullptr);
    placeTopRowControl (abCopyButton, "abCopy", nullptr);
    placeTopRowControl (onoffButton, "onoff", &onoffButtonLAF);
    placeTopRowControl (dphaseButton, "dphase", &dphaseButtonLAF);
    placeTopRowControl (wphaseButton, "wphase", &wphaseButtonLAF);
    placeTopRowControl (sidechainButton, "sidechain", &sidechainButtonLAF);
    placeTopRowControl (steppedButton, "stepped", &steppedButtonLAF);
    placeTopRowControl (x2Button, "x2", nullptr);
    placeTopRowControl (oversampletypeSlider, "oversampletype", nullptr);

    sizeStore.windowResized();
}

//==============================================================================
juce::Point<int> CorvaneAudioProcessorEditor::getMaximumWindowSize()
{
    juce::Rectangle<int> area;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (! display.userArea.isEmpty())
            area = area.isEmpty() ? display.userArea : area.getUnion (display.userArea);

    return { (int) (0.9 * area.getWidth()), (int) (0.9 * area.getHeight()) };
}

int CorvaneAudioProcessorEditor::toSanePixelSize (double value, int designSize, int minimum, int maximum)
{
    if (! std::isfinite (value) || value > largestPixelSize)
        return designSize;

    return (int) juce::jlimit ((double) minimum, (double) juce::jmax (minimum, maximum), value);
}

void CorvaneAudioProcessorEditor::applyInitialSize()
{
    const auto& settings = audioProcessor.getSettings();
    const auto designSize = audioProcessor.getEditorSize();
    auto width = settings.getWindowWidth() >= 1 ? (double) settings.getWindowWidth() : (double) designSize.x;
    auto height = settings.getWindowHeight() >= 1 ? (double) settings.getWindowHeight() : (double) designSize.y;

    const auto storedWidth = (double) presetBar.getStateValue ("width", "MODERNW");
    const auto storedHeight = (double) presetBar.getStateValue ("height", "MODERNH");

    if (storedWidth > 0.0 && storedHeight > 0.0)
    {
        width = storedWidth;
        height = storedHeight;
    }

    // Stored sizes come from files: only a size that a screen here can show is taken.
    const auto maximum = getMaximumWindowSize();
    setSize (toSanePixelSize (width, (int) baseWidth, (int) designSize.x, maximum.x),
             toSanePixelSize (height, (int) baseHeight, (int) designSize.y, maximum.y));
    updateResizeLimits();
}

void CorvaneAudioProcessorEditor::updateResizeLimits()
{
    const auto designSize = audioProcessor.getEditorSize();
    const auto minimumWidth = (int) designSize.x;
    const auto minimumHeight = (int) designSize.y;
    const auto maximum = getMaximumWindowSize();
    const auto maximumWidth = juce::jmax (minimumWidth, maximum.x);
    const auto maximumHeight = juce::jmax (minimumHeight, maximum.y);
    const auto aspectRatio = juce::jmax (0.0, (double) designSize.x / (double) designSize.y);

    if (resizableCorner == nullptr)
        setResizable (true, true);

    auto* constrainer = getConstrainer();

    // Setting the limits rebuilds the corner resizer, which would end a drag of it in progress: only
    // limits that have changed are set again.
    if (constrainer->getMinimumWidth() == minimumWidth && constrainer->getMinimumHeight() == minimumHeight
        && constrainer->getMaximumWidth() == maximumWidth && constrainer->getMaximumHeight() == maximumHeight
        && constrainer->getFixedAspectRatio() == aspectRatio)
        return;

    constrainer->setFixedAspectRatio (aspectRatio);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
}

//==============================================================================
void CorvaneAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &menuButton)
    {
        menu.create().showMenuAsync (juce::PopupMenu::Options(),
                                     [safeThis = SafePointer<CorvaneAudioProcessorEditor> (this)] (int result)
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->menu.itemChosen (result);
                                     });
        repaint();
    }
    else if (button == &abButton)
    {
        repaint (abCopyButton.getBounds());
        audioProcessor.requestAbSwitch (abButton.getToggleState());

        // The constructor runs this click too, before there is a window to repaint.
        if (getPeer() != nullptr)
            requestDelayedRepaint();
    }
    else if (button == &abCopyButton)
    {
        abCopyButtonLAF.triggerFlash();
        audioProcessor.copyStateToAbSlot (! abButton.getToggleState());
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

        panel.showStepSelectors (stepped);
    }
}

void CorvaneAudioProcessorEditor::timerCallback()
{
    stopTimer();
    repaint();
}

void CorvaneAudioProcessorEditor::pollDisplays()
{
    watchSampleRate();
    followActiveAbSlot();
    followPresetBar();
    panel.pollRings();
}

void CorvaneAudioProcessorEditor::setWindowSeen (bool isSeen)
{
    // Out of sight the pictures are not needed; the next paint takes them again.
    if (! isSeen)
        setPicturesInUse (false);

    if (! isSeen || everSeen)
        return;

    // The first sight of the window is its opening: sizes set from now on are the user's, and the
    // parameter changes that the restored state sets off are not edits.
    everSeen = true;
    sizeStore.windowOpened();
    presetBar.startQuietSecond();
}

void CorvaneAudioProcessorEditor::watchSampleRate()
{
    const auto rate = (int) processor.getSampleRate();

    if (rate == audioProcessor.getEditorSampleRate())
        return;

    audioProcessor.setEditorSampleRate (rate);

    if (rate > 96000)
    {
        rememberedOversamplingType = audioProcessor.getDeliveredValue (ParameterIDs::oversampletype);
    }
    else if (rememberedOversamplingType > -1.0f)
    {
        oversampletypeSlider.setValue (rememberedOversamplingType, juce::sendNotificationSync);
    }

    oversampletypeSliderLAF.updateForSampleRate (rate);

    if (rate > 192000)
    {
        if (x2Button.getToggleState())
        {
            x2Button.setToggleState (false, juce::sendNotificationSync);
            x2Button.setVisible (false);
        }
    }
    else
    {
        x2Button.setVisible (true);
    }

    const auto maximum = CutoffSteps::lowPassMaximumForSampleRate (rate);
    auto& hcut = panel.getSlider (ParameterIDs::hcut);
    FrequencyReactions::setLpfKnobMaximum (maximum, hcut);
    audioProcessor.setLpfMaximum ((float) maximum);
    hcut.setDoubleClickReturnValue (true, maximum, juce::ModifierKeys::altModifier);
}

void CorvaneAudioProcessorEditor::followActiveAbSlot()
{
    // The copy button points from the active slot to the other one.
    const auto direction = audioProcessor.isAbSlotAActive() ? ABPresetButtonLAF::CopyDirection::towardsB
                                                            : ABPresetButtonLAF::CopyDirection::towardsA;

    if (direction == abCopyButtonLAF.getCopyDirection())
        return;

    abCopyButtonLAF.setCopyDirection (direction);
    abCopyButton.repaint();
}

//==============================================================================
void CorvaneAudioProcessorEditor::showAboutWindow()
{
    const auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);

    aboutWindow.show();
    setControlsVisible (false);

    blurredSnapshot = snapshot.createCopy();
    juce::ImageConvolutionKernel blur (7);
    blur.createGaussianBlur (3.0f);
    blur.applyToImage (blurredSnapshot, snapshot, snapshot.getBounds());

    repaint();
}

void CorvaneAudioProcessorEditor::setControlsVisible (bool visible)
{
    panel.setVisible (visible);
    presetBar.setVisible (visible);
    menuButton.setVisible (visible);
    onoffButton.setVisible (visible);
    dphaseButton.setVisible (visible);
    wphaseButton.setVisible (visible);
    sidechainButton.setVisible (visible);
    steppedButton.setVisible (visible);
    // Above 192 kHz the oversampling switch stays hidden.
    x2Button.setVisible (visible && audioProcessor.getEditorSampleRate() <= 192000);
    oversampletypeSlider.setVisible (visible && x2Button.getToggleState());
    abButton.setVisible (visible);
    abCopyButton.setVisible (visible);
}

void CorvaneAudioProcessorEditor::storeVersion()
{
    presetBar.setStateValue (aboutWindow.versionText, "ver", "VERSION");
}

void CorvaneAudioProcessorEditor::requestDelayedRepaint()
{
    startTimer (delayedRepaintMs);
}

//==============================================================================

juce::Button& CorvaneAudioProcessorEditor::getTopRowButton (const juce::String& name)
{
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

    jassertfalse;
    return menuButton;
}

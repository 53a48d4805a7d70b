#include "gui/window/CorvaneAudioProcessorEditor.h"

#include "gui/images/GuiImages.h"
#include "gui/panel/PanelLayout.h"
#include "gui/window/XErrorGuard.h"

//==============================================================================
CorvaneAudioProcessorEditor::CorvaneAudioProcessorEditor (EditorInterface& p)
    : juce::AudioProcessorEditor (p.getAudioProcessor())
    , audioProcessor (p)
    , presetBar (p)
    , aboutWindow (p)
    , panel (p)
{
    // Before the window exists, and beyond it: the host may destroy its window under ours at any time.
    XErrorGuard::holdUntilShutdown();

    sizing.applyInitialSize();
    addAndMakeVisible (panel);

    menu.onAbout = [this]
    { showAboutWindow(); };
    menu.onSetDefaultSize = [this]
    { sizing.saveAsDefaultSize(); };

    presetBar.setMenuColour (juce::Colour (0xff555555));
    presetBar.onPresetLoaded = [this]
    { presetFollowUps.presetLoaded(); };
    addAndMakeVisible (presetBar);

    aboutWindow.onClose = [this]
    {
        setControlsVisible (true);
        repaint();
    };
    addChildComponent (aboutWindow);

    // Above the panel, which covers the whole window; the About overlay hides them while it shows.
    topRow.onMenuClicked = [this]
    { showMenu(); };
    topRow.addTo (*this);

    audioProcessor.setEditorSize ({ PanelLayout::designWidth, PanelLayout::designHeight });

    // The swap comes once the output has dipped: the window is drawn again a moment later. Opening the
    // window asks for a slot too, before there is a window to draw.
    abComparison.onSlotRequested = [this]
    {
        if (getPeer() != nullptr)
            startTimer (delayedRepaintMs);
    };
    abComparison.showRequestedSlot();

    windowPoll.onTick = [this]
    { return pollDisplays(); };
    windowPoll.onSeenChanged = [this] (bool isSeen)
    { setWindowSeen (isSeen); };
}

CorvaneAudioProcessorEditor::~CorvaneAudioProcessorEditor() = default;

//==============================================================================
void CorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // A window shown again is usually painted before its poll's next look would find it.
    windowPoll.windowPainted();
    pictures.beginPaint (g);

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

void CorvaneAudioProcessorEditor::paintOverChildren (juce::Graphics&) { pictures.endPaint(); }

void CorvaneAudioProcessorEditor::drawBackground (juce::Graphics& g)
{
    pictures.getStore().drawFrame (g, GuiImages::backgroundImage, 1, 0, getLocalBounds().toFloat(), getLocalBounds());
}

void CorvaneAudioProcessorEditor::resized()
{
    sizing.updateResizeLimits();

    const auto width = getWidth();
    const auto height = getHeight();

    panel.setBounds (0, 0, width, height);
    presetBar.setBounds (TopRow::getPlace ("presetBar", width, height));

    const auto aboutWidth = (int) (0.7 * width);
    const auto aboutHeight = (int) (0.3 * width);
    aboutWindow.setBounds ((int) (0.5 * width) - aboutWidth / 2, (int) (0.5 * height) - aboutHeight / 2, aboutWidth, aboutHeight);

    topRow.layOut (width, height);
    sizeStore.windowResized();
}

//==============================================================================
void CorvaneAudioProcessorEditor::timerCallback()
{
    stopTimer();
    repaint();
}

bool CorvaneAudioProcessorEditor::pollDisplays()
{
    // Every part is polled on every tick.
    const auto rateChanged = sampleRateWatch.check();
    const auto slotChanged = abComparison.followActiveSlot();
    const auto editsChanged = presetFollowUps.followEdits();
    const auto ringsChanged = panel.pollRings();
    return rateChanged || slotChanged || editsChanged || ringsChanged;
}

void CorvaneAudioProcessorEditor::setWindowSeen (bool isSeen)
{
    // Out of sight the pictures are not needed; the next paint takes them again.
    if (! isSeen)
        pictures.setInUse (false);

    if (! isSeen || everSeen)
        return;

    // The first sight of the window is its opening: sizes set from now on are the user's, and the
    // parameter changes that the restored state sets off are not edits.
    everSeen = true;
    sizeStore.windowOpened();
    presetBar.startQuietSecond();
}

//==============================================================================
void CorvaneAudioProcessorEditor::showMenu()
{
    menu.create().showMenuAsync (juce::PopupMenu::Options(),
                                 [safeThis = SafePointer<CorvaneAudioProcessorEditor> (this)] (int result)
                                 {
                                     if (safeThis != nullptr)
                                         safeThis->menu.itemChosen (result);
                                 });
    repaint();
}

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
    topRow.setVisible (visible);
}

/*
 * Works out the editor window's opening size and resize limits from the processor's design size,
 * the settings file, the size stored with the instance and the connected displays.
 * applyInitialSize takes the stored size first, then the settings size, then the design size. It
 * runs each side through toSanePixelSize, which bounds it between the design size and nine tenths
 * of the displays. It then calls updateResizeLimits, which puts the same bounds and the design
 * aspect ratio on the editor's constrainer. saveAsDefaultSize writes the current size to the
 * settings, apart from the per-instance store.
 */
#include "gui/window/WindowSizing.h"

#include "gui/panel/PanelLayout.h"

#include <cmath>

namespace
{
// X11 keeps window sizes in 16 bits: a stored size beyond that is no size any screen could show.
constexpr double largestPixelSize = 32767.0;
} // namespace

WindowSizing::WindowSizing (juce::AudioProcessorEditor& windowToSize, EditorInterface& processor, WindowSizeStore& store)
    : window (windowToSize)
    , audioProcessor (processor)
    , sizeStore (store)
{
}

juce::Point<int> WindowSizing::getMaximumWindowSize()
{
    juce::Rectangle<int> area;

    // Displays with an empty user area are skipped. The first non-empty one seeds the union, so an
    // empty starting rectangle never stretches it towards the origin.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (! display.userArea.isEmpty())
            area = area.isEmpty() ? display.userArea : area.getUnion (display.userArea);

    // For example, two 1920 x 1080 user areas side by side give a 3840 x 1080 union and a maximum
    // of 3456 x 972. With no usable display the result is 0 x 0, and the callers then fall back to
    // the minimum.
    return { (int) (0.9 * area.getWidth()), (int) (0.9 * area.getHeight()) };
}

int WindowSizing::toSanePixelSize (double value, int designSize, int minimum, int maximum)
{
    // NaN, infinities and anything over 32767 give designSize as passed, without the clamp below;
    // zero and negative values are clamped up to minimum instead.
    if (! std::isfinite (value) || value > largestPixelSize)
        return designSize;

    // When the displays are smaller than the minimum, jmax makes the range collapse to minimum.
    // For example, with minimum 1000 and maximum 1728, a value of 5000 gives 1728 and a value of
    // 0.5 gives 1000.
    return (int) juce::jlimit ((double) minimum, (double) juce::jmax (minimum, maximum), value);
}

void WindowSizing::applyInitialSize()
{
    const auto& settings = audioProcessor.getSettings();
    const auto designSize = audioProcessor.getEditorSize();
    // A settings size below 1 counts as no setting, and that side takes the design size.
    auto width = settings.getWindowWidth() >= 1 ? (double) settings.getWindowWidth() : (double) designSize.x;
    auto height = settings.getWindowHeight() >= 1 ? (double) settings.getWindowHeight() : (double) designSize.y;

    const auto stored = sizeStore.getStoredSize();

    // The stored pair is used only when both sides are positive; otherwise both sides keep the
    // settings or design value.
    if (stored.x > 0.0 && stored.y > 0.0)
    {
        width = stored.x;
        height = stored.y;
    }

    // Stored sizes come from files: only a size that a screen here can show is taken.
    const auto maximum = getMaximumWindowSize();
    // The fallback for an unusable value is the layout's design frame, while the lower bound is
    // the processor's editor size.
    window.setSize (toSanePixelSize (width, (int) PanelLayout::designWidth, (int) designSize.x, maximum.x),
                    toSanePixelSize (height, (int) PanelLayout::designHeight, (int) designSize.y, maximum.y));
    updateResizeLimits();
}

void WindowSizing::updateResizeLimits()
{
    const auto designSize = audioProcessor.getEditorSize();
    const auto minimumWidth = (int) designSize.x;
    const auto minimumHeight = (int) designSize.y;
    const auto maximum = getMaximumWindowSize();
    const auto maximumWidth = juce::jmax (minimumWidth, maximum.x);
    const auto maximumHeight = juce::jmax (minimumHeight, maximum.y);
    const auto aspectRatio = juce::jmax (0.0, (double) designSize.x / (double) designSize.y);

    // The corner resizer is created only once; later calls only update the limits.
    if (window.resizableCorner == nullptr)
        window.setResizable (true, true);

    auto* constrainer = window.getConstrainer();

    // Setting the limits rebuilds the corner resizer, which would end a drag of it in progress: only
    // limits that have changed are set again.
    if (constrainer->getMinimumWidth() == minimumWidth && constrainer->getMinimumHeight() == minimumHeight
        && constrainer->getMaximumWidth() == maximumWidth && constrainer->getMaximumHeight() == maximumHeight
        && constrainer->getFixedAspectRatio() == aspectRatio)
        return;

    constrainer->setFixedAspectRatio (aspectRatio);
    window.setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
}

// This size goes to the settings file and serves every new instance on this machine, whereas
// WindowSizeStore keeps the size of this instance only.
void WindowSizing::saveAsDefaultSize() { audioProcessor.getSettings().saveWindowSize (window.getWidth(), window.getHeight()); }

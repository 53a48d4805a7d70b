#include "gui/window/WindowPictures.h"

WindowPictures::WindowPictures (juce::Component& w, std::function<void (juce::Graphics&)> background)
    : window (w)
    , drawBackground (std::move (background))
{
}

void WindowPictures::beginPaint (juce::Graphics& g)
{
    gather (g);
    store.setPaintingLease (lease.get());
}

void WindowPictures::endPaint() { store.setPaintingLease (nullptr); }

void WindowPictures::setInUse (bool inUse)
{
    if (! inUse)
    {
        lease.reset();
        gatheredScale = 0.0f;
    }
    else if (lease == nullptr)
    {
        lease = std::make_unique<PictureStore::Lease> (store);
    }
}

void WindowPictures::gather (juce::Graphics& g)
{
    // A pass that draws the part of the window being painted into a scratch image without its pictures
    // lists them, and the store decodes them side by side before the real paint draws them. Only that
    // part: what paints has side effects (the preset bar's marker).
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto clip = g.getClipBounds();

    if (lease != nullptr && scale == gatheredScale && window.getLocalBounds() == gatheredBounds)
        return;

    setInUse (true);
    gatheredScale = scale;
    gatheredBounds = window.getLocalBounds();

    const auto width = juce::roundToInt ((float) window.getWidth() * scale), height = juce::roundToInt ((float) window.getHeight() * scale);

    if (width <= 0 || height <= 0)
        return;

    store.gatherAndDecode (*lease, [&]
                           {
        juce::Image scratch (juce::Image::ARGB, width, height, false);
        juce::Graphics pass (scratch);
        pass.addTransform (juce::AffineTransform::scale (scale));
        pass.reduceClipRegion (clip);
        drawBackground (pass);

        for (auto* child : window.getChildren())
        {
            if (! child->isVisible() || ! child->getBounds().intersects (clip))
                continue;

            juce::Graphics::ScopedSaveState state (pass);
            pass.reduceClipRegion (child->getBounds());
            pass.setOrigin (child->getPosition());
            child->paintEntireComponent (pass, false);
        } });
}

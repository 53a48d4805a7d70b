#include "gui/ScaledImageCache.h"

void ScaledImageCache::draw (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Rectangle<int> componentBounds)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! image.isValid() || area.isEmpty() || scale <= 0.0f)
        return;

    if (image != source || area != sourceArea || componentBounds != sourceBounds || scale != pixelScale)
    {
        // The framework spreads its sample positions over each run of pixels it fills, and a clip edge
        // that cuts a run changes them: the copy starts at the component's origin, as a drawing into the
        // component does, and ends a pixel beyond the area or at the component's edge.
        const auto physicalArea = area * scale;
        const auto physicalBounds = (componentBounds.toFloat() * scale).getSmallestIntegerContainer();
        const auto reach = physicalArea.getSmallestIntegerContainer().expanded (1);
        const auto bounds = juce::Rectangle<int>::leftTopRightBottom (physicalBounds.getX(),
                                                                      physicalBounds.getY(),
                                                                      juce::jmin (physicalBounds.getRight(), reach.getRight()),
                                                                      juce::jmin (physicalBounds.getBottom(), reach.getBottom()));

        if (bounds.isEmpty())
            return;

        if (scaled.getWidth() != bounds.getWidth() || scaled.getHeight() != bounds.getHeight())
            scaled = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        else
            scaled.clear (scaled.getBounds());

        {
            juce::Graphics copy (scaled);
            copy.setOrigin (-bounds.getPosition());
            copy.drawImage (image, physicalArea, juce::RectanglePlacement::stretchToFit);
        }

        source = image;
        sourceArea = area;
        sourceBounds = componentBounds;
        pixelScale = scale;
        origin = bounds.getPosition();
    }

    g.drawImageTransformed (scaled, juce::AffineTransform::translation ((float) origin.x, (float) origin.y).scaled (1.0f / pixelScale));
}

void ScaledImageCache::clear()
{
    source = {};
    scaled = {};
    sourceArea = {};
    sourceBounds = {};
    pixelScale = 0.0f;
}

#pragma once

#include <cstdint>
#include <vector>

/** Reduces an RGBA picture to a palette of at most 256 colours: every colour is kept when there are few
    enough, otherwise a median cut over the colour histogram, refined by a few k-means passes. No dithering,
    so flat areas stay flat and compress well. */
class PaletteQuantiser
{
public:
    struct Rgba
    {
        uint8_t r, g, b, a;
    };

    /** pixels: unpremultiplied RGBA, one 32-bit word per pixel as r | g << 8 | b << 16 | a << 24. */
    explicit PaletteQuantiser (const std::vector<uint32_t>& pixels);

    /** Palette sorted with the translucent entries first (so the tRNS chunk stays short), then by brightness. */
    const std::vector<Rgba>& getPalette() const { return palette; }
    /** One palette index per input pixel. */
    const std::vector<uint8_t>& getIndices() const { return indices; }
    int getNumTranslucent() const { return numTranslucent; }

private:
    std::vector<Rgba> palette;
    std::vector<uint8_t> indices;
    int numTranslucent = 0;
};

/*
 * Quantises a picture by counting each distinct colour, with every fully transparent pixel folded
 * into one key, and then choosing centres: the colours themselves when they fit, otherwise
 * median-cut boxes refined by four k-means passes in premultiplied space. The palette is then
 * reordered so that translucent entries come first, and a lookup from each original colour to its
 * new index turns the pixels into indices. The helpers share the premultiplied four-float form and
 * its squared distance.
 */
#include "PaletteQuantiser.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace
{
// Colours are quantised premultiplied: averaging an antialiased edge then gives the colour it shows.
struct Entry
{
    std::array<float, 4> c; // premultiplied r, g, b, and a
    double weight;
};

// Channels are scaled by alpha on a 0..255 scale; for example, alpha 128 with blue 255 gives { 0,
// 0, 128, 128 }.
std::array<float, 4> premultiplied (uint32_t p)
{
    const auto a = (float) (p >> 24);
    const auto k = a / 255.0f;
    return { (float) (p & 0xff) * k, (float) ((p >> 8) & 0xff) * k, (float) ((p >> 16) & 0xff) * k, a };
}

// Squared distance over all four channels, alpha included; it is only compared, so the root is
// skipped.
float distance (const std::array<float, 4>& x, const std::array<float, 4>& y)
{
    float d = 0.0f;
    for (int i = 0; i < 4; ++i)
        d += (x[(size_t) i] - y[(size_t) i]) * (x[(size_t) i] - y[(size_t) i]);
    return d;
}

// Inverts the premultiplication with rounding; a zero alpha makes k zero, so every channel comes
// out 0 instead of dividing by zero.
PaletteQuantiser::Rgba unpremultiplied (const std::array<float, 4>& c)
{
    const auto a = std::clamp (c[3], 0.0f, 255.0f);
    const auto k = a > 0.0f ? 255.0f / a : 0.0f;
    auto channel = [k] (float v)
    { return (uint8_t) std::clamp (v * k + 0.5f, 0.0f, 255.0f); };
    return { channel (c[0]), channel (c[1]), channel (c[2]), (uint8_t) (a + 0.5f) };
}

struct Box
{
    size_t begin, end;
    std::array<float, 4> lo, hi; // per-channel bounds of the box's colours
    double weight, score;
};

// Bounds and total weight of entries[begin, end). The score is the widest channel range squared
// times the weight, so wide, heavily used boxes split first; a one-entry box scores -1 and is
// never picked.
Box makeBox (std::vector<Entry>& entries, size_t begin, size_t end)
{
    std::array<float, 4> lo { 1e9f, 1e9f, 1e9f, 1e9f }, hi { -1e9f, -1e9f, -1e9f, -1e9f };
    double weight = 0.0;
    for (auto i = begin; i < end; ++i)
    {
        for (size_t ch = 0; ch < 4; ++ch)
        {
            lo[ch] = std::min (lo[ch], entries[i].c[ch]);
            hi[ch] = std::max (hi[ch], entries[i].c[ch]);
        }
        weight += entries[i].weight;
    }
    float range = 0.0f;
    for (size_t ch = 0; ch < 4; ++ch)
        range = std::max (range, hi[ch] - lo[ch]);
    return { begin, end, lo, hi, weight, end - begin > 1 ? (double) range * range * weight : -1.0 };
}

// Boxes are contiguous ranges of entries, which this reorders in place. It splits the best box
// until maxColours boxes exist or no box scores above zero, then returns each box's weighted mean.
std::vector<std::array<float, 4>> medianCut (std::vector<Entry>& entries, size_t maxColours)
{
    std::vector<Box> boxes { makeBox (entries, 0, entries.size()) };
    while (boxes.size() < maxColours)
    {
        auto best = std::max_element (boxes.begin(), boxes.end(), [] (auto& x, auto& y)
                                      { return x.score < y.score; });
        if (best->score <= 0.0)
            break;

        const auto box = *best;
        size_t axis = 0;
        for (size_t ch = 1; ch < 4; ++ch)
            if (box.hi[ch] - box.lo[ch] > box.hi[axis] - box.lo[axis])
                axis = ch;

        // Sorting only this box's range leaves the other boxes' ranges intact.
        std::sort (entries.begin() + (long) box.begin, entries.begin() + (long) box.end, [axis] (auto& x, auto& y)
                   { return x.c[axis] < y.c[axis]; });
        // The split runs from begin + 1 to at most end - 1, so both halves keep an entry. Weights
        // 1, 1, 1, 5 in [0, 4) reach only 2 before split hits 3, giving { 1, 1, 1 } and { 5 }.
        auto split = box.begin + 1;
        for (double sum = 0.0; split < box.end - 1; ++split)
        {
            sum += entries[split - 1].weight;
            if (sum >= box.weight / 2.0)
                break;
        }
        *best = makeBox (entries, box.begin, split);
        boxes.push_back (makeBox (entries, split, box.end));
    }

    std::vector<std::array<float, 4>> means;
    for (auto& box : boxes)
    {
        std::array<double, 4> sum {};
        double weight = 0.0;
        for (auto i = box.begin; i < box.end; ++i)
        {
            for (size_t ch = 0; ch < 4; ++ch)
                sum[ch] += entries[i].c[ch] * entries[i].weight;
            weight += entries[i].weight;
        }
        means.push_back ({ (float) (sum[0] / weight), (float) (sum[1] / weight), (float) (sum[2] / weight), (float) (sum[3] / weight) });
    }
    return means;
}

// Ties keep the lower index; the palette must not be empty.
size_t nearest (const std::vector<std::array<float, 4>>& palette, const std::array<float, 4>& c)
{
    size_t best = 0;
    auto bestDistance = distance (palette[0], c);
    for (size_t i = 1; i < palette.size(); ++i)
        if (auto d = distance (palette[i], c); d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    return best;
}
} // namespace

PaletteQuantiser::PaletteQuantiser (const std::vector<uint32_t>& pixels)
{
    // Every fully transparent pixel is one colour, kept exact.
    std::unordered_map<uint32_t, double> histogram;
    for (auto p : pixels)
        histogram[(p >> 24) == 0 ? 0u : p] += 1.0;

    const bool hasTransparent = histogram.count (0u) > 0;
    std::vector<uint32_t> colours;
    std::vector<Entry> entries;
    for (auto& [colour, count] : histogram)
        if (colour != 0u)
        {
            colours.push_back (colour);
            entries.push_back ({ premultiplied (colour), count });
        }

    // One slot is held back for the shared transparent entry, so the total stays within the 256
    // values a uint8_t index can hold.
    const size_t maxColours = hasTransparent ? 255 : 256;
    std::vector<std::array<float, 4>> centres;
    if (entries.size() <= maxColours)
    {
        for (auto& e : entries)
            centres.push_back (e.c);
    }
    else
    {
        // medianCut reorders its input, so it gets a copy; entries must stay aligned with colours
        // for the lookup further down.
        auto working = entries;
        centres = medianCut (working, maxColours);

        // A few k-means passes pull each colour towards the middle of the pixels it stands for.
        for (int pass = 0; pass < 4; ++pass)
        {
            // A centre that no colour chose keeps its previous value.
            std::vector<std::array<double, 4>> sums (centres.size(), std::array<double, 4> {});
            std::vector<double> weights (centres.size(), 0.0);
            for (auto& e : entries)
            {
                const auto k = nearest (centres, e.c);
                for (size_t ch = 0; ch < 4; ++ch)
                    sums[k][ch] += e.c[ch] * e.weight;
                weights[k] += e.weight;
            }
            for (size_t k = 0; k < centres.size(); ++k)
                if (weights[k] > 0.0)
                    for (size_t ch = 0; ch < 4; ++ch)
                        centres[k][ch] = (float) (sums[k][ch] / weights[k]);
        }
    }

    std::vector<Rgba> unsorted;
    if (hasTransparent)
        unsorted.push_back ({ 0, 0, 0, 0 });
    const bool exact = entries.size() <= maxColours;
    for (size_t k = 0; k < centres.size(); ++k)
    {
        // In the exact case centres[k] came from entries[k], which matches colours[k], so the
        // packed colour is unpacked directly with no rounding through premultiplication.
        const auto c = colours[k];
        unsorted.push_back (exact ? Rgba { (uint8_t) c, (uint8_t) (c >> 8), (uint8_t) (c >> 16), (uint8_t) (c >> 24) }
                                  : unpremultiplied (centres[k]));
    }

    std::vector<size_t> order (unsorted.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Opaque entries sort after all translucent ones. Translucent entries are ordered by alpha,
    // then luma: white's luma is 255000, below the 1000000 per alpha step, so alpha always
    // dominates.
    auto key = [&unsorted] (size_t i)
    {
        auto& c = unsorted[i];
        const auto luma = 299 * c.r + 587 * c.g + 114 * c.b;
        return std::make_pair (c.a == 255 ? 1 : 0, c.a == 255 ? luma : (int) c.a * 1000000 + luma);
    };
    std::stable_sort (order.begin(), order.end(), [&key] (size_t x, size_t y)
                      { return key (x) < key (y); });
    // Maps each unsorted position to its position in the palette.
    std::vector<uint8_t> newIndex (unsorted.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        palette.push_back (unsorted[order[i]]);
        newIndex[order[i]] = (uint8_t) i;
        // Translucent entries sort first, so this ends as their count.
        if (unsorted[order[i]].a < 255)
            numTranslucent = (int) i + 1;
    }

    std::unordered_map<uint32_t, uint8_t> lookup;
    // The transparent entry was unsorted[0].
    if (hasTransparent)
        lookup[0u] = newIndex[0];
    const size_t offset = hasTransparent ? 1 : 0;
    // offset skips the transparent entry; in the inexact case each colour goes to its nearest
    // final centre.
    for (size_t i = 0; i < colours.size(); ++i)
        lookup[colours[i]] = newIndex[offset + (exact ? i : nearest (centres, entries[i].c))];

    indices.reserve (pixels.size());
    // Uses the same key as the histogram, so every pixel finds an entry.
    for (auto p : pixels)
        indices.push_back (lookup[(p >> 24) == 0 ? 0u : p]);
}

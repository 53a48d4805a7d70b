#include "GuiImagePreloader.h"

#include "GuiImages.h"

#include <CorvaneImages.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void GuiImagePreloader::decodeAll()
{
    juce::ImageCache::setCacheTimeout (cacheTimeoutMs);

    std::vector<GuiImages::EmbeddedPng> pictures;

    for (int i = 0; i < CorvaneImages::namedResourceListSize; ++i)
    {
        int size = 0;

        if (auto* data = CorvaneImages::getNamedResource (CorvaneImages::namedResourceList[i], size))
            pictures.push_back ({ data, size });
    }

    if (pictures.empty())
        return;

    // Largest first, so that the threads run out of work at about the same time.
    std::sort (pictures.begin(), pictures.end(), [] (auto& a, auto& b)
               { return a.size > b.size; });

    // The cache starts its release timer with its first picture: do that here, so that the decoding
    // threads only ever find it running.
    pictures.back().load();
    pictures.pop_back();

    std::atomic<size_t> nextPicture { 0 };
    auto decodeRemaining = [&]
    {
        for (auto i = nextPicture++; i < pictures.size(); i = nextPicture++)
            pictures[i].load();
    };

    const auto numHelpers = (size_t) juce::jlimit (0, 7, juce::SystemStats::getNumCpus() - 1);
    std::vector<std::thread> helpers;

    for (size_t i = 0; i < numHelpers; ++i)
        helpers.emplace_back (decodeRemaining);

    decodeRemaining();

    for (auto& helper : helpers)
        helper.join();
}

#pragma once

/** Decodes every embedded picture into the framework's image cache before a window is built from them.

    The film strips are tall (tens of thousands of rows), so decoding them one after another while the
    look-and-feels are constructed makes the first opening of the window slow. Decoding them side by side
    on a few threads makes the look-and-feels' own loads cache hits. Pictures stay cached for a while
    after the window closes, so that opening it again soon after is quick. Message thread only. */
class GuiImagePreloader
{
public:
    /** Returns once every picture is in the cache; pictures already there are not decoded again. */
    static void decodeAll();

    /** How long the cache keeps a picture that nothing uses any more: five minutes. */
    static constexpr int cacheTimeoutMs = 5 * 60 * 1000;
};

// On Linux and BSD the module header then brings the X headers and the framework's own window-system
// access; it must be asked for before the header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/window/ScreenVisibility.h"

namespace
{
bool isNativeWindowViewable (const juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    const auto window = (::Window) peer.getNativeHandle();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr || window == 0)
        return true;

    XWindowAttributes attributes {};
    juce::XWindowSystemUtilities::ScopedXLock xLock;

    // A window that cannot be asked about counts as seen, so that nothing stays undrawn on a guess.
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (windowSystem->getDisplay(), window, &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
#else
    juce::ignoreUnused (peer);
    return true;
#endif
}
} // namespace

bool ScreenVisibility::isOnScreen (const juce::Component& component)
{
    // The framework's isShowing() without its question whether the window is minimised, which is
    // asked below with the others.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    const auto* peer = component.getPeer();

    if (peer == nullptr)
        return false;

    // Each question to the window system is a round trip to it; the rings of one window all ask
    // within one poll period, and one answer serves them. Message thread only.
    static const juce::ComponentPeer* answeredPeer = nullptr;
    static juce::uint32 answerTime = 0;
    static bool answer = true;
    const auto now = juce::Time::getMillisecondCounter();

    if (peer != answeredPeer || now - answerTime >= answerLifetimeMs)
    {
        answeredPeer = peer;
        answerTime = now;
        answer = ! peer->isMinimised() && isNativeWindowViewable (*peer);
    }

    return answer;
}

// On Linux and BSD the module header then brings the X headers and the framework's own window-system
// access; it must be asked for before the header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/window/ScreenVisibility.h"

#include <algorithm>
#include <vector>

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

/** The window system's latest answer for one native window. A new window at a freed peer's address has
    another handle, so it is never given the old window's answer. */
struct Answer
{
    const juce::ComponentPeer* peer;
    void* nativeHandle;
    juce::uint32 time;
    bool onScreen;
};

// Message thread only, like the windows they are about.
std::vector<Answer>& getAnswers()
{
    static std::vector<Answer> answers;
    return answers;
}

int questionCount = 0;

template <typename Predicate>
void forgetAnswersWhere (Predicate&& shouldGo)
{
    auto& answers = getAnswers();
    answers.erase (std::remove_if (answers.begin(), answers.end(), shouldGo), answers.end());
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

    const auto now = juce::Time::getMillisecondCounter();
    forgetAnswersWhere ([now] (const Answer& a)
                        { return now - a.time >= answerLifetimeMs; });

    auto& answers = getAnswers();
    const auto handle = peer->getNativeHandle();

    for (const auto& answer : answers)
        if (answer.peer == peer && answer.nativeHandle == handle)
            return answer.onScreen;

    ++questionCount;
    const auto onScreen = ! peer->isMinimised() && isNativeWindowViewable (*peer);
    answers.push_back ({ peer, handle, now, onScreen });
    return onScreen;
}

void ScreenVisibility::askAgain (const juce::Component& component)
{
    forgetAnswersWhere ([peer = component.getPeer()] (const Answer& a)
                        { return a.peer == peer; });
}

int ScreenVisibility::getQuestionCount() noexcept { return questionCount; }

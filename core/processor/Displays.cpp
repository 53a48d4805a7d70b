// What the editor's LED rings read, on the message thread: positions and values, read only.
#include "core/CorvaneAudioProcessor.h"

float CorvaneAudioProcessor::getHpfDisplayPosition() const
{
    auto v = hpfBaseFrequency.load();

    if (envsw.load() == 0.0f && lconoff.load() != 0.0f && env1onoff.load() != 0.0f)
        v = (float) snapHpfToStep (juce::jlimit (hpfMinFrequency, hpfMaxFrequency, hpfDisplayFrequency.load()));

    return (v - hpfMinFrequency) / (hpfMaxFrequency - hpfMinFrequency);
}

float CorvaneAudioProcessor::getLpfDisplayPosition() const
{
    auto v = lpfBaseFrequency.load();

    if (envsw2.load() != 0.0f && hconoff.load() != 0.0f && env2onoff.load() != 0.0f)
        v = (float) snapLpfToStep (juce::jlimit (lpfMinFrequency, lpfMaxFrequency.load(), lpfDisplayFrequency.load()));

    return (v - lpfMinFrequency) / (lpfMaxFrequency.load() - lpfMinFrequency);
}

namespace
{
// The band displays span the whole range, or one decade of it when the range switch is on.
float bandDisplayPosition (float frequency, float minimum, float maximum, bool decadeOn, float decade)
{
    if (! decadeOn)
        return (frequency - minimum) / (maximum - minimum);

    const auto low = decade == 0.0f ? 20.0f : (decade == 1.0f ? 200.0f : 2000.0f);
    return (juce::jlimit (low, low * 10.0f, frequency) - low) / (low * 9.0f);
}
} // namespace

float CorvaneAudioProcessor::getNp1DisplayPosition() const
{
    const auto following = envsw.load() != 0.0f && env1onoff.load() != 0.0f && rio1.load() != 0.0f;
    const auto d = following ? np1DisplayFrequency.load() : np1BaseFrequency.load();
    return bandDisplayPosition (d, np1MinFrequency, np1MaxFrequency, range1sw.load() != 0.0f, range1.load());
}

float CorvaneAudioProcessor::getNp2DisplayPosition() const
{
    const auto following = envsw2.load() == 0.0f && env2onoff.load() != 0.0f && rio2.load() != 0.0f;
    const auto d = following ? np2DisplayFrequency.load() : np2BaseFrequency.load();
    return bandDisplayPosition (d, np2MinFrequency, np2MaxFrequency, range2sw.load() != 0.0f, range2.load());
}

float CorvaneAudioProcessor::getDriveDisplayValue() const { return drive.load(); }

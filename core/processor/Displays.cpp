// What the editor reads and sets on the message thread: the LED rings' positions and values (read
// only), the bands' frequencies and the low-pass maximum.
#include "core/CorvaneAudioProcessor.h"

float CorvaneAudioProcessor::getHpfDisplayPosition() const
{
    return highPass.getDisplayPosition (envsw.load() == 0.0f && lconoff.load() != 0.0f && env1onoff.load() != 0.0f);
}

float CorvaneAudioProcessor::getLpfDisplayPosition() const
{
    return lowPass.getDisplayPosition (envsw2.load() != 0.0f && hconoff.load() != 0.0f && env2onoff.load() != 0.0f);
}

float CorvaneAudioProcessor::getNp1DisplayPosition() const
{
    const auto following = envsw.load() != 0.0f && env1onoff.load() != 0.0f && rio1.load() != 0.0f;
    return band1.getDisplayPosition (following, range1sw.load() != 0.0f, range1.load());
}

float CorvaneAudioProcessor::getNp2DisplayPosition() const
{
    const auto following = envsw2.load() == 0.0f && env2onoff.load() != 0.0f && rio2.load() != 0.0f;
    return band2.getDisplayPosition (following, range2sw.load() != 0.0f, range2.load());
}

float CorvaneAudioProcessor::getDriveDisplayValue() const { return drive.load(); }

float CorvaneAudioProcessor::getBandFrequency (int band) const
{
    return (band == 0 ? band1 : band2).getBaseFrequency();
}

float CorvaneAudioProcessor::getLpfMaximum() const noexcept { return lowPass.getMaxFrequency(); }
void CorvaneAudioProcessor::setLpfMaximum (float frequency) noexcept { lowPass.setMaxFrequency (frequency); }

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Corvane.vst3 loaded through the framework's own VST3 hosting, as a host loads it. */
class HostedCorvane
{
public:
    explicit HostedCorvane (double sampleRate = 48000.0, int blockSize = 512);

    /** The built bundle, or the one the environment variable below names. */
    static juce::File getBundle();
    static constexpr const char* bundleVariable = "CORVANE_TEST_VST3_BUNDLE";

    /** The description the format scanner gives for the bundle (exactly one is expected). */
    static juce::OwnedArray<juce::PluginDescription> scan();

    juce::AudioPluginInstance& operator*() const { return *instance; }
    juce::AudioPluginInstance* operator->() const { return instance.get(); }

    /** The hosted parameter with the plug-in's string identifier, or nullptr. */
    juce::AudioProcessorParameter* findParameter (const juce::String& parameterID) const;

    /** Sets a parameter to a plain value through the hosted parameter. */
    void setPlainValue (const juce::String& parameterID, float plainValue) const;

    /** Runs a stereo buffer through the instance in blocks of the prepared size; a sidechain bus, when
        the instance has one enabled, is fed with the given sidechain signal (or silence). */
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>* sidechain = nullptr) const;

    /** The plug-in's own state bytes inside the host's state document. */
    juce::MemoryBlock getComponentState() const;

    /** Restores the plug-in from its own state bytes, wrapped the way the host stores them. */
    void setComponentState (const juce::MemoryBlock& pluginState) const;

private:
    juce::AudioPluginFormatManager formatManager;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    int preparedBlockSize;
};

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One `id=value` setting from the command line: a parameter's string ID and its plain value. */
struct ParameterSetting
{
    juce::String id;
    double value = 0.0;
};

/** The render host's command line. */
class RenderOptions
{
public:
    /** Reads the arguments (without the program name). A failed result carries a one-line message. */
    juce::Result parse (const juce::StringArray& arguments);

    static juce::String getUsage();

    juce::File pluginBundle;
    juce::File inputFile; // none: a generated test signal is rendered
    juce::File outputFile;
    juce::File stateFile; // none: the plug-in starts from its defaults
    int blockSize = 512;
    double generatedSampleRate = 48000.0;
    double generatedSeconds = 4.0;
    double tailSeconds = 0.0;
    std::vector<ParameterSetting> parameterSettings;
    bool quiet = false;
    bool listParameters = false;
    bool helpRequested = false;

    static constexpr double minSampleRate = 8000.0;
    static constexpr double maxSampleRate = 384000.0;
    static constexpr int maxBlockSize = 65536;
};

#pragma once

#include "RecordingAAXHost.h"
#include "aax/AAXPluginDescription.h"
#include "core/CorvaneAudioProcessor.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** A processor that logs its creation and deletion into the fake host's record. */
class TrackedProcessor : public CorvaneAudioProcessor
{
public:
    TrackedProcessor (const Folders& folders, HostRecord& recordToUse, juce::String& wrapperNameSeen)
        : CorvaneAudioProcessor (folders)
        , record (recordToUse)
    {
        wrapperNameSeen = getWrapperName();
        record.log.push_back ("processor created");
    }

    ~TrackedProcessor() override { record.log.push_back ("processor deleted"); }

private:
    HostRecord& record;
};

/** Processors made here keep their presets and settings in a scratch folder. */
class ScratchProcessorFolders
{
public:
    ScratchProcessorFolders()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-aax-test-" + juce::Uuid().toString()))
    {
        root.createDirectory();
    }

    ~ScratchProcessorFolders() { root.deleteRecursively(); }

    CorvaneAudioProcessor::Folders folders() const { return { root.getChildFile ("Presets"), root.getChildFile ("Settings") }; }

    /** Runs a description pass into the collection with tracked processors. */
    AAX_Result describe (RecordingCollection& collection)
    {
        return AAXPluginDescription::GetEffectDescriptions (&collection, [this, &collection]
                                                            { return std::make_unique<TrackedProcessor> (folders(), collection.record, wrapperNameSeen); });
    }

    juce::String wrapperNameSeen;

private:
    const juce::File root;
};

/** The main input and output stem formats of each component, in order. */
inline std::vector<std::pair<int, int>> mainFormatsOf (const RecordingCollection& collection)
{
    std::vector<std::pair<int, int>> formats;

    for (const auto* component : collection.components())
        formats.emplace_back (component->property (51).value_or (-1), component->property (52).value_or (-1));

    return formats;
}

/** True when the default preset folder exists: a processor built without the folder seam would
    renumber and rename its presets. */
inline bool machinePresetFolderExists()
{
    return PresetFileManager::getDefaultPresetFolder().exists();
}

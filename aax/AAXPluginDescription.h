#pragma once

#include "aax/AAX_ICollection.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** The plug-in's AAX description: the values an AAX host registers it under, and the pass that fills
    the host's collection with them. */
namespace AAXPluginDescription
{
// The host identifies saved projects by these values: they never change from one build to the next.
inline constexpr const char* effectIdentifier = "com.Vandrell.Corvane";
inline constexpr const char* manufacturerName = "Vandrell";
inline constexpr const char* pluginName = "Corvane";
inline constexpr const char* pluginDescription = "Corvane";
inline constexpr uint32_t packageVersion = CORVANE_VERSION_CODE; // the project's version: major, minor, patch a byte each
inline constexpr uint32_t categories = AAX_ePlugInCategory_EQ
                                       | AAX_ePlugInCategory_Dynamics
                                       | AAX_ePlugInCategory_Modulation
                                       | AAX_ePlugInCategory_Harmonic
                                       | AAX_ePlugInCategory_Effect;
inline constexpr AAX_CTypeID manufacturerID = AAX_FourCharCode ("Vdrl");
inline constexpr AAX_CTypeID productID = AAX_FourCharCode ("Vazi");
inline constexpr bool canBypass = true;
inline constexpr bool multiMonoSupport = true;

/** Builds the processor that a description pass reads its names and layouts from. */
using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

/** Fills the host's collection with the plug-in's effect.

    Creates one processor (from the factory, or a CorvaneAudioProcessor when there is none) as an AAX
    instance, and deletes it again before the effect is added. Returns AAX_SUCCESS, AAX_ERROR_NULL_OBJECT
    when there is no collection, no descriptor or no processor, or else the first failure the host reported.
*/
AAX_Result GetEffectDescriptions (AAX_ICollection* collection, const ProcessorFactory& createProcessor = {});
} // namespace AAXPluginDescription

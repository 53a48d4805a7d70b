/*
 * Fills an AAX host's collection with one effect that has a component for each pair of main input
 * and output stem formats that both the host and the processor accept. GetEffectDescriptions
 * builds a temporary processor and asks the host for its stem-format information. It hands both to
 * describeEffect, which adds the effect's names, categories and creation functions, then builds
 * each component through makeBusesLayout and describeComponent. A failing host call does not stop
 * the pass: FirstFailure collects the results so the caller sees the earliest error.
 */
#include "aax/AAXPluginDescription.h"

#include "aax/AAXClasses.h"
#include "aax/AAXStemFormats.h"
#include "core/CorvaneAudioProcessor.h"

#include <optional>

namespace AAXPluginDescription
{
namespace
{
    using BusesLayout = juce::AudioProcessor::BusesLayout;

    /** Keeps the first failure among the results of a run of host calls. */
    struct FirstFailure
    {
        // Records a result only while nothing has failed yet: for the results 0, -20004, -5 the
        // value ends at -20004.
        void operator() (AAX_Result result) noexcept
        {
            if (value == AAX_SUCCESS)
                value = result;
        }

        AAX_Result value = AAX_SUCCESS;
    };

    std::unique_ptr<juce::AudioProcessor> createAAXProcessor (const ProcessorFactory& createProcessor)
    {
        // Tell the new instance which wrapper made it, the way the framework's wrappers do.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_AAX;
        // Set before construction so the processor's constructor sees the AAX wrapper type, and
        // reset afterwards so processors created later are not tagged as AAX.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        // A factory that returns nullptr makes GetEffectDescriptions fail with
        // AAX_ERROR_NULL_OBJECT.
        auto processor = createProcessor != nullptr ? createProcessor()
                                                    : std::unique_ptr<juce::AudioProcessor> (new CorvaneAudioProcessor());

        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    juce::StringArray getEffectNames (const juce::AudioProcessor& processor)
    {
        juce::StringArray names { pluginName, pluginDescription };
        names.addArray (processor.getAlternateDisplayNames());
        // The removal is case-sensitive and keeps the first of equal names; pluginName and
        // pluginDescription are the same string, so the list starts with one entry followed by any
        // alternate names not already present.
        names.removeDuplicates (false);
        return names;
    }

    /** The processor's layout for two main formats: its side-chain bus mono when it accepts that,
        otherwise disabled with every other non-main bus; nothing when it accepts neither. */
    std::optional<BusesLayout> makeBusesLayout (const juce::AudioProcessor& processor,
                                                const juce::AudioChannelSet& mainInput,
                                                const juce::AudioChannelSet& mainOutput)
    {
        // Each bus list gets one entry per processor bus, because checkBusesLayoutSupported
        // rejects a layout whose bus counts differ from the processor's; only bus 0 carries a main
        // format.
        BusesLayout mainsOnly;

        for (int i = 0; i < processor.getBusCount (true); ++i)
            mainsOnly.inputBuses.add (i == 0 ? mainInput : juce::AudioChannelSet::disabled());

        for (int i = 0; i < processor.getBusCount (false); ++i)
            mainsOnly.outputBuses.add (i == 0 ? mainOutput : juce::AudioChannelSet::disabled());

        std::optional<BusesLayout> layout;

        if (processor.checkBusesLayoutSupported (mainsOnly))
            layout = mainsOnly;

        // The side-chain result overrides the mains-only one and can succeed where that one
        // failed, so a processor that requires its side chain still gets a layout.
        if (processor.getBusCount (true) > 1)
        {
            auto withSideChain = mainsOnly;
            withSideChain.inputBuses.getReference (1) = juce::AudioChannelSet::mono();

            if (processor.checkBusesLayoutSupported (withSideChain))
                layout = withSideChain;
        }

        return layout;
    }

    // Declares the context fields in AlgorithmField order, 0 through 7, because the descriptor
    // takes them in structure order without gaps; each index must be declared once, in this
    // sequence.
    AAX_Result describeComponent (AAX_IComponentDescriptor& component,
                                  const BusesLayout& layout,
                                  const juce::AudioProcessor& processor,
                                  juce::Array<juce::int32>& usedPluginIDs)
    {
        using namespace AAXClasses;

        const auto mainInput = layout.getMainInputChannelSet();
        const auto mainOutput = layout.getMainOutputChannelSet();
        FirstFailure failure;

        failure (component.AddAudioIn (inputChannels));
        failure (component.AddAudioOut (outputChannels));
        failure (component.AddAudioBufferLength (bufferSize));
        failure (component.AddDataInPort (bypass, sizeof (int32_t)));
        failure (component.AddPrivateData (pluginInstance, sizeof (void*)));
        failure (component.AddPrivateData (preparedFlag, sizeof (int32_t)));

        // There are no meters; the field stays because the context may have no gaps.
        failure (component.AddPrivateData (meterTapBuffers, sizeof (void*)));

        // When no map is given the component is abandoned with AAX_ERROR_NULL_OBJECT, which
        // replaces any failure already collected.
        auto* properties = component.NewPropertyMap();

        if (properties == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        // The native id depends only on the two main formats, so a repeated pair would give two
        // components one id; the assertion catches that in debug builds, and the id is recorded
        // either way.
        const auto nativeID = processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, false);
        jassert (! usedPluginIDs.contains (nativeID)); // two components would share one identity
        usedPluginIDs.add (nativeID);

        failure (properties->AddProperty (AAX_eProperty_ManufacturerID, (AAX_CPropertyValue) manufacturerID));
        failure (properties->AddProperty (AAX_eProperty_ProductID, (AAX_CPropertyValue) productID));
        failure (properties->AddProperty (AAX_eProperty_CanBypass, canBypass));
        // The main sets came from toChannelSet of candidate formats, so fromChannelSet finds a
        // format for them and the dereference holds.
        failure (properties->AddProperty (AAX_eProperty_InputStemFormat, *AAXStemFormats::fromChannelSet (mainInput)));
        failure (properties->AddProperty (AAX_eProperty_OutputStemFormat, *AAXStemFormats::fromChannelSet (mainOutput)));
        failure (properties->AddProperty (AAX_eProperty_PlugInID_Native, nativeID));
        failure (properties->AddProperty (AAX_eProperty_PlugInID_AudioSuite,
                                          processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, true)));
        failure (properties->AddProperty (AAX_eProperty_Constraint_MultiMonoSupport, multiMonoSupport));

        if (layout.getChannelSet (true, 1) == juce::AudioChannelSet::mono())
        {
            failure (component.AddSideChainIn (sideChainBuffers));
            failure (properties->AddProperty (AAX_eProperty_SupportsSideChainInput, true));
        }
        else
        {
            // Keeps the context free of gaps.
            failure (component.AddPrivateData (sideChainBuffers, sizeof (void*)));
        }

        // The processor has a single output bus, so there are no auxiliary output stems.
        failure (component.AddProcessProc_Native (algorithmProcessCallback, properties));
        return failure.value;
    }

    // Tries every input and output candidate: 18 by 18 gives 324 pairs, each kept only if the host
    // supports both formats and the processor accepts the layout.
    AAX_Result describeEffect (AAX_IEffectDescriptor& effect,
                               const juce::AudioProcessor& processor,
                               const AAX_IFeatureInfo* stemFormatFeature)
    {
        // An effect: it always has a main input and a main output.
        jassert (processor.getBusCount (true) > 0 && processor.getBusCount (false) > 0);

        FirstFailure failure;

        for (const auto& name : getEffectNames (processor))
            failure (effect.AddName (name.toRawUTF8()));

        failure (effect.AddCategory (categories));

        // Every parameter is a generic one: there are no meters to declare.

        failure (effect.AddProcPtr (reinterpret_cast<void*> (&AAXClasses::JuceAAX_GUI::Create), kAAX_ProcPtrID_Create_EffectGUI));
        failure (effect.AddProcPtr (reinterpret_cast<void*> (&AAXClasses::JuceAAX_Processor::Create), kAAX_ProcPtrID_Create_EffectParameters));

        juce::Array<juce::int32> usedPluginIDs;

        for (const auto inputFormat : AAXStemFormats::candidates)
        {
            for (const auto outputFormat : AAXStemFormats::candidates)
            {
                // Without per-format host information only indices 0 to 12 pass, so at most 13 ×
                // 13 = 169 pairs reach the processor.
                if (! AAXStemFormats::isSupportedByHost (inputFormat, stemFormatFeature)
                    || ! AAXStemFormats::isSupportedByHost (outputFormat, stemFormatFeature))
                    continue;

                const auto layout = makeBusesLayout (processor,
                                                     AAXStemFormats::toChannelSet (inputFormat),
                                                     AAXStemFormats::toChannelSet (outputFormat));

                if (! layout.has_value())
                    continue;

                auto* component = effect.NewComponentDescriptor();

                // A missing descriptor is recorded as a failure, and the remaining pairs are still
                // described.
                if (component == nullptr)
                {
                    failure (AAX_ERROR_NULL_OBJECT);
                    continue;
                }

                // The component is added even when describing it failed; that failure stays
                // recorded.
                failure (describeComponent (*component, *layout, processor, usedPluginIDs));
                failure (effect.AddComponent (component));
            }
        }

        return failure.value;
    }
} // namespace

AAX_Result GetEffectDescriptions (AAX_ICollection* collection, const ProcessorFactory& createProcessor)
{
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // The processor's parameter tree needs the framework's message manager.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Owned here because AcquireFeatureProperties hands its result to the caller; it stays null
    // for a host without a description interface, and isSupportedByHost then uses its defaults.
    std::unique_ptr<const AAX_IFeatureInfo> stemFormatFeature;

    if (const auto* host = collection->DescriptionHost())
        stemFormatFeature.reset (host->AcquireFeatureProperties (AAXATTR_ClientFeature_StemFormat));

    auto* descriptor = collection->NewDescriptor();

    if (descriptor == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    FirstFailure failure;

    {
        // The inner scope destroys the processor as soon as describeEffect returns, while the
        // framework initialiser is still alive.
        const auto processor = createAAXProcessor (createProcessor);

        if (processor == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        failure (describeEffect (*descriptor, *processor, stemFormatFeature.get()));
    }

    failure (collection->AddEffect (effectIdentifier, descriptor));
    failure (collection->SetManufacturerName (manufacturerName));
    failure (collection->AddPackageName (pluginDescription));
    failure (collection->AddPackageName (pluginName));
    failure (collection->SetPackageVersion (packageVersion));
    return failure.value;
}
} // namespace AAXPluginDescription

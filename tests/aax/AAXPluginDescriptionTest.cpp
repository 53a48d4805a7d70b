/*
 * Tests AAXPluginDescription by passing it a RecordingCollection that logs each host call, records
 * what is registered, and can fake the host's stem-format support or fail chosen calls. The tests
 * check the registered names and IDs, the exact call order, the mono and stereo components with
 * their fields and side chain, and which components are made for each kind of host support. They
 * also cover error results on failure. The fixture's ScratchProcessorFolders describes through a
 * processor built over its own folders; only the last test uses the default processor and so can
 * be skipped.
 */
#include "AAXTestSupport.h"
#include "aax/AAXClasses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using Properties = std::vector<std::pair<int, int>>;

const std::pair<int, int> monoMono { AAX_eStemFormat_Mono, AAX_eStemFormat_Mono };
// Main input and output stem formats of one component, in the form mainFormatsOf returns.
const std::pair<int, int> stereoStereo { AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo };

// The log of a complete pass that yields the mono and the stereo component.
const std::vector<std::string> fullPassLog {
    "DescriptionHost",
    "AcquireFeatureProperties " + hexText (AAXATTR_ClientFeature_StemFormat),
    "NewDescriptor",
    "processor created",
    "AddName Corvane",
    "AddCategory 0x00002063",
    "AddProcPtr " + hexText (kAAX_ProcPtrID_Create_EffectGUI),
    "AddProcPtr " + hexText (kAAX_ProcPtrID_Create_EffectParameters),
    "NewComponentDescriptor",
    "AddComponent",
    "NewComponentDescriptor",
    "AddComponent",
    "processor deleted",
    "AddEffect com.Vandrell.Corvane",
    "SetManufacturerName Vandrell",
    "AddPackageName Corvane",
    "AddPackageName Corvane",
    "SetPackageVersion 0x00010100",
};

// Each test gets fresh scratch folders for the processor that the description builds.
class AAXPluginDescriptionTest : public ::testing::Test
{
protected:
    ScratchProcessorFolders scratch;
};
} // namespace

TEST_F (AAXPluginDescriptionTest, RegistersTheDescriptionValues)
{
    RecordingCollection collection;
    ASSERT_EQ (scratch.describe (collection), AAX_SUCCESS);
    ASSERT_NE (collection.descriptor, nullptr);
    // The effect added to the collection must be the same object as the descriptor that the
    // collection handed out.
    EXPECT_EQ (collection.addedEffect, collection.descriptor.get());

    const auto& effect = *collection.descriptor;
    const std::vector<std::pair<void*, AAX_CProcPtrID>> procPtrs {
        { reinterpret_cast<void*> (&AAXClasses::JuceAAX_GUI::Create), kAAX_ProcPtrID_Create_EffectGUI },
        { reinterpret_cast<void*> (&AAXClasses::JuceAAX_Processor::Create), kAAX_ProcPtrID_Create_EffectParameters },
    };

    EXPECT_EQ (collection.effectIDs, (std::vector<std::string> { "com.Vandrell.Corvane" }));
    EXPECT_EQ (collection.manufacturerNames, (std::vector<std::string> { "Vandrell" }));
    EXPECT_EQ (collection.packageNames, (std::vector<std::string> { "Corvane", "Corvane" }));
    EXPECT_EQ (collection.packageVersions, (std::vector<uint32_t> { 0x00010100 }));
    EXPECT_EQ (effect.names, (std::vector<std::string> { "Corvane" }));
    // The effect's categories are these five bits, which OR together to 0x2063, the categories
    // constant checked below.
    EXPECT_EQ (effect.categories, (std::vector<uint32_t> { 0x1 | 0x2 | 0x20 | 0x40 | 0x2000 }));
    EXPECT_EQ (effect.procPtrs, procPtrs);

    EXPECT_EQ (AAXPluginDescription::manufacturerID, 0x5664726Cu); // "Vdrl"
    EXPECT_EQ (AAXPluginDescription::productID, 0x56617A69u); // "Vazi"
    EXPECT_EQ (AAXPluginDescription::categories, 0x2063u);
}

TEST_F (AAXPluginDescriptionTest, MakesItsCallsInOrder)
{
    RecordingCollection collection;
    ASSERT_EQ (scratch.describe (collection), AAX_SUCCESS);

    // The whole log is compared: the stem-format query before the descriptor, and a processor that
    // exists only while the components are added.
    EXPECT_EQ (collection.record.log, fullPassLog);
    EXPECT_EQ (collection.record.liveFeatureObjects, 0) << "feature information not deleted";
}

TEST_F (AAXPluginDescriptionTest, DescribesAMonoAndAStereoComponentWithSideChain)
{
    RecordingCollection collection;
    ASSERT_EQ (scratch.describe (collection), AAX_SUCCESS);
    ASSERT_EQ (collection.components().size(), 2u);

    struct Expected
    {
        int stemFormat, nativeID, audioSuiteID;
    };

    const Expected expected[] {
        { AAX_eStemFormat_Mono, 0x6A636262, 0x6A796262 },
        { AAX_eStemFormat_Stereo, 0x6A636363, 0x6A796363 },
    };

    // Each component must make these field calls in exactly this order, with three private-data
    // entries.
    const std::vector<std::string> fieldCalls { "AddAudioIn", "AddAudioOut", "AddAudioBufferLength", "AddDataInPort", "AddPrivateData", "AddPrivateData", "AddPrivateData", "NewPropertyMap", "AddSideChainIn", "AddProcessProc_Native" };

    // Row i of expected describes component i: the mono component comes first, then the stereo
    // one.
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE ("component " + std::to_string (i));
        const auto& component = *collection.components()[i];
        const auto& row = expected[i];

        const Properties properties {
            { 11, 0x5664726C },
            { 12, 0x56617A69 },
            { 60, 1 },
            { 51, row.stemFormat },
            { 52, row.stemFormat },
            { 13, row.nativeID },
            { 14, row.audioSuiteID },
            { 304, 1 },
            { 116, 1 },
        };

        EXPECT_EQ (component.properties(), properties);
        EXPECT_EQ (component.calls, fieldCalls);

        // The context's fields are numbered without gaps or repeats.
        const std::set<AAX_CFieldIndex> fields (component.fields.begin(), component.fields.end());
        EXPECT_EQ (fields.size(), component.fields.size());
        EXPECT_EQ (*fields.begin(), 0);
        EXPECT_EQ (*fields.rbegin(), (int) fields.size() - 1);

        ASSERT_EQ (component.propertyMaps.size(), 1u);
        // The process properties are the one property map that the component created.
        EXPECT_EQ (component.processProperties, component.propertyMaps.front().get());
        EXPECT_EQ (component.processProc, &AAXClasses::algorithmProcessCallback);
    }
}

TEST_F (AAXPluginDescriptionTest, ComponentsFollowTheHostsStemFormatSupport)
{
    // only builds a support that lists just the given formats; with starts from every format and
    // changes one field.
    auto only = [] (std::vector<std::pair<AAX_EStemFormat, AAX_ESupportLevel>> formats)
    {
        StemFormatSupport support;
        support.formats = std::move (formats);
        return support;
    };

    auto with = [] (auto change)
    {
        StemFormatSupport support = StemFormatSupport::everyFormat();
        change (support);
        return support;
    };

    struct Case
    {
        const char* host;
        StemFormatSupport support;
        std::vector<std::pair<int, int>> components;
    };

    // When the support information is missing, unreadable or not given by level, both components
    // are kept. A format that is listed as unsupported or disabled is dropped, but an unlisted one
    // is kept, as the mono case shows.
    const Case cases[] {
        { "every format supported", StemFormatSupport::everyFormat(), { monoMono, stereoStereo } },
        { "no description host", with ([] (auto& s)
                                       { s.hasDescriptionHost = false; }),
          { monoMono, stereoStereo } },
        { "no feature information", with ([] (auto& s)
                                          { s.hasFeatureInfo = false; }),
          { monoMono, stereoStereo } },
        { "support not by property", with ([] (auto& s)
                                           { s.level = AAX_eSupportLevel_Supported; }),
          { monoMono, stereoStereo } },
        { "support level unreadable", with ([] (auto& s)
                                            { s.supportLevelResult = AAX_ERROR_NULL_OBJECT; }),
          { monoMono, stereoStereo } },
        { "no properties", with ([] (auto& s)
                                 { s.hasProperties = false; }),
          { monoMono, stereoStereo } },
        { "only stereo", only ({ { AAX_eStemFormat_Mono, AAX_eSupportLevel_Unsupported }, { AAX_eStemFormat_Stereo, AAX_eSupportLevel_Supported } }), { stereoStereo } },
        { "mono unlisted, stereo unsupported", only ({ { AAX_eStemFormat_Stereo, AAX_eSupportLevel_Unsupported } }), { monoMono } },
        { "mono disabled", only ({ { AAX_eStemFormat_Mono, AAX_eSupportLevel_Disabled }, { AAX_eStemFormat_Stereo, AAX_eSupportLevel_Supported } }), { stereoStereo } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.host);
        RecordingCollection collection (c.support);
        ASSERT_EQ (scratch.describe (collection), AAX_SUCCESS);

        // The assertion on the next line requires that each case also release every feature object
        // it took.
        EXPECT_EQ (mainFormatsOf (collection), c.components);
        EXPECT_EQ (collection.record.liveFeatureObjects, 0) << "feature information not deleted";

        // Whatever the formats, every component that is made must still carry property 116.
        for (const auto* component : collection.components())
            EXPECT_EQ (component->property (116), 1) << "no mono side-chain input";
    }
}

TEST_F (AAXPluginDescriptionTest, WithoutADescriptorNothingElseHappens)
{
    RecordingCollection collection;
    // Without a descriptor, the log ends after NewDescriptor, so no processor is ever created.
    collection.providesDescriptor = false;

    EXPECT_EQ (scratch.describe (collection), -20004);
    EXPECT_EQ (collection.record.log, (std::vector<std::string> { fullPassLog[0], fullPassLog[1], fullPassLog[2] }));
    EXPECT_EQ (collection.record.liveFeatureObjects, 0);
}

TEST_F (AAXPluginDescriptionTest, CreatesAndDeletesOneAAXProcessor)
{
    RecordingCollection collection;
    ASSERT_EQ (scratch.describe (collection), AAX_SUCCESS);

    const auto& log = collection.record.log;
    EXPECT_EQ (std::count (log.begin(), log.end(), "processor created"), 1);
    EXPECT_EQ (std::count (log.begin(), log.end(), "processor deleted"), 1);
    EXPECT_EQ (scratch.wrapperNameSeen, "AAX");
    // Describing sets the process-wide loaded-as type to AAX.
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_AAX);

    // Only the description's own processor is made as an AAX instance.
    CorvaneAudioProcessor later (scratch.folders());
    // A processor built directly after the description is not marked as an AAX instance.
    EXPECT_EQ (later.wrapperType, juce::AudioProcessor::wrapperType_Undefined);

    // No parameter is a meter, so the description declares none.
    for (const auto* parameter : later.getParameters())
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter) << parameter->getName (64);
}

// Each case fails one call, each with its own error code. The result must be that code while the
// log still matches a full pass, so the description keeps making its calls after a failure.
TEST_F (AAXPluginDescriptionTest, ReportsTheFirstFailureAfterMakingEveryCall)
{
    const std::pair<const char*, AAX_Result> failures[] {
        { "AddName", -20001 },
        { "AddComponent", -20002 },
        { "AddSideChainIn", -20003 },
        { "AddEffect", -20005 },
        { "SetPackageVersion", -20006 },
    };

    for (const auto& [call, result] : failures)
    {
        SCOPED_TRACE (call);
        RecordingCollection collection;
        collection.record.failures[call] = result;

        EXPECT_EQ (scratch.describe (collection), result);
        EXPECT_EQ (collection.record.log, fullPassLog);
    }
}

TEST_F (AAXPluginDescriptionTest, WithoutACollectionOrProcessorNothingIsRegistered)
{
    // A null collection is rejected at once with -20004.
    EXPECT_EQ (AAXPluginDescription::GetEffectDescriptions (nullptr), -20004);

    RecordingCollection collection;
    // A factory that returns no processor gives -20004. The log stops before "processor created"
    // and nothing is registered.
    EXPECT_EQ (AAXPluginDescription::GetEffectDescriptions (&collection, []
                                                            { return std::unique_ptr<juce::AudioProcessor>(); }),
               -20004);
    EXPECT_EQ (collection.record.log, (std::vector<std::string> { fullPassLog[0], fullPassLog[1], fullPassLog[2] }));
    EXPECT_EQ (collection.record.liveFeatureObjects, 0);
}

TEST_F (AAXPluginDescriptionTest, TheDefaultProcessorGivesTheSameComponents)
{
    // The default processor uses this machine's preset folder, so the test is skipped when that
    // folder exists.
    if (machinePresetFolderExists())
        GTEST_SKIP() << "the default processor would rewrite this machine's presets";

    RecordingCollection collection;
    ASSERT_EQ (AAXPluginDescription::GetEffectDescriptions (&collection), AAX_SUCCESS);
    EXPECT_EQ (mainFormatsOf (collection), (std::vector<std::pair<int, int>> { monoMono, stereoStereo }));
}

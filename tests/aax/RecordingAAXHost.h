#pragma once

#include "aax/AAX_ICollection.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/*  A fake AAX host for description passes: it implements the AAX interfaces, records every call the
    plug-in makes, and can be told to lack a descriptor, to fail chosen calls, and what it reports about
    its stem-format support.
*/

/** What the fake host shares between its objects: the call log, the failures to report and the number
    of feature objects handed out and not yet deleted. */
struct HostRecord
{
    /** Logs a call and returns the result configured for it (success unless set in failures). */
    AAX_Result call (const std::string& name, const std::string& argument = {});

    std::vector<std::string> log;
    std::map<std::string, AAX_Result> failures;
    int liveFeatureObjects = 0;
};

std::string hexText (uint32_t value);

//==============================================================================
class RecordingPropertyMap : public AAX_IPropertyMap
{
public:
    RecordingPropertyMap() = default;
    RecordingPropertyMap (HostRecord& recordToUse)
        : record (&recordToUse)
    {
        ++record->liveFeatureObjects;
    }
    ~RecordingPropertyMap() override;

    AAX_CBoolean GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const override;
    AAX_Result AddProperty (AAX_EProperty property, AAX_CPropertyValue value) override;

    std::vector<std::pair<int, int>> entries; // property id, value, in the order added

private:
    HostRecord* record = nullptr; // set for maps handed to the plug-in as feature information
};

//==============================================================================
/** One component as the plug-in described it. */
class RecordingComponent : public AAX_IComponentDescriptor
{
public:
    explicit RecordingComponent (HostRecord& recordToUse)
        : record (recordToUse)
    {
    }

    AAX_Result AddAudioIn (AAX_CFieldIndex field) override { return addField ("AddAudioIn", field); }
    AAX_Result AddAudioOut (AAX_CFieldIndex field) override { return addField ("AddAudioOut", field); }
    AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) override { return addField ("AddAudioBufferLength", field); }
    AAX_Result AddDataInPort (AAX_CFieldIndex field, uint32_t) override { return addField ("AddDataInPort", field); }
    AAX_Result AddPrivateData (AAX_CFieldIndex field, int32_t) override { return addField ("AddPrivateData", field); }
    AAX_Result AddSideChainIn (AAX_CFieldIndex field) override { return addField ("AddSideChainIn", field); }

    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result AddProcessProc_Native (AAX_CProcessProc proc, AAX_IPropertyMap* properties) override;

    std::vector<std::string> calls;
    std::vector<AAX_CFieldIndex> fields;
    std::vector<std::unique_ptr<RecordingPropertyMap>> propertyMaps;
    AAX_CProcessProc processProc = nullptr;
    AAX_IPropertyMap* processProperties = nullptr;

    /** The properties of the map registered with the process callback. */
    const std::vector<std::pair<int, int>>& properties() const;
    std::optional<int> property (int id) const;

private:
    AAX_Result addField (const char* name, AAX_CFieldIndex field);

    HostRecord& record;
};

//==============================================================================
class RecordingEffect : public AAX_IEffectDescriptor
{
public:
    explicit RecordingEffect (HostRecord& recordToUse)
        : record (recordToUse)
    {
    }

    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent (AAX_IComponentDescriptor* component) override;
    AAX_Result AddName (const char* name) override;
    AAX_Result AddCategory (uint32_t categoryBits) override;
    AAX_Result AddProcPtr (void* procPtr, AAX_CProcPtrID procID) override;

    std::vector<std::unique_ptr<RecordingComponent>> createdComponents;
    std::vector<const RecordingComponent*> components; // those added, in order
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<std::pair<void*, AAX_CProcPtrID>> procPtrs;

private:
    HostRecord& record;
};

//==============================================================================
/** What the fake host tells about its stem-format support. */
struct StemFormatSupport
{
    bool hasDescriptionHost = true;
    bool hasFeatureInfo = true;
    AAX_Result supportLevelResult = AAX_SUCCESS;
    AAX_ESupportLevel level = AAX_eSupportLevel_ByProperty;
    bool hasProperties = true;
    std::vector<std::pair<AAX_EStemFormat, AAX_ESupportLevel>> formats;

    /** A host that lists every candidate format as supported. */
    static StemFormatSupport everyFormat();
};

class FakeFeatureInfo : public AAX_IFeatureInfo
{
public:
    FakeFeatureInfo (HostRecord&, const StemFormatSupport&);
    ~FakeFeatureInfo() override;

    AAX_Result SupportLevel (AAX_ESupportLevel& level) const override;
    const AAX_IPropertyMap* AcquireProperties() const override;

private:
    HostRecord& record;
    const StemFormatSupport support;
};

class FakeDescriptionHost : public AAX_IDescriptionHost
{
public:
    FakeDescriptionHost (HostRecord& recordToUse, const StemFormatSupport& supportToUse)
        : record (recordToUse)
        , support (supportToUse)
    {
    }

    const AAX_IFeatureInfo* AcquireFeatureProperties (const AAX_Feature_UID& feature) const override;

private:
    HostRecord& record;
    const StemFormatSupport support;
};

//==============================================================================
class RecordingCollection : public AAX_ICollection
{
public:
    explicit RecordingCollection (const StemFormatSupport& support = StemFormatSupport::everyFormat());

    const AAX_IDescriptionHost* DescriptionHost() const override;
    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor) override;
    AAX_Result SetManufacturerName (const char* name) override;
    AAX_Result AddPackageName (const char* name) override;
    AAX_Result SetPackageVersion (uint32_t version) override;

    /** Components of the effect added to the collection, or none. */
    const std::vector<const RecordingComponent*>& components() const;

    mutable HostRecord record;
    bool providesDescriptor = true;

    std::unique_ptr<RecordingEffect> descriptor;
    const AAX_IEffectDescriptor* addedEffect = nullptr;
    std::vector<std::string> effectIDs, manufacturerNames, packageNames;
    std::vector<uint32_t> packageVersions;

private:
    std::optional<FakeDescriptionHost> host;
};

/*
 * Implements the fake AAX host behind the description tests. Each interface method notes its call
 * in the shared HostRecord log and returns the failure configured for that name, or success. The
 * collection builds the effect descriptor, the effect builds and owns components, and each
 * component owns its property maps. Stem-format queries run from DescriptionHost through
 * AcquireFeatureProperties to FakeFeatureInfo and AcquireProperties. Feature infos and the maps
 * they hand out count themselves in liveFeatureObjects until deleted.
 */
#include "RecordingAAXHost.h"

#include "aax/AAXStemFormats.h"

#include <algorithm>
#include <cstdio>

AAX_Result HostRecord::call (const std::string& name, const std::string& argument)
{
    // For example, name "AddCategory" with argument "0x00000010" logs "AddCategory 0x00000010"; an
    // empty argument logs the name alone.
    log.push_back (argument.empty() ? name : name + " " + argument);
    const auto failure = failures.find (name);
    // Failures are keyed by name only, so a configured failure hits every call of that name,
    // whatever its argument.
    return failure != failures.end() ? failure->second : AAX_SUCCESS;
}

std::string hexText (uint32_t value)
{
    char text[16];
    // "0x" plus eight digits plus the terminator fits in 16 bytes; 255 becomes "0x000000FF".
    std::snprintf (text, sizeof (text), "0x%08X", value);
    return text;
}

//==============================================================================
RecordingPropertyMap::~RecordingPropertyMap()
{
    // Only maps built with a record are counted; maps from NewPropertyMap use the default
    // constructor and leave the count alone.
    if (record != nullptr)
        --record->liveFeatureObjects;
}

AAX_CBoolean RecordingPropertyMap::GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const
{
    // Linear search: when a property was added twice, the earliest entry wins.
    const auto entry = std::find_if (entries.begin(), entries.end(), [property] (auto& e)
                                     { return e.first == property; });

    // When the property is missing, returns false and leaves *value untouched.
    if (entry == entries.end())
        return 0;

    *value = entry->second;
    return 1;
}

AAX_Result RecordingPropertyMap::AddProperty (AAX_EProperty property, AAX_CPropertyValue value)
{
    entries.emplace_back (property, value);
    return AAX_SUCCESS;
}

//==============================================================================
AAX_Result RecordingComponent::addField (const char* name, AAX_CFieldIndex field)
{
    calls.push_back (name);
    fields.push_back (field);
    // Looks up failures the same way as HostRecord::call, but logs only to this component's calls,
    // not to the shared log.
    return record.failures.count (name) != 0 ? record.failures.at (name) : AAX_SUCCESS;
}

AAX_IPropertyMap* RecordingComponent::NewPropertyMap()
{
    calls.push_back ("NewPropertyMap");
    propertyMaps.push_back (std::make_unique<RecordingPropertyMap>());
    return propertyMaps.back().get();
}

AAX_Result RecordingComponent::AddProcessProc_Native (AAX_CProcessProc proc, AAX_IPropertyMap* properties)
{
    calls.push_back ("AddProcessProc_Native");
    processProc = proc;
    // A later registration replaces the earlier procedure and map.
    processProperties = properties;
    return AAX_SUCCESS;
}

const std::vector<std::pair<int, int>>& RecordingComponent::properties() const
{
    static const std::vector<std::pair<int, int>> none;
    // The cast gives null when no map was registered or it is another kind of map; the empty
    // static list is then returned, and a reference to it stays valid.
    const auto* map = dynamic_cast<const RecordingPropertyMap*> (processProperties);
    return map != nullptr ? map->entries : none;
}

std::optional<int> RecordingComponent::property (int id) const
{
    for (const auto& [key, value] : properties())
        if (key == id)
            return value;

    return std::nullopt;
}

//==============================================================================
AAX_IComponentDescriptor* RecordingEffect::NewComponentDescriptor()
{
    record.call ("NewComponentDescriptor");
    // The effect owns each component it creates, whether or not it is added later.
    createdComponents.push_back (std::make_unique<RecordingComponent> (record));
    return createdComponents.back().get();
}

AAX_Result RecordingEffect::AddComponent (AAX_IComponentDescriptor* component)
{
    components.push_back (dynamic_cast<const RecordingComponent*> (component));
    // The component is stored before the configured result is returned, so even a failed
    // AddComponent appears in components.
    return record.call ("AddComponent");
}

AAX_Result RecordingEffect::AddName (const char* name)
{
    names.push_back (name);
    return record.call ("AddName", name);
}

AAX_Result RecordingEffect::AddCategory (uint32_t categoryBits)
{
    categories.push_back (categoryBits);
    return record.call ("AddCategory", hexText (categoryBits));
}

AAX_Result RecordingEffect::AddProcPtr (void* procPtr, AAX_CProcPtrID procID)
{
    procPtrs.emplace_back (procPtr, procID);
    return record.call ("AddProcPtr", hexText (procID));
}

//==============================================================================
StemFormatSupport StemFormatSupport::everyFormat()
{
    StemFormatSupport support;

    // Level stays ByProperty, so the per-format list is what decides.
    for (auto format : AAXStemFormats::candidates)
        support.formats.emplace_back (format, AAX_eSupportLevel_Supported);

    return support;
}

FakeFeatureInfo::FakeFeatureInfo (HostRecord& recordToUse, const StemFormatSupport& supportToUse)
    : record (recordToUse)
    , support (supportToUse)
{
    ++record.liveFeatureObjects;
}

FakeFeatureInfo::~FakeFeatureInfo() { --record.liveFeatureObjects; }

AAX_Result FakeFeatureInfo::SupportLevel (AAX_ESupportLevel& level) const
{
    level = support.level;
    return support.supportLevelResult;
}

const AAX_IPropertyMap* FakeFeatureInfo::AcquireProperties() const
{
    if (! support.hasProperties)
        return nullptr;

    // Stays counted as live until whoever acquired it deletes it.
    auto* properties = new RecordingPropertyMap (record);

    for (const auto& [format, level] : support.formats)
        properties->entries.emplace_back (format, level);

    return properties;
}

const AAX_IFeatureInfo* FakeDescriptionHost::AcquireFeatureProperties (const AAX_Feature_UID& feature) const
{
    record.call ("AcquireFeatureProperties", hexText (feature));

    // The request is logged even when null is returned, whether for another feature or for a host
    // set without feature information.
    if (feature != AAXATTR_ClientFeature_StemFormat || ! support.hasFeatureInfo)
        return nullptr;

    return new FakeFeatureInfo (record, support);
}

//==============================================================================
RecordingCollection::RecordingCollection (const StemFormatSupport& support)
{
    if (support.hasDescriptionHost)
        host.emplace (record, support);
}

const AAX_IDescriptionHost* RecordingCollection::DescriptionHost() const
{
    record.call ("DescriptionHost");
    return host.has_value() ? &*host : nullptr;
}

AAX_IEffectDescriptor* RecordingCollection::NewDescriptor()
{
    record.call ("NewDescriptor");

    if (! providesDescriptor)
        return nullptr;

    // Each call replaces the previous descriptor and destroys its components with it.
    descriptor = std::make_unique<RecordingEffect> (record);
    return descriptor.get();
}

AAX_Result RecordingCollection::AddEffect (const char* effectID, AAX_IEffectDescriptor* effect)
{
    effectIDs.push_back (effectID);
    addedEffect = effect;
    return record.call ("AddEffect", effectID);
}

AAX_Result RecordingCollection::SetManufacturerName (const char* name)
{
    manufacturerNames.push_back (name);
    return record.call ("SetManufacturerName", name);
}

AAX_Result RecordingCollection::AddPackageName (const char* name)
{
    packageNames.push_back (name);
    return record.call ("AddPackageName", name);
}

AAX_Result RecordingCollection::SetPackageVersion (uint32_t version)
{
    packageVersions.push_back (version);
    return record.call ("SetPackageVersion", hexText (version));
}

const std::vector<const RecordingComponent*>& RecordingCollection::components() const
{
    static const std::vector<const RecordingComponent*> none;
    // Both checks are needed: before any NewDescriptor and AddEffect both pointers are null and
    // would compare equal.
    return addedEffect == descriptor.get() && descriptor != nullptr ? descriptor->components : none;
}

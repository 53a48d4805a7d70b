/*
 * Exports the AAX entry points: registration hands the collection to the description pass,
 * startup, shutdown, unloading and component registration simply succeed, and the SDK version is
 * written through the caller's pointer.
 */
#include "aax/AAXEntryPoints.h"

#include "aax/AAXPluginDescription.h"

AAX_Result ACFRegisterPlugin (AAX_ICollection* collection)
{
    return AAXPluginDescription::GetEffectDescriptions (collection);
}

AAX_Result ACFStartup() { return AAX_SUCCESS; }

AAX_Result ACFShutdown() { return AAX_SUCCESS; }

AAX_Result ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    *version = corvaneAAXSDKVersion;
    return AAX_SUCCESS;
}

AAX_Result ACFCanUnloadNow() { return AAX_SUCCESS; }

AAX_Result ACFGetClassFactory (AAX_CTypeID, void** factory)
{
    if (factory != nullptr)
        *factory = nullptr;

    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result ACFRegisterComponent() { return AAX_SUCCESS; }

#pragma once

#include "aax/AAX_IDescriptionHost.h"
#include "aax/AAX_IEffectDescriptor.h"

/** The host's collection that a plug-in fills with its effects when it registers. */
class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;

    /** The host's description interface, or nullptr for a host without one. */
    virtual const AAX_IDescriptionHost* DescriptionHost() const = 0;

    /** A new effect descriptor, or nullptr; the collection owns it. */
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;

    virtual AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
    virtual AAX_Result SetManufacturerName (const char* name) = 0;
    virtual AAX_Result AddPackageName (const char* name) = 0;
    virtual AAX_Result SetPackageVersion (uint32_t version) = 0;
};

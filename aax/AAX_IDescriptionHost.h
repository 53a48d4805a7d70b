#pragma once

#include "aax/AAX_IFeatureInfo.h"

/** The host's side of a description pass: answers questions about the host's features. */
class AAX_IDescriptionHost
{
public:
    virtual ~AAX_IDescriptionHost() = default;

    /** Information on a feature, or nullptr when the host has none. The caller owns the returned object
        and deletes it. */
    virtual const AAX_IFeatureInfo* AcquireFeatureProperties (const AAX_Feature_UID& feature) const = 0;
};

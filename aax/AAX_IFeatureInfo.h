#pragma once

#include "aax/AAX_IPropertyMap.h"

/** What a host tells about one of its features. */
class AAX_IFeatureInfo
{
public:
    virtual ~AAX_IFeatureInfo() = default;

    virtual AAX_Result SupportLevel (AAX_ESupportLevel& level) const = 0;

    /** The feature's properties, or nullptr. The caller owns the returned map and deletes it. */
    virtual const AAX_IPropertyMap* AcquireProperties() const = 0;
};

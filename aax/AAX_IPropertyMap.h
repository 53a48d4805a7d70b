#pragma once

#include "aax/AAX_Types.h"

/** A map of property ids to values: a component's properties, or a host's feature information. */
class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;

    /** Writes the value of a property and returns non-zero, or returns 0 when the map lacks it. */
    virtual AAX_CBoolean GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const = 0;

    virtual AAX_Result AddProperty (AAX_EProperty property, AAX_CPropertyValue value) = 0;
};

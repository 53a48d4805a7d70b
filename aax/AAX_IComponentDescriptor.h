#pragma once

#include "aax/AAX_IPropertyMap.h"

/** Describes one processing component: the fields of its algorithm context, its properties and its
    process callback. Fields are declared in the order of the context structure, without gaps. */
class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;

    virtual AAX_Result AddAudioIn (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddDataInPort (AAX_CFieldIndex field, uint32_t packetSize) = 0;
    virtual AAX_Result AddPrivateData (AAX_CFieldIndex field, int32_t dataSize) = 0;
    virtual AAX_Result AddSideChainIn (AAX_CFieldIndex field) = 0;

    /** A new, empty property map; the descriptor owns it. */
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;

    virtual AAX_Result AddProcessProc_Native (AAX_CProcessProc processProc, AAX_IPropertyMap* properties) = 0;
};

#pragma once

#include <cstdint>

/*  The types and values of the AAX interface that the plug-in's description uses.

    The AAX SDK itself is not part of this source tree: these declarations are our own and carry only
    what describing the plug-in needs. Values that a host reads from a saved project or a description
    (property ids, category bits, the null-object result) are the ones the AAX format defines; every
    other value is marked as our own and has no meaning outside this layer.
*/

using AAX_Result = int32_t;
using AAX_CBoolean = uint8_t;
using AAX_CTypeID = uint32_t;
using AAX_CPropertyValue = int32_t;
using AAX_CFieldIndex = int32_t;

/** Builds a four-character code with the first character in the most significant byte. */
constexpr AAX_CTypeID AAX_FourCharCode (const char (&code)[5]) noexcept
{
    return (AAX_CTypeID) (uint8_t) code[0] << 24
           | (AAX_CTypeID) (uint8_t) code[1] << 16
           | (AAX_CTypeID) (uint8_t) code[2] << 8
           | (AAX_CTypeID) (uint8_t) code[3];
}

//==============================================================================
enum AAX_EError : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_NULL_OBJECT = -20004,

    // Our own value: returned by entry points that this build cannot serve.
    AAX_ERROR_UNIMPLEMENTED = -20099
};

//==============================================================================
/** Property ids of a component's property map. */
enum AAX_EProperty : int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_PlugInID_AudioSuite = 14,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_CanBypass = 60,
    AAX_eProperty_SupportsSideChainInput = 116,
    AAX_eProperty_Constraint_MultiMonoSupport = 304
};

//==============================================================================
/** Channel formats of a stem.

    Our own values: the format's position in the wrapper's candidate list in the upper 16 bits and its
    channel count in the lower 16, so the two can be read back from a value. A host's stem-format
    feature information uses these values as the keys of its property map.
*/
enum AAX_EStemFormat : int32_t
{
    AAX_eStemFormat_Mono = (0 << 16) | 1,
    AAX_eStemFormat_Stereo = (1 << 16) | 2,
    AAX_eStemFormat_LCR = (2 << 16) | 3,
    AAX_eStemFormat_LCRS = (3 << 16) | 4,
    AAX_eStemFormat_Quad = (4 << 16) | 4,
    AAX_eStemFormat_5_0 = (5 << 16) | 5,
    AAX_eStemFormat_5_1 = (6 << 16) | 6,
    AAX_eStemFormat_6_0 = (7 << 16) | 6,
    AAX_eStemFormat_6_1 = (8 << 16) | 7,
    AAX_eStemFormat_7_0_SDDS = (9 << 16) | 7,
    AAX_eStemFormat_7_1_SDDS = (10 << 16) | 8,
    AAX_eStemFormat_7_0_DTS = (11 << 16) | 7,
    AAX_eStemFormat_7_1_DTS = (12 << 16) | 8,
    AAX_eStemFormat_7_0_2 = (13 << 16) | 9,
    AAX_eStemFormat_7_1_2 = (14 << 16) | 10,
    AAX_eStemFormat_Ambi_1_ACN = (15 << 16) | 4,
    AAX_eStemFormat_Ambi_2_ACN = (16 << 16) | 9,
    AAX_eStemFormat_Ambi_3_ACN = (17 << 16) | 16
};

constexpr int AAX_StemFormatIndex (AAX_EStemFormat format) noexcept { return (int) ((uint32_t) format >> 16); }
constexpr int AAX_StemFormatChannelCount (AAX_EStemFormat format) noexcept { return (int) ((uint32_t) format & 0xffffu); }

//==============================================================================
/** How far a host supports a feature. Our own values. */
enum AAX_ESupportLevel : int32_t
{
    AAX_eSupportLevel_Uninitialized = 0,
    AAX_eSupportLevel_Unsupported = 1,
    AAX_eSupportLevel_Supported = 2,
    AAX_eSupportLevel_Disabled = 3,
    AAX_eSupportLevel_ByProperty = 4
};

/** Identifies a host feature whose information a plug-in can ask for. */
using AAX_Feature_UID = AAX_CTypeID;

// Our own value: the stem-format feature, whose properties give the support level of each stem format.
constexpr AAX_Feature_UID AAXATTR_ClientFeature_StemFormat = AAX_FourCharCode ("ASTF");

//==============================================================================
/** Plug-in category bits. */
enum AAX_EPlugInCategory : uint32_t
{
    AAX_ePlugInCategory_EQ = 0x1,
    AAX_ePlugInCategory_Dynamics = 0x2,
    AAX_ePlugInCategory_Modulation = 0x20,
    AAX_ePlugInCategory_Harmonic = 0x40,
    AAX_ePlugInCategory_Effect = 0x2000
};

//==============================================================================
/** Roles of the creation functions an effect descriptor registers. Our own values. */
using AAX_CProcPtrID = AAX_CTypeID;

constexpr AAX_CProcPtrID kAAX_ProcPtrID_Create_EffectGUI = AAX_FourCharCode ("CGUI");
constexpr AAX_CProcPtrID kAAX_ProcPtrID_Create_EffectParameters = AAX_FourCharCode ("CPAR");

/** The native process callback of a component: a range of algorithm contexts, one per instance. */
using AAX_CProcessProc = void (*) (void* const instancesBegin[], const void* instancesEnd);

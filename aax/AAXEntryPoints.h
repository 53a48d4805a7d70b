#pragma once

#include "aax/AAX_ICollection.h"

/*  The entry points an AAX host finds in Corvane.aaxdll.

    Without the AAX SDK these take our own interfaces, not the host's component-framework objects:
    they carry the plug-in's description to a caller that speaks this layer, and cannot be loaded by a
    real AAX host.
*/

#if defined(_WIN32)
    #define CORVANE_ACF_EXPORT extern "C" __declspec(dllexport)
#else
    #define CORVANE_ACF_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

/** The AAX SDK version the description is written for, 2.3.2: major, minor and revision in 16-bit
    fields from the top. The encoding is our own. */
inline constexpr uint64_t corvaneAAXSDKVersion = (uint64_t) 2 << 48 | (uint64_t) 3 << 32 | (uint64_t) 2 << 16;

/** Fills the host's collection with the plug-in's description. */
CORVANE_ACF_EXPORT AAX_Result ACFRegisterPlugin (AAX_ICollection* collection);

/** Nothing to set up or tear down: each description pass starts and stops the framework itself. */
CORVANE_ACF_EXPORT AAX_Result ACFStartup();
CORVANE_ACF_EXPORT AAX_Result ACFShutdown();

CORVANE_ACF_EXPORT AAX_Result ACFGetSDKVersion (uint64_t* version);

/** Succeeds: the library keeps nothing alive between calls. */
CORVANE_ACF_EXPORT AAX_Result ACFCanUnloadNow();

/** Fails with AAX_ERROR_UNIMPLEMENTED: without the SDK there is no class to create. */
CORVANE_ACF_EXPORT AAX_Result ACFGetClassFactory (AAX_CTypeID classID, void** factory);

/** Succeeds: the plug-in has no components to register besides its description. */
CORVANE_ACF_EXPORT AAX_Result ACFRegisterComponent();

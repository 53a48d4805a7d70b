#pragma once

#include "aax/AAX_Types.h"

/*  Stand-ins for the pieces of the framework's AAX wrapper that the description points the host at.

    The framework's AAX wrapper needs the AAX SDK, which this build does not have. The description still
    registers a creation function for the editor and one for the parameter object, and a native process
    callback per component; these stand-ins take their places. They create nothing and process nothing,
    so a host cannot run the plug-in from this build.
*/
namespace AAXClasses
{
/** The fields of a component's algorithm context, in the order the component declares them. */
enum AlgorithmField : AAX_CFieldIndex
{
    inputChannels,
    outputChannels,
    bufferSize,
    bypass,
    pluginInstance,
    preparedFlag,
    meterTapBuffers,
    sideChainBuffers
};

struct JuceAAX_GUI
{
    /** Returns nullptr: there is no AAX editor wrapper in this build. */
    static void* Create();
};

struct JuceAAX_Processor
{
    /** Returns nullptr: there is no AAX parameter wrapper in this build. */
    static void* Create();
};

/** Leaves every instance's buffers untouched. */
void algorithmProcessCallback (void* const instancesBegin[], const void* instancesEnd);
} // namespace AAXClasses

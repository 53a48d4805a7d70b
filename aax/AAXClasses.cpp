/*
 * Both creation functions return nullptr and the process callback does nothing.
 */
#include "aax/AAXClasses.h"

namespace AAXClasses
{
void* JuceAAX_GUI::Create() { return nullptr; }

void* JuceAAX_Processor::Create() { return nullptr; }

void algorithmProcessCallback (void* const[], const void*) {}
} // namespace AAXClasses

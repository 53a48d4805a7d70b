#pragma once

#include <juce_core/juce_core.h>

/** The binary state block: the plug-in's state tree as XML inside the framework's binary wrapper
    (magic "VC2!", a little-endian length, the UTF-8 text, a zero byte). Host states, A/B slots and
    preset files are all such blocks. */
namespace StateBlock
{
/** Writes the element in the framework's copyXmlToBinary form: magic, length, single-line text, zero byte. */
void writeXml (const juce::XmlElement& element, juce::MemoryBlock& destination);

/** Reads a block: at least 9 bytes starting with the magic, a positive length, the text cut to the
        bytes present and to its first zero byte. Blocks come from other people's projects and preset
        folders, so a text that declares a document type is refused: its entities could be expanded
        without bound. Returns nullptr for anything that is not a readable block. */
std::unique_ptr<juce::XmlElement> readXml (const void* data, size_t sizeInBytes);

/** True when a "PARAM" value text holds a number that is finite as a float. */
bool isFiniteValueText (const juce::String& text);
} // namespace StateBlock

/*
 * Wraps the state tree as XML in the framework's binary form and reads such blocks back. Writing
 * hands the element to copyXmlToBinary. Reading checks the magic in the header and then bounds the
 * text by the stored length, the bytes present and the first zero byte before parsing it.
 */
#include "StateBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace StateBlock
{
namespace
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr size_t headerSize = 8;
} // namespace

void writeXml (const juce::XmlElement& element, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (element, destination);
}

std::unique_ptr<juce::XmlElement> readXml (const void* data, size_t sizeInBytes)
{
    // The length field sits at bytes 4 to 7, so a block must hold more than the 8 header bytes
    // before that field is read.
    if (data == nullptr || sizeInBytes <= headerSize
        || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + headerSize;
    // The stored length counts only up to the bytes present: a length of 1000 in a 20-byte block
    // reads 12 bytes.
    const auto available = juce::jmin ((size_t) length, sizeInBytes - headerSize);
    const auto* end = std::find (text, text + available, '\0');
    const auto xmlText = juce::String::fromUTF8 (text, (int) (end - text));

    if (xmlText.containsIgnoreCase ("<!DOCTYPE"))
        return nullptr;

    return juce::parseXML (xmlText);
}

bool isFiniteValueText (const juce::String& text)
{
    return std::isfinite ((float) text.getDoubleValue());
}
} // namespace StateBlock

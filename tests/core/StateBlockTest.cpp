/*
 * Tests StateBlock's writeXml and readXml against the binary state layout of a magic word, a
 * length word, UTF-8 XML text and a closing zero byte. The local makeBlock writes each header
 * field as given, so tests can forge a wrong magic, a wrong length or a missing terminator.
 * Reading is checked to refuse malformed or DOCTYPE-bearing input and to bound the text by both
 * the bytes present and the first zero. isFiniteValueText is checked on sample value texts.
 */
#include "core/StateBlock.h"

#include <gtest/gtest.h>

namespace
{
// length is written as given rather than measured, so it can disagree with text; terminate false
// leaves out the closing zero.
juce::MemoryBlock makeBlock (juce::uint32 magic, juce::uint32 length, const juce::String& text, bool terminate = true)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (terminate)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// The magic word readXml accepts; the "other magic" case differs from it only in the lowest bit.
constexpr juce::uint32 magic = 0x21324356;
const juce::String corvaneText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Corvane a=\"1\"/>";
} // namespace

TEST (StateBlock, WritesTheFrameworksBinaryForm)
{
    juce::XmlElement root ("Corvane");
    root.createNewChildElement ("PARAM")->setAttribute ("id", "lcut");

    juce::MemoryBlock block;
    StateBlock::writeXml (root, block);

    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length word counts the text alone: block size minus the 8 header bytes and the closing
    // zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    EXPECT_EQ (juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Corvane><PARAM id=\"lcut\"/></Corvane>");

    const auto read = StateBlock::readXml (block.getData(), block.getSize());
    ASSERT_NE (read, nullptr);
    // Passing false to isEquivalentTo makes attribute order count in the comparison.
    EXPECT_TRUE (read->isEquivalentTo (&root, false));
}

TEST (StateBlock, ReadingRuleRefusesWhatIsNoBlock)
{
    const auto valid = makeBlock (magic, (juce::uint32) corvaneText.getNumBytesAsUTF8(), corvaneText);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };

    // Each case changes one thing from a valid block: its size, the magic, the length word, the
    // text, or a DOCTYPE in either letter case.
    const Case cases[] {
        { "empty", {} },
        { "header only", juce::MemoryBlock (valid.getData(), 8) },
        { "other magic", makeBlock (0x21324357, 40, corvaneText) },
        { "length zero", makeBlock (magic, 0, corvaneText) },
        { "length with top bit set", makeBlock (magic, 0x80000010, corvaneText) },
        { "text that is no XML", makeBlock (magic, 20, "just some words here") },
        { "document type declaration",
          makeBlock (magic, 200, "<?xml version=\"1.0\"?><!DOCTYPE Corvane [<!ENTITY a \"aaaa\">]><Corvane v=\"&a;\"/>") },
        { "lower-case document type", makeBlock (magic, 200, "<!doctype Corvane><Corvane/>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (StateBlock::readXml (c.block.getData(), c.block.getSize()), nullptr);
    }

    // The text ends at its first zero byte: here that leaves nothing.
    auto emptied = valid;
    // Offset 8 is the first text byte, right after the header.
    emptied[8] = 0;
    EXPECT_EQ (StateBlock::readXml (emptied.getData(), emptied.getSize()), nullptr);

    // A null pointer is refused even when the size given is non-zero.
    EXPECT_EQ (StateBlock::readXml (nullptr, 100), nullptr);
}

TEST (StateBlock, LengthIsCutToTheBytesPresentAndToTheFirstZero)
{
    // A length field larger than the block still reads the text that is there.
    const auto longLength = makeBlock (magic, 100000, corvaneText, false);
    // 100000 far exceeds the bytes present and there is no closing zero, yet the text that is
    // there is still parsed.
    auto xml = StateBlock::readXml (longLength.getData(), longLength.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Corvane");

    // Bytes after the zero (a preset file's padding, for one) are not read.
    auto padded = makeBlock (magic, 200, corvaneText);
    padded.append ("<junk", 5);
    xml = StateBlock::readXml (padded.getData(), padded.getSize());
    ASSERT_NE (xml, nullptr);
    // Reading a="1" from corvaneText shows that only the text before the zero was parsed.
    EXPECT_EQ (xml->getIntAttribute ("a"), 1);
}

TEST (StateBlock, FiniteValueTexts)
{
    // "abc" and the empty string pass, so texts that are not numbers count as finite here.
    for (const auto* text : { "0", "-3.5", "1.0e3", "abc", "" })
        EXPECT_TRUE (StateBlock::isFiniteValueText (text)) << text;

    // 1e39 is above the largest float (about 3.4e38), so it is judged non-finite.
    for (const auto* text : { "nan", "inf", "-inf", "1e39" })
        EXPECT_FALSE (StateBlock::isFiniteValueText (text)) << text;
}

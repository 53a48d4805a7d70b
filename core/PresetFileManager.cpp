/*
 * Treats the preset folder as a list of files passed through chained steps, each taking and
 * returning the list. findPresetFiles gathers the files, moveDefaultToFront and sortByName fix
 * their order, and renumberPresets and updatePresetNames rewrite each file so its stored patch
 * number and name match its place and file name. sortByName never moves index 0, so it keeps the
 * Default preset first when it runs after moveDefaultToFront. Every rewrite reads the file through
 * SafeFileIO, checks the state-block tag, edits the parsed XML, re-encodes it with StateBlock and
 * replaces the file. Failures are swallowed per file, so one bad file does not stop the others.
 */
#include "core/PresetFileManager.h"

#include "core/SafeFileIO.h"
#include "core/StateBlock.h"

PresetFileManager::PresetFileManager (juce::File folderToUse)
    : presetFolder (std::move (folderToUse))
{
}

juce::File PresetFileManager::getDefaultPresetFolder()
{
#if JUCE_LINUX
    // The framework's common documents folder is /opt here, which only root may write.
    const auto documents = juce::File::userDocumentsDirectory;
#else
    const auto documents = juce::File::commonDocumentsDirectory;
#endif

    return juce::File::getSpecialLocation (documents)
        .getChildFile ("Vandrell")
        .getChildFile ("Corvane")
        .getChildFile ("Presets");
}

juce::String PresetFileManager::getNamePart (const juce::File& file)
{
    // The whole file name, extension included; callers that need the bare preset name drop
    // presetFileExtensionLength characters.
    return file.getFileName();
}

juce::String PresetFileManager::getSortKey (const juce::File& file)
{
    const auto namePart = getNamePart (file);
    const auto lastDot = namePart.lastIndexOfChar ('.');
    // Drops the text after the last dot: "Warm.Pad.CorvanePreset" sorts as "Warm.Pad". A name
    // whose only dot is its first character keeps its whole name, since lastDot is then 0.
    return lastDot > 0 ? namePart.substring (0, lastDot) : namePart;
}

juce::Array<juce::File> PresetFileManager::findPresetFiles (juce::Array<juce::File> files) const
{
    // Only the folder's direct children with the extension are listed. The lstat-style check
    // rejects symbolic links, pipes and devices before anything reads them.
    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension))
    {
        // Dot-files are the temporary files of a rewrite in progress (another instance may be starting up).
        if (SafeFileIO::isRegularFile (file, false) && ! file.getFileName().startsWithChar ('.'))
            files.add (file);
    }

    return files;
}

juce::Array<juce::File> PresetFileManager::moveDefaultToFront (juce::Array<juce::File> files) const
{
    const auto defaultName = juce::String ("Default") + presetFileExtension;

    for (int i = 0; i < files.size(); ++i)
    {
        // "default.corvanepreset" matches too; only the first match is swapped into front, and the
        // file at 0 moves to its place.
        if (getNamePart (files.getReference (i)).equalsIgnoreCase (defaultName))
        {
            files.swap (0, i);
            break;
        }
    }

    return files;
}

juce::Array<juce::File> PresetFileManager::sortByName (juce::Array<juce::File> files) const
{
    const auto count = files.size();

    // With at most two files only index 1 is sortable, so there is nothing to exchange.
    if (count <= 2)
        return files;

    const auto sortsBefore = [] (const juce::File& a, const juce::File& b)
    {
        return getSortKey (a).toUpperCase().compare (getSortKey (b).toUpperCase()) < 0;
    };

    // Equal keys are exchanged too: the "patch" numbers stored in projects depend on this exact order.
    for (int pass = 0; pass < count - 2; ++pass)
        for (int j = 2; j < count; ++j)
            if (! sortsBefore (files.getReference (j - 1), files.getReference (j)))
                files.swap (j - 1, j);

    return files;
}

juce::Array<juce::File> PresetFileManager::renumberPresets (juce::Array<juce::File> files) const
{
    for (int i = 0; i < files.size(); ++i)
    {
        // Renumbered files end with eight zero bytes, while renamed files get one (see
        // rewritePreset).
        rewritePreset (
            files.getReference (i),
            [this, i] (juce::XmlElement& root)
            {
                // A root with another tag is left unedited but is still written back.
                if (! root.getTagName().equalsIgnoreCase (presetRootTag))
                    return;

                // Every matching PARAM child is updated, with the tag and id matched in any letter
                // case.
                for (auto* child : root.getChildIterator())
                    if (child->getTagName().equalsIgnoreCase ("PARAM")
                        && child->getStringAttribute ("id").equalsIgnoreCase ("patch"))
                        child->setAttribute ("value", (double) i); // "0.0", "1.0", ...; older files hold 0 as "0.000000000000000e+00"
            },
            8);
    }

    return files;
}

juce::Array<juce::File> PresetFileManager::updatePresetNames (juce::Array<juce::File> files) const
{
    for (const auto& file : files)
    {
        // "Warm.CorvanePreset" loses its 14-character extension and becomes "Warm".
        const auto presetName = getNamePart (file).dropLastCharacters (presetFileExtensionLength);

        rewritePreset (
            file,
            [this, &presetName] (juce::XmlElement& root)
            {
                if (! root.getTagName().equalsIgnoreCase (presetRootTag))
                    return;

                for (auto* child = root.getFirstChildElement(); child != nullptr;)
                {
                    // The next sibling is taken first, because removeChildElement with true
                    // deletes the current child.
                    auto* next = child->getNextElement();

                    if (child->getTagName().equalsIgnoreCase ("PRESETNAME"))
                        root.removeChildElement (child, true);

                    child = next;
                }

                // Exactly one PRESETNAME element remains, appended as the root's last child.
                root.createNewChildElement ("PRESETNAME")->setAttribute ("id", presetName);
            },
            1);
    }

    return files;
}

juce::MemoryBlock PresetFileManager::loadPresetData (const juce::Array<juce::File>& files, int index) const
{
    juce::MemoryBlock data;

    // An index of -1 or of files.size() returns the empty block without touching the disk.
    if (juce::isPositiveAndBelow (index, files.size()))
        SafeFileIO::readRegularFile (files.getReference (index), maxPresetFileSize, false, data);

    return data;
}

std::unique_ptr<juce::XmlElement> PresetFileManager::parseStateBlock (const void* data, size_t sizeInBytes) const
{
    // The first four bytes must hold the magic in little-endian order; shorter or null data is
    // refused before it is read.
    if (data == nullptr || sizeInBytes < 4 || juce::ByteOrder::littleEndianInt (data) != stateBlockMagic)
        return nullptr;

    return StateBlock::readXml (data, sizeInBytes);
}

std::unique_ptr<juce::XmlElement> PresetFileManager::readPreset (const juce::File& file) const
{
    juce::MemoryBlock data;

    if (! SafeFileIO::readRegularFile (file, maxPresetFileSize, false, data))
        return nullptr;

    return parseStateBlock (data.getData(), data.getSize());
}

void PresetFileManager::rewritePreset (const juce::File& file,
                                       const std::function<void (juce::XmlElement&)>& edit,
                                       int numTrailingZeros) const
{
    // A file that cannot be rewritten keeps its content and the others go on, whatever fails.
    try
    {
        auto root = readPreset (file);

        if (root == nullptr)
            return;

        edit (*root);

        // The renumbering writer has always ended its blocks with eight zero bytes, its length
        // field counting seven of them; readers stop at the first zero, so both tails read alike.
        juce::MemoryBlock block;
        StateBlock::writeXml (*root, block);
        // Worked through for a 100-byte encoded block: eight zeros grow it to 107 bytes with a
        // length field of 98, and one zero keeps 100 bytes with 91. The length is stored
        // little-endian over bytes 4 to 7.
        block.setSize (block.getSize() + (size_t) (numTrailingZeros - 1), true);
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (block.getSize() - 9));
        block.copyFrom (&length, 4, sizeof (length));

        // A file that vanished meanwhile (another instance renamed it) is not brought back.
        if (file.existsAsFile())
            SafeFileIO::replaceContent (file, block);
    }
    catch (...)
    {
    }
}

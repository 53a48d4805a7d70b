/*
 * Reads small files only when they are regular and within a size cap, and replaces files by
 * renaming a complete copy over them. The regular-file check and the bounded read have one build
 * for Windows, using the framework's File and stream calls, and one for other systems, using POSIX
 * calls on a single descriptor. replaceContent is shared: it writes a hidden temporary file beside
 * the target, checks its size, and only then moves it over the target.
 */
#include "core/SafeFileIO.h"

#if ! JUCE_WINDOWS
    #include <cstdio>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace SafeFileIO
{
#if JUCE_WINDOWS
bool isRegularFile (const juce::File& file, bool followLinks)
{
    // A symbolic link to a file is rejected unless followLinks is set.
    return file.existsAsFile() && (followLinks || ! file.isSymbolicLink());
}

bool readRegularFile (const juce::File& file, juce::int64 maxSize, bool followLinks, juce::MemoryBlock& destination)
{
    destination.reset();

    if (! isRegularFile (file, followLinks) || file.getSize() > maxSize)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    // Asking for one byte more than maxSize shows whether the file grew after the size check; a
    // result over maxSize is refused.
    in.readIntoMemoryBlock (destination, (juce::ssize_t) maxSize + 1);

    if ((juce::int64) destination.getSize() > maxSize || in.getStatus().failed())
    {
        destination.reset();
        return false;
    }

    return true;
}
#else
bool isRegularFile (const juce::File& file, bool followLinks)
{
    struct stat info;
    const auto* path = file.getFullPathName().toRawUTF8();
    // lstat reports a link itself, never S_ISREG, so without followLinks a link is never regular.
    const auto result = followLinks ? ::stat (path, &info) : ::lstat (path, &info);
    return result == 0 && S_ISREG (info.st_mode);
}

bool readRegularFile (const juce::File& file, juce::int64 maxSize, bool followLinks, juce::MemoryBlock& destination)
{
    destination.reset();

    // Non-blocking open, then the type check on the opened descriptor: nothing can be swapped in between.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    // O_NOFOLLOW makes the open fail on a final link, and O_NONBLOCK keeps the open of a pipe from
    // waiting for a writer.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), flags);

    if (fd < 0)
        return false;

    struct stat info;
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxSize;

    if (ok)
    {
        // An empty file skips the loop and succeeds with an empty block.
        destination.setSize ((size_t) info.st_size);
        size_t numRead = 0;

        while (numRead < destination.getSize())
        {
            const auto n = ::read (fd, static_cast<char*> (destination.getData()) + numRead, destination.getSize() - numRead);

            if (n < 0 && errno == EINTR)
                continue;

            // A return of 0 means the file ended early (it shrank), so numRead stays short and the
            // read fails.
            if (n <= 0)
                break;

            numRead += (size_t) n;
        }

        // The size at opening bounds the read: a file that grows meanwhile cannot push it past the cap.
        ok = numRead == destination.getSize();
    }

    ::close (fd);

    if (! ok)
        destination.reset();

    return ok;
}
#endif

bool replaceContent (const juce::File& file, const juce::MemoryBlock& content)
{
    // A target that does not exist yet is created by the rename.
    if (file.exists() && ! file.hasWriteAccess())
        return false;

    // The temporary file is deleted when this object goes out of scope, so each early return
    // leaves no temporary file behind.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (content.getData(), content.getSize()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // Checked after the stream is closed, so a short write that the stream did not report still
    // fails here.
    if (temporary.getFile().getSize() != (juce::int64) content.getSize())
        return false;

#if JUCE_WINDOWS
    return temporary.overwriteTargetFileWithTemporary();
#else
    // A plain rename: the framework's fallback when a rename fails deletes the target and copies,
    // which could leave it half-written.
    return ::rename (temporary.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
#endif
}
} // namespace SafeFileIO

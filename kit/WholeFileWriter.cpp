#include "kit/WholeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Qel
{
namespace
{
juce::String describeError (int error)
{
    return juce::String (std::strerror (error));
}

// Links are followed as the system follows them: a relative one from the folder it stands in, as
// that folder really is (not as the path spells it). A loop is left as it is, and fails when used.
juce::File followLinks (juce::File file)
{
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat info;

        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
            break;

        char text[PATH_MAX];
        const auto length = ::readlink (file.getFullPathName().toRawUTF8(), text, sizeof (text));

        if (length <= 0 || (size_t) length >= sizeof (text))
            break;

        const auto linked = juce::String::fromUTF8 (text, (int) length);

        if (linked.startsWithChar ('/'))
        {
            file = juce::File (linked);
            continue;
        }

        auto folder = file.getParentDirectory();

        if (char* real = ::realpath (folder.getFullPathName().toRawUTF8(), nullptr))
        {
            folder = juce::File (juce::String::fromUTF8 (real));
            std::free (real);
        }

        file = folder.getChildFile (linked);
    }

    return file;
}

// A temporary file chosen beside a link must move to the folder of the file it leads to, or the
// final rename would cross file systems.
juce::File besideDestination (const juce::File& destination, const juce::File& temporaryFile)
{
    if (temporaryFile.getParentDirectory() == destination.getParentDirectory())
        return temporaryFile;

    return destination.getParentDirectory().getNonexistentChildFile (temporaryFile.getFileNameWithoutExtension(),
                                                                     temporaryFile.getFileExtension(), false);
}
} // namespace

// The framework's FileOutputStream drops the result of the short write that empties its buffer on
// flush, a full disk often takes only part of a write, and it cannot open a pipe or a terminal at
// all: such a file would look complete. This stream keeps its own buffer over the system's calls,
// so that every write reports exactly what it wrote.
class WholeFileWriter::Stream : public juce::OutputStream
{
public:
    explicit Stream (WholeFileWriter& ownerToUse)
        : owner (ownerToUse)
    {
        owner.streamOpen = true;

        if (owner.outcome.wasOk())
            if ((handle = owner.openDestination()) < 0)
                fail (describeError (errno));
    }

    ~Stream() override
    {
        flush();

        if (handle >= 0 && ::close (handle) != 0)
            fail (describeError (errno));

        owner.streamOpen = false;
    }

    void flush() override
    {
        // The sync reports what the disk could not take after all; a closed file then holds it.
        // A device or a pipe has nothing to sync.
        if (writePending() && handle >= 0 && ! owner.writesThrough && ::fsync (handle) != 0)
            fail (describeError (errno));
    }

    juce::int64 getPosition() override { return position + (juce::int64) pending; }

    bool setPosition (juce::int64 newPosition) override
    {
        // Once a write has failed nothing more reaches the file and any position will do: an audio
        // writer going back for its header must not take this for a stream that cannot seek.
        if (! writePending())
            return true;

        if (newPosition == position)
            return true;

        if (::lseek (handle, (off_t) newPosition, SEEK_SET) != (off_t) newPosition)
            return fail ("cannot move to byte " + juce::String (newPosition));

        position = newPosition;
        return true;
    }

    bool write (const void* data, size_t numBytes) override
    {
        if (owner.outcome.failed())
            return false;

        if (numBytes == 0)
            return true;

        if (pending + numBytes > capacity && ! writePending())
            return false;

        if (numBytes >= capacity)
            return writeThrough (data, numBytes);

        // Grown as needed, so that a small file costs no large block.
        if (pending + numBytes > allocated)
        {
            allocated = juce::jmin (capacity, (size_t) juce::nextPowerOfTwo ((int) (pending + numBytes)));
            buffer.realloc (allocated);
        }

        // The XML writer hands over most of a document one byte at a time.
        std::memcpy (buffer + pending, data, numBytes);
        pending += numBytes;
        return true;
    }

private:
    static constexpr size_t capacity = 65536;

    bool writePending()
    {
        if (pending == 0 || owner.outcome.failed())
            return owner.outcome.wasOk();

        const auto written = writeThrough (buffer, pending);
        pending = 0;
        return written;
    }

    // A short write is followed by another for the rest, which then fails with the system's reason.
    bool writeThrough (const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const char*> (data);

        while (numBytes > 0)
        {
            const auto written = ::write (handle, bytes, numBytes);

            if (written < 0 && errno == EINTR)
                continue;

            if (written < 0)
                return fail (describeError (errno));

            if (written == 0)
                return fail ("the disk took no more data");

            bytes += written;
            numBytes -= (size_t) written;
            position += written;
        }

        return true;
    }

    bool fail (const juce::String& reason)
    {
        owner.fail (reason);
        return false;
    }

    WholeFileWriter& owner;
    int handle = -1;
    juce::int64 position = 0;
    juce::HeapBlock<char> buffer;
    size_t allocated = 0, pending = 0;
};

WholeFileWriter::WholeFileWriter (const juce::File& targetToReplace)
    : target (targetToReplace),
      destination (followLinks (targetToReplace)),
      temporary (destination, juce::TemporaryFile::useHiddenFile)
{
    inspectDestination();
}

WholeFileWriter::WholeFileWriter (const juce::File& targetToReplace, const juce::File& temporaryFile)
    : target (targetToReplace),
      destination (followLinks (targetToReplace)),
      temporary (destination, besideDestination (destination, temporaryFile))
{
    inspectDestination();
}

WholeFileWriter::~WholeFileWriter()
{
    // The temporary file is deleted with `temporary`; an open stream would still be writing to it.
    jassert (! streamOpen);

    if (deviceHandle >= 0)
        ::close (deviceHandle);
}

void WholeFileWriter::inspectDestination()
{
    struct stat info;

    // What the name reaches decides. Anything but a plain file is written by the name itself, which
    // the system follows (also through a link whose text names no file, as /dev/stdout's "pipe:[...]"
    // or a terminal of another namespace); a plain file is replaced where its links lead.
    if (::stat (target.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode))
        destination = target;
    else if (::lstat (destination.getFullPathName().toRawUTF8(), &info) != 0)
    {
        if (errno != ENOENT)
            fail (describeError (errno));

        return;
    }

    if (S_ISLNK (info.st_mode))
        fail (describeError (ELOOP));
    else if (S_ISDIR (info.st_mode))
        fail ("it is a directory");
    else if (S_ISSOCK (info.st_mode))
        fail ("it is a socket, which takes no file");
    else if (S_ISBLK (info.st_mode))
        fail ("it is a block device, which is not written as a file");
    else if (S_ISREG (info.st_mode))
    {
        // As the user would meet the mode; root, whom it does not stop, keeps off a file that
        // grants writing to nobody, as an editor does.
        if (::faccessat (AT_FDCWD, destination.getFullPathName().toRawUTF8(), W_OK, AT_EACCESS) != 0)
            fail (describeError (errno));
        else if (::geteuid() == 0 && (info.st_mode & 0222) == 0)
            fail (describeError (EACCES));

        keepsMode = true;
        mode = (unsigned int) (info.st_mode & 07777);
        owner = (unsigned int) info.st_uid;
        group = (unsigned int) info.st_gid;
    }
    else
    {
        writesThrough = true;
        isPipe = S_ISFIFO (info.st_mode);

        // A device opens at once (a terminal cannot be told from a file without it); a pipe
        // waits for its reader, so it opens only when the stream is asked for.
        if (! isPipe && (deviceHandle = ::open (destination.getFullPathName().toRawUTF8(), O_WRONLY | O_NOCTTY | O_CLOEXEC)) < 0)
            fail (describeError (errno));

        seekable = deviceHandle >= 0 && ::lseek (deviceHandle, 0, SEEK_CUR) >= 0;
    }
}

int WholeFileWriter::openDestination()
{
    if (! writesThrough)
        return ::open (temporary.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (! isPipe)
        return std::exchange (deviceHandle, -1);

    // Not tried again when a signal interrupts the wait: the program may have been asked to stop.
    return ::open (destination.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
}

std::unique_ptr<juce::OutputStream> WholeFileWriter::createStream()
{
    jassert (! streamCreated);
    streamCreated = true;
    return std::make_unique<Stream> (*this);
}

juce::Result WholeFileWriter::commit()
{
    // Committing with the stream still open would move a file that is still being written.
    jassert (streamCreated && ! streamOpen);

    if (! streamCreated || streamOpen)
        fail ("the file was not closed");

    if (outcome.failed() || writesThrough)
        return getStatus();

    const auto temporaryPath = temporary.getFile().getFullPathName().toRawUTF8();

    // The owner first: changing it may clear the set-user-ID bits that the mode then gives back.
    // Only root may give a file away, so for others the new file stays theirs.
    if (keepsMode)
    {
        [[maybe_unused]] const auto given = ::chown (temporaryPath, (uid_t) owner, (gid_t) group);

        if (::chmod (temporaryPath, (mode_t) mode) != 0)
            fail ("cannot keep the file's mode: " + describeError (errno));
    }

    if (outcome.wasOk() && ::rename (temporaryPath, destination.getFullPathName().toRawUTF8()) != 0)
        fail ("cannot move the new file into place: " + describeError (errno));

    return getStatus();
}

void WholeFileWriter::fail (const juce::String& reason)
{
    if (outcome.wasOk())
        outcome = juce::Result::fail (reason);
}

juce::Result WholeFileWriter::getStatus() const
{
    if (outcome.wasOk())
        return outcome;

    return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + outcome.getErrorMessage());
}

bool WholeFileWriter::canSeek() const
{
    return seekable;
}

juce::Result WholeFileWriter::replaceWithData (const juce::File& target, const void* data, size_t numBytes)
{
    WholeFileWriter writer (target);
    writer.createStream()->write (data, numBytes);
    return writer.commit();
}

juce::Result WholeFileWriter::replaceWithText (const juce::File& target, const juce::String& text)
{
    return replaceWithData (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace Qel

#include "kit/WholeFileWriter.h"

#include <cstdio>
#include <vector>

namespace Qel
{

// The framework's FileOutputStream drops the result of the short write that empties its buffer on
// flush, and a full disk often takes only part of a write: such a file would look complete. This
// stream keeps its own buffer over an unbuffered FileOutputStream, so that every write to disk
// reports exactly what it wrote.
class WholeFileWriter::Stream : public juce::OutputStream
{
public:
    explicit Stream (WholeFileWriter& ownerToUse)
        : owner (ownerToUse),
          file (owner.temporary.getFile(), 0)
    {
        owner.streamOpen = true;

        if (file.failedToOpen())
            fail (file.getStatus().getErrorMessage());
    }

    ~Stream() override
    {
        flush();
        owner.streamOpen = false;
    }

    void flush() override
    {
        // The sync reports what the disk could not take after all; a closed file then holds it.
        if (writePending() && file.openedOk())
        {
            file.flush();

            if (file.getStatus().failed())
                fail (file.getStatus().getErrorMessage());
        }
    }

    juce::int64 getPosition() override { return file.getPosition() + (juce::int64) pending.size(); }

    bool setPosition (juce::int64 newPosition) override
    {
        // Once a write has failed nothing more reaches the file and any position will do: an audio
        // writer going back for its header must not take this for a stream that cannot seek.
        if (! writePending())
            return true;

        return file.setPosition (newPosition) || fail ("cannot move to byte " + juce::String (newPosition));
    }

    bool write (const void* data, size_t numBytes) override
    {
        if (owner.outcome.failed())
            return false;

        if (pending.size() + numBytes > capacity && ! writePending())
            return false;

        if (numBytes >= capacity)
            return writeThrough (data, numBytes);

        const auto* bytes = static_cast<const char*> (data);
        pending.insert (pending.end(), bytes, bytes + numBytes);
        return true;
    }

private:
    static constexpr size_t capacity = 65536;

    bool writePending()
    {
        if (pending.empty() || owner.outcome.failed())
            return owner.outcome.wasOk();

        const auto written = writeThrough (pending.data(), pending.size());
        pending.clear();
        return written;
    }

    // A short write is followed by another for the rest, which then fails with the system's reason.
    bool writeThrough (const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const char*> (data);

        while (numBytes > 0)
        {
            const auto before = file.getPosition();

            if (file.write (bytes, numBytes))
                return true;

            const auto written = file.getPosition() - before;

            if (file.getStatus().failed())
                return fail (file.getStatus().getErrorMessage());

            if (written <= 0)
                return fail ("the disk took no more data");

            bytes += written;
            numBytes -= (size_t) written;
        }

        return true;
    }

    bool fail (const juce::String& reason)
    {
        owner.fail (reason);
        return false;
    }

    WholeFileWriter& owner;
    juce::FileOutputStream file;
    std::vector<char> pending;
};

WholeFileWriter::WholeFileWriter (const juce::File& targetToReplace)
    : target (targetToReplace),
      temporary (targetToReplace, juce::TemporaryFile::useHiddenFile)
{
}

WholeFileWriter::WholeFileWriter (const juce::File& targetToReplace, const juce::File& temporaryFile)
    : target (targetToReplace),
      temporary (targetToReplace, temporaryFile)
{
}

WholeFileWriter::~WholeFileWriter()
{
    // The temporary file is deleted with `temporary`; an open stream would still be writing to it.
    jassert (! streamOpen);
}

std::unique_ptr<juce::OutputStream> WholeFileWriter::createStream()
{
    jassert (! streamCreated);
    streamCreated = true;
    return std::make_unique<Stream> (*this);
}

juce::Result WholeFileWriter::commit()
{
    const auto failure = [this] (const juce::String& reason)
    { return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + reason); };

    // Committing with the stream still open would move a file that is still being written.
    jassert (streamCreated && ! streamOpen);

    if (! streamCreated || streamOpen)
        return failure ("the file was not closed");

    if (outcome.failed())
        return failure (outcome.getErrorMessage());

    if (target.isDirectory())
        return failure ("it is a directory");

#if JUCE_WINDOWS
    if (! temporary.overwriteTargetFileWithTemporary())
        return failure ("cannot move the new file into place");
#else
    // One rename replaces the target: a reader finds the old file or the new one. The framework's
    // move deletes the target first, and a reader in between would find no file at all.
    if (::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return failure ("cannot move the new file into place");
#endif

    return juce::Result::ok();
}

void WholeFileWriter::fail (const juce::String& reason)
{
    if (outcome.wasOk())
        outcome = juce::Result::fail (reason);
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

#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Qel
{

/** Replaces a file with new contents whole or not at all: the bytes go to a hidden temporary file
    beside the target, every write and the final sync to disk are checked, and only a complete file
    is moved over the target. Without a successful commit the target stays as it was and the
    temporary file is deleted.

    A symbolic link is followed: the file it leads to is replaced (a dangling link's file is
    created) and the link stays. A replaced file keeps its mode. A file the user may not write is
    refused, never replaced; root, whom the mode does not stop, is refused a file that grants
    writing to nobody. A character device or a pipe cannot be replaced and is written straight
    through instead, with no temporary file; a socket, a block device and a folder are refused. */
class WholeFileWriter
{
public:
    explicit WholeFileWriter (const juce::File& target);

    /** As above, with the temporary file at a chosen place beside the target (for example a name
        that a folder listing will not take for a real file if it is ever left behind). */
    WholeFileWriter (const juce::File& target, const juce::File& temporaryFile);
    ~WholeFileWriter();

    /** The stream into the temporary file (or straight into a device or pipe, whose opening waits
        for a reader); call once. It may be handed to an owner (an audio format writer deletes the
        stream it is given), but must be destroyed before commit() and must not outlive this writer.
        A failed write makes every later write and the commit fail. */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Moves the written file over the target if every write, flush and sync succeeded; otherwise
        fails with one line naming the target and the reason, and leaves the target untouched. */
    juce::Result commit();

    /** Marks the file as incomplete for a reason its stream did not see, so that commit() fails;
        the reason of an earlier failure is kept. */
    void fail (const juce::String& reason);

    /** The line commit() would fail with if it were called now (a target that cannot be written
        fails from the start), or ok: lets a long job give up before it begins. */
    juce::Result getStatus() const;

    /** Whether the stream can move back to an earlier byte: false for a pipe or a terminal, which
        take the bytes only in order. */
    bool canSeek() const;

    /** Writes the bytes as the file's whole contents, or fails and changes nothing. */
    static juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes);

    /** Writes the text in UTF-8 as the file's whole contents, or fails and changes nothing. */
    static juce::Result replaceWithText (const juce::File& target, const juce::String& text);

private:
    class Stream;

    void inspectDestination();
    int openDestination();

    juce::File target, destination;
    juce::TemporaryFile temporary;
    juce::Result outcome = juce::Result::ok();
    bool streamCreated = false, streamOpen = false;
    bool writesThrough = false, isPipe = false, seekable = true, keepsMode = false;
    int deviceHandle = -1;
    unsigned int mode = 0, owner = 0, group = 0;

    JUCE_DECLARE_NON_COPYABLE (WholeFileWriter)
};

} // namespace Qel

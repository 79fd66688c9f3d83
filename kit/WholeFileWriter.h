#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Qel
{

/** Replaces a file with new contents whole or not at all: the bytes go to a hidden temporary file
    beside the target, every write and the final sync to disk are checked, and only a complete file
    is moved over the target. Without a successful commit the target stays as it was and the
    temporary file is deleted. */
class WholeFileWriter
{
public:
    explicit WholeFileWriter (const juce::File& target);

    /** As above, with the temporary file at a chosen place beside the target (for example a name
        that a folder listing will not take for a real file if it is ever left behind). */
    WholeFileWriter (const juce::File& target, const juce::File& temporaryFile);
    ~WholeFileWriter();

    /** The stream into the temporary file; call once. It may be handed to an owner (an audio format
        writer deletes the stream it is given), but must be destroyed before commit() and must not
        outlive this writer. A failed write makes every later write and the commit fail. */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Moves the written file over the target if every write, flush and sync succeeded; otherwise
        fails with one line naming the target and the reason, and leaves the target untouched. */
    juce::Result commit();

    /** Marks the file as incomplete for a reason its stream did not see, so that commit() fails;
        the reason of an earlier failure is kept. */
    void fail (const juce::String& reason);

    /** Writes the bytes as the file's whole contents, or fails and changes nothing. */
    static juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes);

    /** Writes the text in UTF-8 as the file's whole contents, or fails and changes nothing. */
    static juce::Result replaceWithText (const juce::File& target, const juce::String& text);

private:
    class Stream;

    juce::File target;
    juce::TemporaryFile temporary;
    juce::Result outcome = juce::Result::ok();
    bool streamCreated = false, streamOpen = false;

    JUCE_DECLARE_NON_COPYABLE (WholeFileWriter)
};

} // namespace Qel

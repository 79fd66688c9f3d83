/*
 * Carries plug-in state between files and a HeadlessHost. A load passes three steps: the input is
 * there, its bytes fit the limit, and the processor accepts them; the step that stops it sets the
 * reason. A save takes the host's current block and replaces the target file with it.
 */
#include "host/StateFiles.h"
#include "host/FileArguments.h"

#include "kit/WholeFileWriter.h"

juce::String StateFileLoad::describe() const
{
    switch (outcome)
    {
        case Outcome::loaded:
            return "loaded";
        case Outcome::ignored:
            return "ignored: " + reason;
        case Outcome::unreadable:
            return "cannot read: " + reason;
    }

    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new outcome is not handled.
    return {};
}

namespace
{
// Reads at most one byte more than a state file may hold, so that neither a huge file nor an endless
// device or pipe is read whole; the size a plain file gives is checked before anything is read.
juce::Result readStateFile (const juce::File& file, juce::MemoryBlock& block)
{
    const auto tooLarge = [&file] (const juce::String& size)
    {
        return juce::Result::fail (file.getFullPathName() + " is too large for a state file (" + size + "; a state file holds at most "
                                   + juce::String (largestStateFile) + " bytes)");
    };

    // A plain file of 131072 bytes passes and one of 131073 is refused. A pipe reports no such
    // size, so the bounded read below has to catch it.
    if (const auto size = file.getSize(); size > largestStateFile)
        return tooLarge (juce::String (size) + " bytes");

    juce::FileInputStream input (file);

    if (input.failedToOpen())
        return juce::Result::fail ("cannot open " + file.getFullPathName() + ": " + input.getStatus().getErrorMessage());

    // The extra byte tells a full file from one that is too large: 131072 bytes leave it unused,
    // while a longer stream fills it.
    block.setSize ((size_t) largestStateFile + 1);
    size_t total = 0;

    while (total < block.getSize())
    {
        // One read may return less than was asked for, as a pipe does, so reading goes on until
        // the buffer is full or nothing more comes.
        const auto got = input.read (static_cast<char*> (block.getData()) + total, (int) (block.getSize() - total));

        if (got <= 0)
            break;

        total += (size_t) got;
    }

    // The loop ends the same way at the end of the file and on an error; only the stream's status
    // tells them apart.
    if (input.getStatus().failed())
        return juce::Result::fail ("cannot read " + file.getFullPathName() + ": " + input.getStatus().getErrorMessage());

    if (total > (size_t) largestStateFile)
    {
        // The block belongs to the caller's result, which is returned with the failure, so the
        // partial contents are dropped.
        block.reset();
        return tooLarge ("more than " + juce::String (largestStateFile) + " bytes");
    }

    // Trims the buffer to the bytes received. An empty file gives an empty block, and the
    // processor decides about that.
    block.setSize (total);
    return juce::Result::ok();
}
} // namespace

StateFileLoad loadStateFileInto (HeadlessHost& host, const juce::File& file)
{
    // The outcome starts as unreadable, so the first two early returns only need to fill in a
    // reason.
    StateFileLoad load;

    if (const auto missing = describeMissingInput (file); missing.isNotEmpty())
    {
        load.reason = missing;
        return load;
    }

    if (const auto read = readStateFile (file, load.block); read.failed())
    {
        load.reason = read.getErrorMessage();
        return load;
    }

    // The processor decides, and tells why it did not take a block.
    if (const auto restored = host.setState (load.block); restored.failed())
    {
        load.outcome = StateFileLoad::Outcome::ignored;
        load.reason = restored.getErrorMessage();
        return load;
    }

    load.outcome = StateFileLoad::Outcome::loaded;
    return load;
}

juce::Result saveStateFile (HeadlessHost& host, const juce::File& file)
{
    const auto block = host.getState();

    if (const auto missing = describeMissingFolder (file); missing.isNotEmpty())
        return juce::Result::fail (missing);

    return Qel::WholeFileWriter::replaceWithData (file, block.getData(), block.getSize());
}

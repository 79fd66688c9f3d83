/*
 * Moves plug-in state between a HeadlessHost and a file. Loading reads the whole file, hands the
 * bytes to the host and then judges the same bytes with StateBlock::read to report the outcome;
 * saving writes the host's current block through WholeFileWriter.
 */
#include "host/StateFiles.h"
#include "host/FileArguments.h"

#include "engine/StateBlock.h"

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

    // Each outcome returns above; this only gives the function a value on every path.
    return {};
}

StateFileLoad loadStateFileInto (HeadlessHost& host, const juce::File& file)
{
    // Starts out as unreadable, so the early returns below need to fill in only the reason.
    StateFileLoad load;
    juce::MemoryBlock block;

    if (const auto missing = describeMissingInput (file); missing.isNotEmpty())
    {
        load.reason = missing;
        return load;
    }

    if (! file.loadFileAsData (block))
    {
        load.reason = "cannot open " + file.getFullPathName();
        return load;
    }

    // The processor decides; the reading only explains what it did.
    host.setState (block);

    const auto reading = StateBlock::read (block.getData(), (int) block.getSize());
    load.outcome = reading.verdict == StateBlock::Verdict::accepted ? StateFileLoad::Outcome::loaded
                                                                    : StateFileLoad::Outcome::ignored;
    if (! load.wasLoaded())
        load.reason = reading.describe();

    return load;
}

juce::Result saveStateFile (HeadlessHost& host, const juce::File& file)
{
    const auto block = host.getState();

    // An existing folder counts as success, so this fails only when the folder is absent and
    // cannot be made.
    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create the folder " + file.getParentDirectory().getFullPathName());

    return Qel::WholeFileWriter::replaceWithData (file, block.getData(), block.getSize());
}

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

    return {};
}

StateFileLoad loadStateFileInto (HeadlessHost& host, const juce::File& file)
{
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

    // The processor decides, and tells why it did not take a block.
    if (const auto restored = host.setState (block); restored.failed())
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

    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create the folder " + file.getParentDirectory().getFullPathName());

    return Qel::WholeFileWriter::replaceWithData (file, block.getData(), block.getSize());
}

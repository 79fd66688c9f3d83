#include "host/Commands.h"
#include "host/StateFiles.h"

#include "engine/StateBlock.h"

#include <iostream>

namespace
{
[[noreturn]] void failWith (const juce::String& message)
{
    juce::ConsoleApplication::fail (message, 2);
    jassertfalse;
    std::abort();
}

// The file named right after the command's own option.
juce::File fileAfter (const juce::ArgumentList& args, const juce::String& command)
{
    const auto index = args.indexOfOption (command);

    if (index < 0 || index + 1 >= args.size() || args[index + 1].isOption())
        failWith ("Missing the state file after " + command);

    return args[index + 1].resolveAsFile();
}

// Applies every --set ID=TEXT (typed text) and --stored ID=VALUE (0 to 1), in the order given.
void applySettings (HeadlessHost& host, const juce::ArgumentList& args)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto arg = args[i];
        const bool typed = arg.isLongOption ("--set");

        if (! typed && ! arg.isLongOption ("--stored"))
            continue;

        auto assignment = arg.getLongOptionValue();

        if (! arg.text.containsChar ('=') && i + 1 < args.size())
            assignment = args[++i].text;

        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = assignment.fromFirstOccurrenceOf ("=", false, false);

        if (id.isEmpty() || ! assignment.containsChar ('='))
            failWith ("Expected ID=VALUE after " + arg.text.upToFirstOccurrenceOf ("=", false, false) + ", not \"" + assignment + "\"");

        const auto result = typed ? setParameterFromText (host, id, value) : setParameterStoredValue (host, id, value);

        if (result.failed())
            failWith (result.getErrorMessage());
    }
}

// One line per parameter, in host order: ID, stored value, value text, and a note.
void printParameters (HeadlessHost& host, std::function<juce::String (const juce::String&)> noteFor = {})
{
    for (auto* p : host.processor().getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (parameter == nullptr)
            continue;

        const auto value = parameter->getValue();
        auto line = parameter->paramID.paddedRight (' ', 18)
                  + juce::String (value, 7).paddedRight (' ', 12)
                  + parameter->getText (value, 0);

        if (noteFor != nullptr)
            if (const auto note = noteFor (parameter->paramID); note.isNotEmpty())
                line = line.paddedRight (' ', 44) + note;

        std::cout << line << std::endl;
    }
}

void saveCommand (const juce::ArgumentList& args)
{
    const auto file = fileAfter (args, "--state-save");
    HeadlessHost host;
    applySettings (host, args);

    if (const auto result = saveStateFile (host, file); result.failed())
        failWith (result.getErrorMessage());

    std::cout << "Saved " << file.getFullPathName() << " (" << (int) file.getSize() << " bytes):" << std::endl;
    printParameters (host);
}

void showCommand (const juce::ArgumentList& args)
{
    const auto file = fileAfter (args, "--state-show");
    HeadlessHost host;
    const auto load = loadStateFileInto (host, file);

    if (! load.wasLoaded())
        failWith (file.getFullPathName() + ": " + load.describe());

    // Which parameters the file gives a value, and what else it holds.
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto reading = StateBlock::read (block.getData(), (int) block.getSize());
    juce::StringArray given, other;

    for (auto* child : reading.xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");

        if (host.findParameter (id) != nullptr && child->hasAttribute ("value")
            && ! std::isnan (StateBlock::readNumber (child->getStringAttribute ("value"))))
            given.add (id);
        else
            other.add ("<" + child->getTagName() + (id.isNotEmpty() ? " id=\"" + id + "\"" : juce::String()) + ">");
    }

    std::cout << file.getFullPathName() << ": root <" << reading.xml->getTagName() << ">, "
              << reading.xml->getNumChildElements() << " elements" << std::endl;
    printParameters (host, [&] (const juce::String& id) { return given.contains (id) ? juce::String() : "(default: not in the file)"; });

    if (! other.isEmpty())
        std::cout << "Kept but unused: " << other.joinIntoString (" ") << std::endl;
}

void loadCommand (const juce::ArgumentList& args)
{
    const auto file = fileAfter (args, "--state-load");
    HeadlessHost host;
    applySettings (host, args);
    const auto load = loadStateFileInto (host, file);

    std::cout << file.getFullPathName() << ": " << load.describe() << std::endl;
    printParameters (host);

    if (! load.wasLoaded())
        failWith (load.outcome == StateFileLoad::Outcome::ignored ? "The state was ignored; the parameters kept their values."
                                                                  : "The state file could not be read.");
}
} // namespace

void addStateCommands (juce::ConsoleApplication& app)
{
    const juce::String settings = "--set ID=TEXT sets a parameter from typed text as a host's text entry does "
                                  "(e.g. --set \"width=+6 dB\"); --stored ID=VALUE sets its stored value from 0 to 1. "
                                  "Both may be given many times and apply in order.";

    app.addCommand ({ "--state-save", "--state-save FILE [--set ID=TEXT]... [--stored ID=VALUE]...",
                      "Saves the plug-in state, after setting parameters, to a file.",
                      settings, saveCommand });

    app.addCommand ({ "--state-show", "--state-show FILE",
                      "Prints the parameters a state file gives the plug-in.",
                      "Marks the parameters the file does not set and lists what else it holds. "
                      "A file the plug-in ignores is reported with the reason and exit code 2.",
                      showCommand });

    app.addCommand ({ "--state-load", "--state-load FILE [--set ID=TEXT]... [--stored ID=VALUE]...",
                      "Loads a state file into an instance whose parameters were set first, and prints the result.",
                      settings + " A file the plug-in ignores leaves those values, is reported with the reason, "
                                 "and gives exit code 2.",
                      loadCommand });
}

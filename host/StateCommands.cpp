/*
 * Implements the console commands that save, show and load a plug-in state file. Each command
 * parses its arguments, creates a HeadlessHost of its own, so no parameter values carry over from
 * another command, and prints the parameters that result. Options, where a command takes them, are
 * applied before the file is written or read. Errors leave a command through failWith(), as an
 * exception carrying exit code 2.
 */
#include "host/Commands.h"
#include "host/FileArguments.h"
#include "host/ParameterOptions.h"
#include "host/StateFiles.h"

#include "engine/PluginProcessor.h"
#include "engine/StateBlock.h"

#include <iostream>

namespace
{
// The exception unwinds the calling command, so its local host is destroyed normally. The abort()
// keeps the [[noreturn]] promise visible to the compiler, which cannot tell that fail() does not
// return.
[[noreturn]] void failWith (const juce::String& command, const juce::String& message)
{
    juce::ConsoleApplication::fail (command + ": " + message, 2);
    std::abort(); // fail() always throws
}

/** The state file and the parameter options of a state command. */
struct StateArguments
{
    juce::String command;
    juce::File file;
    // Both kinds of option share this one list, in the order typed, so that a later one can
    // override an earlier one.
    juce::Array<ParameterOption> settings;
};

// Starts at index 1 because args[0] is the command's own name, which also prefixes its error
// messages. A returned result has a file; every other case ends in failWith().
StateArguments readArguments (const juce::ArgumentList& args, bool takesSettings, bool writesTheFile = false)
{
    StateArguments result { args[0].text, {}, {} };

    for (int i = 1; i < args.size(); ++i)
    {
        // Parameter options are tried first. When the command takes none, as state-show does,
        // "--set" falls through to the unknown option error below.
        if (takesSettings && readParameterOption (args, i, result.settings))
            continue;

        if (args[i].isOption())
            failWith (result.command, "unknown option " + args[i].text);

        // A default-constructed File means that no file has been given yet; the check after the
        // loop relies on the same marker.
        if (result.file != juce::File())
            failWith (result.command, "only one state file at a time, not also " + args[i].text);

        // An input path is only resolved here, and whether it exists is checked when it is loaded.
        // An output path can already be refused at this point.
        if (! writesTheFile)
            result.file = args[i].resolveAsFile();
        else if (const auto output = resolveOutputFile (args[i].text, result.file); output.failed())
            failWith (result.command, output.getErrorMessage());
    }

    if (result.file == juce::File())
        failWith (result.command, "give the state file (see velk-host --help)");

    return result;
}

// One line per parameter, in host order: ID, stored value, value text, and a note.
void printParameters (HeadlessHost& host, std::function<juce::String (const juce::String&)> noteFor = {})
{
    for (auto* p : host.processor().getParameters())
    {
        // The parameter ID needed below is not part of the base class, so a parameter of another
        // kind is left out of the list.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (parameter == nullptr)
            continue;

        // The columns start at 0, 18 and 30, with a note at 44. A value of 0.5 prints as
        // "0.5000000", nine characters padded to twelve; padding never cuts a longer text.
        const auto value = parameter->getValue();
        auto line = parameter->paramID.paddedRight (' ', 18)
                    + juce::String (value, 7).paddedRight (' ', 12)
                    + parameter->getText (value, 0);

        // Calling an empty std::function would throw, and state-save and state-load pass none.
        if (noteFor != nullptr)
            if (const auto note = noteFor (parameter->paramID); note.isNotEmpty())
                line = line.paddedRight (' ', 44) + note;

        std::cout << line << std::endl;
    }
}

// Without options this saves the state of a newly created instance. "Saved" is printed only after
// the write has succeeded.
void saveCommand (const juce::ArgumentList& args)
{
    const auto arguments = readArguments (args, true, true);
    const auto& file = arguments.file;
    HeadlessHost host;
    applyParameterOptions (host, arguments.settings, arguments.command);

    if (const auto result = saveStateFile (host, file); result.failed())
        failWith (arguments.command, result.getErrorMessage());

    // The block's size, not the file's: a pipe or a device has none.
    std::cout << "Saved " << file.getFullPathName() << " (" << (int) host.getState().getSize() << " bytes):" << std::endl;
    printParameters (host);
}

// Loads the file into an instance to get the resulting values, then parses the same bytes again to
// learn which IDs they held. The instance alone cannot tell a stored value from a default that
// happens to equal it.
void showCommand (const juce::ArgumentList& args)
{
    const auto arguments = readArguments (args, false);
    const auto& file = arguments.file;
    HeadlessHost host;
    const auto load = loadStateFileInto (host, file);

    // Must come before the parsing below, which uses reading.xml directly and counts on a block
    // the processor has accepted.
    if (! load.wasLoaded())
        failWith (arguments.command, file.getFullPathName() + ": " + load.describe());

    // Which parameters the file gives a value, and what else it holds.
    const auto reading = StateBlock::read (load.block.getData(), (int) load.block.getSize());
    juce::StringArray given, other;

    for (auto* child : reading.xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");

        // An element counts as given only with a known ID and a value that reads as a number. If
        // the ID is known but the value reads as NaN, the element is listed under `other` and its
        // parameter gets the default note.
        if (host.findParameter (id) != nullptr && child->hasAttribute ("value")
            && ! std::isnan (StateBlock::readNumber (child->getStringAttribute ("value"))))
            given.add (id);
        else
            other.add ("<" + child->getTagName() + (id.isNotEmpty() ? " id=\"" + id + "\"" : juce::String()) + ">");
    }

    std::cout << file.getFullPathName() << ": root <" << reading.xml->getTagName() << ">, "
              << reading.xml->getNumChildElements() << " elements" << std::endl;
    printParameters (host, [&] (const juce::String& id)
                     { return given.contains (id) ? juce::String() : "(default: not in the file)"; });

    if (! other.isEmpty())
        std::cout << "Kept but unused: " << other.joinIntoString (" ") << std::endl;
}

// The options go in before the file, so the printed list shows which of those values the load
// replaced and which it left.
void loadCommand (const juce::ArgumentList& args)
{
    const auto arguments = readArguments (args, true);
    const auto& file = arguments.file;
    HeadlessHost host;
    applyParameterOptions (host, arguments.settings, arguments.command);
    const auto load = loadStateFileInto (host, file);

    std::cout << file.getFullPathName() << ": " << load.describe() << std::endl;
    printParameters (host);

    // Comes after the printing, so a refused file still shows the parameter values. The detailed
    // reason is already in the first line printed.
    if (! load.wasLoaded())
        failWith (arguments.command, load.outcome == StateFileLoad::Outcome::ignored ? "the state was ignored; the parameters kept their values"
                                                                                     : "the state file could not be read");
}
} // namespace

void addStateCommands (juce::ConsoleApplication& app)
{
    const juce::String settings = "Parameters are set by ID before the state is saved or loaded, as render sets them: "
                                  "--set <id>=<text> as typed text read by the parameter (e.g. --set \"width=+6 dB\"), "
                                  "--set-value <id>=<0..1> as a stored value. Both may be given many times and apply in order.";

    app.addCommand ({ "state-save", "state-save <file> [--set <id>=<text>]... [--set-value <id>=<0..1>]...",
                      "Saves the plug-in state, after setting parameters, to a file.",
                      settings, saveCommand });

    // The 128 KiB in this text is written by hand and has to follow largestStateFile if that
    // changes.
    app.addCommand ({ "state-show", "state-show <file>",
                      "Prints the parameters a state file gives the plug-in.",
                      "Marks the parameters the file does not set and lists what else it holds. "
                      "A file the plug-in ignores or does not take, or one larger than a state file can be "
                      "(128 KiB), is reported with the reason and exit code 2.",
                      showCommand });

    app.addCommand ({ "state-load", "state-load <file> [--set <id>=<text>]... [--set-value <id>=<0..1>]...",
                      "Loads a state file into an instance whose parameters were set first, and prints the result.",
                      settings + " A file the plug-in ignores leaves those values, is reported with the reason, "
                                 "and gives exit code 2.",
                      loadCommand });
}

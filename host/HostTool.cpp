#include "host/HostTool.h"
#include "host/Commands.h"
#include "host/StopSignals.h"

#include <algorithm>
#include <iostream>

juce::ArgumentList argumentsAsTyped (const juce::String& executableName, const juce::StringArray& words)
{
    juce::ArgumentList args (executableName, juce::StringArray());

    for (const auto& word : words)
        args.arguments.add ({ word });

    return args;
}

namespace
{
// As the framework's list, except that a usage line exactly as wide as the description column puts the
// description on the next line, as a wider one does; the framework's runs the two together.
void printCommandList (const juce::ConsoleApplication& app, const juce::ArgumentList& args)
{
    const auto usageOf = [&args] (const juce::ConsoleApplication::Command& command)
    { return " " + args.executableName.fromLastOccurrenceOf ("/", false, false) + " " + command.argumentDescription; };

    int indent = 0;

    for (const auto& command : app.getCommands())
        indent = std::max (indent, usageOf (command).length());

    indent = std::min (indent + 2, 40);

    for (const auto& command : app.getCommands())
    {
        const auto usage = usageOf (command);

        if (usage.length() >= indent)
            std::cout << usage << std::endl
                      << juce::String().paddedRight (' ', indent);
        else
            std::cout << usage.paddedRight (' ', indent);

        std::cout << command.shortDescription << std::endl;
    }

    std::cout << std::endl;
}
} // namespace

int runHostTool (const juce::ArgumentList& args)
{
    juce::ConsoleApplication app;
    app.addCommand ({ "--help|-h", "--help|-h", "Prints the list of commands", {}, [&app] (const juce::ArgumentList& helpArgs)
                      {
                          std::cout << "velk-host: a headless host for the VELK plug-in." << std::endl;
                          printCommandList (app, helpArgs);
                      } });
    app.addVersionCommand ("--version", "velk-host " VELK_VERSION_STRING);

    addInfoCommands (app);
    addRenderCommands (app);
    addStateCommands (app);
    addGalleryCommands (app);

    if (args.size() == 0)
    {
        printCommandList (app, args);
        return 0;
    }

    // Only the first argument names the command, so a value such as -h is never taken for one.
    const auto* command = app.findCommand (args, true);

    if (command == nullptr)
    {
        std::cerr << "velk-host: unknown command '" << args[0].text << "' (see velk-host --help)" << std::endl;
        return 2;
    }

    // Asking a command for help never runs it: "gallery --help" must not render into a folder of that name.
    for (int i = 1; i < args.size(); ++i)
    {
        if (args[i].text == "--help" || args[i].text == "-h")
        {
            app.printCommandDetails (args, *command);
            return 0;
        }
    }

    // Failures (ConsoleApplication::fail) exit with the code they give; ours use 2. A command stopped
    // by a signal has cleaned up on its way out; main ends the tool as the signal would.
    try
    {
        return app.findAndRunCommand (args, true);
    }
    catch (const StopSignals::Stopped& stopped)
    {
        return 128 + stopped.signal;
    }
}

#include "host/Commands.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    // Past a file-size limit a write then fails with EFBIG, which the tool reports (and cleans up
    // after) like any other failed write, instead of the signal ending it halfway through a file.
    std::signal (SIGXFSZ, SIG_IGN);

    juce::ConsoleApplication app;
    app.addHelpCommand ("--help|-h", "velk-host: a headless host for the VELK plug-in.", false);
    app.addVersionCommand ("--version", "velk-host " VELK_VERSION_STRING);

    addInfoCommands (app);
    addRenderCommands (app);
    addStateCommands (app);
    addGalleryCommands (app);

    // Failures (ConsoleApplication::fail) exit with the code they give; ours use 2.
    const juce::ArgumentList args (argc, argv);

    if (args.size() == 0)
    {
        app.printCommandList (args);
        return 0;
    }

    if (app.findCommand (args, true) == nullptr)
    {
        std::cerr << "velk-host: unknown command '" << args[0].text << "' (see velk-host --help)" << std::endl;
        return 2;
    }

    // Only the first argument names the command, so a value such as -h is never taken for one.
    return app.findAndRunCommand (args, true);
}

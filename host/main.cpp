#include "host/Commands.h"

#include <juce_events/juce_events.h>

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::ConsoleApplication app;
    app.addHelpCommand ("--help|-h", "velk-host: a headless host for the VELK plug-in.", true);
    app.addVersionCommand ("--version", "velk-host " VELK_VERSION_STRING);

    addInfoCommands (app);
    addRenderCommands (app);
    addStateCommands (app);
    addGalleryCommands (app);

    // Failures (ConsoleApplication::fail) exit with the code they give; ours use 2.
    return app.findAndRunCommand (argc, argv);
}

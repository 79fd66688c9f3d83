#include "host/HostTool.h"
#include "host/StopSignals.h"

#include <juce_events/juce_events.h>

#include <csignal>

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    // Past a file-size limit a write then fails with EFBIG, which the tool reports (and cleans up
    // after) like any other failed write, instead of the signal ending it halfway through a file.
    std::signal (SIGXFSZ, SIG_IGN);

    // Likewise a pipe whose reader has gone fails the write with EPIPE instead of ending the tool.
    std::signal (SIGPIPE, SIG_IGN);

    juce::StringArray words;

    for (int i = 1; i < argc; ++i)
        words.add (juce::String::fromUTF8 (argv[i]));

    const auto exitCode = runHostTool (argumentsAsTyped (argv[0], words));

    if (const auto signal = StopSignals::received(); signal != 0)
        StopSignals::endAsTheSignalWould (signal);

    return exitCode;
}

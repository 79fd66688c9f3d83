#pragma once

#include <juce_core/juce_core.h>

/** What the built velk-host printed (standard output and error together) and its exit code. */
struct HostRun
{
    int exitCode;
    juce::String output;
};

/** Runs the built velk-host tool in a child process, which inherits this process's limits and
    ignored signals. Only for the test executable, which knows where the tool was built. */
inline HostRun runHost (const juce::StringArray& arguments)
{
    juce::StringArray command { VELK_HOST_BINARY };
    command.addArray (arguments);

    juce::ChildProcess process;
    if (! process.start (command))
        return { -1, "could not start " VELK_HOST_BINARY };

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

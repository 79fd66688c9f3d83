#pragma once

#include "host/HostTool.h"

#include <iostream>
#include <sstream>

/** Runs velk-host commands in-process, as main() would, and captures what they print. */
struct HostCommandResult
{
    int exitCode = 0;
    juce::String out, err;
};

/** `words` are the arguments after the program name, e.g. { "text", "width", "0.5" }, passed as typed. */
inline HostCommandResult runHostCommand (const juce::StringArray& words)
{
    struct Capture
    {
        Capture (std::ostream& s, std::ostringstream& into) : stream (s), old (s.rdbuf (into.rdbuf())) {}
        ~Capture() { stream.rdbuf (old); }
        std::ostream& stream;
        std::streambuf* old;
    };

    std::ostringstream out, err;
    HostCommandResult result;

    {
        const Capture captureOut (std::cout, out), captureErr (std::cerr, err);
        result.exitCode = runHostTool (argumentsAsTyped ("velk-host", words));
    }

    result.out = juce::String (out.str());
    result.err = juce::String (err.str());

    // Passed on, so that a JUCE assertion printed during the command still fails the test.
    std::cerr << err.str();
    return result;
}

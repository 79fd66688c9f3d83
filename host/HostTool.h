#pragma once

#include <juce_core/juce_core.h>

/** The arguments after the program name exactly as typed. The framework's own ArgumentList trims
    and unquotes each one, which would change a typed parameter text such as "50% ". */
juce::ArgumentList argumentsAsTyped (const juce::String& executableName, const juce::StringArray& words);

/** Runs velk-host with these arguments and returns its exit code: without arguments it lists the
    commands; `<command> --help` (or -h) prints that command's help; an unknown command exits 2; a
    command stopped by a signal (see StopSignals) returns 128 + the signal. */
int runHostTool (const juce::ArgumentList& args);

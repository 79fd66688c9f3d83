#pragma once

#include <juce_core/juce_core.h>

/** Runs velk-host with these arguments and returns its exit code: without arguments it lists the
    commands; `<command> --help` (or -h) prints that command's help; an unknown command exits 2. */
int runHostTool (const juce::ArgumentList& args);

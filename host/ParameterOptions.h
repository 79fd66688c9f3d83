#pragma once

#include "host/HeadlessHost.h"

/** A parameter setting given on the command line, by ID: `--set <id>=<text>` is typed text, read
    by the parameter as a host's text entry reads it; `--set-value <id>=<0..1>` is the stored value. */
struct ParameterOption
{
    juce::String id, value;
    bool typed = true;
};

/** Reads "<id>=<value>" as given to --set (typed) or --set-value; fails naming what is wrong. */
juce::Result parseParameterOption (const juce::String& assignment, bool typed, ParameterOption& result);

/** If args[index] is --set or --set-value (its value after "=" or as the next argument), adds it
    to `options`, leaves `index` on the last argument it read and returns true. A malformed option
    fails the command (args[0]) with one line and exit code 2. */
bool readParameterOption (const juce::ArgumentList& args, int& index, juce::Array<ParameterOption>& options);

/** Sets the parameter; an unknown ID or a value the parameter cannot take changes nothing and
    fails with a message naming the setting. */
juce::Result applyParameterOption (HeadlessHost& host, const ParameterOption& option);

/** Applies the settings in order; the first that fails fails the command with one line and exit code 2. */
void applyParameterOptions (HeadlessHost& host, const juce::Array<ParameterOption>& options, const juce::String& command);

#pragma once

#include <juce_core/juce_core.h>

/** Why an input file cannot be opened: "no such file: <path>" or "<path> is a directory";
    an empty text when it is a file. */
juce::String describeMissingInput (const juce::File& file);

/** Whether both name the same existing file, by identity rather than by spelling: links, "./" and
    ".." lead to the file they point at. */
bool isSameFile (const juce::File& a, const juce::File& b);

#pragma once

#include <juce_core/juce_core.h>

/** The file an output argument names (quotes around it removed), relative to the working folder.
    A name that ends in a separator names a folder, and an existing folder is no file to write:
    both fail, naming it, as does a file in a folder that does not exist. */
juce::Result resolveOutputFile (const juce::String& typed, juce::File& result);

/** "the folder <path> does not exist" when the output's folder is missing, else an empty text.
    No command creates the folders above what it is told to write: a mistyped path fails instead
    of leaving new folders behind. */
juce::String describeMissingFolder (const juce::File& output);

/** Why an input file cannot be opened: "no such file: <path>" or "<path> is a directory";
    an empty text when it is a file. */
juce::String describeMissingInput (const juce::File& file);

/** Whether the file, links followed, is a regular file: not a pipe, device or socket. */
bool isRegularFile (const juce::File& file);

/** Whether both name the same existing file, by identity rather than by spelling: links, "./" and
    ".." lead to the file they point at. */
bool isSameFile (const juce::File& a, const juce::File& b);

#include "host/FileArguments.h"

juce::String describeMissingInput (const juce::File& file)
{
    if (file.isDirectory())
        return file.getFullPathName() + " is a directory";

    if (! file.existsAsFile())
        return "no such file: " + file.getFullPathName();

    return {};
}

#include "host/FileArguments.h"

#include <filesystem>

juce::String describeMissingInput (const juce::File& file)
{
    if (file.isDirectory())
        return file.getFullPathName() + " is a directory";

    if (! file.existsAsFile())
        return "no such file: " + file.getFullPathName();

    return {};
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    std::error_code error;
    const auto same = std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), error);
    return same && ! error;
}

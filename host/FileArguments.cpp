/*
 * Turns typed paths into files and words the reasons why one cannot be used, without creating or
 * opening anything. The caller's file is assigned only once every check of an output has passed.
 */
#include "host/FileArguments.h"

#include <filesystem>

juce::Result resolveOutputFile (const juce::String& typed, juce::File& result)
{
    // Unquoted first, as the closing quote of "dir/" would hide the separator from the test below.
    const auto name = typed.unquoted();

    // The framework drops a trailing separator, so "dir/" would otherwise be written as a file "dir".
    if (name.isEmpty() || name.endsWithChar ('/') || name.endsWithChar (juce::File::getSeparatorChar()))
        return juce::Result::fail ("the output must name a file, not a folder: \"" + typed + "\"");

    // An absolute name replaces the working folder here.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);

    if (file.isDirectory())
        return juce::Result::fail (file.getFullPathName() + " is a directory");

    if (const auto missing = describeMissingFolder (file); missing.isNotEmpty())
        return juce::Result::fail (missing);

    result = file;
    return juce::Result::ok();
}

juce::String describeMissingFolder (const juce::File& output)
{
    const auto folder = output.getParentDirectory();
    return folder.isDirectory() ? juce::String() : "the folder " + folder.getFullPathName() + " does not exist";
}

juce::String describeMissingInput (const juce::File& file)
{
    // Tested first because existsAsFile is also false for a folder, which would then be reported
    // as missing.
    if (file.isDirectory())
        return file.getFullPathName() + " is a directory";

    if (! file.existsAsFile())
        return "no such file: " + file.getFullPathName();

    return {};
}

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    std::error_code error;
    // With an error code a failed lookup does not throw; a path that does not exist yet gives
    // false.
    const auto same = std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), error);
    return same && ! error;
}

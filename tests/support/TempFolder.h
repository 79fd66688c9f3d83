#pragma once

#include <juce_core/juce_core.h>

/** A fresh, empty folder under the system's temporary folder for the object's lifetime; deleted
    with everything in it afterwards. */
class TempFolder
{
public:
    // A unique name: test processes run side by side.
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velk-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }

    /** The files and folders in it, hidden ones included: a write that was cut off would leave a
        hidden temporary file. */
    int numberOfEntries() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Qel
{

/** The per-user settings file of one product; every change is written to disk at once.
    Read through getUserSettings(), which holds the file as it was when first read; a key missing
    there falls back to the all-users file. Several stores (windows, processes) may share the file:
    a change is written as that key merged into what the file holds at that moment, under a lock
    that every store of that file takes, so no store undoes another's change.
    Both files must pass SettingsFileCheck before the framework's parser reads them. A user file
    that fails is moved aside as "<name>.bad" (an earlier backup is never replaced) and the store
    starts from defaults; one that exists but cannot be read, or fails and cannot be moved, is never
    written over nor parsed: the store then keeps its values in memory. An all-users file that
    fails is ignored, and is never moved or written. */
class SettingsStore : public juce::ApplicationProperties
{
public:
    /** Checks both files, as above, before anything opens them. */
    explicit SettingsStore (const juce::String& applicationName);

    /** Makes the last attempt to write a change that has not reached the file yet. */
    ~SettingsStore();

    /** Stores an integer under the key and writes it to the file if the text changed. */
    void setIntValue (const juce::String& key, int value);

    /** Stores a text under the key and writes it to the file if it changed. */
    void setStringValue (const juce::String& key, juce::String value);

    /** Writes the changes that have not reached the file yet; false if that write failed. A write
        either replaces the whole file or leaves the file on disk as it was. */
    bool saveIfNeeded();

private:
    void store (const juce::String& key, const juce::var& value);
    bool writeUnwritten (juce::PropertiesFile& user);

    juce::StringArray unwritten; // keys changed here that the file does not hold yet
};

} // namespace Qel

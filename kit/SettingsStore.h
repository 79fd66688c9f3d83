#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Qel
{

/** The per-user settings file of one product; every change is written to disk at once.
    Read through getUserSettings(); a key missing there falls back to the all-users file. */
class SettingsStore : public juce::ApplicationProperties
{
public:
    explicit SettingsStore (const juce::String& applicationName);

    /** Stores an integer under the key and writes the file if the text changed. */
    void setIntValue (const juce::String& key, int value);

    /** Stores a text under the key and writes the file if it changed. */
    void setStringValue (const juce::String& key, juce::String value);

private:
    void store (const juce::String& key, const juce::var& value);
};

} // namespace Qel

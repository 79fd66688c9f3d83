#include "kit/SettingsStore.h"

namespace Qel
{

SettingsStore::SettingsStore (const juce::String& applicationName)
{
    jassert (applicationName.isNotEmpty());

    juce::PropertiesFile::Options storage;
    storage.applicationName = applicationName;
    storage.filenameSuffix = ".preferences";
    storage.folderName = "Halvane";
    storage.osxLibrarySubFolder = "Application Support";
    storage.ignoreCaseOfKeyNames = true;
    storage.doNotSave = false;
    storage.millisecondsBeforeSaving = 0;
    storage.storageFormat = juce::PropertiesFile::storeAsXML;
    storage.processLock = nullptr;
    setStorageParameters (storage);
}

void SettingsStore::setIntValue (const juce::String& key, int value) { store (key, value); }

void SettingsStore::setStringValue (const juce::String& key, juce::String value) { store (key, value); }

void SettingsStore::store (const juce::String& key, const juce::var& value)
{
    // getUserSettings opens both files on first use, the common one as the fallback; with no
    // application name there is no file to open.
    if (auto* user = getUserSettings())
    {
        // Written at once when the text changed (no save delay); an equal text writes nothing.
        user->setValue (key, value);

        // Only does something when that write failed: the change is still pending.
        saveIfNeeded();
    }
}

} // namespace Qel

#include "kit/SettingsStore.h"

namespace Qel
{

SettingsStore::SettingsStore (const juce::String& applicationName)
{
    jassert (applicationName.isNotEmpty());

    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".preferences";
    options.folderName = "Halvane";
    options.osxLibrarySubFolder = "Application Support";
    options.ignoreCaseOfKeyNames = true;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    setStorageParameters (options);
}

void SettingsStore::setIntValue (const juce::String& key, int value) { store (key, value); }

void SettingsStore::setStringValue (const juce::String& key, juce::String value) { store (key, value); }

void SettingsStore::store (const juce::String& key, const juce::var& value)
{
    // getUserSettings opens both files on first use, the common one as the fallback.
    getUserSettings()->setValue (key, value);
    saveIfNeeded();
}

} // namespace Qel

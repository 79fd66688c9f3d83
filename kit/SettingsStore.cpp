#include "kit/SettingsStore.h"

#include "kit/SettingsFileCheck.h"
#include "kit/WholeFileWriter.h"

namespace Qel
{

namespace
{
// Kept for the user to look at, never deleted: "VELK.preferences.bad", or a numbered name beside an earlier one.
bool moveAside (const juce::File& file)
{
    auto backup = file.getSiblingFile (file.getFileName() + ".bad");

    if (backup.exists())
        backup = backup.getNonexistentSibling();

    return file.moveFileTo (backup);
}

// The framework's own save writes through a stream that can report a short write as success, and
// a full disk would then leave a cut file in place of the good one. The store writes the same
// document itself, whole or not at all. Values are always stored as text ("val"); the framework
// would store a value that happens to parse as XML as an element, which reads back the same.
bool writeWhole (juce::PropertiesFile& settings)
{
    const auto file = settings.getFile();

    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document ("PROPERTIES");

    {
        const juce::ScopedLock lock (settings.getLock());
        const auto& all = settings.getAllProperties();

        for (int i = 0; i < all.size(); ++i)
        {
            auto* value = document.createNewChildElement ("VALUE");
            value->setAttribute ("name", all.getAllKeys()[i]);
            value->setAttribute ("val", all.getAllValues()[i]);
        }
    }

    WholeFileWriter writer (file);
    document.writeTo (*writer.createStream(), {});
    return writer.commit().wasOk();
}
} // namespace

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

    // Before anything opens the files: the framework parses both when they are first used.
    const auto file = storage.getDefaultFile();

    switch (SettingsFileCheck::check (file))
    {
        case SettingsFileCheck::Outcome::passes:
            break;
        case SettingsFileCheck::Outcome::fails:
            if (moveAside (file))
                break;

            // It stays (a folder that cannot be written), and the framework must not parse it: point
            // the store at a path beneath the file itself, which cannot exist, and keep it off the disk.
            storage.folderName << "/" << file.getFileName();
            storage.doNotSave = true;
            break;
        case SettingsFileCheck::Outcome::unreadable:
            // Whatever it holds is the user's: written over, it would be lost.
            storage.doNotSave = true;
            break;
    }

    auto allUsers = storage;
    allUsers.commonToAllUsers = true;

    if (SettingsFileCheck::check (allUsers.getDefaultFile()) == SettingsFileCheck::Outcome::fails)
    {
        // The framework opens the all-users file from the same options as the user file, only from
        // another base folder. An absolute folder name leaves no base: both then open the user file,
        // so the fallback holds nothing that the user file lacks, and the all-users file stays as it is.
        storage.folderName = storage.getDefaultFile().getParentDirectory().getFullPathName();
    }

    setStorageParameters (storage);
}

SettingsStore::~SettingsStore()
{
    saveIfNeeded();

    // Whatever the last attempt gave, the framework must not write the file again as it closes it.
    if (auto* user = getUserSettings())
        user->setNeedsToBeSaved (false);
}

void SettingsStore::setIntValue (const juce::String& key, int value) { store (key, value); }

void SettingsStore::setStringValue (const juce::String& key, juce::String value) { store (key, value); }

bool SettingsStore::saveIfNeeded()
{
    auto* user = getUserSettings();

    if (user == nullptr || ! user->needsToBeSaved())
        return true;

    // A store set up to keep its values in memory never touches the disk.
    if (getStorageParameters().doNotSave)
        return true;

    if (! writeWhole (*user))
        return false;

    user->setNeedsToBeSaved (false);
    return true;
}

void SettingsStore::store (const juce::String& key, const juce::var& value)
{
    // getUserSettings opens both files on first use, the common one as the fallback; with no
    // application name there is no file to open.
    auto* user = getUserSettings();

    if (user == nullptr || key.isEmpty())
        return;

    // As the framework's setValue compares, but without its own save: an equal text writes nothing.
    const auto text = value.toString();

    {
        const juce::ScopedLock lock (user->getLock());
        auto& all = user->getAllProperties();

        if (all.containsKey (key) && all[key] == text)
            return;

        all.set (key, text);
        user->setNeedsToBeSaved (true);
    }

    user->sendChangeMessage();

    // A failed write keeps the change pending: the next change and the destructor write it again.
    saveIfNeeded();
}

} // namespace Qel

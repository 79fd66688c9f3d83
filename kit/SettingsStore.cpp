#include "kit/SettingsStore.h"

#include "kit/SettingsFileCheck.h"
#include "kit/WholeFileWriter.h"

namespace Qel
{

namespace
{
const char* const folderName = "Halvane";

// Long enough for a peer's write on a busy disk; a peer that never lets go must not freeze the
// window, and the change then waits for the next write.
constexpr int lockTimeoutMs = 2000;

// One lock per settings file for every store of every process: the framework keeps it as a file of
// its own (under /var/tmp on Linux), named after the settings file's path, so that stores of other
// files (another user's, another product's) never wait for it.
juce::String lockName (const juce::File& settingsFile)
{
    return juce::String (folderName) + ".settings." + juce::String::toHexString (settingsFile.getFullPathName().hashCode64());
}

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
bool writeWhole (const juce::File& file, const juce::StringPairArray& values)
{
    juce::XmlElement document ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto* value = document.createNewChildElement ("VALUE");
        value->setAttribute ("name", values.getAllKeys()[i]);
        value->setAttribute ("val", values.getAllValues()[i]);
    }

    WholeFileWriter writer (file);
    document.writeTo (*writer.createStream(), {});
    return writer.commit().wasOk();
}

// Under the lock: the file as it is now, read by the framework once it has passed the check, with
// the store's unwritten keys set in it (a key the file holds keeps the file's spelling and place).
bool mergeAndWrite (juce::PropertiesFile& user, const juce::StringArray& unwritten, juce::PropertiesFile::Options options)
{
    const auto file = user.getFile();
    juce::StringPairArray merged (options.ignoreCaseOfKeyNames);

    const juce::ScopedLock lock (user.getLock());
    const auto& mine = user.getAllProperties();

    switch (SettingsFileCheck::check (file))
    {
        case SettingsFileCheck::Outcome::passes:
            if (file.existsAsFile())
            {
                options.doNotSave = true;
                options.processLock = nullptr;
                merged = juce::PropertiesFile (file, options).getAllProperties();
            }
            break;
        case SettingsFileCheck::Outcome::fails:
            // Written since this store read it: kept for the user, and the store's own copy stands in.
            if (! moveAside (file))
                return false;

            merged = mine;
            break;
        case SettingsFileCheck::Outcome::unreadable:
            return false;
    }

    for (int i = 0; i < mine.size(); ++i)
        if (unwritten.contains (mine.getAllKeys()[i], true))
            merged.set (mine.getAllKeys()[i], mine.getAllValues()[i]);

    return writeWhole (file, merged);
}
} // namespace

SettingsStore::SettingsStore (const juce::String& applicationName)
{
    jassert (applicationName.isNotEmpty());

    juce::PropertiesFile::Options storage;
    storage.applicationName = applicationName;
    storage.filenameSuffix = ".preferences";
    storage.folderName = folderName;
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

    if (! writeUnwritten (*user))
        return false;

    unwritten.clear();
    user->setNeedsToBeSaved (false);
    return true;
}

bool SettingsStore::writeUnwritten (juce::PropertiesFile& user)
{
    const auto file = user.getFile();

    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::InterProcessLock lock (lockName (file));

    if (! lock.enter (lockTimeoutMs))
        return false;

    const auto written = mergeAndWrite (user, unwritten, getStorageParameters());
    lock.exit();
    return written;
}

void SettingsStore::store (const juce::String& key, const juce::var& value)
{
    // getUserSettings opens both files on first use, the all-users one as the fallback; with no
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
        unwritten.addIfNotAlreadyThere (key, true);
        user->setNeedsToBeSaved (true);
    }

    user->sendChangeMessage();

    // A failed write keeps the change pending: the next change and the destructor write it again.
    saveIfNeeded();
}

} // namespace Qel

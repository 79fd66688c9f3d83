#include "kit/SettingsStore.h"

#include "kit/WholeFileWriter.h"

#include "engine/XmlTextCheck.h"

#include <cstring>

namespace Qel
{

namespace
{
// A real file holds seven short values. The framework's property set looks each key up in a list as
// it reads it, so the number of keys is bounded too.
XmlTextCheck::Limits settingsLimits()
{
    XmlTextCheck::Limits limits;
    limits.maxElements = 256;
    return limits;
}

enum class FileCheck
{
    passes,
    fails,
    unreadable
};

// The framework's parser would read the file unchecked: 50 000 nested levels crash it, a processing
// instruction followed by text hangs it, 100 000 keys take minutes. The text is taken as the
// framework takes it (a UTF-16 byte order mark converts it, a UTF-8 one is skipped, a zero byte ends
// it), reading no more than the size limit and one byte.
FileCheck checkFile (const juce::File& file)
{
    // Nothing for the parser to read; the framework never writes over a folder either.
    if (! file.exists() || file.isDirectory())
        return FileCheck::passes;

    const auto limits = settingsLimits();
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return FileCheck::unreadable;

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) limits.maxBytes + 1);

    if (in.getStatus().failed())
        return FileCheck::unreadable;

    if (bytes.getSize() > limits.maxBytes)
        return FileCheck::fails;

    // As good as no file: the framework finds nothing in it, and the next write fills it.
    if (bytes.isEmpty())
        return FileCheck::passes;

    const auto* data = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    juce::String text;

    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data)))
    {
        text = juce::String::createStringFromData (data, (int) size);
    }
    else
    {
        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
        {
            data += 3;
            size -= 3;
        }

        if (const auto* zero = static_cast<const char*> (std::memchr (data, 0, size)))
            size = (size_t) (zero - data);

        if (! XmlTextCheck::isStrictUtf8 (data, size))
            return FileCheck::fails;

        text = juce::String (juce::CharPointer_UTF8 (data), juce::CharPointer_UTF8 (data + size));
    }

    return XmlTextCheck::findProblem (text, limits).isEmpty() ? FileCheck::passes : FileCheck::fails;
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

    // Before anything opens the file: the framework parses it when the files are first used.
    const auto file = storage.getDefaultFile();

    switch (checkFile (file))
    {
        case FileCheck::passes:
            break;
        case FileCheck::fails:
            if (moveAside (file))
                break;

            // It stays (a folder that cannot be written), and the framework must not parse it: point
            // the store at a path beneath the file itself, which cannot exist, and keep it off the disk.
            storage.folderName << "/" << file.getFileName();
            storage.doNotSave = true;
            break;
        case FileCheck::unreadable:
            // Whatever it holds is the user's: written over, it would be lost.
            storage.doNotSave = true;
            break;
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

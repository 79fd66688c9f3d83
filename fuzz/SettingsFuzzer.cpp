// Feeds arbitrary bytes to the settings store as its user file. Nothing may crash or hang; the file
// must either be read where it is, untouched, or be moved aside whole as the backup; and what the
// store writes afterwards must read back with the same values. The files are real (the store's own
// reads, moves and whole-file writes are what is tested) but live in memory where the system offers
// it, so that a sync to disk costs nothing.

#include "kit/SettingsStore.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
// One name per process, for the files and for the user the store names its lock after: parallel
// workers, the tests and a window of the developer's own then never wait on each other.
const juce::String namePrefix ("VELK-fuzz-");
const juce::String appName (namePrefix + juce::String ((int) ::getpid()));

[[noreturn]] void fault (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "settings fuzzer: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

// Built once: the framework's path handling took a fifth of each run.
juce::File home, folder, userFile, backupFile;

// Where this target leaves things: its home, and the lock files the framework keeps between processes
// (and never removes).
juce::Array<juce::File> places { juce::File ("/var/tmp"), juce::File ("/tmp") };

// Removes this process's files and those of runs that no longer live: a crash ends a run before its
// clean-up at exit.
void removeLeftovers()
{
    for (const auto& place : places)
    {
        for (const auto& left : place.findChildFiles (juce::File::findFilesAndDirectories, false, "*" + namePrefix + "*"))
        {
            const auto owner = left.getFileName().fromLastOccurrenceOf (namePrefix, false, false).getIntValue();

            if (owner == (int) ::getpid() || (owner > 0 && ::kill (owner, 0) != 0 && errno == ESRCH))
                left.deleteRecursively();
        }
    }
}

int countBackups() { return folder.findChildFiles (juce::File::findFiles, false, "*.bad").size(); }

// The framework's comparison passes a null pointer to memcmp for empty blocks.
bool same (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

juce::StringPairArray valuesOf (Qel::SettingsStore& store)
{
    juce::StringPairArray values (false);
    const auto& all = store.getUserSettings()->getAllProperties();

    for (int i = 0; i < all.size(); ++i)
        values.set (all.getAllKeys()[i], all.getAllValues()[i]);

    return values;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

juce::ScopedJuceInitialiser_GUI* juceRuntime = nullptr;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juceRuntime = new juce::ScopedJuceInitialiser_GUI();

    // The store finds its file under the home folder: a temporary one, never the user's.
    const juce::File memory ("/dev/shm");
    places.addIfNotAlreadyThere (memory.isDirectory() ? memory : juce::File::getSpecialLocation (juce::File::tempDirectory));
    removeLeftovers();
    home = places.getLast().getChildFile (appName + "-home");
    folder = home.getChildFile ("Halvane");
    userFile = folder.getChildFile (appName + ".preferences");
    backupFile = userFile.getSiblingFile (userFile.getFileName() + ".bad");

    if (! folder.createDirectory())
        fault ("cannot make the home folder", home.getFullPathName());

    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("USER", appName.toRawUTF8(), 1);

    std::atexit ([]
                 {
        removeLeftovers();
        delete juceRuntime; });

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // What the last run left: the file, its backups, anything the store made beside them.
    for (const auto& left : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        left.deleteRecursively();

    juce::MemoryBlock bytes;

    if (size > 0)
        bytes.append (data, size);

    // Not replaceWithData: it deletes the file for no bytes, and an empty file must be tried too.
    {
        juce::FileOutputStream input (userFile);

        if (input.failedToOpen() || (size > 0 && ! input.write (data, size)))
            fault ("cannot write the input file");
    }

    juce::StringPairArray values;
    bool movedAside = false;

    {
        Qel::SettingsStore store (appName);
        values = valuesOf (store);

        juce::MemoryBlock kept;

        if (backupFile.exists())
        {
            movedAside = true;

            if (userFile.exists())
                fault ("the file was moved aside and is still there");

            if (! backupFile.loadFileAsData (kept) || ! same (kept, bytes))
                fault ("the backup does not hold the file as it was");

            if (values.size() != 0)
                fault ("a file moved aside still gave values");
        }
        else if (! userFile.loadFileAsData (kept) || ! same (kept, bytes))
        {
            fault ("the file was read and changed");
        }

        // A change makes the store write the whole file.
        store.setStringValue ("fuzzChange", values["fuzzChange"] + "!");
        values.set ("fuzzChange", values["fuzzChange"] + "!");
    }

    juce::MemoryBlock written;
    userFile.loadFileAsData (written);
    const auto backupsBefore = countBackups();

    Qel::SettingsStore again (appName);

    // A store may write a file beyond the limits only from one that was already at them.
    if (countBackups() != backupsBefore)
    {
        if (movedAside || (values.size() < 200 && written.getSize() < 48 * 1024))
            fault ("the store refused its own file:", written.toString());

        return 0;
    }

    if (valuesOf (again) != values)
        fault ("the written file reads back other values:", written.toString());

    return 0;
}

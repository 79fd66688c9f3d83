// Feeds arbitrary bytes to the settings store as its user file. Nothing may crash or hang; the file
// must either be read where it is, untouched, or be moved aside whole as the backup; and what the
// store writes afterwards must read back with the same values.

#include "kit/SettingsStore.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const juce::String appName ("VELK-fuzz");

[[noreturn]] void fault (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "settings fuzzer: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

juce::File home;

juce::File folder() { return home.getChildFile ("Halvane"); }
juce::File userFile() { return folder().getChildFile (appName + ".preferences"); }
juce::File backupFile() { return userFile().getSiblingFile (userFile().getFileName() + ".bad"); }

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
    home = juce::File::createTempFile ("velk-fuzz-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    std::atexit ([]
                 {
        home.deleteRecursively();
        delete juceRuntime; });

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    folder().deleteRecursively();
    folder().createDirectory();
    juce::MemoryBlock bytes;

    if (size > 0)
        bytes.append (data, size);

    // Not replaceWithData: it deletes the file for no bytes, and an empty file must be tried too.
    if (! userFile().create() || (size > 0 && ! userFile().appendData (data, size)))
        fault ("cannot write the input file");

    juce::StringPairArray values;
    bool movedAside = false;

    {
        Qel::SettingsStore store (appName);
        values = valuesOf (store);

        juce::MemoryBlock kept;

        if (backupFile().exists())
        {
            movedAside = true;

            if (userFile().exists())
                fault ("the file was moved aside and is still there");

            if (! backupFile().loadFileAsData (kept) || ! same (kept, bytes))
                fault ("the backup does not hold the file as it was");

            if (values.size() != 0)
                fault ("a file moved aside still gave values");
        }
        else if (! userFile().loadFileAsData (kept) || ! same (kept, bytes))
        {
            fault ("the file was read and changed");
        }

        // A change makes the store write the whole file.
        store.setStringValue ("fuzzChange", values["fuzzChange"] + "!");
        values.set ("fuzzChange", values["fuzzChange"] + "!");
    }

    juce::MemoryBlock written;
    userFile().loadFileAsData (written);
    const auto backupsBefore = folder().findChildFiles (juce::File::findFiles, false, "*.bad").size();

    Qel::SettingsStore again (appName);

    // A store may write a file beyond the limits only from one that was already at them.
    if (folder().findChildFiles (juce::File::findFiles, false, "*.bad").size() != backupsBefore)
    {
        if (movedAside || (values.size() < 200 && written.getSize() < 48 * 1024))
            fault ("the store refused its own file:", written.toString());

        return 0;
    }

    if (valuesOf (again) != values)
        fault ("the written file reads back other values:", written.toString());

    return 0;
}

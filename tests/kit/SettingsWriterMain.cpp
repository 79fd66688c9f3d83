// A second process for the settings store's tests: opens one store, as a window does, waits for the
// start signal, then stores rounds 1 to N under its key, checking after each that the file on disk
// holds the round just stored, and says so at the end.
//   velk-settings-writer <application name> <key> <rounds> <start file>

#include "kit/SettingsStore.h"

#include <juce_events/juce_events.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: velk-settings-writer <application name> <key> <rounds> <start file>\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::String applicationName (argv[1]), key (argv[2]);
    const auto rounds = juce::String (argv[3]).getIntValue();
    const juce::File start (juce::String::fromUTF8 (argv[4]));

    Qel::SettingsStore store (applicationName);
    const auto file = store.getUserSettings()->getFile();

    // Both processes hold their copy before either writes, as two open windows do.
    for (int i = 0; ! start.exists(); ++i)
    {
        if (i > 30000)
            return 3;

        juce::Thread::sleep (1);
    }

    for (int round = 1; round <= rounds; ++round)
    {
        store.setIntValue (key, round);

        const auto xml = juce::parseXML (file);
        juce::String onDisk;

        if (xml != nullptr && xml->hasTagName ("PROPERTIES"))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    onDisk = value->getStringAttribute ("val");

        if (onDisk != juce::String (round))
        {
            std::fprintf (stderr, "%s: stored %d, the file holds \"%s\"\n", key.toRawUTF8(), round, onDisk.toRawUTF8());
            return 1;
        }

        // A window writes at most once a frame; back to back, one process could take the lock again
        // before the other (which tries every few milliseconds) ever gets it.
        juce::Thread::sleep (1);
    }

    // Said at the end, so that a process that dies on the way is not taken for one that finished.
    std::printf ("wrote %d rounds\n", rounds);
    return 0;
}

#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Points HOME at a fresh temporary folder for its lifetime, so that settings files written by a
    test (juce::PropertiesFile puts the user file under the home folder on Linux) never touch the
    real one. Create it before any settings store opens its files; the folder is deleted after. */
class TempHome
{
public:
    TempHome()
        // A unique name: test processes run side by side and each gets its own home.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velk-home-" + juce::Uuid().toString()))
    {
        if (const char* old = std::getenv ("HOME"))
        {
            hadHome = true;
            oldHome = old;
        }

        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        if (hadHome)
            ::setenv ("HOME", oldHome.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");

        folder.deleteRecursively();
    }

    /** The user settings file that a store for this application name writes. */
    juce::File settingsFile (const juce::String& applicationName) const
    {
        return folder.getChildFile ("Halvane").getChildFile (applicationName + ".preferences");
    }

    /** The values of a settings file as written on disk, key to text; empty when there is no file. */
    juce::StringPairArray readSettings (const juce::String& applicationName) const
    {
        juce::StringPairArray values;

        if (auto xml = juce::parseXML (settingsFile (applicationName)))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

        return values;
    }

    /** Writes a settings file with these values, as an earlier session or a hand edit leaves it. */
    bool writeSettings (const juce::String& applicationName, const juce::StringPairArray& values) const
    {
        juce::XmlElement root ("PROPERTIES");

        for (auto& key : values.getAllKeys())
        {
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", key);
            value->setAttribute ("val", values[key]);
        }

        const auto file = settingsFile (applicationName);
        return file.getParentDirectory().createDirectory() && root.writeTo (file);
    }

    const juce::File folder;

private:
    bool hadHome = false;
    juce::String oldHome;

    JUCE_DECLARE_NON_COPYABLE (TempHome)
};

#pragma once

#include "kit/TemporaryHome.h"

#include <juce_core/juce_core.h>

/** A temporary home (see Qel::TemporaryHome) with the tests' view of the settings files in it. */
class TempHome : public Qel::TemporaryHome
{
public:
    TempHome() : Qel::TemporaryHome ("velk-home-") {}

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
};

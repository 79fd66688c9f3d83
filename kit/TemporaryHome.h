#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace Qel
{

/** Points HOME at a fresh folder of its own for its lifetime, so that settings files written meanwhile
    (juce::PropertiesFile puts the user file under the home folder on Linux) never touch the real ones.
    Create it before any settings store opens its files. Afterwards HOME is exactly as it was (set,
    set but empty, or not set) and the folder is deleted. Not for use while other threads read HOME.
    Header only, so that code built without the kit's library (the hosting tests) can use it too. */
class TemporaryHome
{
public:
    /** Creates the folder in the system's temporary folder: `namePrefix` and a unique suffix. */
    explicit TemporaryHome (const juce::String& namePrefix)
        // A unique name: processes run side by side and each gets its own home.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (namePrefix + juce::Uuid().toString()))
    {
        if (const char* home = std::getenv ("HOME"))
            savedHome = home;

        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (savedHome.has_value())
            ::setenv ("HOME", savedHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        folder.deleteRecursively();
    }

    /** The temporary home folder. */
    const juce::File folder;

private:
    std::optional<std::string> savedHome; // empty: HOME was not set

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

} // namespace Qel

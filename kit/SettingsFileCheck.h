#pragma once

#include <juce_core/juce_core.h>

namespace Qel
{

/** The strict check a settings file must pass before the framework's parser reads it: that parser
    crashes on deep nesting, never returns on a processing instruction followed by text and takes
    minutes over many keys. The file is read as the framework reads it, never written. */
struct SettingsFileCheck
{
    enum class Outcome
    {
        passes, // safe to parse; also no file, a folder in its place, or an empty file
        fails, // beyond the limits, not strict UTF-8, or text the parser cannot read safely
        unreadable // it exists and cannot be read: whatever it holds is unknown
    };

    /** Reads at most the size limit and one byte of the file and checks what it holds. */
    static Outcome check (const juce::File& file);
};

} // namespace Qel

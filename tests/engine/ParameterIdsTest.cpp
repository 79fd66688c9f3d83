// The parameters' IDs are written once, in engine/ParameterIds.h. A copy typed elsewhere compiles and
// fails only at run time (a null parameter), so the product's sources are scanned for one.

#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Quoted texts that are the same as an ID but name something else.
const std::pair<const char*, const char*> otherMeanings[] = {
    { "editor/PluginEditor.h", "sideSettingKey = \"width\"" }, // the window's side in the settings file
};

/** The text with every comment blanked out; string and character literals and line breaks stay. */
juce::String withoutComments (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = *p;
        const auto next = *(p + 1);

        if (c == '/' && next == '/')
        {
            while (! p.isEmpty() && *p != '\n')
                ++p;
        }
        else if (c == '/' && next == '*')
        {
            p += 2;

            while (! p.isEmpty() && ! (*p == '*' && *(p + 1) == '/'))
                if (*p++ == '\n')
                    out << '\n';

            if (! p.isEmpty())
                p += 2;
        }
        else if (c == '"' || c == '\'')
        {
            out << *p++;

            while (! p.isEmpty() && *p != c && *p != '\n')
            {
                if (*p == '\\' && ! (p + 1).isEmpty())
                    out << *p++;

                out << *p++;
            }

            if (! p.isEmpty() && *p == c)
                out << *p++;
        }
        else
        {
            out << *p++;
        }
    }

    return out;
}

bool hasOtherMeaning (const juce::String& path, const juce::String& line)
{
    for (const auto& [file, marker] : otherMeanings)
        if (path == file && line.contains (marker))
            return true;

    return false;
}

/** Every line of the product's sources (the host tool's and the Standalone's among them) outside the table
    that quotes one of `ids`. */
juce::StringArray quotedIdsOutsideTheTable (const juce::File& root, const juce::StringArray& ids)
{
    juce::StringArray found;

    for (const auto* folder : { "engine", "kit", "editor", "resources", "host", "standalone" })
    {
        for (const auto& file : root.getChildFile (folder).findChildFiles (juce::File::findFiles, true, "*.h;*.cpp"))
        {
            const auto path = file.getRelativePathFrom (root).replaceCharacter ('\\', '/');

            if (path == "engine/ParameterIds.h")
                continue;

            juce::StringArray lines;
            lines.addLines (withoutComments (file.loadFileAsString()));

            for (int i = 0; i < lines.size(); ++i)
                for (const auto& id : ids)
                    if (lines[i].contains ("\"" + id + "\"") && ! hasOtherMeaning (path, lines[i]))
                        found.add (path + ":" + juce::String (i + 1) + ": " + lines[i].trim());
        }
    }

    return found;
}
} // namespace

TEST (ParameterIds, CommentsAreBlankedButLiteralsAndLinesKept)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };

    const Case cases[] = {
        { "a (\"width\"); // \"width\"", "a (\"width\"); " },
        { "/** \"width\"\n    \"bassMono\" */ x", "\n x" },
        { "s = \"// not a comment\";", "s = \"// not a comment\";" },
        { "s = \"a \\\" /* b\"; \"width\"", "s = \"a \\\" /* b\"; \"width\"" },
        { "c = '\"'; \"width\"", "c = '\"'; \"width\"" },
        { "/* never closed \"width\"", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (withoutComments (c.text), juce::String (c.expected));
    }
}

TEST (ParameterIds, NoSourceFileOutsideTheTableQuotesAParameterId)
{
    const juce::File root (VELK_SOURCE_DIR);
    ASSERT_TRUE (root.getChildFile ("engine/ParameterIds.h").existsAsFile());

    // The IDs as the processor registers them, so that a parameter added without the table is covered too.
    VELKAudioProcessor processor;
    juce::StringArray ids;

    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            ids.add (withId->paramID);

    ASSERT_EQ (ids.size(), 15);

    const auto found = quotedIdsOutsideTheTable (root, ids);
    EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
}

#include "kit/SettingsFileCheck.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

// The store runs this check on its user file and on the framework's all-users file before either is
// parsed. The all-users file's place (/var/<folder> on Linux) cannot be chosen, so the check is tested
// on a file of the same name in a folder of the test's own: only the outcome decides what the store
// does, and the check reads the file and nothing else.
TEST (SettingsFileCheck, RefusesWhatWouldHangOrCrashTheParserAndNeverChangesTheFile)
{
    using Outcome = Qel::SettingsFileCheck::Outcome;

    struct Case
    {
        const char* what;
        std::optional<juce::String> content; // nothing: no file
        Outcome expected;
    };

    const juce::String start ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"theme\" val=\"9\"/>\n");
    const auto nested = [&] (int levels)
    { return start + juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels) + "</PROPERTIES>\n"; };

    const Case cases[] = {
        { "a processing instruction followed by text", start + "<?pi x?> text</PROPERTIES>\n", Outcome::fails },
        { "200 000 nested levels", nested (200000), Outcome::fails },
        { "a settings file", start + "</PROPERTIES>\n", Outcome::passes },
        { "nested as deep as allowed", nested (63), Outcome::passes },
        { "an empty file", juce::String(), Outcome::passes },
        { "a byte order mark alone", juce::String::charToString (0xfeff), Outcome::fails },
        { "no file", std::nullopt, Outcome::passes },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const TempFolder folder;
        const auto file = folder.getChildFile ("VELK.preferences");

        if (c.content)
        {
            ASSERT_TRUE (file.create().wasOk());
            ASSERT_TRUE (file.appendText (*c.content, false, false, nullptr));
        }

        EXPECT_EQ (Qel::SettingsFileCheck::check (file), c.expected);

        // Read where it is, never moved, never written, nothing left beside it.
        EXPECT_EQ (folder.numberOfEntries(), c.content ? 1 : 0);

        if (c.content)
        {
            // As bytes: reading as text would drop a byte order mark.
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            EXPECT_EQ (bytes.toString(), *c.content);
        }
    }
}

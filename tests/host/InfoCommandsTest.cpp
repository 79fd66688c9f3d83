/*
 * Runs the informational host commands through runHostCommand and compares exit code, output and
 * error text with fixed expectations. The scan report is compared as a whole, the params listing
 * by columns for a sample of its rows, and text and parse by single conversions between stored
 * values and shown texts. Bad arguments share one form: exit code 2, no output and a single error
 * line that starts with the tool's name.
 */
#include "support/HostCommandRunner.h"

#include <gtest/gtest.h>

namespace
{
// Trimming the end first keeps the newline that closes the output from counting as one more, empty
// line.
juce::StringArray linesOf (const juce::String& text)
{
    return juce::StringArray::fromLines (text.trimEnd());
}

// The columns of one line of the params listing (two or more blanks apart).
juce::StringArray columnsOf (const juce::String& line)
{
    juce::StringArray columns;
    auto rest = line;

    while (rest.isNotEmpty())
    {
        // A single blank stays inside a column, so a quoted name such as "Bypass All" remains
        // whole. The trimStart below swallows the rest of the gap, so the width of the padding
        // does not matter, and the last column is the one with no gap after it.
        const int gap = rest.indexOf ("  ");
        columns.add (gap < 0 ? rest : rest.substring (0, gap));
        rest = gap < 0 ? juce::String() : rest.substring (gap).trimStart();
    }

    return columns;
}
} // namespace

TEST (InfoCommands, ScanReportsWhatAHostLearns)
{
    const auto result = runHostCommand ({ "scan" });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const auto lines = linesOf (result.out);
    const juce::StringArray expected {
        "name: VELK",
        "input buses: Input (Stereo)",
        "output buses: Output (Stereo)",
        "layouts:",
        "  mono -> mono: accepted",
        "  stereo -> stereo: accepted",
        "  mono -> stereo: refused",
        "  stereo -> mono: refused",
        "  5.1 -> 5.1: refused",
        "latency: 0 samples",
        "tail: 0 s",
        "accepts MIDI: no",
        "produces MIDI: no",
        "MIDI effect: no",
        "programs: 1 (\"\")",
        "parameters: 15",
    };

    EXPECT_EQ (lines, expected) << result.out;
}

TEST (InfoCommands, ParamsListsEveryParameterWithItsDefault)
{
    const auto result = runHostCommand ({ "params" });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const auto lines = linesOf (result.out);
    // The header plus 15 parameters, the number that scan reports. This is an ASSERT because the
    // code below picks lines by index.
    ASSERT_EQ (lines.size(), 16) << result.out;
    EXPECT_EQ (columnsOf (lines[0]), juce::StringArray ({ "index", "id", "name", "default", "text", "automatable", "category", "meta", "label" }));

    const juce::StringArray rows[] = {
        { "0", "bypassAll", "\"Bypass All\"", "0", "\"Off\"", "yes", "generic", "yes", "\"\"" },
        { "1", "width", "\"Width\"", "0.5", "\"100%\"", "yes", "generic", "yes", "\"\"" },
        { "6", "noiseMidAmt", "\"Noise Mid Amount\"", "0", "\"-inf\"", "yes", "generic", "yes", "\"\"" },
        { "7", "noiseMidRls", "\"Noise Mid Release\"", "0.5", "\"50ms\"", "yes", "generic", "yes", "\"\"" },
        { "9", "noiseMidHighCut", "\"Noise Mid High Cut\"", "1", "\"20 kHz\"", "yes", "generic", "yes", "\"\"" },
        { "13", "noiseSideLowCut", "\"Noise Side Low Cut\"", "0", "\"20 Hz\"", "yes", "generic", "yes", "\"\"" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row[1]);
        EXPECT_EQ (columnsOf (lines[row[0].getIntValue() + 1]), row);
    }
}

TEST (InfoCommands, TextAndParseConvertThroughTheParameter)
{
    // The numbers follow each parameter's scale. noiseMidAmt spans 60 dB upwards from -50, so +5
    // gives 55 / 60 = 0.9166667, while exactly 0 reads -inf. The low cuts are logarithmic from 20
    // Hz to 20 kHz: 2 kHz is 100 times 20 Hz, two of three decades, hence 0.6666667.
    const struct
    {
        juce::StringArray words;
        const char* printed;
    } cases[] = {
        { { "text", "width", "0.75" }, "+10.0 dB" },
        { { "text", "noiseMidAmt", "0" }, "-inf" },
        { { "text", "noiseMidAmt", "1e-7" }, "-50 dB" },
        { { "text", "noiseSideLowCut", "0.6" }, "1.3 kHz" },
        { { "text", "bypassAll", "1" }, "On" },
        { { "parse", "noiseMidAmt", "+5" }, "0.9166667" },
        { { "parse", "noiseMidAmt", "-20 dB" }, "0.5" },
        { { "parse", "noiseMidLowCut", "1k" }, "0.5663234" },
        { { "parse", "noiseMidLowCut", "2", "KHZ" }, "0.6666667" }, // unquoted words are joined
        { { "parse", "width", "50%" }, "0.25" },
        { { "parse", "width", "50% " }, "1" }, // as typed: without a final "%" the parameter reads decibels
        { { "parse", "stereoize", "-inf" }, "0" },
        { { "parse", "bassMono", "on" }, "1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.words.joinIntoString (" "));
        const auto result = runHostCommand (c.words);
        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_EQ (result.out, juce::String (c.printed) + "\n");
        EXPECT_TRUE (result.err.isEmpty());
    }
}

TEST (InfoCommands, BadArgumentsPrintOneLineAndExitWithTwo)
{
    // Parameters are found by ID, so the display name Width is refused although width exists. A
    // stored value has to be a finite number that fills the whole word, which rules out 0.5x, and
    // has to lie in 0 to 1; the ends themselves are accepted in the test above.
    const juce::StringArray cases[] = {
        { "text", "nope", "0.5" },
        { "parse", "Width", "50%" },
        { "text", "width", "abc" },
        { "text", "width", "0.5x" },
        { "text", "width", "nan" },
        { "text", "width", "inf" },
        { "text", "width", "1.5" },
        { "text", "width", "-0.1" },
        { "text", "width" },
        { "text" },
        { "text", "width", "0.5", "0.6" },
        { "parse", "width" },
        { "parse" },
        { "scan", "extra" },
        { "params", "extra" },
    };

    for (const auto& words : cases)
    {
        SCOPED_TRACE (words.joinIntoString (" "));
        const auto result = runHostCommand (words);
        EXPECT_EQ (result.exitCode, 2);
        EXPECT_TRUE (result.out.isEmpty()) << result.out;
        EXPECT_TRUE (result.err.startsWith ("velk-host: ")) << result.err;
        EXPECT_EQ (linesOf (result.err).size(), 1) << result.err;
    }
}

TEST (InfoCommands, ErrorsNameWhatWasWrong)
{
    // These compare the whole message with its final newline, whereas the test above looks just at
    // the prefix and the line count, so a change of wording shows up here.
    EXPECT_EQ (runHostCommand ({ "text", "nope", "0.5" }).err, "velk-host: unknown parameter ID \"nope\"\n");
    EXPECT_EQ (runHostCommand ({ "text", "width", "abc" }).err, "velk-host: \"abc\" is not a number\n");
    EXPECT_EQ (runHostCommand ({ "text", "width", "1.5" }).err, "velk-host: stored value 1.5 is outside 0 to 1\n");
    EXPECT_EQ (runHostCommand ({ "text", "width" }).err, "velk-host: usage: text <paramID> <stored value>\n");
}

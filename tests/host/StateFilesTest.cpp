/*
 * Checks state files from two sides: direct calls that save and load through a HeadlessHost, and
 * the tool's commands, judged by exit code and printed text. Tests mostly build a state by hand
 * with block(), write it into a folder of their own, load it into a fresh host and compare the
 * outcome, the reason and a parameter's value. A refused file must leave the host as it was, so a
 * value set beforehand, or the default 0.5 of "width", serves as evidence. Much of the test data
 * sits close to the limits named in the messages, so a changed limit means working those sizes and
 * counts out again.
 */
#include "host/StateFiles.h"
#include "host/ParameterOptions.h"

#include "support/HostCommandRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct StateFilesTest : public ::testing::Test
{
    // Supplies only an unused path; SetUp makes a folder there rather than a file. GoogleTest
    // builds a new fixture for each test, so tests don't see each other's files.
    juce::TemporaryFile folderName;
    juce::File folder;

    void SetUp() override
    {
        folder = folderName.getFile();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Replaces whatever the name held before, so a loop may reuse one name. The check is an EXPECT
    // because ASSERT macros can't be used in a function that returns a value.
    juce::File writeBytes (const char* name, const juce::MemoryBlock& bytes)
    {
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    static float value (HeadlessHost& host, const char* id) { return host.findParameter (id)->getValue(); }

    // The last field selects how the text is read: true takes it as a user would type it ("+6
    // dB"), false as the stored number from 0 to 1 ("0.25"). The tool's --set and --set-value make
    // the same distinction.
    static juce::Result setText (HeadlessHost& host, const char* id, const char* text) { return applyParameterOption (host, { id, text, true }); }
    static juce::Result setStored (HeadlessHost& host, const char* id, const char* text) { return applyParameterOption (host, { id, text, false }); }

    // Runs the tool's state commands in-process; returns the exit code and keeps what was printed.
    int run (juce::StringArray arguments, juce::String* printed = nullptr)
    {
        const auto result = runHostCommand (arguments);

        // Each call overwrites the text of the call before, so check it before the next run.
        if (printed != nullptr)
            *printed = result.out + result.err;

        return result.exitCode;
    }
};

// Builds a state block: magic, text length in bytes, UTF-8 text, one zero byte. writeInt is
// little-endian, so 0x21324356 becomes the bytes 56 43 32 21, "VC2!". The length leaves out the
// final zero: "<Other/>" gives length 8 and a block of 17 bytes.
juce::MemoryBlock block (const juce::String& text, juce::uint32 magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (StateFilesTest, SavedFileLoadsIntoAnotherInstance)
{
    const auto file = folder.getChildFile ("sub/song.state");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    {
        // This host is gone before the second one is created, so the values can only arrive
        // through the file.
        HeadlessHost host;
        ASSERT_TRUE (setText (host, "width", "+6 dB").wasOk());
        ASSERT_TRUE (setText (host, "bassMono", "On").wasOk());
        ASSERT_TRUE (setStored (host, "stereoize", "0.25").wasOk());
        ASSERT_TRUE (saveStateFile (host, file).wasOk());
    }

    HeadlessHost host;
    const auto load = loadStateFileInto (host, file);

    EXPECT_TRUE (load.wasLoaded()) << load.describe();
    EXPECT_EQ (host.findParameter ("width")->getText (value (host, "width"), 0), "+6.0 dB");
    EXPECT_EQ (value (host, "bassMono"), 1.0f);
    EXPECT_EQ (value (host, "stereoize"), 0.25f);
}

TEST_F (StateFilesTest, IgnoredFilesAreReportedWithTheReasonAndChangeNothing)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        StateFileLoad::Outcome outcome;
        const char* reason;
    };

    // Each case breaks one thing and keeps what is checked before it valid: "short" has the right
    // magic but only 4 bytes, "magic" differs in its first byte ("WC2!"), and "text" has a correct
    // header around something that is not XML.
    const Case cases[] = {
        { "short", juce::MemoryBlock ("VC2!", 4), StateFileLoad::Outcome::ignored, "8 bytes or shorter" },
        { "magic", block ("<Params/>", 0x21324357), StateFileLoad::Outcome::ignored, "does not start with \"VC2!\"" },
        { "other", block ("<Other/>"), StateFileLoad::Outcome::ignored, "\"Other\", not \"Params\"" },
        { "text", block ("width=1"), StateFileLoad::Outcome::ignored, "not XML" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HeadlessHost host;
        // 0.8 is not the default, so a load that reset the parameters before refusing the file
        // would be noticed too.
        ASSERT_TRUE (setStored (host, "width", "0.8").wasOk());

        const auto load = loadStateFileInto (host, writeBytes (c.name, c.bytes));
        EXPECT_EQ (load.outcome, c.outcome);
        EXPECT_TRUE (load.describe().startsWith ("ignored: ")) << load.describe();
        EXPECT_TRUE (load.reason.contains (c.reason)) << load.reason;
        EXPECT_EQ (value (host, "width"), 0.8f);
    }

    HeadlessHost host;
    // A path that can't be read is worded differently from a file that was read and refused:
    // "cannot read" here, "ignored" above.
    EXPECT_EQ (loadStateFileInto (host, folder.getChildFile ("missing")).describe(), "cannot read: no such file: " + folder.getChildFile ("missing").getFullPathName());
    EXPECT_EQ (loadStateFileInto (host, folder).describe(), "cannot read: " + folder.getFullPathName() + " is a directory");
}

// A text beyond a limit is well-formed XML: the reason names the limit, not a broken text.
TEST_F (StateFilesTest, LimitRefusalsSayTheTextIsTooLargeAndWhichLimit)
{
    const auto params = [] (const juce::String& inside)
    { return block ("<Params>" + inside + "</Params>"); };

    juce::String attributes, names, nested;

    // 103 elements of 10 attributes make 1030, over the limit of 1024. The same ten names are
    // repeated and the elements stay far below 512, so no other limit is reached first.
    for (int i = 0; i < 103; ++i)
        attributes << "<P a0=\"\" a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"\" a6=\"\" a7=\"\" a8=\"\" a9=\"\"/>";

    // 128 attribute names plus "Params" and "P" make 130 distinct names, while the attribute and
    // element counts stay within their own limits.
    for (int i = 0; i < 128; ++i)
        names << "<P n" << i << "=\"\"/>";

    // Params is the first level, so the 64th <a> is level 65. The tags are left open: the refusal
    // has to come on the way down, before a missing end tag can matter.
    for (int i = 0; i < 64; ++i)
        nested << "<a>";

    const auto comment = [] (int n)
    { return "<!--" + juce::String::repeatedString ("x", n) + "-->"; };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* reason;
    };

    // The counts include the root: 512 <P/> and Params make 513 elements. The byte case adds up as
    // 8 + 9 for the Params tags, 7 for the comment marks and 70000 for the filling, 70024 in
    // total.
    const Case cases[] = {
        { "elements", params (juce::String::repeatedString ("<P/>", 512)), "the text is too large: more than 512 elements" },
        { "attributes", params (attributes), "the text is too large: more than 1024 attributes in <P>" },
        { "names", params (names), "the text is too large: more than 128 distinct names in <P>" },
        { "nesting", params (nested), "the text is too large: elements nested more than 64 levels deep" },
        { "bytes", params (comment (70000)), "the text is too large: 70024 bytes, more than 65536" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HeadlessHost host;
        EXPECT_EQ (loadStateFileInto (host, writeBytes (c.name, c.bytes)).describe(), "ignored: " + juce::String (c.reason));
    }
}

TEST_F (StateFilesTest, BadSettingsAreRefused)
{
    HeadlessHost host;

    EXPECT_TRUE (setText (host, "tilt", "1").failed());
    // Stored values outside 0 to 1 are refused, not clamped. "half" must not pass as the 0 a
    // lenient number parser would return, and "nan" needs a check of its own kind, since it
    // compares as neither below 0 nor above 1.
    EXPECT_TRUE (setStored (host, "width", "2").failed());
    EXPECT_TRUE (setStored (host, "width", "-0.1").failed());
    EXPECT_TRUE (setStored (host, "width", "half").failed());
    EXPECT_TRUE (setStored (host, "width", "nan").failed());
    EXPECT_EQ (value (host, "width"), 0.5f);
}

TEST_F (StateFilesTest, ToolSavesShowsAndLoadsStateFiles)
{
    const auto file = folder.getChildFile ("a.state").getFullPathName();
    juce::String printed;

    ASSERT_EQ (run ({ "state-save", file, "--set", "noiseMidAmt=-20", "--set-value=bassMono=1" }, &printed), 0) << printed;
    EXPECT_TRUE (printed.contains ("-20 dB")) << printed;

    ASSERT_EQ (run ({ "state-show", file }, &printed), 0) << printed;
    EXPECT_TRUE (printed.contains ("root <Params>, 15 elements")) << printed;
    EXPECT_TRUE (printed.contains ("bassMono          1.0000000   On")) << printed;
    // A saved file carries every parameter, so no row falls back to a default; the partial file
    // below shows the opposite case.
    EXPECT_FALSE (printed.contains ("not in the file")) << printed;

    const auto partial = writeBytes ("partial.state", block ("<Params><PARAM id=\"width\" value=\"0.25\"/><Window/></Params>"));
    ASSERT_EQ (run ({ "state-show", partial.getFullPathName() }, &printed), 0) << printed;
    EXPECT_TRUE (printed.contains ("width             0.2500000   50%")) << printed;
    EXPECT_TRUE (printed.contains ("(default: not in the file)")) << printed;
    EXPECT_TRUE (printed.contains ("Kept but unused: <Window>")) << printed;

    // The option sets bassMono to 0 and the file holds 1. The printed 1 shows that the file is
    // applied after the options.
    ASSERT_EQ (run ({ "state-load", file, "--set-value", "bassMono=0" }, &printed), 0) << printed;
    EXPECT_TRUE (printed.contains (": loaded")) << printed;
    EXPECT_TRUE (printed.contains ("bassMono          1.0000000   On")) << printed;
}

TEST_F (StateFilesTest, TypedTextsReachTheParameterAsTyped)
{
    const auto file = folder.getChildFile ("typed.state");
    const std::pair<const char*, const char*> settings[] = { { "width", "50%" }, { "width", "50% " }, { "width", " +6 dB" }, { "noiseMidAmt", "-inf " } };

    for (const auto& [id, text] : settings)
    {
        SCOPED_TRACE (juce::String (id) + "=\"" + text + "\"");
        ASSERT_EQ (run ({ "state-save", file.getFullPathName(), "--set", juce::String (id) + "=" + text }), 0);

        HeadlessHost host;
        ASSERT_TRUE (loadStateFileInto (host, file).wasLoaded());
        // The parameter's own reading of the untrimmed text is the expected value, so blanks lost
        // or added on the command line would show wherever they matter. The tolerance allows for
        // rounding on the way through the file.
        EXPECT_NEAR (value (host, id), host.findParameter (id)->getValueForText (text), 1.0e-6f);
    }
}

TEST_F (StateFilesTest, ToolReportsAnIgnoredFileAndExitsWithTwo)
{
    const auto other = writeBytes ("other.state", block ("<Other/>")).getFullPathName();
    juce::String printed;

    // With the file refused, the value from the option stays in place and is still listed, though
    // the exit code is 2.
    EXPECT_EQ (run ({ "state-load", other, "--set-value", "width=0.75" }, &printed), 2);
    EXPECT_TRUE (printed.contains ("ignored: the root element is \"Other\", not \"Params\"")) << printed;
    EXPECT_TRUE (printed.contains ("width             0.7500000")) << printed;

    EXPECT_EQ (run ({ "state-show", other }, &printed), 2);
    EXPECT_TRUE (printed.contains ("ignored")) << printed;

    EXPECT_EQ (run ({ "state-show", folder.getChildFile ("missing").getFullPathName() }, &printed), 2);
    EXPECT_EQ (run ({ "state-save" }, &printed), 2);
    // The trailing slash has to be noticed in the argument as typed, because juce::File drops it
    // from a path. Nothing may be created under that name.
    EXPECT_EQ (run ({ "state-save", folder.getChildFile ("new").getFullPathName() + "/" }, &printed), 2);
    EXPECT_TRUE (printed.contains ("must name a file, not a folder")) << printed;
    EXPECT_FALSE (folder.getChildFile ("new").exists());
    EXPECT_EQ (run ({ "state-save", other, "--set", "width" }, &printed), 2);
}

TEST_F (StateFilesTest, AStateWithinTheFormatButBeyondWhatThePlugInTakesIsNotReportedAsLoaded)
{
    // Each reads as a block, but completed with every parameter it would save beyond the limits.
    juce::String manyElements = "<Params>";

    // 499 elements and the root make 500, within the limit of 512, but adding the plug-in's own
    // parameters goes past it. The second case does the same with bytes: 65017 of the 65536 are
    // used before anything is added.
    for (int i = 0; i < 499; ++i)
        manyElements << "<PARAM id=\"extra" << i << "\" value=\"0\"/>";

    const juce::String cases[] = {
        manyElements + "</Params>",
        "<Params note=\"" + juce::String::repeatedString ("x", 65000) + "\"/>",
    };

    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 40));
        const auto file = writeBytes ("untaken.state", block (text));
        const auto output = folder.getChildFile ("out.wav");
        // Written anew for each case, so that each render has an old output to preserve.
        ASSERT_TRUE (output.replaceWithText ("the old output"));

        {
            HeadlessHost host;
            ASSERT_TRUE (setStored (host, "width", "0.8").wasOk());
            const auto load = loadStateFileInto (host, file);

            EXPECT_EQ (load.outcome, StateFileLoad::Outcome::ignored);
            EXPECT_TRUE (load.reason.startsWith ("the plug-in does not take it")) << load.reason;
            EXPECT_EQ (value (host, "width"), 0.8f);
        }

        juce::String printed;
        EXPECT_EQ (run ({ "state-load", file.getFullPathName(), "--set-value", "width=0.8" }, &printed), 2);
        EXPECT_TRUE (printed.contains (": ignored: the plug-in does not take it")) << printed;
        EXPECT_FALSE (printed.contains (": loaded")) << printed;

        // Nothing is listed as if the file had given it.
        EXPECT_EQ (run ({ "state-show", file.getFullPathName() }, &printed), 2);
        EXPECT_TRUE (printed.contains ("does not take it")) << printed;
        // The blank after the name matches a row of the parameter listing.
        EXPECT_FALSE (printed.contains ("width ")) << printed;

        EXPECT_EQ (run ({ "render", "--state", file.getFullPathName(), "-o", output.getFullPathName() }, &printed), 2);
        EXPECT_TRUE (printed.contains ("does not take it")) << printed;
        EXPECT_EQ (output.loadFileAsString(), "the old output");
    }
}

TEST_F (StateFilesTest, AStateFileIsReadOnlyAsFarAsAStateCanReach)
{
    // At the limit: a good block, then what a host may have kept after it.
    const auto good = block ("<Params><PARAM id=\"width\" value=\"0.25\"/></Params>");
    auto atLimit = good;
    // Growing the block keeps its contents and fills the rest with zeros. The length in the header
    // still ends the text where it did, so the padding must not disturb the load.
    atLimit.setSize ((size_t) largestStateFile, true);
    const auto atLimitFile = writeBytes ("at-limit.state", atLimit);
    atLimit.setSize ((size_t) largestStateFile + 1, true);
    const auto beyondFile = writeBytes ("beyond.state", atLimit);

    // Sparse: two gigabytes and more on the disk's word, none of them stored.
    const auto sparse = folder.getChildFile ("sparse.state");
    // 2306867200 is more than a signed 32-bit integer holds, so a size cut to 32 bits would come
    // out wrong. The LL suffix keeps the multiplication itself in 64 bits.
    const juce::int64 sparseSize = 2200LL * 1024 * 1024;
    ASSERT_TRUE (sparse.create().wasOk());
    ASSERT_EQ (::truncate (sparse.getFullPathName().toRawUTF8(), (off_t) sparseSize), 0);

    // A pipe has no size to ask; it is read as far as a state reaches, and a small one loads.
    const auto pipe = folder.getChildFile ("pipe.state");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    // Opening a pipe for writing blocks until someone opens it for reading, so this needs a thread
    // of its own; the loop below opens the other end when it reaches the pipe case.
    auto feeder = std::async (std::launch::async, [&]
                              {
                                  const auto handle = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY);
                                  const auto written = ::write (handle, good.getData(), good.getSize());
                                  ::close (handle);
                                  return written; });

    struct Case
    {
        juce::File file;
        bool loads;
        juce::String reason;
    };

    const auto tooLarge = [] (const juce::File& file, const juce::String& size)
    { return file.getFullPathName() + " is too large for a state file (" + size + "; a state file holds at most 131072 bytes)"; };

    const Case cases[] = {
        { atLimitFile, true, {} },
        { beyondFile, false, tooLarge (beyondFile, "131073 bytes") },
        { sparse, false, tooLarge (sparse, "2306867200 bytes") },
        { juce::File ("/dev/zero"), false, tooLarge (juce::File ("/dev/zero"), "more than 131072 bytes") },
        { pipe, true, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        HeadlessHost host;
        const auto load = loadStateFileInto (host, c.file);

        EXPECT_EQ (load.wasLoaded(), c.loads) << load.describe();
        EXPECT_EQ (load.reason, c.reason);
        EXPECT_EQ (value (host, "width"), c.loads ? 0.25f : 0.5f);
        // Holds for refused files as well: an oversized input must not be kept in the result.
        EXPECT_LE (load.block.getSize(), (size_t) largestStateFile);
    }

    // Waits for the writer to finish and confirms that the whole block went into the pipe.
    EXPECT_EQ (feeder.get(), (ssize_t) good.getSize());
    juce::String printed;
    EXPECT_EQ (run ({ "state-show", "/dev/zero" }, &printed), 2);
    EXPECT_TRUE (printed.contains ("is too large for a state file")) << printed;
}

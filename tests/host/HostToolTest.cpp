#include "support/HostCommandRunner.h"
#include "support/HostProcess.h"
#include "support/ReadAllFrom.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
struct HostToolTest : public ::testing::Test
{
    TempFolder folder;

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }
};
} // namespace

TEST_F (HostToolTest, EveryCommandPrintsItsOwnHelpAndRunsNothing)
{
    // Run in an empty folder: a command that ran instead would leave a file or folder behind.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (folder.folder.setAsCurrentWorkingDirectory());

    const juce::StringArray cases[] = {
        { "render", "--help" },
        { "render", "in.wav", "-o", "out.wav", "--help" },
        { "state-save", "-h" },
        { "state-show", "--help" },
        { "state-load", "--help" },
        { "scan", "--help" },
        { "params", "-h" },
        { "text", "--help" },
        { "parse", "--help" },
        { "gallery", "--help" },
        { "outlines", "--help" },
    };

    for (const auto& words : cases)
    {
        SCOPED_TRACE (words.joinIntoString (" "));
        const auto result = runHostCommand (words);

        EXPECT_EQ (result.exitCode, 0);
        EXPECT_TRUE (result.out.startsWith (" velk-host " + words[0] + " ")) << result.out;
        EXPECT_TRUE (result.err.isEmpty()) << result.err;
        EXPECT_EQ (folder.numberOfEntries(), 0);
    }

    // The long description comes with the usage line.
    EXPECT_TRUE (runHostCommand ({ "render", "--help" }).out.contains ("The default output is\n<input>-velk.wav beside the input."));

    ASSERT_TRUE (previous.setAsCurrentWorkingDirectory());
}

TEST_F (HostToolTest, TheCommandListSetsEveryDescriptionApartFromItsUsage)
{
    struct Row
    {
        const char* usage;
        const char* description;
    };

    // Narrower than the description column, exactly as wide as it, and wider.
    const Row rows[] = {
        { "scan", "Scans the plug-in as a host does" },
        { "text <paramID> <stored value>", "Prints the text a parameter shows" },
        { "gallery <folder> [--item=<name>] [--theme=<name>|all] [--size=<w>x<h>]", "Renders the interface components" },
    };

    for (const auto& words : { juce::StringArray { "--help" }, juce::StringArray() })
    {
        const auto out = runHostCommand (words).out;

        for (const auto& row : rows)
        {
            SCOPED_TRACE (words.joinIntoString (" ") + ": " + row.usage);
            const auto line = " velk-host " + juce::String (row.usage);
            const auto at = out.indexOf (line);
            ASSERT_GE (at, 0) << out;

            const auto after = out.substring (at + line.length());
            const auto gap = after.initialSectionContainingOnly (" \n");
            EXPECT_FALSE (gap.isEmpty()) << after.upToFirstOccurrenceOf ("\n", false, false);
            EXPECT_TRUE (after.substring (gap.length()).startsWith (row.description));
        }
    }
}

// Each command that writes a file runs in a child process under a file-size limit, which fails
// its writes as a full disk does: it fails with one line naming the file, keeps the file that was
// there and leaves no temporary file behind.
TEST_F (HostToolTest, AFullDiskFailsEveryWriteNamingTheFileAndKeepsTheOldOne)
{
    ASSERT_EQ (runHost ({ "state-save", path ("song.state"), "--set", "width=0%" }).exitCode, 0);
    ASSERT_EQ (runHost ({ "render", "-o", path ("fits.wav") }).exitCode, 0);
    const auto renderSize = (rlim_t) folder.getChildFile ("fits.wav").getSize();
    ASSERT_TRUE (folder.getChildFile ("fits.wav").deleteFile());

    struct Row
    {
        juce::StringArray args;
        const char* file;
        rlim_t limit;
    };

    const Row rows[] = {
        { { "render", "-o", path ("demo.wav") }, "demo.wav", 65536 },
        { { "render", "-o", path ("demo.wav") }, "demo.wav", renderSize - 1 }, // all but the last byte fits
        { { "state-save", path ("song.state"), "--set", "width=+6 dB" }, "song.state", 100 },
        { { "outlines", path ("Outlines.cpp") }, "Outlines.cpp", 4096 },
        { { "gallery", folder.folder.getFullPathName(), "--item=logo", "--theme=Default" }, "logo-default.png", 1024 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.args.joinIntoString (" "));
        const auto file = folder.getChildFile (row.file);

        // What was there before: a saved state, or a 48 KB file standing for an earlier result.
        if (! file.existsAsFile())
        {
            ASSERT_TRUE (file.replaceWithData (juce::MemoryBlock (49152, true).getData(), 49152));
        }

        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));
        const auto files = folder.numberOfEntries();

        HostRun run;

        {
            const ScopedFileSizeLimit fullDisk (row.limit);
            run = runHost (row.args);
        }

        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.output.contains ("cannot write " + file.getFullPathName() + ": File too large")) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_TRUE (after == before);
        EXPECT_EQ (folder.numberOfEntries(), files);
    }
}

// Every command writes through the same writer: a link is followed and kept, a file the user may not
// write is refused, and a device or a pipe is written straight through. Devices are made in the
// test's folder (root only).
TEST_F (HostToolTest, OutputsThatAreNotPlainFilesAreFollowedRefusedOrWrittenThrough)
{
    ASSERT_TRUE (folder.getChildFile ("real").createDirectory());
    ASSERT_EQ (::symlink ("real/take.wav", path ("link.wav").toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("real/song.state", path ("link.state").toRawUTF8()), 0);
    ASSERT_TRUE (folder.getChildFile ("locked.wav").replaceWithText ("the old take"));
    ASSERT_EQ (::chmod (path ("locked.wav").toRawUTF8(), 0444), 0);
    ASSERT_EQ (::mkfifo (path ("pipe").toRawUTF8(), 0644), 0);
    const auto devices = ::mknod (path ("null").toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0
                         && ::mknod (path ("full").toRawUTF8(), S_IFCHR | 0666, makedev (1, 7)) == 0;

    struct Row
    {
        juce::StringArray args;
        int exitCode;
        const char* printed;
        bool needsDevices;
    };

    const Row rows[] = {
        { { "render", "-o", path ("link.wav") }, 0, "wrote ", false },
        { { "state-save", path ("link.state") }, 0, "Saved ", false },
        { { "render", "-o", path ("locked.wav") }, 2, ": Permission denied", false },
        { { "state-save", path ("locked.wav") }, 2, ": Permission denied", false },
        { { "render", "-o", path ("null") }, 0, "wrote ", true },
        { { "state-save", path ("full") }, 2, ": No space left on device", true },
        { { "state-save", "/dev/stdout" }, 0, "VC2!", false }, // the pipe this test reads the output from
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.args.joinIntoString (" "));

        if (row.needsDevices && ! devices)
            continue;

        const auto run = runHost (row.args);
        EXPECT_EQ (run.exitCode, row.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (row.printed)) << run.output;
    }

    EXPECT_TRUE (folder.getChildFile ("link.wav").isSymbolicLink());
    EXPECT_TRUE (folder.getChildFile ("link.state").isSymbolicLink());
    EXPECT_GT (folder.getChildFile ("real/take.wav").getSize(), 1000000);
    EXPECT_GT (folder.getChildFile ("real/song.state").getSize(), 100);
    EXPECT_EQ (folder.getChildFile ("locked.wav").loadFileAsString(), "the old take");

    struct stat info
    {
    };
    ASSERT_EQ (::stat (path ("locked.wav").toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0444u);
    ASSERT_EQ (::lstat (path ("pipe").toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));

    for (const auto* device : { "null", "full" })
    {
        if (devices)
        {
            EXPECT_EQ (::lstat (path (device).toRawUTF8(), &info), 0);
            EXPECT_TRUE (S_ISCHR (info.st_mode)) << device;
        }
    }

    // Nothing else: no temporary file in either folder.
    EXPECT_EQ (folder.numberOfEntries(), devices ? 7 : 5);
    EXPECT_EQ (folder.getChildFile ("real").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);

    // A render into a pipe sends the very bytes of a render into a file (without the demo's noise,
    // which is random), its header (which the file gets last) first. The reader is there before the
    // render and gives up after ten quiet seconds, so a render that never opens the pipe cannot
    // hang the test.
    const auto readEnd = ::open (path ("pipe").toRawUTF8(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE (readEnd, 0);
    auto piped = readAllFrom (readEnd);

    const auto toPipe = runHost ({ "render", "-o", path ("pipe"), "--bits=16", "--set", "noiseSideAmt=-inf" });
    EXPECT_EQ (toPipe.exitCode, 0) << toPipe.output;
    const auto received = piped.get();
    ASSERT_EQ (runHost ({ "render", "-o", path ("real/file.wav"), "--bits=16", "--set", "noiseSideAmt=-inf" }).exitCode, 0);
    juce::MemoryBlock written;
    ASSERT_TRUE (folder.getChildFile ("real/file.wav").loadFileAsData (written));
    EXPECT_GT (received.getSize(), 500000u);
    EXPECT_EQ (received.getSize(), written.getSize());
    EXPECT_TRUE (received == written);
}

// No command makes the folders above what it writes: a mistyped path fails, naming the missing
// folder, and leaves nothing behind. The gallery creates the one folder it is given to fill.
TEST_F (HostToolTest, EveryOutputNeedsItsFolderToExist)
{
    const auto missing = path ("missing");

    struct Row
    {
        juce::StringArray args;
        juce::String message;
    };

    const Row rows[] = {
        { { "render", "-o", missing + "/out.wav" }, "render: the folder " + missing + " does not exist" },
        { { "state-save", missing + "/song.state" }, "state-save: the folder " + missing + " does not exist" },
        { { "outlines", missing + "/Outlines.cpp" }, "outlines: the folder " + missing + " does not exist" },
        { { "gallery", missing + "/pictures", "--item=logo" }, "gallery: the folder " + missing + " does not exist" },
        { { "gallery", "", "--item=logo" }, "gallery: the output folder must have a name: \"\"" },
        { { "render", "--output=" }, "render: the output must name a file, not a folder: \"\"" },
    };

    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (folder.folder.setAsCurrentWorkingDirectory());

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.args.joinIntoString (" "));
        const auto run = runHostCommand (row.args); // in-process: a child process would lose the empty argument

        EXPECT_EQ (run.exitCode, 2);
        EXPECT_EQ ((run.out + run.err).trim(), row.message);
        EXPECT_EQ (folder.numberOfEntries(), 0);
    }

    ASSERT_TRUE (previous.setAsCurrentWorkingDirectory());

    const auto run = runHost ({ "gallery", path ("pictures"), "--item=logo", "--theme=Default" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (folder.getChildFile ("pictures/logo-default.png").existsAsFile());
}

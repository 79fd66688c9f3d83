/*
 * Checks that a file is replaced as a whole or not at all, and that links, pipes, sockets and
 * devices are each treated in their own way. A test opens a writer on a path, writes through the
 * stream it creates, lets the stream go so that waiting bytes are flushed, and then commits;
 * replaceWithData and replaceWithText do it in one call. Errors met on the way are kept and
 * reported by commit. The fixture starts with one good file in an otherwise empty folder, so
 * counting the entries reveals any temporary file left behind.
 */
#include "kit/WholeFileWriter.h"

#include "support/ReadAllFrom.h"
#include "support/ScopedFilePermissionsEnforced.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace
{
struct WholeFileWriterTest : public ::testing::Test
{
    TempFolder folder;
    const juce::File target = folder.getChildFile ("target.bin");
    const juce::String oldContent = "the good file that was there before";

    void SetUp() override { ASSERT_TRUE (target.replaceWithText (oldContent)); }

    // A pattern that does not repeat from one buffer to the next: i * 7 alone would, as 65536 is a
    // multiple of 256, but i / 251 shifts it. Byte 0 is 0 and byte 65536 is 5, so a buffer written
    // twice or in the wrong place is noticed.
    static juce::MemoryBlock bytes (size_t size)
    {
        juce::MemoryBlock block (size);

        for (size_t i = 0; i < size; ++i)
            block[i] = (char) (i * 7 + i / 251);

        return block;
    }

    // Uses lstat, so a link is reported as a link and not as what it leads to. Gives 0 when
    // nothing is there, which matches none of the file types.
    static mode_t typeOf (const juce::File& file)
    {
        struct stat info
        {
        };
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }

    // Follows links, unlike typeOf, and keeps the permission bits together with the set-id and
    // sticky bits.
    static mode_t modeOf (const juce::File& file)
    {
        struct stat info
        {
        };
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }
};

// Ignored for its lifetime, as the host tool ignores it: a write to a pipe without a reader then
// fails with EPIPE instead of ending the process.
struct ScopedBrokenPipesFail
{
    // Signal returns the handler that was in place, and the destructor installs it again.
    ScopedBrokenPipesFail() : previous (std::signal (SIGPIPE, SIG_IGN)) {}
    ~ScopedBrokenPipesFail() { std::signal (SIGPIPE, previous); }
    void (*previous) (int);
};
} // namespace

TEST_F (WholeFileWriterTest, ReplacesTheTargetWithEverythingWritten)
{
    // Around the stream's own buffer: a few bytes, exactly a buffer, larger than one, many of them.
    for (const size_t size : { (size_t) 1, (size_t) 65535, (size_t) 65536, (size_t) 65537, (size_t) 1000000 })
    {
        SCOPED_TRACE (size);
        const auto content = bytes (size);
        const auto result = Qel::WholeFileWriter::replaceWithData (target, content.getData(), content.getSize());

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        juce::MemoryBlock written;
        ASSERT_TRUE (target.loadFileAsData (written));
        EXPECT_TRUE (written == content);
        EXPECT_EQ (folder.numberOfEntries(), 1);
    }
}

TEST_F (WholeFileWriterTest, SmallAndLargeWritesReachTheFileInOrder)
{
    // As the XML writer writes: mostly single bytes, with pieces that fill the buffer exactly, run
    // past its end, or exceed it while bytes are still waiting.
    const auto content = bytes (400000);
    // The first four pieces add up to exactly 65536. Then 4 bytes are waiting when 70000 arrive, 1
    // is waiting before a piece of a full buffer, and 3 are waiting before 65535, which runs 2
    // past the end. One pass covers 332152 bytes, so the list starts over before 400000 is
    // reached.
    const size_t pieces[] = { 1, 1, 1, 65533, 1, 1, 2, 70000, 1, 65536, 3, 65535, 1, 65536 };
    Qel::WholeFileWriter writer (target);

    {
        auto stream = writer.createStream();
        size_t done = 0;

        for (size_t i = 0; done < content.getSize(); ++i)
        {
            const auto piece = juce::jmin (pieces[i % std::size (pieces)], content.getSize() - done);
            ASSERT_TRUE (stream->write (static_cast<const char*> (content.getData()) + done, piece));
            done += piece;
            // The position includes bytes that are still waiting in the buffer, not just those
            // already in the file.
            ASSERT_EQ (stream->getPosition(), (juce::int64) done);
        }
    }

    ASSERT_TRUE (writer.commit().wasOk());
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_TRUE (written == content);
}

TEST_F (WholeFileWriterTest, WritesWhereTheStreamIsPositioned)
{
    // As an audio file writer does: the data, then the header again at the start, then the end.
    Qel::WholeFileWriter writer (target);

    {
        auto stream = writer.createStream();
        stream->writeText ("HEADxxxxdata", false, false, nullptr);
        EXPECT_EQ (stream->getPosition(), 12);
        // Moving back has to flush the waiting bytes first, or "size" would end up in the wrong
        // place. It overwrites the four x, and the "!" at 12 then extends the file by one byte.
        ASSERT_TRUE (stream->setPosition (4));
        stream->writeText ("size", false, false, nullptr);
        ASSERT_TRUE (stream->setPosition (12));
        stream->writeText ("!", false, false, nullptr);
    }

    ASSERT_TRUE (writer.commit().wasOk());
    EXPECT_EQ (target.loadFileAsString(), "HEADsizedata!");
}

TEST_F (WholeFileWriterTest, AFailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    struct Case
    {
        const char* what;
        rlim_t fileSizeLimit;
        size_t size;
        const char* reason;
    };

    // Under the limit a write across it is cut short: the stream writes the rest, which then fails.
    const Case cases[] = {
        { "disk full from the start", 0, 100, "File too large" },
        { "cut short inside the buffer", 100, 1000, "File too large" },
        { "cut short in a large write", 70000, 1000000, "File too large" },
        { "cut short at the last byte", 99999, 100000, "File too large" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto content = bytes (c.size);
        juce::Result result = juce::Result::ok();

        {
            // The limit ends with this scope, before the checks below, and the result is declared
            // outside so that it survives.
            const ScopedFileSizeLimit fullDisk (c.fileSizeLimit);
            result = Qel::WholeFileWriter::replaceWithData (target, content.getData(), content.getSize());
        }

        ASSERT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith ("cannot write " + target.getFullPathName() + ": ")) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        // The old content is intact in every row, even where most of the new data had already been
        // written.
        EXPECT_EQ (target.loadFileAsString(), oldContent);
        EXPECT_EQ (folder.numberOfEntries(), 1);
    }
}

TEST_F (WholeFileWriterTest, FailsNamingTheFileWhereNoFileCanBeWritten)
{
    const auto missingFolder = folder.getChildFile ("missing").getChildFile ("file.bin");
    const auto result = Qel::WholeFileWriter::replaceWithText (missingFolder, "text");
    EXPECT_TRUE (result.getErrorMessage().startsWith ("cannot write " + missingFolder.getFullPathName() + ": ")) << result.getErrorMessage();
    // The writer does not create missing folders, and a failed attempt leaves none behind.
    EXPECT_FALSE (missingFolder.getParentDirectory().exists());

    const auto directory = folder.getChildFile ("directory");
    ASSERT_TRUE (directory.createDirectory());
    EXPECT_TRUE (Qel::WholeFileWriter::replaceWithText (directory, "text").getErrorMessage().contains ("is a directory"));
    EXPECT_TRUE (directory.isDirectory());
    // The target and the directory; a temporary file would be a third entry.
    EXPECT_EQ (folder.numberOfEntries(), 2);

    // A socket takes no file, and the writer says so before anything is written.
    const auto socketFile = folder.getChildFile ("socket");
    const auto listening = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the path is always terminated, even if
    // it had to be cut.
    std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
    ASSERT_EQ (::bind (listening, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);

    Qel::WholeFileWriter toSocket (socketFile);
    EXPECT_TRUE (toSocket.getStatus().getErrorMessage().contains ("it is a socket")) << toSocket.getStatus().getErrorMessage();
    // A refused writer still hands out a stream, so callers may write without asking first and
    // learn of the failure from commit.
    toSocket.createStream()->writeText ("text", false, false, nullptr);
    EXPECT_TRUE (toSocket.commit().failed());
    EXPECT_EQ (typeOf (socketFile), (mode_t) S_IFSOCK);
    EXPECT_EQ (folder.numberOfEntries(), 3);
    ::close (listening);
}

// The new content has to land in the file at the end of the link. Replacing the path as given
// would swap the link for a plain file and leave the real one with its old content.
TEST_F (WholeFileWriterTest, FollowsALinkAndReplacesTheFileItLeadsToWithTheLinkKept)
{
    ASSERT_TRUE (folder.getChildFile ("elsewhere").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("elsewhere/real.bin").replaceWithText (oldContent));

    struct Case
    {
        const char* what;
        const char* link; // in the folder; a chain when the next row links to it
        juce::String linked; // what the link holds
        const char* reached; // the file written, relative to the folder
        bool creates;
    };

    const Case cases[] = {
        { "absolute", "absolute.bin", folder.getChildFile ("target.bin").getFullPathName(), "target.bin", false },
        { "relative", "relative.bin", "target.bin", "target.bin", false },
        { "relative into another folder", "into.bin", "elsewhere/real.bin", "elsewhere/real.bin", false },
        { "to a link", "chain.bin", "into.bin", "elsewhere/real.bin", false },
        { "dangling: the file is created", "dangling.bin", "elsewhere/new.bin", "elsewhere/new.bin", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto link = folder.getChildFile (c.link);
        // The links stay in place from row to row, which the chain needs: it leads to into.bin,
        // made by the row before it.
        ASSERT_EQ (::symlink (c.linked.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        // Counted after the link is made, so the link itself does not appear as a new entry.
        const auto entries = folder.numberOfEntries();
        const auto elsewhereEntries = folder.getChildFile ("elsewhere").getNumberOfChildFiles (juce::File::findFiles);
        const juce::String content = "new content through " + juce::String (c.what);

        const auto result = Qel::WholeFileWriter::replaceWithText (link, content);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (typeOf (link), (mode_t) S_IFLNK);
        EXPECT_EQ (link.getNativeLinkedTarget(), c.linked);
        EXPECT_EQ (typeOf (folder.getChildFile (c.reached)), (mode_t) S_IFREG);
        EXPECT_EQ (folder.getChildFile (c.reached).loadFileAsString(), content);

        // No temporary file left in either folder; only a dangling link's file is new.
        EXPECT_EQ (folder.numberOfEntries(), entries);
        EXPECT_EQ (folder.getChildFile ("elsewhere").getNumberOfChildFiles (juce::File::findFiles),
                   elsewhereEntries + (c.creates ? 1 : 0));
    }
}

// 0664 is the telling case: under the common umask of 022 a newly made file would not grant
// writing to the group, so the mode has to be taken over from the old file.
TEST_F (WholeFileWriterTest, AReplacedFileKeepsItsMode)
{
    for (const mode_t mode : { 0600u, 0640u, 0755u, 0664u })
    {
        SCOPED_TRACE (mode);
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), mode), 0);

        ASSERT_TRUE (Qel::WholeFileWriter::replaceWithText (target, "new").wasOk());
        EXPECT_EQ (modeOf (target), mode);
        EXPECT_EQ (target.loadFileAsString(), "new");
    }
}

TEST_F (WholeFileWriterTest, AFileTheUserMayNotWriteIsRefusedAndNeverReplaced)
{
    // Root, whom the mode does not stop, is refused a file that grants writing to nobody; with the
    // permissions enforced, root meets another user's file as any user would.
    struct Case
    {
        const char* what;
        mode_t mode;
        bool ownedByAnother, throughLink;
    };

    const Case cases[] = {
        { "read-only", 0444, false, false },
        { "read-only, through a link", 0444, false, true },
        { "writable only by its owner, another user", 0644, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The row is passed over rather than the whole test skipped, as the other rows work for
        // any user.
        if (c.ownedByAnother && ::geteuid() != 0)
            continue; // only root can make a file for another user

        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), c.mode), 0);
        // Sets the owner anew in each row; -1 leaves the group as it is.
        ASSERT_EQ (::chown (target.getFullPathName().toRawUTF8(), c.ownedByAnother ? 65534 : ::geteuid(), (gid_t) -1), 0);
        const auto link = folder.getChildFile ("link.bin");
        link.deleteFile();

        if (c.throughLink)
        {
            ASSERT_EQ (::symlink ("target.bin", link.getFullPathName().toRawUTF8()), 0);
        }

        const auto entries = folder.numberOfEntries();
        const auto named = c.throughLink ? link : target;
        // Comes after the chmod, chown and link above, which need the full rights, and before the
        // writer, which must meet the restriction.
        const ScopedFilePermissionsEnforced asAnyUser;
        Qel::WholeFileWriter writer (named);

        // The message names the path the caller gave, the link in the second row, and not the file
        // behind it. The refusal is known before a byte is written.
        EXPECT_EQ (writer.getStatus().getErrorMessage(), "cannot write " + named.getFullPathName() + ": Permission denied");
        writer.createStream()->writeText ("new", false, false, nullptr);
        EXPECT_EQ (writer.commit().getErrorMessage(), "cannot write " + named.getFullPathName() + ": Permission denied");
        EXPECT_EQ (target.loadFileAsString(), oldContent);
        EXPECT_EQ (modeOf (target), c.mode);
        EXPECT_EQ (folder.numberOfEntries(), entries);
    }
}

TEST_F (WholeFileWriterTest, WritesStraightThroughAPipeAndFailsWhenItsReaderLeaves)
{
    const ScopedBrokenPipesFail brokenPipesFail;
    const auto pipe = folder.getChildFile ("pipe");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    const auto content = bytes (1000000);

    // First a reader that takes everything, then one that leaves after 1000 bytes while most of
    // the data is still to come.
    for (const size_t readerTakes : { content.getSize(), (size_t) 1000 })
    {
        SCOPED_TRACE (readerTakes);

        // The reader is there first, so that opening the pipe to write does not wait for it.
        const auto readEnd = ::open (pipe.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE (readEnd, 0);
        Qel::WholeFileWriter writer (pipe);
        EXPECT_FALSE (writer.canSeek());
        auto stream = writer.createStream();
        // The reader has to be running before the write: a million bytes are far more than a pipe
        // holds by default, so the write would otherwise wait forever.
        auto received = readAllFrom (readEnd, readerTakes);
        stream->write (content.getData(), content.getSize());
        // Destroying the stream sends what is still in its buffer, which must happen before commit
        // gives its verdict.
        stream.reset();
        const auto result = writer.commit();

        if (readerTakes == content.getSize())
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_TRUE (received.get() == content);
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), "cannot write " + pipe.getFullPathName() + ": Broken pipe");
            EXPECT_EQ (received.get().getSize(), readerTakes);
        }

        // The pipe is still a pipe: the data went through it, and no regular file was moved into
        // its place.
        EXPECT_EQ (typeOf (pipe), (mode_t) S_IFIFO);
        EXPECT_EQ (folder.numberOfEntries(), 2);
    }
}

TEST_F (WholeFileWriterTest, WritesStraightThroughADeviceAndFailsWhereItTakesNothing)
{
    // A terminal is a device that anyone can make; a null and a full device only root (made here
    // in the test's folder, so that no device of the system is ever at risk). The terminal is named
    // through this process's descriptor of it: its /dev/pts name may belong to another namespace.
    const auto terminal = ::posix_openpt (O_RDWR | O_NOCTTY);
    ASSERT_GE (terminal, 0);
    // The other side of the terminal cannot be opened until it is unlocked.
    ASSERT_EQ (::unlockpt (terminal), 0);
    const auto side = ::ioctl (terminal, TIOCGPTPEER, O_RDWR | O_NOCTTY);
    ASSERT_GE (side, 0);
    const juce::File terminalFile ("/proc/self/fd/" + juce::String (side));

    // Raw, so that the line discipline passes the bytes as they are.
    termios settings {};
    ASSERT_EQ (::tcgetattr (side, &settings), 0);
    ::cfmakeraw (&settings);
    ASSERT_EQ (::tcsetattr (side, TCSANOW, &settings), 0);

    const auto content = bytes (100000);
    // Started before the writing, for the same reason as with the pipe: the terminal buffers far
    // less than 100000 bytes.
    auto received = readAllFrom (terminal, content.getSize());
    {
        Qel::WholeFileWriter writer (terminalFile);
        EXPECT_FALSE (writer.canSeek());
        writer.createStream()->write (content.getData(), content.getSize());
        const auto result = writer.commit();
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    }
    EXPECT_TRUE (received.get() == content);
    ::close (side);

    struct Device
    {
        const char* name;
        unsigned int minor;
        const char* failure; // empty when the device takes everything
    };

    for (const auto& device : { Device { "null", 3, "" }, Device { "full", 7, "No space left on device" } })
    {
        SCOPED_TRACE (device.name);
        const auto file = folder.getChildFile (device.name);

        // Making a device needs privileges, so an ordinary user stops here, after the terminal
        // part has been checked in full.
        if (::mknod (file.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, device.minor)) != 0)
            GTEST_SKIP() << "cannot make a device here: " << std::strerror (errno);

        Qel::WholeFileWriter writer (file);
        // Unlike the pipe and the terminal, these two devices accept a change of position.
        EXPECT_TRUE (writer.canSeek());
        writer.createStream()->write (content.getData(), content.getSize());
        const auto result = writer.commit();

        // A successful result has an empty message, so one comparison serves both devices.
        EXPECT_EQ (result.getErrorMessage(), juce::String (device.failure).isEmpty() ? juce::String()
                                                                                     : "cannot write " + file.getFullPathName() + ": " + device.failure);
        EXPECT_EQ (typeOf (file), (mode_t) S_IFCHR);
        EXPECT_EQ (file.getSize(), 0);
    }

    // The target and the two devices; nothing temporary was made beside them.
    EXPECT_EQ (folder.numberOfEntries(), 3);
}

// Without a commit the target stays as it is, whether the writer is simply dropped or was told to
// fail. In the second case commit refuses and gives the caller's own reason.
TEST_F (WholeFileWriterTest, AWriterNeverCommittedChangesNothing)
{
    {
        Qel::WholeFileWriter writer (target);
        writer.createStream()->writeText ("new", false, false, nullptr);
    }

    {
        Qel::WholeFileWriter writer (target);
        writer.createStream()->writeText ("new", false, false, nullptr);
        writer.fail ("the data ran out");
        EXPECT_EQ (writer.commit().getErrorMessage(), "cannot write " + target.getFullPathName() + ": the data ran out");
    }

    EXPECT_EQ (target.loadFileAsString(), oldContent);
    EXPECT_EQ (folder.numberOfEntries(), 1);
}

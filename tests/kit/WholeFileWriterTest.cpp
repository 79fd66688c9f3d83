/*
 * Checks that a file is replaced either completely or not at all. Each test starts with a folder
 * holding one target file of known content, writes through a WholeFileWriter or its one-call
 * helpers, and then looks at the target, the error message and the number of entries in the
 * folder. That number shows whether a temporary file was left behind.
 */
#include "kit/WholeFileWriter.h"

#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct WholeFileWriterTest : public ::testing::Test
{
    TempFolder folder;
    // Built from the folder, which therefore has to be declared first.
    const juce::File target = folder.getChildFile ("target.bin");
    const juce::String oldContent = "the good file that was there before";

    // A fatal failure here keeps the test body from running, so each test can count on the old
    // content being there.
    void SetUp() override { ASSERT_TRUE (target.replaceWithText (oldContent)); }

    static juce::MemoryBlock bytes (size_t size)
    {
        juce::MemoryBlock block (size);

        // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern. Byte 0 is 0 while byte
        // 65536 is 5, so blocks swapped or written twice would show up in the comparison.
        for (size_t i = 0; i < size; ++i)
            block[i] = (char) (i * 7 + i / 251);

        return block;
    }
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
        // Only the target itself may remain after each replacement.
        EXPECT_EQ (folder.numberOfEntries(), 1);
    }
}

TEST_F (WholeFileWriterTest, WritesWhereTheStreamIsPositioned)
{
    // As an audio file writer does: the data, then the header again at the start, then the end.
    Qel::WholeFileWriter writer (target);

    {
        // The stream lives in its own block, so it is destroyed before commit() is called.
        auto stream = writer.createStream();
        stream->writeText ("HEADxxxxdata", false, false, nullptr);
        EXPECT_EQ (stream->getPosition(), 12);
        // The first text is 12 bytes long. Position 4 is the start of "xxxx", which "size"
        // overwrites exactly, and going back to 12 makes "!" extend the file instead of
        // overwriting.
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
        // In bytes. In the last case a single byte, the 100000th, goes beyond it.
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
        // Declared outside the block so that the limit is already gone when the result and the
        // files are checked.
        juce::Result result = juce::Result::ok();

        {
            const ScopedFileSizeLimit fullDisk (c.fileSizeLimit);
            result = Qel::WholeFileWriter::replaceWithData (target, content.getData(), content.getSize());
        }

        ASSERT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith ("cannot write " + target.getFullPathName() + ": ")) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        // However far the write got, the old content must be intact, and the count below must not
        // include a partial file.
        EXPECT_EQ (target.loadFileAsString(), oldContent);
        EXPECT_EQ (folder.numberOfEntries(), 1);
    }
}

TEST_F (WholeFileWriterTest, FailsNamingTheFileWhereNoFileCanBeWritten)
{
    const auto missingFolder = folder.getChildFile ("missing").getChildFile ("file.bin");
    const auto result = Qel::WholeFileWriter::replaceWithText (missingFolder, "text");
    EXPECT_TRUE (result.getErrorMessage().startsWith ("cannot write " + missingFolder.getFullPathName() + ": ")) << result.getErrorMessage();
    // The missing parent folder is reported, not created.
    EXPECT_FALSE (missingFolder.getParentDirectory().exists());

    const auto directory = folder.getChildFile ("directory");
    ASSERT_TRUE (directory.createDirectory());
    EXPECT_TRUE (Qel::WholeFileWriter::replaceWithText (directory, "text").getErrorMessage().contains ("is a directory"));
    EXPECT_TRUE (directory.isDirectory());
    // The target from SetUp and the new directory, with no temporary file beside them.
    EXPECT_EQ (folder.numberOfEntries(), 2);
}

TEST_F (WholeFileWriterTest, AWriterNeverCommittedChangesNothing)
{
    {
        Qel::WholeFileWriter writer (target);
        // The stream is a temporary that ends with this statement. The writer then goes out of
        // scope uncommitted, which must discard the new text.
        writer.createStream()->writeText ("new", false, false, nullptr);
    }

    {
        Qel::WholeFileWriter writer (target);
        writer.createStream()->writeText ("new", false, false, nullptr);
        // The write itself worked, but a failure reported by the caller still makes commit()
        // refuse, with the given reason placed after the file's path.
        writer.fail ("the data ran out");
        EXPECT_EQ (writer.commit().getErrorMessage(), "cannot write " + target.getFullPathName() + ": the data ran out");
    }

    EXPECT_EQ (target.loadFileAsString(), oldContent);
    EXPECT_EQ (folder.numberOfEntries(), 1);
}

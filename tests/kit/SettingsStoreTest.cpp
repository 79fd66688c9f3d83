/*
 * Checks the settings store against real files: what it reads, when it writes, and what happens to
 * a file it cannot read, parse or replace. The fixture points HOME at a throwaway folder, so a
 * store built inside a test resolves its user file there. Most tests put a file in place, open a
 * store on it, change a key and then compare the file with the store's own copy in memory. The two
 * are checked apart because they may differ: after a failed write the memory is ahead, and with
 * two stores open the file is. Several tests close the store in an inner scope before the last
 * checks, because its destructor may write too.
 */
#include "kit/SettingsStore.h"

#include "support/ScopedFilePermissionsEnforced.h"
#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace
{
// The user file lives under the home folder: each test gets its own home, and the real one is
// never touched. The common file's place (/var) cannot be redirected, so nothing here writes it.
struct SettingsStoreTest : public ::testing::Test
{
    // TemporaryFile picks an unused name without creating anything, and SetUp makes a folder of
    // that name. Its own destructor deletes no folder that still has content, so TearDown has to
    // empty it first.
    juce::TemporaryFile home;
    // Empty when HOME was not set at all, which TearDown must tell apart from a HOME set to an
    // empty string.
    std::optional<juce::String> previousHome;
    // A random name for each test, so that the path under /var, which is shared by the whole
    // machine, does not meet a file that is really there.
    const juce::String appName = "VELKTest" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());

    void SetUp() override
    {
        if (const auto* h = std::getenv ("HOME"))
            previousHome = juce::String (h);

        ASSERT_TRUE (home.getFile().createDirectory());
        // This has to happen before a test builds its store: the user file's path is worked out
        // from HOME when the settings are opened.
        setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (previousHome)
            setenv ("HOME", previousHome->toRawUTF8(), 1);
        else
            unsetenv ("HOME");

        home.getFile().deleteRecursively();
    }

    // Mirrors the path that the framework derives on Linux from the folder name, the application
    // name and the suffix. It is spelled out here so that a change in the store's options shows up
    // as a file in the wrong place.
    juce::File userFile() const { return home.getFile().getChildFile ("Halvane").getChildFile (appName + ".preferences"); }
    juce::File commonFile() const { return juce::File ("/var/Halvane").getChildFile (appName + ".preferences"); }
    // The name of the first backup. A later one gets another name and is found through backups().
    juce::File backupFile() const { return userFile().getSiblingFile (userFile().getFileName() + ".bad"); }

    // Every backup beside the user file, whatever comes before the ".bad" ending. The list is
    // empty when the folder does not exist.
    juce::Array<juce::File> backups() const
    {
        return userFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.bad");
    }

    // Writes the bytes unchanged, so a test can plant content that is not valid text. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void writeUserFile (const juce::MemoryBlock& bytes) const
    {
        ASSERT_TRUE (userFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (userFile().replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // The terminating zero is left out, so the size equals the size of the file and can be
    // compared with the size limit.
    static juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    // A settings file with the keys "k1" to "k<n>" and "width" at 640 (n + 1 keys).
    static juce::String fileWithKeys (int n)
    {
        // A stream, not a string: appending to a juce::String copies it each time.
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";

        for (int i = 1; i <= n; ++i)
            text << "  <VALUE name=\"k" << i << "\" val=\"" << i << "\"/>\n";

        // "width" comes last and is there even for n = 0, so a test that reads 640 rather than its
        // default of 400 knows that the file was parsed to its end.
        text << "  <VALUE name=\"width\" val=\"640\"/>\n</PROPERTIES>\n";
        return text.toUTF8();
    }

    // The file's VALUE elements as name=val pairs, in file order.
    juce::StringArray fileValues() const
    {
        juce::StringArray values;

        // A missing or broken file gives an empty list, so a comparison with expected values fails
        // instead of crashing. The order is kept, because the tests also check that a rewrite does
        // not shuffle the keys.
        if (auto xml = juce::parseXML (userFile()))
        {
            EXPECT_EQ (xml->getTagName(), "PROPERTIES");

            for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                values.add (e->getStringAttribute ("name") + "=" + e->getStringAttribute ("val"));
        }

        return values;
    }
};
} // namespace

// The options are compared one by one, since a change in the name, suffix or folder would make the
// store look for existing users' settings in another place.
TEST_F (SettingsStoreTest, HandsItsOptionsToTheFrameworkAndPlacesBothFiles)
{
    Qel::SettingsStore store (appName);
    const auto& options = store.getStorageParameters();

    EXPECT_EQ (options.applicationName, appName);
    EXPECT_EQ (options.filenameSuffix, ".preferences");
    EXPECT_EQ (options.folderName, "Halvane");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_TRUE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    // Zero makes the framework save on every change instead of starting a timer. The other tests
    // depend on it when they read the file right after a set call.
    EXPECT_EQ (options.millisecondsBeforeSaving, 0);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    // The framework's own lock between processes is not used.
    EXPECT_EQ (options.processLock, nullptr);

    // Constructing opens and writes nothing.
    EXPECT_FALSE (home.getFile().getChildFile ("Halvane").exists());

    EXPECT_EQ (store.getUserSettings()->getFile(), userFile());
    // False asks for the common set itself. With true, the framework may hand back the user set
    // when the common file is read-only, and the path compared here would be the wrong one.
    EXPECT_EQ (store.getCommonSettings (false)->getFile(), commonFile());
    // Opening both sets to read their paths must not create the user file either.
    EXPECT_FALSE (userFile().exists());
}

TEST_F (SettingsStoreTest, FirstWriteCreatesTheFileAndReadersGetDefaultsUntilThen)
{
    Qel::SettingsStore store (appName);
    auto* user = store.getUserSettings();

    EXPECT_EQ (user->getIntValue ("width", 400), 400);
    EXPECT_EQ (user->getIntValue ("theme", 1), 1);
    EXPECT_EQ (user->getIntValue ("fps", 2), 2);
    EXPECT_EQ (user->getValue ("custom_theme_text", "ffFFFFFF"), "ffFFFFFF");

    // The value equals the default that was just read, yet it has to be written: a default passed
    // to a getter is not stored, so for the store this key is still new.
    store.setIntValue ("width", 400);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "width=400" }));

    store.setIntValue ("theme", 1);
    store.setIntValue ("fps", 2);
    store.setStringValue ("custom_theme_text", "ff12ab34");
    EXPECT_EQ (fileValues(), juce::StringArray ({ "width=400", "theme=1", "fps=2", "custom_theme_text=ff12ab34" }));
    EXPECT_EQ (user->getValue ("custom_theme_text", "ffFFFFFF"), "ff12ab34");
}

// Deleting the file between two writes makes an unwanted write visible, because any save would
// bring the file back.
TEST_F (SettingsStoreTest, WritingTheStoredValueAgainLeavesTheFileAlone)
{
    Qel::SettingsStore store (appName);
    store.setIntValue ("fps", 2);
    ASSERT_TRUE (userFile().existsAsFile());

    // A second write of the same value must not write: the file stays gone.
    ASSERT_TRUE (userFile().deleteFile());
    store.setIntValue ("fps", 2);
    // An integer is stored as its text, so the string "2" is the value already held and counts as
    // no change.
    store.setStringValue ("fps", "2");
    EXPECT_FALSE (userFile().exists());

    store.setIntValue ("fps", 3);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "fps=3" }));
}

TEST_F (SettingsStoreTest, AStoreKeptInMemoryNeverWritesAFile)
{
    {
        Qel::SettingsStore store (appName);
        // The options are changed before the first value is stored, so that the settings are
        // opened with saving switched off.
        auto storage = store.getStorageParameters();
        storage.doNotSave = true;
        store.setStorageParameters (storage);

        store.setIntValue ("width", 600);
        EXPECT_EQ (store.getUserSettings()->getIntValue ("width"), 600);
        // With saving switched off there is nothing left to do, and that is reported as success,
        // not as a failed save.
        EXPECT_TRUE (store.saveIfNeeded());
    }

    // Checked after the inner scope, so that a write by the destructor would be seen as well. Not
    // even the folder may have been made.
    EXPECT_FALSE (userFile().getParentDirectory().exists());
}

TEST_F (SettingsStoreTest, KeysIgnoreCaseAndKeepTheirFirstSpelling)
{
    Qel::SettingsStore store (appName);
    store.setIntValue ("width", 500);
    store.setIntValue ("Width", 640);

    // The second spelling changes the value of the existing entry: one key remains, named "width"
    // as it was first written, and reading it as "WIDTH" finds it too.
    EXPECT_EQ (fileValues(), juce::StringArray ({ "width=640" }));
    EXPECT_EQ (store.getUserSettings()->getIntValue ("WIDTH", 400), 640);
}

// The store hands on what the file holds without judging it: -5 and 100000 come back as they are,
// so limits are the caller's business. The default is used when the key is absent, not when its
// value is odd: "abc" for fps gives 0, the integer value of that text, and not the default 2.
TEST_F (SettingsStoreTest, HandEditedOrBrokenFilesGiveWhatTheFileSays)
{
    struct Case
    {
        const char* what;
        // An engaged but empty string means an empty file, which is a different case from no file.
        std::optional<juce::String> content; // nothing: no file
        const char* key;
        int defaultValue;
        int expected;
    };

    // A well-formed file with a single key. Both arguments go in without escaping, so they must
    // not hold characters that are special in XML.
    const auto file = [] (const char* key, const char* val)
    {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"") + key + "\" val=\"" + val + "\"/>\n</PROPERTIES>\n";
    };

    const Case cases[] = {
        { "missing file", std::nullopt, "width", 400, 400 },
        { "empty file", juce::String(), "theme", 1, 1 },
        { "not XML", juce::String ("width=900"), "width", 400, 400 },
        { "other root", juce::String ("<SETTINGS><VALUE name=\"width\" val=\"900\"/></SETTINGS>"), "width", 400, 400 },
        { "fps not a number", file ("fps", "abc"), "fps", 2, 0 },
        { "theme 0", file ("theme", "0"), "theme", 1, 0 },
        { "theme 99", file ("theme", "99"), "theme", 1, 99 },
        { "width -5", file ("width", "-5"), "width", 400, -5 },
        { "width 100000", file ("width", "100000"), "width", 400, 100000 },
        { "key in another case", file ("FPS", "3"), "fps", 2, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Takes away the file of the previous row together with any backup it led to, so each row
        // starts from a bare home.
        userFile().getParentDirectory().deleteRecursively();

        if (c.content)
        {
            ASSERT_TRUE (userFile().getParentDirectory().createDirectory());
            ASSERT_TRUE (userFile().replaceWithText (*c.content));
        }

        Qel::SettingsStore store (appName);
        EXPECT_EQ (store.getUserSettings()->getIntValue (c.key, c.defaultValue), c.expected);
    }
}

// The file afterwards holds the new key and nothing else, so no part of the broken text is carried
// over into the new one.
TEST_F (SettingsStoreTest, AFileThatDoesNotParseIsReplacedByTheNextWrite)
{
    ASSERT_TRUE (userFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (userFile().replaceWithText ("this is not a settings file"));

    Qel::SettingsStore store (appName);
    store.setIntValue ("theme", 4);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "theme=4" }));
}

TEST_F (SettingsStoreTest, AFailedWriteKeepsTheChangeUntilAWriteSucceeds)
{
    // Even root cannot make a folder where a file stands.
    const auto folder = userFile().getParentDirectory();
    // The store needs a folder of this name to write into. With a plain file in its place,
    // creating the folder fails and so does each save.
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    {
        Qel::SettingsStore store (appName);
        store.setIntValue ("width", 720);
        store.setStringValue ("custom_theme_accent", "ff00ff00");

        EXPECT_TRUE (folder.existsAsFile());
        EXPECT_EQ (store.getUserSettings()->getIntValue ("width", 400), 720);
        // The set stays marked as unsaved after the failure. This mark is what makes the next
        // change, or the destructor, try again.
        EXPECT_TRUE (store.getUserSettings()->needsToBeSaved());

        // Once the folder can be made, the next change writes the whole set.
        ASSERT_TRUE (folder.deleteFile());
        store.setIntValue ("fps", 3);
        EXPECT_EQ (fileValues(), juce::StringArray ({ "width=720", "custom_theme_accent=ff00ff00", "fps=3" }));
    }

    // The destructor makes the last attempt for a change that never got written.
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    {
        Qel::SettingsStore store (appName);
        store.setIntValue ("theme", 9);
        // The obstacle goes away while the store is still open and no further change follows, so
        // the theme=9 found below can have been written by the destructor alone.
        ASSERT_TRUE (folder.deleteFile());
    }
    EXPECT_EQ (fileValues(), juce::StringArray ({ "theme=9" }));
}

// A file size limit plays the part of the full disk. The old file must survive byte for byte,
// which rules out truncating it and writing in place.
TEST_F (SettingsStoreTest, AFullDiskLeavesTheFileAsItWasAndKeepsTheChangeForTheNextWrite)
{
    const auto writeGoodFile = [this]
    {
        Qel::SettingsStore store (appName);
        store.setIntValue ("width", 640);
        store.setIntValue ("theme", 4);
        store.setStringValue ("custom_theme_accent", "ff00ff00");
    };

    // Counts folders as well as files, so that any temporary file left beside the settings file
    // raises the count above 1.
    const auto filesInFolder = [this]
    { return userFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories); };

    writeGoodFile();
    const auto good = userFile().loadFileAsString();
    ASSERT_EQ (fileValues(), juce::StringArray ({ "width=640", "theme=4", "custom_theme_accent=ff00ff00" }));

    // A write cut short after 100 bytes, then no space at all; the store is closed on the full disk too.
    for (const rlim_t limit : { (rlim_t) 100, (rlim_t) 0 })
    {
        SCOPED_TRACE ((int) limit);

        {
            // Declared before the store and therefore destroyed after it, so the destructor's last
            // attempt to save still runs under the limit.
            const ScopedFileSizeLimit fullDisk (limit);
            Qel::SettingsStore store (appName);
            store.setIntValue ("theme", 7);

            EXPECT_EQ (userFile().loadFileAsString(), good);
            EXPECT_EQ (filesInFolder(), 1);
            EXPECT_EQ (store.getUserSettings()->getIntValue ("theme", 1), 7);
            EXPECT_TRUE (store.getUserSettings()->needsToBeSaved());
        }

        // Looked at again once the store is closed: its last attempt has failed too, and it has
        // neither damaged the file nor left a partial one. The theme of 7 is lost at this point,
        // and the next round starts from 4 again.
        EXPECT_EQ (userFile().loadFileAsString(), good);
        EXPECT_EQ (filesInFolder(), 1);
    }

    // Once there is room again, the next change writes the change that was kept.
    Qel::SettingsStore store (appName);

    {
        const ScopedFileSizeLimit fullDisk (0);
        store.setIntValue ("theme", 7);
    }

    // The change to fps saves the whole set, so theme=7, refused a moment ago, reaches the file
    // along with it.
    store.setIntValue ("fps", 3);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "width=640", "theme=7", "custom_theme_accent=ff00ff00", "fps=3" }));
}

TEST_F (SettingsStoreTest, KeysMissingFromTheUserFileFallBackToTheCommonFile)
{
    Qel::SettingsStore store (appName);

    // As if the common file held these: loaded into the common set without marking it for saving.
    auto* common = store.getCommonSettings (false);
    common->getAllProperties().set ("theme", "5");
    common->getAllProperties().set ("fps", "3");

    auto* user = store.getUserSettings();
    EXPECT_EQ (user->getIntValue ("theme", 1), 5);
    EXPECT_EQ (user->getIntValue ("fps", 2), 3);
    // In neither file, so the caller's default decides. The order of lookup is user file, common
    // file, default.
    EXPECT_EQ (user->getIntValue ("width", 400), 400);

    // The first write of the key goes to the user file, which then takes precedence.
    store.setIntValue ("theme", 7);
    EXPECT_EQ (user->getIntValue ("theme", 1), 7);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "theme=7" }));

    // The common file is never written.
    EXPECT_FALSE (common->needsToBeSaved());
    EXPECT_FALSE (commonFile().exists());
}

// The limits are approached from just above: 255 numbered keys plus "width" make 256, one more
// than the 255 that AFileAtTheLimitsReadsAsBefore accepts. That test covers the other side, and
// the two have to be changed together when a limit moves.
TEST_F (SettingsStoreTest, AFileThatFailsTheCheckIsKeptAsABackupAndTheStoreStartsFromDefaults)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    const juce::String start ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"width\" val=\"640\"/>\n");
    // The levels come on top of the root element, so nested (64) is 65 deep.
    const auto nested = [&] (int levels)
    { return start + juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels) + "</PROPERTIES>\n"; };
    // Fills a comment until the text has exactly the wanted size; the 4 is the length of "<!--".
    // For 65537 bytes that is 65537 - 86 - 4 - 18 = 65429 filler characters, where 86 and 18 are
    // the lengths of start and end.
    const auto padded = [&] (int size)
    {
        const juce::String end ("-->\n</PROPERTIES>\n");
        return start + "<!--" + juce::String::repeatedString ("x", size - start.length() - 4 - end.length()) + end;
    };
    // Given as bytes because a juce::String is meant to hold valid text. The array has no
    // terminating zero, so sizeof is the exact size of the file.
    const juce::uint8 overlong[] = { '<', 'P', 'R', 'O', 'P', 'E', 'R', 'T', 'I', 'E', 'S', ' ', 'a', '=', '"', 0xc0, 0xaf, '"', '/', '>' };

    // Each would crash, hang or stall the framework's parser, or is beyond what a real file holds.
    const Case cases[] = {
        { "50 000 nested levels", bytesOf (nested (50000)) },
        { "nested one level beyond the limit", bytesOf (nested (64)) }, // the root and 64 more
        { "a processing instruction followed by text", bytesOf (start + "<?pi x?> text</PROPERTIES>\n") },
        { "one key beyond the limit", bytesOf (fileWithKeys (255)) },
        { "100 000 keys", bytesOf (fileWithKeys (100000)) },
        { "one byte beyond the size limit", bytesOf (padded (64 * 1024 + 1)) },
        { "not strict UTF-8", juce::MemoryBlock (overlong, sizeof (overlong)) },
        { "not XML", bytesOf ("width=900") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        userFile().getParentDirectory().deleteRecursively();
        writeUserFile (c.bytes);

        {
            Qel::SettingsStore store (appName);
            // The constructor has already moved the file aside, before anything asked for the
            // settings. Were it still there, the next line would let the framework parse it.
            EXPECT_FALSE (userFile().exists());
            EXPECT_EQ (store.getUserSettings()->getIntValue ("width", 400), 400);
            // No key was rescued from the rejected file, although several of the rows hold a
            // perfectly readable "width".
            EXPECT_TRUE (store.getUserSettings()->getAllProperties().getAllKeys().isEmpty());

            store.setIntValue ("theme", 4);
        }

        juce::MemoryBlock kept;
        EXPECT_TRUE (backupFile().loadFileAsData (kept));
        // Compared byte by byte: the user may want to repair the file by hand, so the backup has
        // to be the original and not a cleaned copy.
        EXPECT_TRUE (kept == c.bytes);
        EXPECT_EQ (fileValues(), juce::StringArray ({ "theme=4" }));
    }
}

// The counterpart to the rejected files: each of these sits exactly on a limit, or begins with a
// byte order mark, and has to be read in full without being touched.
TEST_F (SettingsStoreTest, AFileAtTheLimitsReadsAsBefore)
{
    struct Case
    {
        const char* what;
        juce::String text;
        // The number of properties expected after reading, with "width" included: fileWithKeys (3)
        // gives 4.
        int keys;
    };

    // Puts a comment before the closing tag; the 7 covers "<!--" and "-->". The bare text has 100
    // bytes, so 64 * 1024 needs 65536 - 100 - 7 = 65429 filler characters. Cutting by characters
    // is right here because the text is plain ASCII.
    const auto padded = [] (size_t size)
    {
        const auto text = fileWithKeys (0);
        const auto cut = text.lastIndexOf ("</PROPERTIES>");
        const auto comment = juce::String::repeatedString ("x", (int) (size - text.getNumBytesAsUTF8() - 7));
        return text.substring (0, cut) + "<!--" + comment + "-->" + text.substring (cut);
    };

    const Case cases[] = {
        { "as many keys as allowed", fileWithKeys (254), 255 }, // and the root
        { "as large as allowed", padded (64 * 1024), 1 },
        { "with a UTF-8 byte order mark", juce::String (juce::CharPointer_UTF8 ("\xef\xbb\xbf")) + fileWithKeys (3), 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        userFile().getParentDirectory().deleteRecursively();
        const auto bytes = bytesOf (c.text);
        writeUserFile (bytes);

        Qel::SettingsStore store (appName);
        EXPECT_EQ (store.getUserSettings()->getIntValue ("width", 400), 640);
        EXPECT_EQ (store.getUserSettings()->getAllProperties().size(), c.keys);

        juce::MemoryBlock onDisk;
        EXPECT_TRUE (userFile().loadFileAsData (onDisk));
        // Reading alone must not rewrite the file, not even to normalise it or to drop the byte
        // order mark.
        EXPECT_TRUE (onDisk == bytes);
        EXPECT_TRUE (backups().isEmpty());
    }
}

TEST_F (SettingsStoreTest, AnEarlierBackupIsNeverReplaced)
{
    writeUserFile (bytesOf ("<PROPERTIES><?pi x?> first</PROPERTIES>"));
    {
        // Building the store and closing it is enough to move the first bad file to the backup
        // name.
        Qel::SettingsStore store (appName);
    }

    writeUserFile (bytesOf ("<PROPERTIES><?pi x?> second</PROPERTIES>"));
    Qel::SettingsStore store (appName);
    EXPECT_EQ (store.getUserSettings()->getIntValue ("width", 400), 400);

    // The older backup keeps the plain name, and the newer one has to make way.
    EXPECT_EQ (backupFile().loadFileAsString(), "<PROPERTIES><?pi x?> first</PROPERTIES>");
    ASSERT_EQ (backups().size(), 2);

    for (const auto& backup : backups())
    {
        // The second backup's exact name is left open here. It has to end in ".bad", or backups()
        // would not have counted it.
        if (backup != backupFile())
        {
            EXPECT_EQ (backup.loadFileAsString(), "<PROPERTIES><?pi x?> second</PROPERTIES>");
        }
    }
}

// Being unreadable is not the same as being bad: the file may be fine and merely closed to this
// user. So it is neither moved to a backup nor replaced, and the store works from defaults in
// memory.
TEST_F (SettingsStoreTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // Opens and closes a store of its own, so the write attempted by the destructor also happens
    // before the caller looks at the file. The stored width must differ from 400, or reading it
    // back would prove nothing.
    const auto change = [this]
    {
        Qel::SettingsStore store (appName);
        EXPECT_EQ (store.getUserSettings()->getIntValue ("width", 400), 400);

        // Kept in memory for as long as the store lives.
        store.setIntValue ("width", 800);
        EXPECT_EQ (store.getUserSettings()->getIntValue ("width", 400), 800);
    };

    // A socket stands where the file should be: it exists, and nobody can open it, root neither.
    // (The framework takes it for a folder, and neither reads nor writes a folder.)
    {
        // Written and deleted again just to have the folder, which bind needs and does not create.
        writeUserFile (bytesOf ("placeholder"));
        ASSERT_TRUE (userFile().deleteFile());
        const auto path = userFile().getFullPathName();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Strictly less, because sun_path must also have room for the terminating zero that strcpy
        // copies.
        ASSERT_LT ((size_t) path.getNumBytesAsUTF8(), sizeof (address.sun_path));
        std::strcpy (address.sun_path, path.toRawUTF8());
        const auto socket = ::socket (AF_UNIX, SOCK_STREAM, 0);
        // Binding is what creates the entry in the folder. It outlives the descriptor closed
        // below, so it has to be unlinked before a normal file can take its place.
        ASSERT_EQ (::bind (socket, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ::close (socket);

        change();

        // A zeroed variable of the system's struct stat, not a new type.
        struct stat info
        {
        };
        ASSERT_EQ (::stat (path.toRawUTF8(), &info), 0);
        EXPECT_TRUE (S_ISSOCK (info.st_mode));
        EXPECT_TRUE (backups().isEmpty());
        ASSERT_EQ (::unlink (path.toRawUTF8()), 0);
    }

    // A file without read permission, in a folder the store may write to.
    const auto good = fileWithKeys (2);
    // This file holds width=640, so the 400 that change() expects shows that it was really not
    // read.
    writeUserFile (bytesOf (good));
    ASSERT_EQ (::chmod (userFile().getFullPathName().toRawUTF8(), 0), 0);

    {
        const ScopedFilePermissionsEnforced asAUser;

        // Tries the very thing that should be impossible. If the file opens all the same, the test
        // would say nothing about unreadable files, so it is skipped.
        if (juce::FileInputStream (userFile()).openedOk())
            GTEST_SKIP() << "this user can read a file of mode 000";

        change();
    }

    // Outside the scope above, with the permission given back, so that the content can be
    // compared.
    ASSERT_EQ (::chmod (userFile().getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (userFile().loadFileAsString(), good);
    EXPECT_TRUE (backups().isEmpty());
}

TEST_F (SettingsStoreTest, AFileThatFailsAndCannotBeMovedIsNeitherParsedNorWrittenOver)
{
    // Deep enough to crash the framework's parser if it ever read it.
    const auto bad = bytesOf ("<PROPERTIES>" + juce::String::repeatedString ("<a>", 50000) + juce::String::repeatedString ("</a>", 50000)
                              + "</PROPERTIES>");
    writeUserFile (bad);
    const auto folder = userFile().getParentDirectory().getFullPathName();
    // Without write permission on the folder no entry can be renamed or created in it, while the
    // file itself stays readable. The store can therefore tell that the file is bad but cannot
    // move it away.
    ASSERT_EQ (::chmod (folder.toRawUTF8(), 0555), 0);

    {
        const ScopedFilePermissionsEnforced asAUser;

        // The folder's mode is restored before skipping, because the macro returns from the test
        // and TearDown could not delete the content of a read-only folder.
        if (userFile().getSiblingFile ("probe").create().wasOk())
        {
            ::chmod (folder.toRawUTF8(), 0755);
            GTEST_SKIP() << "this user can write to a folder of mode 555";
        }

        Qel::SettingsStore store (appName);
        // The default shows that the bad file did not reach the parser; the value stored next
        // lives in memory until the store closes.
        EXPECT_EQ (store.getUserSettings()->getIntValue ("width", 400), 400);
        store.setIntValue ("width", 800);
        EXPECT_EQ (store.getUserSettings()->getIntValue ("width", 400), 800);
    }

    // Needed for TearDown as well, which has to delete what the folder holds.
    ASSERT_EQ (::chmod (folder.toRawUTF8(), 0755), 0);
    juce::MemoryBlock onDisk;
    EXPECT_TRUE (userFile().loadFileAsData (onDisk));
    EXPECT_TRUE (onDisk == bad);
    EXPECT_TRUE (backups().isEmpty());
}

// A write puts the changed key into what the file holds at that moment instead of saving the
// store's whole copy. Otherwise the second store, which opened before theme=9 was written, would
// wipe that key out with its own older set.
TEST_F (SettingsStoreTest, TwoOpenStoresKeepEachOthersChanges)
{
    writeUserFile (bytesOf (fileWithKeys (1)));

    // Two windows of one host, each with the copy it read when it opened.
    Qel::SettingsStore first (appName), second (appName);
    // Reading from both makes sure that each has loaded its copy before the first change is
    // written.
    EXPECT_EQ (first.getUserSettings()->getIntValue ("width", 400), 640);
    EXPECT_EQ (second.getUserSettings()->getIntValue ("width", 400), 640);

    first.setIntValue ("theme", 9);
    second.setIntValue ("Width", 500); // the file's spelling stays
    first.setIntValue ("fps", 3);
    second.setStringValue ("custom_theme_text", "ff12ab34");
    EXPECT_EQ (fileValues(), juce::StringArray ({ "k1=1", "width=500", "theme=9", "fps=3", "custom_theme_text=ff12ab34" }));

    // Each reads its own copy, as before.
    EXPECT_EQ (first.getUserSettings()->getIntValue ("width", 400), 640);
    EXPECT_EQ (second.getUserSettings()->getIntValue ("theme", 1), 1);

    // A store's last word on its own key stands, whatever the other held.
    second.setIntValue ("theme", 4);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "k1=1", "width=500", "theme=4", "fps=3", "custom_theme_text=ff12ab34" }));

    // Removed by hand while both are open: a change starts the file again with that key alone.
    ASSERT_TRUE (userFile().deleteFile());
    first.setIntValue ("width", 700);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "width=700" }));

    // Broken by hand while both are open: kept as the backup, and the store's own copy stands in.
    writeUserFile (bytesOf ("<PROPERTIES><?pi x?> text</PROPERTIES>"));
    second.setIntValue ("fps", 1);
    EXPECT_EQ (backupFile().loadFileAsString(), "<PROPERTIES><?pi x?> text</PROPERTIES>");
    // This is the second store's own set, in the order in which it got the keys: two from the file
    // at opening, then the three it added. The first store's width of 700 is missing, since it was
    // only ever in the file and in the first store's copy.
    EXPECT_EQ (fileValues(), juce::StringArray ({ "k1=1", "width=500", "custom_theme_text=ff12ab34", "theme=4", "fps=1" }));
}

// Two writer processes store rounds 1 to 400 under a key each while this process keeps reading the
// file. A lost update, a half-written file or a moment without the file would each show up as a
// failed check.
TEST_F (SettingsStoreTest, StoresInTwoProcessesChangingAtTheSameTimeKeepBothChanges)
{
    writeUserFile (bytesOf (fileWithKeys (0)));
    // The writers wait for this file to appear, so creating it sets both off at nearly the same
    // time.
    const auto start = home.getFile().getChildFile ("start");
    const int rounds = 400;

    juce::OwnedArray<juce::ChildProcess> writers;

    for (const auto* key : { "theme", "fps" })
    {
        auto* writer = writers.add (new juce::ChildProcess());
        // The child processes inherit HOME, which SetUp has changed, and with the same application
        // name they arrive at the same user file.
        ASSERT_TRUE (writer->start (juce::StringArray { VELK_SETTINGS_WRITER, appName, key, juce::String (rounds), start.getFullPathName() }));
    }

    // Both hold their copy before either writes; give them a moment to open it.
    juce::Thread::sleep (200);
    ASSERT_TRUE (start.create().wasOk());

    // Every read while they write finds a whole file, the old one or the new one: never cut, never
    // without the key that neither touches, and no key ever going back to an older round.
    int reads = 0, lastTheme = 0, lastFps = 0;

    const auto running = [&]
    {
        for (auto* writer : writers)
            if (writer->isRunning())
                return true;

        return false;
    };

    while (running())
    {
        // From one open file: loadFileAsData compares with the size of whatever the path names next.
        juce::FileInputStream in (userFile());
        // Opening must work every time, so the path may not be without a file even for a moment
        // while a new version takes over.
        ASSERT_TRUE (in.openedOk());
        juce::MemoryBlock bytes;
        in.readIntoMemoryBlock (bytes);

        const auto xml = juce::parseXML (bytes.toString());
        ASSERT_NE (xml, nullptr) << bytes.toString();
        ASSERT_TRUE (xml->hasTagName ("PROPERTIES"));

        juce::StringPairArray values;

        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

        ASSERT_EQ (values["width"], "640");
        // A key that is not written yet gives an empty string and so 0, which passes the
        // comparison until its first round arrives.
        const auto theme = values["theme"].getIntValue(), fps = values["fps"].getIntValue();
        // A writer that saved an outdated copy of the other's key would make that number fall, for
        // example from 57 back to 56.
        ASSERT_GE (theme, lastTheme);
        ASSERT_GE (fps, lastFps);
        lastTheme = theme;
        lastFps = fps;
        ++reads;
    }

    for (auto* writer : writers)
    {
        // Reads until the child closes its output, so a child with much to say cannot block on a
        // full pipe while this side waits for it to end. Error output is captured too, so one
        // complaint is enough to make the comparison fail.
        const auto output = writer->readAllProcessOutput();
        EXPECT_TRUE (writer->waitForProcessToFinish (60000));
        EXPECT_EQ (output, "wrote " + juce::String (rounds) + " rounds\n");
        EXPECT_EQ (writer->getExitCode(), 0u) << output;
    }

    // Guards against writers that finished before the loop began, in which case nothing was
    // checked during the writing.
    EXPECT_GT (reads, 0);
    const auto finalValues = fileValues();
    EXPECT_EQ (finalValues.size(), 3);
    EXPECT_TRUE (finalValues.contains ("width=640"));
    EXPECT_TRUE (finalValues.contains ("theme=" + juce::String (rounds)));
    EXPECT_TRUE (finalValues.contains ("fps=" + juce::String (rounds))) << "DEBUG " << finalValues.joinIntoString (" ");
    EXPECT_TRUE (backups().isEmpty());
}

TEST_F (SettingsStoreTest, ASettingsFileThatIsALinkStaysALinkAndTheFileItLeadsToIsWritten)
{
    // As a dotfiles folder keeps it, in a folder of its own.
    const auto dotfiles = home.getFile().getChildFile ("dotfiles");
    ASSERT_TRUE (dotfiles.createDirectory());
    ASSERT_TRUE (userFile().getParentDirectory().createDirectory());
    // The link is relative to the folder it lies in, and its target does not exist yet, so the
    // store has to create the file at the far end.
    ASSERT_EQ (::symlink ("../dotfiles/velk.xml", userFile().getFullPathName().toRawUTF8()), 0);

    {
        Qel::SettingsStore store (appName);
        store.setIntValue ("width", 640);
    }

    EXPECT_TRUE (userFile().isSymbolicLink());
    EXPECT_EQ (userFile().getNativeLinkedTarget(), "../dotfiles/velk.xml");
    const auto xml = juce::parseXML (dotfiles.getChildFile ("velk.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("name", "width")->getStringAttribute ("val"), "640");
    // One file here and one entry in the settings folder: the temporary files are gone from both,
    // and no copy was left beside the link.
    EXPECT_EQ (dotfiles.getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (userFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

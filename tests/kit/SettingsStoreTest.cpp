/*
 * Runs a SettingsStore against real files in a throwaway home folder and reads the result back
 * from disk, apart from the store. The fixture points HOME at that folder before a store is made
 * and restores it afterwards. A change goes first into the set in memory and then straight to the
 * user file, so the tests look at both: memory must hold the new value even when the write fails,
 * and the file must hold either its old content or the complete new set. Several tests close the
 * store in an inner block because its destructor makes a last attempt to save.
 */
#include "kit/SettingsStore.h"

#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// The user file lives under the home folder: each test gets its own home, and the real one is
// never touched. The common file's place (/var) cannot be redirected, so nothing here writes it.
struct SettingsStoreTest : public ::testing::Test
{
    juce::TemporaryFile home;
    // Stays empty if HOME was not set, so that TearDown can tell an unset variable from an empty
    // one.
    std::optional<juce::String> previousHome;
    // A random name per test keeps the common file's path from matching a file that already exists
    // in the real /var folder, whose values would otherwise show through as fallbacks.
    const juce::String appName = "VELKTest" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());

    void SetUp() override
    {
        // The value is copied into a String at once, because the setenv below may invalidate the
        // pointer that getenv returned.
        if (const auto* h = std::getenv ("HOME"))
            previousHome = juce::String (h);

        // A failure here leaves SetUp before HOME is changed, and GoogleTest then skips the test
        // body, so no store runs against the real home folder. TearDown still runs.
        ASSERT_TRUE (home.getFile().createDirectory());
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

    juce::File userFile() const { return home.getFile().getChildFile ("Halvane").getChildFile (appName + ".preferences"); }
    juce::File commonFile() const { return juce::File ("/var/Halvane").getChildFile (appName + ".preferences"); }

    // The file's VALUE elements as name=val pairs, in file order.
    juce::StringArray fileValues() const
    {
        juce::StringArray values;

        // A missing or malformed file gives a null pointer and so an empty list, which makes a
        // comparison with expected values fail instead of crash.
        if (auto xml = juce::parseXML (userFile()))
        {
            // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and
            // do not compile in a function that returns one.
            EXPECT_EQ (xml->getTagName(), "PROPERTIES");

            for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                values.add (e->getStringAttribute ("name") + "=" + e->getStringAttribute ("val"));
        }

        return values;
    }
};
} // namespace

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
    // Zero means that each change is saved at once. The tests that read the file right after a set
    // call depend on this.
    EXPECT_EQ (options.millisecondsBeforeSaving, 0);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.processLock, nullptr);

    // Constructing opens and writes nothing.
    EXPECT_FALSE (home.getFile().getChildFile ("Halvane").exists());

    // Asking for a set ties it to its path but does not create the file; only a write does that.
    EXPECT_EQ (store.getUserSettings()->getFile(), userFile());
    EXPECT_EQ (store.getCommonSettings (false)->getFile(), commonFile());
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

    // 400 is also the default passed to the reader above, yet it is written: a default belongs to
    // the read call and does not count as a stored value.
    store.setIntValue ("width", 400);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "width=400" }));

    store.setIntValue ("theme", 1);
    store.setIntValue ("fps", 2);
    store.setStringValue ("custom_theme_text", "ff12ab34");
    EXPECT_EQ (fileValues(), juce::StringArray ({ "width=400", "theme=1", "fps=2", "custom_theme_text=ff12ab34" }));
    EXPECT_EQ (user->getValue ("custom_theme_text", "ffFFFFFF"), "ff12ab34");
}

TEST_F (SettingsStoreTest, WritingTheStoredValueAgainLeavesTheFileAlone)
{
    Qel::SettingsStore store (appName);
    store.setIntValue ("fps", 2);
    ASSERT_TRUE (userFile().existsAsFile());

    // A second write of the same value must not write: the file stays gone.
    ASSERT_TRUE (userFile().deleteFile());
    store.setIntValue ("fps", 2);
    // Values are kept as text, so the string 2 equals the integer 2 stored before and is no change
    // either.
    store.setStringValue ("fps", "2");
    EXPECT_FALSE (userFile().exists());

    store.setIntValue ("fps", 3);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "fps=3" }));
}

TEST_F (SettingsStoreTest, AStoreKeptInMemoryNeverWritesAFile)
{
    {
        Qel::SettingsStore store (appName);
        auto storage = store.getStorageParameters();
        // Has to be set before the first access. Constructing the store opens nothing, so the user
        // set made by the first write below still picks up the changed options.
        storage.doNotSave = true;
        store.setStorageParameters (storage);

        store.setIntValue ("width", 600);
        EXPECT_EQ (store.getUserSettings()->getIntValue ("width"), 600);
        // With saving turned off this reports success although nothing is written.
        EXPECT_TRUE (store.saveIfNeeded());
    }

    // Checked after the block so that the destructor's save attempt is covered as well. Not even
    // the folder may appear.
    EXPECT_FALSE (userFile().getParentDirectory().exists());
}

TEST_F (SettingsStoreTest, KeysIgnoreCaseAndKeepTheirFirstSpelling)
{
    Qel::SettingsStore store (appName);
    store.setIntValue ("width", 500);
    // Differs from the stored key only in case, so it replaces the value instead of adding a
    // second entry, and the file keeps the spelling width.
    store.setIntValue ("Width", 640);

    EXPECT_EQ (fileValues(), juce::StringArray ({ "width=640" }));
    EXPECT_EQ (store.getUserSettings()->getIntValue ("WIDTH", 400), 640);
}

TEST_F (SettingsStoreTest, HandEditedOrBrokenFilesGiveWhatTheFileSays)
{
    struct Case
    {
        const char* what;
        std::optional<juce::String> content; // nothing: no file
        const char* key;
        int defaultValue;
        int expected;
    };

    // Builds a settings file with a single value. Key and value are inserted without XML escaping,
    // so they must not contain quotes, ampersands or angle brackets.
    const auto file = [] (const char* key, const char* val)
    {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"") + key + "\" val=\"" + val + "\"/>\n</PROPERTIES>\n";
    };

    // The default is used only when the key cannot be found: no file, no readable XML or another
    // root element. A key that is there wins even if its text is no number, so abc reads as 0 and
    // not as the default 2. Numbers come back without any range check, as with -5 and 100000, so
    // code that uses them has to apply its own limits.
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
        // Removes what the previous case left behind. For the missing file case the folder stays
        // away too.
        userFile().getParentDirectory().deleteRecursively();

        if (c.content)
        {
            ASSERT_TRUE (userFile().getParentDirectory().createDirectory());
            ASSERT_TRUE (userFile().replaceWithText (*c.content));
        }

        // A new store for each case, made once the file is in place, because a store goes on using
        // the values it has loaded.
        Qel::SettingsStore store (appName);
        EXPECT_EQ (store.getUserSettings()->getIntValue (c.key, c.defaultValue), c.expected);
    }
}

TEST_F (SettingsStoreTest, AFileThatDoesNotParseIsReplacedByTheNextWrite)
{
    ASSERT_TRUE (userFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (userFile().replaceWithText ("this is not a settings file"));

    Qel::SettingsStore store (appName);
    // The unreadable text counts as an empty set, so the save writes theme alone and nothing of
    // the old content survives.
    store.setIntValue ("theme", 4);
    EXPECT_EQ (fileValues(), juce::StringArray ({ "theme=4" }));
}

TEST_F (SettingsStoreTest, AFailedWriteKeepsTheChangeUntilAWriteSucceeds)
{
    // Even root cannot make a folder where a file stands.
    const auto folder = userFile().getParentDirectory();
    // A plain file now has the name the settings folder needs, so the store can create neither the
    // folder nor the file in it.
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    {
        Qel::SettingsStore store (appName);
        store.setIntValue ("width", 720);
        store.setStringValue ("custom_theme_accent", "ff00ff00");

        // The failed saves must not have removed or replaced the file that blocks them.
        EXPECT_TRUE (folder.existsAsFile());
        EXPECT_EQ (store.getUserSettings()->getIntValue ("width", 400), 720);
        EXPECT_TRUE (store.getUserSettings()->needsToBeSaved());

        // Once the folder can be made, the next change writes the whole set.
        ASSERT_TRUE (folder.deleteFile());
        // Only fps changes here, but a save writes the complete set, so the two values that failed
        // earlier reach the file with it, in the order they were set.
        store.setIntValue ("fps", 3);
        EXPECT_EQ (fileValues(), juce::StringArray ({ "width=720", "custom_theme_accent=ff00ff00", "fps=3" }));
    }

    // The destructor makes the last attempt for a change that never got written.
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    {
        Qel::SettingsStore store (appName);
        store.setIntValue ("theme", 9);
        // The way is cleared only after the write of theme has failed, and no further change
        // follows. That leaves the destructor, at the end of this block, as the one chance to
        // save.
        ASSERT_TRUE (folder.deleteFile());
    }
    EXPECT_EQ (fileValues(), juce::StringArray ({ "theme=9" }));
}

TEST_F (SettingsStoreTest, AFullDiskLeavesTheFileAsItWasAndKeepsTheChangeForTheNextWrite)
{
    // Uses a store of its own that is closed on return, so the good file is complete before any
    // limit applies.
    const auto writeGoodFile = [this]
    {
        Qel::SettingsStore store (appName);
        store.setIntValue ("width", 640);
        store.setIntValue ("theme", 4);
        store.setStringValue ("custom_theme_accent", "ff00ff00");
    };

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
            // Declared before the store and so destroyed after it: the save attempt in the store's
            // destructor still runs under the limit.
            const ScopedFileSizeLimit fullDisk (limit);
            Qel::SettingsStore store (appName);
            // Differs from the 4 in the file; the same value would not cause a write at all.
            store.setIntValue ("theme", 7);

            EXPECT_EQ (userFile().loadFileAsString(), good);
            // Just the settings file itself: a failed save must not leave a partly written file
            // beside it.
            EXPECT_EQ (filesInFolder(), 1);
            EXPECT_EQ (store.getUserSettings()->getIntValue ("theme", 1), 7);
            EXPECT_TRUE (store.getUserSettings()->needsToBeSaved());
        }

        EXPECT_EQ (userFile().loadFileAsString(), good);
        EXPECT_EQ (filesInFolder(), 1);
    }

    // Once there is room again, the next change writes the change that was kept.
    Qel::SettingsStore store (appName);

    {
        // The limit covers only this one change and ends with the block, while the store lives on
        // with theme still unsaved.
        const ScopedFileSizeLimit fullDisk (0);
        store.setIntValue ("theme", 7);
    }

    store.setIntValue ("fps", 3);
    // theme holds the 7 that could not be saved and keeps its second place, while fps, a new key,
    // goes to the end.
    EXPECT_EQ (fileValues(), juce::StringArray ({ "width=640", "theme=7", "custom_theme_accent=ff00ff00", "fps=3" }));
}

TEST_F (SettingsStoreTest, KeysMissingFromTheUserFileFallBackToTheCommonFile)
{
    Qel::SettingsStore store (appName);

    // As if the common file held these: loaded into the common set without marking it for saving.
    auto* common = store.getCommonSettings (false);
    // Writes to the underlying list directly, past the set calls that would mark the common set as
    // changed and save it.
    common->getAllProperties().set ("theme", "5");
    common->getAllProperties().set ("fps", "3");

    auto* user = store.getUserSettings();
    EXPECT_EQ (user->getIntValue ("theme", 1), 5);
    EXPECT_EQ (user->getIntValue ("fps", 2), 3);
    // Found in neither set, so the caller's default is what remains.
    EXPECT_EQ (user->getIntValue ("width", 400), 400);

    // The first write of the key goes to the user file, which then takes precedence.
    store.setIntValue ("theme", 7);
    EXPECT_EQ (user->getIntValue ("theme", 1), 7);
    // Only the key that was set is written. The fps value of 3 read through the fallback is not
    // copied into the user file.
    EXPECT_EQ (fileValues(), juce::StringArray ({ "theme=7" }));

    // The common file is never written.
    EXPECT_FALSE (common->needsToBeSaved());
    EXPECT_FALSE (commonFile().exists());
}

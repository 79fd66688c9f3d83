/*
 * Drives a preset bar through its outward effects: preset files in a temporary tree, parameter
 * values, and the name, path and index that the fixture owns and shares with the bar. A test
 * writes its files and sets those shared variables first, then calls makeBar, because the bar's
 * list and its starting preset come from what exists at that point. Choices and clicks go through
 * the box and the buttons, and queued messages are flushed before their results are read. The
 * modification check is run by calling timerCallback directly, so no test waits for a timer. A
 * derived fixture adds five presets with distinct gains, which lets a single parameter tell which
 * file was loaded.
 */
#include "kit/PresetBar.h"

#include "support/GuiHarness.h"
#include "support/ParameterStateDouble.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <set>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

namespace
{
using Values = std::map<juce::String, double>;

// A bar on a small parameter state and a preset tree inside a temporary home folder, laid out
// with the example settings at 400 x 40.
struct PresetBarTest : public ::testing::Test
{
    // Declared before tree, because members are initialised in declaration order and tree is built
    // from this folder.
    TempHome home;
    const juce::File tree { home.folder.getChildFile ("Presets") };
    ParameterStateDouble processor;
    const std::vector<juce::String> ids { "gain", "mix", "tone", "bypass" };
    // The name, the path and the index below are shared with the bar in both directions: tests
    // read what the bar wrote there, and also set them to put the bar in a given state. The
    // starting index 1 is the id of "-init-".
    juce::String name { "-init-" }, path;
    int index = 1;
    // Counts calls of onPresetChanged. Tests set it back to 0 before the step they measure.
    int changes = 0;
    std::unique_ptr<Qel::PresetBar> bar;

    void SetUp() override { ASSERT_TRUE (tree.createDirectory()); }
    // The bar goes first, while the state, the ids and the shared variables it was built with
    // still exist.
    void TearDown() override { bar.reset(); }

    // May be called again within a test: the new bar is built before the old one is destroyed, and
    // name, path and index carry over to it. Parameters named in the excluded list keep their
    // value when a preset is chosen.
    void makeBar (std::vector<juce::String> excluded = {})
    {
        // The version text ends up as the plugin_version attribute of saved presets.
        bar = std::make_unique<Qel::PresetBar> (processor.state, ids, name, path, index, tree, "1.0.1", std::move (excluded));
        // Set after construction, so whatever the constructor does is not counted.
        bar->onPresetChanged = [this]
        { ++changes; };
        bar->setVisible (true);
        GuiHarness::layOut (*bar, 400, 40);
        // Delivers messages left over from building and laying out, so that a test starts from a
        // settled bar.
        GuiHarness::flushMessages();
    }

    // Creates missing parent folders on the way. The checks are EXPECT ones because the ASSERT
    // macros need a function that returns void.
    juce::File writeFile (const juce::String& relativePath, const juce::String& text)
    {
        auto file = tree.getChildFile (relativePath);
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // Writes just the given ids as attributes. An id left out takes its default on loading, and an
    // empty map gives a preset that is good enough for listing tests.
    juce::File writePreset (const juce::String& relativePath, const Values& values)
    {
        juce::XmlElement preset ("xmlToSave");

        for (auto& [id, value] : values)
            preset.setAttribute (id, value);

        return writeFile (relativePath, preset.toString());
    }

    // Leaves ids that are not given as they are and does not run the modification check, so the
    // name stays unmarked until timerCallback is called.
    void setAll (const Values& values)
    {
        for (auto& [id, value] : values)
            processor.set (id, (float) value);
    }

    // Compares as floats, the precision in which the parameters were set. Ids that are not given
    // go unchecked.
    void expectValues (const Values& values)
    {
        for (auto& [id, value] : values)
            EXPECT_FLOAT_EQ (processor.get (id), (float) value) << id;
    }

    // The id of the listed item with this text; 0 when none.
    int idOf (const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (*bar->presetBox.getRootMenu(), true); it.next();)
            if (it.getItem().itemID != 0 && it.getItem().text == text)
                return it.getItem().itemID;

        return 0;
    }

    // The box's root entries as they would be listed: "-init-" and the categories.
    std::vector<juce::PopupMenu::Item*> rootEntries()
    {
        // The pointers lead into the box's own menu, so they must not be used after the list is
        // rebuilt.
        std::vector<juce::PopupMenu::Item*> entries;

        // Without recursion the iterator stays on the root level, which leaves out the presets
        // inside the category submenus.
        for (juce::PopupMenu::MenuItemIterator it (*bar->presetBox.getRootMenu(), false); it.next();)
            entries.push_back (&it.getItem());

        return entries;
    }

    // The entry must have a submenu; callers pick category entries.
    juce::StringArray itemsOf (const juce::PopupMenu::Item& category)
    {
        juce::StringArray texts;

        for (juce::PopupMenu::MenuItemIterator it (*category.subMenu, true); it.next();)
            texts.add (it.getItem().text);

        // A folder's files come in no fixed order, so the names are sorted before they are
        // compared.
        texts.sort (false);
        return texts;
    }

    // Chooses an entry as the popup does: an asynchronous change of the box.
    void choose (int id)
    {
        // Stops a choice of an item that idOf did not find. A failed ASSERT leaves this function
        // but not the calling test, which runs on with the old preset.
        ASSERT_NE (id, 0);
        // The box tells its listeners just when the id differs from the selected one. As the bar
        // deselects the box after a choice, the same preset can be chosen twice in a row.
        bar->presetBox.setSelectedId (id, juce::sendNotificationAsync);
        GuiHarness::flushMessages();
    }

    // Clicks the button's centre in the bar's coordinates. Comparing the component that was hit
    // with the button catches one that is covered or misplaced.
    void click (juce::Button& button)
    {
        EXPECT_EQ (GuiHarness::clickAt (*bar, button.getBounds().getCentre().toFloat()), &button);
        GuiHarness::flushMessages();
    }

    // The box rests with nothing selected, so the visible name is its text for that state.
    juce::String shownName() const { return bar->presetBox.getTextWhenNothingSelected(); }

    // The name after a parameter moved and the modification check ran.
    juce::String nameAfterSetting (const juce::String& id, float value)
    {
        processor.set (id, value);
        bar->timerCallback();
        return name;
    }
};

// Five presets in two categories, each with its own gain so that the loaded one can be told.
struct FivePresets : public PresetBarTest
{
    // The files exist before the bar is built, so they are in its list. "-init-" has id 1 and the
    // five presets take 2 to 6.
    void SetUp() override
    {
        PresetBarTest::SetUp();
        writePreset ("Pads/Warm.qelpreset", { { "gain", 1.0 } });
        writePreset ("Pads/Cold.qelpreset", { { "gain", 2.0 } });
        writePreset ("Pads/Airy.qelpreset", { { "gain", 3.0 } });
        writePreset ("Keys/Bell.qelpreset", { { "gain", 4.0 } });
        writePreset ("Keys/Organ.qelpreset", { { "gain", 5.0 } });
        makeBar();
    }

    // The gain each preset file sets, by the name the box shows.
    double gainOf (const juce::String& presetName)
    {
        // Must agree with the gains written in SetUp. An unknown name makes at() throw, and so
        // does a marked one such as "Warm*", so callers pass the plain name.
        const std::map<juce::String, double> gains { { "Warm", 1.0 }, { "Cold", 2.0 }, { "Airy", 3.0 }, { "Bell", 4.0 }, { "Organ", 5.0 } };
        return gains.at (presetName);
    }
};

// Rounds up, so that a partly covered pixel counts: a width of 239.2 gives 240.
int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}
} // namespace

// The name may take 79 % of the box: (int) (304 * 0.79) = 240. The step buttons lie inside the box
// at its right end, 287 + 25 = 312 = 8 + 304.
TEST_F (PresetBarTest, LaysOutTheExampleBarAndFitsTheNameTo240Pixels)
{
    makeBar();
    EXPECT_EQ (bar->saveButton.getBounds(), juce::Rectangle<int> (320, 0, 80, 40));
    EXPECT_EQ (bar->presetBox.getBounds(), juce::Rectangle<int> (8, 0, 304, 40));
    EXPECT_EQ (bar->previousButton.getBounds(), juce::Rectangle<int> (262, 10, 25, 20));
    EXPECT_EQ (bar->nextButton.getBounds(), juce::Rectangle<int> (287, 10, 25, 20));
    EXPECT_EQ (bar->saveButton.getButtonText(), "Save");
    EXPECT_EQ (bar->previousButton.getName(), "prevPresetButton");
    EXPECT_EQ (bar->nextButton.getName(), "nextPresetButton");

    const juce::String longName = "An evening pad with slow movement and a wide, airy top";
    name = longName;
    // The name was changed behind the bar's back, so the box has to be told to show it.
    bar->showPresetName();
    const auto& font = bar->dropdownLook.popupFont;
    const auto shown = shownName();
    EXPECT_TRUE (shown.endsWith ("..."));
    EXPECT_LE (textWidth (font, shown), 240);
    // The largest prefix that fits: one more character would not.
    const auto kept = shown.dropLastCharacters (3).length();
    EXPECT_GT (textWidth (font, longName.substring (0, kept + 1) + "..."), 240);
    EXPECT_EQ (name, longName);

    // Narrowing the bar shortens the shown name further: (int) (152 * 0.79) = 120.
    GuiHarness::layOut (*bar, 200, 40);
    // No call to showPresetName here: the layout alone must fit the name to the new width.
    EXPECT_LE (textWidth (font, shownName()), 120);
    EXPECT_LT (shownName().length(), shown.length());

    // The mark goes on the whole name, not on the shortened one.
    EXPECT_EQ (nameAfterSetting ("gain", 5.0f), longName + "*");
    EXPECT_TRUE (bar->isMarkedModified());
}

TEST_F (PresetBarTest, DrawsTheStepArrowsPointingOutwardsAndTheOutlinesInTheTextColour)
{
    makeBar();
    const juce::Colour ink (0xffc02030);
    // Set after the layout, so the colour has to be read when the bar is painted.
    bar->textColour = ink;
    const auto image = GuiHarness::render (*bar);

    // Box and save button outlines (both 40 / 8 = 5 pixels thick) at their left edges.
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 10, 20), ink, 8));
    // At half height, x = 10 falls into the box's outline from 8 to 12, and x = 322 into the save
    // button's from 320 to 324.
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 322, 20), ink, 8));

    // Each arrow on its own (the box's outline runs under the next button): a triangle is
    // widest at its base, which lies on the right of the previous arrow.
    for (auto* button : { &bar->previousButton, &bar->nextButton })
    {
        SCOPED_TRACE (button->getName().toStdString());
        const auto arrow = GuiHarness::render (*button);
        // The halves are equal in width so that their counts compare fairly. An image 25 pixels
        // wide gives columns 0 to 11 and 12 to 23, and the last column is not counted.
        const auto half = arrow.getBounds().withWidth (arrow.getWidth() / 2);
        const auto left = GuiHarness::countPixels (arrow, half, ink, 8);
        const auto right = GuiHarness::countPixels (arrow, half.withX (half.getRight()), ink, 8);
        // A few stray pixels could satisfy the ratio below by chance, so a real shape must be
        // there first.
        EXPECT_GT (left + right, 20);
        // A triangle cut halfway between tip and base has three quarters of its area on the base
        // side, three times the other part, which leaves room above the factor of 2 for blurred
        // edges.
        EXPECT_GT (button == &bar->previousButton ? right : left, 2 * (button == &bar->previousButton ? left : right));
    }
}

// The listed names stop at the dot: "Lead.qelpreset.bak" shows as "Lead" and the folder
// "Bass.Leads" as "Bass". A preset in a deeper folder joins its top folder's category, so "Bright"
// is found under "Leads", and a folder without presets stays as a disabled entry.
TEST_F (PresetBarTest, ListsPresetFilesByCategoryFolder)
{
    writePreset ("Leads/Lead.qelpreset.bak", {});
    writePreset ("Leads/Soft.qelpreset", {});
    writePreset ("Leads/More/Bright.qelpreset", {});
    writeFile ("Leads/readme.txt", "not a preset");
    writePreset ("Bass.Leads/Deep.qelpreset", {});
    writeFile ("Empty/readme.txt", "nothing here");
    makeBar();

    const auto entries = rootEntries();
    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[0]->text, "-init-");
    EXPECT_EQ (entries[0]->itemID, 1);

    // Looked up by name, because the order of the folders is not fixed. Only "-init-" has a set
    // place, at entry 0.
    std::map<juce::String, juce::PopupMenu::Item*> categories;

    for (size_t i = 1; i < entries.size(); ++i)
    {
        // Id 0 means that the category itself cannot be chosen, just the presets in its submenu.
        EXPECT_EQ (entries[i]->itemID, 0);
        ASSERT_NE (entries[i]->subMenu, nullptr);
        categories[entries[i]->text] = entries[i];
    }

    // Two entries with the same text would share one place in the map and make it smaller.
    ASSERT_EQ (categories.size(), 3u);
    EXPECT_EQ (itemsOf (*categories.at ("Leads")), juce::StringArray ({ "Bright", "Lead", "Soft" }));
    EXPECT_EQ (itemsOf (*categories.at ("Bass")), juce::StringArray ({ "Deep" }));
    EXPECT_TRUE (itemsOf (*categories.at ("Empty")).isEmpty());
    EXPECT_TRUE (categories.at ("Leads")->isEnabled);
    EXPECT_FALSE (categories.at ("Empty")->isEnabled);

    // The presets take the ids 2 to 5, one each, across the categories.
    EXPECT_EQ (bar->presetBox.getNumItems(), 5);
    // A set shows a fault in any order: a shared id makes it smaller, and a preset that is not
    // listed puts a 0 into it.
    std::set<int> presetIds;
    for (auto* text : { "Bright", "Lead", "Soft", "Deep" })
        presetIds.insert (idOf (text));
    EXPECT_EQ (presetIds, (std::set<int> { 2, 3, 4, 5 }));
}

TEST_F (PresetBarTest, APresetFileDirectlyInThePresetFolderIsNeitherListedNorShiftsTheOthers)
{
    // Whatever places the loose files take in the folder's listing (written first and last, so
    // that one comes early in any order a file system lists by), every preset loads its own file.
    writePreset ("Loose.qelpreset", { { "gain", 9.0 } });
    writePreset ("Pads/Warm.qelpreset", { { "gain", 1.0 } });
    writePreset ("Pads/Cold.qelpreset", { { "gain", 2.0 } });
    writePreset ("Keys/Bell.qelpreset", { { "gain", 3.0 } });
    writePreset ("Keys/Organ.qelpreset", { { "gain", 4.0 } });
    writePreset ("Stray.qelpreset", { { "gain", 8.0 } });
    makeBar();

    EXPECT_EQ (idOf ("Loose"), 0);
    EXPECT_EQ (idOf ("Stray"), 0);
    // "-init-" and the four presets in folders; the two loose files take no id.
    EXPECT_EQ (bar->presetBox.getNumItems(), 5);
    const std::map<juce::String, juce::String> files { { "Warm", "Pads" }, { "Cold", "Pads" }, { "Bell", "Keys" }, { "Organ", "Keys" } };
    const std::map<juce::String, double> gains { { "Warm", 1.0 }, { "Cold", 2.0 }, { "Bell", 3.0 }, { "Organ", 4.0 } };

    for (auto& [preset, category] : files)
    {
        SCOPED_TRACE (preset.toStdString());
        choose (idOf (preset));
        EXPECT_EQ (name, preset);
        EXPECT_EQ (path, tree.getChildFile (category + "/" + preset + ".qelpreset").getFullPathName());
        // The name could be right while a neighbouring file was read, so the gain, different in
        // each file, has the last word.
        EXPECT_FLOAT_EQ (processor.get ("gain"), (float) gains.at (preset));
    }
}

TEST_F (FivePresets, ChoosingAPresetAppliesItAndLeavesTheBoxDeselected)
{
    // Looked up beforehand, so that index is compared with the id that was really chosen.
    const auto id = idOf ("Bell");
    choose (id);

    EXPECT_EQ (index, id);
    EXPECT_EQ (name, "Bell");
    EXPECT_EQ (path, tree.getChildFile ("Keys/Bell.qelpreset").getFullPathName());
    // The file names only the gain: the others take their defaults.
    expectValues ({ { "gain", 4.0 }, { "mix", 1.0 }, { "tone", 5.0 }, { "bypass", 0.0 } });
    // One call for the whole preset, not one for each parameter.
    EXPECT_EQ (changes, 1);
    // The box is left without a selection, which is what lets the nothing-selected text show the
    // name.
    EXPECT_EQ (bar->presetBox.getSelectedId(), 0);
    EXPECT_EQ (shownName(), "Bell");
}

TEST_F (FivePresets, AChoiceSurvivesACheckOrALayoutBeforeItsChangeMessage)
{
    // The modification check and the layout show the name, which deselects the box; a choice
    // still on its way must not be lost to them.
    choose (idOf ("Warm"));

    for (auto* preset : { "Bell", "Cold" })
    {
        SCOPED_TRACE (preset);
        // The loaded presets leave tone at its default of 5, so 9 counts as a modification and the
        // check has a mark to put into the shown name.
        processor.set ("tone", 9.0f);
        // The change message is now queued but not delivered. The check and the layout below run
        // before it, and the flush after them lets it through.
        bar->presetBox.setSelectedId (idOf (preset), juce::sendNotificationAsync);
        bar->timerCallback();
        GuiHarness::layOut (*bar, 380, 40);
        GuiHarness::flushMessages();

        EXPECT_EQ (name, preset);
        EXPECT_FLOAT_EQ (processor.get ("gain"), (float) gainOf (preset));
        EXPECT_EQ (bar->presetBox.getSelectedId(), 0);
        // The mark shows that the newly chosen preset is the one being compared with: its tone is
        // 5, and 9 is away from it.
        EXPECT_EQ (nameAfterSetting ("tone", 9.0f), juce::String (preset) + "*");
    }
}

TEST_F (FivePresets, StepButtonsWrapAroundThePresetsAndPassOverInit)
{
    struct Case
    {
        int from;
        bool forward;
        int expected;
    };

    // Ids 2 to 6 are the presets and 1 is "-init-". Next from 6 goes to 2 and previous from 2 goes
    // to 6, both passing over 1; from 1 itself the steps lead to the first and the last preset.
    const Case cases[] = { { 6, true, 2 }, { 2, false, 6 }, { 1, true, 2 }, { 1, false, 6 }, { 3, true, 4 }, { 4, false, 3 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE ("from " + std::to_string (c.from) + (c.forward ? " next" : " previous"));
        // Steps start from the shared index, so setting it is enough; the preset of that id need
        // not be loaded first.
        index = c.from;
        click (c.forward ? bar->nextButton : bar->previousButton);

        EXPECT_EQ (index, c.expected);
        // Which preset holds an id depends on the folder listing, so the expected name is read
        // from the box instead of being written here.
        EXPECT_EQ (bar->presetBox.getItemText (bar->presetBox.indexOfItemId (c.expected)), name);
        EXPECT_FLOAT_EQ (processor.get ("gain"), (float) gainOf (name));
    }
}

TEST_F (PresetBarTest, WithNoPresetPreviousResetsToInitAndNextDoesNothing)
{
    makeBar();
    // Tone is left out and stays at its default of 5.
    setAll ({ { "gain", 6.0 }, { "mix", 0.25 }, { "bypass", 1.0 } });

    click (bar->nextButton);
    EXPECT_EQ (index, 1);
    EXPECT_EQ (changes, 0);
    expectValues ({ { "gain", 6.0 }, { "mix", 0.25 }, { "bypass", 1.0 } });

    // The id stays 1, yet it counts as a choice: "-init-" is applied again, which resets the moved
    // values and calls onPresetChanged once.
    click (bar->previousButton);
    EXPECT_EQ (index, 1);
    EXPECT_EQ (name, "-init-");
    EXPECT_EQ (changes, 1);
    expectValues ({ { "gain", 0.0 }, { "mix", 1.0 }, { "tone", 5.0 }, { "bypass", 0.0 } });
}

TEST_F (FivePresets, MarksTheNameOnceWhenAValueMovesMoreThanTheTolerance)
{
    // Replaces the file after the list was built. It is read when chosen, so the value to compare
    // with is this tone of 4 and not the default of 5.
    writePreset ("Pads/Warm.qelpreset", { { "gain", 1.0 }, { "tone", 4.0 } });
    choose (idOf ("Warm"));

    struct Case
    {
        float tone;
        const char* expected;
    };

    // The distance from the loaded 4 decides: 0.0005 either way is tolerated, while 0.002 above or
    // 0.01 below marks the name. The repeated 4.002 must not add a second mark, and going back to
    // 4 takes the mark away.
    const Case cases[] = { { 4.0005f, "Warm" }, { 4.002f, "Warm*" }, { 4.002f, "Warm*" }, { 3.99f, "Warm*" }, { 4.0f, "Warm" }, { 3.9995f, "Warm" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.tone);
        EXPECT_EQ (nameAfterSetting ("tone", c.tone), c.expected);
        // A second check with nothing moved must change nothing: "Warm*" must not become "Warm**".
        bar->timerCallback();
        EXPECT_EQ (name, c.expected);
        EXPECT_EQ (shownName(), c.expected);
    }
}

// With no preset loaded, the values are compared with the parameters' defaults: 0 for bypass and 5
// for tone.
TEST_F (PresetBarTest, InitIsMarkedWhenAnyValueLeavesItsDefault)
{
    makeBar();
    EXPECT_EQ (nameAfterSetting ("bypass", 0.0f), "-init-");
    EXPECT_EQ (nameAfterSetting ("bypass", 1.0f), "-init-*");
    EXPECT_EQ (nameAfterSetting ("bypass", 0.0f), "-init-");
    EXPECT_EQ (nameAfterSetting ("tone", 5.01f), "-init-*");
}

TEST_F (PresetBarTest, AnExcludedParameterIsKeptWrittenResetAndCompared)
{
    writePreset ("Pads/Warm.qelpreset", { { "gain", 6.0 }, { "mix", 0.5 } });
    makeBar ({ "gain" });

    // Kept when a preset is chosen.
    processor.set ("gain", 6.0f);
    choose (idOf ("Warm"));
    expectValues ({ { "gain", 6.0 }, { "mix", 0.5 } });
    // Before this the parameter already had the file's 6, so the first choice could not tell
    // keeping from applying. If -3 is still there after the second one, it was kept.
    processor.set ("gain", -3.0f);
    choose (idOf ("Warm"));
    expectValues ({ { "gain", -3.0 }, { "mix", 0.5 } });

    // Compared: away from the preset's value it marks the name.
    EXPECT_EQ (nameAfterSetting ("gain", -3.0f), "Warm*");
    EXPECT_EQ (nameAfterSetting ("gain", 6.0f), "Warm");

    // Written into a saved preset.
    processor.set ("gain", 7.5f);
    // Excluding affects the choice of a preset, not the saving: the current 7.5 goes into the
    // file.
    const auto saved = tree.getChildFile ("User/Kept.qelpreset");
    ASSERT_TRUE (bar->savePresetToFile (saved));
    EXPECT_DOUBLE_EQ (juce::parseXML (saved)->getDoubleAttribute ("gain"), 7.5);

    // Reset by "-init-".
    choose (1);
    // "-init-" also resets an excluded parameter, here from 7.5 to its default of 0.
    EXPECT_FLOAT_EQ (processor.get ("gain"), 0.0f);
}

// The gain runs from -24 to 24, so 100 and inf end at 24 and -1e9 at -24.
TEST_F (PresetBarTest, ReadsEachAttributeAsANumberSnappedIntoItsRange)
{
    struct Case
    {
        const char* attribute; // nullptr: the attribute is missing
        float gain;
    };

    const Case cases[] = {
        { nullptr, 0.0f }, // the default
        { "12.5", 12.5f },
        { "100", 24.0f },
        { "-1e9", -24.0f },
        { "loud", 0.0f }, // no number reads as 0
        { "nan", 0.0f },
        { "inf", 24.0f },
    };

    makeBar();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.attribute == nullptr ? "missing" : c.attribute);
        // A start value that no case expects, so that a result of 0 was really set and not just
        // left over.
        processor.set ("gain", -7.0f);
        // The tag's name does not matter for loading.
        juce::XmlElement preset ("AnyTag");
        // A good value beside the odd one: it must arrive whatever the gain says.
        preset.setAttribute ("mix", 0.5);

        if (c.attribute != nullptr)
            preset.setAttribute ("gain", c.attribute);

        // Applies the element directly, without a file or a choice in the box.
        bar->applyPresetState (preset);
        EXPECT_FLOAT_EQ (processor.get ("gain"), c.gain);
        EXPECT_FLOAT_EQ (processor.get ("mix"), 0.5f);
    }
}

TEST_F (PresetBarTest, SavingMySoundUnderUserWritesTheFileAndMakesItCurrent)
{
    writeFile ("User/readme.txt", "an extra file the numbering must not count");
    writePreset ("Pads/Warm.qelpreset", { { "gain", 1.0 } });
    makeBar();
    choose (idOf ("Warm"));
    // Each value differs from the one loaded with "Warm", so the saved text can come only from the
    // current state.
    setAll ({ { "gain", -6.0 }, { "mix", 0.25 }, { "tone", 7.5 }, { "bypass", 1.0 } });
    bar->timerCallback();
    // Starts from a marked name, so that the plain name after the save shows that the mark was
    // dropped.
    ASSERT_EQ (name, "Warm*");
    changes = 0;

    const auto file = tree.getChildFile ("User/My Sound.qelpreset");
    EXPECT_TRUE (bar->saveChosenPreset (file));
    GuiHarness::flushMessages();

    // The whole text is compared, so the order counts: parameters in the order of ids, then the
    // preset's name without its extension, then the version.
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<xmlToSave gain=\"-6.0\" mix=\"0.25\" tone=\"7.5\" bypass=\"1.0\" preset_name=\"My Sound\"\r\n"
               "           plugin_version=\"1.0.1\"/>\r\n");

    const auto entries = rootEntries();
    const auto user = std::find_if (entries.begin(), entries.end(), [] (auto* e)
                                    { return e->text == "User"; });
    // Stops here when there is no such category, because the iterator is dereferenced next.
    ASSERT_NE (user, entries.end());
    EXPECT_EQ (itemsOf (**user), juce::StringArray ({ "My Sound" }));
    EXPECT_EQ (index, idOf ("My Sound"));
    EXPECT_EQ (name, "My Sound");
    EXPECT_EQ (path, file.getFullPathName());
    // The saved state is now what the check compares with. Against "Warm", a gain of -6 instead of
    // 1 would bring the mark back.
    bar->timerCallback();
    EXPECT_EQ (name, "My Sound");
    EXPECT_EQ (shownName(), "My Sound");
    expectValues ({ { "gain", -6.0 }, { "mix", 0.25 }, { "tone", 7.5 }, { "bypass", 1.0 } });
    // Saving makes a preset current without calling onPresetChanged.
    EXPECT_EQ (changes, 0);
}

TEST_F (PresetBarTest, ASavedNameWithoutTheExtensionGetsIt)
{
    makeBar();
    EXPECT_TRUE (bar->saveChosenPreset (tree.getChildFile ("User/Plain")));
    EXPECT_TRUE (tree.getChildFile ("User/Plain.qelpreset").existsAsFile());
    // The file is written under the completed name alone, with no second one under the bare name.
    EXPECT_FALSE (tree.getChildFile ("User/Plain").exists());
    EXPECT_EQ (name, "Plain");
}

TEST_F (PresetBarTest, ACancelledDialogOrASaveOutsideTheTreeLeavesTheBarAsItWas)
{
    writePreset ("Pads/Warm.qelpreset", { { "gain", 1.0 } });
    makeBar();
    choose (idOf ("Warm"));
    const auto before = std::make_tuple (index, name, path);

    // A chooser that was never opened has no result, just like one that the user cancelled.
    juce::FileChooser cancelled ("Save preset");
    bar->saveChosenPreset (cancelled);
    EXPECT_EQ (std::make_tuple (index, name, path), before);
    EXPECT_FALSE (tree.getChildFile ("User").exists());

    // The save itself succeeds, but a file outside the tree has no id in the list, so the current
    // preset stays.
    const auto outside = home.folder.getChildFile ("Elsewhere.qelpreset");
    EXPECT_TRUE (bar->saveChosenPreset (outside));
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_EQ (std::make_tuple (index, name, path), before);
}

TEST_F (PresetBarTest, APresetNameThatWouldLeaveTheUserFolderIsRefused)
{
    makeBar();
    const auto absolute = home.folder.getChildFile ("Escaped").getFullPathName();
    // Steps to a parent folder, an absolute path, both kinds of separator, names that are empty or
    // blank, and characters that are not allowed in file names.
    const juce::String refused[] = { "../Escaped", "../../Escaped", absolute, "Pads/Escaped", "Pads\\Escaped", "", "   ", "a:b", "what?" };

    for (auto& text : refused)
    {
        SCOPED_TRACE (text.toStdString());
        // A default File stands for refusal, and saveUserPreset then writes nothing.
        EXPECT_EQ (bar->userPresetFile (text), juce::File());
        EXPECT_FALSE (bar->saveUserPreset (text));
    }

    // The tree held no file before, so this also catches one written under an altered name. The
    // home folder is searched next because "../../Escaped", seen from the user folder, would land
    // there.
    EXPECT_TRUE (tree.findChildFiles (juce::File::findFiles, true).isEmpty());
    EXPECT_TRUE (home.folder.findChildFiles (juce::File::findFiles, true, "Escaped*").isEmpty());

    const auto user = tree.getChildFile ("User");
    EXPECT_EQ (bar->userPresetFile ("My Sound"), user.getChildFile ("My Sound.qelpreset"));
    // Outer spaces are trimmed, and an extension that is already there is not added twice.
    EXPECT_EQ (bar->userPresetFile (" My Sound.qelpreset "), user.getChildFile ("My Sound.qelpreset"));
    // Dots alone are an ordinary name once the extension follows: three dots and ".qelpreset" make
    // four in a row.
    EXPECT_EQ (bar->userPresetFile ("..."), user.getChildFile ("....qelpreset"));
    EXPECT_TRUE (bar->saveUserPreset ("My Sound"));
    EXPECT_EQ (name, "My Sound");
    EXPECT_EQ (path, user.getChildFile ("My Sound.qelpreset").getFullPathName());
}

TEST_F (PresetBarTest, AFailedWriteLeavesThePreviousFileWhole)
{
    makeBar();
    const auto file = tree.getChildFile ("User/Keep.qelpreset");
    processor.set ("gain", 3.0f);
    ASSERT_TRUE (bar->savePresetToFile (file));
    const auto previous = file.loadFileAsString();

    // Files may not grow past a few bytes, as on a full disk; the signal would end the process.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &oldLimit), 0);
    // A copy keeps the hard limit as it is; lowering just the soft one can be undone without
    // special rights.
    rlimit small = oldLimit;
    // Less than the XML declaration alone needs, so no preset can be written completely.
    small.rlim_cur = 16;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

    processor.set ("gain", -9.0f);
    // The result is kept and checked later: the limit holds for the whole process, so it is lifted
    // before anything else, such as the test's own report, is written.
    const auto saved = bar->savePresetToFile (file);

    setrlimit (RLIMIT_FSIZE, &oldLimit);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (saved);
    EXPECT_EQ (file.loadFileAsString(), previous);
    // One file means that no half-written temporary file stayed behind.
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

TEST_F (PresetBarTest, AnUnwritableFolderRefusesTheSaveAndKeepsThePreviousFile)
{
    makeBar();
    const auto folder = tree.getChildFile ("User");
    const auto file = folder.getChildFile ("Keep.qelpreset");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (bar->savePresetToFile (file));
    const auto previous = file.loadFileAsString();
    // Without write permission on the folder, no file can be created, renamed or replaced in it.
    ASSERT_TRUE (folder.setReadOnly (true));

    // An administrator writes anywhere: save as an ordinary user.
    const auto asRoot = geteuid() == 0;
    if (asRoot && seteuid (65534) != 0)
    {
        // Made writable again before leaving, so that the temporary home can be cleared.
        folder.setReadOnly (false);
        GTEST_SKIP() << "cannot drop privileges to make a folder unwritable";
    }

    processor.set ("gain", -9.0f);
    // Kept in a variable, so that the user id and the folder's permission are restored before any
    // check can fail.
    const auto saved = bar->saveChosenPreset (file);

    if (asRoot)
    {
        // An EXPECT, so that the folder is made writable again even when this fails.
        EXPECT_EQ (seteuid (0), 0);
    }
    folder.setReadOnly (false);

    EXPECT_FALSE (saved);
    EXPECT_EQ (file.loadFileAsString(), previous);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1);
    // The file that is still there is the current preset, now modified.
    EXPECT_EQ (name, "Keep");
    // The file still holds the earlier gain, and -9 differs from it.
    bar->timerCallback();
    EXPECT_EQ (name, "Keep*");
}

TEST_F (PresetBarTest, AMalformedPresetFileLeavesTheParametersTheLoadedPresetAndThePath)
{
    // Nothing at all, plain text, a file cut off inside a value, a tag that is not closed, and
    // binary data. The last one needs its length given, because a zero byte would otherwise end
    // the string early.
    const std::string texts[] = {
        "",
        "not a preset at all",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<xmlToSave gain=\"3.0\" mix=\"0.",
        "<xmlToSave gain=\"3.0\"",
        std::string ("\x89PNG\r\n\x1a\n\x00\x02", 10), // bytes that are no text
    };

    writePreset ("Pads/Warm.qelpreset", { { "gain", 1.0 }, { "mix", 0.5 } });
    const auto warm = tree.getChildFile ("Pads/Warm.qelpreset").getFullPathName();

    for (auto& text : texts)
    {
        SCOPED_TRACE (text);
        const auto broken = tree.getChildFile ("Pads/Broken.qelpreset");
        // Writing no bytes would delete the file instead of emptying it.
        ASSERT_TRUE (text.empty() ? broken.deleteFile() && broken.create().wasOk()
                                  : broken.replaceWithData (text.data(), text.size()));
        // Built again in each round, so that the list includes the file just written.
        makeBar();
        choose (idOf ("Warm"));
        // A change made after loading: a failed load must not even put this back to the preset's
        // value.
        processor.set ("tone", 8.0f);
        changes = 0;

        // The choice itself goes through, with a new name, a new index and one call of
        // onPresetChanged. The path, the parameters and the loaded preset still belong to "Warm".
        choose (idOf ("Broken"));
        EXPECT_EQ (changes, 1);
        EXPECT_EQ (index, idOf ("Broken"));
        EXPECT_EQ (name, "Broken");
        EXPECT_EQ (path, warm);
        expectValues ({ { "gain", 1.0 }, { "mix", 0.5 }, { "tone", 8.0 } });
        EXPECT_DOUBLE_EQ (bar->loadedPreset.getDoubleAttribute ("gain"), 1.0);

        // Applying the file directly, without the box, must be just as harmless to the path and
        // the values.
        bar->applyPresetFile (tree.getChildFile ("Pads/Broken.qelpreset"));
        EXPECT_EQ (path, warm);
        EXPECT_FLOAT_EQ (processor.get ("tone"), 8.0f);
    }
}

TEST_F (PresetBarTest, AHostileButWellFormedPresetStillLoadsItsAttributes)
{
    // The framework's parser would never return from the first and overflow the stack on the second.
    writeFile ("Odd/Instruction.qelpreset", "<xmlToSave gain=\"3.0\"><?x?>text</xmlToSave>");
    // The gain stands in the first tag, ahead of the 500 000 nested ones, and is still applied.
    writeFile ("Odd/Deep.qelpreset", "<xmlToSave gain=\"4.0\">" + juce::String::repeatedString ("<a>", 500000));
    makeBar();

    choose (idOf ("Instruction"));
    EXPECT_FLOAT_EQ (processor.get ("gain"), 3.0f);
    choose (idOf ("Deep"));
    EXPECT_FLOAT_EQ (processor.get ("gain"), 4.0f);
}

TEST_F (FivePresets, AnOutOfDateListLoadsTheFirstPresetOrNothingWhenNoneIsLeft)
{
    // Deleting every file but one leaves ids past the files that are left.
    for (auto& f : tree.findChildFiles (juce::File::findFiles, true))
        if (f.getFileName() != "Warm.qelpreset")
            f.deleteFile();

    // Ids run from 1 without gaps, so the number of items is also the last id: 6, for "-init-" and
    // five presets.
    const auto highest = bar->presetBox.getNumItems();
    choose (highest);
    // Id 6 no longer leads to a file, so the first preset, id 2, is taken instead.
    EXPECT_EQ (index, 2);
    EXPECT_EQ (name, "Warm");
    EXPECT_FLOAT_EQ (processor.get ("gain"), 1.0f);
    // The choice also brought the list up to date: "-init-" and "Warm" are left.
    EXPECT_EQ (bar->presetBox.getNumItems(), 2);

    processor.set ("gain", -5.0f);
    tree.getChildFile ("Pads/Warm.qelpreset").deleteFile();
    changes = 0;
    // The box still lists "Warm", whose file is gone. With no preset to fall back on, the values
    // stay, but onPresetChanged is still called.
    choose (2);
    EXPECT_EQ (index, 2);
    EXPECT_EQ (name, "Warm");
    EXPECT_FLOAT_EQ (processor.get ("gain"), -5.0f);
    EXPECT_EQ (changes, 1);
}

TEST_F (PresetBarTest, TheOwnersLastPresetBecomesCurrentAgainWithoutApplyingIt)
{
    const auto warm = writePreset ("Pads/Warm.qelpreset", { { "gain", 1.0 }, { "tone", 2.0 } });
    writePreset ("Pads/Cold.qelpreset", { { "gain", 2.0 } });
    // The same values as in the file, with mix and bypass at their defaults, so the check has
    // nothing to mark.
    setAll ({ { "gain", 1.0 }, { "tone", 2.0 } });
    // The path is what identifies the preset: the id is found from it, and the name is taken anew
    // without its mark. All three are set before makeBar, because the bar looks for the preset
    // while it is being built.
    path = warm.getFullPathName();
    name = "Warm*";
    index = 0;

    makeBar();
    EXPECT_EQ (index, idOf ("Warm"));
    EXPECT_EQ (name, "Warm");
    // The comparison is with the file: against the defaults, a tone of 2 instead of 5 would mark
    // the name.
    bar->timerCallback();
    EXPECT_EQ (name, "Warm");

    // Applying a file changes neither the name nor the id.
    bar->applyPresetFile (tree.getChildFile ("Pads/Cold.qelpreset"));
    EXPECT_EQ (name, "Warm");
    EXPECT_EQ (index, idOf ("Warm"));
    EXPECT_FLOAT_EQ (processor.get ("gain"), 2.0f);
}

TEST_F (PresetBarTest, TheDefaultPresetFolderLiesInTheUsersDocuments)
{
    const auto folder = Qel::PresetBar::defaultPresetFolder ("VELK");
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    EXPECT_EQ (folder, documents.getChildFile ("Halvane/VELK/Presets"));
    // The documents folder resolves inside the temporary home, so the real user's files are not
    // involved.
    EXPECT_TRUE (folder.isAChildOf (home.folder));
}

TEST_F (PresetBarTest, SavingOverALinkedPresetWritesTheFileItLeadsToAndKeepsTheLink)
{
    makeBar();
    // Beside the preset tree, not in it, so the link leads out of the folder it is saved in.
    const auto shared = tree.getSiblingFile ("shared-presets");
    ASSERT_TRUE (shared.createDirectory());
    ASSERT_TRUE (tree.getChildFile ("User").createDirectory());
    const auto link = tree.getChildFile ("User/Linked.qelpreset");
    // The target does not exist yet, so the save has to follow the link and create the file there.
    ASSERT_EQ (::symlink (shared.getChildFile ("Linked.qelpreset").getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    processor.set ("gain", 3.0f);
    ASSERT_TRUE (bar->savePresetToFile (link));

    // Renaming a temporary file onto the link's own path would have put a plain file in its place.
    EXPECT_TRUE (link.isSymbolicLink());
    const auto saved = juce::parseXML (shared.getChildFile ("Linked.qelpreset"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("preset_name"), "Linked");

    // The temporary file was made beside the real file, and nothing is left in either folder.
    EXPECT_EQ (shared.getNumberOfChildFiles (juce::File::findFiles), 1);
    // The one entry here is the link itself.
    EXPECT_EQ (link.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

/*
 * Runs the custom theme menu in a headless window, typing hex colours into its four rows and
 * checking what is laid out, painted, stored and reported. An accepted text goes from the row's
 * label into the slot of customColours it points at, then all four colours are written to the
 * settings store, then onChange runs. setCustomColours goes the other way and only updates slots
 * and labels. Rows and slots share one order: background, text, dimmed, accent.
 */
#include "kit/CustomThemeMenu.h"

#include "host/HeadlessWindow.h"
#include "support/GuiHarness.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
const juce::String appName ("KitThemeMenuTest");

// The menu as the settings panel sets it up, with its store under a temporary home folder.
struct CustomThemeMenuFixture : public ::testing::Test
{
    // Declaration order matters: settings comes after the temporary home its file lies in, and
    // menu after the settings and the counter it refers to. Destruction runs the other way round.
    TempHome home;
    Qel::SettingsStore settings { appName };
    int changes = 0;
    Qel::CustomThemeMenu menu { 6.0f, 6.0f, 40.0f, 60.0f, &settings, [this]
                                { ++changes; } };
    std::unique_ptr<HeadlessWindow> window;

    void SetUp() override
    {
        // These three divisors have to be set before the layout; with the constructor's arguments
        // alone the rows get no size. In a panel 268 wide the inset is (int) (268 / 10) = 26 on
        // each side, which leaves 216.
        menu.insetWidthDivisor = 10.0f;
        menu.insetHeightDivisor = 5.7f;
        menu.rowGapDivisor = 2.0f;
        window = std::make_unique<HeadlessWindow> (menu, 400, 400);
    }

    // The window was built around menu, so it goes first, while menu still exists.
    void TearDown() override { window.reset(); }

    std::array<Qel::CustomThemeMenu::ColourEditor*, 4> editors()
    {
        return { &menu.bgColourEditor, &menu.textColourEditor, &menu.dimmedColourEditor, &menu.accentColourEditor };
    }

    void type (Qel::CustomThemeMenu::ColourEditor& editor, const juce::String& text)
    {
        GuiHarness::clickAndTypeInto (editor.label, text);
    }

    juce::StringPairArray saved() const { return home.readSettings (appName); }
};

// Searches depth first, since a TextEditor keeps its caret below inner components rather than as a
// direct child. Returns nullptr when the tree holds none.
const juce::CaretComponent* findCaret (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* caret = dynamic_cast<juce::CaretComponent*> (child))
            return caret;

        if (auto* caret = findCaret (*child))
            return caret;
    }

    return nullptr;
}
} // namespace

TEST_F (CustomThemeMenuFixture, RowsFollowTheWindowSizeAndTheDimmedSwitch)
{
    using R = juce::Rectangle<int>;

    struct Case
    {
        int size;
        bool showDimmed;
        float corner, outline;
        R panel, rowsArea, bg, text, dimmed, accent;
    };

    // At 400 the margin is (int) (400 / 6) = 66, so the panel is 268 square; (int) (268 / 5.7) =
    // 47 leaves 174 for the rows, or four slots of 43. A row is 22 high and starts 10 below the
    // top of its slot, hence 123, 166, 209 and 252. Without the dimmed row the slots stay 43 high
    // and the area loses 21 at the top and at the bottom, so the other three rows stay centred.
    const Case cases[] = {
        { 400, true, 10.0f, 6.6667f, { 66, 66, 268, 268 }, { 92, 113, 216, 174 }, { 92, 123, 216, 22 }, { 92, 166, 216, 22 }, { 92, 209, 216, 22 }, { 92, 252, 216, 22 } },
        { 400, false, 10.0f, 6.6667f, { 66, 66, 268, 268 }, { 92, 134, 216, 132 }, { 92, 144, 216, 22 }, { 92, 187, 216, 22 }, { 0, 10, 0, 0 }, { 92, 230, 216, 22 } },
        { 200, true, 5.0f, 3.3333f, { 33, 33, 134, 134 }, { 46, 56, 108, 88 }, { 46, 61, 108, 11 }, { 46, 83, 108, 11 }, { 46, 105, 108, 11 }, { 46, 127, 108, 11 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.size) + (c.showDimmed ? " with" : " without") + " the dimmed row");
        menu.showDimmedRow = c.showDimmed;
        GuiHarness::layOut (menu, c.size, c.size);
        menu.resized(); // the switch alone does not resize

        EXPECT_NEAR (menu.cornerSize, c.corner, 1.0e-3f);
        EXPECT_NEAR (menu.outlineThickness, c.outline, 1.0e-3f);
        EXPECT_EQ (menu.panelBounds, c.panel);
        EXPECT_EQ (menu.rowsArea, c.rowsArea);
        EXPECT_EQ (menu.bgRow, c.bg);
        EXPECT_EQ (menu.textRow, c.text);
        EXPECT_EQ (menu.accentRow, c.accent);
        EXPECT_EQ (menu.bgColourEditor.getBounds(), c.bg);
        EXPECT_EQ (menu.textColourEditor.getBounds(), c.text);
        EXPECT_EQ (menu.accentColourEditor.getBounds(), c.accent);

        // Without its row the Dimmed editor has no size; where it sits does not matter.
        if (c.showDimmed)
        {
            EXPECT_EQ (menu.dimmedRow, c.dimmed);
        }

        EXPECT_EQ (menu.dimmedColourEditor.getWidth(), c.dimmed.getWidth());
        EXPECT_EQ (menu.dimmedColourEditor.getHeight(), c.dimmed.getHeight());
    }
}

TEST_F (CustomThemeMenuFixture, HiddenDimmedRowShowsNothing)
{
    menu.showDimmedRow = false;
    menu.resized();
    menu.setCustomColours ({ juce::Colour (0xff000000), juce::Colour (0xffffffff), juce::Colour (0xffff0000),
                             juce::Colour (0xff999999) });

    const auto image = GuiHarness::render (menu);
    // Pure red is the dimmed colour alone, so one red pixel would betray the hidden row; the
    // accent count shows that the painting did take place.
    EXPECT_EQ (GuiHarness::countPixels (image, image.getBounds(), juce::Colour (0xffff0000)), 0);
    EXPECT_GT (GuiHarness::countPixels (image, menu.accentRow, juce::Colour (0xff999999)), 0);
}

TEST (CustomThemeMenu, ConstructorDivisorsLeaveTheRowsWithoutSize)
{
    TempHome home;
    Qel::SettingsStore settings (appName);
    // The inset and gap divisors are left as they are here, unlike in the fixture.
    Qel::CustomThemeMenu menu (6.0f, 6.0f, 40.0f, 60.0f, &settings, [] {});
    GuiHarness::layOut (menu, 400, 400);

    for (auto* row : { &menu.bgRow, &menu.textRow, &menu.dimmedRow, &menu.accentRow })
    {
        EXPECT_EQ (row->getWidth(), 0);
        EXPECT_EQ (row->getHeight(), 0);
    }
}

TEST_F (CustomThemeMenuFixture, AcceptedEditSavesAllFourColoursThenNotifiesOnce)
{
    struct Case
    {
        int row;
        const char* typed;
        const char* key;
        const char* stored;
    };

    // A leading # is optional and further ones are dropped, so "#0#0#0#0#0#0" reads as 000000. The
    // stored text is lower-case ARGB with full alpha: #12AB34 becomes ff12ab34.
    const Case cases[] = {
        { 3, "#123456", "custom_theme_accent", "ff123456" },
        { 1, "#12AB34", "custom_theme_text", "ff12ab34" },
        { 0, "abcdef", "custom_theme_background", "ffabcdef" },
        { 2, "#0#0#0#0#0#0", "custom_theme_dimmed", "ff000000" },
    };

    menu.setCustomColours ({ juce::Colour (0xff010203), juce::Colour (0xffffffff), juce::Colour (0xff474747),
                             juce::Colour (0xff999999) });
    // The first edit touches only the accent, yet the file must then hold all four keys, including
    // the three that were merely set.
    juce::StringPairArray expected;
    expected.set ("custom_theme_background", "ff010203");
    expected.set ("custom_theme_text", "ffffffff");
    expected.set ("custom_theme_dimmed", "ff474747");
    expected.set ("custom_theme_accent", "ff999999");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        changes = 0;
        type (*editors()[(size_t) c.row], c.typed);
        expected.set (c.key, c.stored);

        EXPECT_EQ (changes, 1);
        EXPECT_EQ (saved(), expected);
        EXPECT_EQ (menu.customColours[(size_t) c.row].getARGB(), (juce::uint32) juce::String (c.stored).getHexValue32());
    }
}

TEST_F (CustomThemeMenuFixture, CallbackSeesTheSavedColours)
{
    juce::String seen;
    // Replaces the counting callback. Reading the store inside it shows that the value is there
    // before the notification.
    menu.onChange = [&]
    { seen = settings.getUserSettings()->getValue ("custom_theme_accent"); };

    type (menu.accentColourEditor, "123456");
    EXPECT_EQ (seen, "ff123456");
}

TEST_F (CustomThemeMenuFixture, RefusedEditSavesNothingAndDoesNotNotify)
{
    menu.setCustomColours (menu.customColours);

    for (auto* editor : editors())
    {
        SCOPED_TRACE (editor->name);
        // Three digits are refused: the label goes back to the last valid text, and the settings
        // file is not even created.
        type (*editor, "#FFF");
        EXPECT_EQ (editor->label.getText(), editor->lastValidText);
    }

    EXPECT_EQ (changes, 0);
    EXPECT_FALSE (home.settingsFile (appName).exists());
}

TEST_F (CustomThemeMenuFixture, SetCustomColoursShowsThemWithoutSavingOrNotifying)
{
    const std::array<juce::Colour, 4> colours { juce::Colour (0xff000000), juce::Colour (0xffffffff),
                                                juce::Colour (0xff474747), juce::Colour (0xff999999) };
    // A marker colour in the theme array, which setCustomColours must leave alone while it fills
    // customColours.
    menu.themeColours[2] = juce::Colour (0xff123123);
    menu.setCustomColours (colours);

    const char* shown[] = { "#000000", "#FFFFFF", "#474747", "#999999" };

    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (shown[i]);
        EXPECT_EQ (editors()[i]->label.getText(), shown[i]);
        EXPECT_EQ (menu.customColours[i], colours[i]);
    }

    EXPECT_EQ (menu.themeColours[2], juce::Colour (0xff123123));
    EXPECT_EQ (changes, 0);
    EXPECT_FALSE (home.settingsFile (appName).exists());
}

TEST_F (CustomThemeMenuFixture, RowsStartWithTheDefaultColourTexts)
{
    EXPECT_EQ (Qel::CustomThemeMenu::defaultBackgroundHex, "#000000");
    EXPECT_EQ (Qel::CustomThemeMenu::defaultTextHex, "#FFFFFF");
    EXPECT_EQ (Qel::CustomThemeMenu::defaultDimmedHex, "#474747");
    EXPECT_EQ (Qel::CustomThemeMenu::defaultAccentHex, "#999999");

    const char* captions[] = { "Bg", "Text", "Dimmed", "Accent" };
    const juce::String* firstTexts[] = { &Qel::CustomThemeMenu::defaultBackgroundHex, &Qel::CustomThemeMenu::defaultTextHex,
                                         &Qel::CustomThemeMenu::defaultDimmedHex, &Qel::CustomThemeMenu::defaultAccentHex };

    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (captions[i]);
        EXPECT_EQ (editors()[i]->name, captions[i]);
        EXPECT_EQ (editors()[i]->lastValidText, *firstTexts[i]);
        // Each editor holds a pointer into the menu's own array, so the slots have to stay at
        // their addresses as long as the editors use them.
        EXPECT_EQ (editors()[i]->colourSlot, &menu.customColours[i]);
        EXPECT_EQ (editors()[i]->getParentComponent(), &menu);
        EXPECT_EQ (menu.getIndexOfChildComponent (editors()[i]), (int) i);
    }
}

TEST_F (CustomThemeMenuFixture, UntilAThemeIsCopiedRowsDrawInWhiteAndSelectInGrey)
{
    menu.setCustomColours (menu.customColours);
    // A panel grey that differs from both the black swatch and the white caption keeps the panel's
    // own pixels out of the checks.
    menu.panelColour = juce::Colour (0xff202020);
    const auto image = GuiHarness::render (menu);

    for (auto* editor : editors())
    {
        SCOPED_TRACE (editor->name);
        EXPECT_EQ (editor->label.findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
        EXPECT_EQ (editor->label.findColour (juce::TextEditor::highlightColourId), juce::Colour (0xff999999));
        EXPECT_EQ (editor->textEditorLook.caretColour, juce::Colour (0xffffffff));
    }

    // The Bg swatch is black; its caption is white.
    const auto swatch = menu.bgColourEditor.swatchArea + menu.bgRow.getPosition().toFloat();
    // swatchArea is relative to its editor, hence the row's position added above to get a point in
    // the menu image.
    const auto centre = swatch.getCentre().toInt();
    EXPECT_EQ (GuiHarness::pixel (image, centre.x, centre.y), juce::Colour (0xff000000));
    EXPECT_GT (GuiHarness::countPixels (image, menu.bgRow.withWidth (60), juce::Colour (0xffffffff), 8), 0);
}

TEST_F (CustomThemeMenuFixture, CaretTakesTheThemeTextColourAtTheNextOpening)
{
    menu.themeColours[1] = juce::Colour (0xff11ee22);
    // The menu is painted between the change and the opening; the caret is created together with
    // the text editor and takes its colour then.
    GuiHarness::render (menu);

    auto& label = menu.textColourEditor.label;
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    auto* caret = findCaret (*label.getCurrentTextEditor());
    ASSERT_NE (caret, nullptr);
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), juce::Colour (0xff11ee22));

    // An editor already open keeps the caret it has.
    menu.themeColours[1] = juce::Colour (0xff3344ff);
    GuiHarness::render (menu);
    EXPECT_EQ (findCaret (*label.getCurrentTextEditor())->findColour (juce::CaretComponent::caretColourId),
               juce::Colour (0xff11ee22));

    // Closes the editor and discards its text, so that showEditor builds a new one with a new
    // caret.
    label.hideEditor (true);
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (findCaret (*label.getCurrentTextEditor())->findColour (juce::CaretComponent::caretColourId),
               juce::Colour (0xff3344ff));
    label.hideEditor (true);
}

TEST_F (CustomThemeMenuFixture, PressOutsideThePanelClosesTheMenuButARowTakesItsOwnPress)
{
    // Inside the background row, which covers x 92 to 308 and y 123 to 145 at this size.
    GuiHarness::pressAt (menu, { 200.0f, 134.0f });
    EXPECT_TRUE (menu.isVisible());

    // The panel starts at 66, so this point is outside it, and the menu itself receives the press.
    EXPECT_EQ (GuiHarness::pressAt (menu, { 30.0f, 30.0f }), &menu);
    EXPECT_FALSE (menu.isVisible());
}

TEST_F (CustomThemeMenuFixture, FailedWriteStillNotifiesAndKeepsTheColourInTheStore)
{
    // A plain file where the settings folder belongs: the folder, and so the file, cannot be made.
    ASSERT_TRUE (home.folder.getChildFile ("Halvane").replaceWithText ("not a folder"));

    type (menu.accentColourEditor, "#123456");

    // The failed write does not stop the edit: the callback still runs once, and both the store in
    // memory and the slot hold the new colour.
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (settings.getUserSettings()->getValue ("custom_theme_accent"), "ff123456");
    EXPECT_EQ (menu.customColours[3], juce::Colour (0xff123456));
}

TEST_F (CustomThemeMenuFixture, EditWithoutACallbackStillSaves)
{
    menu.onChange = nullptr;
    // With the row's own callback gone too, the label and the slot must still be updated, since
    // the row fills them itself.
    menu.bgColourEditor.onChange = nullptr;

    type (menu.accentColourEditor, "#123456");
    type (menu.bgColourEditor, "#654321");

    EXPECT_EQ (saved()["custom_theme_accent"], "ff123456");
    EXPECT_EQ (menu.bgColourEditor.label.getText(), "#654321");
    EXPECT_EQ (menu.customColours[0], juce::Colour (0xff654321));
}

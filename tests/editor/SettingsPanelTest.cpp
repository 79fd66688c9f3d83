/*
 * Builds the settings panel over a real processor and a settings file in a temporary home, then
 * follows a choice from the box through the handler to the processor, the panel and the file. Box
 * handlers run from the message loop, so a test either flushes messages to see their effect or
 * holds back to show that nothing has happened yet. Item ids count from 1 while theme rows count
 * from 0, which is why the expected values differ by one. Other tests check clicks on the
 * overlays, the layout at several sizes and the colours of every theme.
 */
#include "editor/SettingsPanel.h"

#include "engine/PluginProcessor.h"
#include "support/GuiHarness.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const juce::String appName ("VELK");

// A panel over a fresh processor, with the settings file under a temporary home. The file can be
// prepared before the panel is built, as a previous session or a hand edit would leave it.
struct SettingsPanelFixture : public ::testing::Test
{
    TempHome home;
    VELKAudioProcessor processor;
    // Built after the home, so the store works on the temporary file, and before the panel, which
    // receives a reference to it. The reverse order of destruction removes the panel while its
    // store still exists.
    std::unique_ptr<Qel::SettingsStore> settings = std::make_unique<Qel::SettingsStore> (appName);
    int customChanges = 0;
    std::unique_ptr<SettingsPanel> panel;

    // Closes the panel and its store, as closing the window does; the next build reads the file afresh.
    void closeWindow()
    {
        // The panel goes first because it refers to the store that the next line replaces. Tests
        // call this before they rewrite the file, so that no earlier panel is open when the new
        // values are written.
        panel.reset();
        settings = std::make_unique<Qel::SettingsStore> (appName);
    }

    void writeSettingsFile (const juce::StringPairArray& values) { ASSERT_TRUE (home.writeSettings (appName, values)); }

    SettingsPanel& build (int size = 400)
    {
        // The callback stands in for the window that owns the panel: it only counts how often a
        // change of the custom colours is reported.
        panel = std::make_unique<SettingsPanel> (processor, *settings, [this]
                                                 { ++customChanges; });
        GuiHarness::layOut (*panel, size, size);
        return *panel;
    }

    // The handlers run from the message loop; this delivers them.
    SettingsPanel& buildAndSettle (int size = 400)
    {
        build (size);
        EXPECT_TRUE (GuiHarness::flushMessages());
        return *panel;
    }

    void choose (juce::ComboBox& box, int id)
    {
        // What the box's popup does with the item the user picked.
        box.setSelectedId (id);
        // setSelectedId notifies asynchronously, so without this flush the checks after a choice
        // would still see the old state.
        ASSERT_TRUE (GuiHarness::flushMessages());
    }

    // The panel opened from the top bar: visible and taking clicks.
    void open()
    {
        panel->setVisible (true);
        panel->setInterceptsMouseClicks (true, true);
    }

    juce::StringPairArray saved() const { return home.readSettings (appName); }

    // Takes a row, not an item id: the theme with id 5 is row 4.
    const ColourTheme& theme (int row) const { return (*processor.themeTable)[(size_t) row]; }
};

bool takesClicks (const juce::Component& c)
{
    // Starts from the opposite of the expected answer, so the result rests on what the component
    // reports. isClosed does the same with true.
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self && children;
}

bool isOpen (const juce::Component& c) { return c.isVisible() && takesClicks (c); }

bool isClosed (const juce::Component& c)
{
    bool self = true, children = true;
    c.getInterceptsMouseClicks (self, children);
    return ! c.isVisible() && ! self && ! children;
}

// Where a box's arrow is drawn: the middle third of its right end, clear of the outline.
juce::Rectangle<int> arrowArea (const juce::ComboBox& box)
{
    // For a box of 147 by 30, the slot is 147 / 4.2 = 35 wide and a third of it is 11. The area
    // then starts at x 147 - 35 + 11 = 123 and y 5, and is 11 wide and 20 high.
    const auto slot = (int) ((float) box.getWidth() / 4.2f);
    return { box.getWidth() - slot + slot / 3, box.getHeight() / 6, slot / 3, box.getHeight() * 2 / 3 };
}
} // namespace

TEST_F (SettingsPanelFixture, WithoutASettingsFileTheDefaultsAreChosenAndStoredAfterTheFirstMessageLoopPass)
{
    // A row other than the default, so the test can tell whether the handler has run: 4 must
    // survive the building of the panel and become 0 only after the flush.
    processor.currentTheme = 4;
    auto& p = build();

    EXPECT_EQ (p.themeBox.getText(), "Default");
    EXPECT_EQ (p.fpsBox.getText(), "60");
    EXPECT_TRUE (isClosed (p.customThemeButton));
    EXPECT_TRUE (isClosed (p.customThemeMenu));
    // The notification is asynchronous: nothing has been applied or written yet.
    EXPECT_EQ (processor.currentTheme, 4);
    EXPECT_FALSE (saved().containsKey ("theme"));

    ASSERT_TRUE (GuiHarness::flushMessages());

    EXPECT_EQ (processor.currentTheme, 0);
    EXPECT_EQ (p.refreshRate, 60);
    EXPECT_EQ (saved()["theme"], "1");
    EXPECT_EQ (saved()["fps"], "2");
    EXPECT_TRUE (isClosed (p.customThemeButton));
    EXPECT_TRUE (p.themeLook.showArrow);
}

TEST_F (SettingsPanelFixture, TheBoxesListTheThemeTableAndTheFrameRates)
{
    auto& p = build();

    ASSERT_EQ (p.themeBox.getNumItems(), 11);

    for (int row = 0; row < 11; ++row)
    {
        // Ids start at 1 because a JUCE combo box keeps 0 for "nothing selected".
        EXPECT_EQ (p.themeBox.getItemId (row), row + 1);
        EXPECT_EQ (p.themeBox.getItemText (row), theme (row).name);
    }

    ASSERT_EQ (p.fpsBox.getNumItems(), 3);
    EXPECT_EQ (p.fpsBox.getItemText (0), "30");
    EXPECT_EQ (p.fpsBox.getItemText (1), "60");
    EXPECT_EQ (p.fpsBox.getItemText (2), "144");
}

TEST_F (SettingsPanelFixture, SavedChoicesTakeEffectAfterTheFirstMessageLoopPass)
{
    struct Case
    {
        const char* theme;
        const char* fps;
        const char* themeText;
        const char* fpsText;
        int currentTheme, refreshRate;
        bool gear;
    };

    const Case cases[] = {
        { "11", "3", "Custom", "144", 10, 144, true },
        { "5", "1", "Mellow", "30", 4, 30, false },
        { "10", "2", "Halvane", "60", 9, 60, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.theme);
        closeWindow();
        // No case expects row 0, so a matching row below shows that the saved choice was applied
        // and not left over from before.
        processor.currentTheme = 0;
        juce::StringPairArray values;
        values.set ("theme", c.theme);
        values.set ("fps", c.fps);
        writeSettingsFile (values);

        auto& p = buildAndSettle();

        EXPECT_EQ (p.themeBox.getText(), c.themeText);
        EXPECT_EQ (p.fpsBox.getText(), c.fpsText);
        EXPECT_EQ (processor.currentTheme, c.currentTheme);
        EXPECT_EQ (p.refreshRate, c.refreshRate);
        EXPECT_EQ (p.themeLook.showArrow, ! c.gear);
        EXPECT_EQ (isOpen (p.customThemeButton), c.gear);
        EXPECT_TRUE (isClosed (p.customThemeMenu));
    }
}

// A hand-edited file whose ids name no item: the panel falls back to the defaults (theme 1, 60
// frames per second) and writes them back, so the theme index and the frame rate stay in range.
TEST_F (SettingsPanelFixture, SavedIdsThatNameNoItemFallBackToTheDefaults)
{
    // With 11 themes and 3 frame rates, 12 is the first id past the end of the theme list, and 0
    // is the id that stands for no selection. The same text is stored under both keys, so both
    // boxes have to fall back.
    const char* const badValues[] = { "0", "12", "99", "-1", "abc", "" };

    for (auto* bad : badValues)
    {
        SCOPED_TRACE (bad);
        closeWindow();
        // Row 6 is not the default, so the 0 expected below can only come from the fallback being
        // applied.
        processor.currentTheme = 6;
        juce::StringPairArray values;
        values.set ("theme", bad);
        values.set ("fps", bad);
        writeSettingsFile (values);

        auto& p = buildAndSettle();

        EXPECT_EQ (processor.currentTheme, 0);
        EXPECT_EQ (p.themeBox.getText(), "Default");
        EXPECT_EQ (p.refreshRate, 60);
        EXPECT_EQ (p.fpsBox.getText(), "60");
        EXPECT_TRUE (isClosed (p.customThemeButton));
        EXPECT_EQ (saved()["theme"], "1");
        EXPECT_EQ (saved()["fps"], "2");
    }
}

TEST_F (SettingsPanelFixture, ASelectionThatNamesNoItemKeepsTheCurrentChoices)
{
    auto& p = buildAndSettle();
    choose (p.themeBox, 9);
    choose (p.fpsBox, 1);

    // Neither id names an item, 99 in the theme box and 0 in the frame rate box. The handlers must
    // leave the row, the rate and the file at the valid choices made just before.
    choose (p.themeBox, 99);
    choose (p.fpsBox, 0);

    EXPECT_EQ (processor.currentTheme, 8);
    EXPECT_EQ (p.refreshRate, 30);
    EXPECT_EQ (saved()["theme"], "9");
    EXPECT_EQ (saved()["fps"], "1");
}

TEST_F (SettingsPanelFixture, ChoosingAThemeSetsTheCurrentThemeTheFileAndTheGear)
{
    auto& p = buildAndSettle();
    // The hit test in the loop finds the gear only if the panel itself is visible and takes
    // clicks.
    open();

    // Enters and leaves the custom theme three times, so the swap between gear and arrow is
    // checked in both directions. No id follows itself, since a repeated selection would run no
    // handler.
    for (int id : { 11, 3, 11, 1, 8, 11, 2 })
    {
        SCOPED_TRACE (id);
        choose (p.themeBox, id);

        const auto custom = id == 11;
        EXPECT_EQ (processor.currentTheme, id - 1);
        EXPECT_EQ (saved()["theme"], juce::String (id));
        EXPECT_EQ (p.themeLook.showArrow, ! custom);
        EXPECT_EQ (isOpen (p.customThemeButton), custom);
        EXPECT_EQ (GuiHarness::componentAt (p, p.customThemeButtonArea.getCentre().toFloat()) == &p.customThemeButton, custom);

        // The box drawn alone (in the colours the panel gives its look) shows its arrow only
        // while the gear is hidden.
        GuiHarness::render (p);
        const auto box = GuiHarness::render (p.themeBox);
        // Any pixel in the theme's text colour inside the arrow area counts as an arrow. There
        // must be some for an ordinary theme and none for the custom one.
        EXPECT_EQ (GuiHarness::countPixels (box, arrowArea (p.themeBox), theme (id - 1).text) > 0, ! custom);
    }
}

TEST_F (SettingsPanelFixture, ChoosingAFrameRateSetsRefreshRateAndTheFile)
{
    auto& p = buildAndSettle();

    // The first entry differs from the default id 2, and no entry repeats the one before it, so
    // each choice is a real change.
    const struct
    {
        int id, rate;
    } cases[] = { { 3, 144 }, { 1, 30 }, { 2, 60 }, { 3, 144 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        choose (p.fpsBox, c.id);
        EXPECT_EQ (p.refreshRate, c.rate);
        EXPECT_EQ (saved()["fps"], juce::String (c.id));
    }
}

TEST_F (SettingsPanelFixture, ChoosingTheItemAlreadySelectedCallsNoHandler)
{
    auto& p = buildAndSettle();
    choose (p.themeBox, 4);
    choose (p.fpsBox, 3);

    // Markers that only a handler would overwrite.
    processor.currentTheme = 7;
    // The box compares the new id with the selected one and stays silent when they are equal. No
    // frame rate in the list is 1, so the marker cannot be mistaken for a handler's result.
    p.refreshRate = 1;
    choose (p.themeBox, 4);
    choose (p.fpsBox, 3);

    EXPECT_EQ (processor.currentTheme, 7);
    EXPECT_EQ (p.refreshRate, 1);
}

TEST_F (SettingsPanelFixture, TheGearOpensTheCustomMenuAndOutsidePressesCloseTheMenuThenThePanel)
{
    auto& p = buildAndSettle();
    choose (p.themeBox, 11);
    open();

    // Taken from the layout and not from the button, so the click also shows that the button lies
    // where the layout put it.
    const auto gear = p.customThemeButtonArea.getCentre().toFloat();
    EXPECT_EQ (GuiHarness::clickAt (p, gear), &p.customThemeButton);
    EXPECT_TRUE (isOpen (p.customThemeMenu));

    // On the panel rectangle the menu stays open.
    EXPECT_EQ (GuiHarness::pressAt (p, { 200.0f, 320.0f }), &p.customThemeMenu);
    EXPECT_TRUE (isOpen (p.customThemeMenu));

    // At size 400 the panel rectangle runs from 66 to 334 both ways, so x 20 is left of it, while
    // the earlier press at (200, 320) was inside. The same point is pressed twice: the menu on top
    // takes the first press and closes alone, and the second reaches the panel.
    const juce::Point<float> outside { 20.0f, 200.0f };
    EXPECT_EQ (GuiHarness::pressAt (p, outside), &p.customThemeMenu);
    EXPECT_TRUE (isClosed (p.customThemeMenu));
    EXPECT_TRUE (isOpen (p));

    EXPECT_EQ (GuiHarness::pressAt (p, outside), &p);
    EXPECT_TRUE (isClosed (p));
}

TEST_F (SettingsPanelFixture, AColourTypedInTheCustomMenuIsSavedAndReportedToTheOwner)
{
    auto& p = buildAndSettle();
    choose (p.themeBox, 11);
    open();
    GuiHarness::clickAt (p, p.customThemeButtonArea.getCentre().toFloat());
    ASSERT_TRUE (isOpen (p.customThemeMenu));

    GuiHarness::typeIntoLabel (p.customThemeMenu.accentColourEditor.label, "12ab34");
    ASSERT_TRUE (GuiHarness::flushMessages());

    // Exactly one report in the whole test: neither choosing the custom theme nor opening the menu
    // counts as a change of its colours.
    EXPECT_EQ (customChanges, 1);
    EXPECT_EQ (saved()["custom_theme_accent"], "ff12ab34");
}

TEST_F (SettingsPanelFixture, ChildrenFollowThePanelSize)
{
    using R = juce::Rectangle<int>;

    struct Case
    {
        int size;
        float corner, outline;
        R panel, version, guiLabel, themeBox, gear, fpsLabel, fpsBox, logo;
        float versionFont, rowFont, dropdownFont;
        R menuBgRow;
        int updateWidth;
    };

    // The fonts follow from the rows after cutting to whole pixels: the version row of 67 gives 67
    // / 2 = 33.5, a label row of 38 gives 38 / 1.55 = 24.516 and a box of 30 gives 30 / 1.3 =
    // 23.077. At 200 the version row is 33, not half of 67, so its font is 16.5.
    const Case cases[] = {
        { 400, 10.0f, 6.6667f, { 66, 66, 268, 268 }, { 66, 66, 268, 67 }, { 88, 133, 76, 38 }, { 160, 137, 147, 30 }, { 281, 143, 18, 18 }, { 88, 171, 76, 38 }, { 160, 175, 147, 30 }, { 99, 226, 202, 91 }, 33.5f, 24.516f, 23.077f, { 92, 123, 216, 22 }, 80 },
        { 200, 5.0f, 3.3333f, { 33, 33, 134, 134 }, { 33, 33, 134, 33 }, { 44, 66, 38, 19 }, { 80, 68, 74, 15 }, { 141, 71, 9, 9 }, { 44, 85, 38, 19 }, { 80, 87, 74, 15 }, { 49, 113, 102, 45 }, 16.5f, 12.258f, 11.538f, { 46, 61, 108, 11 }, 40 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        auto& p = build (c.size);

        EXPECT_NEAR (p.cornerSize, c.corner, 1.0e-3f);
        EXPECT_NEAR (p.outlineThickness, c.outline, 1.0e-3f);
        EXPECT_EQ (p.panelBounds, c.panel);
        EXPECT_EQ (p.versionArea, c.version);
        EXPECT_EQ (p.guiLabelArea, c.guiLabel);
        EXPECT_EQ (p.themeBoxArea, c.themeBox);
        EXPECT_EQ (p.customThemeButtonArea, c.gear);
        EXPECT_EQ (p.fpsLabelArea, c.fpsLabel);
        EXPECT_EQ (p.fpsBoxArea, c.fpsBox);
        EXPECT_EQ (p.logoArea, c.logo);

        // The checks above cover the computed areas; this table covers the children actually
        // placed in them. The custom menu fills the whole panel component, so that it also
        // receives presses beside its own rectangle.
        const std::pair<juce::Component*, R> placed[] = {
            { &p.versionLabel, c.version },
            { &p.guiLabel, c.guiLabel },
            { &p.themeBox, c.themeBox },
            { &p.customThemeButton, c.gear },
            { &p.fpsLabel, c.fpsLabel },
            { &p.fpsBox, c.fpsBox },
            { &p.logo, c.logo },
            { &p.customThemeMenu, { 0, 0, c.size, c.size } }
        };

        for (auto& [child, bounds] : placed)
            EXPECT_EQ (child->getBounds(), bounds);

        EXPECT_NEAR (p.versionLabel.getFont().getHeight(), c.versionFont, 1.0e-3f);
        EXPECT_NEAR (p.guiLabel.getFont().getHeight(), c.rowFont, 1.0e-3f);
        EXPECT_NEAR (p.fpsLabel.getFont().getHeight(), c.rowFont, 1.0e-3f);

        for (auto* look : { &p.themeLook, &p.fpsLook })
        {
            EXPECT_NEAR (look->comboFont.getHeight(), c.dropdownFont, 1.0e-3f);
            EXPECT_NEAR (look->popupFont.getHeight(), c.dropdownFont, 1.0e-3f);
            // The box text and the popup items start a fifteenth of the box's width in.
            EXPECT_EQ (look->popupTextInset, c.themeBox.getWidth() / 15);
        }

        // The menu's own layout ran with the panel's factors.
        EXPECT_EQ (p.customThemeMenu.bgRow, c.menuBgRow);
        EXPECT_NEAR (p.customThemeMenu.bgColourEditor.labelFontDivisor, 1.2f, 1.0e-6f);
        EXPECT_EQ (p.logo.updateArea.getWidth(), c.updateWidth);
    }
}

TEST_F (SettingsPanelFixture, AtTwoHundredFortyTwoPixelsTheGearIsOnePixelNarrowerThanHigh)
{
    auto& p = build (242);

    EXPECT_EQ (p.guiLabelArea.getHeight(), 23);
    EXPECT_EQ (p.panelBounds.getWidth() - p.guiLabelArea.getWidth(), 116); // the row's rest
    // Width and height are cut to whole pixels separately, so the gear need not be square: it is
    // 18 by 18 at size 400 but 10 by 11 here.
    EXPECT_EQ (p.customThemeButtonArea, juce::Rectangle<int> (171, 86, 10, 11));
}

TEST_F (SettingsPanelFixture, APanelWithoutWidthOrHeightLaysOutWithoutNegativeSizes)
{
    auto& p = build();

    for (auto size : { juce::Point<int> (0, 400), juce::Point<int> (400, 0), juce::Point<int> (1, 1) })
    {
        SCOPED_TRACE (size.toString());
        // The panel is laid out again in place, without a new build. With a side of 0 or 1 pixel,
        // insets and fractions leave nothing to share out, and each child must still end up with a
        // size of at least 0.
        p.setBounds (0, 0, size.x, size.y);

        for (auto* child : p.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
        }
    }
}

TEST_F (SettingsPanelFixture, TheVersionAndTheUpdateLinkComeFromTheProjectVersion)
{
    auto& p = build();

    EXPECT_EQ (p.versionLabel.getText(), "v" VELK_VERSION_STRING);
    // Passing true includes the query parameters in the text; without them the product and version
    // would go unchecked.
    EXPECT_EQ (p.logo.updateLink.getURL().toString (true),
               VELK_WEBSITE "plugin-version-check/?product-tag=Plugin-VELK&product-version=" VELK_VERSION_STRING);
    EXPECT_EQ (p.logo.updateLink.getButtonText(), "Update");
}

TEST_F (SettingsPanelFixture, EveryElementTakesTheCurrentThemesColours)
{
    auto& p = buildAndSettle();

    for (int row = 0; row < 11; ++row)
    {
        SCOPED_TRACE (theme (row).name);
        // For row 0 this selects the item that is already chosen and runs no handler, but row 0 is
        // then already the current theme from buildAndSettle.
        choose (p.themeBox, row + 1);
        const auto& t = theme (row);
        const auto image = GuiHarness::render (p);

        // The point (10, 10) lies outside the panel rectangle, which starts at 66. Below, x 75 is
        // 9 pixels inside the left edge, clear of the outline of about 6.7, and still left of the
        // logo, which starts at 99.
        EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 10, 10), Qel::OverlayPanel::veilColour(), 1));
        EXPECT_EQ (GuiHarness::pixel (image, 75, 300), t.background); // the panel's empty lower left
        EXPECT_EQ (GuiHarness::pixel (image, 66, 200), t.dimmed); // its outline
        EXPECT_GT (GuiHarness::countPixels (image, p.versionArea, t.dimmed), 20);
        // The version must be drawn in the dimmed colour alone; a count of zero shows that it does
        // not fall back to the text colour of the labels under it.
        EXPECT_EQ (GuiHarness::countPixels (image, p.versionArea, t.text), 0);
        EXPECT_GT (GuiHarness::countPixels (image, p.guiLabelArea, t.text), 20);
        EXPECT_GT (GuiHarness::countPixels (image, p.fpsLabelArea, t.text), 20);
        EXPECT_EQ (GuiHarness::pixel (image, p.themeBoxArea.getX() + 1, p.themeBoxArea.getCentreY()), t.text); // box outline
        EXPECT_EQ (GuiHarness::pixel (image, p.fpsBoxArea.getX() + 1, p.fpsBoxArea.getCentreY()), t.text);
        EXPECT_GT (GuiHarness::countPixels (image, p.logoArea, t.accent), 20);
        EXPECT_GT (GuiHarness::countPixels (image, p.logoArea, t.text), 20);

        if (row == 10)
        {
            // The gear, where the arrow would be.
            EXPECT_GT (GuiHarness::countPixels (image, p.customThemeButtonArea, t.text), 20);
        }
    }
}

#include "editor/TopBar.h"

#include "editor/LineThickness.h"
#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"
#include "support/GuiHarness.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
// Records what the host hears of "bypassAll": gesture starts and ends and the values between.
struct HostRecorder : public juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float newValue) override { events.add ("value " + juce::String (newValue)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::StringArray events;
};

// A top bar laid out as the editor places it in a square window of the given side, over a
// processor and a closed settings panel; the window-wide stroke widths are put back afterwards.
struct TopBarFixture : public ::testing::Test
{
    TempHome home;
    VELKAudioProcessor processor;
    Qel::SettingsStore settings { "VELK" };
    SettingsPanel panel { processor, settings, [] {} };
    TopBar topBar { processor, panel };
    const float savedLineThickness = lineThickness;
    const float savedHalfLineThickness = halfLineThickness;

    void SetUp() override
    {
        // Closed, as the editor adds it.
        panel.setVisible (false);
        panel.setInterceptsMouseClicks (false, false);
    }

    void TearDown() override
    {
        lineThickness = savedLineThickness;
        halfLineThickness = savedHalfLineThickness;
    }

    void layOutForWindow (int side, int width, int height)
    {
        lineThickness = (float) side / 100.0f;
        halfLineThickness = lineThickness * 0.5f;
        GuiHarness::layOut (topBar, width, height);
        topBar.setVisible (true);
    }

    juce::AudioProcessorParameter& bypassAll() { return *processor.parameters.getParameter ("bypassAll"); }

    const ColourTheme& theme (int row) const { return (*processor.themeTable)[(size_t) row]; }

    // The bar over a colour that no theme uses, so that an icon in the background colour shows.
    juce::Image render() { return GuiHarness::renderOver (topBar, juce::Colour (0xffff00ff)); }
};

int count (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    return GuiHarness::countPixels (image, area, colour);
}

juce::Rectangle<int> boundsOfColourIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    return GuiHarness::boundsOfColour (image.getClippedImage (area), colour, 8).translated (area.getX(), area.getY());
}
} // namespace

TEST_F (TopBarFixture, LayoutFollowsTheWindowSize)
{
    using R = juce::Rectangle<int>;

    struct Case
    {
        int window, width, height;
        R power, settings, left, right, title;
    };

    const Case cases[] = {
        { 400, 348, 60, { 0, 15, 34, 30 }, { 314, 15, 34, 30 }, { 44, 0, 60, 60 }, { 244, 0, 60, 60 }, { 104, 0, 140, 60 } },
        { 1500, 1300, 226, { 0, 56, 130, 114 }, { 1170, 56, 130, 114 }, { 167, 0, 223, 226 }, { 910, 0, 223, 226 }, { 390, 0, 520, 226 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.window);
        layOutForWindow (c.window, c.width, c.height);

        EXPECT_EQ (topBar.powerBounds, c.power);
        EXPECT_EQ (topBar.settingsBounds, c.settings);
        EXPECT_EQ (topBar.leftSpacer, c.left);
        EXPECT_EQ (topBar.rightSpacer, c.right);
        EXPECT_EQ (topBar.titleArea, c.title);
        EXPECT_EQ (topBar.powerButton.getBounds(), c.power);
        EXPECT_EQ (topBar.settingsButton.getBounds(), c.settings);
        EXPECT_FLOAT_EQ (topBar.separatorStroke.getStrokeThickness(), (float) c.window / 100.0f);
    }
}

TEST_F (TopBarFixture, SeparatorLinesAndTitleAreDrawnWhereTheyBelong)
{
    layOutForWindow (400, 348, 60);
    const auto& t = theme (0);
    const auto image = render();

    // Lines at y = 30 from x = 48 to 100 and from 248 to 300, 4 thick; the round caps reach 2 further.
    GuiHarness::expectRectNear (boundsOfColourIn (image, topBar.leftSpacer, t.text).toFloat(), { 46.5f, 28.0f, 55.0f, 4.0f }, 1.0f);
    GuiHarness::expectRectNear (boundsOfColourIn (image, topBar.rightSpacer, t.text).toFloat(), { 246.5f, 28.0f, 55.0f, 4.0f }, 1.0f);

    // "VELK" at a height of 50, centred in the title area.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getCustomFont (50.0f), "VELK", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    const auto ink = outline.getBounds();
    const auto drawn = boundsOfColourIn (image, topBar.titleArea, t.text).toFloat();
    EXPECT_NEAR (drawn.getWidth(), ink.getWidth(), 2.0f);
    EXPECT_NEAR (drawn.getHeight(), ink.getHeight(), 2.0f);
    EXPECT_NEAR (drawn.getCentreX(), 174.0f, 2.0f);
}

TEST_F (TopBarFixture, EveryElementTakesTheCurrentThemesColours)
{
    layOutForWindow (400, 348, 60);

    for (int row = 0; row < 11; ++row)
    {
        SCOPED_TRACE (theme (row).name);
        processor.currentTheme = row;
        const auto& t = theme (row);

        for (const bool bypassed : { false, true })
        {
            SCOPED_TRACE (bypassed);
            bypassAll().setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            ASSERT_EQ (topBar.powerButton.getToggleState(), bypassed);
            const auto image = render();

            EXPECT_GT (count (image, topBar.leftSpacer, t.text), 100);
            EXPECT_GT (count (image, topBar.rightSpacer, t.text), 100);
            EXPECT_GT (count (image, topBar.titleArea, t.text), 200);
            EXPECT_GT (count (image, topBar.settingsBounds, t.text), 100);
            // The power icon: the text colour while running, the background colour while bypassed
            // (the editor's veil and its dimmed icon then stand in for it).
            EXPECT_GT (count (image, topBar.powerBounds, bypassed ? t.background : t.text), 100);
            EXPECT_EQ (count (image, topBar.powerBounds, bypassed ? t.text : t.background), 0);
        }
    }
}

TEST_F (TopBarFixture, ClickingThePowerSwitchTogglesBypassAllAndTellsTheHost)
{
    layOutForWindow (400, 348, 60);
    HostRecorder host;
    bypassAll().addListener (&host);
    const auto power = topBar.powerBounds.getCentre().toFloat();

    EXPECT_EQ (GuiHarness::clickAt (topBar, power), &topBar.powerButton);
    EXPECT_EQ (bypassAll().getValue(), 1.0f);
    EXPECT_TRUE (topBar.powerButton.getToggleState());
    EXPECT_EQ (host.events, juce::StringArray ({ "begin", "value 1", "end" }));

    host.events.clear();
    GuiHarness::clickAt (topBar, power);
    EXPECT_EQ (bypassAll().getValue(), 0.0f);
    EXPECT_FALSE (topBar.powerButton.getToggleState());
    EXPECT_EQ (host.events, juce::StringArray ({ "begin", "value 0", "end" }));

    bypassAll().removeListener (&host);
}

TEST_F (TopBarFixture, ThePowerSwitchFollowsTheHostsAutomation)
{
    layOutForWindow (400, 348, 60);

    // From the host's own thread: the switch follows on the message thread.
    std::thread automation ([this]
                            { bypassAll().setValueNotifyingHost (1.0f); });
    automation.join();
    EXPECT_TRUE (GuiHarness::pumpUntil ([this]
                                        { return topBar.powerButton.getToggleState(); }));
}

TEST_F (TopBarFixture, TheSettingsButtonOpensTheOverlay)
{
    layOutForWindow (400, 348, 60);

    EXPECT_EQ (GuiHarness::clickAt (topBar, topBar.settingsBounds.getCentre().toFloat()), &topBar.settingsButton);

    bool self = false, children = false;
    panel.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (self && children);
}

TEST_F (TopBarFixture, ATitleTooWideForItsAreaEndsInAnEllipsis)
{
    // 60 high, so the title's font is 50, in a title area only 100 wide: "VELK" needs about 120.
    layOutForWindow (400, 250, 60);
    ASSERT_EQ (topBar.titleArea.getWidth(), 100);

    const auto& t = theme (0);
    const auto image = render();

    const auto drawn = boundsOfColourIn (image, topBar.titleArea, t.text);
    ASSERT_FALSE (drawn.isEmpty());
    EXPECT_TRUE (topBar.titleArea.contains (drawn));

    // Its right end is the three dots of the ellipsis: three separate marks along the baseline.
    const auto y = drawn.getBottom() - 2;
    int marks = 0;
    bool inMark = false;

    for (int x = drawn.getRight() - drawn.getWidth() / 3; x < drawn.getRight(); ++x)
    {
        const auto on = GuiHarness::coloursMatch (GuiHarness::pixel (image, x, y), t.text, 8);
        marks += on && ! inMark ? 1 : 0;
        inMark = on;
    }

    EXPECT_EQ (marks, 3);
}

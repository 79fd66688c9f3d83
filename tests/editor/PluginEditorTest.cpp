/*
 * Drives the editor window against a real processor and compares its layout, stored settings,
 * theme colours, veil, frame timer and hover texts with worked values. The fixture keeps the
 * settings file in a temporary home, so a test can write the file, open the window and read back
 * what was stored. Choices made in the settings panel arrive through the message loop, so tests
 * flush or pump messages before they check the effects. Rendered images are checked by counting
 * pixels of a theme colour in a known area. The stroke widths are globals shared by all windows,
 * and the fixture guards them around each test.
 */
#include "editor/PluginEditor.h"

#include "engine/PluginProcessor.h"
#include "host/HeadlessWindow.h"
#include "support/GuiHarness.h"
#include "support/PointerHover.h"
#include "support/ScopedLineThickness.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
using R = juce::Rectangle<int>;
const juce::String appName ("VELK");

// A processor and its window under a temporary home, so that the window's settings file is the
// test's own; the file can be written first, as an earlier session or a hand edit leaves it.
struct EditorFixture : public ::testing::Test
{
    // Members are built from top to bottom and destroyed from bottom to top. The home stands
    // before the processor and the window exist, and the window, which refers to the processor,
    // goes first. Reordering these lines would break that.
    TempHome home;
    ScopedLineThickness restoreStrokes { 100.0f };
    VELKAudioProcessor processor;
    std::unique_ptr<VELKAudioProcessorEditor> editor;

    VELKAudioProcessorEditor& open()
    {
        // A second call builds the new window before the assignment deletes the old one, so for a
        // moment both exist. Loops that reopen the window reset the pointer first.
        editor = std::make_unique<VELKAudioProcessorEditor> (processor);
        return *editor;
    }

    // Opened, with the settings panel's saved choices delivered from the message loop.
    VELKAudioProcessorEditor& openAndSettle()
    {
        open();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a reference.
        EXPECT_TRUE (GuiHarness::flushMessages());
        return *editor;
    }

    // A failed ASSERT in this helper leaves only the helper; the calling test carries on with the
    // failure recorded.
    void writeSettings (const juce::StringPairArray& values) { ASSERT_TRUE (home.writeSettings (appName, values)); }

    void writeSetting (const char* key, const juce::String& value)
    {
        juce::StringPairArray values;
        values.set (key, value);
        writeSettings (values);
    }

    // Goes to the file under the temporary home, not to the window. A missing key gives an empty
    // string, so comparing it with an expected value fails and does not crash.
    juce::StringPairArray saved() const { return home.readSettings (appName); }
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }
    // Looks up the row at the time of the call. A test that changes currentTheme has to call this
    // again, since a reference kept from before still names the old row.
    const ColourTheme& theme() const { return (*processor.themeTable)[(size_t) processor.currentTheme]; }
};

// A window whose peer records the areas it is asked to repaint, with the editor as its content.
struct RecordingWindow : public juce::Component
{
    struct Peer : public InMemoryPeer
    {
        using InMemoryPeer::InMemoryPeer;
        // Only records the area. Nothing is painted, so the list holds the requests themselves, in
        // the order they were made.
        void repaint (const juce::Rectangle<int>& area) override { areas.add (area); }
        juce::Array<R> areas;
    };

    // The window takes the content's size before it goes on the desktop, so the peer that
    // addToDesktop creates starts at the final size.
    explicit RecordingWindow (juce::Component& c) : content (c)
    {
        addAndMakeVisible (content);
        setBounds (content.getBounds());
        setVisible (true);
        addToDesktop (0);
    }

    // The content belongs to the fixture and outlives this window, so it is detached here and not
    // deleted.
    ~RecordingWindow() override
    {
        removeFromDesktop();
        removeChildComponent (&content);
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }
    // The cast holds because createNewPeer makes no other kind of peer. The reference lets a test
    // clear the list between ticks; it is valid only while the window is on the desktop.
    juce::Array<R>& areas() { return static_cast<Peer*> (getPeer())->areas; }

    juce::Component& content;
};

int countNear (const juce::Image& image, R area, juce::Colour colour) { return GuiHarness::countPixels (image, area, colour, 2); }

// The colour of the veil, the background at alpha 128 of 255, over an opaque colour.
juce::Colour veiled (juce::Colour under, juce::Colour background)
{
    // White text under a black background's veil comes out as a middle grey, near 127 in each
    // channel. countNear's tolerance of 2 absorbs the rounding of the blend.
    return under.overlaidWith (background.withAlpha (0.5f));
}
} // namespace

TEST_F (EditorFixture, TheProcessorOpensThisWindow)
{
    auto* created = processor.createEditorIfNeeded();
    EXPECT_NE (dynamic_cast<VELKAudioProcessorEditor*> (created), nullptr);
    EXPECT_EQ (processor.getActiveEditor(), created);

    // The caller owns the created window. The processor must be told before the delete, because it
    // still holds the window as its active editor and JUCE asserts on that in the editor's
    // destructor.
    processor.editorBeingDeleted (created);
    delete created;
}

TEST_F (EditorFixture, TheFirstOpeningWithoutASettingsFileIs400SquareAndStoresIt)
{
    ASSERT_FALSE (home.settingsFile (appName).exists());
    // Opening alone writes the file: the width is checked below without a pass of the message
    // loop.
    auto& e = open();

    EXPECT_EQ (e.getWidth(), 400);
    EXPECT_EQ (e.getHeight(), 400);
    EXPECT_EQ (saved()["width"], "400");
    EXPECT_TRUE (e.isResizable());

    // Square, 200 to 1500 wide, at least 201 high.
    auto* limits = e.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getFixedAspectRatio(), 1.0);
    EXPECT_EQ (limits->getMinimumWidth(), 200);
    EXPECT_EQ (limits->getMinimumHeight(), 201);
    EXPECT_EQ (limits->getMaximumWidth(), 1500);
}

TEST_F (EditorFixture, LayoutFollowsTheWindowSize)
{
    struct Case
    {
        int side;
        R topBar, correlometer, scope, mid, side_, bassMono;
    };

    // Fractions of the side are cut to whole pixels. The top bar is inset by a fifteenth on both
    // sides: 400 / 15 gives 26, which leaves 400 - 52 = 348 for its width. The two columns mirror
    // each other: the left one ends at 13 + 147 = 160, and the right one starts 160 before the
    // right edge, at 240.
    const Case cases[] = {
        { 400, { 26, 3, 348, 60 }, { 0, 366, 400, 31 }, { 76, 66, 247, 247 }, { 13, 66, 147, 297 }, { 240, 66, 147, 297 }, { 166, 323, 68, 40 } },
        { 600, { 40, 5, 520, 90 }, { 0, 550, 600, 45 }, { 115, 100, 370, 370 }, { 20, 100, 220, 445 }, { 360, 100, 220, 445 }, { 250, 485, 100, 60 } },
        { 1500, { 100, 12, 1300, 226 }, { 0, 1375, 1500, 112 }, { 287, 250, 926, 926 }, { 50, 250, 550, 1112 }, { 900, 250, 550, 1112 }, { 625, 1213, 250, 149 } },
    };

    auto& e = open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        // The window already opens at 400, so the first case changes no size and checks the layout
        // made by the opening itself. The other two lay the window out again.
        e.setSize (c.side, c.side);

        EXPECT_FLOAT_EQ (lineThickness, (float) c.side / 100.0f);
        EXPECT_FLOAT_EQ (halfLineThickness, (float) c.side / 200.0f);
        EXPECT_EQ (e.topBar.getBounds(), c.topBar);
        EXPECT_EQ (e.correlometer.getBounds(), c.correlometer);
        EXPECT_EQ (e.vectorscope.getBounds(), c.scope);
        EXPECT_EQ (e.midSettings.getBounds(), c.mid);
        EXPECT_EQ (e.sideSettings.getBounds(), c.side_);
        EXPECT_EQ (e.bassMonoButton.getBounds(), c.bassMono);
        EXPECT_EQ (e.settingsPanel.getBounds(), R (0, 0, c.side, c.side));
        // Every layout stores the side.
        EXPECT_EQ (saved()["width"], juce::String (c.side));
        // The children laid out after the strokes were set see the new ones.
        EXPECT_FLOAT_EQ (e.topBar.separatorStroke.getStrokeThickness(), (float) c.side / 100.0f);
    }
}

TEST_F (EditorFixture, TheStoredSideIsAppliedAsRead)
{
    struct Case
    {
        const char* stored;
        int side;
    };

    // Beyond the resize limits too; a side that is no positive number (a hand edit) opens at 400.
    for (const auto c : { Case { "300", 300 }, Case { "3000", 3000 }, Case { "1500", 1500 }, Case { "0", 400 }, Case { "-20", 400 }, Case { "abc", 400 } })
    {
        SCOPED_TRACE (c.stored);
        // The previous window is closed before the file is rewritten, so the values read below
        // come from this case's window alone.
        editor.reset();
        writeSetting ("width", c.stored);
        auto& e = open();

        EXPECT_EQ (e.getWidth(), c.side);
        EXPECT_EQ (e.getHeight(), c.side);
        // The side in use is written back, so a stored "-20" is replaced by "400", while "3000"
        // stays although the resize limit is 1500.
        EXPECT_EQ (saved()["width"], juce::String (c.side));
    }
}

TEST_F (EditorFixture, ChildrenStackFromTheScopeToTheClosedSettingsOverlayUnderTheResizeCorner)
{
    auto& e = open();
    const auto& children = e.getChildren();

    // JUCE lists children from back to front, so a later entry covers an earlier one. The resize
    // corner is the one child beyond this list and must come last to stay reachable.
    const juce::Array<juce::Component*> expected { &e.vectorscope, &e.correlometer, &e.midSettings, &e.sideSettings,
                                                   &e.bassMonoButton, &e.topBar, &e.settingsPanel };
    ASSERT_EQ (children.size(), expected.size() + 1);

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (children[i], expected[i]) << i;

    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (children.getLast()), nullptr);
    EXPECT_TRUE (children.getLast()->isVisible());

    // Both flags start as true, so the check below passes only if the closed overlay really
    // reports false for itself and for its children.
    bool self = true, inside = true;
    e.settingsPanel.getInterceptsMouseClicks (self, inside);
    EXPECT_FALSE (e.settingsPanel.isVisible());
    EXPECT_FALSE (self || inside);

    // The top bar's gear opens the overlay over the whole window.
    e.setVisible (true);
    // The button's bounds are relative to the top bar, so they are moved by the bar's position to
    // get a point in the window. After the click the same point hits the overlay, which now covers
    // the gear.
    const auto gear = e.topBar.settingsButton.getBounds().getCentre().translated (e.topBar.getX(), e.topBar.getY()).toFloat();
    EXPECT_EQ (GuiHarness::clickAt (e, gear), &e.topBar.settingsButton);
    EXPECT_TRUE (e.settingsPanel.isVisible());
    EXPECT_EQ (GuiHarness::componentAt (e, gear), &e.settingsPanel);
}

TEST_F (EditorFixture, TheWindowPaintsTheCurrentThemesBackgroundUnderItsChildren)
{
    auto& e = openAndSettle();

    for (int row : { 0, 8, 10 })
    {
        SCOPED_TRACE (row);
        // Set directly, without any notification: the window has to read the theme when it paints.
        // The settings panel's own choice was delivered by openAndSettle, so it is no longer
        // waiting to overwrite this row.
        processor.currentTheme = row;
        const auto image = GuiHarness::render (e);
        // A corner of the window, between the top bar and the Mid column.
        EXPECT_EQ (GuiHarness::pixel (image, 3, 64), theme().background);
        // At side 400 the top bar ends at y 63 and the columns start at y 66, so y 64 lies in the
        // gap where only the window's own background shows.
        EXPECT_EQ (GuiHarness::pixel (image, 396, 64), theme().background);
    }
}

TEST_F (EditorFixture, HostAutomationOfBypassAllVeilsTheWindowAndTheOpenOverlay)
{
    auto& e = openAndSettle();
    e.setVisible (true);
    const auto& t = theme();
    const auto title = e.topBar.titleArea.translated (e.topBar.getX(), e.topBar.getY());
    const auto power = e.topBar.powerBounds.translated (e.topBar.getX(), e.topBar.getY());
    const auto gui = e.settingsPanel.guiLabelArea;

    auto before = GuiHarness::render (e);
    // These counts show that both areas hold text-coloured pixels before the bypass. Without them,
    // the zero counts further down would also pass for an area that never showed anything.
    ASSERT_GT (countNear (before, title, t.text), 200);
    ASSERT_GT (countNear (before, power, t.text), 100);
    EXPECT_FALSE (e.bypassed);

    // From the host's own thread: the veil follows on the message thread.
    std::thread automation ([this]
                            { parameter ("bypassAll").setValueNotifyingHost (1.0f); });
    automation.join();
    // The parameter changed on another thread, and this thread is the message thread, so the flag
    // can follow only while messages are pumped here.
    ASSERT_TRUE (GuiHarness::pumpUntil ([&]
                                        { return e.bypassed; }));

    auto after = GuiHarness::render (e);
    EXPECT_EQ (countNear (after, title, t.text), 0);
    EXPECT_GT (countNear (after, title, veiled (t.text, t.background)), 200);
    // The power icon stands in the dimmed colour above the veil.
    EXPECT_GT (countNear (after, power, t.dimmed), 100);
    EXPECT_EQ (countNear (after, power, t.text), 0);

    // Over the open settings overlay too.
    e.topBar.settingsButton.triggerClick();
    // triggerClick posts the click to the message loop and does not run it at once, hence the
    // wait.
    ASSERT_TRUE (GuiHarness::pumpUntil ([&]
                                        { return e.settingsPanel.isVisible(); }));
    after = GuiHarness::render (e);
    EXPECT_EQ (countNear (after, gui, t.text), 0);
    EXPECT_GT (countNear (after, gui, veiled (t.text, t.background)), 50);

    // The veil only draws: with the overlay closed, the power switch under it ends the bypass.
    e.settingsPanel.setVisible (false);
    // Hiding and letting clicks through together make up the overlay's closed state, the same pair
    // the opening test checks.
    e.settingsPanel.setInterceptsMouseClicks (false, false);
    EXPECT_EQ (GuiHarness::clickAt (e, power.getCentre().toFloat()), &e.topBar.powerButton);
    // This change is made on the message thread, so both the parameter and the flag are checked
    // without pumping.
    EXPECT_EQ (parameter ("bypassAll").getValue(), 0.0f);
    EXPECT_FALSE (e.bypassed);
    after = GuiHarness::render (e);
    EXPECT_GT (countNear (after, title, t.text), 200);
}

TEST_F (EditorFixture, AChosenFrameRateRestartsTheTimerAndResizesTheScopesFrame)
{
    struct Case
    {
        int id, rate, interval, points; // points per frame at the unprepared 44100 Hz
    };

    auto& e = openAndSettle();
    EXPECT_EQ (e.getTimerInterval(), 16);

    // The interval is 1000 / rate in whole milliseconds: 1000 / 144 gives 6. The points are the
    // sample rate over the frame rate: 44100 / 144 = 306.25 gives 306. Each id differs from the
    // one selected before it, starting from 60, because choosing the selected item again notifies
    // nobody.
    for (const auto c : { Case { 3, 144, 6, 306 }, Case { 1, 30, 33, 1470 }, Case { 2, 60, 16, 735 } })
    {
        SCOPED_TRACE (c.rate);
        e.settingsPanel.fpsBox.setSelectedId (c.id);
        ASSERT_TRUE (GuiHarness::flushMessages());
        // The tick is called by hand, so the new rate is adopted here without waiting for the real
        // timer.
        e.timerCallback();

        EXPECT_EQ (e.refreshRate, c.rate);
        EXPECT_EQ (e.getTimerInterval(), c.interval);
        EXPECT_EQ (e.vectorscope.getPointsPerFrame(), c.points);
        EXPECT_FALSE (e.scopeRateSet);
    }
}

TEST_F (EditorFixture, ASavedFrameRateIsAdoptedAtTheFirstTickAfterTheWindowOpens)
{
    writeSetting ("fps", "3");
    auto& e = open();
    EXPECT_EQ (e.getTimerInterval(), 16);

    // No tick is called by hand here. The pump delivers the saved choice and then lets the running
    // timer pick it up, which changes the interval from 16 to 6.
    ASSERT_TRUE (GuiHarness::pumpUntil ([&]
                                        { return e.getTimerInterval() == 6; }));
    EXPECT_EQ (e.refreshRate, 144);
}

TEST_F (EditorFixture, AWindowOpenedBeforePreparationRepaintsItsMetersAndGivesTheScopeItsRateOncePrepared)
{
    auto& e = openAndSettle();
    RecordingWindow window (e);
    const juce::Array<R> meters { e.vectorscope.getBounds(), e.correlometer.getBounds() };

    for (int tick = 0; tick < 3; ++tick)
    {
        // Emptied before each tick, so the comparison covers that tick alone. Comparing the arrays
        // also fixes the order: the scope first, then the correlation meter.
        window.areas().clear();
        e.timerCallback();
        // Both meters, and only them.
        EXPECT_EQ (window.areas(), meters);
        EXPECT_FALSE (e.scopeRateSet);
        EXPECT_EQ (e.vectorscope.getPointsPerFrame(), 0);
    }

    // Both calls come in the order a host makes them, so the processor knows its rate before it
    // prepares. At 60 frames per second the next tick gives the scope 48000 / 60 = 800 points.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    window.areas().clear();
    e.timerCallback();

    EXPECT_TRUE (e.scopeRateSet);
    EXPECT_EQ (e.vectorscope.getPointsPerFrame(), 800);
    EXPECT_EQ (window.areas(), meters);
}

TEST_F (EditorFixture, TwoWindowsShareTheStrokeWidthsOfTheOneLaidOutLast)
{
    auto& first = open();
    VELKAudioProcessor secondProcessor;
    VELKAudioProcessorEditor second (secondProcessor);

    second.setSize (600, 600);
    EXPECT_FLOAT_EQ (lineThickness, 6.0f);
    EXPECT_FLOAT_EQ (halfLineThickness, 3.0f);

    // The second window keeps its size of 600, yet the shared stroke is now 300 / 100 = 3 and no
    // longer its own 6.
    first.setSize (300, 300);
    EXPECT_FLOAT_EQ (lineThickness, 3.0f);
    EXPECT_FLOAT_EQ (halfLineThickness, 1.5f);
    EXPECT_EQ (second.getWidth(), 600);
}

TEST_F (EditorFixture, EveryOpeningLoadsTheCustomColoursIntoTheCustomRowAndTheMenu)
{
    struct Case
    {
        const char* background;
        const char* text;
        const char* dimmed;
        const char* accent;
        // In the order background, text, dimmed, accent, as alpha, red, green and blue.
        // loadCustomTheme returns its colours in the same order.
        juce::uint32 expected[4];
        const char* shownBackground;
    };

    const Case cases[] = {
        // Never edited: the defaults.
        { nullptr, nullptr, nullptr, nullptr, { 0xff000000, 0xffffffff, 0xff474747, 0xff999999 }, "#000000" },
        { "ff1a1d2e", "ffeeeaf4", "ff34385a", "ff4cc9f0", { 0xff1a1d2e, 0xffeeeaf4, 0xff34385a, 0xff4cc9f0 }, "#1A1D2E" },
        // Either case; characters that are no hexadecimal digit are skipped, and a text without any gives 0.
        { "FF1A1D2E", "#ffEEEAF4", "zz", "ff4CC9F0", { 0xff1a1d2e, 0xffeeeaf4, 0x00000000, 0xff4cc9f0 }, "#1A1D2E" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected[0]);
        editor.reset();
        juce::StringPairArray values;

        if (c.background != nullptr)
        {
            values.set ("custom_theme_background", c.background);
            values.set ("custom_theme_text", c.text);
            values.set ("custom_theme_dimmed", c.dimmed);
            values.set ("custom_theme_accent", c.accent);
        }

        writeSettings (values);
        // Whatever an earlier window left in the row.
        processor.themeTable->back().background = juce::Colour (0xff123456);

        auto& e = open();
        const auto& row = processor.themeTable->back();
        EXPECT_EQ (row.name, "Custom");
        EXPECT_EQ (row.background.getARGB(), c.expected[0]);
        EXPECT_EQ (row.text.getARGB(), c.expected[1]);
        EXPECT_EQ (row.dimmed.getARGB(), c.expected[2]);
        EXPECT_EQ (row.accent.getARGB(), c.expected[3]);
        EXPECT_EQ (e.settingsPanel.customThemeMenu.bgColourEditor.label.getText(), c.shownBackground);

        const auto loaded = e.loadCustomTheme();
        for (size_t i = 0; i < loaded.size(); ++i)
            EXPECT_EQ (loaded[i].getARGB(), c.expected[i]);
    }
}

TEST_F (EditorFixture, AnAcceptedCustomColourReachesTheCustomRowAtOnce)
{
    // Box ids count from 1 and table rows from 0, so the stored 11 selects row 10, the last one,
    // which holds the custom colours.
    writeSetting ("theme", "11");
    auto& e = openAndSettle();
    ASSERT_EQ (processor.currentTheme, 10);

    // As a user gets there: the gear of the top bar, then the gear beside the theme box.
    e.setVisible (true);
    e.topBar.settingsButton.triggerClick();
    ASSERT_TRUE (GuiHarness::pumpUntil ([&]
                                        { return e.settingsPanel.isVisible(); }));
    e.settingsPanel.customThemeButton.triggerClick();
    ASSERT_TRUE (GuiHarness::pumpUntil ([&]
                                        { return e.settingsPanel.customThemeMenu.isVisible(); }));

    GuiHarness::typeIntoLabel (e.settingsPanel.customThemeMenu.accentColourEditor.label, "12ab34");
    ASSERT_TRUE (GuiHarness::flushMessages());

    // The six typed digits carry no alpha; the stored text gains "ff" in front. The custom row is
    // also the current theme here, so the last check sees the same colour through theme().
    EXPECT_EQ (saved()["custom_theme_accent"], "ff12ab34");
    EXPECT_EQ (processor.themeTable->back().accent, juce::Colour (0xff12ab34));
    EXPECT_EQ (theme().accent, juce::Colour (0xff12ab34));
}

TEST_F (EditorFixture, HoveredControlsShowTheirValuesInTheirLabels)
{
    auto& e = openAndSettle();
    auto& lowCut = parameter ("noiseMidLowCut");
    // A parameter takes a value normalised to 0 to 1, so the text is converted through the
    // parameter's own range first.
    lowCut.setValueNotifyingHost (lowCut.getValueForText ("1.5 kHz"));
    PointerHover pointer (e);
    juce::String knobText;

    GuiHarness::render (e);
    EXPECT_EQ (e.midSettings.title.getText(), "Width");

    // The Width slider at its default puts 100% into the Mid title.
    pointer.moveOver (e.midSettings.mainSlider);
    GuiHarness::render (e);
    EXPECT_EQ (e.midSettings.title.getText(), "100%");

    pointer.moveOver (e.midSettings.lowCutKnob);
    GuiHarness::render (e);
    EXPECT_EQ (e.midSettings.title.getText(), "Width");
    // The knob's text is no label: its look asks this callback for it when drawing. The test calls
    // it directly and receives the text through the reference.
    e.midSettings.lowCutLook.labelCallback (knobText);
    EXPECT_EQ (knobText, "1.5k");

    pointer.moveOver (e.sideSettings.noiseAmountSlider);
    GuiHarness::render (e);
    EXPECT_EQ (e.sideSettings.noiseLabel.getText(), "-inf");

    pointer.leave();
    GuiHarness::render (e);
    e.midSettings.lowCutLook.labelCallback (knobText);
    EXPECT_EQ (knobText, "HP");
    EXPECT_EQ (e.sideSettings.noiseLabel.getText(), "Noise Side");
}

TEST_F (EditorFixture, ClosingTheWindowWhileAutomationIsInFlightDeliversNothingToIt)
{
    open();
    std::thread automation ([this]
                            {
                                for (int i = 0; i < 50; ++i)
                                    parameter ("bypassAll").setValueNotifyingHost ((float) (i % 2)); });
    automation.join();
    // The automation thread has ended, but the message loop has not run since, so anything it
    // posted is still waiting. The window goes first and the flush then delivers the rest, which
    // must not reach the deleted window.
    editor.reset();
    EXPECT_TRUE (GuiHarness::flushMessages());
}

// LV2 hosts count an edit in the window as a change to the session only when told of a state change:
// the window reports each of its gestures once, at its end, and nothing once it is closed.
TEST_F (EditorFixture, EachGestureInTheOpenWindowIsReportedOnceAsAStateChange)
{
    struct HostSide : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        // Counts only notifications that carry the non-parameter flag; other changes the processor
        // announces add nothing.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { stateChanges += details.nonParameterStateChanged ? 1 : 0; }
        int stateChanges = 0;
    } host;

    processor.addListener (&host);
    auto& e = open();
    e.setVisible (true);

    EXPECT_EQ (GuiHarness::clickAt (e, e.bassMonoButton.getBounds().getCentre().toFloat()), &e.bassMonoButton);
    EXPECT_EQ (parameter ("bassMono").getValue(), 1.0f);
    EXPECT_EQ (host.stateChanges, 1);

    editor.reset();
    auto& bassMono = parameter ("bassMono");
    // The same kind of gesture, made straight on the parameter with the window closed. The count
    // must stay at 1.
    bassMono.beginChangeGesture();
    bassMono.setValueNotifyingHost (0.0f);
    bassMono.endChangeGesture();
    EXPECT_EQ (host.stateChanges, 1);

    // The listener is a local of this test while the processor lives on in the fixture, so it has
    // to be unregistered before it goes out of scope.
    processor.removeListener (&host);
}

TEST_F (EditorFixture, TheResizeCornerIsDrawnInTheThemeClearOfTheCorrelationMetersLabel)
{
    auto& e = open();
    // The smallest width the resize limits allow, where the corner and the meter's label have the
    // least room between them.
    e.setSize (200, 200);
    auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (e.getChildren().getLast());
    ASSERT_NE (corner, nullptr);

    for (int row : { 0, 8 })
    {
        SCOPED_TRACE (row);
        processor.currentTheme = row;
        corner->setVisible (false);
        const auto without = GuiHarness::render (e);
        corner->setVisible (true);
        const auto with = GuiHarness::render (e);

        const auto grip = GuiHarness::boundsOfDifference (without, with);
        ASSERT_FALSE (grip.isEmpty());
        EXPECT_TRUE (corner->getBounds().contains (grip));

        // The meter's "1", in the text colour, lies wholly outside what the corner draws over.
        const auto label = e.correlometer.rightLabelArea.toNearestInt().translated (e.correlometer.getX(), e.correlometer.getY());
        // The search runs in an image cut to the label, so its result is relative to the label and
        // is moved back into window coordinates before both renders are clipped to it.
        const auto one = GuiHarness::boundsOfColour (without.getClippedImage (label), theme().text, 8).translated (label.getX(), label.getY());
        ASSERT_FALSE (one.isEmpty());
        EXPECT_TRUE (GuiHarness::boundsOfDifference (without.getClippedImage (one), with.getClippedImage (one)).isEmpty());

        // Every pixel it changes is a blend of the background and the text colour, none of another.
        for (int y = grip.getY(); y < grip.getBottom(); ++y)
            for (int x = grip.getX(); x < grip.getRight(); ++x)
            {
                const auto c = GuiHarness::pixel (with, x, y);
                // The red channel gives the share of text colour in the pixel: with a background
                // red of 0 and a text red of 255, a pixel red of 51 gives 0.2. The whole colour is
                // then compared with the blend at that share. Background and text must differ in
                // red, or the division has no meaning.
                const auto t = (float) (c.getRed() - theme().background.getRed()) / (float) (theme().text.getRed() - theme().background.getRed());
                EXPECT_TRUE (GuiHarness::coloursMatch (c, theme().background.interpolatedWith (theme().text, juce::jlimit (0.0f, 1.0f, t)), 3)) << x << ", " << y;
            }
    }
}

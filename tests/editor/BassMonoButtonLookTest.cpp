/*
 * Checks the drawing of the bass mono switch in two ways: from the recorded drawing calls, for
 * exact shapes, fonts and baselines, and from the rendered pixels, for what is seen. Each test
 * lays out a real toggle button with the look under test and sets its state without notifying
 * anyone. The expected colours come from the processor's current theme row, so a test that changes
 * the theme must do so before it draws.
 */
#include "editor/BassMonoButtonLook.h"

#include "engine/PluginProcessor.h"
#include "support/DrawingRecorder.h"
#include "support/GuiHarness.h"
#include "support/ScopedLineThickness.h"
#include "support/ToggleLookChecks.h"

#include <gtest/gtest.h>

namespace
{
using Fill = DrawingRecorder::Fill;

// The switch of the default 400 x 400 window: 68 x 40, stroke 4.
struct SwitchFixture
{
    SwitchFixture()
    {
        button.setLookAndFeel (&look);
        button.setVisible (true);
        GuiHarness::layOut (button, 68, 40);
    }

    ~SwitchFixture() { button.setLookAndFeel (nullptr); }

    const ColourTheme& theme() const { return (*processor.themeTable)[(size_t) processor.currentTheme]; }

    // The order of these members counts: the look takes the processor, and the button, declared
    // last, is destroyed before the look it was drawn with.
    ScopedLineThickness strokes { 400.0f };
    VELKAudioProcessor processor;
    BassMonoButtonLook look { processor };
    juce::ToggleButton button;
};

} // namespace

TEST (BassMonoButtonLook, DefaultWindowSwitchHasItsBoxCornerFontAndBaselines)
{
    SwitchFixture f;
    // The 68 x 40 button inset by half the stroke of 4 on each side: 68 - 4 = 64 by 40 - 4 = 36.
    const juce::Rectangle<float> box (2.0f, 2.0f, 64.0f, 36.0f);

    for (bool on : { false, true })
    {
        SCOPED_TRACE (on ? "on" : "off");
        f.button.setToggleState (on, juce::dontSendNotification);
        DrawingRecorder r (f.button);
        const auto paths = r.ofKind (Fill::path);

        // The outline is drawn last in both states, so back() finds it; the fill comes before it
        // when the switch is on.
        ASSERT_EQ (paths.size(), on ? 2u : 1u);
        EXPECT_TRUE (paths.back().outline == strokeOutline (roundedRectanglePath (box, 6.0f), 4.0f));

        if (on)
        {
            EXPECT_TRUE (paths.front().outline == roundedRectanglePath (box, 6.0f));
        }

        // "Bass" on the first baseline, "Mono" one font height (14.4) below; each line centred in the
        // 64 pixels from x 2.
        const auto glyphs = r.ofKind (Fill::glyph);
        ASSERT_EQ (glyphs.size(), 8u);

        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            EXPECT_NEAR (glyphs[i].fontHeight, 14.4f, 1.0e-4f);
            EXPECT_NEAR (glyphs[i].origin.y, i < 4 ? 17.0f : 17.0f + 14.4f, 1.0e-4f);
        }

        // The lines are found by the background colour, which the caption has only in the on
        // state.
        if (! on)
            continue;

        // The upper and lower halves of the box, 18 rows each. The clipped image counts from its
        // own left edge, so rows.getX() is added back before comparing with the centre, 2 + 64 / 2
        // = 34.
        for (auto rows : { juce::Rectangle<int> (2, 2, 64, 18), juce::Rectangle<int> (2, 20, 64, 18) })
        {
            auto line = GuiHarness::boundsOfColour (r.image.getClippedImage (rows), f.theme().background, 64);
            ASSERT_FALSE (line.isEmpty());
            EXPECT_NEAR (rows.getX() + line.getCentreX(), 34, 1);
        }
    }
}

TEST (BassMonoButtonLook, OffIsHollowAndOnIsFilledWithTheCaptionInTheBackgroundColour)
{
    for (int themeRow : { 0, 2, 8 })
    {
        SCOPED_TRACE (themeRow);
        SwitchFixture f;
        f.processor.currentTheme = themeRow;
        const auto& t = f.theme();

        for (bool on : { false, true })
        {
            f.button.setToggleState (on, juce::dontSendNotification);
            DrawingRecorder r (f.button);

            for (auto& g : r.ofKind (Fill::glyph))
                EXPECT_EQ (g.colour, on ? t.background : t.text);

            EXPECT_EQ (r.ofKind (Fill::path).back().colour, t.text);

            // A spot inside the box that no letter covers: between the box's edge and the caption.
            const auto inside = GuiHarness::pixel (r.image, 6, 20);
            EXPECT_EQ (inside, on ? t.accent : juce::Colours::transparentBlack);

            EXPECT_EQ (GuiHarness::pixel (r.image, 1, 20), t.text); // the outline
            // The rectangle stays clear of the outline, which reaches 4 pixels in from the edges:
            // when off, caption and outline share the text colour, and the outline would be
            // counted as letters.
            EXPECT_GT (GuiHarness::countPixels (r.image, { 10, 6, 48, 28 }, on ? t.background : t.text, 8), 20);
        }
    }
}

TEST (BassMonoButtonLook, HoverAndPressChangeNothingUntilTheStateChanges)
{
    SwitchFixture f;
    expectDrawingFollowsOnlyTheToggleState (f.button);
}

/*
 * Draws a toggle button through the look and compares the recorded fills, a path for the crossing
 * stroke and a glyph for the letter, with shapes and colours computed here. The fixture ties
 * processor, look and button together, and the processor's current theme row supplies the expected
 * colour. Size, theme and toggle state must be set before a recorder is built, because its
 * constructor does the drawing.
 */
#include "editor/LetterButtonLook.h"

#include "engine/PluginProcessor.h"
#include "support/DrawingRecorder.h"
#include "support/GuiHarness.h"
#include "support/ScopedLineThickness.h"
#include "support/ToggleLookChecks.h"

#include <gtest/gtest.h>

namespace
{
using Fill = DrawingRecorder::Fill;

struct LetterFixture
{
    LetterFixture (int w, int h)
    {
        button.setComponentID ("A");
        button.setLookAndFeel (&look);
        button.setVisible (true);
        GuiHarness::layOut (button, w, h);
    }

    ~LetterFixture() { button.setLookAndFeel (nullptr); }

    const ColourTheme& theme() const { return (*processor.themeTable)[(size_t) processor.currentTheme]; }

    // First member, so it is constructed before the processor, look and button and destroyed after
    // them.
    ScopedLineThickness strokes { 400.0f };
    VELKAudioProcessor processor;
    LetterButtonLook look { processor };
    juce::ToggleButton button;
};

// Gives the filled outline of the stroked line, since the recorder reports the stroke as a path
// fill. Thickness, joint and cap must match the look's, because the outlines are compared with ==.
juce::Path strokeOf (juce::Line<float> line, float thickness)
{
    juce::Path p, stroke;
    p.startNewSubPath (line.getStart());
    p.lineTo (line.getEnd());
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroke, p);
    return stroke;
}
} // namespace

TEST (LetterButtonLook, OffCrossesTheLetterThroughTheMiddleThirdMeasuredByTheWidth)
{
    struct Case
    {
        int w, h;
        juce::Line<float> stroke;
    };

    // In the 24 x 12 row, 12 - 24 / 3 = 4 would end the stroke above its start at 8, so the
    // expected end stays at 8.
    const Case cases[] = {
        { 24, 24, { 8.0f, 8.0f, 16.0f, 16.0f } }, // the auto-gain toggle of the default window
        { 24, 40, { 8.0f, 8.0f, 16.0f, 32.0f } }, // taller than wide: down to h - w / 3
        { 24, 12, { 8.0f, 8.0f, 16.0f, 8.0f } }, // less tall than two thirds of the width: flat
        { 30, 30, { 10.0f, 10.0f, 20.0f, 20.0f } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        LetterFixture f (c.w, c.h);
        DrawingRecorder r (f.button);
        const auto paths = r.ofKind (Fill::path);

        ASSERT_EQ (paths.size(), 1u);
        EXPECT_TRUE (paths[0].outline == strokeOf (c.stroke, 2.0f)) << paths[0].bounds.toString();
        EXPECT_EQ (paths[0].colour, f.theme().text);

        const auto glyphs = r.ofKind (Fill::glyph);
        ASSERT_EQ (glyphs.size(), 1u);
        // Unlike the stroke's inset, the letter scales with the height: 24 x 40 gives 40 / 1.8,
        // about 22.2.
        EXPECT_NEAR (glyphs[0].fontHeight, (float) c.h / 1.8f, 1.0e-4f);
        EXPECT_EQ (glyphs[0].colour, f.theme().text);
    }
}

TEST (LetterButtonLook, OnShowsOnlyTheLetterCentred)
{
    for (int themeRow : { 0, 4 })
    {
        SCOPED_TRACE (themeRow);
        LetterFixture f (24, 24);
        f.processor.currentTheme = themeRow;
        f.button.setToggleState (true, juce::dontSendNotification);
        DrawingRecorder r (f.button);

        EXPECT_TRUE (r.ofKind (Fill::path).empty());
        const auto glyphs = r.ofKind (Fill::glyph);
        ASSERT_EQ (glyphs.size(), 1u);
        EXPECT_NEAR (glyphs[0].fontHeight, 13.333f, 1.0e-3f);

        const auto ink = GuiHarness::boundsOfColour (r.image, f.theme().text, 200);
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_NEAR (ink.getCentreX(), 12, 1);
        EXPECT_NEAR (ink.getCentreY(), 12, 1);
    }
}

TEST (LetterButtonLook, HoverAndPressChangeNothingUntilTheStateChanges)
{
    LetterFixture f (24, 24);
    expectDrawingFollowsOnlyTheToggleState (f.button);
}

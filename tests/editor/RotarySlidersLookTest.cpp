#include "editor/RotarySlidersLook.h"
#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"

#include "support/DrawingRecorder.h"
#include "support/GuiHarness.h"
#include "support/ScopedLineThickness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Fill = DrawingRecorder::Fill;

// A knob as the columns build it: rotary, no text box, the framework's default angles.
struct KnobFixture
{
    KnobFixture (int w, int h, const juce::String& text = "Rls")
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, 1.0);
        knob.setLookAndFeel (&look);

        if (text.isNotEmpty())
            look.labelCallback = [text] (juce::String& t)
            { t = text; };

        GuiHarness::layOut (knob, w, h);
    }

    ~KnobFixture() { knob.setLookAndFeel (nullptr); }

    const ColourTheme& theme() const { return (*processor.themeTable)[(size_t) processor.currentTheme]; }

    ScopedLineThickness strokes { 400.0f };
    VELKAudioProcessor processor;
    RotarySlidersLook look { processor };
    juce::Slider knob;
};
} // namespace

TEST (RotarySlidersLook, KnobPlacesCirclePointerAndTextByItsSize)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<float> circle; // the circle the outline is centred on
        float fontHeight, baseline, textX;
    };

    const Case cases[] = {
        { 49, 57, { 11.740f, 12.022f, 25.521f, 25.521f }, 15.467f, 54.0f, 24.0f }, // the default window's knobs
        { 120, 57, { 45.156f, 9.938f, 29.688f, 29.688f }, 17.992f, 59.0f, 60.0f }, // wider than high: the height rules
        { 80, 80, { 19.167f, 13.949f, 41.667f, 41.667f }, 25.253f, 83.0f, 40.0f }, // text below the bottom edge
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        KnobFixture f (c.w, c.h);
        f.knob.setValue (0.5);
        DrawingRecorder r (f.knob);
        const auto paths = r.ofKind (Fill::path);
        ASSERT_EQ (paths.size(), 2u);

        // drawEllipse strokes 4 wide, centred on the circle.
        GuiHarness::expectRectNear (paths[0].bounds, c.circle.expanded (2.0f));

        // At the middle of the range the pointer stands straight up from the centre to the rim.
        const auto centre = c.circle.getCentre();
        const auto& pointer = paths[1].outline;
        EXPECT_TRUE (pointer.contains (centre.translated (0.0f, -c.circle.getHeight() * 0.45f), 0.01f));
        EXPECT_TRUE (pointer.contains (centre.translated (0.0f, 1.5f), 0.01f)); // the round cap at the centre
        EXPECT_FALSE (pointer.contains (centre.translated (0.0f, 3.0f), 0.01f));
        EXPECT_FALSE (pointer.contains (centre.translated (0.0f, -c.circle.getHeight() * 0.5f - 2.5f), 0.01f));

        const auto glyphs = r.ofKind (Fill::glyph);
        ASSERT_EQ (glyphs.size(), 3u);

        for (auto& g : glyphs)
        {
            EXPECT_NEAR (g.fontHeight, c.fontHeight, 1.0e-3f);
            EXPECT_EQ (g.origin.y, c.baseline);
        }

        // Centred on x: the first glyph starts as far left of it as the text is wide, halved.
        const auto textWidth = getCustomFont (c.fontHeight).getStringWidthFloat ("Rls");
        EXPECT_NEAR (glyphs[0].origin.x, c.textX - textWidth / 2.0f, 0.5f);
    }
}

TEST (RotarySlidersLook, PointerTurnsClockwiseFromSevenToFiveOClock)
{
    struct Case
    {
        double value;
        float degrees; // clockwise from straight up
    };

    for (auto c : { Case { 0.0, 216.0f }, Case { 0.5, 0.0f }, Case { 1.0, 144.0f }, Case { 0.25, 288.0f } })
    {
        SCOPED_TRACE (c.value);
        KnobFixture f (192, 230); // circle of diameter 100 around (96, 100)
        f.knob.setValue (c.value);
        DrawingRecorder r (f.knob);
        const auto pointer = r.ofKind (Fill::path).at (1).outline;

        auto along = [] (float degrees, float distance)
        {
            const auto a = juce::degreesToRadians (degrees);
            return juce::Point<float> (96.0f + distance * std::sin (a), 100.0f - distance * std::cos (a));
        };

        EXPECT_TRUE (pointer.contains (along (c.degrees, 45.0f), 0.01f));
        EXPECT_FALSE (pointer.contains (along (c.degrees + 20.0f, 45.0f), 0.01f));
        EXPECT_FALSE (pointer.contains (along (c.degrees - 20.0f, 45.0f), 0.01f));
    }
}

TEST (RotarySlidersLook, DrawsInTheThemesTextColourAndTheCallbacksText)
{
    for (int themeRow : { 0, 5 })
    {
        SCOPED_TRACE (themeRow);
        KnobFixture f (49, 57, "HP");
        f.processor.currentTheme = themeRow;
        DrawingRecorder r (f.knob);

        ASSERT_EQ (r.ofKind (Fill::glyph).size(), 2u);

        for (auto& fill : r.fills)
            EXPECT_EQ (fill.colour, f.theme().text);
    }

    // The text follows the callback at every draw.
    KnobFixture f (49, 57, "");
    juce::String shown = "Rls";
    f.look.labelCallback = [&shown] (juce::String& t)
    { t = shown; };
    EXPECT_EQ (DrawingRecorder (f.knob).ofKind (Fill::glyph).size(), 3u);
    shown = "50ms";
    EXPECT_EQ (DrawingRecorder (f.knob).ofKind (Fill::glyph).size(), 4u);
}

TEST (RotarySlidersLook, DefaultCallbackDrawsNoText)
{
    KnobFixture f (49, 57, "");
    DrawingRecorder r (f.knob);
    EXPECT_TRUE (r.ofKind (Fill::glyph).empty());
    EXPECT_EQ (r.ofKind (Fill::path).size(), 2u);
}

TEST (RotarySlidersLook, TextOfASquareKnobIsCutByTheSlidersEdge)
{
    KnobFixture f (80, 80);
    DrawingRecorder r (f.knob);
    // Baseline 83, three pixels below the knob: the letters' feet are cut off.
    const auto ink = GuiHarness::boundsOfColour (r.image, f.theme().text, 200);
    EXPECT_EQ (ink.getBottom(), 80);
    EXPECT_EQ (GuiHarness::countPixels (r.image, { 0, 79, 80, 1 }, f.theme().text, 200) > 0, true);
}

#include "editor/MainSideSlidersLook.h"

#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "support/GuiHarness.h"
#include "support/PointerHover.h"
#include "support/ScopedLineThickness.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The Mid slider and the vectorscope where the default 400 x 400 window puts them (slider 98 x 184
// at (13, 85), scope 247 x 247 at (76, 66)), with the column's title label, in one component.
struct SliderFixture : public juce::Component
{
    explicit SliderFixture (const juce::String& id = "width")
    {
        slider.setComponentID (id);
        slider.setLookAndFeel (&look);

        if (auto* parameter = processor.parameters.getParameter (id))
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, parameter->paramID, slider);

        addAndMakeVisible (scope);
        addAndMakeVisible (slider);
        GuiHarness::layOut (*this, 400, 400);
    }

    ~SliderFixture() override { slider.setLookAndFeel (nullptr); }

    void resized() override
    {
        scope.setBounds (76, 66, 247, 247);
        slider.setBounds (13, 85, 98, 184);
    }

    void set (const char* id, float value) { processor.parameters.getParameter (id)->setValueNotifyingHost (value); }
    const ColourTheme& theme() const { return (*processor.themeTable)[(size_t) processor.currentTheme]; }

    // The slider alone, over a colour that no theme uses.
    juce::Image render() { return GuiHarness::renderOver (slider, juce::Colour (0xffff00ff)); }

    ScopedLineThickness strokes { 400.0f };
    VELKAudioProcessor processor;
    Vectorscope scope { processor };
    juce::Label title;
    MainSideSlidersLook look { processor, scope, &title };
    juce::Slider slider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

juce::Point<float> startOf (const juce::Path& path)
{
    juce::Path::Iterator it (path);
    it.next();
    return { it.x1, it.y1 };
}
} // namespace

TEST (MainSideSlidersLook, WidthBarHugsTheScopeAtTheDefaultWindow)
{
    SliderFixture f;
    const auto geo = f.look.geometryFor (f.slider);
    constexpr float tolerance = 0.01f;

    EXPECT_TRUE (geo.isWidth);
    GuiHarness::expectRectNear (geo.bar, { 2.0f, 2.0f, 94.0f, 180.0f });
    EXPECT_NEAR (geo.corner, 4.7f, tolerance);
    EXPECT_NEAR (geo.radius, 133.65f, tolerance);
    EXPECT_NEAR (geo.topRound, 15.268f, 0.001f);
    EXPECT_NEAR (geo.bottomRound, 12.723f, 0.001f);
    EXPECT_NEAR (geo.centre.x, 186.5f, tolerance);
    EXPECT_NEAR (geo.centre.y, 104.5f, tolerance);
    EXPECT_NEAR (geo.xTop, 100.73f, tolerance);
    EXPECT_NEAR (startOf (geo.outline).x, 85.46f, tolerance);
    EXPECT_NEAR (startOf (geo.outline).y, 2.0f, tolerance);
    EXPECT_NEAR (geo.p1.x, 85.24f, tolerance);
    EXPECT_NEAR (geo.p1.y, 17.27f, tolerance);
    EXPECT_NEAR (geo.p2.x, 69.60f, tolerance);
    EXPECT_NEAR (geo.p2.y, 169.28f, tolerance);
    EXPECT_NEAR (geo.xBottom - geo.bottomRound, 64.89f, tolerance);
    EXPECT_NEAR (geo.p2Angle, -2.0768f, 0.0001f);
    EXPECT_NEAR (geo.p1Angle, -0.8597f, 0.0001f);

    // The arc's leftmost point, x 52.85, level with the centre: the bar is narrowest there, widest
    // at the top and narrower at the bottom.
    EXPECT_TRUE (geo.outline.contains (52.0f, 104.5f));
    EXPECT_FALSE (geo.outline.contains (53.7f, 104.5f));
    EXPECT_TRUE (geo.outline.contains (91.0f, 5.0f));
    EXPECT_FALSE (geo.outline.contains (95.0f, 5.0f));
    EXPECT_TRUE (geo.outline.contains (68.0f, 181.0f));
    EXPECT_FALSE (geo.outline.contains (72.0f, 181.0f));
}

TEST (MainSideSlidersLook, AnyIdButWidthIsDrawnAsStereoizeOnTheRightOfTheCircle)
{
    for (const auto* id : { "stereoize", "Width", "" })
    {
        SCOPED_TRACE (id);
        SliderFixture f (id);
        // The Side column's slider of the default window: 98 x 184 at (289, 85).
        f.slider.setBounds (289, 85, 98, 184);
        const auto geo = f.look.geometryFor (f.slider);

        EXPECT_FALSE (geo.isWidth);
        EXPECT_NEAR (geo.centre.x, 76.0f + 123.5f - 289.0f, 0.01f);
        // The mirror of the Mid bar: the circle's right side crosses the top at centre + 85.77.
        EXPECT_NEAR (geo.xTop - geo.centre.x, 186.5f - 100.73f, 0.01f);
        EXPECT_NEAR (startOf (geo.outline).x, geo.xBottom + geo.bottomRound, 0.01f);
        EXPECT_NEAR (startOf (geo.outline).y, 182.0f, 0.01f);
        EXPECT_TRUE (geo.outline.contains (94.0f, 104.5f));
        EXPECT_FALSE (geo.outline.contains (geo.centre.x + 133.65f - 1.0f, 104.5f));

        f.render();
        EXPECT_EQ (f.title.getText(), "Stereoize");
    }
}

TEST (MainSideSlidersLook, FillRisesFromTheBottomToTheValueInsideAnOutlineAlwaysDrawn)
{
    SliderFixture f;
    const auto& t = f.theme();

    struct Case
    {
        float value;
        int top; // first row the fill may reach; the clip starts at (int)(bottom - 180 * value)
    };

    for (const auto c : { Case { 0.5f, 92 }, Case { 0.0f, 182 }, Case { 1.0f, 2 }, Case { 0.25f, 137 } })
    {
        SCOPED_TRACE (c.value);
        f.set ("width", c.value);
        ASSERT_FLOAT_EQ ((float) f.slider.getValue(), c.value);
        const auto image = f.render();

        const auto fill = GuiHarness::boundsOfColour (image, t.accent);

        if (c.value == 0.0f)
        {
            EXPECT_TRUE (fill.isEmpty());
        }
        else
        {
            EXPECT_GE (fill.getY(), c.top);
            EXPECT_LE (fill.getY(), c.top + 3); // under the outline's stroke at the top
            EXPECT_GE (fill.getX(), 2);
            EXPECT_LE (fill.getBottom(), 182);
        }

        // The outline in the text colour around the whole bar, whatever the value.
        const auto outline = GuiHarness::boundsOfColour (image, t.text, 8);
        EXPECT_LE (outline.getX(), 2);
        EXPECT_LE (outline.getY(), 2);
        EXPECT_GE (outline.getBottom(), 182);
    }
}

TEST (MainSideSlidersLook, HoveringWritesTheValueTextIntoTheTitleAndLeavingTheName)
{
    SliderFixture f;
    PointerHover pointer (f);
    f.render();
    EXPECT_EQ (f.title.getText(), "Width");

    pointer.moveOver (f.slider);
    ASSERT_TRUE (f.slider.isMouseOverOrDragging());
    f.render();
    EXPECT_EQ (f.title.getText(), "100%");

    pointer.leave();
    f.render();
    EXPECT_EQ (f.title.getText(), "Width");
}

TEST (MainSideSlidersLook, TheWholeHeightIsTheDragRange)
{
    SliderFixture f;
    EXPECT_EQ (f.look.getSliderThumbRadius (f.slider), 0);

    // A press at the bar's top row sets the maximum, one at its bottom row the minimum.
    GuiHarness::pressOn (f.slider, { 40.0f, 0.0f });
    GuiHarness::releaseOn (f.slider, { 40.0f, 0.0f });
    EXPECT_FLOAT_EQ ((float) f.slider.getValue(), 1.0f);
    GuiHarness::pressOn (f.slider, { 40.0f, 184.0f });
    GuiHarness::releaseOn (f.slider, { 40.0f, 184.0f });
    EXPECT_FLOAT_EQ ((float) f.slider.getValue(), 0.0f);
}

// In the window itself: the arc follows the scope at every size, and every square root stays real
// (the bar's top row lies about 0.77 of the radius from the centre).
TEST (MainSideSlidersLook, InTheWindowTheBarsTopRowStaysWithinTheRadiusAtEverySize)
{
    TempHome home;
    VELKAudioProcessor processor;
    ScopedLineThickness restore (400.0f);
    VELKAudioProcessorEditor editor (processor);

    struct Case
    {
        int side;
        float distance, radius;
    };

    for (const auto c : { Case { 400, 102.5f, 133.65f }, Case { 600, 153.0f, 200.2f }, Case { 1500, 380.5f, 501.05f } })
    {
        SCOPED_TRACE (c.side);
        editor.setSize (c.side, c.side);

        for (auto* column : { &editor.midSettings, &editor.sideSettings })
        {
            const auto geo = column->mainSliderLook.geometryFor (column->mainSlider);
            EXPECT_NEAR (geo.centre.y - geo.bar.getY(), c.distance, 0.01f);
            EXPECT_NEAR (geo.radius, c.radius, 0.01f);

            for (auto v : { geo.xTop, geo.xBottom, geo.p1.x, geo.p2.x, geo.p1Angle, geo.p2Angle })
                EXPECT_TRUE (std::isfinite (v));

            // The bar hugs the scope's circle without covering any of it.
            const auto circle = editor.vectorscope.plot.getWidth() * 0.5f;
            int covered = 0;

            for (int step = 0; step < 360; ++step)
            {
                const auto angle = juce::degreesToRadians ((float) step);
                covered += geo.outline.contains (geo.centre.x + circle * std::sin (angle), geo.centre.y - circle * std::cos (angle)) ? 1 : 0;
            }

            EXPECT_EQ (covered, 0);
        }
    }
}

// A host that scales the window for its display (the framework sets a transform on the editor)
// scales the screen positions of scope and slider alike; the arc stays on the scope.
TEST (MainSideSlidersLook, AHostsDisplayScaleLeavesTheArcOnTheScope)
{
    TempHome home;
    VELKAudioProcessor processor;
    ScopedLineThickness restore (400.0f);
    VELKAudioProcessorEditor editor (processor);

    for (auto* column : { &editor.midSettings, &editor.sideSettings })
    {
        const auto unscaled = column->mainSliderLook.geometryFor (column->mainSlider);
        editor.setScaleFactor (1.5f);
        const auto scaled = column->mainSliderLook.geometryFor (column->mainSlider);
        editor.setScaleFactor (1.0f);

        EXPECT_NEAR (scaled.centre.x, unscaled.centre.x, 0.001f);
        EXPECT_NEAR (scaled.centre.y, unscaled.centre.y, 0.001f);
        EXPECT_TRUE (scaled.outline == unscaled.outline);
    }
}

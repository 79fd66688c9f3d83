/*
 * Exercises one editor column at a time, built over its own processor at 147 x 297, by driving it
 * from one end and reading the result at the other. A test sets a parameter and looks at the
 * control, or moves, hovers or clicks a control and looks at the parameter. Geometry, stacking
 * order and click flags are read straight from the column's members. Label colours are read only
 * after a render, because painting is what is expected to bring them up to date. Tests share no
 * column or processor, so their order does not matter.
 */
#include "editor/SideSettings.h"

#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"
#include "support/GuiHarness.h"
#include "support/PointerHover.h"
#include "support/ScopedLineThickness.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using R = juce::Rectangle<int>;

// One column of the default 400 x 400 window (147 x 297), Mid (index 0) or Side, over a processor
// of its own; the scope is only stored by the column.
struct ColumnFixture
{
    // The column is built from the processor and the scope, and members are initialised in
    // declaration order, so both must stay declared above it. Destruction runs in reverse, which
    // lets the column go before what it was built from.
    explicit ColumnFixture (int index) : column (processor, index, scope)
    {
        // JUCE components start out invisible, and an invisible one is skipped when the component
        // under a point is looked up.
        column.setVisible (true);
        GuiHarness::layOut (column, 147, 297);
    }

    // getParameter gives null for an unknown ID and the result is dereferenced at once, so the ID
    // must be one the processor registers.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }
    // Looks up currentTheme on each call, so a test that switches themes gets the new row without
    // refreshing anything.
    const ColourTheme& theme() const { return (*processor.themeTable)[(size_t) processor.currentTheme]; }

    ScopedLineThickness strokes { 400.0f };
    VELKAudioProcessor processor;
    Vectorscope scope { processor };
    SideSettings column;
};

// Returns only the component's own flag; the one for its children is fetched because the call
// needs both, then dropped.
bool takesClicks (const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self;
}
} // namespace

TEST (SideSettings, BothColumnsLayOutAsMirrorImagesAtTheDefaultWindow)
{
    struct Case
    {
        int index;
        R main, amount, bypass, autoGain;
        juce::Justification justification;
    };

    // Most Side rectangles are reflections, x = 147 - x - width: the main slider gives 147 - 0 -
    // 98 = 49 and the bypass toggle 147 - 0 - 74 = 73. The auto gain area is not: it keeps its
    // offset of 58 inside the main slider, so it lands at 49 + 58 = 107.
    const Case cases[] = {
        { 0, { 0, 19, 98, 184 }, { 0, 223, 98, 16 }, { 0, 204, 74, 18 }, { 58, 21, 24, 24 }, juce::Justification::left },
        // The Side column's "A" toggle is never placed in the column.
        { 1, { 49, 19, 98, 184 }, { 49, 223, 98, 16 }, { 73, 204, 74, 18 }, { 107, 21, 24, 24 }, juce::Justification::right },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        ColumnFixture f (c.index);
        auto& col = f.column;

        // Rows follow each other with a gap of one pixel: the title ends at 18 and the slider
        // starts at 19, then 203 and 204, 222 and 223, 239 and 240. The three knobs share the
        // width equally, 147 / 3 = 49.
        EXPECT_EQ (col.title.getBounds(), R (0, 0, 147, 18));
        EXPECT_EQ (col.noiseLabel.getBounds(), R (0, 204, 147, 18));
        EXPECT_EQ (col.releaseKnob.getBounds(), R (0, 240, 49, 57));
        EXPECT_EQ (col.lowCutKnob.getBounds(), R (49, 240, 49, 57));
        EXPECT_EQ (col.highCutKnob.getBounds(), R (98, 240, 49, 57));
        EXPECT_EQ (col.mainSlider.getBounds(), c.main);
        EXPECT_EQ (col.noiseAmountSlider.getBounds(), c.amount);
        EXPECT_EQ (col.noiseBypassButton.getBounds(), c.bypass);
        EXPECT_EQ (col.autoGainArea, c.autoGain);
        EXPECT_EQ (col.title.getJustificationType(), c.justification);
        EXPECT_EQ (col.noiseLabel.getJustificationType(), c.justification);
        EXPECT_FLOAT_EQ (col.title.getFont().getHeight(), 18.0f / 1.1f);
        EXPECT_FLOAT_EQ (col.noiseLabel.getFont().getHeight(), 18.0f / 1.1f);
        // Only typeface names are compared, so the 10 need not match the label's height.
        EXPECT_EQ (col.title.getFont().getTypefaceName(), getCustomFont (10.0f).getTypefaceName());
        // A JUCE label has a non-zero border by default, which would inset the text from the
        // column's edge.
        EXPECT_TRUE (col.title.getBorderSize().getTopAndBottom() == 0 && col.title.getBorderSize().getLeftAndRight() == 0);
    }
}

TEST (SideSettings, ChildrenStackFromTheTitleToTheBypassToggleOnTop)
{
    ColumnFixture mid (0), side (1);
    auto& m = mid.column;
    auto& s = side.column;

    // Children are listed from back to front and compared in order. The bypass toggle overlaps the
    // noise label's row, so it must come last to receive the clicks there.
    const juce::Array<juce::Component*> midOrder { &m.title, &m.mainSlider, &m.autoGainButton, &m.noiseLabel, &m.noiseAmountSlider,
                                                   &m.releaseKnob, &m.lowCutKnob, &m.highCutKnob, &m.noiseBypassButton };
    const juce::Array<juce::Component*> sideOrder { &s.title, &s.mainSlider, &s.noiseLabel, &s.noiseAmountSlider,
                                                    &s.releaseKnob, &s.lowCutKnob, &s.highCutKnob, &s.noiseBypassButton };
    EXPECT_EQ (m.getChildren(), midOrder);
    EXPECT_EQ (s.getChildren(), sideOrder);

    // The Side column has no "A" toggle: "widthAutoGain" is reachable from the Mid column only.
    EXPECT_EQ (s.autoGainButton.getParentComponent(), nullptr);
    EXPECT_EQ (s.autoGainAttachment, nullptr);
    EXPECT_EQ (m.autoGainButton.getComponentID(), "A");
}

TEST (SideSettings, EveryControlFollowsAndSetsItsOwnParameter)
{
    struct Case
    {
        int index;
        // A pointer to member lets the table name a slider before any column exists; it is
        // resolved against each case's fixture.
        juce::Slider SideSettings::*slider;
        const char* id;
    };

    const Case sliders[] = {
        { 0, &SideSettings::mainSlider, "width" },
        { 0, &SideSettings::noiseAmountSlider, "noiseMidAmt" },
        { 0, &SideSettings::releaseKnob, "noiseMidRls" },
        { 0, &SideSettings::lowCutKnob, "noiseMidLowCut" },
        { 0, &SideSettings::highCutKnob, "noiseMidHighCut" },
        { 1, &SideSettings::mainSlider, "stereoize" },
        { 1, &SideSettings::noiseAmountSlider, "noiseSideAmt" },
        { 1, &SideSettings::releaseKnob, "noiseSideRls" },
        { 1, &SideSettings::lowCutKnob, "noiseSideLowCut" },
        { 1, &SideSettings::highCutKnob, "noiseSideHighCut" },
    };

    for (const auto& c : sliders)
    {
        SCOPED_TRACE (c.id);
        ColumnFixture f (c.index);
        auto& slider = f.column.*(c.slider);
        auto& parameter = f.parameter (c.id);

        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        // Both sides use the normalised 0 to 1 range, even for the cut-off knobs, so 0.3 must come
        // back as 0.3 and not as a frequency. The slider has to follow within this call, as no
        // messages are pumped before it is read.
        parameter.setValueNotifyingHost (0.3f);
        EXPECT_NEAR (slider.getValue(), 0.3, 1.0e-6);
        // The synchronous notification runs the slider's listeners before the call returns, so the
        // parameter can be read on the next line.
        slider.setValue (0.8, juce::sendNotificationSync);
        EXPECT_NEAR (parameter.getValue(), 0.8f, 1.0e-6f);
    }

    // The looks tell the sliders apart by these IDs.
    ColumnFixture mid (0), side (1);
    EXPECT_EQ (mid.column.mainSlider.getComponentID(), "width");
    EXPECT_EQ (side.column.mainSlider.getComponentID(), "stereoize");
    EXPECT_EQ (mid.column.noiseAmountSlider.getComponentID(), "noiseMidAmt");
    EXPECT_EQ (side.column.noiseAmountSlider.getComponentID(), "noiseSideAmt");

    struct Toggle
    {
        ColumnFixture& fixture;
        juce::ToggleButton& button;
        const char* id;
    };

    // These rows reuse the two fixtures above, which works because each row touches a different
    // parameter. Toggle holds references, so the fixtures must outlive the loop.
    for (const auto& t : { Toggle { mid, mid.column.autoGainButton, "widthAutoGain" },
                           Toggle { mid, mid.column.noiseBypassButton, "bypassNoiseMid" },
                           Toggle { side, side.column.noiseBypassButton, "bypassNoiseSide" } })
    {
        SCOPED_TRACE (t.id);
        t.fixture.parameter (t.id).setValueNotifyingHost (1.0f);
        EXPECT_TRUE (t.button.getToggleState());
        t.button.setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (t.fixture.parameter (t.id).getValue(), 0.0f);
    }
}

TEST (SideSettings, KnobsShowTheirValueWhileHoveredAndTheirNameOtherwise)
{
    struct Case
    {
        juce::Slider SideSettings::*knob;
        RotarySlidersLook SideSettings::*look;
        const char* id;
        const char* typed;
        const char* hovered;
        const char* idle;
    };

    // Cut-off texts lose "Hz" and the space but keep the multiplier: "1.5 kHz" becomes "1.5k", and
    // "20 Hz" becomes "20".
    const Case cases[] = {
        { &SideSettings::lowCutKnob, &SideSettings::lowCutLook, "noiseMidLowCut", "20 Hz", "20", "HP" },
        { &SideSettings::lowCutKnob, &SideSettings::lowCutLook, "noiseMidLowCut", "1.5 kHz", "1.5k", "HP" },
        { &SideSettings::highCutKnob, &SideSettings::highCutLook, "noiseMidHighCut", "20 kHz", "20k", "LP" },
        { &SideSettings::highCutKnob, &SideSettings::highCutLook, "noiseMidHighCut", "2.5 kHz", "2.5k", "LP" },
        // The release shows its whole text, unit included.
        { &SideSettings::releaseKnob, &SideSettings::releaseLook, "noiseMidRls", "50ms", "50ms", "Rls" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + c.typed);
        ColumnFixture f (0);
        auto& parameter = f.parameter (c.id);
        // The parameter's own parser turns the text into the normalised value that the setter
        // takes, so a case depends on parsing as well as on the look.
        parameter.setValueNotifyingHost (parameter.getValueForText (c.typed));
        auto& knob = f.column.*(c.knob);
        auto& look = f.column.*(c.look);
        PointerHover pointer (f.column);
        juce::String text;

        pointer.moveOver (knob);
        // The callback is called directly, without painting, and writes into the string it is
        // given. The same string is passed again after the pointer leaves, so the name must
        // replace the value left in it.
        look.labelCallback (text);
        EXPECT_EQ (text, c.hovered);

        pointer.leave();
        look.labelCallback (text);
        EXPECT_EQ (text, c.idle);
    }
}

TEST (SideSettings, BypassingANoisePathDimsItsLabelAndStopsItsAmountBar)
{
    ColumnFixture mid (0), side (1);
    // Each fixture has its own processor, so the Mid column stays unbypassed and serves as the
    // reference.
    side.parameter ("bypassNoiseSide").setValueNotifyingHost (1.0f);

    for (auto* f : { &mid, &side })
        GuiHarness::render (f->column);

    const auto text = side.theme().text;
    // 0x33 is 51 of 255, an opacity of 20 %.
    EXPECT_EQ (side.column.noiseLabel.findColour (juce::Label::textColourId), text.withAlpha ((juce::uint8) 0x33));
    EXPECT_FALSE (takesClicks (side.column.noiseAmountSlider));
    EXPECT_EQ (mid.column.noiseLabel.findColour (juce::Label::textColourId), text);
    EXPECT_TRUE (takesClicks (mid.column.noiseAmountSlider));

    // A click on the bar of the bypassed path reaches the column, not the bar.
    const auto onBar = side.column.noiseAmountSlider.getBounds().getCentre().toFloat();
    // The bar's bounds { 49, 223, 98, 16 } put this point at (98, 231). The same point is tried
    // again once the bypass is off, so only the bypass can explain the different result.
    EXPECT_NE (GuiHarness::componentAt (side.column, onBar), &side.column.noiseAmountSlider);

    side.parameter ("bypassNoiseSide").setValueNotifyingHost (0.0f);
    GuiHarness::render (side.column);
    EXPECT_EQ (side.column.noiseLabel.findColour (juce::Label::textColourId), text);
    EXPECT_EQ (GuiHarness::componentAt (side.column, onBar), &side.column.noiseAmountSlider);
}

TEST (SideSettings, OnlyTheCoveredHalfOfTheNoiseLabelSwitchesThePathOff)
{
    struct Case
    {
        int index;
        const char* id;
        // Mid's toggle spans x 0 to 74, so 30 hits it and 110 misses; Side's spans 73 to 147, so
        // the two swap. The row starts at 204 and is 18 high, hence y = 213.
        float covered, uncovered; // x in the noise row, at its middle height
    };

    for (const auto c : { Case { 0, "bypassNoiseMid", 30.0f, 110.0f }, Case { 1, "bypassNoiseSide", 110.0f, 30.0f } })
    {
        SCOPED_TRACE (c.id);
        ColumnFixture f (c.index);
        auto& bypass = f.parameter (c.id);

        // The miss comes first, while the bypass is still 0, so a click that wrongly switched it
        // on would show.
        EXPECT_NE (GuiHarness::clickAt (f.column, { c.uncovered, 213.0f }), &f.column.noiseBypassButton);
        EXPECT_EQ (bypass.getValue(), 0.0f);

        EXPECT_EQ (GuiHarness::clickAt (f.column, { c.covered, 213.0f }), &f.column.noiseBypassButton);
        EXPECT_EQ (bypass.getValue(), 1.0f);
        EXPECT_FALSE (takesClicks (f.column.noiseAmountSlider));

        // The toggle must still be hit while the path is bypassed, or it could not be switched
        // back on with the mouse.
        GuiHarness::clickAt (f.column, { c.covered, 213.0f });
        EXPECT_EQ (bypass.getValue(), 0.0f);
        EXPECT_TRUE (takesClicks (f.column.noiseAmountSlider));
    }
}

TEST (SideSettings, TheTitleTakesTheCurrentThemesTextColourAtEveryPaint)
{
    ColumnFixture f (1);

    for (int row = 0; row < 11; ++row)
    {
        SCOPED_TRACE (row);
        // The theme is assigned directly and the column is not told, so the render that follows
        // has to pick it up. The expected colour comes from the same row through theme().
        f.processor.currentTheme = row;
        GuiHarness::render (f.column);
        EXPECT_EQ (f.column.title.findColour (juce::Label::textColourId), f.theme().text);
        EXPECT_EQ (f.column.noiseLabel.findColour (juce::Label::textColourId), f.theme().text);
    }
}

TEST (SideSettings, NoiseBypassToggleDrawsNoPixelYetTakesClicks)
{
    ScopedLineThickness strokes (400.0f);
    SideSettings::BassMonoButtonLook look;
    juce::ToggleButton toggle;
    toggle.setLookAndFeel (&look);
    toggle.setVisible (true);
    GuiHarness::layOut (toggle, 74, 18);

    auto expectBlank = [&]
    {
        // 74 * 18 = 1332 is the toggle's whole area, so one drawn pixel is enough to fail.
        const auto image = GuiHarness::render (toggle);
        EXPECT_EQ (GuiHarness::countPixels (image, image.getBounds(), juce::Colours::transparentBlack), 74 * 18);
    };

    expectBlank();
    GuiHarness::hover (toggle);
    // Press and release share a point inside the toggle, since a JUCE button counts a click only
    // when it is released over itself. The blank check thus covers the idle, pressed and
    // switched-on states.
    GuiHarness::pressOn (toggle, { 10.0f, 9.0f });
    expectBlank();
    GuiHarness::releaseOn (toggle, { 10.0f, 9.0f });
    EXPECT_TRUE (toggle.getToggleState());
    expectBlank();

    // JUCE expects no component to be using a look when that look is destroyed; detaching it here
    // keeps that true whatever the declaration order.
    toggle.setLookAndFeel (nullptr);
}

/*
 * Paints two horizontal amount sliders through their looks and checks the recorded paths, the
 * rendered pixels and the text left in each slider's label. Parameter values reach the sliders
 * through attachments, while the bypass parameters and the theme row are set on the processor. The
 * labels change as a side effect of painting, so a test has to draw again after a change of value
 * or hover before it reads them.
 */
#include "editor/NoiseAmountSlidersLook.h"

#include "engine/PluginProcessor.h"
#include "support/DrawingRecorder.h"
#include "support/GuiHarness.h"
#include "support/PointerHover.h"
#include "support/ScopedLineThickness.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Fill = DrawingRecorder::Fill;

// The Mid and Side amount bars of the default window (98 x 16, stroke 4) with their labels,
// bound to their parameters as the columns bind them, side by side in one component.
struct BarsFixture : public juce::Component
{
    // Member order matters: the look is given the label's address, so the label comes first, and
    // the attachment comes last so that it is destroyed before the slider it is tied to.
    struct Bar
    {
        Bar (VELKAudioProcessor& p, const juce::String& id) : look (p, &label)
        {
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setComponentID (id);
            slider.setLookAndFeel (&look);
            slider.setVisible (true);

            // An ID that names no parameter leaves the slider unattached, so such a bar can still
            // be drawn and hovered.
            if (p.parameters.getParameter (id) != nullptr)
                attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (p.parameters, id, slider);
        }

        // Unhooks the look while slider and look both still exist.
        ~Bar() { slider.setLookAndFeel (nullptr); }

        juce::Label label;
        NoiseAmountSlidersLook look;
        juce::Slider slider;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    explicit BarsFixture (const juce::String& secondId = "noiseSideAmt")
        : mid (processor, "noiseMidAmt"), side (processor, secondId)
    {
        // Children paint in the order they are added, so in a recording of the whole fixture paths
        // 0 and 1 are the Mid bar's fill and outline, and 2 and 3 the Side bar's.
        for (auto* bar : { &mid, &side })
            addAndMakeVisible (bar->slider);

        GuiHarness::layOut (*this, 200, 16);
    }

    void resized() override
    {
        // Two bars of 98 with a gap of 4 make up the width of 200.
        mid.slider.setBounds (0, 0, 98, 16);
        side.slider.setBounds (102, 0, 98, 16);
    }

    const ColourTheme& theme() const { return (*processor.themeTable)[(size_t) processor.currentTheme]; }
    void set (const char* id, float value) { processor.parameters.getParameter (id)->setValueNotifyingHost (value); }

    ScopedLineThickness strokes { 400.0f };
    // Must stay above the bars, whose looks and attachments are built from it and have to be gone
    // before it is destroyed.
    VELKAudioProcessor processor;
    Bar mid, side;
};

} // namespace

TEST (NoiseAmountSlidersLook, FillGrowsFromTheLeftWithTheAmountInsideAFixedOutline)
{
    for (float amount : { 0.0f, 0.5f, 1.0f, 0.25f })
    {
        SCOPED_TRACE (amount);
        BarsFixture f;
        f.set ("noiseMidAmt", amount);
        DrawingRecorder r (f.mid.slider);
        const auto paths = r.ofKind (Fill::path);

        // The bar (2, 2, 94, 12) with corners of 12 / 5; the fill is a path even when empty.
        ASSERT_EQ (paths.size(), 2u);
        EXPECT_TRUE (paths[0].outline == roundedRectanglePath ({ 2.0f, 2.0f, 94.0f * amount, 12.0f }, 2.4f));
        EXPECT_EQ (paths[0].colour, f.theme().accent);
        // A stroke of 4 centred on the bar's edge covers 2 pixels to either side, so it reaches
        // from the slider's edge at 0 to 4 inside.
        EXPECT_TRUE (paths[1].outline == strokeOutline (roundedRectanglePath ({ 2.0f, 2.0f, 94.0f, 12.0f }, 2.4f), 4.0f));
        EXPECT_EQ (paths[1].colour, f.theme().text);

        // By pixels, inside the outline: accent up to the fill's end (2 + 94 x amount), nothing after it.
        const auto end = 2 + (int) (94.0f * amount);
        // The samples start at 5 and stop before 92, clear of the outline, and the filled one also
        // ends 3 pixels short of the fill. At 0.5 the end is 49: columns 5 to 45 must be accent
        // and 50 to 91 empty. At 0 the filled area has no width, and at 1 the empty one has none.
        const juce::Rectangle<int> filled (5, 5, juce::jmax (0, juce::jmin (end, 92) - 3 - 5), 6);
        // One past the end, because the fill may stop within a pixel: at 0.25 it ends at 25.5, so
        // column 25 is partly covered and the empty area starts at 26.
        const auto emptyFrom = juce::jlimit (5, 92, end + 1);
        const juce::Rectangle<int> empty (emptyFrom, 5, 92 - emptyFrom, 6);
        EXPECT_EQ (GuiHarness::countPixels (r.image, filled, f.theme().accent), filled.getWidth() * filled.getHeight());
        EXPECT_EQ (GuiHarness::countPixels (r.image, empty, juce::Colours::transparentBlack), empty.getWidth() * empty.getHeight());
    }
}

TEST (NoiseAmountSlidersLook, BypassedPathFadesItsOwnFillOnly)
{
    for (int themeRow : { 0, 3, 9 })
    {
        SCOPED_TRACE (themeRow);
        BarsFixture f;
        f.processor.currentTheme = themeRow;
        f.set ("noiseMidAmt", 1.0f);
        f.set ("noiseSideAmt", 1.0f);
        f.set ("bypassNoiseMid", 1.0f);

        DrawingRecorder r (f);
        const auto paths = r.ofKind (Fill::path);
        ASSERT_EQ (paths.size(), 4u);
        // Only the alpha differs from the normal fill: 0x33 is 51, and 51 / 255 is 0.2.
        EXPECT_EQ (paths[0].colour, f.theme().accent.withAlpha ((juce::uint8) 0x33));
        EXPECT_EQ (paths[1].colour, f.theme().text);
        EXPECT_EQ (paths[2].colour, f.theme().accent);
        EXPECT_EQ (paths[3].colour, f.theme().text);

        // Over the background, the faded fill is a fifth of the accent.
        const auto image = GuiHarness::renderOver (f, f.theme().background);
        const auto expected = f.theme().background.interpolatedWith (f.theme().accent.withAlpha (1.0f), 0x33 / 255.0f);
        // Row 8 is the middle of the bars; x 50 falls in the Mid fill and 150 in the Side fill,
        // while 0 below is on the Mid outline. The tolerance of 2 allows for rounding in the
        // blend.
        EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 50, 8), expected, 2)) << GuiHarness::pixel (image, 50, 8).toString();
        EXPECT_EQ (GuiHarness::pixel (image, 150, 8), f.theme().accent);
        EXPECT_EQ (GuiHarness::pixel (image, 0, 8), f.theme().text);
    }
}

TEST (NoiseAmountSlidersLook, LabelShowsTheValueTextWhileHovered)
{
    BarsFixture f;
    PointerHover pointer (f);
    f.set ("bypassNoiseSide", 1.0f); // bypass changes the fill, not the label

    DrawingRecorder idle (f);
    EXPECT_EQ (f.mid.label.getText(), "Noise Mid");
    EXPECT_EQ (f.side.label.getText(), "Noise Side");

    pointer.moveOver (f.mid.slider);
    ASSERT_TRUE (f.mid.slider.isMouseOverOrDragging());
    DrawingRecorder hovered (f);
    EXPECT_EQ (f.mid.label.getText(), "-inf");
    EXPECT_EQ (f.side.label.getText(), "Noise Side");

    f.set ("noiseMidAmt", 1.0f);
    // A temporary recorder, built only to repaint the slider so that its label takes the new
    // value.
    DrawingRecorder (f.mid.slider);
    EXPECT_EQ (f.mid.label.getText(), f.processor.parameters.getParameter ("noiseMidAmt")->getText (1.0f, 128));

    pointer.moveOver (f.side.slider);
    // Draws both bars, since the one just left needs a paint of its own to get its name back.
    DrawingRecorder moved (f);
    EXPECT_EQ (f.mid.label.getText(), "Noise Mid");
    EXPECT_EQ (f.side.label.getText(), f.processor.parameters.getParameter ("noiseSideAmt")->getText (0.0f, 128));

    pointer.leave();
    DrawingRecorder left (f);
    EXPECT_EQ (f.side.label.getText(), "Noise Side");
}

TEST (NoiseAmountSlidersLook, AnyOtherIdIsTheSideChannel)
{
    for (const juce::String id : { "noiseSideAmt", "noiseMidRls", "", "NOISEMIDAMT" })
    {
        SCOPED_TRACE (id);
        BarsFixture f (id);
        PointerHover pointer (f);
        f.side.slider.setValue (1.0);
        // With only the Side bypass set, a faded fill shows that the look took the ID for the Side
        // channel, even for one containing "Mid" or differing from the Mid ID only in case.
        f.set ("bypassNoiseSide", 1.0f);

        pointer.moveOver (f.side.slider);
        DrawingRecorder r (f.side.slider);
        EXPECT_EQ (r.ofKind (Fill::path).at (0).colour, f.theme().accent.withAlpha ((juce::uint8) 0x33));

        // The text is that of the parameter the ID names; one that names none keeps the channel's name.
        auto* parameter = f.processor.parameters.getParameter (id);
        // Uses the parameter's value at this moment, not the 1.0 given to the slider.
        EXPECT_EQ (f.side.label.getText(), parameter != nullptr ? parameter->getText (parameter->getValue(), 128) : "Noise Side");
    }
}

TEST (NoiseAmountSlidersLook, ReservesNoThumbMarginSoTheWholeWidthIsTheRange)
{
    BarsFixture f;
    // JUCE insets a linear slider's range by the thumb radius, so 0 lets the values span the full
    // 98 pixels, although the drawn bar runs from 2 to 96.
    EXPECT_EQ (f.mid.look.getSliderThumbRadius (f.mid.slider), 0);
    EXPECT_FLOAT_EQ (f.mid.slider.getPositionOfValue (0.0), 0.0f);
    EXPECT_FLOAT_EQ (f.mid.slider.getPositionOfValue (1.0), 98.0f);
}

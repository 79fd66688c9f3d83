#include "kit/BasicSlider.h"

#include "kit/CustomFont.h"
#include "support/GuiHarness.h"
#include "support/ParameterStateDouble.h"

#include <gtest/gtest.h>

namespace
{
struct BasicSliderTest : public ::testing::Test
{
    ParameterStateDouble processor;
    std::unique_ptr<Qel::BasicSlider> component = std::make_unique<Qel::BasicSlider> (processor.state, "gain");
};
} // namespace

TEST_F (BasicSliderTest, TheSliderFillsTheComponent)
{
    GuiHarness::layOut (*component, 0, 0);
    EXPECT_TRUE (component->slider.getBounds().isEmpty());

    GuiHarness::layOut (*component, 120, 40);
    EXPECT_EQ (component->slider.getBounds(), juce::Rectangle<int> (0, 0, 120, 40));
}

TEST_F (BasicSliderTest, FollowsItsParameterBothWays)
{
    EXPECT_EQ (component->look.caption, "Gain");
    EXPECT_EQ (&component->slider.getLookAndFeel(), &component->look);

    processor.set ("gain", 12.0f);
    EXPECT_DOUBLE_EQ (component->slider.getValue(), 12.0);

    // A drag along half the bar moves the value by about half its range.
    component->setVisible (true);
    GuiHarness::layOut (*component, 200, 40);
    processor.set ("gain", -12.0f);
    auto& slider = component->slider;
    slider.mouseDown (GuiHarness::makeMouseEvent (slider, { 50.0f, 20.0f }));
    slider.mouseDrag (GuiHarness::makeMouseEvent (slider, { 150.0f, 20.0f }));
    slider.mouseUp (GuiHarness::makeMouseEvent (slider, { 150.0f, 20.0f }, false));
    EXPECT_NEAR (processor.get ("gain"), 12.0f, 0.5f);

    // A double click returns to the default.
    slider.mouseDoubleClick (GuiHarness::makeMouseEvent (slider, { 100.0f, 20.0f }));
    EXPECT_FLOAT_EQ (processor.get ("gain"), 0.0f);
}

TEST_F (BasicSliderTest, DrawsTheFillUpToTheValueAndTheTextsOnBothSides)
{
    auto& look = component->look;
    look.fillColour = juce::Colour (0xff2080c0);
    look.outlineColour = juce::Colour (0xff101010);
    look.textColour = juce::Colour (0xffe0e0e0);
    look.textOnFillColour = juce::Colour (0xff000000);
    look.font = getCustomFont (16.0f);
    component->setVisible (true);
    GuiHarness::layOut (*component, 240, 40);

    // A quarter of the range: the fill ends at x = 60.
    processor.set ("gain", -12.0f);
    const auto image = GuiHarness::render (*component);
    const auto fill = GuiHarness::boundsOfColour (image, look.fillColour, 2);
    EXPECT_NEAR (fill.getRight(), 60, 1);
    EXPECT_LE (fill.getX(), 5);

    // The outline goes round the whole bar (40 / 12 pixels thick); the value text sits at the
    // unfilled end, the caption over the fill.
    EXPECT_TRUE (GuiHarness::coloursMatch (GuiHarness::pixel (image, 200, 1), look.outlineColour, 8));
    EXPECT_EQ (GuiHarness::pixel (image, 0, 0).getAlpha(), 0); // outside the rounded corner: no frame
    EXPECT_GT (GuiHarness::countPixels (image, { 120, 8, 105, 24 }, look.textColour, 8), 20);
    EXPECT_GT (GuiHarness::countPixels (image, { 15, 8, 45, 24 }, look.textOnFillColour, 8), 20);
}

TEST_F (BasicSliderTest, DestroyingItDetachesFromTheParameterFirst)
{
    processor.set ("gain", 6.0f);
    EXPECT_DOUBLE_EQ (component->slider.getValue(), 6.0);
    component.reset();

    // A detached parameter tells no one: a listener left behind would reach a destroyed slider.
    processor.set ("gain", -6.0f);
    EXPECT_TRUE (GuiHarness::flushMessages());
    EXPECT_FLOAT_EQ (processor.get ("gain"), -6.0f);
}

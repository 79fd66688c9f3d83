#pragma once

#include "support/GuiHarness.h"

#include <gtest/gtest.h>

/** Expects a toggle to look the same while hovered and while held down, and different once the
    click that toggles it is complete: its look follows the toggle state only. */
inline void expectDrawingFollowsOnlyTheToggleState (juce::ToggleButton& toggle)
{
    const auto centre = toggle.getLocalBounds().getCentre().toFloat();
    const auto idle = GuiHarness::render (toggle);

    GuiHarness::hover (toggle);
    EXPECT_TRUE (GuiHarness::boundsOfDifference (idle, GuiHarness::render (toggle)).isEmpty());

    GuiHarness::pressOn (toggle, centre);
    ASSERT_TRUE (toggle.isDown());
    EXPECT_TRUE (GuiHarness::boundsOfDifference (idle, GuiHarness::render (toggle)).isEmpty());

    GuiHarness::releaseOn (toggle, centre);
    ASSERT_TRUE (toggle.getToggleState());
    EXPECT_FALSE (GuiHarness::boundsOfDifference (idle, GuiHarness::render (toggle)).isEmpty());
}

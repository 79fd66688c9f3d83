#include "editor/SideSettings.h"

#include "support/GuiHarness.h"
#include "support/ScopedLineThickness.h"

#include <gtest/gtest.h>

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
        const auto image = GuiHarness::render (toggle);
        EXPECT_EQ (GuiHarness::countPixels (image, image.getBounds(), juce::Colours::transparentBlack), 74 * 18);
    };

    expectBlank();
    GuiHarness::hover (toggle);
    GuiHarness::pressOn (toggle, { 10.0f, 9.0f });
    expectBlank();
    GuiHarness::releaseOn (toggle, { 10.0f, 9.0f });
    EXPECT_TRUE (toggle.getToggleState());
    expectBlank();

    toggle.setLookAndFeel (nullptr);
}

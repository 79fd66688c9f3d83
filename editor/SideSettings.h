#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The Mid and Side control columns of the window. */
class SideSettings
{
public:
    /** The noise-bypass toggle's look: it draws nothing, so the toggle is an invisible click area
        laid over half of the noise label. */
    class BassMonoButtonLook : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    };
};

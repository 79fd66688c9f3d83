#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VELKAudioProcessor;

/** The bass-mono switch: a rounded box with "Bass" over "Mono", filled in the accent colour while on.
    Hovering and pressing change nothing. */
class BassMonoButtonLook : public juce::LookAndFeel_V4
{
public:
    /** Colours come from the processor's current theme at every draw. */
    explicit BassMonoButtonLook (VELKAudioProcessor& processor);

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

private:
    VELKAudioProcessor& processor;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VELKAudioProcessor;

/** A toggle drawn as its letter (the button's component ID), crossed out by a diagonal stroke while off.
    Hovering and pressing change nothing. */
class LetterButtonLook : public juce::LookAndFeel_V4
{
public:
    /** Colours come from the processor's current theme at every draw. */
    explicit LetterButtonLook (VELKAudioProcessor& processor);

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

private:
    VELKAudioProcessor& processor;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VELKAudioProcessor;

/** A small knob: a circle with a pointer at the value's angle and, under it, a text that the owner
    supplies through labelCallback at every draw. One look per knob, since each has its own text. */
class RotarySlidersLook : public juce::LookAndFeel_V4
{
public:
    /** Colours come from the processor's current theme at every draw; the default text is empty. */
    explicit RotarySlidersLook (VELKAudioProcessor& processor);

    /** Leaves in its argument the text to draw under the knob; called at every draw. Never empty. */
    std::function<void (juce::String&)> labelCallback = [] (juce::String& text)
    { text = {}; };

    /** Draws in the slider's own coordinates from (0, 0); the angles are in radians, 0 straight up. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosition,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    VELKAudioProcessor& processor;
    juce::String labelText;
};

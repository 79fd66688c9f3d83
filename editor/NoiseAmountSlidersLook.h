#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VELKAudioProcessor;

/** The noise amount bar of a Mid or Side column: a rounded bar filled from the left in the accent
    colour by the amount, faded while that noise path is bypassed. While the bar is hovered or dragged
    it writes the amount's value text into the column's noise label, otherwise "Noise Mid" or
    "Noise Side". The slider's component ID is the amount parameter's ID ("noiseMidAmt" or "noiseSideAmt"). */
class NoiseAmountSlidersLook : public juce::LookAndFeel_V4
{
public:
    /** The label is the column's and must outlive every draw of the slider. */
    NoiseAmountSlidersLook (VELKAudioProcessor& processor, juce::Label* noiseLabel);

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** 0: the slider's whole width maps to its range. */
    int getSliderThumbRadius (juce::Slider& slider) override;

private:
    VELKAudioProcessor& processor;
    juce::Label* noiseLabel;
};

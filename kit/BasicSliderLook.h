#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Qel
{
/** Look of the kit's plain slider: a rounded outlined bar filled up to the value, with the caption
    at its start and the value text at its end, each text in the background colour where it lies
    over the fill. Linear slider styles only; the others draw as the framework does. Every size is
    a ratio of the bar's size. */
class BasicSliderLook : public juce::LookAndFeel_V4
{
public:
    BasicSliderLook();

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;

    juce::String caption; // drawn at the start of the bar (the top of a vertical one)
    juce::Font font; // of both texts; its height is set from the bar's at each draw

    juce::Colour outlineColour { 0xff0d0c0d };
    juce::Colour fillColour { 0xff999999 }; // the bar up to the value
    juce::Colour textColour { 0xff0d0c0d };
    juce::Colour textOnFillColour { 0xfff1f1f1 };
    float outlineDivisor = 12.0f; // outline thickness = bar's shorter side / this
    float cornerDivisor = 4.0f; // corner size = bar's shorter side / this
    float fontHeightDivisor = 2.4f; // text height = bar's shorter side / this
    float textInsetDivisor = 16.0f; // text inset from the bar's ends = bar's length / this
};
} // namespace Qel

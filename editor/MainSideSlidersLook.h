#pragma once

#include "editor/Vectorscope.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VELKAudioProcessor;

/** The two big vertical sliders of the window, "width" in the Mid column and "stereoize" in the
    Side column: a bar whose outer edge is the slider's own and whose inner edge is an arc around
    the vectorscope's circle at 1.1 times its radius, filled from the bottom in the accent colour by
    the value and outlined in the text colour. While the slider is hovered or dragged the column's
    title shows the parameter's value text, otherwise its name. A slider whose component ID is
    "width" is drawn on the circle's left; any other on its right, as Stereoize. */
class MainSideSlidersLook : public juce::LookAndFeel_V4
{
public:
    /** Stores the three; the scope is not used before the first draw (it may not be built yet). */
    MainSideSlidersLook (VELKAudioProcessor& processor, Vectorscope& scope, juce::Label* titleLabel);

    /** The bar's construction in the slider's own pixels, recomputed at every draw. */
    struct Geometry
    {
        bool isWidth = true;
        juce::Rectangle<float> bar; // the slider's bounds less half a stroke on every side
        float corner = 0.0f; // radius of the two outer corners
        float radius = 0.0f, topRound = 0.0f, bottomRound = 0.0f;
        juce::Point<float> centre; // the scope's centre
        float xTop = 0.0f, xBottom = 0.0f; // where the arc's circle crosses the bar's top and bottom edges
        juce::Point<float> p1, p2; // where the arc meets the top and the bottom rounding
        float p1Angle = 0.0f, p2Angle = 0.0f; // radians clockwise from 12 o'clock
        juce::Path outline;
    };

    /** The geometry of the slider's bar against the scope's current bounds. */
    Geometry geometryFor (const juce::Slider& slider) const;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** 0: the slider's whole height is its drag range. */
    int getSliderThumbRadius (juce::Slider& slider) override;

private:
    VELKAudioProcessor& processor;
    Vectorscope& scope;
    juce::Label* titleLabel;
};

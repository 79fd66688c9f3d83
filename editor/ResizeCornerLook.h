#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VELKAudioProcessor;

/** The window's resize corner in the current theme: three short diagonal strokes in the text colour,
    faint until the pointer is over the corner. They keep to the corner's lower-right half, clear of
    the correlation meter's "1" even in the smallest window. */
class ResizeCornerLook : public juce::LookAndFeel_V4
{
public:
    /** Colours come from the processor's current theme at every draw. */
    explicit ResizeCornerLook (VELKAudioProcessor& processor);

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

private:
    VELKAudioProcessor& processor;
};

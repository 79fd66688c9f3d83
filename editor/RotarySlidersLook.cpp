/*
 * Draws a whole knob at each call, sized from the slider's bounds and coloured from the current
 * theme, and asks labelCallback for the text just before drawing it.
 */
#include "editor/RotarySlidersLook.h"

#include "editor/LineThickness.h"
#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"

RotarySlidersLook::RotarySlidersLook (VELKAudioProcessor& p) : processor (p) {}

void RotarySlidersLook::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float sliderPosition,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    const auto& theme = processor.currentThemeRow();
    const auto w = (float) width, h = (float) height;
    const auto diameter = juce::jmin (w, h) / 1.92f;
    const auto radius = diameter * 0.5f;
    // Above the middle, leaving room for the text below.
    const auto cx = w * 0.5f, cy = h * 0.5f / 1.15f;
    // Maps the position, 0 to 1, linearly onto the angle range: between 1.2 pi and 2.8 pi,
    // position 0.5 gives 2 pi, straight up.
    const auto angle = (rotaryEndAngle - rotaryStartAngle) * sliderPosition + rotaryStartAngle;

    g.setColour (theme.text);
    g.drawEllipse (cx - radius, cy - radius, diameter, diameter, lineThickness);

    // Built pointing straight up, then turned clockwise about the circle's centre by the stroke's
    // transform, so the angle needs no offset.
    juce::Path pointer;
    pointer.startNewSubPath (cx, cy);
    pointer.lineTo (cx, cy - radius);
    g.strokePath (pointer, juce::PathStrokeType (lineThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::rotation (angle, cx, cy));

    g.setFont (getCustomFont (diameter / 1.65f));
    labelCallback (labelText);
    g.drawSingleLineText (labelText, (int) cx, (int) (cy + 2.35f * radius), juce::Justification::horizontallyCentred);
}

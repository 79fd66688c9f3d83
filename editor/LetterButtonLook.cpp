/*
 * Draws a toggle's component ID as text and, only while it is off, a stroke across it. Theme and
 * stroke width are read at each draw, so a repaint picks up a change of either.
 */
#include "editor/LetterButtonLook.h"

#include "editor/LineThickness.h"
#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"

LetterButtonLook::LetterButtonLook (VELKAudioProcessor& p) : processor (p) {}

void LetterButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto& theme = processor.currentThemeRow();
    const auto bounds = button.getLocalBounds().toFloat();
    const auto w = bounds.getWidth();

    g.setColour (theme.text);
    g.setFont (getCustomFont (bounds.getHeight() / 1.8f));
    g.drawText (button.getComponentID(), bounds, juce::Justification::centred, true);

    if (button.getToggleState())
        return;

    // The middle third measured by the width, so a tall or flat button keeps the stroke's start.
    const auto r = bounds.reduced (w / 3.0f);
    juce::Path stroke;
    // A 30 by 30 button gets a stroke from (10, 10) to (20, 20); at 30 by 45 it starts there too
    // but ends at (20, 35).
    stroke.startNewSubPath (w / 3.0f, w / 3.0f);
    stroke.lineTo (w / 3.0f + r.getWidth(), w / 3.0f + r.getHeight());
    g.strokePath (stroke, juce::PathStrokeType (lineThickness * 0.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

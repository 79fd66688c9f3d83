/*
 * Paints a toggle button as a rounded box labelled "Bass Mono", in the colours of the processor's
 * current theme row, filled only while the button is on.
 */
#include "editor/BassMonoButtonLook.h"

#include "editor/LineThickness.h"
#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"

BassMonoButtonLook::BassMonoButtonLook (VELKAudioProcessor& p) : processor (p) {}

void BassMonoButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto& theme = processor.currentThemeRow();
    const auto on = button.getToggleState();
    // Half the outline's stroke falls outside the box's edge, so this inset keeps it within the
    // button's bounds.
    const auto box = button.getLocalBounds().toFloat().reduced (halfLineThickness);
    const auto corner = box.getHeight() / 6.0f;

    if (on)
    {
        g.setColour (theme.accent);
        g.fillRoundedRectangle (box, corner);
    }

    g.setColour (on ? theme.background : theme.text);
    g.setFont (getCustomFont (box.getHeight() / 2.5f));
    // The y value is the first line's baseline: a box 50 high with a half thickness of 2 gives (25
    // + 2) * 0.85, cut to 22.
    g.drawMultiLineText ("Bass\nMono",
                         (int) halfLineThickness,
                         (int) ((box.getHeight() * 0.5f + halfLineThickness) * 0.85f),
                         (int) box.getWidth(),
                         juce::Justification::centred,
                         0.0f);

    // Drawn last so that the fill can't cover the inner half of the stroke.
    g.setColour (theme.text);
    g.drawRoundedRectangle (box, corner, lineThickness);
}

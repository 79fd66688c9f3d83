#include "editor/ResizeCornerLook.h"

#include "engine/PluginProcessor.h"

ResizeCornerLook::ResizeCornerLook (VELKAudioProcessor& p) : processor (p) {}

void ResizeCornerLook::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const auto& theme = processor.currentThemeRow();
    g.setColour (isMouseOver || isMouseDragging ? theme.text : theme.text.withAlpha (0.45f));

    // The framework's corner has the same few pixels at every window size, so the strokes do too.
    const auto width = (float) w, height = (float) h;

    for (const auto start : { 0.4f, 0.62f, 0.84f })
        g.drawLine (width * start, height - 1.0f, width - 1.0f, height * start, 1.5f);
}

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A named colour theme: the four ARGB colours the window paints with, by role. */
struct ColourTheme
{
    juce::String name;
    juce::Colour background;
    juce::Colour text;
    juce::Colour dimmed;
    juce::Colour accent;

    /** The eleven rows of the theme table, "Default" first and "Custom" (the user's own) last. */
    static std::vector<ColourTheme> createTable();
};

#pragma once

#include <juce_graphics/juce_graphics.h>

/** The single typeface of every text in the window: the embedded Days One font at the given
    height (clamped by the framework to 0.1 .. 10000). Returns the shared font; copy it to keep
    a height. Also sets the framework's process-wide minimum horizontal text scale to 1.0, so
    fitted text is never squeezed sideways. Message thread only. */
juce::Font& getCustomFont (float height);

#pragma once

#include <juce_core/juce_core.h>

// Each family of host-tool commands registers itself here; main() adds them all.
void addInfoCommands (juce::ConsoleApplication& app); // scan, params, text, parse
void addRenderCommands (juce::ConsoleApplication& app); // render
void addStateCommands (juce::ConsoleApplication& app); // state-save, state-show, state-load
void addGalleryCommands (juce::ConsoleApplication& app); // gallery of interface components

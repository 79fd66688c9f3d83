#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The construction of every stored outline from named points and arcs, so that the stored bytes
    can be reviewed and regenerated. Each function builds the outline exactly as stored. */
namespace OutlineSources
{
juce::Path makePowerIcon();
juce::Path makeGearIcon();
juce::Path makeDropdownArrow();
juce::Path makeSubMenuArrow();
juce::Path makeLogoMark();
juce::Path makeLogoAccent();

/** The stored form of an outline: the framework's path stream followed by two zero bytes. */
juce::MemoryBlock toStoredBytes (const juce::Path& path);

/** One stored outline: its name in the code, how to build it, and its stored bytes. */
struct Entry
{
    const char* name;
    juce::Path (*make)();
    const unsigned char* stored;
    size_t storedSize;
};

/** Every stored outline, in the order of resources/Outlines.h. */
const std::vector<Entry>& all();

/** The C++ source of resources/Outlines.cpp for the outlines as built now. */
juce::String generateOutlinesSource();
} // namespace OutlineSources

#pragma once

#include "engine/ColourTheme.h"
#include "kit/SettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** One picture of the gallery: its file name stem, default size, and how to build it for a theme. */
struct GalleryItem
{
    const char* name;
    int width, height;
    std::function<std::unique_ptr<juce::Component> (const ColourTheme&)> make;
};

/** Builds an item whose constructor takes the theme. */
template <typename ItemType>
std::unique_ptr<juce::Component> makeGalleryItem (const ColourTheme& theme)
{
    return std::make_unique<ItemType> (theme);
}

/** Paints the theme's background under whatever the item puts on it. */
struct GalleryBackdrop : public juce::Component
{
    explicit GalleryBackdrop (const ColourTheme& t) : theme (t) {}
    void paint (juce::Graphics& g) override { g.fillAll (theme.background); }
    const ColourTheme theme;
};

/** A settings store that keeps every value in memory: the gallery never writes a settings file
    (and reads none but one of its own name, which nothing writes). */
struct GallerySettings : public Qel::SettingsStore
{
    GallerySettings() : Qel::SettingsStore ("VELK-gallery")
    {
        auto storage = getStorageParameters();
        storage.doNotSave = true;
        setStorageParameters (storage);
    }
};

/** Loads a stored outline into a path. */
juce::Path loadGalleryOutline (const unsigned char* data, size_t size);

/** Runs the message loop until everything posted so far (asynchronous notifications) has arrived. */
void deliverGalleryMessages();

// Each area of the interface lists its own items in a file of its own; the gallery shows them in
// this order. Add a function here and to allGalleryItems() for a new area.
std::vector<GalleryItem> kitGalleryItems();
std::vector<GalleryItem> meterGalleryItems(); // the vectorscope, the correlation meter and the control looks
std::vector<GalleryItem> settingsGalleryItems(); // the settings overlay and the top bar
std::vector<GalleryItem> presetGalleryItems(); // the kit's preset bar and basic slider
std::vector<GalleryItem> windowGalleryItems(); // the whole window

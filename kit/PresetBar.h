#pragma once

#include "kit/SimpleDropdownLook.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Qel
{
/** A strip for presets: a box with the current preset's name, two step buttons over its right
    end and a save button. The box lists "-init-" (every parameter at its default) and the preset
    files of each category folder of the preset folder, one sub-menu per category. A "*" after
    the name marks parameter values that moved more than 0.001 (plain units) away from the loaded
    preset. Works on any parameter state; the name, path and id live in the owner's variables.
    Message thread only. */
class PresetBar : public juce::Component,
                  public juce::Timer
{
public:
    /** Binds the bar to the owner's parameter state, the IDs a preset holds (in file order) and
        the owner's name, path and id variables, which must all outlive the bar. Builds the list,
        makes the owner's last preset (presetPath) current if it is still listed, and starts the
        modification check. */
    PresetBar (juce::AudioProcessorValueTreeState& parameters,
               const std::vector<juce::String>& parameterIds,
               juce::String& presetName,
               juce::String& presetPath,
               int& presetIndex,
               const juce::File& presetFolder,
               const juce::String& pluginVersion,
               std::vector<juce::String> excludedIds = {},
               const juce::String& attributePrefix = {});
    ~PresetBar() override;

    /** The default preset folder of a product: "Halvane/<product>/Presets" in the user's documents. */
    static juce::File defaultPresetFolder (const juce::String& productName);

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The modification check: adds or removes the "*" after the name. Waits while a choice in
        the box is on its way. */
    void timerCallback() override;

    /** Sets every listed parameter but the excluded ones from a preset element (attributePrefix +
        ID, plain units; a missing attribute gives the default) and shows the name. */
    virtual void applyPresetState (const juce::XmlElement& preset);

    /** Resets every listed parameter to its default and forgets the loaded preset and its path. */
    void loadInitPreset();
    /** Reads a preset file, makes it the loaded preset and applies it; name and id stay. A file
        that does not parse changes nothing. */
    void applyPresetFile (juce::File file);
    /** Makes a listed preset file current (id, name, loaded element, path) without touching any
        parameter; a file that is not listed changes nothing, one that does not parse leaves the
        loaded element and the path. */
    void loadPresetFile (const juce::File& file);
    /** Writes the current values as a preset file, whole or not at all: false when it could not
        be written, and then an earlier file of that name is left as it was. */
    bool savePresetToFile (const juce::File& file);
    /** Adds one attribute per listed parameter (excluded ones too): its plain current value. */
    void writeParametersToXml (juce::XmlElement& element);
    /** The preset name of the file at the index: its name without the extension (a trailing
        presetExtension dropped too); empty for an index outside the array. */
    juce::String presetNameFromFile (const juce::Array<juce::File>& files, int index) const;
    /** Rebuilds the box's list from the preset folder. */
    void refreshPresetList();
    /** Selects the next (forward) or previous preset, wrapping around and passing over "-init-". */
    void stepPreset (bool forward);
    /** The box's change handler: loads the chosen entry. */
    void presetSelected();
    /** The save dialog's result handler; a cancelled dialog changes nothing. */
    void saveChosenPreset (const juce::FileChooser& chooser);
    /** Saves to a chosen file (the extension is added when the name lacks it), rebuilds the list
        and makes the file current if it lies in the preset tree; the parameters stay. Returns
        whether the file was written. */
    bool saveChosenPreset (const juce::File& chosen);
    /** Saves under a plain name into the "User" category, as saveChosenPreset does. A name that is
        empty or holds a path separator or a character no file name may hold is refused, and
        nothing is written. Returns whether the file was written. */
    bool saveUserPreset (const juce::String& name);
    /** The file a plain preset name saves to in the "User" category; an empty file for a refused name. */
    juce::File userPresetFile (const juce::String& name) const;
    /** Adds (addMark) or removes (removeMark) the one "*" after the name, then shows the name. */
    void setModifiedMark (bool addMark, bool removeMark);
    /** True when the name ends with the "*" mark. */
    bool isMarkedModified() const;
    /** Shows the name, shortened with "..." to 0.79 of the box's width, on the deselected box. */
    void showPresetName();

    juce::AudioProcessorValueTreeState& parameters;
    const std::vector<juce::String>& parameterIds;
    std::vector<juce::String> excludedIds; // applying a preset leaves these alone; exact match
    juce::String& presetName; // shown name, with a trailing "*" while modified
    juce::String& presetPath; // full path of the last loaded preset file; empty after "-init-"
    juce::String pluginVersion; // written as "plugin_version"
    juce::String attributePrefix; // put before each ID to name its attribute
    juce::Rectangle<int> area;
    juce::Rectangle<int> boxArea;
    juce::Rectangle<int> saveArea;
    int& presetIndex; // id of the current preset in the box; 1 is "-init-"
    std::function<void()> onPresetChanged; // after every selection made in the box

    float boxInsetDivisor = 40.0f; // box inset left and right = area width / this
    float saveWidthDivisor = 5.0f; // save button width = bar width / this
    float stepButtonsWidthDivisor = 6.0f; // both step buttons' width = box width / this
    float stepButtonsInsetDivisor = 4.0f; // step buttons' inset top and bottom = box height / this
    float stepButtonsOffset = 0.0f; // added to the step buttons' x, in pixels
    float fontHeightDivisor = 2.2f; // font height = box height / this

    juce::Colour textColour { 0xff0d0c0d }; // outlines, texts, arrows
    juce::Colour highlightColour { 0xff808080 }; // buttons under the mouse
    juce::Colour fillColour { 0xfff1f1f1 }; // popup background

    SimpleDropdownLook dropdownLook { juce::Justification::left };

    /** The save button's look: an outlined rounded button like the box, text in the box's font. */
    struct SaveButtonLook : public juce::LookAndFeel_V4
    {
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool isHighlighted, bool isDown) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;

        juce::Font font;
        juce::Colour textColour, highlightColour;
        float outlineDivisor = 8.0f; // outline thickness = button height / this
        float cornerDivisor = 5.0f; // corner size = button height / this
    };
    SaveButtonLook saveLook;

    juce::ComboBox presetBox;
    juce::TextButton saveButton { "Save" };
    juce::ShapeButton previousButton { "prevPresetButton", textColour, highlightColour, highlightColour };
    juce::ShapeButton nextButton { "nextPresetButton", textColour, highlightColour, highlightColour };
    juce::String presetExtension { ".qelpreset" };
    juce::File presetFolder;
    juce::FileChooser saveChooser;
    juce::XmlElement loadedPreset { "xmlToSave" }; // reference values of the modification check

private:
    juce::File userFolder() const;
    juce::Array<juce::File> presetFilesIn (const juce::File& category) const;
    juce::Array<juce::File> findPresetFiles() const;
    bool isChoicePending() const;
    bool isExcluded (const juce::String& id) const;
    double readValue (const juce::XmlElement& preset, const juce::String& id) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace Qel

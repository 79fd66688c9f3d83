/*
 * Lists preset files in a drop-down, loads and saves them, and marks the name with "*" while the
 * parameters differ from the preset. Id 1 is the initial state and ids from 2 count the files in
 * the order of findPresetFiles, so list, steps and lookup must keep the same order. A choice or a
 * step selects an id, whose change message runs presetSelected; this reads the file, pushes its
 * values to the parameters and deselects the box again. loadedPreset holds the attributes last
 * read, against which the timer compares the parameters.
 */
#include "kit/PresetBar.h"

#include "kit/CustomFont.h"
#include "kit/WholeFileWriter.h"

#include <algorithm>
#include <cmath>

namespace Qel
{
namespace
{
constexpr int modificationCheckIntervalMs = 100;

// Characters that no file name may hold on one of the platforms, path separators among them.
const char* const charactersRefusedInNames = "/\\<>:\"|?*";

// Only the proportions count, 0.8 wide to 1 high, because setShape is told to keep them while the
// button scales the path to its bounds.
juce::Path triangle (bool pointsLeft)
{
    juce::Path path;

    if (pointsLeft)
        path.addTriangle (0.8f, 0.0f, 0.0f, 0.5f, 0.8f, 1.0f);
    else
        path.addTriangle (0.0f, 0.0f, 0.8f, 0.5f, 0.0f, 1.0f);

    return path;
}

// A preset file is outside input, and only its root element's attributes matter. Nothing inside
// the root is parsed: the framework's parser recurses once per nesting level and never returns
// from some children. It also takes a file cut off inside the root's tag for a whole one, which
// the closing '>' that every complete document ends with tells apart.
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file)
{
    // A missing or empty file gives an empty text, which fails the test below, so callers get null
    // for it.
    const auto text = file.loadFileAsString();

    if (! text.trimEnd().endsWithChar ('>'))
        return {};

    return juce::XmlDocument (text).getDocumentElement (true);
}

// The parameter gives its default normalised to 0..1, while presets hold plain values: 0.5 on a
// linear range of 0 to 10 is 5.
float plainDefault (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}
} // namespace

PresetBar::PresetBar (juce::AudioProcessorValueTreeState& state,
                      const std::vector<juce::String>& ids,
                      juce::String& name,
                      juce::String& path,
                      int& index,
                      const juce::File& folder,
                      const juce::String& version,
                      std::vector<juce::String> excluded,
                      const juce::String& prefix)
    : parameters (state),
      parameterIds (ids),
      excludedIds (std::move (excluded)),
      presetName (name),
      presetPath (path),
      pluginVersion (version),
      attributePrefix (prefix),
      presetIndex (index),
      presetFolder (folder),
      saveChooser ("Save preset", juce::File (folder.getFullPathName() + "/User"), "*" + presetExtension)
{
    // The step buttons sit where the box would draw its arrow.
    dropdownLook.showArrow = false;
    dropdownLook.textInsetDivisor = 25.0f;
    dropdownLook.popupTextInsetDivisor = 25.0f;
    presetBox.setLookAndFeel (&dropdownLook);
    presetBox.onChange = [this]
    { presetSelected(); };

    saveButton.setLookAndFeel (&saveLook);
    saveButton.onClick = [this]
    {
        // Where the dialog opens; a user's first save creates the category.
        userFolder().createDirectory();
        saveChooser.launchAsync (juce::FileBrowserComponent::saveMode, [this] (const juce::FileChooser& chooser)
                                 { saveChosenPreset (chooser); });
    };

    previousButton.setShape (triangle (true), false, true, false);
    nextButton.setShape (triangle (false), false, true, false);
    previousButton.onClick = [this]
    { stepPreset (false); };
    nextButton.onClick = [this]
    { stepPreset (true); };

    addAndMakeVisible (presetBox);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);

    refreshPresetList();

    // The owner's last preset becomes the reference of the "*" mark again.
    if (juce::File::isAbsolutePath (presetPath))
        loadPresetFile (juce::File (presetPath));

    // Parameters restored by the owner may differ from the file taken up above; the timer then
    // adds the mark.
    showPresetName();
    startTimer (modificationCheckIntervalMs);
}

PresetBar::~PresetBar()
{
    stopTimer();
    // The looks are members as well, so the controls must let go of them before they are
    // destroyed.
    presetBox.setLookAndFeel (nullptr);
    saveButton.setLookAndFeel (nullptr);
}

juce::File PresetBar::defaultPresetFolder (const juce::String& productName)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return juce::File (documents.getFullPathName() + "/Halvane/" + productName + "/Presets");
}

void PresetBar::paint (juce::Graphics&)
{
    // The owner writes the colours in its own paint; the children draw after this.
    dropdownLook.textColour = textColour;
    dropdownLook.fillColour = fillColour;
    saveLook.textColour = textColour;
    saveLook.highlightColour = highlightColour;
    previousButton.setColours (textColour, highlightColour, highlightColour);
    nextButton.setColours (textColour, highlightColour, highlightColour);
}

void PresetBar::resized()
{
    const auto w = getWidth();
    area = getLocalBounds();
    saveArea = area.removeFromRight (juce::jmin (w, (int) ((float) w / saveWidthDivisor)));

    const auto inset = (int) ((float) area.getWidth() / boxInsetDivisor);
    boxArea = { area.getX() + inset, area.getY(), juce::jmax (0, area.getWidth() - 2 * inset), area.getHeight() };

    // A copy of the shared font, so later calls with another height leave these looks alone.
    const auto font = getCustomFont ((float) boxArea.getHeight() / fontHeightDivisor);
    dropdownLook.comboFont = font;
    dropdownLook.popupFont = font;
    saveLook.font = font;

    presetBox.setBounds (boxArea);
    saveButton.setBounds (saveArea);

    const auto bw = boxArea.getWidth(), bh = boxArea.getHeight();
    // The strip of both step buttons lies over the right end of the box. An odd width leaves the
    // extra pixel to the next button: 21 splits into 10 and 11.
    const auto s = juce::jmax (0, juce::jmin (bw, (int) ((float) bw / stepButtonsWidthDivisor)));
    const auto v = (int) ((float) bh / stepButtonsInsetDivisor);
    juce::Rectangle<int> steps (boxArea.getX() + bw - s + (int) stepButtonsOffset, boxArea.getY() + v, s, juce::jmax (0, bh - 2 * v));
    previousButton.setBounds (steps.removeFromLeft (juce::jmin (s, (int) ((float) s * 0.5f))));
    nextButton.setBounds (steps);

    for (auto* button : { &previousButton, &nextButton })
    {
        const auto across = button->getWidth() / 4, down = button->getHeight() / 5;
        button->setBorderSize ({ down, across, down, across });
    }

    // Handling a pending choice shows the name anyway.
    if (! isChoicePending())
        showPresetName();
}

// Compares plain values, with an absent attribute counting as the default. The name is touched
// only when the state flips, so the box is not rewritten at every tick.
void PresetBar::timerCallback()
{
    if (isChoicePending())
        return;

    auto modified = false;

    for (auto& id : parameterIds)
    {
        const auto current = parameters.getRawParameterValue (id)->load();
        const auto stored = (float) readValue (loadedPreset, id);

        // The tolerance, in the parameter's own units, absorbs small rounding differences: 0.5004
        // against 0.5 is unchanged, 0.502 is modified.
        if (std::abs (current - stored) > 0.001f)
        {
            modified = true;
            break;
        }
    }

    if (modified && ! isMarkedModified())
    {
        presetName += "*";
        showPresetName();
    }
    else if (! modified && isMarkedModified())
    {
        setModifiedMark (false, true);
    }
}

// Excluded ids keep their current value. Another id that the preset lacks goes to its default
// instead of keeping a value from the preset before, so a file written with fewer parameters still
// gives a defined state.
void PresetBar::applyPresetState (const juce::XmlElement& preset)
{
    for (auto& id : parameterIds)
    {
        if (isExcluded (id))
            continue;

        auto* parameter = parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) readValue (preset, id)));
    }

    showPresetName();
}

// Resets excluded parameters too. getDefaultValue is already normalised, so it needs no
// conversion.
void PresetBar::loadInitPreset()
{
    for (auto& id : parameterIds)
    {
        auto* parameter = parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }

    // Without attributes each lookup falls back to the default, which makes the defaults the
    // reference of the mark. With the path empty, the constructor finds no file to take up again.
    loadedPreset.removeAllAttributes();
    presetPath = {};
}

// An unreadable file leaves the parameters, the reference and the path as they were.
void PresetBar::applyPresetFile (juce::File file)
{
    if (auto preset = readPresetFile (file))
    {
        loadedPreset = *preset;
        presetPath = file.getFullPathName();
        applyPresetState (*preset);
    }
}

// Makes a listed file the current preset without changing a parameter: after a save they already
// hold its values, and at construction they belong to the owner's state. A file outside the
// categories changes nothing.
void PresetBar::loadPresetFile (const juce::File& file)
{
    const auto files = findPresetFiles();
    const auto path = file.getFullPathName();
    const auto found = std::find_if (files.begin(), files.end(), [&path] (const juce::File& f)
                                     { return f.getFullPathName() == path; });

    if (found == files.end())
        return;

    const auto index = (int) std::distance (files.begin(), found);
    presetIndex = index + 2;
    presetName = presetNameFromFile (files, index);

    if (auto preset = readPresetFile (file))
    {
        loadedPreset = *preset;
        presetPath = path;
    }
}

bool PresetBar::savePresetToFile (const juce::File& file)
{
    juce::XmlElement preset ("xmlToSave");
    writeParametersToXml (preset);
    preset.setAttribute ("preset_name", file.getFileNameWithoutExtension());
    preset.setAttribute ("plugin_version", pluginVersion);

    juce::MemoryOutputStream text;
    preset.writeTo (text);

    // Written beside the target and moved over it, so that a failed save leaves the earlier file
    // whole. The temporary name holds no preset extension, so that the list never shows it.
    const auto folder = file.getParentDirectory();

    if (! folder.createDirectory())
        return false;

    WholeFileWriter writer (file, folder.getNonexistentChildFile (".preset-save", ".tmp", false));
    writer.createStream()->write (text.getData(), text.getDataSize());
    return writer.commit().wasOk();
}

// Writes the plain values under the prefixed names that readValue looks up. Excluded parameters
// are written as well, although loading skips them.
void PresetBar::writeParametersToXml (juce::XmlElement& element)
{
    for (auto& id : parameterIds)
        element.setAttribute (attributePrefix + id, (double) parameters.getRawParameterValue (id)->load());
}

// Drops a doubled extension too: if the extension were ".abc", "Pad.abc.abc" would lose one here
// and the other below. Category folders get their menu names from here as well.
juce::String PresetBar::presetNameFromFile (const juce::Array<juce::File>& files, int index) const
{
    auto name = files[index].getFileNameWithoutExtension();

    if (name.endsWith (presetExtension))
        name = name.dropLastCharacters (presetExtension.length());

    return name;
}

// Rebuilds ids and menus from the disk. With categories of 3 and 2 files the ids are 2 to 4 and 5
// to 6. Files lying directly in the preset folder are not listed.
void PresetBar::refreshPresetList()
{
    presetBox.clear();
    presetBox.addItem ("-init-", 1);

    const auto folders = presetFolder.findChildFiles (juce::File::findDirectories, false, "*");
    auto next = 2;

    for (int i = 0; i < folders.size(); ++i)
    {
        const auto files = presetFilesIn (folders[i]);
        juce::PopupMenu menu;
        menu.setLookAndFeel (&dropdownLook);

        for (int j = 0; j < files.size(); ++j)
            menu.addItem (next++, presetNameFromFile (files, j));

        // An empty category keeps its entry, which the framework shows disabled.
        presetBox.getRootMenu()->addSubMenu (presetNameFromFile (folders, i), menu);
    }
}

// Steps run through the files and skip the initial state. As ids run from 1 without gaps, the item
// count is also the last id: with 5 files it is 6, so forward from 6 gives 2 and back from 2 gives
// 6.
void PresetBar::stepPreset (bool forward)
{
    auto id = presetIndex + (forward ? 1 : -1);
    const auto n = presetBox.getNumItems();

    if (id < 2)
        id = n;
    else if (id > n)
        id = 2;

    // Goes through the change message, so a step takes the same path as a choice from the list.
    presetBox.setSelectedId (id, juce::sendNotificationAsync);
}

void PresetBar::presetSelected()
{
    const auto id = presetBox.getSelectedId();

    // showPresetName deselects the box with a message as well, which must not count as a choice.
    if (id == 0)
        return;

    presetIndex = id;
    // Read before showPresetName puts the fitted, possibly shortened text into the box.
    presetName = presetBox.getText();

    if (id == 1)
    {
        loadInitPreset();
    }
    else if (const auto files = findPresetFiles(); ! files.isEmpty())
    {
        auto k = id - 2;

        // Files may have gone since the list was built: id 6 means index 4, and with 4 files left
        // the first one is taken instead.
        if (k >= files.size())
        {
            // The list was out of date.
            refreshPresetList();
            k = 0;
            presetIndex = 2;
            presetName = presetNameFromFile (files, 0);
        }

        applyPresetFile (files[k]);
    }

    showPresetName();

    if (onPresetChanged)
        onPresetChanged();
}

void PresetBar::saveChosenPreset (const juce::FileChooser& chooser)
{
    saveChosenPreset (chooser.getResult());
}

bool PresetBar::saveChosenPreset (const juce::File& chosen)
{
    // A cancelled dialog gives an empty file.
    if (chosen.getFullPathName().isEmpty())
        return false;

    // Not every platform's dialog adds the extension, and the list shows only files with it.
    const auto file = chosen.getFileName().contains (presetExtension) ? chosen
                                                                      : chosen.getSiblingFile (chosen.getFileName() + presetExtension);
    // The steps after the save also run when it failed, so the bar then follows what is on disk. A
    // file saved outside the preset folder is written but does not become the current preset.
    const auto saved = savePresetToFile (file);
    refreshPresetList();
    loadPresetFile (file);
    showPresetName();
    return saved;
}

bool PresetBar::saveUserPreset (const juce::String& name)
{
    const auto file = userPresetFile (name);

    return file != juce::File() && saveChosenPreset (file);
}

juce::File PresetBar::userPresetFile (const juce::String& name) const
{
    const auto trimmed = name.trim();

    if (trimmed.isEmpty() || trimmed.containsAnyOf (charactersRefusedInNames))
        return {};

    const auto folder = userFolder();
    const auto file = folder.getChildFile (trimmed.endsWith (presetExtension) ? trimmed : trimmed + presetExtension);

    // Whatever the platform makes of the name, the file stays in the category.
    return file.getParentDirectory() == folder ? file : juce::File();
}

void PresetBar::setModifiedMark (bool addMark, bool removeMark)
{
    if (addMark && ! isMarkedModified())
        presetName += "*";

    if (removeMark && isMarkedModified())
        presetName = presetName.dropLastCharacters (1);

    showPresetName();
}

bool PresetBar::isMarkedModified() const
{
    return presetName.endsWithChar ('*');
}

// The box shows this text only while nothing is selected, so the selection is cleared. That also
// makes choosing the same preset again a change, which reloads it. Fitting works on a copy, so
// presetName keeps its full text and its mark.
void PresetBar::showPresetName()
{
    auto shown = presetName;
    fitTextWithEllipsis ((int) ((float) presetBox.getWidth() * 0.79f), dropdownLook.popupFont, shown);
    presetBox.setTextWhenNothingSelected (shown);
    presetBox.setSelectedId (0, juce::sendNotificationAsync);
}

juce::File PresetBar::userFolder() const
{
    return juce::File (presetFolder.getFullPathName() + "/User");
}

juce::Array<juce::File> PresetBar::presetFilesIn (const juce::File& category) const
{
    auto files = category.findChildFiles (juce::File::findFiles, true, "*");
    files.removeIf ([this] (const juce::File& f)
                    { return ! f.getFileName().contains (presetExtension); });
    return files;
}

juce::Array<juce::File> PresetBar::findPresetFiles() const
{
    // Exactly the files the box lists, in its order, so that an id always finds its own file.
    juce::Array<juce::File> files;

    for (auto& folder : presetFolder.findChildFiles (juce::File::findDirectories, false, "*"))
        files.addArray (presetFilesIn (folder));

    return files;
}

bool PresetBar::isChoicePending() const
{
    // A choice holds the box's selection until its change message arrives; showing the name
    // deselects the box, which would drop the choice unseen.
    return presetBox.getSelectedId() != 0;
}

bool PresetBar::isExcluded (const juce::String& id) const
{
    return std::find (excludedIds.begin(), excludedIds.end(), id) != excludedIds.end();
}

// The parameter must exist even when the preset holds the attribute, since its default is worked
// out first.
double PresetBar::readValue (const juce::XmlElement& preset, const juce::String& id) const
{
    const auto value = preset.getDoubleAttribute (attributePrefix + id, plainDefault (*parameters.getParameter (id)));

    // A text that is no number reads as 0; "nan" would otherwise reach the audio as a NaN.
    return std::isnan (value) ? 0.0 : value;
}

void PresetBar::SaveButtonLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                      bool isHighlighted, bool isDown)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto t = h / outlineDivisor;
    g.setColour (isHighlighted || isDown ? highlightColour : textColour);
    g.drawRoundedRectangle (t / 2.0f, t / 2.0f, juce::jmax (0.0f, w - t), juce::jmax (0.0f, h - t), h / cornerDivisor, t);
}

void PresetBar::SaveButtonLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown)
{
    const auto t = (int) ((float) button.getHeight() / outlineDivisor);
    g.setColour (isHighlighted || isDown ? highlightColour : textColour);
    g.setFont (font);
    // One line inside the outline. getCustomFont sets the minimum horizontal scale to 1, so a text
    // that is too long is cut short, not squeezed.
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (t), juce::Justification::centred, 1);
}
} // namespace Qel

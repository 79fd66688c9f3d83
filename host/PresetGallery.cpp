/*
 * Supplies gallery items that show the preset bar in four states and three basic sliders, each
 * item with a processor of its own. A preset bar item does its work in the constructor: it saves
 * presets into its temporary tree through the bar, loads one and brings the bar up to date.
 * Painting then hands the theme's colours to the child components and, for the open variant, draws
 * the list by hand. presetGalleryItems pairs each item's name and size with the function that
 * builds it.
 */
#include "host/Gallery.h"

#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "kit/BasicSlider.h"
#include "kit/CustomFont.h"
#include "kit/PresetBar.h"

// Gallery items of the kit's preset bar and basic slider, which VELK's own window does not place,
// bound to a VELK processor's parameters. The bar's preset tree lives in a temporary folder, so
// the gallery never writes into the user's folders.
namespace
{
using Backdrop = GalleryBackdrop;

// A preset folder of its own, removed with the item.
struct TemporaryPresetTree
{
    TemporaryPresetTree() { folder.createDirectory(); }
    ~TemporaryPresetTree() { folder.deleteRecursively(); }

    // The random part of the name keeps items that exist at the same time from sharing a folder,
    // which the first one destroyed would delete under the others.
    const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("velk-gallery-presets-" + juce::Uuid().toString()) };
};

std::vector<juce::String> parameterIdsOf (juce::AudioProcessor& processor)
{
    std::vector<juce::String> ids;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.push_back (ranged->getParameterID());

    return ids;
}

void setValues (VELKAudioProcessor& processor, std::initializer_list<std::pair<const char*, float>> values)
{
    // Values are normalised, 0 to 1, not the figures a parameter displays. The parameter is used
    // without a null check, so each ID must exist in the processor.
    for (auto& [id, value] : values)
        processor.parameters.getParameter (id)->setValueNotifyingHost (value);
}

// A bar as a product would place it, with a few factory presets saved through the bar itself and
// one of them loaded. Variants: a long name that was modified since, and the box's list open.
struct PresetBarItem : public Backdrop
{
    enum class Variant
    {
        loaded,
        modified,
        longName,
        open
    };

    PresetBarItem (const ColourTheme& t, Variant v) : Backdrop (t), variant (v)
    {
        const auto factory = tree.folder.getChildFile ("Factory");
        // The bar was built on an empty folder; the presets are written first and the list
        // refreshed once the whole tree exists.
        save (factory.getChildFile ("Wide Room.qelpreset"), { { ParameterIds::width, 0.8f }, { ParameterIds::stereoize, 0.3f } });
        save (factory.getChildFile ("Mono Bass.qelpreset"), { { ParameterIds::width, 0.5f }, { ParameterIds::bassMono, 1.0f } });
        save (factory.getChildFile ("Airy Vocals with a Gentle Side Noise.qelpreset"),
              { { ParameterIds::width, 0.65f }, { ParameterIds::noiseSide.bypass, 0.0f }, { ParameterIds::noiseSide.amount, 0.4f } });
        save (tree.folder.getChildFile ("Drums/Tight Kit.qelpreset"), { { ParameterIds::width, 0.4f } });
        tree.folder.getChildFile ("User").createDirectory();
        bar.refreshPresetList();

        // The long name and the modification are separate variants; `loaded` and `open` both fall
        // through to "Wide Room".
        const auto shown = variant == Variant::longName   ? "Airy Vocals with a Gentle Side Noise"
                           : variant == Variant::modified ? "Mono Bass"
                                                          : "Wide Room";
        // The file is found by name, so the names above must match presets saved in the Factory
        // folder.
        const auto file = factory.getChildFile (juce::String (shown) + ".qelpreset");
        bar.loadPresetFile (file);
        bar.applyPresetFile (file);

        if (variant == Variant::modified)
            setValues (*processor, { { ParameterIds::width, 0.55f } });

        // Called directly once the values are final, so the item does not depend on a timer tick
        // before it is painted.
        bar.timerCallback();
        addAndMakeVisible (bar);
    }

    void save (const juce::File& file, std::initializer_list<std::pair<const char*, float>> values)
    {
        // Each preset starts from the init preset, so that values of the one saved before do not
        // carry over: "Mono Bass" lists no stereoize value and should not inherit the 0.3 of "Wide
        // Room".
        bar.loadInitPreset();
        setValues (*processor, values);
        // Creates the category folders, Factory and Drums, on first use; the tree itself makes
        // only its root.
        file.getParentDirectory().createDirectory();
        bar.savePresetToFile (file);
    }

    void resized() override
    {
        // The bar at the example size of 400 x 40, the list (when open) under its box.
        bar.setBounds (getHeight() > 100 ? juce::Rectangle<int> (20, 20, 400, 40)
                                         : getLocalBounds().withSizeKeepingCentre (400, 40));
    }

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);
        // Set here because a component paints before its children: the bar draws with these
        // colours in the same pass.
        bar.textColour = theme.text;
        bar.highlightColour = theme.accent;
        bar.fillColour = theme.background;

        if (variant == Variant::open)
            paintOpenList (g);
    }

    // The box's list as its popup shows it (a real popup needs a desktop window): the root entries
    // under the box, and the first category's presets beside them.
    void paintOpenList (juce::Graphics& g)
    {
        auto& look = bar.dropdownLook;
        // The look keeps its colours and the measures derived from the box as fields, so they are
        // filled in before paintMenu draws with them.
        look.textColour = theme.text;
        look.fillColour = theme.background;
        look.lastBoxWidth = bar.presetBox.getWidth();
        look.popupTextInset = (int) ((float) bar.presetBox.getWidth() / look.popupTextInsetDivisor);
        look.outlineThickness = (float) bar.presetBox.getHeight() / look.outlineDivisor;

        // The box is taken as nine tenths of a row: a box 36 high gives rows of 40.
        const auto itemHeight = (int) ((float) bar.presetBox.getHeight() / 0.9f);
        // The box's position is relative to the bar, so the bar's own is added to reach the item's
        // coordinates. Row 1, the second entry, is drawn highlighted.
        const auto root = paintMenu (g, *bar.presetBox.getRootMenu(), bar.getBoundsInParent().getX() + bar.presetBox.getX(),
                                     bar.getBoundsInParent().getBottom() + 2, itemHeight, 1);

        for (juce::PopupMenu::MenuItemIterator it (*bar.presetBox.getRootMenu()); it.next();)
            if (it.getItem().subMenu != nullptr)
            {
                // Starting one row down puts the category's first preset level with the
                // highlighted root row.
                paintMenu (g, *it.getItem().subMenu, root.getRight(), root.getY() + itemHeight, itemHeight, 0);
                break;
            }
    }

    juce::Rectangle<int> paintMenu (juce::Graphics& g, const juce::PopupMenu& menu, int x, int y, int itemHeight,
                                    int highlightedRow)
    {
        // Draws one menu level and returns the area it covers in the item's coordinates, from
        // which the caller places the next level. Submenus are not entered; their entries only get
        // the arrow flag.
        auto& look = bar.dropdownLook;
        const auto width = bar.presetBox.getWidth();
        int rows = 0;

        // The rows are counted first because the background needs the full height before any entry
        // is drawn.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ++rows;

        const juce::Rectangle<int> area (x, y, width, rows * itemHeight);
        // Restores clip and origin on return, so the second menu is not drawn inside the first
        // one's area.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area); // the background fills the whole clip
        // Follows the clipping because `area` is in the item's coordinates; with the origin moved
        // first, the offset would count twice.
        g.setOrigin (area.getPosition());
        look.drawPopupMenuBackground (g, area.getWidth(), area.getHeight());
        int row = 0;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++row)
        {
            auto& item = it.getItem();
            look.drawPopupMenuItem (g, { 0, row * itemHeight, width, itemHeight }, false, item.isEnabled, row == highlightedRow,
                                    false, item.subMenu != nullptr, item.text, {}, nullptr, nullptr);
        }

        return area;
    }

    Variant variant;
    TemporaryPresetTree tree;
    std::unique_ptr<VELKAudioProcessor> processor = std::make_unique<VELKAudioProcessor>();
    const std::vector<juce::String> ids = parameterIdsOf (*processor);
    juce::String presetName { "-init-" }, presetPath;
    int presetIndex = 1;
    // Declared last because it is given the processor's parameters, the IDs, the name fields and
    // the folder. It is therefore built after them and destroyed before them, and the folder is
    // deleted only once the bar is gone.
    Qel::PresetBar bar { processor->parameters, ids, presetName, presetPath, presetIndex, tree.folder, VELK_VERSION_STRING };
};

// Three sliders bound to the processor's parameters, at different values.
struct BasicSliderItem : public Backdrop
{
    explicit BasicSliderItem (const ColourTheme& t) : Backdrop (t)
    {
        setValues (*processor, { { ParameterIds::width, 0.75f }, { ParameterIds::stereoize, 0.3f }, { ParameterIds::noiseMid.amount, 0.6f } });

        for (auto& slider : sliders)
            addAndMakeVisible (slider);
    }

    void resized() override
    {
        // At 360 x 170 the margins are 22 and 14, leaving a height of 142. Each row gets 47, and 5
        // off its top and bottom leaves a slider 37 high.
        auto area = getLocalBounds().reduced (getWidth() / 16, getHeight() / 12);
        const auto row = area.getHeight() / (int) std::size (sliders);

        for (auto& slider : sliders)
        {
            slider.setBounds (area.removeFromTop (row).reduced (0, row / 8));
            // Taken from the slider's new height, so it has to come after setBounds.
            slider.look.font = getCustomFont ((float) slider.getHeight());
        }
    }

    void paint (juce::Graphics& g) override
    {
        Backdrop::paint (g);

        for (auto& slider : sliders)
        {
            slider.look.outlineColour = theme.text;
            slider.look.textColour = theme.text;
            slider.look.fillColour = theme.accent;
            slider.look.textOnFillColour = theme.background;
        }
    }

    std::unique_ptr<VELKAudioProcessor> processor = std::make_unique<VELKAudioProcessor>();
    // Declared after the processor whose parameters the sliders are bound to, so they are
    // destroyed before it.
    Qel::BasicSlider sliders[3] { { processor->parameters, ParameterIds::width },
                                  { processor->parameters, ParameterIds::stereoize },
                                  { processor->parameters, ParameterIds::noiseMid.amount } };
};
} // namespace

std::vector<GalleryItem> presetGalleryItems()
{
    const auto bar = [] (PresetBarItem::Variant variant)
    {
        // The variant is captured by value because the returned function outlives this call. Each
        // call of it builds a new item with its own processor and preset folder.
        return [variant] (const ColourTheme& t)
        { return std::make_unique<PresetBarItem> (t, variant); };
    };

    return {
        { "preset-bar", 440, 60, bar (PresetBarItem::Variant::loaded) },
        { "preset-bar-modified", 440, 60, bar (PresetBarItem::Variant::modified) },
        { "preset-bar-long-name", 440, 60, bar (PresetBarItem::Variant::longName) },
        { "preset-bar-open", 680, 300, bar (PresetBarItem::Variant::open) },
        { "basic-slider", 360, 170, makeGalleryItem<BasicSliderItem> },
    };
}

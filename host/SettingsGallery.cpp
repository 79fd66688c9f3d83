#include "host/Gallery.h"

#include "editor/LineThickness.h"
#include "editor/SettingsPanel.h"
#include "editor/TopBar.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <array>
#include <memory>

// Gallery items of the settings overlay and the top bar, each over a processor of its own whose
// current theme is the item's theme.
namespace
{
const std::array<const char*, 4> customColourKeys { "custom_theme_background", "custom_theme_text", "custom_theme_dimmed", "custom_theme_accent" };

// A custom colour set as a user would type it: background, text, dimmed, accent.
const std::array<juce::Colour, 4> typedCustomColours { juce::Colour (0xff1a1d2e), juce::Colour (0xffeeeaf4),
                                                       juce::Colour (0xff34385a), juce::Colour (0xff4cc9f0) };

// A square window of the item's width with the top bar in its place and the settings overlay over
// it, built from saved settings as the editor builds them. The item may show only the window's
// top strip. While bypassed it draws the editor's veil and the dimmed power icon above it.
struct WindowItem : public juce::Component
{
    enum class Shows
    {
        topBar,
        panel,
        customMenu
    };

    WindowItem (const ColourTheme& theme, Shows shows, bool bypassed)
    {
        const auto& table = *processor.themeTable;
        const auto customRow = (int) table.size() - 1;
        auto row = customRow;

        while (row > 0 && table[(size_t) row].name != theme.name)
            --row;

        // The custom menu opens only while the custom theme is chosen; there its colours are the
        // item theme's, so that every theme shows the menu in its palette.
        auto colours = typedCustomColours;

        if (shows == Shows::customMenu && row != customRow)
            colours = { theme.background, theme.text, theme.dimmed, theme.accent };

        for (size_t i = 0; i < colours.size(); ++i)
            settings.setStringValue (customColourKeys[i], juce::String::toHexString (colours[i].getARGB()));

        settings.setIntValue ("theme", (shows == Shows::customMenu ? customRow : row) + 1);
        processor.parameters.getParameter (ParameterIds::bypassAll)->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        panel = std::make_unique<SettingsPanel> (processor, settings, [this]
                                                 { loadCustomTheme(); });
        topBar = std::make_unique<TopBar> (processor, *panel);
        addAndMakeVisible (*topBar);
        addChildComponent (*panel);
        panel->setInterceptsMouseClicks (false, false);
        loadCustomTheme();

        // The saved theme and frame rate arrive from the message loop, as in the window.
        deliverGalleryMessages();

        if (shows != Shows::topBar)
            topBar->settingsButton.onClick();

        if (shows == Shows::customMenu)
            panel->customThemeButton.onClick();
    }

    void resized() override
    {
        const auto side = getWidth();
        lineThickness = (float) side / 100.0f;
        halfLineThickness = lineThickness * 0.5f;

        const auto m = (int) ((float) side / 30.0f);
        panel->setBounds (0, 0, side, side);
        topBar->setBounds (juce::Rectangle<int> (0, 0, side, (int) ((float) side / 6.0f)).reduced (2 * m, m / 4));
    }

    void paint (juce::Graphics& g) override { g.fillAll (processor.currentThemeRow().background); }

    void paintOverChildren (juce::Graphics& g) override
    {
        if (! topBar->powerButton.getToggleState())
            return;

        g.fillAll (processor.currentThemeRow().background.withAlpha (0.5f));
        auto icon = topBar->powerIcon;
        const auto bounds = topBar->powerBounds.translated (topBar->getX(), topBar->getY()).toFloat();
        icon.scaleToFit (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), true);
        g.setColour (processor.currentThemeRow().dimmed);
        g.fillPath (icon);
    }

    // The custom row and the menu's fields from the saved colours, as the editor loads them.
    void loadCustomTheme()
    {
        std::array<juce::Colour, 4> colours;

        for (size_t i = 0; i < colours.size(); ++i)
            colours[i] = juce::Colour ((juce::uint32) settings.getUserSettings()->getValue (customColourKeys[i]).getHexValue32());

        auto& row = processor.themeTable->back();
        row.background = colours[0];
        row.text = colours[1];
        row.dimmed = colours[2];
        row.accent = colours[3];
        panel->customThemeMenu.setCustomColours (colours);
    }

    VELKAudioProcessor processor;
    GallerySettings settings;
    std::unique_ptr<SettingsPanel> panel;
    std::unique_ptr<TopBar> topBar;
};

template <WindowItem::Shows shows, bool bypassed = false>
std::unique_ptr<juce::Component> makeWindowItem (const ColourTheme& theme)
{
    return std::make_unique<WindowItem> (theme, shows, bypassed);
}
} // namespace

std::vector<GalleryItem> settingsGalleryItems()
{
    using Shows = WindowItem::Shows;

    // The top bar items are the window's top strip: a sixth of its side.
    return {
        { "settings-panel", 400, 400, makeWindowItem<Shows::panel> },
        { "settings-panel-custom-menu", 400, 400, makeWindowItem<Shows::customMenu> },
        { "top-bar-400", 400, 66, makeWindowItem<Shows::topBar> },
        { "top-bar-400-bypassed", 400, 66, makeWindowItem<Shows::topBar, true> },
        { "top-bar-1500", 1500, 250, makeWindowItem<Shows::topBar> },
        { "top-bar-1500-bypassed", 1500, 250, makeWindowItem<Shows::topBar, true> },
    };
}

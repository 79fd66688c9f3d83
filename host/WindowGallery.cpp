#include "host/DemoMix.h"
#include "host/Gallery.h"

#include "editor/PluginEditor.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "kit/TemporaryHome.h"

#include <array>
#include <memory>

// Gallery items of the whole window: the plug-in's own editor over a processor of its own, opened
// from saved settings that choose the item's theme, with the demo mix in its meters.
namespace
{
// The editor keeps its own settings store, which writes the user's settings file. Each window item
// runs under a home folder of its own, created for it and removed after it, so that the gallery
// never reads or writes the real file.
struct WindowItem : public juce::Component
{
    enum class Shows
    {
        window,
        panel,
        customMenu
    };

    WindowItem (const ColourTheme& theme, Shows shows, bool bypassed, bool withAudio)
    {
        saveSettings (theme, shows);
        processor = std::make_unique<VELKAudioProcessor>();

        if (withAudio)
            playDemoMix();

        editor = std::make_unique<VELKAudioProcessorEditor> (*processor);
        addAndMakeVisible (*editor);

        // The saved theme and frame rate arrive from the message loop, as in a host.
        deliverGalleryMessages();

        if (withAudio)
            showDemoMix();

        processor->parameters.getParameter (ParameterIds::bypassAll)->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        if (shows != Shows::window)
            editor->topBar.settingsButton.onClick();

        if (shows == Shows::customMenu)
            editor->settingsPanel.customThemeButton.onClick();
    }

    ~WindowItem() override
    {
        editor.reset();
        processor.reset();
    }

    void resized() override { editor->setBounds (getLocalBounds()); }

    // What an earlier session left: the item's theme, and for the custom theme menu, which opens
    // only while the custom theme is chosen, the item theme's colours as the custom ones.
    void saveSettings (const ColourTheme& theme, Shows shows)
    {
        const auto table = ColourTheme::createTable();
        auto row = (int) table.size() - 1;

        while (row > 0 && table[(size_t) row].name != theme.name)
            --row;

        const auto customRow = (int) table.size() - 1;
        Qel::SettingsStore settings ("VELK");
        settings.setIntValue ("theme", (shows == Shows::customMenu ? customRow : row) + 1);

        if (shows == Shows::customMenu && row != customRow)
        {
            const std::array<std::pair<const char*, juce::Colour>, 4> colours { { { "custom_theme_background", theme.background },
                                                                                  { "custom_theme_text", theme.text },
                                                                                  { "custom_theme_dimmed", theme.dimmed },
                                                                                  { "custom_theme_accent", theme.accent } } };

            for (auto& [key, colour] : colours)
                settings.setStringValue (key, juce::String::toHexString (colour.getARGB()));
        }
    }

    // The demo mix with the render's demo setting, less its automatic gain so that the meters show
    // the mix's own level, processed up to a moment just after a bass note.
    void playDemoMix()
    {
        const std::pair<const char*, const char*> setting[] = {
            { ParameterIds::width, "+6 dB" },
            { ParameterIds::stereoize, "25%" },
            { ParameterIds::noiseSide.amount, "-24 dB" },
            { ParameterIds::noiseSide.lowCut, "2k" },
            { ParameterIds::noiseSide.highCut, "12k" },
            { ParameterIds::bassMono, "On" },
        };

        for (auto& [id, text] : setting)
        {
            auto* parameter = processor->parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->getValueForText (text));
        }

        processor->setRateAndBufferSizeDetails (demoMixSampleRate, 512);
        processor->prepareToPlay (demoMixSampleRate, 512);
        // The same noise at every run, so that each picture is the same file every time.
        processor->random.setSeed (1);
    }

    // Each host block's pairs drained as the window's timer would; its first tick has given the
    // scope the frame rate.
    void showDemoMix()
    {
        editor->timerCallback();
        auto mix = makeDemoMix();
        const auto end = (int) (2.1 * demoMixSampleRate);

        for (int start = 0; start < end; start += 512)
        {
            juce::AudioBuffer<float> block (mix.getArrayOfWritePointers(), 2, start, juce::jmin (512, end - start));
            juce::MidiBuffer midi;
            processor->processBlock (block, midi);
            editor->vectorscope.drainQueue();
            editor->correlometer.drainQueue();
        }
    }

    Qel::TemporaryHome home { "velk-gallery-home-" };
    std::unique_ptr<VELKAudioProcessor> processor;
    std::unique_ptr<VELKAudioProcessorEditor> editor;
};

template <WindowItem::Shows shows = WindowItem::Shows::window, bool bypassed = false, bool withAudio = true>
std::unique_ptr<juce::Component> makeWindowItem (const ColourTheme& theme)
{
    return std::make_unique<WindowItem> (theme, shows, bypassed, withAudio);
}
} // namespace

std::vector<GalleryItem> windowGalleryItems()
{
    using Shows = WindowItem::Shows;

    return {
        { "window", 400, 400, makeWindowItem<> },
        { "window-200", 200, 200, makeWindowItem<> },
        { "window-600", 600, 600, makeWindowItem<> },
        { "window-1500", 1500, 1500, makeWindowItem<> },
        { "window-bypassed", 400, 400, makeWindowItem<Shows::window, true> },
        { "window-settings", 400, 400, makeWindowItem<Shows::panel> },
        { "window-custom-menu", 400, 400, makeWindowItem<Shows::customMenu> },
        // As the window first opens, before the host has played anything.
        { "window-idle", 400, 400, makeWindowItem<Shows::window, false, false> },
    };
}

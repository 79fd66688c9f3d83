#pragma once

#include "editor/BassMonoButtonLook.h"
#include "editor/Correlometer.h"
#include "editor/ResizeCornerLook.h"
#include "editor/SettingsPanel.h"
#include "editor/SideSettings.h"
#include "editor/StateChangeReporter.h"
#include "editor/TopBar.h"
#include "editor/Vectorscope.h"
#include "kit/SettingsStore.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class VELKAudioProcessor;

/** The plug-in's window: square and resizable from 200 to 1500 pixels, its side kept in the
    setting "width". It holds the top bar, the Mid and Side columns around the vectorscope, the
    correlation meter, the bass-mono switch and the settings overlay; sets the window-wide stroke
    widths at every layout; repaints the two meters at the chosen frame rate; veils the window
    while "Bypass All" is on; and loads the custom theme's colours from the settings file.
    Message thread only. Members are public so that the tests and the gallery can read them. */
class VELKAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    /** Built by the processor's createEditor on the message thread; the processor outlives it. */
    explicit VELKAudioProcessorEditor (VELKAudioProcessor& processor);
    ~VELKAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    /** Draws the bypass veil and the dimmed power icon above every child. */
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    /** Repaints the meters and follows the frame rate chosen in the settings panel. */
    void timerCallback() override;

    /** Reads the four custom colours from the settings file into the theme table's "Custom" row,
        repaints, and returns them as background, text, dimmed, accent. */
    std::array<juce::Colour, 4> loadCustomTheme();

    /** The settings key of the window's side in pixels (not the parameter of the same name). */
    static constexpr const char* sideSettingKey = "width";

    VELKAudioProcessor& audioProcessor;
    Qel::SettingsStore settings { "VELK" };
    juce::Rectangle<int> area, topBarBounds, bassMonoBounds, midBounds, sideBounds, correlometerBounds, scopeBounds;
    TopBar topBar;
    SideSettings midSettings;
    SideSettings sideSettings;
    Vectorscope vectorscope;
    Correlometer correlometer;
    BassMonoButtonLook bassMonoLook;
    juce::ToggleButton bassMonoButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bassMonoAttachment;
    SettingsPanel settingsPanel;
    juce::ParameterAttachment bypassAttachment;
    int refreshRate = 60; // frames per second of the meters' timer
    bool scopeRateSet = false; // the scope has had the frame rate since the processor was prepared
    bool bypassed = false; // mirrors "bypassAll"
    StateChangeReporter stateChangeReporter; // tells LV2 hosts of the window's edits
    ResizeCornerLook resizeCornerLook { audioProcessor }; // the framework's resize corner, in the theme

private:
    void onBypassChanged (float value);
    void onCustomThemeChanged();

    /** Marks the window opaque while the current theme's background is. */
    void followBackgroundOpacity();
    /** The framework's resize corner, made by setResizable. */
    juce::ResizableCornerComponent* resizeCorner() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VELKAudioProcessorEditor)
};

#pragma once

#include "editor/SettingsPanel.h"
#include "kit/SimplePathButtonLook.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VELKAudioProcessor;

/** The strip across the top of the window: the power switch bound to "bypassAll", a separator
    line, the product name, a second line and the gear button that opens the settings overlay.
    Members are public so that the editor (power icon and bounds) and the tests can read them. */
class TopBar : public juce::Component
{
public:
    /** Both must outlive the top bar; the panel is only shown from the settings button. */
    TopBar (VELKAudioProcessor& processor, SettingsPanel& settingsPanel);
    ~TopBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    VELKAudioProcessor& processor;
    juce::Rectangle<int> area;
    juce::Rectangle<int> powerBounds; // the power switch; the editor redraws the icon here above its veil
    juce::Rectangle<int> settingsBounds;
    juce::Rectangle<int> leftSpacer; // holds the left separator line
    juce::Rectangle<int> rightSpacer; // holds the right separator line
    juce::Rectangle<int> titleArea;
    Qel::SimplePathButtonLook powerLook;
    juce::ToggleButton powerButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;
    Qel::SimplePathButtonLook settingsLook;
    juce::TextButton settingsButton;
    juce::Path powerIcon; // the power outline as loaded; the editor draws a fitted copy
    juce::PathStrokeType separatorStroke { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    SettingsPanel* settingsPanel;

private:
    void onSettingsButtonClicked();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};

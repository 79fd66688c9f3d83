#pragma once

#include "kit/CustomThemeMenu.h"
#include "kit/OverlayPanel.h"
#include "kit/QelLogo.h"
#include "kit/SettingsStore.h"
#include "kit/SimpleDropdownLook.h"
#include "kit/SimplePathButtonLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VELKAudioProcessor;

/** The settings overlay over the whole window: the version, the colour theme ("GUI", with a gear
    that opens the custom theme menu while "Custom" is chosen), the meters' frame rate ("FPS") and
    the maker's logo with its links. Choices apply at once and are written to the settings file.
    Members are public so that the owner and the tests can read the layout. */
class SettingsPanel : public Qel::OverlayPanel
{
public:
    /** processor and settings must outlive the panel; onCustomThemeChanged is called after every
        accepted edit of a custom colour. */
    SettingsPanel (VELKAudioProcessor& processor, Qel::SettingsStore& settings, std::function<void()> onCustomThemeChanged);
    ~SettingsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Gives one dropdown look the panel's proportions and font (both looks take the theme box's height). */
    void setupDropdownLook (Qel::SimpleDropdownLook& look);

    int refreshRate = 60; // frames per second chosen here; the editor's timer follows it
    /** Called after every theme choice, the saved one included: everything the window shows takes
        its colours from the theme, so its owner repaints the whole window. */
    std::function<void()> onThemeChanged;
    Qel::CustomThemeMenu customThemeMenu;
    VELKAudioProcessor& processor;
    Qel::SettingsStore& settings;
    const std::vector<int> refreshRates { 30, 60, 144 }; // frame-rate item id i + 1 is element i

    juce::Rectangle<int> versionArea, guiLabelArea, themeBoxArea, customThemeButtonArea, fpsLabelArea, fpsBoxArea, logoArea;

    juce::Label versionLabel;
    Qel::SimpleDropdownLook themeLook { juce::Justification::left };
    Qel::SimpleDropdownLook fpsLook { juce::Justification::left };
    juce::ComboBox themeBox;
    juce::ComboBox fpsBox;
    juce::Label guiLabel;
    juce::Label fpsLabel;
    Qel::SimplePathButtonLook customThemeButtonLook;
    juce::TextButton customThemeButton;
    Qel::QelLogo logo;

private:
    void onThemeSelected();
    void onFpsSelected();
    void onEditCustomThemeClicked();

    int customThemeId() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};

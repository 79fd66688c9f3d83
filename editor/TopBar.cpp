#include "editor/TopBar.h"

#include "editor/LineThickness.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"
#include "resources/Outlines.h"

TopBar::TopBar (VELKAudioProcessor& processorToUse, SettingsPanel& panel)
    : processor (processorToUse), settingsPanel (&panel)
{
    powerIcon.loadPathFromData (Outlines::powerIconData, sizeof (Outlines::powerIconData));
    powerLook.path = powerIcon;
    powerButton.setLookAndFeel (&powerLook);
    // On while the plug-in is bypassed; a click sets the parameter inside a gesture, so the host hears of it.
    powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParameterIds::bypassAll, powerButton);
    addAndMakeVisible (powerButton);

    juce::Path gear;
    gear.loadPathFromData (Outlines::gearIconData, sizeof (Outlines::gearIconData));
    settingsLook.path = gear;
    settingsButton.setLookAndFeel (&settingsLook);
    settingsButton.onClick = [this]
    { onSettingsButtonClicked(); };
    addAndMakeVisible (settingsButton);
}

// Each button is declared after its look and the attachment after its button, so they go first.
TopBar::~TopBar() = default;

void TopBar::onSettingsButtonClicked()
{
    settingsPanel->setVisible (true);
    settingsPanel->setInterceptsMouseClicks (true, true);
}

void TopBar::resized()
{
    area = getLocalBounds();

    powerBounds = area.removeFromLeft ((int) ((float) getWidth() / 10.0f));
    settingsBounds = area.removeFromRight (powerBounds.getWidth());

    const auto spacerWidth = (int) ((float) area.getWidth() * 0.25f);
    leftSpacer = area.removeFromLeft (spacerWidth);
    rightSpacer = area.removeFromRight (leftSpacer.getWidth());
    titleArea = area;

    // Each button keeps the middle half of the bar's height.
    powerBounds.reduce (0, (int) ((float) powerBounds.getHeight() * 0.25f));
    settingsBounds.reduce (0, (int) ((float) settingsBounds.getHeight() * 0.25f));

    // The lines keep away from the bar's outer buttons.
    leftSpacer.removeFromLeft ((int) ((float) leftSpacer.getWidth() / 7.0f));
    rightSpacer.removeFromRight ((int) ((float) rightSpacer.getWidth() / 7.0f));

    powerButton.setBounds (powerBounds);
    settingsButton.setBounds (settingsBounds);

    separatorStroke.setStrokeThickness (lineThickness);
}

void TopBar::paint (juce::Graphics& g)
{
    const auto& theme = processor.currentThemeRow();
    g.setColour (theme.text);

    const auto cy = (float) leftSpacer.getY() + (float) leftSpacer.getHeight() * 0.5f;
    juce::Path lines;
    lines.startNewSubPath ((float) leftSpacer.getX() + lineThickness, cy);
    lines.lineTo ((float) leftSpacer.getRight() - lineThickness, cy);
    lines.startNewSubPath ((float) rightSpacer.getX() + lineThickness, cy);
    lines.lineTo ((float) rightSpacer.getRight() - lineThickness, cy);
    g.strokePath (lines, separatorStroke);

    g.setFont (getCustomFont ((float) titleArea.getHeight() / 1.2f));
    g.drawText ("VELK", titleArea.toFloat(), juce::Justification::centred, true);

    // The buttons paint after the bar in the same pass, with these colours. While bypassed the
    // power icon takes the background colour: the editor's veil and its dimmed icon stand in for it.
    powerLook.iconColour = theme.text;
    powerLook.iconOnColour = theme.background;
    settingsLook.iconColour = theme.text;
    settingsLook.iconOnColour = theme.accent;

    for (auto* look : { &powerLook, &settingsLook })
    {
        look->outlineColour = juce::Colour (0xff292929);
        look->backgroundColour = juce::Colour (0xffbebebe);
        look->backgroundOnColour = juce::Colour (0xfff24f4f);
    }
}

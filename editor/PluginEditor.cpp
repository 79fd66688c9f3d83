#include "editor/PluginEditor.h"

#include "editor/LineThickness.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

float lineThickness = 1.0f;
float halfLineThickness = 1.0f;

juce::AudioProcessorEditor* VELKAudioProcessor::createEditor() { return new VELKAudioProcessorEditor (*this); }

VELKAudioProcessorEditor::VELKAudioProcessorEditor (VELKAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      // The top bar and the columns only store the addresses of the panel and the scope built after them.
      topBar (p, settingsPanel),
      midSettings (p, 0, vectorscope),
      sideSettings (p, 1, vectorscope),
      vectorscope (p),
      correlometer (p),
      bassMonoLook (p),
      settingsPanel (p, settings, [this]
                     { onCustomThemeChanged(); }),
      bypassAttachment (*p.parameters.getParameter (ParameterIds::bypassAll), [this] (float value)
                        { onBypassChanged (value); }),
      stateChangeReporter (p)
{
    setResizable (true, true);

    if (auto* corner = resizeCorner())
        corner->setLookAndFeel (&resizeCornerLook);

    auto* limits = getConstrainer();
    limits->setFixedAspectRatio (1.0);
    limits->setMinimumWidth (200);
    limits->setMinimumHeight (201);
    limits->setMaximumWidth (1500);

    // The stored side is applied as read, beyond the limits too. A side below one pixel (a
    // hand-edited file) would open a window too small to see and never laid out, so it counts as
    // missing.
    auto side = settings.getUserSettings()->getIntValue (sideSettingKey, 400);

    if (side < 1)
        side = 400;

    setSize (side, side);
    startTimerHz (refreshRate);

    addAndMakeVisible (vectorscope);
    addAndMakeVisible (correlometer);
    addAndMakeVisible (midSettings);
    addAndMakeVisible (sideSettings);

    bassMonoAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (audioProcessor.parameters, ParameterIds::bassMono, bassMonoButton);
    bassMonoButton.setLookAndFeel (&bassMonoLook);
    addAndMakeVisible (bassMonoButton);

    addAndMakeVisible (topBar);

    // The topmost child, hidden and click-through until the top bar's settings button opens it.
    addAndMakeVisible (settingsPanel);
    settingsPanel.setVisible (false);
    settingsPanel.setInterceptsMouseClicks (false, false);
    // The saved theme arrives from the message loop, often after the first paint, and the panel is
    // hidden then: repainting the panel alone would leave the rest of the window in the old theme.
    // A new theme may also change whether the background covers what lies under the window.
    settingsPanel.onThemeChanged = [this]
    {
        followBackgroundOpacity();
        repaint();
    };

    bypassAttachment.sendInitialUpdate();
    settingsPanel.customThemeMenu.setCustomColours (loadCustomTheme());
}

// The members go in reverse order: the attachments before their controls, each control before its
// look. The resize corner belongs to the base and outlives the members, so it lets go of its look first.
VELKAudioProcessorEditor::~VELKAudioProcessorEditor()
{
    if (auto* corner = resizeCorner())
        corner->setLookAndFeel (nullptr);
}

juce::ResizableCornerComponent* VELKAudioProcessorEditor::resizeCorner() const
{
    for (auto* child : getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return corner;

    return nullptr;
}

void VELKAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (audioProcessor.currentThemeRow().background); }

// An opaque background covers the whole window, so the framework need not paint the host's window
// under it; a translucent custom one lets that window show through, as it always has.
void VELKAudioProcessorEditor::followBackgroundOpacity() { setOpaque (audioProcessor.currentThemeRow().background.isOpaque()); }

void VELKAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (! bypassed)
        return;

    const auto& theme = audioProcessor.currentThemeRow();
    g.fillAll (theme.background.withAlpha (0.5f));

    // The veil only draws: the power switch under it still takes the click that ends the bypass.
    auto icon = topBar.powerIcon;
    const auto bounds = topBar.powerBounds.translated (topBar.getX(), topBar.getY()).toFloat();
    icon.scaleToFit (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), true);
    g.setColour (theme.dimmed);
    g.fillPath (icon);
}

void VELKAudioProcessorEditor::resized()
{
    const auto w = getWidth(), h = getHeight();
    area = getLocalBounds();

    // Every layout stores the side; the file is written only when it changes.
    settings.setIntValue (sideSettingKey, w);
    settingsPanel.setBounds (area);

    const auto m = (int) ((float) w / 30.0f);

    // Before the children's own layouts, which read them.
    lineThickness = (float) h / 100.0f;
    halfLineThickness = lineThickness * 0.5f;

    topBarBounds = area.removeFromTop ((int) ((float) h / 6.0f)).reduced (2 * m, m / 4);

    correlometerBounds = area.removeFromBottom ((int) ((float) area.getHeight() / 9.0f));
    correlometerBounds.reduce (0, (int) ((float) correlometerBounds.getHeight() / 10.0f));

    const auto h2 = area.getHeight();
    const auto s = juce::jmin (h2, (int) ((float) h2 / 1.2f));
    scopeBounds = { area.getX() + (area.getWidth() - s) / 2, area.getY(), s, s };

    // The columns reach down beside and under the scope's square, which they overlap.
    const auto columnWidth = (int) ((float) area.getWidth() / 2.5f);
    midBounds = area.removeFromLeft (columnWidth);
    sideBounds = area.removeFromRight (columnWidth);
    midBounds.removeFromLeft (m);
    sideBounds.removeFromRight (m);

    area.removeFromTop (s);
    const auto k = (int) ((float) area.getWidth() / 12.0f);
    const auto b = area.reduced (k, 0);
    bassMonoBounds = b.withTrimmedTop (juce::jmin (b.getHeight(), (int) ((float) b.getHeight() / 5.0f)));

    vectorscope.setBounds (scopeBounds);
    correlometer.setBounds (correlometerBounds);
    midSettings.setBounds (midBounds);
    sideSettings.setBounds (sideBounds);
    bassMonoButton.setBounds (bassMonoBounds);
    topBar.setBounds (topBarBounds);
}

void VELKAudioProcessorEditor::timerCallback()
{
    if (! scopeRateSet && audioProcessor.isPrepared.load())
    {
        scopeRateSet = true;
        vectorscope.setRefreshRate (refreshRate);
    }

    if (settingsPanel.refreshRate != refreshRate)
    {
        refreshRate = settingsPanel.refreshRate;
        vectorscope.setRefreshRate (refreshRate);
        startTimerHz (refreshRate);
    }

    // Their paint drains their queues. With no audio coming, a repaint would draw the same pixels
    // again, at the frame rate, for as long as the window stays open.
    if (vectorscope.hasNewPicture())
        vectorscope.repaint();

    if (correlometer.hasNewPicture())
        correlometer.repaint();
}

std::array<juce::Colour, 4> VELKAudioProcessorEditor::loadCustomTheme()
{
    auto* stored = settings.getUserSettings();
    auto colour = [stored] (const char* key, const char* fallback)
    { return juce::Colour ((juce::uint32) stored->getValue (key, fallback).getHexValue32()); };

    const auto accent = colour ("custom_theme_accent", "ff999999");
    const auto dimmed = colour ("custom_theme_dimmed", "ff474747");
    const auto text = colour ("custom_theme_text", "ffFFFFFF");
    const auto background = colour ("custom_theme_background", "ff000000");

    auto& custom = audioProcessor.themeTable->back();
    custom.background = background;
    custom.text = text;
    custom.dimmed = dimmed;
    custom.accent = accent;
    followBackgroundOpacity();
    repaint();

    return { background, text, dimmed, accent };
}

void VELKAudioProcessorEditor::onBypassChanged (float value)
{
    bypassed = value != 0.0f;
    repaint();
}

void VELKAudioProcessorEditor::onCustomThemeChanged() { loadCustomTheme(); }

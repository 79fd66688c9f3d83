/*
 * Draws a horizontal amount bar and writes its name or value into a label that must not be null.
 * The component ID picks the channel, and with it the bypass parameter that decides whether the
 * fill is faded. All of this is read afresh at each draw, so a bypass change shows at the next
 * repaint.
 */
#include "editor/NoiseAmountSlidersLook.h"

#include "editor/LineThickness.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

NoiseAmountSlidersLook::NoiseAmountSlidersLook (VELKAudioProcessor& p, juce::Label* label)
    : processor (p), noiseLabel (label)
{
}

void NoiseAmountSlidersLook::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& theme = processor.currentThemeRow();
    const auto bar = slider.getLocalBounds().toFloat().reduced (halfLineThickness);
    const auto corner = bar.getHeight() / 5.0f;
    // Any ID other than the Mid amount's counts as Side.
    const auto isMid = slider.getComponentID() == ParameterIds::noiseMid.amount;
    const juce::String channel = isMid ? "Mid" : "Side";
    // The value serves as a fraction from 0 to 1: 0.5 on a bar 100 wide fills 50 pixels from the
    // left.
    const auto fillWidth = bar.getWidth() * (float) slider.getValue();

    const auto bypassed = processor.parameters.getRawParameterValue (ParameterIds::noise[isMid ? 0 : 1].bypass)->load() != 0.0f;
    // Alpha 0x33 is 51 of 255, a fifth of full opacity, so the amount stays readable while
    // bypassed.
    g.setColour (bypassed ? theme.accent.withAlpha ((juce::uint8) 0x33) : theme.accent);
    g.fillRoundedRectangle (bar.withWidth (fillWidth), corner);

    g.setColour (theme.text);
    g.drawRoundedRectangle (bar, corner, lineThickness);

    auto text = "Noise " + channel;

    // A slider named after no parameter keeps its idle text rather than failing.
    if (slider.isMouseOverOrDragging())
        if (auto* parameter = processor.parameters.getParameter (slider.getComponentID()))
            text = parameter->getText (parameter->getValue(), 128);

    noiseLabel->setText (text, juce::dontSendNotification);
}

int NoiseAmountSlidersLook::getSliderThumbRadius (juce::Slider&) { return 0; }

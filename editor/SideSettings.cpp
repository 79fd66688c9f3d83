/*
 * Builds, binds and lays out one of two mirrored control columns. The constructor picks parameter
 * ids, texts and justification from the index, then gives each control its look and an attachment
 * that keeps it in step with its parameter. At every draw the knob looks call back into knobText,
 * which reads the parameter afresh. Painting only recolours the labels, and resizing cuts the
 * column into strips from top to bottom, so the order of the cuts decides the layout.
 */
#include "editor/SideSettings.h"

#include "editor/LineThickness.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "kit/CustomFont.h"

void SideSettings::BassMonoButtonLook::drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool, bool) {}

SideSettings::SideSettings (VELKAudioProcessor& p, const int& columnIndex, Vectorscope& vectorscope)
    : processor (p),
      index (columnIndex),
      noiseIds (ParameterIds::noise[columnIndex == 0 ? 0 : 1]),
      letterLook (p),
      mainSliderLook (p, vectorscope, &title),
      noiseAmountLook (p, &noiseLabel),
      releaseLook (p),
      lowCutLook (p),
      highCutLook (p)
{
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // The members start with the Mid column's values. They must be replaced before the labels and
    // the main attachment below read them.
    if (index != 0)
    {
        paramId = ParameterIds::stereoize;
        titleText = "Stereoize";
        channel = "Side";
        justification = juce::Justification::right;
    }

    const auto& theme = processor.currentThemeRow();
    auto& params = processor.parameters;

    setupLabel (title, titleText, theme.text, justification);
    title.setBorderSize ({ 0, 0, 0, 0 });
    addAndMakeVisible (title);

    mainSlider.setComponentID (paramId);
    mainSlider.setLookAndFeel (&mainSliderLook);
    mainAttachment = std::make_unique<SliderAttachment> (params, paramId, mainSlider);
    addAndMakeVisible (mainSlider);

    // On the Side column the toggle gets neither a parent nor an attachment, so the bounds that
    // resized() gives it there show nothing.
    if (index == 0)
    {
        autoGainButton.setComponentID ("A");
        autoGainButton.setLookAndFeel (&letterLook);
        autoGainAttachment = std::make_unique<ButtonAttachment> (params, ParameterIds::widthAutoGain, autoGainButton);
        addAndMakeVisible (autoGainButton);
    }

    setupLabel (noiseLabel, "Noise " + channel, theme.text, justification);
    noiseLabel.setBorderSize ({ 0, 0, 0, 0 });
    addAndMakeVisible (noiseLabel);

    noiseAmountSlider.setLookAndFeel (&noiseAmountLook);
    noiseAmountSlider.setComponentID (noiseIds.amount);
    noiseAmountAttachment = std::make_unique<SliderAttachment> (params, noiseIds.amount, noiseAmountSlider);
    addAndMakeVisible (noiseAmountSlider);

    // Hands the text back through the look's own string at each draw, so it follows both the mouse
    // and the value. The lambda holds this, which stays valid because the look is a member and the
    // column can't be copied.
    releaseLook.labelCallback = [this] (juce::String& text)
    { knobText (text, releaseKnob, noiseIds.release, "Rls", false); };
    releaseKnob.setLookAndFeel (&releaseLook);
    releaseAttachment = std::make_unique<SliderAttachment> (params, noiseIds.release, releaseKnob);
    addAndMakeVisible (releaseKnob);

    lowCutLook.labelCallback = [this] (juce::String& text)
    { knobText (text, lowCutKnob, noiseIds.lowCut, "HP", true); };
    lowCutKnob.setLookAndFeel (&lowCutLook);
    lowCutAttachment = std::make_unique<SliderAttachment> (params, noiseIds.lowCut, lowCutKnob);
    addAndMakeVisible (lowCutKnob);

    highCutLook.labelCallback = [this] (juce::String& text)
    { knobText (text, highCutKnob, noiseIds.highCut, "LP", true); };
    highCutKnob.setLookAndFeel (&highCutLook);
    highCutAttachment = std::make_unique<SliderAttachment> (params, noiseIds.highCut, highCutKnob);
    addAndMakeVisible (highCutKnob);

    noiseBypassButton.setLookAndFeel (&noiseBypassLook);
    noiseBypassAttachment = std::make_unique<ButtonAttachment> (params, noiseIds.bypass, noiseBypassButton);
    // After the attachment has set the initial state: the handler first runs at the toggle's next message.
    noiseBypassButton.onStateChange = [this]
    { onNoiseBypassStateChanged(); };
    addAndMakeVisible (noiseBypassButton); // last, so that it lies over the noise label
}

// The attachments go first, the controls next and the looks last (declared order).
SideSettings::~SideSettings() = default;

void SideSettings::setupLabel (juce::Label& label, const juce::String& text, const juce::Colour& colour,
                               const juce::Justification& justificationType)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justificationType);
}

void SideSettings::knobText (juce::String& text, const juce::Slider& knob, const char* parameterId, const char* idle,
                             bool shortUnit) const
{
    if (! knob.isMouseOverOrDragging())
    {
        text = idle;
        return;
    }

    // The id must name a registered parameter, since getParameter returns null for an unknown one.
    // getText expects the normalised value, 0 to 1, which is what getValue returns; 128 is the
    // longest text asked for.
    auto* parameter = processor.parameters.getParameter (parameterId);
    text = parameter->getText (parameter->getValue(), 128);

    // A frequency fits under its knob without its unit: "1.5 kHz" shows as 1.5k, "20 Hz" as 20.
    if (shortUnit)
        text = text.dropLastCharacters (2).removeCharacters (" ");
}

// While the noise is bypassed the amount bar lets clicks through. The repaint is what brings
// paint() to dim or restore the noise label.
void SideSettings::onNoiseBypassStateChanged()
{
    const auto bypassed = noiseBypassButton.getToggleState();
    noiseAmountSlider.setInterceptsMouseClicks (! bypassed, ! bypassed);
    repaint();
}

void SideSettings::paint (juce::Graphics&)
{
    const auto& theme = processor.currentThemeRow();
    const auto bypassed = processor.parameters.getRawParameterValue (noiseIds.bypass)->load() != 0.0f;

    // A label repaints itself when its colour changes.
    title.setColour (juce::Label::textColourId, theme.text);
    // 0x33 is 51 of 255, a fifth of full opacity. The cast selects the 8-bit overload of
    // withAlpha; a plain int would be ambiguous with the float one.
    noiseLabel.setColour (juce::Label::textColourId, bypassed ? theme.text.withAlpha ((juce::uint8) 0x33) : theme.text);
}

void SideSettings::resized()
{
    area = getLocalBounds();
    // For a column 120 wide and 400 high, t is 25: the title takes 25, the big slider 250 of the
    // remaining 375, the noise label 25, the amount bar 25 of the last 100, and the knobs get 75.
    const auto t = (int) ((float) getHeight() * 0.0625f);

    titleArea = area.removeFromTop (t);
    mainArea = area.removeFromTop ((int) ((float) area.getHeight() / 1.5f));
    noiseLabelArea = area.removeFromTop (t);
    noiseAmountArea = area.removeFromTop ((int) ((float) area.getHeight() * 0.25f));
    // A third, then half of what is left, then the remainder, so rounding loses no pixel: a width
    // of 100 splits into 33, 33 and 34.
    releaseArea = area.removeFromLeft ((int) ((float) area.getWidth() / 3.0f));
    lowCutArea = area.removeFromLeft ((int) ((float) area.getWidth() * 0.5f));
    highCutArea = area;
    noiseBypassArea = noiseLabelArea;

    // The freed third of the big slider and of the amount bar faces the vectorscope.
    auto third = [] (const juce::Rectangle<int>& r)
    { return (int) ((float) r.getWidth() / 3.0f); };
    // Measured before the cut below. The toggle keeps the half where the label's text begins: left
    // for Mid, right for Side.
    const auto halfRow = (int) ((float) noiseBypassArea.getWidth() * 0.5f);

    if (index == 0)
    {
        mainArea.removeFromRight (third (mainArea));
        noiseAmountArea.removeFromRight (third (noiseAmountArea));
        noiseBypassArea.removeFromRight (halfRow);
    }
    else
    {
        mainArea.removeFromLeft (third (mainArea));
        noiseAmountArea.removeFromLeft (third (noiseAmountArea));
        noiseBypassArea.removeFromLeft (halfRow);
    }

    // Taken from the big slider's height and used for both, so that they get the same margin: a
    // height of 250 gives 2 pixels above and below each.
    const auto d = (int) ((float) mainArea.getHeight() / 100.0f);
    mainArea.reduce (0, d);
    noiseAmountArea.reduce (0, d);

    // Uses the slider's area after its trimming. With that area 80 wide from x = 0, s is 20 and
    // the toggle starts at 80 - 14 - 20 = 46, leaving 14 pixels to the right edge. The height is
    // capped so that a flat slider still contains it.
    const auto s = (int) ((float) mainArea.getWidth() * 0.25f);
    autoGainArea = { mainArea.getRight() - (int) ((float) s * 0.7f) - juce::jmin (mainArea.getWidth(), s),
                     mainArea.getY() + (int) halfLineThickness, juce::jmin (mainArea.getWidth(), s),
                     juce::jmin (mainArea.getHeight(), s) };

    const auto& font = getCustomFont ((float) titleArea.getHeight() / 1.1f);
    title.setFont (font);
    noiseLabel.setFont (font);

    title.setBounds (titleArea);
    mainSlider.setBounds (mainArea);
    noiseLabel.setBounds (noiseLabelArea);
    noiseAmountSlider.setBounds (noiseAmountArea);
    releaseKnob.setBounds (releaseArea);
    lowCutKnob.setBounds (lowCutArea);
    highCutKnob.setBounds (highCutArea);
    autoGainButton.setBounds (autoGainArea);
    noiseBypassButton.setBounds (noiseBypassArea);
}

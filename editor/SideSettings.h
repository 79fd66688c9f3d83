#pragma once

#include "editor/LetterButtonLook.h"
#include "editor/MainSideSlidersLook.h"
#include "editor/NoiseAmountSlidersLook.h"
#include "editor/RotarySlidersLook.h"
#include "editor/Vectorscope.h"
#include "engine/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VELKAudioProcessor;

/** One control column of the window: index 0 is the Mid column (the "width" slider, the "A"
    auto-gain toggle and the mid noise section, texts to the left), any other index the Side column
    (the "stereoize" slider and the side noise section, texts to the right). Each holds a title,
    the big slider bent around the vectorscope, the noise label with an invisible bypass toggle over
    half of it, the noise amount bar and the release, low-cut and high-cut knobs. Every control is
    bound to its parameter; the column keeps no state of its own. Members are public so that the
    editor's tests can read the layout. */
class SideSettings : public juce::Component
{
public:
    /** The noise-bypass toggle's look: it draws nothing, so the toggle is an invisible click area
        laid over half of the noise label. */
    class BassMonoButtonLook : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    };

    /** The processor outlives the column; the scope is only stored here (the editor builds it after
        its columns) and read by the big slider's look while drawing. */
    SideSettings (VELKAudioProcessor& processor, const int& index, Vectorscope& vectorscope);
    ~SideSettings() override;

    /** Draws nothing itself: sets the labels' colours from the current theme, the noise label
        dimmed while the column's noise path is bypassed. */
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Sets a label's text (without notification), text colour and justification. */
    static void setupLabel (juce::Label& label, const juce::String& text, const juce::Colour& colour,
                            const juce::Justification& justification);

    VELKAudioProcessor& processor;
    int index;
    const ParameterIds::NoisePath& noiseIds; // the column's noise path
    juce::String paramId = ParameterIds::width; // the big slider's parameter
    juce::String titleText = "Width";
    juce::String channel = "Mid"; // "Mid" or "Side", as in the noise parameters' names
    juce::Justification justification = juce::Justification::left;
    juce::Label title;
    juce::Label noiseLabel;
    LetterButtonLook letterLook;
    MainSideSlidersLook mainSliderLook;
    NoiseAmountSlidersLook noiseAmountLook;
    RotarySlidersLook releaseLook, lowCutLook, highCutLook;
    juce::ToggleButton autoGainButton; // Mid only: never shown on Side
    juce::Slider mainSlider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    juce::Slider noiseAmountSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Slider releaseKnob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    juce::Slider lowCutKnob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    juce::Slider highCutKnob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    BassMonoButtonLook noiseBypassLook;
    juce::ToggleButton noiseBypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> mainAttachment, noiseAmountAttachment,
        releaseAttachment, lowCutAttachment, highCutAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> autoGainAttachment, noiseBypassAttachment;
    juce::Rectangle<int> area, autoGainArea, titleArea, mainArea, noiseLabelArea, noiseAmountArea, releaseArea,
        lowCutArea, highCutArea, noiseBypassArea;

private:
    /** The text under a knob: its parameter's value text while hovered or dragged, else the idle text. */
    void knobText (juce::String& text, const juce::Slider& knob, const char* parameterId, const char* idle, bool shortUnit) const;
    void onNoiseBypassStateChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideSettings)
};

#pragma once

#include "kit/BasicSliderLook.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Qel
{
/** The kit's plain parameter control: a horizontal bar slider filling the component, bound to one
    parameter of a parameter state and drawn by its own look, captioned with the parameter's name.
    A double click returns it to the parameter's default. */
class BasicSlider : public juce::Component
{
public:
    /** Binds the slider to the parameter with this ID, which must exist in the state. */
    BasicSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    ~BasicSlider() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    BasicSliderLook look;
    juce::Slider slider;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicSlider)
};
} // namespace Qel

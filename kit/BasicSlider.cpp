#include "kit/BasicSlider.h"

namespace Qel
{
BasicSlider::BasicSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    auto* parameter = state.getParameter (parameterId);
    jassert (parameter != nullptr);

    look.caption = parameter->getName (64);
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setLookAndFeel (&look);
    addAndMakeVisible (slider);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);
    slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
}

BasicSlider::~BasicSlider()
{
    // The attachment detaches from the slider, so it has to go while the slider still exists.
    attachment.reset();
}

void BasicSlider::paint (juce::Graphics&) {}

void BasicSlider::resized()
{
    slider.setBounds (getLocalBounds());
}
} // namespace Qel

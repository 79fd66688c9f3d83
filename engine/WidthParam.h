#pragma once

#include "engine/ParamTypes.h"

/** Side gain: 0% to 100% over the lower half of the stored range, +0.0 dB to +maxDb dB above it. */
struct WidthParam : public Qel::MetaParameter<juce::AudioParameterFloat>
{
    WidthParam (const juce::ParameterID& parameterID, const juce::String& parameterName,
                juce::NormalisableRange<float> normalisableRange, float defaultValue);
    ~WidthParam() override;

    juce::String getText (float storedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    float maxDb;
};

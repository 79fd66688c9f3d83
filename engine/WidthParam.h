#pragma once

#include "engine/ParamTypes.h"

/** Side gain: 0% to 100% over the lower half of the stored range, +0.0 dB to +maxDb dB above it. */
struct WidthParam : public Qel::MetaParameter<juce::AudioParameterFloat>
{
    /** The range is the plain stored one; maxDb is 20. */
    WidthParam (const juce::ParameterID& parameterID, const juce::String& parameterName,
                juce::NormalisableRange<float> normalisableRange, float defaultValue);
    ~WidthParam() override;

    /** "0%" to "100%" up to stored 0.5, then "+0.0 dB" to "+20.0 dB". */
    juce::String getText (float storedValue, int maximumStringLength) const override;
    /** A text ending in "%" is a percentage, anything else a boost in dB. */
    float getValueForText (const juce::String& text) const override;

    float maxDb; // the boost shown at stored 1
};

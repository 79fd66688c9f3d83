#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Qel
{

/** A framework parameter that reports itself as a meta parameter; everything else is Base's. */
template <typename Base>
struct MetaParameter : public Base
{
    using Base::Base;

    bool isMetaParameter() const override { return true; }
};

/** A 0..1 range mapped logarithmically onto [min, max]; min must be above 0 and below max. */
juce::NormalisableRange<float> makeLogRange (float min, float max);

namespace ParamTypes
{

/** A float parameter whose texts come from its own range and an options record. */
struct GenericRange : public MetaParameter<juce::AudioParameterFloat>
{
    /** How a display value is written as text. */
    struct Options
    {
        int decimals = 0;
        bool appendSuffix = false;
        bool showPlusSign = false;
        juce::String suffix;
        juce::String minText;
        juce::String maxText;
    };

    GenericRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                  juce::NormalisableRange<float> normalisableRange, float defaultValue, const Options& optionsToUse);
    ~GenericRange() override;

    juce::String getText (float storedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    /** The text of a display value that came from the stored value `storedValue`. */
    juce::String formatValue (float displayValue, float storedValue) const;

    Options options;
};

/** A GenericRange shown as a straight line from displayMin (stored 0) to displayMax (stored 1). */
struct LinearRange : public GenericRange
{
    LinearRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                 juce::NormalisableRange<float> normalisableRange, float defaultValue, const Options& optionsToUse,
                 float displayMinimum, float displayMaximum);
    ~LinearRange() override;

    juce::String getText (float storedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    float displayMin;
    float displayMax;
};

/** A frequency from 20 Hz to 20 kHz on a logarithmic scale, shown in Hz or kHz. */
struct FullFrequencyRange : public MetaParameter<juce::AudioParameterFloat>
{
    FullFrequencyRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                        juce::NormalisableRange<float> normalisableRange, float defaultValue);

    juce::String getText (float storedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
};

/** A whole percentage, 0% to 100%. */
struct Precentage : public MetaParameter<juce::AudioParameterFloat>
{
    Precentage (const juce::ParameterID& parameterID, const juce::String& parameterName,
                juce::NormalisableRange<float> normalisableRange, float defaultValue);

    juce::String getText (float storedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
};

} // namespace ParamTypes

/** 20 Hz to 20 kHz, logarithmic: the frequency texts' mapping. */
static const juce::NormalisableRange<float> fullFrequencyRange = makeLogRange (20.0f, 20000.0f);

} // namespace Qel

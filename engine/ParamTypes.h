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
        int decimals = 0; // digits after the point
        bool appendSuffix = false; // the suffix follows the number
        bool showPlusSign = false; // "+" before a number that does not start with "-"
        juce::String suffix; // appended unchanged, with its own leading blank if wanted
        juce::String minText; // shown (and read) instead of the bottom of the range; empty: none
        juce::String maxText; // shown (and read) instead of the top of the range; empty: none
    };

    /** Keeps a copy of the options; the range maps stored 0..1 to the display value. */
    GenericRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                  juce::NormalisableRange<float> normalisableRange, float defaultValue, const Options& optionsToUse);
    ~GenericRange() override;

    /** The full text of a stored value, whatever the maximum length. */
    juce::String getText (float storedValue, int maximumStringLength) const override;
    /** The stored value (0..1) for a typed text; never refuses one, clamps to the range. */
    float getValueForText (const juce::String& text) const override;

    /** The text of a display value that came from the stored value `storedValue`. */
    juce::String formatValue (float displayValue, float storedValue) const;

    Options options;
};

/** A GenericRange shown as a straight line from displayMin (stored 0) to displayMax (stored 1). */
struct LinearRange : public GenericRange
{
    /** The options and range as GenericRange, plus the display values at stored 0 and 1. */
    LinearRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                 juce::NormalisableRange<float> normalisableRange, float defaultValue, const Options& optionsToUse,
                 float displayMinimum, float displayMaximum);
    ~LinearRange() override;

    /** The full text of (displayMax - displayMin) * stored + displayMin. */
    juce::String getText (float storedValue, int maximumStringLength) const override;
    /** The stored value for a typed display value, clamped to [displayMin, displayMax]. */
    float getValueForText (const juce::String& text) const override;

    float displayMin; // display value at stored 0
    float displayMax; // display value at stored 1
};

/** A frequency from 20 Hz to 20 kHz on a logarithmic scale, shown in Hz or kHz. */
struct FullFrequencyRange : public MetaParameter<juce::AudioParameterFloat>
{
    /** The range is the plain stored one; texts use fullFrequencyRange. */
    FullFrequencyRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                        juce::NormalisableRange<float> normalisableRange, float defaultValue);

    /** Whole Hz below 1 kHz ("632 Hz"), else kHz with at most one decimal ("1.3 kHz"). */
    juce::String getText (float storedValue, int maximumStringLength) const override;
    /** Reads "440", "440hz", "1.5 kHz" or "2k", clamped to 20 Hz..20 kHz. */
    float getValueForText (const juce::String& text) const override;
};

/** A whole percentage, 0% to 100%. */
struct Precentage : public MetaParameter<juce::AudioParameterFloat>
{
    /** The range is the plain stored one; stored 0..1 shows as 0% to 100%. */
    Precentage (const juce::ParameterID& parameterID, const juce::String& parameterName,
                juce::NormalisableRange<float> normalisableRange, float defaultValue);

    /** The stored value as a rounded whole percentage, e.g. "26%". */
    juce::String getText (float storedValue, int maximumStringLength) const override;
    /** Reads a percentage with or without "%", clamped to 0..100. */
    float getValueForText (const juce::String& text) const override;
};

} // namespace ParamTypes

/** 20 Hz to 20 kHz, logarithmic: the frequency texts' mapping. */
inline const juce::NormalisableRange<float> fullFrequencyRange = makeLogRange (20.0f, 20000.0f);

} // namespace Qel

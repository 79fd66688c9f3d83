/*
 * Converts parameter values between the stored 0 to 1 proportion and the text a user reads or
 * types, and builds logarithmic ranges. In each class getText and getValueForText are
 * counterparts, and typed numbers are limited to the allowed range before they become a
 * proportion. GenericRange maps through the parameter's own range; LinearRange shares its
 * formatting but maps through separate display limits. The other two classes have fixed formats,
 * one in Hz and kHz, the other in whole percent. The conversions are const and keep nothing
 * between calls.
 */
#include "engine/ParamTypes.h"

#include <cmath>
#include <limits>

namespace Qel
{

namespace
{
// Only the characters a typed number can be made of; everything else (units, blanks) is dropped.
const juce::String numberCharacters ("+-0123456789.");

juce::String numberText (float x) { return juce::String ((double) x); }

// NaN fails both comparisons and comes back as NaN, so callers that can read one have to test for
// it themselves.
float clampTo (float x, float low, float high) { return x < low ? low : std::min (x, high); }

// Equal within the smallest normal float, or within float epsilon of the larger magnitude.
// (JUCE 7's approximatelyEqual scales by max (a, b), not by magnitude, and uses < for the floor.)
bool nearlyEqual (float a, float b)
{
    // Against 0 only the absolute floor can match, since epsilon times a magnitude is always less
    // than that magnitude. Near 1 the tolerance is about 1.19e-7, so a proportion one rounding
    // step below 1 still counts as 1.
    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
           || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

// An empty min or max text means "none" when reading, as it does when writing: a cleared
// entry then reads as the number 0 instead of jumping to the top of the range.
bool matches (const juce::String& typed, const juce::String& special)
{
    return special.isNotEmpty() && typed == special;
}
} // namespace

// Equal steps of the proportion multiply the value by equal factors. Both limits must be above 0,
// for the logarithm, and must differ, because lnRange is a divisor. From 20 to 20000 a proportion
// of 0.5 gives exp (0.5 * 6.908 + 2.996), about 632, the geometric mean.
juce::NormalisableRange<float> makeLogRange (float min, float max)
{
    const float lnMin = std::log (min);
    const float lnRange = std::log (max) - lnMin;

    return { min, max,
             [lnMin, lnRange] (float start, float end, float proportion)
             {
                 proportion = juce::jlimit (0.0f, 1.0f, proportion);
                 // Limited again because exp of a logarithm can round to just outside the range.
                 return juce::jlimit (start, end, std::exp (proportion * lnRange + lnMin));
             },
             [lnMin, lnRange] (float start, float end, float value)
             {
                 // Limiting first keeps zero and negative values away from the logarithm.
                 value = juce::jlimit (start, end, value);
                 return (std::log (value) - lnMin) / lnRange;
             },
             [] (float start, float end, float value)
             { return juce::jlimit (start, end, value); } };
}

namespace ParamTypes
{

//==============================================================================
GenericRange::GenericRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                            juce::NormalisableRange<float> normalisableRange, float defaultValue, const Options& optionsToUse)
    : MetaParameter (parameterID, parameterName, normalisableRange, defaultValue),
      options (optionsToUse)
{
}

GenericRange::~GenericRange() = default;

// displayValue is the number to print, while storedValue is the proportion that decides whether an
// end of the range shows its special text. That text is returned as it is, without sign or suffix.
juce::String GenericRange::formatValue (float displayValue, float storedValue) const
{
    if (options.minText.isNotEmpty() && nearlyEqual (storedValue, 0.0f))
        return options.minText;

    if (options.maxText.isNotEmpty() && nearlyEqual (storedValue, 1.0f))
        return options.maxText;

    // A power of ten that moves the wanted decimals in front of the point for rounding: with 2
    // decimals m is 100, and 3.14159 becomes 314 / 100 = 3.14.
    const auto m = (float) (int) std::pow (10.0, (double) options.decimals);
    const float x = std::round (displayValue * m) / m;
    auto s = numberText (x);

    // Only a text without a point is padded: with 2 decimals "3" becomes "3.00", but "3.5" stays
    // "3.5".
    if (options.decimals > 0 && ! s.containsChar ('.'))
        s << "." << juce::String::repeatedString ("0", options.decimals);

    // Goes by the text and not the number, so a plain zero gets a plus sign too.
    if (options.showPlusSign && ! s.startsWithChar ('-'))
        s = "+" + s;

    if (options.appendSuffix)
        s << options.suffix;

    return s;
}

juce::String GenericRange::getText (float storedValue, int) const
{
    return formatValue (getNormalisableRange().convertFrom0to1 (storedValue), storedValue);
}

float GenericRange::getValueForText (const juce::String& text) const
{
    const auto t = text.toLowerCase().trim();

    if (matches (t, options.minText))
        return 0.0f;

    if (matches (t, options.maxText))
        return 1.0f;

    // Limited to the range first: the framework clamps the proportion too, but asserts on the way.
    const auto& ownRange = getNormalisableRange();
    // Units are dropped, not applied: "-12.5 dB" reads as -12.5 and "2 k" as 2. A text without
    // digits reads as 0, which is then clipped into the range.
    const auto x = text.retainCharacters (numberCharacters).getFloatValue();
    return ownRange.convertTo0to1 (ownRange.getRange().clipValue (x));
}

//==============================================================================
LinearRange::LinearRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                          juce::NormalisableRange<float> normalisableRange, float defaultValue, const Options& optionsToUse,
                          float displayMinimum, float displayMaximum)
    : GenericRange (parameterID, parameterName, normalisableRange, defaultValue, optionsToUse),
      displayMin (displayMinimum),
      displayMax (displayMaximum)
{
}

LinearRange::~LinearRange() = default;

juce::String LinearRange::getText (float storedValue, int) const
{
    // The parameter's own range plays no part here: with display limits of -12 and 12 a stored
    // 0.75 shows as 24 * 0.75 - 12 = 6.
    return formatValue ((displayMax - displayMin) * storedValue + displayMin, storedValue);
}

float LinearRange::getValueForText (const juce::String& text) const
{
    const auto t = text.toLowerCase().trim();

    if (matches (t, options.minText))
        return 0.0f;

    if (matches (t, options.maxText))
        return 1.0f;

    // The character filter leaves no letters, so "nan" cannot get through to the clamp.
    const auto x = clampTo (text.retainCharacters (numberCharacters).getFloatValue(), displayMin, displayMax);
    // Inverse of getText: with limits of -12 and 12 a typed 6 gives 18 / 24 = 0.75. The two limits
    // must differ, as their distance is the divisor.
    const float proportion = (x - displayMin) / (displayMax - displayMin);
    return proportion == 0.0f ? 0.0f : proportion; // no negative zero
}

//==============================================================================
FullFrequencyRange::FullFrequencyRange (const juce::ParameterID& parameterID, const juce::String& parameterName,
                                        juce::NormalisableRange<float> normalisableRange, float defaultValue)
    : MetaParameter (parameterID, parameterName, normalisableRange, defaultValue)
{
}

juce::String FullFrequencyRange::getText (float storedValue, int) const
{
    // Rounding to whole Hz comes before the choice of unit, so 999.6 becomes 1000 and is shown in
    // kHz.
    const int hz = (int) std::round (fullFrequencyRange.convertFrom0to1 (storedValue));

    if (hz >= 1000)
    {
        // Counts tenths of a kHz, rounded to the nearest: 1234 Hz gives (int) 12.84 = 12, shown as
        // 1.2 kHz.
        const int k = (int) ((float) hz / 1000.0f * 10.0f + 0.5f);
        return numberText ((float) k / 10.0f) + " kHz";
    }

    return juce::String (hz) + " Hz";
}

float FullFrequencyRange::getValueForText (const juce::String& text) const
{
    const auto t = text.toLowerCase().trim();
    float x;

    // "khz" has to be tested before "hz", which it also ends with; otherwise "2 khz" would lose
    // its factor and read as 2 Hz. A number without a unit is taken as Hz.
    if (t.endsWith ("khz"))
        x = t.dropLastCharacters (3).getFloatValue() * 1000.0f;
    else if (t.endsWith ("hz"))
        x = t.dropLastCharacters (2).getFloatValue();
    else if (t.endsWith ("k"))
        x = t.dropLastCharacters (1).getFloatValue() * 1000.0f;
    else
        x = t.getFloatValue();

    // A text that reads as NaN falls to the bottom of the range.
    if (std::isnan (x))
        return 0.0f;

    // Comes after the NaN test because the clamp would let NaN through.
    x = clampTo (x, fullFrequencyRange.start, fullFrequencyRange.end);
    return fullFrequencyRange.convertTo0to1 (x);
}

//==============================================================================
Precentage::Precentage (const juce::ParameterID& parameterID, const juce::String& parameterName,
                        juce::NormalisableRange<float> normalisableRange, float defaultValue)
    : MetaParameter (parameterID, parameterName, normalisableRange, defaultValue)
{
}

juce::String Precentage::getText (float storedValue, int) const
{
    // Adding 0.5 before the cast rounds to the nearest percent for values from 0 up: 0.756 gives
    // (int) 76.1 = 76. Typing that text back stores 0.76, so the round trip keeps whole percents
    // only.
    const int n = (int) (storedValue * 100.0f + 0.5f);
    return juce::String (n) + "%";
}

float Precentage::getValueForText (const juce::String& text) const
{
    const auto x = text.removeCharacters ("%").trim().getFloatValue();

    // A text that reads as NaN falls to the bottom of the range.
    if (std::isnan (x))
        return 0.0f;

    // Typed numbers are percentages with or without the sign: "45 %" and "45" both give 0.45, and
    // 150 is limited to 1.
    return clampTo (x, 0.0f, 100.0f) / 100.0f;
}

} // namespace ParamTypes
} // namespace Qel

/*
 * Converts a stored width to display text and typed text back to a stored width, with stored 0.5
 * as the seam between a percentage scale and a decibel scale.
 */
#include "engine/WidthParam.h"

#include <cmath>

WidthParam::WidthParam (const juce::ParameterID& parameterID, const juce::String& parameterName,
                        juce::NormalisableRange<float> normalisableRange, float defaultValue)
    : MetaParameter (parameterID, parameterName, normalisableRange, defaultValue),
      maxDb (20.0f)
{
}

WidthParam::~WidthParam() = default;

juce::String WidthParam::getText (float storedValue, int) const
{
    // Exactly 0.5 reads "100%"; the next value above it reads "+0.0 dB".
    if (storedValue <= 0.5f)
    {
        const int n = (int) std::round (storedValue * 2.0f * 100.0f);
        return juce::String (n) + "%";
    }

    // Rounded to a tenth: stored 0.75 gives 0.25 * 2 * 20 = 10, shown as "+10.0 dB".
    const float y = (float) (int) std::round ((storedValue - 0.5f) * 2.0f * maxDb * 10.0f) / 10.0f;
    auto s = juce::String ((double) y);

    if (! s.containsChar ('.'))
        s << ".0";

    return "+" + s + " dB";
}

float WidthParam::getValueForText (const juce::String& text) const
{
    const bool isPercentage = text.endsWithChar ('%');
    const float x = text.retainCharacters ("+-0123456789.").getFloatValue();

    if (isPercentage)
        return juce::jlimit (0.0f, 100.0f, x) * 0.5f / 100.0f;

    // Inverse of getText: "+10.0 dB" gives 10 * 0.5 / 20 + 0.5 = 0.75, and negative decibels end
    // at 0.5.
    return juce::jlimit (0.0f, maxDb, x) * 0.5f / maxDb + 0.5f;
}

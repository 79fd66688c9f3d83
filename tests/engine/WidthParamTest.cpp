/*
 * Pins the two-part scale of the width parameter in both directions, stored value to text and text
 * to stored value. The lower half of 0 to 1 shows percentages and the upper half decibels of
 * boost. A round trip over evenly spaced values then ties the two conversions together.
 */
#include "engine/WidthParam.h"

#include <gtest/gtest.h>

namespace
{
struct WidthParamTest : public ::testing::Test
{
    WidthParam width { juce::ParameterID ("width", 0), "Width", juce::NormalisableRange<float> (0.0f, 1.0f, 1e-7f, 1.0f), 0.5f };
};
} // namespace

TEST_F (WidthParamTest, BoostsUpToTwentyDecibels)
{
    EXPECT_EQ (width.maxDb, 20.0f);
    EXPECT_TRUE (width.isMetaParameter());
}

TEST_F (WidthParamTest, StoredValuesShowAPercentageThenABoost)
{
    // Up to 0.5 the text is stored * 200 in percent; above that it is (stored - 0.5) * 40 in dB,
    // so 0.6 gives +4.0 dB and 0.501 gives 0.04, rounded to +0.0 dB.
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "0%" },
        { 0.25f, "50%" },
        { 0.5f, "100%" },
        { 0.501f, "+0.0 dB" },
        { 0.5025f, "+0.1 dB" },
        { 0.6f, "+4.0 dB" },
        { 0.75f, "+10.0 dB" },
        { 1.0f, "+20.0 dB" },
    };

    for (const auto& [stored, text] : cases)
    {
        SCOPED_TRACE (stored);
        EXPECT_EQ (width.getText (stored, 1024), juce::String (text));
    }
}

TEST_F (WidthParamTest, TypedTextsGiveStoredValues)
{
    // Results are clamped to their own half: 150% stops at 0.5 and so does -6 dB, while a plain 50
    // counts as decibels and stops at 1.0.
    const std::pair<const char*, float> cases[] = {
        { "50%", 0.25f },
        { "150%", 0.5f },
        { "0 dB", 0.5f },
        { "+6 dB", 0.65f },
        { "50", 1.0f },
        { "-6 dB", 0.5f },
        { "50% ", 1.0f }, // a trailing blank makes it a dB value
        { "-20%", 0.0f },
        { "abc", 0.5f },
    };

    for (const auto& [typed, stored] : cases)
    {
        SCOPED_TRACE (juce::String ("typed \"") + typed + "\"");
        EXPECT_FLOAT_EQ (width.getValueForText (typed), stored);
    }
}

TEST_F (WidthParamTest, ReadingBackAShownTextShowsItAgain)
{
    for (int i = 0; i <= 2000; ++i)
    {
        const float stored = (float) i / 2000.0f;
        const auto shown = width.getText (stored, 1024);
        const auto again = width.getText (width.getValueForText (shown), 1024);

        SCOPED_TRACE (juce::String (stored, 9) + " shows " + shown);

        // +0.0 dB is the middle of the range, which shows as 100%.
        EXPECT_EQ (again, shown == "+0.0 dB" ? juce::String ("100%") : shown);
    }
}

TEST_F (WidthParamTest, TextIgnoresTheMaximumLength)
{
    for (const float stored : { 0.25f, 0.75f })
    {
        const auto full = width.getText (stored, 1024);
        EXPECT_EQ (width.getText (stored, 0), full);
        EXPECT_EQ (width.getText (stored, 4), full);
    }
}

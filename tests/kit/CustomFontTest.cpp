/*
 * Exercises the embedded font resource and getCustomFont, which hands out one shared juce::Font by
 * reference. A call resizes that same object, so a caller that needs a lasting height must copy
 * it. The typeface is kept between calls of different heights.
 */
#include "kit/CustomFont.h"

#include "VelkBinaryData.h"

#include <gtest/gtest.h>

TEST (CustomFont, EmbeddedResourceIsTheTrueTypeFileUnderItsNameOnly)
{
    int size = -1;
    auto* data = BinaryData::getNamedResource ("days_one_ttf", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, 63380);

    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    EXPECT_EQ (bytes[0], 0x00);
    EXPECT_EQ (bytes[1], 0x01);
    EXPECT_EQ (bytes[2], 0x00);
    EXPECT_EQ (bytes[3], 0x00);

    for (const char* name : { "days_one.ttf", "", static_cast<const char*> (nullptr) })
    {
        SCOPED_TRACE (name == nullptr ? "null" : name);
        // The -1 is put back each round, so the 0 can only come from the failed lookup.
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (CustomFont, IsDaysOneAndMadeOnce)
{
    auto first = getCustomFont (20.0f);
    EXPECT_EQ (first.getTypefaceName(), "Days One");
    EXPECT_EQ (first.getTypefaceStyle(), "Regular");
    EXPECT_EQ (getCustomFont (31.0f).getTypefacePtr().get(), first.getTypefacePtr().get());
    EXPECT_GT (first.getStringWidthFloat ("VELK"), 0.0f);
}

TEST (CustomFont, CopyKeepsItsHeightWhenTheSharedFontChanges)
{
    const juce::Font copy = getCustomFont (20.0f);
    // A reference shows the height of the latest call, while the value copied above keeps its 20.
    const auto& shared = getCustomFont (30.0f);

    EXPECT_FLOAT_EQ (copy.getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (shared.getHeight(), 30.0f);
    EXPECT_EQ (&shared, &getCustomFont (30.0f));
}

TEST (CustomFont, HeightIsClampedToTheFrameworkRange)
{
    struct Case
    {
        float requested, expected;
    };

    // Heights are held between 0.1 and 10000: -5 becomes 0.1, 14.5 passes unchanged and 20000
    // becomes 10000.
    for (auto c : { Case { 0.0f, 0.1f }, Case { -5.0f, 0.1f }, Case { 0.1f, 0.1f }, Case { 14.5f, 14.5f }, Case { 20000.0f, 10000.0f } })
    {
        SCOPED_TRACE (c.requested);
        EXPECT_FLOAT_EQ (getCustomFont (c.requested).getHeight(), c.expected);
    }
}

TEST (CustomFont, EveryCallSetsTheMinimumHorizontalScaleToOne)
{
    juce::Font::setDefaultMinimumHorizontalScaleFactor (0.7f);
    getCustomFont (12.0f);
    EXPECT_FLOAT_EQ (juce::Font::getDefaultMinimumHorizontalScaleFactor(), 1.0f);

    // Spoiling the global factor a second time shows that a later call sets it too, not just the
    // one that first makes the font.
    juce::Font::setDefaultMinimumHorizontalScaleFactor (0.7f);
    getCustomFont (12.0f);
    EXPECT_FLOAT_EQ (juce::Font::getDefaultMinimumHorizontalScaleFactor(), 1.0f);
}

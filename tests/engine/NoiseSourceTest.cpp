#include "engine/NoiseSource.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr juce::uint64 multiplier = 0x5deece66dULL;
constexpr juce::uint64 mask48 = 0xffffffffffffULL;

// The seed whose next number has the given 32 bits: the generator's step run backwards (its
// multiplier is odd, so it has an inverse modulo 2^48).
juce::int64 seedBefore (juce::uint32 bits)
{
    juce::uint64 inverse = 1;

    for (int i = 0; i < 6; ++i) // Newton's iteration doubles the correct low bits each time
        inverse = (inverse * (2 - multiplier * inverse)) & mask48;

    const auto after = (juce::uint64) bits << 16;
    return (juce::int64) (((after - 11) * inverse) & mask48);
}
} // namespace

TEST (NoiseSource, DrawsTheNumbersOfTheFrameworksGenerator)
{
    for (const juce::int64 seed : { (juce::int64) 0, (juce::int64) 1, (juce::int64) 1234, (juce::int64) -77, (juce::int64) 0x7fffffffffff })
    {
        SCOPED_TRACE (seed);
        juce::Random random (seed), reference (seed);
        NoiseSource noise (random);

        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ (noise.nextFloat(), reference.nextFloat()) << "draw " << i;

        noise.storeTo (random);
        EXPECT_EQ (random.getSeed(), reference.getSeed());
        EXPECT_EQ (random.nextFloat(), reference.nextFloat());
    }
}

TEST (NoiseSource, NumbersThatWouldRoundToOneStayBelowIt)
{
    // The top 128 values of the 32 bits round to 2^32 as floats; the framework gives 1 - epsilon then.
    const juce::uint32 bits[] = { 0xffffffffu, 0xffffff80u, 0xffffff7fu, 0x80000000u, 0u };

    for (const auto b : bits)
    {
        SCOPED_TRACE (testing::Message() << std::hex << b);
        juce::Random random (seedBefore (b)), reference (seedBefore (b));
        NoiseSource noise (random);
        const auto u = noise.nextFloat();
        EXPECT_EQ (u, reference.nextFloat());
        EXPECT_LT (u, 1.0f);
        EXPECT_GE (u, 0.0f);
    }

    juce::Random top (seedBefore (0xffffffffu));
    EXPECT_EQ (NoiseSource (top).nextFloat(), 1.0f - std::numeric_limits<float>::epsilon());
}

TEST (NoiseSource, SamplesSpanTheAmplitudeAroundZero)
{
    juce::Random random (5), reference (5);
    NoiseSource noise (random);

    for (const float amplitude : { 1.0f, 0.3f, 0.0f, 3.16f })
    {
        SCOPED_TRACE (amplitude);
        const auto u = reference.nextFloat();
        EXPECT_EQ (noise.nextSample (amplitude), u * amplitude - amplitude * 0.5f);
    }
}

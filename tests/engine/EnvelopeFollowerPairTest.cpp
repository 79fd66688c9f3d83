#include "engine/EnvelopeFollowerPair.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

EnvelopeFollower makeFollower (float attackMs, float releaseMs)
{
    EnvelopeFollower follower;
    follower.prepare (48000.0f);
    follower.setParameters (attackMs, releaseMs, true, true);
    return follower;
}

// Loud and quiet stretches, silence, a step through the subnormal range and the values a broken
// input may carry.
std::vector<float> testInput()
{
    std::vector<float> input;
    juce::Random rng (11);

    for (int i = 0; i < 600; ++i)
        input.push_back ((rng.nextFloat() - 0.5f) * (i < 300 ? 1.5f : 0.01f));

    input.insert (input.end(), 400, 0.0f);

    for (float x = 1.0e-17f; x > 1.0e-25f; x *= 0.5f)
        input.push_back (x);

    input.insert (input.end(), 50, 0.0f);
    input.push_back (std::numeric_limits<float>::infinity());
    input.insert (input.end(), 20, 0.25f);
    input.push_back (std::numeric_limits<float>::quiet_NaN());
    input.insert (input.end(), 20, 0.25f);
    return input;
}
} // namespace

// The pair must give, lane for lane, the levels and states of two followers run one after the other:
// with an instant attack (its shortcut) and with a slow one, with an instant release, in either
// floating-point mode of the thread.
TEST (EnvelopeFollowerPair, FollowsLikeTwoFollowersBitForBit)
{
    struct Case
    {
        const char* name;
        float attack[2], release[2];
    };
    const Case cases[] = {
        { "instant attack", { 0.0f, 0.0f }, { 50.0f, 3.0f } },
        { "instant attack and release", { 0.0f, 0.0f }, { 0.0f, 100.0f } },
        { "slow attack", { 5.0f, 0.0f }, { 20.0f, 50.0f } },
        { "slow attacks", { 1.0f, 30.0f }, { 0.0f, 80.0f } },
    };

    for (const bool flushMode : { false, true })
    {
        std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
        if (flushMode)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << (flushMode ? ", flush mode" : ""));
            EnvelopeFollower first = makeFollower (c.attack[0], c.release[0]);
            EnvelopeFollower second = makeFollower (c.attack[1], c.release[1]);
            auto firstReference = first, secondReference = second;
            const auto input = testInput();

            // Runs of uneven lengths, the states handed back after each.
            const size_t lengths[] = { 1, 64, 7, 300 };

            for (size_t start = 0, k = 0; start < input.size(); ++k)
            {
                const auto end = std::min (input.size(), start + lengths[k % 4]);
                EnvelopeFollowerPair pair (first, second);

                for (auto i = start; i < end; ++i)
                {
                    pair.step (input[i]);
                    float firstLevel, secondLevel;
                    pair.levels (firstLevel, secondLevel);
                    ASSERT_EQ (bitsOf (firstLevel), bitsOf (firstReference.processLevel (input[i]))) << "sample " << i;
                    ASSERT_EQ (bitsOf (secondLevel), bitsOf (secondReference.processLevel (input[i]))) << "sample " << i;
                }

                pair.store (first, second);

                // A state that went infinite or NaN is handed back as silence; the followers run one
                // after the other start again from there too.
                for (auto* reference : { &firstReference, &secondReference })
                    if (! std::isfinite (reference->state))
                        reference->state = 0.0f;

                ASSERT_EQ (bitsOf (first.state), bitsOf (firstReference.state));
                ASSERT_EQ (bitsOf (second.state), bitsOf (secondReference.state));
                start = end;
            }
        }
    }
}

// Whatever one lane holds must never reach the other.
TEST (EnvelopeFollowerPair, LanesStayApart)
{
    auto first = makeFollower (0.0f, 10.0f), second = makeFollower (0.0f, 10.0f);
    second.state = std::numeric_limits<float>::quiet_NaN();
    EnvelopeFollowerPair pair (first, second);

    for (int i = 0; i < 100; ++i)
        pair.step (0.5f);

    float firstLevel, secondLevel;
    pair.levels (firstLevel, secondLevel);
    EXPECT_EQ (firstLevel, 0.5f);
}

// One broken input sample must not leave the followers reading a broken level for good.
TEST (EnvelopeFollowerPair, StateThatWentInfiniteOrNaNIsHandedBackAsSilence)
{
    const float broken[] = { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), 1.0e30f };

    for (const auto x : broken)
    {
        SCOPED_TRACE (x);
        auto first = makeFollower (0.0f, 50.0f), second = makeFollower (5.0f, 0.0f);
        EnvelopeFollowerPair pair (first, second);
        pair.step (0.5f);
        pair.step (x);
        pair.store (first, second);
        EXPECT_EQ (first.state, 0.0f);
        EXPECT_EQ (second.state, 0.0f);

        // From there on the levels are those of a follower that heard silence first.
        auto fresh = makeFollower (0.0f, 50.0f);
        EnvelopeFollowerPair again (first, second);
        again.step (0.25f);
        float firstLevel, secondLevel;
        again.levels (firstLevel, secondLevel);
        EXPECT_EQ (bitsOf (firstLevel), bitsOf (fresh.processLevel (0.25f)));
        EXPECT_TRUE (std::isfinite (secondLevel));
    }
}

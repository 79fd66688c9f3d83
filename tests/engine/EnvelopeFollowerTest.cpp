/*
 * Checks a follower that smooths the level of a signal, as peak or RMS, and reads it as a plain
 * level or in decibels. prepare sets the sample rate and clears the state; setParameters then
 * turns the attack and release times into coefficients from that rate, so it comes second. Each
 * call of process moves the state towards the input by one sample and returns the reading. In RMS
 * mode the state is the squared level, which matters wherever a test reads it directly.
 */
#include "engine/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
EnvelopeFollower makeFollower (float rate, float attackMs, float releaseMs, bool db, bool rms)
{
    EnvelopeFollower follower;
    follower.prepare (rate);
    follower.setParameters (attackMs, releaseMs, db, rms);
    return follower;
}
} // namespace

TEST (EnvelopeFollower, CoefficientsCoverSixtyThreePercentOfAStepInTheGivenTime)
{
    struct Case
    {
        float rate;
        float ms;
    };
    const Case cases[] = { { 44100.0f, 10.0f }, { 48000.0f, 50.0f }, { 96000.0f, 1.0f }, { 44100.0f, 100.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " ms " << c.ms);
        const auto samples = (double) c.rate * c.ms * 0.001;
        // A coefficient is the share of the gap to the input that is left after one sample. Over
        // all samples of the given time it has to leave 0.368: at 44100 Hz and 10 ms that is 441
        // samples and a coefficient of about 0.99774.
        const auto expected = std::exp (std::log (0.368) / samples);

        // Attack and release each from its own time; the other one is instant.
        auto rising = makeFollower (c.rate, c.ms, 0.0f, false, false);
        EXPECT_NEAR (rising.attackCoef, expected, 1e-6);
        EXPECT_EQ (rising.releaseCoef, 0.0f);
        // The constant is the natural logarithm of 0.368, and the single precision result has to
        // match exactly, not just within the tolerance above.
        EXPECT_EQ (rising.attackCoef, std::exp (-0.99967235f / (c.rate * c.ms * 0.001f)));

        auto falling = makeFollower (c.rate, 0.0f, c.ms, false, false);
        EXPECT_EQ (falling.attackCoef, 0.0f);
        EXPECT_NEAR (falling.releaseCoef, expected, 1e-6);

        float level = 0.0f;
        for (int i = 0; i < (int) std::lround (samples); ++i)
            level = rising.process (1.0f);
        // Rising from 0 to 1 with 0.368 of the gap left gives 1 - 0.368 = 0.632.
        EXPECT_NEAR (level, 0.632f, 2e-3f);

        // The attack is instant here, so one sample puts the state at 1 and the fall starts from
        // there.
        falling.process (1.0f);
        for (int i = 0; i < (int) std::lround (samples); ++i)
            level = falling.process (0.0f);
        EXPECT_NEAR (level, 0.368f, 2e-3f);
    }
}

TEST (EnvelopeFollower, CoefficientsUseTheRateOfTheLastPrepare)
{
    EnvelopeFollower follower;
    follower.prepare (96000.0f);
    follower.setParameters (5.0f, 20.0f, false, true);

    EXPECT_EQ (follower.attackCoef, makeFollower (96000.0f, 5.0f, 20.0f, false, true).attackCoef);
    // 5 ms are 480 samples at 96000 Hz but 220.5 at 44100 Hz, so the two coefficients must differ.
    EXPECT_NE (follower.attackCoef, makeFollower (44100.0f, 5.0f, 20.0f, false, true).attackCoef);
    EXPECT_TRUE (follower.rms);
    EXPECT_FALSE (follower.toDecibels);
}

TEST (EnvelopeFollower, ZeroTimesJumpToTheInputAtOnce)
{
    struct Step
    {
        float in;
        float expected;
    };
    const Step peak[] = { { 0.5f, 0.5f }, { -0.75f, 0.75f }, { 0.25f, 0.25f }, { 0.0f, 0.0f } };
    const Step rms[] = { { 0.5f, 0.5f }, { -0.75f, 0.75f }, { 0.25f, 0.25f }, { 0.0f, 0.0f } };

    auto peakFollower = makeFollower (48000.0f, 0.0f, 0.0f, false, false);
    for (const auto& s : peak)
        EXPECT_EQ (peakFollower.process (s.in), s.expected) << "peak, input " << s.in;

    auto rmsFollower = makeFollower (48000.0f, 0.0f, 0.0f, false, true);
    for (const auto& s : rms)
    {
        EXPECT_EQ (rmsFollower.process (s.in), s.expected) << "rms, input " << s.in;
        // The state keeps the square, 0.5625 for -0.75. A float holds the squares of these inputs
        // exactly, so the root gives the level back without rounding and both checks can ask for
        // equality.
        EXPECT_EQ (rmsFollower.state, s.expected * s.expected);
    }
}

TEST (EnvelopeFollower, AttackAppliesWhileRisingAndReleaseOtherwise)
{
    auto follower = makeFollower (48000.0f, 1.0f, 30.0f, false, false);
    follower.state = 0.5f;

    const auto a = follower.attackCoef;
    const auto r = follower.releaseCoef;

    EXPECT_EQ (follower.process (0.8f), 0.8f + (0.5f - 0.8f) * a);
    const auto s = follower.state;
    // An input equal to the state leaves it at s, so the release step below can still be worked
    // out from s.
    EXPECT_EQ (follower.process (s), s + (s - s) * r);
    EXPECT_EQ (follower.process (0.1f), 0.1f + (s - 0.1f) * r);
}

TEST (EnvelopeFollower, DecibelReadingHasASilenceFloorOfMinus96)
{
    struct Case
    {
        float level;
        float db;
    };
    // A level of -96 dB is about 1.58489e-05, but the fixed floor takes over somewhere between
    // 1.584e-05 and 1.5845e-05. Readings just above that switch therefore dip slightly below -96.
    const Case cases[] = {
        { 1.0f, 0.0f },
        { 0.5f, -6.0206f },
        { 0.1f, -20.0f },
        { 2.0f, 6.0206f },
        { 1.6e-05f, -95.917f },
        { 1.5845e-05f, -96.0022f }, // just above the floor: a reading, not the floor
        { 1.584e-05f, -96.0f },
        { 1.582e-05f, -96.0f },
        { 1.0e-06f, -96.0f },
        { 0.0f, -96.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        EXPECT_NEAR (EnvelopeFollower::decibelsFromLevel (c.level), c.db, 1e-3f);

        // Through the follower itself, with an instant response.
        auto follower = makeFollower (44100.0f, 0.0f, 0.0f, true, false);
        EXPECT_NEAR (follower.process (c.level), c.db, 1e-3f);
    }

    EXPECT_EQ (EnvelopeFollower::decibelsFromLevel (1.584e-05f), -96.0f);
    EXPECT_EQ (EnvelopeFollower::decibelsFromLevel (0.25f), 20.0f * std::log10 (0.25f));
}

// Silence means a reading of -96 dB or less, not just the fixed floor: 1.5845e-05 reads about
// -96.002 and has to count as silent too.
TEST (EnvelopeFollower, SilenceIsReadExactlyWhereTheDecibelReadingReachesTheFloor)
{
    // Every float around the threshold, where the logarithm decides, and a few far from it.
    for (auto level = 1.583e-05f; level < 1.587e-05f; level = std::nextafter (level, 1.0f))
        ASSERT_EQ (EnvelopeFollower::readsSilence (level), EnvelopeFollower::decibelsFromLevel (level) <= -96.0f)
            << std::scientific << level;

    // For infinity and NaN only agreement between the two functions is asked, not a certain
    // answer.
    const float others[] = { 0.0f, 1.0e-30f, 1.0e-6f, 1.584e-05f, 1.0e-3f, 1.0f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN() };

    for (const auto level : others)
        EXPECT_EQ (EnvelopeFollower::readsSilence (level), EnvelopeFollower::decibelsFromLevel (level) <= -96.0f) << level;

    // Agreement alone would also hold if both functions were wrong in the same way, so one clear
    // answer in each direction is fixed here.
    EXPECT_TRUE (EnvelopeFollower::readsSilence (0.0f));
    EXPECT_FALSE (EnvelopeFollower::readsSilence (1.0e-3f));
}

TEST (EnvelopeFollower, RmsDecibelFollowerReadsZeroForFullScaleAndFloorForSilence)
{
    auto follower = makeFollower (44100.0f, 0.0f, 50.0f, true, true);
    EXPECT_EQ (follower.process (0.0f), -96.0f);

    // A constant amplitude of 1 settles at 0 dB; with a slow attack single precision stops a hair below.
    auto slow = makeFollower (44100.0f, 20.0f, 50.0f, true, true);
    float db = -96.0f;
    // The sign alternates but the squares stay at 1, so the state climbs steadily towards 1. The
    // loop lasts one second, 50 times the attack time.
    for (int i = 0; i < 44100; ++i)
        db = slow.process ((i & 1) == 0 ? 1.0f : -1.0f);
    EXPECT_NEAR (db, 0.0f, 2e-4f);

    // This follower's attack is instant, so one sample takes it from silence to 0 dB, and the
    // silent sample after it begins the release.
    EXPECT_EQ (follower.process (1.0f), 0.0f);
    EXPECT_LT (follower.process (0.0f), 0.0f);
}

TEST (EnvelopeFollower, TinyStatesAreFlushedToZero)
{
    // For a float, min() is the smallest positive normal number, about 1.175e-38, not the most
    // negative value.
    const auto smallest = std::numeric_limits<float>::min();

    struct Case
    {
        float in;
        bool rms;
        float state;
    };
    // The limit applies to the state, not the input, and the smallest normal number itself is
    // kept. In RMS mode 1.2e-19 squares to 1.44e-38 and stays, while 1.0e-19 squares to 1.0e-38
    // and is flushed.
    const Case cases[] = {
        { smallest, false, smallest },
        { -smallest, false, smallest },
        { 1.0e-38f, false, 0.0f },
        { 1.0e-19f, true, 0.0f }, // squares to a subnormal
        { 1.2e-19f, true, 1.2e-19f * 1.2e-19f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.in << (c.rms ? " rms" : " peak"));
        auto follower = makeFollower (44100.0f, 0.0f, 0.0f, false, c.rms);
        follower.process (c.in);
        EXPECT_EQ (follower.state, c.state);
    }
}

TEST (EnvelopeFollower, DecayingTailEndsInExactZeroWithoutSubnormals)
{
    for (const bool rms : { false, true })
    {
        SCOPED_TRACE (rms);
        auto follower = makeFollower (48000.0f, 0.0f, 100.0f, true, rms);
        follower.process (1.0f);

        int i = 0;
        // Falling from 1 to the smallest normal number takes about 87 release times of 4800
        // samples, some 419000 samples, so the bound leaves ample room and only stops a state that
        // never reaches zero.
        for (; i < 1000000 && follower.state != 0.0f; ++i)
        {
            follower.process (0.0f);
            ASSERT_TRUE (follower.state == 0.0f || follower.state >= std::numeric_limits<float>::min()) << "sample " << i;
        }

        EXPECT_EQ (follower.state, 0.0f);
        EXPECT_EQ (follower.process (0.0f), -96.0f);
    }
}

TEST (EnvelopeFollower, PrepareClearsTheStateAndSetParametersKeepsIt)
{
    auto follower = makeFollower (44100.0f, 0.0f, 50.0f, false, true);
    follower.process (0.5f);
    ASSERT_EQ (follower.state, 0.25f);

    // New times in the middle of a signal must not make the level jump, so the state stays at 0.5
    // squared.
    follower.setParameters (0.0f, 10.0f, true, true);
    EXPECT_EQ (follower.state, 0.25f);

    const auto attack = follower.attackCoef, release = follower.releaseCoef;
    follower.prepare (48000.0f);
    EXPECT_EQ (follower.state, 0.0f);
    EXPECT_EQ (follower.sampleRate, 48000.0f);
    // prepare leaves the coefficients as they were for 44100 Hz; they fit the new rate only after
    // another setParameters.
    EXPECT_EQ (follower.attackCoef, attack);
    EXPECT_EQ (follower.releaseCoef, release);
}

// A time below 0 makes no sense and NaN none at all: both act as an instant response, never as an
// unstable or NaN coefficient.
TEST (EnvelopeFollower, NegativeOrNaNTimesActAsInstant)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const float times[] = { -5.0f, -0.001f, nan, -std::numeric_limits<float>::infinity() };

    for (const auto ms : times)
    {
        SCOPED_TRACE (ms);
        auto follower = makeFollower (48000.0f, ms, ms, false, false);
        // Put into the formula, -5 ms would give a coefficient of about 1.004, which drives the
        // state away from the input, and negative infinity would give 1, which never moves it.
        EXPECT_EQ (follower.attackCoef, 0.0f);
        EXPECT_EQ (follower.releaseCoef, 0.0f);
        EXPECT_EQ (follower.process (0.75f), 0.75f);
        EXPECT_EQ (follower.process (0.25f), 0.25f);
        EXPECT_EQ (follower.process (0.0f), 0.0f);
    }
}

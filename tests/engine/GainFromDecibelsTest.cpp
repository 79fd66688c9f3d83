/*
 * Checks the conversion of an amount times a decibel scale to a linear gain, with the product held
 * within -96 to +96 dB.
 */
#include "engine/GainFromDecibels.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (GainFromDecibels, GivesTheGainOfAmountTimesDecibelsPerUnitWithin96Decibels)
{
    struct Case
    {
        float amount;
        float dbPerUnit;
        double gain;
    };
    // The limit applies to the product, not the amount: 10 x 20 is 200 dB and is cut to 96, 4.8 x
    // 20 lands on 96, and 4.7 x 20 stays at 94.
    const Case cases[] = {
        { 0.0f, 20.0f, 1.0 },
        { 0.0f, 14.142136f, 1.0 },
        { -0.0f, 20.0f, 1.0 },
        { 1.0f, 20.0f, 10.0 },
        { -1.0f, 20.0f, 0.1 },
        { 0.5f, 20.0f, std::sqrt (10.0) },
        { -1.0f, 14.142136f, std::pow (10.0, -14.142136 / 20.0) }, // about 0.196
        { 10.0f, 20.0f, std::pow (10.0, 96.0 / 20.0) },
        { -10.0f, 20.0f, std::pow (10.0, -96.0 / 20.0) },
        { 4.8f, 20.0f, std::pow (10.0, 96.0 / 20.0) },
        { 4.7f, 20.0f, std::pow (10.0, 94.0 / 20.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.amount << " x " << c.dbPerUnit << " dB");
        EXPECT_NEAR (gainFromDecibels (c.amount, c.dbPerUnit), c.gain, c.gain * 1e-6);
    }

    // A zero amount must give exactly 1, whatever the scale, so that it leaves a signal unchanged.
    EXPECT_EQ (gainFromDecibels (0.0f, 123.0f), 1.0f);
    EXPECT_EQ (gainFromDecibels (1.0f, 20.0f), 10.0f);
    EXPECT_NEAR (gainFromDecibels (-1.0f, 14.142136f), 0.196f, 5e-4f);

    // The positive side is the reciprocal of the negative one, computed in single precision.
    EXPECT_EQ (gainFromDecibels (0.3f, 20.0f), 1.0f / std::pow (10.0f, (-0.3f * 20.0f) / 20.0f));
}

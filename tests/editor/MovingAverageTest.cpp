#include "editor/MovingAverage.h"

#include <gtest/gtest.h>

TEST (MovingAverage, StartsAsTenThousandZeros)
{
    MovingAverage average;
    EXPECT_EQ (average.sum, 0.0f);
    EXPECT_EQ (average.mean, 0.0f);

    // The zeros dilute the first values: one push of 1 is a mean of 1 / 10000.
    average.push (1.0f);
    EXPECT_EQ (average.sum, 1.0f);
    EXPECT_EQ (average.mean, 1.0f / 10000.0f);
}

TEST (MovingAverage, KeepsTheLastTenThousandValuesOldestFirst)
{
    MovingAverage average;

    // Small whole numbers, so every sum is exact in single precision.
    for (int i = 1; i <= 10000; ++i)
        average.push ((float) (i % 100));

    EXPECT_EQ (average.front(), 1.0f);
    EXPECT_EQ (average.sum, 495000.0f);
    EXPECT_EQ (average.mean, 49.5f);

    // Each further push drops exactly the oldest value.
    average.push (0.0f);
    EXPECT_EQ (average.front(), 2.0f);
    EXPECT_EQ (average.sum, 494999.0f);

    for (int i = 0; i < 9999; ++i)
        average.push (0.0f);

    EXPECT_EQ (average.front(), 0.0f);
    EXPECT_EQ (average.sum, 0.0f);
    EXPECT_EQ (average.mean, 0.0f);
}

TEST (MovingAverage, RunningSumTakesTheOldestOffBeforeAddingTheNewest)
{
    MovingAverage average;
    average.push (16777216.0f); // 2^24: one more does not fit in single precision

    for (int i = 1; i < 10000; ++i)
        average.push (0.0f);

    // (2^24 - 2^24) + 1 is 1; adding first, (2^24 + 1) - 2^24, would round to 0.
    average.push (1.0f);
    EXPECT_EQ (average.sum, 1.0f);
    EXPECT_EQ (average.mean, 1.0f / 10000.0f);
}

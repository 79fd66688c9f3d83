/*
 * Checks a delay line that keeps its samples in a ring whose size is a power of two. prepare sizes
 * and zeroes the ring; then push stores one sample and read returns the one stored the set number
 * of pushes before it, so each push comes before its read. process does the same for a whole run
 * and has to leave the write index where single pushes would.
 */
#include "engine/CircularDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (CircularDelayLine, RingIsTheSmallestPowerOfTwoAboveTheDelay)
{
    struct Case
    {
        int delay;
        int size;
    };
    // The ring holds the newest value as well as the one a full delay older, so a delay of 2 needs
    // 3 places and gets 4, and a delay of 0 still needs 1.
    const Case cases[] = { { 189, 256 }, { 206, 256 }, { 412, 512 }, { 0, 1 }, { 1, 2 }, { 2, 4 }, { 1000, 1024 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delay);
        CircularDelayLine line;
        line.prepare (c.delay);

        EXPECT_EQ (line.size, c.size);
        EXPECT_EQ (line.mask, c.size - 1);
        EXPECT_EQ (line.buffer, std::vector<float> ((size_t) c.size, 0.0f));
        EXPECT_EQ (line.writeIndex, 0);
        EXPECT_EQ (line.delaySamples, c.delay);
    }
}

TEST (CircularDelayLine, ReadReturnsTheValuePushedDelayPushesEarlier)
{
    for (const int delay : { 189, 206, 412, 0, 1, 3 })
    {
        SCOPED_TRACE (delay);
        CircularDelayLine line;
        line.prepare (delay);

        // Several trips round the ring; zeros until the first value comes out.
        for (int i = 1; i <= 3 * line.size + 7; ++i)
        {
            line.push ((float) i);
            // With a delay of 3, pushes 1 to 3 read zeros and push 4 is the first to return a
            // value, the 1.
            const auto expected = i > delay ? (float) (i - delay) : 0.0f;
            ASSERT_EQ (line.read(), expected) << "push " << i;
        }
    }
}

TEST (CircularDelayLine, PrepareClearsTheRing)
{
    CircularDelayLine line;
    line.prepare (189);

    // 300 pushes go past the 256 places of this ring, so every place holds 1 and one left
    // uncleared would show up in the reads below.
    for (int i = 0; i < 300; ++i)
        line.push (1.0f);

    line.prepare (189);
    EXPECT_EQ (line.writeIndex, 0);

    for (int i = 0; i < 189; ++i)
    {
        line.push (2.0f);
        ASSERT_EQ (line.read(), 0.0f) << "push " << i;
    }

    line.push (2.0f);
    EXPECT_EQ (line.read(), 2.0f);
}

TEST (CircularDelayLine, NegativeDelayIsTreatedAsNone)
{
    CircularDelayLine line;
    line.prepare (-5);
    EXPECT_EQ (line.size, 1);
    EXPECT_EQ (line.delaySamples, 0);

    line.push (0.5f);
    EXPECT_EQ (line.read(), 0.5f);
}

TEST (CircularDelayLine, ProcessingARunIsPushThenReadPerSample)
{
    for (const int delay : { 189, 0, 1, 412 })
    {
        SCOPED_TRACE (delay);
        CircularDelayLine line, reference;
        line.prepare (delay);
        reference.prepare (delay);
        int next = 1;

        // Runs of uneven lengths, several trips round the ring in all.
        for (const int length : { 256, 1, 0, 7, 1000, 3, 255 })
        {
            // The outputs start at -1, which neither the inputs nor a cleared ring hold, so a
            // sample that process leaves unwritten fails.
            std::vector<float> input ((size_t) length), delayed ((size_t) length, -1.0f);

            for (auto& x : input)
                x = (float) next++;

            line.process (input.data(), delayed.data(), length);

            for (int i = 0; i < length; ++i)
            {
                reference.push (input[(size_t) i]);
                ASSERT_EQ (delayed[(size_t) i], reference.read()) << "length " << length << " sample " << i;
            }

            ASSERT_EQ (line.writeIndex, reference.writeIndex);
        }
    }
}

// An infinite or NaN sample would come out again a delay later, into a block that never saw it.
TEST (CircularDelayLine, RunStoresInfiniteOrNaNInputAsZero)
{
    CircularDelayLine line;
    line.prepare (2);
    const float input[] = { 1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                            4.0f, 5.0f, -std::numeric_limits<float>::infinity(), 7.0f, 8.0f, 9.0f };
    float delayed[9];
    line.process (input, delayed, 9);

    // Output i is input i - 2, so outputs 3, 4 and 7 are the zeros stored for inputs 1, 2 and 5.
    const float expected[] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 4.0f, 5.0f, 0.0f, 7.0f };

    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (delayed[i], expected[i]) << i;

    // The ring of 4 places ends with inputs 5 to 8, so the negative infinity is the bad input this
    // check still reaches.
    for (const auto x : line.buffer)
        EXPECT_TRUE (std::isfinite (x));
}

#pragma once

#include <cstddef>
#include <vector>

/** The mean of the last 10000 values pushed, kept by a running sum (constant time per push).
    Starts full of zeros. Its storage is sized once, so pushing never allocates. */
class MovingAverage
{
public:
    /** Number of values in the window, whatever the sample rate. */
    static constexpr int length = 10000;

    /** A window of 10000 zeros, with sum and mean 0. */
    MovingAverage();

    /** Drops the oldest value and appends this one, updating sum and mean. */
    void push (float value) noexcept;

    /** The oldest value in the window, the next to drop. */
    float front() const noexcept { return window[(std::size_t) oldest]; }

    /** Running sum of the window, updated incrementally and never recomputed from it. */
    float sum = 0.0f;
    /** sum / 10000 after the last push; its owner may floor it until the next push. */
    float mean = 0.0f;

private:
    // A ring over a fixed array rather than a deque: a deque takes and frees a node every few
    // hundred pushes, and the meter's drain must not allocate.
    std::vector<float> window;
    int oldest = 0;
};

/*
 * Keeps a running mean over a ring, each new value overwriting the oldest.
 */
#include "editor/MovingAverage.h"

MovingAverage::MovingAverage() : window ((std::size_t) length, 0.0f) {}

void MovingAverage::push (float value) noexcept
{
    // Needs the outgoing value, so it comes before the slot is overwritten.
    sum = sum - window[(std::size_t) oldest] + value;
    mean = sum / (float) length;
    window[(std::size_t) oldest] = value;
    oldest = oldest + 1 == length ? 0 : oldest + 1;
}

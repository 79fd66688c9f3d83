#pragma once

#include "engine/Numerics.h"

#include <cstddef>
#include <vector>

/** Fixed delay in whole samples over a power-of-two ring, so the wrap is one AND. */
class CircularDelayLine
{
public:
    /** Sizes the ring for a delay of `delay` samples (the smallest power of two above it) and clears it. */
    void prepare (int delay);

    /** Writes the next sample. */
    inline void push (float x) noexcept
    {
        buffer[(std::size_t) writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    /** The sample pushed delaySamples pushes before the last one (0 gives the last pushed sample). */
    inline float read() const noexcept
    {
        return buffer[(std::size_t) ((writeIndex - delaySamples - 1) & mask)];
    }

    /** A run of samples: pushes each input and writes what read() gives after that push to `delayed`.
        An infinite or NaN input is pushed as 0, so that it cannot come out again a delay later. */
    inline void process (const float* input, float* delayed, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            push (Numerics::finiteOrZero (input[i]));
            delayed[i] = read();
        }
    }

    std::vector<float> buffer;
    int writeIndex = 0;
    /** Number of slots, a power of two. */
    int size = 1024;
    int mask = 1023;
    int delaySamples = 0;
};

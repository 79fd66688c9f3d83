#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

/** White noise from juce::Random's generator, run on a local copy of its seed for a run of samples
    (a chunk of a block), so that the caller's loop keeps it in a register. Gives the same numbers, in
    the same order, as juce::Random::nextFloat on that seed. */
class NoiseSource
{
public:
    /** Continues the sequence of `random`; hand the seed back with storeTo. */
    explicit NoiseSource (const juce::Random& random) noexcept : seed (random.getSeed()) {}

    /** The next uniform number, 0 <= u < 1, as juce::Random::nextFloat gives it. */
    inline float nextFloat() noexcept
    {
        seed = (juce::int64) ((((juce::uint64) seed) * 0x5deece66dULL + 11) & 0xffffffffffffULL);
        const auto bits = (std::uint32_t) (int) (seed >> 16);
        // The division by 2^32 is exact, so the product is the same number.
        const auto result = (float) bits * (1.0f / 4294967296.0f);
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

    /** One sample of noise with the peak-to-peak amplitude given, centred on 0: u * amp - amp / 2. */
    inline float nextSample (float amplitude) noexcept
    {
        const auto u = nextFloat();
        return u * amplitude - amplitude * 0.5f;
    }

    /** Hands the sequence back, so that `random` continues after the last number drawn here. */
    void storeTo (juce::Random& random) const noexcept { random.setSeed (seed); }

private:
    juce::int64 seed;
};

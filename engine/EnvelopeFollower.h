#pragma once

#include "engine/Numerics.h"

#include <cmath>

/** One-pole level follower with separate attack and release, optionally on the squared input (RMS)
    and with its output in dB. Single precision. */
class EnvelopeFollower
{
public:
    /** Sets the rate in Hz and clears the state; the coefficients stay as they are. */
    void prepare (float newSampleRate) noexcept;

    /** Attack and release in ms (0 means instant), output in dB or linear, RMS or peak. Keeps the state. */
    void setParameters (float attackMs, float releaseMs, bool db, bool useRms) noexcept;

    /** Follows one input sample; returns the level, in dB when toDecibels is on. */
    inline float process (float in) noexcept;

    /** Follows one input sample and returns the linear level, whatever toDecibels says. */
    inline float processLevel (float in) noexcept;

    /** The dB reading of a linear level: -96 at or below 1.584e-05, else 20 log10 of it. */
    static inline float decibelsFromLevel (float level) noexcept;

    /** Whether the dB reading of a linear level is -96 or less, without a logarithm for most levels. */
    static inline bool readsSilence (float level) noexcept;

    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float sampleRate = 44100.0f;
    /** The followed value; a squared level when rms is on. */
    float state = 0.0f;
    bool toDecibels = false;
    bool rms = true;
};

inline float EnvelopeFollower::processLevel (float in) noexcept
{
    auto x = std::abs (in);

    if (rms)
        x = x * x;

    const auto c = x > state ? attackCoef : releaseCoef;
    state = x + (state - x) * c;

    // Never let the recursion run on subnormal numbers.
    state = Numerics::flushSubnormal (state);

    return rms ? std::sqrt (state) : state;
}

inline float EnvelopeFollower::decibelsFromLevel (float level) noexcept
{
    return level <= 1.584e-05f ? Numerics::floorDb : 20.0f * std::log10 (level);
}

inline bool EnvelopeFollower::readsSilence (float level) noexcept
{
    // Well above the threshold the reading never is -96, so only levels in the narrow band around it
    // pay for the logarithm.
    return level < 1.585e-05f && decibelsFromLevel (level) <= Numerics::floorDb;
}

inline float EnvelopeFollower::process (float in) noexcept
{
    const auto y = processLevel (in);
    return toDecibels ? decibelsFromLevel (y) : y;
}

#include "engine/EnvelopeFollower.h"

namespace
{
// ln 0.368: the follower covers 63.2 % of a step in the given time.
constexpr float lnOfRemainder = -0.99967235f;

float coefficientFor (float samples) noexcept
{
    // A time of 0 (or a nonsensical negative one) is an instant response.
    return samples > 0.0f ? std::exp (lnOfRemainder / samples) : 0.0f;
}
} // namespace

void EnvelopeFollower::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    state = 0.0f;
}

void EnvelopeFollower::setParameters (float attackMs, float releaseMs, bool db, bool useRms) noexcept
{
    attackCoef = coefficientFor (sampleRate * attackMs * 0.001f);
    releaseCoef = coefficientFor (releaseMs * sampleRate * 0.001f);
    toDecibels = db;
    rms = useRms;
}

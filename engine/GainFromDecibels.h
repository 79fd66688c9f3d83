#pragma once

#include "engine/Numerics.h"

#include <cmath>

/** The gain of amount * dbPerUnit dB, its magnitude limited to 96 dB. */
inline float gainFromDecibels (float amount, float dbPerUnit) noexcept
{
    auto v = -std::abs (amount) * dbPerUnit;

    if (v < Numerics::floorDb)
        v = Numerics::floorDb;

    const auto p = std::pow (10.0f, v / 20.0f);
    return amount >= 0.0f ? 1.0f / p : p;
}

#pragma once

// The numbers the engine's arithmetic shares, and whether the fast paths may use SSE2.

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VELK_SSE2 1
#else
#define VELK_SSE2 0
#endif

#include <cmath>
#include <limits>

namespace Numerics
{
/** The square root of two as a single-precision constant: every mid/side conversion divides by it. */
constexpr float sqrt2 = 1.4142135f;

/** Pi in single precision, and twice it, as the filter designs use them. */
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

/** The smallest normal float; a recursion flushes anything smaller (but not zero) to zero. */
constexpr float smallestNormal = 1.1754944e-38f;

/** The floor of every level in dB: silence reads as this, and gains are limited to this many dB. */
constexpr float floorDb = -96.0f;

/** x, or 0 when x is subnormal, so that a recursion never runs on subnormal numbers. */
inline float flushSubnormal (float x) noexcept
{
    return x != 0.0f && x < smallestNormal && x > -smallestNormal ? 0.0f : x;
}

/** x, or 0 when x is infinite or NaN: what a memory or an input that went bad starts again from. */
inline float finiteOrZero (float x) noexcept
{
    return std::abs (x) <= std::numeric_limits<float>::max() ? x : 0.0f;
}
} // namespace Numerics

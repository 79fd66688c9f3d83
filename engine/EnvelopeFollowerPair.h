#pragma once

#include "engine/EnvelopeFollower.h"
#include "engine/Numerics.h"

#include <cmath>

/** Two RMS followers that follow the same input side by side, their states in registers for a run of
    samples (a chunk of a block): the operations of EnvelopeFollower::processLevel with rms on, in the
    same order, without a branch on the data. Made from two followers with rms on, written back with
    store(); the levels are linear, whatever the followers' toDecibels says. */
class EnvelopeFollowerPair
{
public:
    /** Takes the states and coefficients of the two followers (first and second lane). */
    EnvelopeFollowerPair (const EnvelopeFollower& first, const EnvelopeFollower& second) noexcept
    {
#if VELK_SSE2
        state = _mm_setr_ps (first.state, second.state, 0.0f, 0.0f);
        attack = _mm_setr_ps (first.attackCoef, second.attackCoef, 0.0f, 0.0f);
        release = _mm_setr_ps (first.releaseCoef, second.releaseCoef, 0.0f, 0.0f);
        instantAttack = first.attackCoef == 0.0f && second.attackCoef == 0.0f
                        && first.releaseCoef >= 0.0f && first.releaseCoef <= 1.0f
                        && second.releaseCoef >= 0.0f && second.releaseCoef <= 1.0f;
#else
        state[0] = first.state, state[1] = second.state;
        attack[0] = first.attackCoef, attack[1] = second.attackCoef;
        release[0] = first.releaseCoef, release[1] = second.releaseCoef;
#endif
    }

    /** Follows one input sample (a linear level) in both followers. */
    inline void step (float input) noexcept
    {
        auto in = std::abs (input);
        in = in * in;

#if VELK_SSE2
        const auto x = _mm_set1_ps (in);
        // state = x + (state - x) * c, c the attack while x is above the state, else the release.
        const auto t = _mm_sub_ps (state, x);
        const auto falling = _mm_add_ps (x, _mm_mul_ps (t, release));
        __m128 next;

        if (instantAttack)
        {
            // With an attack coefficient of 0 the rising case gives x itself, and the falling case
            // never gives less than x while a rising one never gives more: the larger of x and the
            // falling value is the result in both cases (NaN included, which maxps passes on).
            next = _mm_max_ps (x, falling);
        }
        else
        {
            const auto rising = _mm_add_ps (x, _mm_mul_ps (t, attack));
            const auto above = _mm_cmpgt_ps (x, state);
            next = _mm_or_ps (_mm_and_ps (above, rising), _mm_andnot_ps (above, falling));
        }

        // Subnormal states become 0. Under flush-to-zero none arise, so the branch is never taken.
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), next);
        const auto tiny = _mm_and_ps (_mm_cmplt_ps (magnitude, _mm_set1_ps (Numerics::smallestNormal)),
                                      _mm_cmpneq_ps (next, _mm_setzero_ps()));

        if (_mm_movemask_ps (tiny) != 0)
            next = _mm_andnot_ps (tiny, next);

        state = next;
#else
        for (int k = 0; k < 2; ++k)
            state[k] = Numerics::flushSubnormal (in + (state[k] - in) * (in > state[k] ? attack[k] : release[k]));
#endif
    }

    /** The two linear levels, the square roots of the states (both at once). */
    inline void levels (float& firstLevel, float& secondLevel) const noexcept
    {
#if VELK_SSE2
        const auto root = _mm_sqrt_ps (state);
        firstLevel = _mm_cvtss_f32 (root);
        secondLevel = _mm_cvtss_f32 (_mm_shuffle_ps (root, root, _MM_SHUFFLE (1, 1, 1, 1)));
#else
        firstLevel = std::sqrt (state[0]);
        secondLevel = std::sqrt (state[1]);
#endif
    }

    /** Writes the two states back into the followers the pair was made from. A state that overflowed
        or took a NaN would keep every later level non-finite, so it goes back as 0 (silence). */
    void store (EnvelopeFollower& first, EnvelopeFollower& second) const noexcept
    {
        first.state = Numerics::finiteOrZero (lane (0));
        second.state = Numerics::finiteOrZero (lane (1));
    }

private:
#if VELK_SSE2
    float lane (int k) const noexcept
    {
        alignas (16) float v[4];
        _mm_store_ps (v, state);
        return v[k];
    }

    __m128 state, attack, release;
    bool instantAttack;
#else
    float lane (int k) const noexcept
    {
        return state[k];
    }

    float state[2], attack[2], release[2];
#endif
};

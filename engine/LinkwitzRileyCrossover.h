#pragma once

#include "engine/Numerics.h"

#include <cstddef>
#include <vector>

/** Fourth-order Linkwitz-Riley band split of a stereo signal (channel 0 left, 1 right): each band is two
    identical second-order Butterworth sections in series, so the bands sum to an all-pass. Single precision. */
class LinkwitzRileyCrossover
{
public:
    /** Sets the rate in Hz, clears all memory and zeroes the coefficients; call setCutoff next. */
    void prepare (float newSampleRate);

    /** Cutoff in Hz, limited to sampleRate / 2.01 as the noise filters are; recomputes the coefficients
        after prepare or when the frequency changed. Keeps the memory. */
    void setCutoff (float frequency);

    /** Runs one section (lowPassCoeffs or highPassCoeffs with one of the four memories) on one sample of one channel. */
    inline float processSample (float x, int channel, std::vector<float>& sectionCoeffs,
                                std::vector<std::vector<float>>& sectionState) noexcept;

    /** All four chains (left low, left high, right low, right high) side by side, one lane each.
        Every lane does the same operations in the same order as processSample, so the results are identical. */
    struct Lanes
    {
#if VELK_SSE2
        using Vec = __m128;
#else
        struct Vec
        {
            float v[4];
        };
#endif

        /** Splits one stereo frame into bands[0] = left low, [1] = left high, [2] = right low, [3] = right high. */
        inline void processFrame (float left, float right, float* bands) noexcept { step<true> (left, right, bands); }

        /** One frame, with or without the explicit flush of subnormal results. */
        template <bool flushSubnormals>
        inline void step (float left, float right, float* bands) noexcept;

        /** False when any memory is infinite or NaN, which the recursion would never leave. */
        inline bool memoryIsFinite() const noexcept;

        /** Clears every memory. */
        void clearMemory() noexcept;

        Vec b0, b1, b2, a1, a2;
        /** Memory of section 1 and section 2 of each lane. */
        Vec x1[2], x2[2], y1[2], y2[2];
    };

    /** Copies the coefficients and the memories into a Lanes object (once per block). */
    Lanes loadLanes() const noexcept;

    /** Writes the memories of a Lanes object back (once per block). */
    void storeLanes (const Lanes& lanes) noexcept;

    /** In place: both channels get the mean of the two low bands plus their own high band. When
        `lastBands` is given, it receives the bands of the last frame in the order of processFrame.
        A memory that went infinite or NaN in the run is cleared at its end, so the next run is sound again. */
    void foldBassToMono (float* left, float* right, int numSamples, float* lastBands = nullptr) noexcept;

    float sampleRate = 44100.0f;
    /** Cutoff in Hz of the current coefficients. */
    float cutoff = 0.0f;
    /** The next setCutoff must compute, even for an unchanged frequency. */
    bool dirty = false;
    /** b0, b1, b2, a1, a2. */
    std::vector<float> lowPassCoeffs;
    std::vector<float> highPassCoeffs;
    /** Per channel { x1, x2, y1, y2 }. */
    std::vector<std::vector<float>> lowPassState1;
    std::vector<std::vector<float>> lowPassState2;
    std::vector<std::vector<float>> highPassState1;
    std::vector<std::vector<float>> highPassState2;
};

inline float LinkwitzRileyCrossover::processSample (float x, int channel, std::vector<float>& sectionCoeffs,
                                                    std::vector<std::vector<float>>& sectionState) noexcept
{
    const auto* c = sectionCoeffs.data();
    auto* s = sectionState[(std::size_t) channel].data();

    auto y = s[0] * c[1] + x * c[0];
    y = y + c[2] * s[1];
    y = y - s[2] * c[3];
    y = y - c[4] * s[3];

    // Flush subnormal results so the feedback never runs on them.
    y = Numerics::flushSubnormal (y);

    s[1] = s[0];
    s[0] = x;
    s[3] = s[2];
    s[2] = y;
    return y;
}

#if VELK_SSE2

namespace LinkwitzRileyLanesDetail
{
template <bool flushSubnormals>
inline __m128 section (__m128 x, const LinkwitzRileyCrossover::Lanes& k,
                       __m128& x1, __m128& x2, __m128& y1, __m128& y2) noexcept
{
    auto y = _mm_add_ps (_mm_mul_ps (x1, k.b1), _mm_mul_ps (x, k.b0));
    y = _mm_add_ps (y, _mm_mul_ps (k.b2, x2));
    y = _mm_sub_ps (y, _mm_mul_ps (y1, k.a1));
    y = _mm_sub_ps (y, _mm_mul_ps (k.a2, y2));

    if constexpr (flushSubnormals)
    {
        // Subnormal lanes become +0; zeros keep their sign, as in the scalar flush. In integer terms a
        // lane is subnormal when its magnitude bits minus one lie below the smallest normal's bits.
        const auto magnitude = _mm_and_si128 (_mm_castps_si128 (y), _mm_set1_epi32 (0x7fffffff));
        const auto shifted = _mm_add_epi32 (magnitude, _mm_set1_epi32 (0x7fffffff));
        const auto tiny = _mm_cmplt_epi32 (shifted, _mm_set1_epi32 ((int) (0x80000000u + 0x007fffffu)));
        y = _mm_andnot_ps (_mm_castsi128_ps (tiny), y);
    }

    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}
} // namespace LinkwitzRileyLanesDetail

template <bool flushSubnormals>
inline void LinkwitzRileyCrossover::Lanes::step (float left, float right, float* bands) noexcept
{
    using namespace LinkwitzRileyLanesDetail;
    auto x = _mm_setr_ps (left, left, right, right);
    x = section<flushSubnormals> (x, *this, x1[0], x2[0], y1[0], y2[0]);
    x = section<flushSubnormals> (x, *this, x1[1], x2[1], y1[1], y2[1]);
    _mm_storeu_ps (bands, x);
}

#else

template <bool flushSubnormals>
inline void LinkwitzRileyCrossover::Lanes::step (float left, float right, float* bands) noexcept
{
    Vec x { { left, left, right, right } };

    for (int section = 0; section < 2; ++section)
    {
        Vec y;

        for (int i = 0; i < 4; ++i)
        {
            auto v = x1[section].v[i] * b1.v[i] + x.v[i] * b0.v[i];
            v = v + b2.v[i] * x2[section].v[i];
            v = v - y1[section].v[i] * a1.v[i];
            v = v - a2.v[i] * y2[section].v[i];

            if (flushSubnormals)
                v = Numerics::flushSubnormal (v);

            y.v[i] = v;
        }

        x2[section] = x1[section];
        x1[section] = x;
        y2[section] = y1[section];
        y1[section] = y;
        x = y;
    }

    for (int i = 0; i < 4; ++i)
        bands[i] = x.v[i];
}

#endif

inline bool LinkwitzRileyCrossover::Lanes::memoryIsFinite() const noexcept
{
    // x * 0 is 0 for every finite x and NaN for an infinite or NaN one; the sum is NaN if any lane was.
#if VELK_SSE2
    const auto zero = _mm_setzero_ps();
    const auto probe = [zero] (__m128 a, __m128 b)
    { return _mm_add_ps (_mm_mul_ps (a, zero), _mm_mul_ps (b, zero)); };
    const auto sum = _mm_add_ps (_mm_add_ps (probe (x1[0], x1[1]), probe (x2[0], x2[1])),
                                 _mm_add_ps (probe (y1[0], y1[1]), probe (y2[0], y2[1])));
    return _mm_movemask_ps (_mm_cmpunord_ps (sum, sum)) == 0;
#else
    auto sum = 0.0f;

    for (int section = 0; section < 2; ++section)
        for (int i = 0; i < 4; ++i)
            sum = sum + (x1[section].v[i] * 0.0f + x2[section].v[i] * 0.0f) + (y1[section].v[i] * 0.0f + y2[section].v[i] * 0.0f);

    return sum == sum;
#endif
}

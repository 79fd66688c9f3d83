#include "engine/LinkwitzRileyCrossover.h"

#include <algorithm>
#include <cmath>

void LinkwitzRileyCrossover::prepare (float newSampleRate)
{
    // assign sizes the vectors as well as zeroing them, so the memory is allocated here and not
    // while a block is filtered.
    for (auto* memory : { &lowPassState1, &lowPassState2, &highPassState1, &highPassState2 })
        memory->assign (2, std::vector<float> (4, 0.0f));

    lowPassCoeffs.assign (5, 0.0f);
    highPassCoeffs.assign (5, 0.0f);
    sampleRate = newSampleRate;
    // The coefficients are now zero. Without this flag a setCutoff with the previous frequency
    // would return early and both bands would stay silent.
    dirty = true;
}

void LinkwitzRileyCrossover::setCutoff (float frequency)
{
    if (frequency == cutoff && ! dirty)
        return;

    dirty = false;

    // At or above Nyquist the tangent turns negative or huge and the sections blow up: at rates below
    // 241.2 Hz the 120 Hz split sits just under Nyquist instead.
    const auto fc = std::fmin (frequency, sampleRate / 2.01f);

    using Numerics::sqrt2;
    const auto K = std::tan (fc * Numerics::pi / sampleRate);

    {
        const auto k = 1.0f / K;
        const auto n = 1.0f / (k * sqrt2 + 1.0f + k * k);
        lowPassCoeffs[0] = n;
        lowPassCoeffs[1] = 2.0f * n;
        lowPassCoeffs[2] = n;
        lowPassCoeffs[3] = (1.0f - k * k) * (2.0f * n);
        lowPassCoeffs[4] = (1.0f - k * sqrt2 + k * k) * n;
    }

    {
        const auto n = 1.0f / (K * sqrt2 + 1.0f + K * K);
        highPassCoeffs[0] = n;
        highPassCoeffs[1] = -2.0f * n;
        highPassCoeffs[2] = n;
        highPassCoeffs[3] = (2.0f * n) * (K * K - 1.0f);
        highPassCoeffs[4] = (1.0f - K * sqrt2 + K * K) * n;
    }

    cutoff = frequency;
}

namespace
{
using Vec = LinkwitzRileyCrossover::Lanes::Vec;

Vec makeVec (float lane0, float lane1, float lane2, float lane3) noexcept
{
#if VELK_SSE2
    return _mm_setr_ps (lane0, lane1, lane2, lane3);
#else
    return { { lane0, lane1, lane2, lane3 } };
#endif
}

float laneOf (const Vec& v, int lane) noexcept
{
    float lanes[4];
#if VELK_SSE2
    _mm_storeu_ps (lanes, v);
#else
    for (int i = 0; i < 4; ++i)
        lanes[i] = v.v[i];
#endif
    return lanes[lane];
}

// Under flush-to-zero (which the processor sets for every block) no result can be subnormal, so the
// explicit flush cannot change a value and drops out of the feedback path.
bool threadFlushesToZero() noexcept
{
#if VELK_SSE2
    return (_mm_getcsr() & 0x8000) != 0;
#else
    return false;
#endif
}

// consume gets the index within this run and a band array that lives only for that call, so it
// must copy what it wants to keep.
template <bool flush, typename Consume>
void runLanes (LinkwitzRileyCrossover::Lanes& lanes, const float* left, const float* right,
               int numSamples, Consume&& consume) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float bands[4];
        lanes.step<flush> (left[i], right[i], bands);
        consume (i, bands);
    }
}

template <typename Consume>
void runLanes (LinkwitzRileyCrossover::Lanes& lanes, const float* left, const float* right,
               int numSamples, Consume&& consume) noexcept
{
    // Tested once per run and passed on as a template argument, so the sample loop carries no
    // branch for it.
    if (threadFlushesToZero())
        runLanes<false> (lanes, left, right, numSamples, consume);
    else
        runLanes<true> (lanes, left, right, numSamples, consume);
}
} // namespace

// Lane order: left low, left high, right low, right high.
LinkwitzRileyCrossover::Lanes LinkwitzRileyCrossover::loadLanes() const noexcept
{
    // The result is a snapshot: a later setCutoff does not reach lanes that are already loaded.
    Lanes lanes;

    const auto coefficient = [this] (int index)
    {
        return makeVec (lowPassCoeffs[(std::size_t) index], highPassCoeffs[(std::size_t) index],
                        lowPassCoeffs[(std::size_t) index], highPassCoeffs[(std::size_t) index]);
    };

    lanes.b0 = coefficient (0);
    lanes.b1 = coefficient (1);
    lanes.b2 = coefficient (2);
    lanes.a1 = coefficient (3);
    lanes.a2 = coefficient (4);

    const std::vector<std::vector<float>>* low[2] = { &lowPassState1, &lowPassState2 };
    const std::vector<std::vector<float>>* high[2] = { &highPassState1, &highPassState2 };

    for (int section = 0; section < 2; ++section)
    {
        const auto& l = *low[section];
        const auto& h = *high[section];
        const auto value = [&] (std::size_t slot)
        { return makeVec (l[0][slot], h[0][slot], l[1][slot], h[1][slot]); };

        lanes.x1[section] = value (0);
        lanes.x2[section] = value (1);
        lanes.y1[section] = value (2);
        lanes.y2[section] = value (3);
    }

    return lanes;
}

void LinkwitzRileyCrossover::Lanes::clearMemory() noexcept
{
    const auto zero = makeVec (0.0f, 0.0f, 0.0f, 0.0f);

    for (int section = 0; section < 2; ++section)
        x1[section] = x2[section] = y1[section] = y2[section] = zero;
}

// The slot and lane order must mirror loadLanes, or state would move into another band or channel.
// The coefficients are not written back because filtering leaves them unchanged.
void LinkwitzRileyCrossover::storeLanes (const Lanes& lanes) noexcept
{
    std::vector<std::vector<float>>* low[2] = { &lowPassState1, &lowPassState2 };
    std::vector<std::vector<float>>* high[2] = { &highPassState1, &highPassState2 };

    for (int section = 0; section < 2; ++section)
    {
        auto& l = *low[section];
        auto& h = *high[section];
        const Vec* values[4] = { &lanes.x1[section], &lanes.x2[section], &lanes.y1[section], &lanes.y2[section] };

        for (std::size_t slot = 0; slot < 4; ++slot)
        {
            l[0][slot] = laneOf (*values[slot], 0);
            h[0][slot] = laneOf (*values[slot], 1);
            l[1][slot] = laneOf (*values[slot], 2);
            h[1][slot] = laneOf (*values[slot], 3);
        }
    }
}

void LinkwitzRileyCrossover::foldBassToMono (float* left, float* right, int numSamples, float* lastBands) noexcept
{
    auto lanes = loadLanes();

    // The four chains run frame by frame into a short run of bands; the fold of that run is plain
    // arithmetic that the compiler vectorises, and it stays off the chains' feedback path.
    constexpr int runLength = 64;
    float bands[4][runLength];

    for (int start = 0; start < numSamples; start += runLength)
    {
        const auto n = std::min (runLength, numSamples - start);
        auto* l = left + start;
        auto* r = right + start;

        runLanes (lanes, l, r, n, [&] (int i, const float* frame)
                  {
            for (int band = 0; band < 4; ++band)
                bands[band][i] = frame[band]; });

        for (int i = 0; i < n; ++i)
        {
            const auto low = (bands[0][i] + bands[2][i]) * 0.5f;
            l[i] = low + bands[1][i];
            r[i] = low + bands[3][i];
        }
    }

    if (! lanes.memoryIsFinite())
        lanes.clearMemory();

    storeLanes (lanes);

    // The last frame's bands are the outputs of the second sections, still in the lanes' memory.
    if (lastBands != nullptr && numSamples > 0)
        for (int lane = 0; lane < 4; ++lane)
            lastBands[lane] = laneOf (lanes.y1[1], lane);
}

// Cost of the DSP blocks alone, per stereo frame (items = frames).
#include "engine/EnvelopeFollower.h"
#include "engine/EnvelopeFollowerPair.h"
#include "engine/LinkwitzRileyCrossover.h"
#include "engine/TptFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// Uniform noise for two separate channels, drawn from a fixed seed so that repeated runs of the
// same build measure the same input.
struct StereoBlock
{
    StereoBlock()
    {
        std::mt19937 engine (1);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = uniform (engine);
            right[(size_t) i] = uniform (engine);
        }
    }

    // Sized here, before the constructor body runs, because the body writes by index and never
    // grows the vectors.
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
};

LinkwitzRileyCrossover makeCrossover()
{
    LinkwitzRileyCrossover crossover;
    crossover.prepare (48000.0f);
    crossover.setCutoff (120.0f);
    return crossover;
}

void crossoverScalar (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    StereoBlock block;
    auto x = makeCrossover();
    // Channel c writes its low band to 2 * c and its high band to 2 * c + 1, so the left channel
    // fills 0 and 1 and the right fills 2 and 3.
    std::vector<float> bands[4] = { std::vector<float> (blockSize), std::vector<float> (blockSize),
                                    std::vector<float> (blockSize), std::vector<float> (blockSize) };

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float in[2] = { block.left[(size_t) i], block.right[(size_t) i] };

            for (int c = 0; c < 2; ++c)
            {
                // Two passes in series, the inner result feeding the outer call. Both use the same
                // coefficients, but each keeps its own state because its input differs.
                bands[2 * c][(size_t) i] = x.processSample (x.processSample (in[c], c, x.lowPassCoeffs, x.lowPassState1),
                                                            c, x.lowPassCoeffs, x.lowPassState2);
                bands[2 * c + 1][(size_t) i] = x.processSample (x.processSample (in[c], c, x.highPassCoeffs, x.highPassState1),
                                                                c, x.highPassCoeffs, x.highPassState2);
            }
        }

        benchmark::DoNotOptimize (bands[0].data());
        benchmark::ClobberMemory();
    }

    // Items are stereo frames, so 10 iterations count as 5120.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void crossoverFoldBassToMono (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    StereoBlock block;
    auto x = makeCrossover();
    // These working copies already have the full size, so the assignments in the loop reuse their
    // storage.
    auto left = block.left, right = block.right;

    for (auto _ : state)
    {
        // Refills both channels before each call, so an iteration starts from the same noise and
        // not from the previous result. The copying is inside the timed loop and counts towards
        // the cost.
        left = block.left;
        right = block.right;
        x.foldBassToMono (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// A noise path's follower as the chain prepares it, and one of its filters.
EnvelopeFollower makeNoiseFollower()
{
    EnvelopeFollower follower;
    follower.prepare (48000.0f);
    follower.setParameters (0.0f, 50.0f, true, true);
    return follower;
}

TptFilter makeNoiseFilter (int mode, float cutoff)
{
    TptFilter filter;
    filter.prepare (48000.0, mode);
    filter.setCutoff (cutoff, 0.707f);
    return filter;
}

/** Runs `processBlock (block, out)` once per iteration over one block of frames. */
template <typename ProcessBlock>
void runBlocks (benchmark::State& state, ProcessBlock&& processBlock)
{
    const juce::ScopedNoDenormals noDenormals;
    const StereoBlock block;
    std::vector<float> out (blockSize);

    for (auto _ : state)
    {
        processBlock (block, out.data());
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Averages the magnitudes and not the samples, so opposite signs do not cancel: -0.5 and 0.25 give
// 0.375.
float levelOf (const StereoBlock& block, int i)
{
    return (std::abs (block.left[(size_t) i]) + std::abs (block.right[(size_t) i])) * 0.5f;
}

// Both noise paths' followers on the same level, in dB, one after the other.
void followerPairInDecibels (benchmark::State& state)
{
    auto mid = makeNoiseFollower(), side = makeNoiseFollower();

    runBlocks (state, [&] (const StereoBlock& block, float* out)
               {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto level = levelOf (block, i);
            // Summing puts both results into the output, so neither follower's work can be dropped
            // as unused.
            out[i] = mid.process (level) + side.process (level);
        } });
}

// The same two followers side by side, as the chain runs them, with the linear levels out.
void followerPairSideBySide (benchmark::State& state)
{
    auto mid = makeNoiseFollower(), side = makeNoiseFollower();

    runBlocks (state, [&] (const StereoBlock& block, float* out)
               {
        // The pair stands in for both followers during one block. The store at the end hands its
        // state back; without it the next block would not carry on from this one.
        EnvelopeFollowerPair pair (mid, side);

        for (int i = 0; i < blockSize; ++i)
        {
            pair.step (levelOf (block, i));
            float midLevel, sideLevel;
            pair.levels (midLevel, sideLevel);
            out[i] = midLevel + sideLevel;
        }

        pair.store (mid, side); });
}

// One noise path's low cut and high cut in series, sample by sample.
void noiseFilterPair (benchmark::State& state)
{
    // The filters live outside the callback, so their memories run on from block to block. Only
    // the left channel is filtered, so one item here is a single sample.
    auto lowCut = makeNoiseFilter (TptFilter::highPass1, 200.0f), highCut = makeNoiseFilter (TptFilter::lowPass1, 8000.0f);

    runBlocks (state, [&] (const StereoBlock& block, float* out)
               {
        for (int i = 0; i < blockSize; ++i)
            out[i] = highCut.processSample (lowCut.processSample (block.left[(size_t) i])); });
}

// The same, with both memories in registers for the block, as the chain runs them.
void noiseFilterPairRun (benchmark::State& state)
{
    auto lowCut = makeNoiseFilter (TptFilter::highPass1, 200.0f), highCut = makeNoiseFilter (TptFilter::lowPass1, 8000.0f);

    runBlocks (state, [&] (const StereoBlock& block, float* out)
               {
        // Each run's method is chosen at the call, so it has to match the mode its filter was
        // prepared with: highPass for the low cut, lowPass for the high cut.
        auto low = lowCut.startRun(), high = highCut.startRun();

        for (int i = 0; i < blockSize; ++i)
            out[i] = high.lowPass (low.highPass (block.left[(size_t) i]));

        // Returns both memories to the filters, from which the next block's startRun picks them
        // up.
        lowCut.endRun (low);
        highCut.endRun (high); });
}
} // namespace

// Registration happens during static initialisation, before main runs. The last four form two
// pairs to compare, each per-sample form followed by its block form.
BENCHMARK (crossoverScalar);
BENCHMARK (crossoverFoldBassToMono);
BENCHMARK (followerPairInDecibels);
BENCHMARK (followerPairSideBySide);
BENCHMARK (noiseFilterPair);
BENCHMARK (noiseFilterPairRun);

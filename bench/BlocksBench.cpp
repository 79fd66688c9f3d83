// Cost of the DSP blocks alone, per stereo frame (items = frames).
#include "engine/EnvelopeFollower.h"
#include "engine/LinkwitzRileyCrossover.h"
#include "engine/TptFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 512;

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
    std::vector<float> bands[4] = { std::vector<float> (blockSize), std::vector<float> (blockSize),
                                    std::vector<float> (blockSize), std::vector<float> (blockSize) };

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float in[2] = { block.left[(size_t) i], block.right[(size_t) i] };

            for (int c = 0; c < 2; ++c)
            {
                bands[2 * c][(size_t) i] = x.processSample (x.processSample (in[c], c, x.lowPassCoeffs, x.lowPassState1),
                                                            c, x.lowPassCoeffs, x.lowPassState2);
                bands[2 * c + 1][(size_t) i] = x.processSample (x.processSample (in[c], c, x.highPassCoeffs, x.highPassState1),
                                                                c, x.highPassCoeffs, x.highPassState2);
            }
        }

        benchmark::DoNotOptimize (bands[0].data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void crossoverFoldBassToMono (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    StereoBlock block;
    auto x = makeCrossover();
    auto left = block.left, right = block.right;

    for (auto _ : state)
    {
        left = block.left;
        right = block.right;
        x.foldBassToMono (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Both noise paths' followers on the same level, in dB, as the chain asks for them.
void followerPairInDecibels (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    StereoBlock block;
    EnvelopeFollower mid, side;

    for (auto* f : { &mid, &side })
    {
        f->prepare (48000.0f);
        f->setParameters (0.0f, 50.0f, true, true);
    }

    std::vector<float> out (blockSize);

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto level = (std::abs (block.left[(size_t) i]) + std::abs (block.right[(size_t) i])) * 0.5f;
            out[(size_t) i] = mid.process (level) + side.process (level);
        }

        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// One noise path's low cut and high cut in series.
void noiseFilterPair (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    StereoBlock block;
    TptFilter lowCut, highCut;
    lowCut.prepare (48000.0, TptFilter::highPass1);
    highCut.prepare (48000.0, TptFilter::lowPass1);
    lowCut.setCutoff (200.0f, 0.707f);
    highCut.setCutoff (8000.0f, 0.707f);
    std::vector<float> out (blockSize);

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            out[(size_t) i] = highCut.processSample (lowCut.processSample (block.left[(size_t) i]));

        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (crossoverScalar);
BENCHMARK (crossoverFoldBassToMono);
BENCHMARK (followerPairInDecibels);
BENCHMARK (noiseFilterPair);

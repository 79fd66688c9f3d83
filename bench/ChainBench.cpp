// Cost of the whole signal chain (VELKAudioProcessor::processBlock) per stereo frame, at 48 kHz.
// Counters: ns_per_frame, and x_realtime (seconds of audio processed per second of one core).
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

struct Setting
{
    const char* id;
    float value;
};

const std::vector<Setting> defaults {};

// Width 1 with auto gain, stereoize 1, both noise paths at amount 0.5 with cutoffs at 200 Hz and 8 kHz, bass mono on.
const std::vector<Setting> everythingOn { { "width", 1.0f }, { "widthAutoGain", 1.0f }, { "stereoize", 1.0f }, { "noiseMidAmt", 0.5f }, { "noiseSideAmt", 0.5f }, { "noiseMidLowCut", 0.33333f }, { "noiseMidHighCut", 0.86735f }, { "noiseSideLowCut", 0.33333f }, { "noiseSideHighCut", 0.86735f }, { "bassMono", 1.0f } };

std::unique_ptr<VELKAudioProcessor> makeProcessor (const std::vector<Setting>& settings, int blockSize)
{
    auto processor = std::make_unique<VELKAudioProcessor>();

    for (const auto& s : settings)
        processor->parameters.getParameter (s.id)->setValueNotifyingHost (s.value);

    processor->setRateAndBufferSizeDetails (rate, std::max (1024, blockSize));
    processor->prepareToPlay (rate, std::max (1024, blockSize));
    processor->random.setSeed (1);
    return processor;
}

/** Two seconds of a loud, wide-band stereo signal. */
juce::AudioBuffer<float> makeMusic()
{
    juce::AudioBuffer<float> music (2, (int) (2 * rate));
    juce::Random rng (5);

    for (int i = 0; i < music.getNumSamples(); ++i)
    {
        const auto t = (float) (i / rate);
        music.setSample (0, i, 0.3f * std::sin (6.2831853f * 110.0f * t) + 0.2f * (rng.nextFloat() - 0.5f));
        music.setSample (1, i, 0.3f * std::sin (6.2831853f * 147.0f * t) + 0.2f * (rng.nextFloat() - 0.5f));
    }

    return music;
}

void setCounters (benchmark::State& state, int64_t frames)
{
    state.counters["ns_per_frame"] = benchmark::Counter ((double) frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter ((double) frames / rate, benchmark::Counter::kIsRate);
}

/** Streams the music through the processor in blocks of `blockSize`, as a host does (the copy into
    the host buffer is part of the loop; it costs well under 1 % here). Nobody drains the meter queues,
    as when no window is open: they are full and every pair is dropped. */
void runChain (benchmark::State& state, const std::vector<Setting>& settings, int blockSize)
{
    auto processor = makeProcessor (settings, blockSize);
    const auto music = makeMusic();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    int64_t frames = 0;

    for (auto _ : state)
    {
        if (position + blockSize > music.getNumSamples())
            position = 0;

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, music, ch, position, blockSize);

        processor->processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        position += blockSize;
        frames += blockSize;
    }

    setCounters (state, frames);
}

void chainDefaults (benchmark::State& state) { runChain (state, defaults, 512); }
void chainEverythingOn (benchmark::State& state) { runChain (state, everythingOn, 512); }

/** Everything on, one loud block and then 199 silent ones (about two seconds): the tails of the
    followers, filters and crossover decay through the subnormal range. */
void chainSilenceAfterLoud (benchmark::State& state)
{
    constexpr int blockSize = 512;
    auto processor = makeProcessor (everythingOn, blockSize);
    const auto music = makeMusic();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int64_t frames = 0, blocks = 0;

    for (auto _ : state)
    {
        if (blocks++ % 200 == 0)
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, music, ch, 0, blockSize);
        else
            block.clear();

        processor->processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        frames += blockSize;
    }

    setCounters (state, frames);
}

// Where the time of (b) goes: the same setting with one part taken out.
std::vector<Setting> everythingOnBut (std::initializer_list<Setting> changes)
{
    auto settings = everythingOn;
    settings.insert (settings.end(), changes.begin(), changes.end());
    return settings;
}

void chainEverythingOnButBassMono (benchmark::State& state) { runChain (state, everythingOnBut ({ { "bassMono", 0.0f } }), 512); }
void chainEverythingOnButNoise (benchmark::State& state)
{
    runChain (state, everythingOnBut ({ { "noiseMidAmt", 0.0f }, { "noiseSideAmt", 0.0f } }), 512);
}
void chainEverythingOnButMidNoise (benchmark::State& state) { runChain (state, everythingOnBut ({ { "noiseMidAmt", 0.0f } }), 512); }

void chainBlockSizeDefaults (benchmark::State& state) { runChain (state, defaults, (int) state.range (0)); }
void chainBlockSizeEverythingOn (benchmark::State& state) { runChain (state, everythingOn, (int) state.range (0)); }
} // namespace

BENCHMARK (chainDefaults);
BENCHMARK (chainEverythingOn);
BENCHMARK (chainSilenceAfterLoud);
BENCHMARK (chainEverythingOnButBassMono);
BENCHMARK (chainEverythingOnButNoise);
BENCHMARK (chainEverythingOnButMidNoise);
BENCHMARK (chainBlockSizeDefaults)->Arg (1)->Arg (16)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (chainBlockSizeEverythingOn)->Arg (1)->Arg (16)->Arg (64)->Arg (512)->Arg (4096);

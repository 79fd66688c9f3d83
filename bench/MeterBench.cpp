// One paint of each meter, with a full frame of output points drained from its queue, into a software
// image of the size the meter has in a window of a given side. Arguments: window side in pixels,
// sample rate in Hz, frame rate in frames per second. The timed part is the paint alone (drain and
// drawing); the audio that fills the queue is processed outside it.
#include "editor/Correlometer.h"
#include "editor/LineThickness.h"
#include "editor/Vectorscope.h"
#include "engine/PluginProcessor.h"

#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The meters' bounds as the editor lays out a square window of this side.
struct MeterSizes
{
    explicit MeterSizes (int side)
    {
        const auto h = side;
        const auto afterTopBar = h - (int) ((float) h / 6.0f);
        const auto strip = (int) ((float) afterTopBar / 9.0f);
        meterWidth = side;
        meterHeight = strip - 2 * (int) ((float) strip / 10.0f);
        const auto left = afterTopBar - strip;
        scope = juce::jmin (left, (int) ((float) left / 1.2f));
    }

    int scope = 0, meterWidth = 0, meterHeight = 0;
};

// A stereo mix of a few seconds: a centred bass, a chord spread a little wide, off-centre noise.
juce::AudioBuffer<float> makeMix (double rate)
{
    juce::AudioBuffer<float> mix (2, (int) (3 * rate));
    juce::Random rng (3);

    for (int i = 0; i < mix.getNumSamples(); ++i)
    {
        const auto t = (float) (i / rate);
        const auto bass = 0.3f * std::sin (6.2831853f * 55.0f * t);
        const auto chordL = 0.12f * std::sin (6.2831853f * 261.6f * t) + 0.1f * std::sin (6.2831853f * 329.6f * t);
        const auto chordR = 0.12f * std::sin (6.2831853f * 261.6f * t + 0.7f) + 0.1f * std::sin (6.2831853f * 392.0f * t);
        const auto hat = 0.08f * (rng.nextFloat() - 0.5f);
        mix.setSample (0, i, bass + chordL + 0.8f * hat);
        mix.setSample (1, i, bass + chordR + 1.2f * hat);
    }

    return mix;
}

struct MeterBench
{
    explicit MeterBench (const benchmark::State& state)
        : sizes ((int) state.range (0)), rate ((double) state.range (1)), mix (makeMix (rate))
    {
        lineThickness = (float) state.range (0) / 100.0f;
        halfLineThickness = lineThickness * 0.5f;
        processor->setRateAndBufferSizeDetails (rate, 1024);
        processor->prepareToPlay (rate, 1024);
        scope.setBounds (0, 0, sizes.scope, sizes.scope);
        meter.setBounds (0, 0, sizes.meterWidth, sizes.meterHeight);
        scope.setRefreshRate ((int) state.range (2));
    }

    // One frame of output through the processor into both queues, in host blocks of 512.
    void processFrame()
    {
        auto remaining = scope.getPointsPerFrame();

        while (remaining > 0)
        {
            const auto n = juce::jmin (remaining, 512);

            if (position + n > mix.getNumSamples())
                position = 0;

            juce::AudioBuffer<float> block (2, n);
            block.copyFrom (0, 0, mix, 0, position, n);
            block.copyFrom (1, 0, mix, 1, position, n);
            juce::MidiBuffer midi;
            processor->processBlock (block, midi);
            position += n;
            remaining -= n;
        }
    }

    template <typename Paint>
    void run (benchmark::State& state, Paint&& paint)
    {
        // Past the scope's first frames and the meter's first window of zeros.
        for (int i = 0; i < 20; ++i)
        {
            processFrame();
            scope.drainQueue();
            meter.drainQueue();
        }

        for (auto _ : state)
        {
            state.PauseTiming();
            processFrame();
            state.ResumeTiming();
            paint();
        }

        state.counters["points"] = scope.getPointsPerFrame();
    }

    MeterSizes sizes;
    double rate;
    juce::AudioBuffer<float> mix;
    int position = 0;
    std::unique_ptr<VELKAudioProcessor> processor = std::make_unique<VELKAudioProcessor>();
    Vectorscope scope { *processor };
    Correlometer meter { *processor };
    juce::Image scopeImage { juce::Image::ARGB, juce::jmax (1, sizes.scope), juce::jmax (1, sizes.scope), true, juce::SoftwareImageType() };
    juce::Image meterImage { juce::Image::ARGB, juce::jmax (1, sizes.meterWidth), juce::jmax (1, sizes.meterHeight), true, juce::SoftwareImageType() };
};

void paintInto (juce::Component& component, juce::Image& image)
{
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
}

// One meter's paint; the other meter's queue is drained too, as the window's timer would, but
// outside the timing.
void paintOne (benchmark::State& state, bool scope)
{
    MeterBench b (state);
    b.run (state, [&]
           {
               paintInto (scope ? (juce::Component&) b.scope : b.meter, scope ? b.scopeImage : b.meterImage);
               state.PauseTiming();
               scope ? b.meter.drainQueue() : b.scope.drainQueue();
               state.ResumeTiming(); });
}

void vectorscopePaint (benchmark::State& state) { paintOne (state, true); }
void correlometerPaint (benchmark::State& state) { paintOne (state, false); }

// What one tick of the window's timer costs the two meters together.
void bothMetersPaint (benchmark::State& state)
{
    MeterBench b (state);
    b.run (state, [&]
           {
               paintInto (b.scope, b.scopeImage);
               paintInto (b.meter, b.meterImage); });
}

// Where a dot's time goes: 3200 dots of the scope's dot size at scattered places in an image of the
// scope's size. Variant 0 builds each ellipse's path only; 1 fills it with Graphics::fillEllipse under
// the whole image as the clip; 2 fills it under a clip of the dot's own pixels; 3 does as 2 with one
// path whose storage is kept from dot to dot, as the scope does. allocs_per_dot counts the heap
// allocations of one run of the dots.
void dotFill (benchmark::State& state)
{
    const MeterSizes sizes ((int) state.range (0));
    const auto variant = state.range (1);
    const auto dot = ((float) sizes.scope - (float) state.range (0) / 100.0f) / 200.0f;
    juce::Image image (juce::Image::ARGB, sizes.scope, sizes.scope, true, juce::SoftwareImageType());
    std::vector<juce::Point<float>> places;
    juce::Random rng (9);
    juce::Path kept;

    for (int i = 0; i < 3200; ++i)
        places.push_back ({ rng.nextFloat() * ((float) sizes.scope - dot), rng.nextFloat() * ((float) sizes.scope - dot) });

    auto fillAll = [&]
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::orange);

        for (auto p : places)
        {
            const juce::Rectangle<float> r (p.x, p.y, dot, dot);

            if (variant == 0)
            {
                juce::Path path;
                path.addEllipse (r);
                benchmark::DoNotOptimize (path.getBounds());
            }
            else if (variant == 1)
            {
                g.fillEllipse (r);
            }
            else
            {
                juce::Graphics::ScopedSaveState s (g);
                g.reduceClipRegion (r.getSmallestIntegerContainer().expanded (1));

                if (variant == 2)
                {
                    g.fillEllipse (r);
                }
                else
                {
                    kept.clear();
                    kept.addEllipse (r);
                    g.fillPath (kept);
                }
            }
        }
    };

    for (auto _ : state)
        fillAll();

    state.counters["ns_per_dot"] = benchmark::Counter (3200.0 * 1.0e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

    if (AllocationCounter::isAvailable())
    {
        AllocationCounter::Scope allocations;
        fillAll();
        state.counters["allocs_per_dot"] = (double) allocations.count() / 3200.0;
    }
}

void meterArguments (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "window", "rate", "fps" });

    for (int window : { 400, 1500 })
    {
        b->Args ({ window, 48000, 144 });
        b->Args ({ window, 96000, 30 });
    }

    b->Unit (benchmark::kMicrosecond);
}
} // namespace

BENCHMARK (vectorscopePaint)->Apply (meterArguments);
BENCHMARK (correlometerPaint)->Apply (meterArguments);
BENCHMARK (bothMetersPaint)->Apply (meterArguments);
BENCHMARK (dotFill)->ArgNames ({ "window", "variant" })->ArgsProduct ({ { 400, 1500 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMicrosecond);

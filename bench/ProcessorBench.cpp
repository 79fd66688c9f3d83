#include "engine/PluginProcessor.h"

#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

//==============================================================================
// What every host scan and every new instance costs: createPluginFilter, then deletion.
static void constructAndDestroy (benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        benchmark::DoNotOptimize (processor.get());
    }

    if (! AllocationCounter::isAvailable())
        return;

    // One more instance, counted on its own: every operator new and the C allocator too, because
    // the meter queues' blocks and JUCE's HeapBlocks are taken with malloc.
    long calls = 0;
    std::size_t bytes = 0, newBytes = 0;
    {
        AllocationCounter::Scope allocations;
        {
            std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
            benchmark::DoNotOptimize (processor.get());
        }

        calls = allocations.count();
        bytes = allocations.bytes();
        newBytes = allocations.newBytes();
    }

    state.counters["bytes"] = benchmark::Counter ((double) bytes, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["allocations"] = (double) calls;
    state.counters["newBytes"] = benchmark::Counter ((double) newBytes, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}
BENCHMARK (constructAndDestroy)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

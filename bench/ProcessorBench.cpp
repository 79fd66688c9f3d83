#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

//==============================================================================
// Allocation counting for this executable only. Every operator new is counted, and so is the C
// allocator, because the meter queues' blocks and JUCE's HeapBlocks are taken with malloc.
// Both forward to glibc's own allocator, so memory from either may be freed by the other.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
std::atomic<bool> counting { false };
std::atomic<std::size_t> newBytes { 0 }, newCalls { 0 }, mallocBytes { 0 }, mallocCalls { 0 };

void countNew (std::size_t size) noexcept
{
    if (counting.load (std::memory_order_relaxed))
    {
        newBytes.fetch_add (size, std::memory_order_relaxed);
        newCalls.fetch_add (1, std::memory_order_relaxed);
    }
}

void countMalloc (std::size_t size) noexcept
{
    if (counting.load (std::memory_order_relaxed))
    {
        mallocBytes.fetch_add (size, std::memory_order_relaxed);
        mallocCalls.fetch_add (1, std::memory_order_relaxed);
    }
}

void* allocate (std::size_t size, std::size_t alignment = 0) noexcept
{
    countNew (size);

    if (size == 0)
        size = 1;

    return alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, size) : __libc_malloc (size);
}

void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
{
    if (auto* p = allocate (size, alignment))
        return p;

    throw std::bad_alloc();
}
} // namespace

extern "C"
{
    void* malloc (std::size_t size) { countMalloc (size); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size) { countMalloc (n * size); return __libc_calloc (n, size); }
    void* realloc (void* p, std::size_t size) { countMalloc (size); return __libc_realloc (p, size); }
    void free (void* p) { __libc_free (p); }

    void* aligned_alloc (std::size_t alignment, std::size_t size) { countMalloc (size); return __libc_memalign (alignment, size); }
    void* memalign (std::size_t alignment, std::size_t size) { countMalloc (size); return __libc_memalign (alignment, size); }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        countMalloc (size);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, (std::size_t) a); }

void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }

//==============================================================================
// What every host scan and every new instance costs: createPluginFilter, then deletion.
static void constructAndDestroy (benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        benchmark::DoNotOptimize (processor.get());
    }

    // One more instance, counted on its own.
    newBytes = newCalls = mallocBytes = mallocCalls = 0;
    counting = true;
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        benchmark::DoNotOptimize (processor.get());
    }
    counting = false;

    state.counters["bytes"] = benchmark::Counter ((double) (newBytes + mallocBytes), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["allocations"] = (double) (newCalls + mallocCalls);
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

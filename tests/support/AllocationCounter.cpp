/*
 * Replaces the global operator new and delete and the C allocation functions so that requests made
 * under a live Scope are added to that scope's tally. Each replacement looks at a thread-local
 * pointer to the innermost Scope's tally, records the request if there is one, then forwards to
 * glibc. The throwing forms of operator new can also be made to fail on a chosen call. In
 * sanitizer builds the replacements are left out and only the Scope bookkeeping remains.
 */
#include "support/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELK_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VELK_COUNT_ALLOCATIONS 0
#endif
#endif

#ifndef VELK_COUNT_ALLOCATIONS
#define VELK_COUNT_ALLOCATIONS 1
#endif

#if VELK_COUNT_ALLOCATIONS

// glibc's own allocator entry points, so the replacements below can forward to them.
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
// Null while no Scope is alive on this thread. The constant initialiser matters: malloc reads this
// pointer, so it must be usable without any start-up code having run.
thread_local AllocationCounter::Scope::Tally* counter = nullptr;

inline void recordNew (std::size_t size) noexcept
{
    if (counter != nullptr)
    {
        ++counter->allocations;
        counter->newBytes += size;
    }
}

inline void recordMalloc (std::size_t size) noexcept
{
    if (counter != nullptr)
    {
        ++counter->allocations;
        counter->mallocBytes += size;
    }
}

// True when this throwing operator new is the one the scope asked to fail.
inline bool failsThisNew() noexcept
{
    // The increment comes first, so the first call compares 1 and a failingNew of 0 never matches.
    // Calls count from the start of the scope, not from failNew(): after two throwing news,
    // failNew (3) makes the next one throw.
    return counter != nullptr && ++counter->newCalls == counter->failingNew;
}

void* allocate (std::size_t size)
{
    if (failsThisNew())
        throw std::bad_alloc();

    // Recorded only after the failure check, so a new that was made to fail adds nothing to
    // allocations or newBytes.
    recordNew (size);

    // Calling __libc_malloc rather than malloc keeps one new from being counted a second time as a
    // malloc. Zero bytes become one because operator new must return a non-null pointer even for
    // an empty request; the tally still gets 0 bytes.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (failsThisNew())
        throw std::bad_alloc();

    recordNew (size);

    if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

#else
namespace
{
// Still needed here so that Scope's constructor and destructor compile; nothing records through
// it, so tallies stay at zero.
thread_local AllocationCounter::Scope::Tally* counter = nullptr;
}
#endif

namespace AllocationCounter
{
bool isAvailable() noexcept { return VELK_COUNT_ALLOCATIONS != 0; }
// Scopes nest as a stack: an inner scope takes over the recording, and its allocations are not
// added to the outer one. They must therefore end in reverse order, on the thread that created
// them.
Scope::Scope() noexcept : previous (counter) { counter = &tally; }
Scope::~Scope() noexcept { counter = previous; }
} // namespace AllocationCounter

#if VELK_COUNT_ALLOCATIONS

//==============================================================================
extern "C"
{
    void* malloc (std::size_t size)
    {
        recordMalloc (size);
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        recordMalloc (count * size);
        return __libc_calloc (count, size);
    }

    // Counts as a new allocation of the full new size, not the growth: resizing to 100 and then
    // 200 bytes adds two allocations and 300 bytes.
    void* realloc (void* p, std::size_t size)
    {
        recordMalloc (size);
        return __libc_realloc (p, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        recordMalloc (size);
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        recordMalloc (size);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        recordMalloc (size);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }

    void free (void* p) { __libc_free (p); }
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms skip failsThisNew(), so they neither fail on request nor advance the count
// that failNew() refers to.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    recordNew (size);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    recordNew (size);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    recordNew (size);
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    recordNew (size);
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}

// Every form ends in __libc_free, which accepts both plain and aligned blocks, so size and
// alignment can be ignored. Frees leave the tally alone: it counts requests, not live memory.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
#endif

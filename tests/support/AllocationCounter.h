#pragma once

#include <cstddef>

/** Counts the heap allocations (operator new in all its forms, malloc, calloc, realloc, aligned
    allocations) that the calling thread makes while a Scope is alive, and the bytes they ask for.
    The hooks are compiled into the test and benchmark executables only and cost a thread-local
    check when no Scope is armed. */
namespace AllocationCounter
{
/** False in sanitizer builds, whose own allocator hooks must not be replaced. */
bool isAvailable() noexcept;

class Scope
{
public:
    Scope() noexcept;
    ~Scope() noexcept;

    /** Allocations made on this thread since the scope began. */
    long count() const noexcept { return tally.allocations; }

    /** The bytes those allocations asked for, through operator new and the C allocator. */
    std::size_t bytes() const noexcept { return tally.newBytes + tally.mallocBytes; }

    /** The bytes asked for through operator new alone. */
    std::size_t newBytes() const noexcept { return tally.newBytes; }

    /** Makes the n-th throwing operator new of this scope (counting from 1) throw std::bad_alloc, as
        an allocation that finds no memory would; 0 fails none. */
    void failNew (long n) noexcept { tally.failingNew = n; }

    struct Tally
    {
        long allocations = 0;
        std::size_t newBytes = 0, mallocBytes = 0;
        long newCalls = 0, failingNew = 0;
    };

private:
    Tally tally;
    Tally* previous = nullptr;

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;
};
} // namespace AllocationCounter

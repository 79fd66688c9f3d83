#pragma once

/** Counts the heap allocations (operator new in all its forms, malloc, calloc, realloc, aligned
    allocations) that the calling thread makes while a Scope is alive. The hooks are compiled into
    the test executable only and cost a thread-local check when no Scope is armed. */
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
    long count() const noexcept { return allocations; }

private:
    long allocations = 0;
    long* previous = nullptr;

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;
};
} // namespace AllocationCounter

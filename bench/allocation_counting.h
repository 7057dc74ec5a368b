#pragma once

// Counts every call of operator new in the program, from any thread.
// Include this in exactly one source file of a program: it replaces the
// global operator new and delete (the array, nothrow and sized forms of the
// standard library end up here too).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<std::uint64_t> AllocationCount{0};

void* operator new(std::size_t size)
{
    AllocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

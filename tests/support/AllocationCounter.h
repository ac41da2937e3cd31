// Counts the heap allocations of the process while counting is on. Replaces the global
// operator new, so include it in exactly one source file of a test binary that holds only
// allocation tests.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter {

inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};

// Runs `work` and returns how many allocations it made.
template <typename Work>
long count(Work&& work) {
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

}  // namespace allocation_counter

void* operator new(std::size_t size) {
    if (allocation_counter::counting) ++allocation_counter::allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

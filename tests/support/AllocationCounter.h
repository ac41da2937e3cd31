// Counts the heap allocations of the process, and the largest one, while counting is on.
// Replaces every form of the global operator new and delete (plain, array, nothrow, sized and
// aligned), all on malloc and free, so that whatever the standard library allocates with one
// form and frees with another still matches. Include it in exactly one source file of a test
// binary.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocation_counter {

inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
inline std::atomic<std::size_t> largest{0};

// Runs `work` and returns how many allocations it made.
template <typename Work>
long count(Work&& work) {
    allocations = 0;
    largest = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

// Runs `work` and returns the size of the largest single allocation it made.
template <typename Work>
std::size_t largestAllocation(Work&& work) {
    count(work);
    return largest;
}

// The allocation under every operator new: malloc, or aligned_alloc for an over-aligned type.
inline void* allocate(std::size_t size, std::size_t alignment) noexcept {
    if (counting) {
        ++allocations;
        if (size > largest) largest = size;
    }
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

inline void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* memory = allocate(size, alignment)) return memory;
    throw std::bad_alloc();
}

}  // namespace allocation_counter

// GCC cannot tell that these pairs match once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return allocation_counter::allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocation_counter::allocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocation_counter::allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocation_counter::allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocation_counter::allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocation_counter::allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocation_counter::allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocation_counter::allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

// How much a piece of work raises the process's peak resident memory, from the kernel's own
// high-water mark (Linux's /proc/self/status), which is reset first through /proc/self/clear_refs:
// it counts every page the work touches, libraries' malloc included, with no hook in them.
#pragma once
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>

namespace peak_memory {

// A line "Name:  N kB" of /proc/self/status in bytes, or nothing.
inline std::optional<std::size_t> statusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    std::size_t kilobytes = 0;
    std::string unit;
    while (status >> key) {
        if (key == name + ":" && status >> kilobytes >> unit) return kilobytes * 1024;
        status.ignore(4096, '\n');
    }
    return std::nullopt;
}

// The address sanitizer holds freed memory back from reuse (its quarantine) and adds shadow
// memory of its own, so a peak under it says nothing about the code's own use.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPeaksAreMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPeaksAreMeaningful = false;
#else
inline constexpr bool kPeaksAreMeaningful = true;
#endif
#else
inline constexpr bool kPeaksAreMeaningful = true;
#endif

// Runs `work` and returns how far the peak resident memory rose above the memory resident as it
// began; nothing (the work still run) where the peak cannot be reset or says nothing.
template <typename Work>
std::optional<std::size_t> growthDuring(Work&& work) {
    if (!kPeaksAreMeaningful) {
        work();
        return std::nullopt;
    }
    std::optional<std::size_t> before;
    {
        std::ofstream reset("/proc/self/clear_refs");
        if (reset << "5" << std::flush) before = statusBytes("VmRSS");
    }
    work();
    const std::optional<std::size_t> peak = statusBytes("VmHWM");
    if (!before || !peak) return std::nullopt;
    return *peak > *before ? *peak - *before : 0;
}

}  // namespace peak_memory

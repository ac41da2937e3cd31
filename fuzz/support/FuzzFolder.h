// A folder of the fuzz process's own under the system's temporary folder, removed at exit.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// This process's folder, made on first use and removed at exit; each process has its own, so
// parallel fuzzing jobs do not meet.
inline const std::filesystem::path& processFolder() {
    // Never destroyed, so that the clean-up at exit can still read it.
    static const std::filesystem::path* root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        auto* folder = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(processFolder(), ignored);
        });
        return folder;
    }();
    return *root;
}

// Writes `size` bytes from `data` as the file `path`, replacing it.
inline void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz

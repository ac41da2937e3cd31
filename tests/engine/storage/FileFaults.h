// Makes SQLite's file system calls for one folder fail the way a read-only file or folder, a full
// disk or a failing disk makes them fail. Faults are injected into SQLite's own system calls, so they
// also hold for a test run as root, which file permissions do not stop.
#pragma once
#include <string>

class FileFaults {
public:
    enum class Fault {
        None,
        ReadOnlyFile,    // the store's file opens only for reading
        ReadOnlyFolder,  // no file can be created or removed in the folder
        DiskFull,        // every write to a file in the folder finds no space
        ReadError,       // every read from a file in the folder fails
    };

    // Injects `fault` for the files in `directory`, whose store file is named `storeFile`.
    FileFaults(const std::string& directory, const std::string& storeFile, Fault fault);
    // Gives SQLite its own system calls back.
    ~FileFaults();
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;
};

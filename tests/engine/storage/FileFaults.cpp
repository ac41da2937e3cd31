/*
 * Swaps six entries in the system call table of SQLite's "unix" VFS for functions that either fail
 * with a chosen errno or pass the call on to the saved original. The constructor fills one shared
 * state and then installs the replacements; the destructor undoes both in reverse order. The table
 * serves the whole process, so each replacement first checks the fault and then whether the file
 * lies in the chosen folder. Only one instance may be alive at a time: a second would save the
 * replacements as originals, and they would then call themselves.
 */
#include "tests/engine/storage/FileFaults.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using OpenCall = int (*)(const char*, int, int);
using UnlinkCall = int (*)(const char*);
using ReadCall = ssize_t (*)(int, void*, size_t);
using PreadCall = ssize_t (*)(int, void*, size_t, off_t);
using WriteCall = ssize_t (*)(int, const void*, size_t);
using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);

// Global because SQLite calls plain function pointers, which carry no context of their own.
struct State {
    FileFaults::Fault fault = FileFaults::Fault::None;
    std::string folder;  // canonical, with a trailing '/'
    std::string storeFile;
    OpenCall open = nullptr;
    UnlinkCall unlink = nullptr;
    ReadCall read = nullptr;
    PreadCall pread = nullptr;
    WriteCall write = nullptr;
    PwriteCall pwrite = nullptr;
} state;

sqlite3_vfs* unixVfs() { return sqlite3_vfs_find("unix"); }

// Resolves symbolic links, so the result can be compared with the paths that /proc reports, and
// accepts files that do not exist yet. A failure to resolve gives an empty string, which matches
// no folder.
std::string absolute(const char* path) {
    std::error_code ignored;
    return fs::weakly_canonical(fs::absolute(path), ignored).string();
}

// The trailing '/' in the folder keeps "/tmp/ab/x" from matching the folder "/tmp/a". Files in
// subfolders match too.
bool inFolder(const std::string& path) { return path.compare(0, state.folder.size(), state.folder) == 0; }

// Reads and writes bring only a descriptor, so its path is looked up through /proc. readlink adds
// no terminator, hence the explicit length; a failed lookup counts as outside the folder.
bool descriptorInFolder(int fd) {
    char target[4096];
    ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    return length > 0 && inFolder(std::string(target, static_cast<size_t>(length)));
}

int failWith(int error) {
    errno = error;
    return -1;
}

int faultyOpen(const char* path, int flags, int mode) {
    const std::string file = absolute(path);
    // O_RDONLY is 0 and cannot be tested as a bit, so the access mode is masked out. A read-only
    // open of the same file still goes through.
    if (state.fault == FileFaults::Fault::ReadOnlyFile && file == state.storeFile && (flags & O_ACCMODE) != O_RDONLY)
        return failWith(EACCES);
    // As in a real read-only folder, a file that already exists can still be opened, even with
    // O_CREAT; only creating a new one fails.
    if (state.fault == FileFaults::Fault::ReadOnlyFolder && inFolder(file) && (flags & O_CREAT) &&
        ::access(path, F_OK) != 0)
        return failWith(EACCES);
    return state.open(path, flags, mode);
}

int faultyUnlink(const char* path) {
    if (state.fault == FileFaults::Fault::ReadOnlyFolder && inFolder(absolute(path))) return failWith(EACCES);
    return state.unlink(path);
}

ssize_t faultyRead(int fd, void* buffer, size_t size) {
    if (state.fault == FileFaults::Fault::ReadError && descriptorInFolder(fd)) return failWith(EIO);
    return state.read(fd, buffer, size);
}

ssize_t faultyPread(int fd, void* buffer, size_t size, off_t offset) {
    if (state.fault == FileFaults::Fault::ReadError && descriptorInFolder(fd)) return failWith(EIO);
    return state.pread(fd, buffer, size, offset);
}

ssize_t faultyWrite(int fd, const void* buffer, size_t size) {
    if (state.fault == FileFaults::Fault::DiskFull && descriptorInFolder(fd)) return failWith(ENOSPC);
    return state.write(fd, buffer, size);
}

ssize_t faultyPwrite(int fd, const void* buffer, size_t size, off_t offset) {
    if (state.fault == FileFaults::Fault::DiskFull && descriptorInFolder(fd)) return failWith(ENOSPC);
    return state.pwrite(fd, buffer, size, offset);
}

// The cast is unchecked: `Call` must match the signature SQLite uses for the entry `name`.
template <typename Call>
Call originalCall(const char* name) {
    return reinterpret_cast<Call>(unixVfs()->xGetSystemCall(unixVfs(), name));
}

void replaceCall(const char* name, void* replacement) {
    unixVfs()->xSetSystemCall(unixVfs(), name, reinterpret_cast<sqlite3_syscall_ptr>(replacement));
}

}  // namespace

FileFaults::FileFaults(const std::string& directory, const std::string& storeFile, Fault fault) {
    state.fault = fault;
    state.folder = absolute(directory.c_str()) + "/";
    state.storeFile = state.folder + storeFile;
    // The originals must be saved before the first replacement, since a later lookup would return
    // the replacement itself.
    state.open = originalCall<OpenCall>("open");
    state.unlink = originalCall<UnlinkCall>("unlink");
    state.read = originalCall<ReadCall>("read");
    state.pread = originalCall<PreadCall>("pread64");
    state.write = originalCall<WriteCall>("write");
    state.pwrite = originalCall<PwriteCall>("pwrite64");
    replaceCall("open", reinterpret_cast<void*>(&faultyOpen));
    replaceCall("unlink", reinterpret_cast<void*>(&faultyUnlink));
    replaceCall("read", reinterpret_cast<void*>(&faultyRead));
    replaceCall("pread64", reinterpret_cast<void*>(&faultyPread));
    replaceCall("write", reinterpret_cast<void*>(&faultyWrite));
    replaceCall("pwrite64", reinterpret_cast<void*>(&faultyPwrite));
}

FileFaults::~FileFaults() {
    // A null replacement restores SQLite's default for every call.
    unixVfs()->xSetSystemCall(unixVfs(), nullptr, nullptr);
    // Cleared only after the table is restored, because the replacements call through these
    // pointers.
    state = State{};
}

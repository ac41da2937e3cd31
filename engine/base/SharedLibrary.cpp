/*
 * Wraps dlopen and dlsym: open() has to succeed before a lookup can find anything, since without a
 * handle every address comes back null.
 */
#include "engine/base/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

bool SharedLibrary::open(const char* fileName, std::string& error) {
    fileName_ = fileName;
    handle_ = dlopen(fileName, RTLD_LAZY | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error = why ? why : "cannot open " + fileName_;
    }
    return handle_ != nullptr;
}

void* SharedLibrary::address(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace engine

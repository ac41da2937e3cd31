/*
 * Fills one process-wide table of libcurl's functions and hands out a pointer to it. The build
 * picks how the table is filled: from functions linked in, or by looking each one up by name in a
 * library opened at run time. Either way the first load does the work and its result, good or bad,
 * is kept for later callers.
 */
#include "engine/network/curl/CurlLibrary.h"

#include <mutex>

#ifndef ENGINE_CURL_LINKED
#include "engine/base/SharedLibrary.h"
#endif

namespace engine::network {

namespace {

#ifdef ENGINE_CURL_LINKED
bool bind(CurlLibrary& curl, std::string&) {
    // Filled by position, so this order must match the field order in the header; swapping
    // multi_add_handle and multi_remove_handle, which share a type, would still compile.
    curl = {curl_global_init,   curl_easy_init,         curl_easy_setopt,       curl_easy_getinfo,
            curl_easy_strerror, curl_easy_cleanup,      curl_multi_init,        curl_multi_add_handle,
            curl_multi_remove_handle, curl_multi_perform, curl_multi_info_read, curl_multi_poll,
            curl_multi_wakeup,  curl_multi_cleanup};
    return true;
}
#else
// The library's file name on Linux (its ABI has kept this major version since 2006).
constexpr const char* kLibraryName = "libcurl.so.4";

bool bind(CurlLibrary& curl, std::string& error) {
    // Kept open for the life of the process: transfers may run until its end.
    SharedLibrary library;
    if (!library.open(kLibraryName, error)) return false;
    // Stops at the first lookup that fails and may leave the table partly filled; load then
    // returns nullptr instead of the table.
    return library.find("curl_global_init", curl.global_init, error) &&
           library.find("curl_easy_init", curl.easy_init, error) &&
           library.find("curl_easy_setopt", curl.easy_setopt, error) &&
           library.find("curl_easy_getinfo", curl.easy_getinfo, error) &&
           library.find("curl_easy_strerror", curl.easy_strerror, error) &&
           library.find("curl_easy_cleanup", curl.easy_cleanup, error) &&
           library.find("curl_multi_init", curl.multi_init, error) &&
           library.find("curl_multi_add_handle", curl.multi_add_handle, error) &&
           library.find("curl_multi_remove_handle", curl.multi_remove_handle, error) &&
           library.find("curl_multi_perform", curl.multi_perform, error) &&
           library.find("curl_multi_info_read", curl.multi_info_read, error) &&
           library.find("curl_multi_poll", curl.multi_poll, error) &&
           library.find("curl_multi_wakeup", curl.multi_wakeup, error) &&
           library.find("curl_multi_cleanup", curl.multi_cleanup, error);
}
#endif

}  // namespace

const CurlLibrary* CurlLibrary::load(std::string& error) {
    static CurlLibrary curl;
    static bool ready = false;
    static std::string failure;
    static std::once_flag once;
    // Threads arriving during the first call wait here, so the statics are only read afterwards. A
    // failure is not retried.
    std::call_once(once, [] {
        // bind must come first, since global_init is itself one of the pointers it fills.
        ready = bind(curl, failure) && curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!ready && failure.empty()) failure = "libcurl's global set-up failed";
    });
    // On success the caller's `error` is left as it was.
    if (!ready) error = failure;
    return ready ? &curl : nullptr;
}

}  // namespace engine::network

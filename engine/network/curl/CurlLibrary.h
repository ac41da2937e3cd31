// libcurl's functions as the transport calls them. On a desktop the library (with the TLS, IDN
// and other libraries it brings) is opened at run time, by the thread that first needs it, so
// that a program's start does not wait for it to be linked; a build that links curl in (the
// phones') takes its functions directly.
#pragma once
#include <curl/curl.h>

#include <string>

namespace engine::network {

struct CurlLibrary {
    // The library, opened and globally set up once for the process; nullptr when it cannot be
    // opened or lacks a function, and `error` says why.
    static const CurlLibrary* load(std::string& error);

    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    void (*easy_cleanup)(CURL* easy);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURLMcode (*multi_cleanup)(CURLM* multi);
};

}  // namespace engine::network

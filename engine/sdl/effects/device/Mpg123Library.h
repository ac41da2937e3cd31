// libmpg123's functions as the effect decoder calls them. The library is opened at run time, when
// the first effect plays, so that a program that plays nothing never loads it.
#pragma once
#include <mpg123.h>

#include <cstddef>
#include <string>

namespace engine {

struct Mpg123Library {
    // The library, opened and set up once for the process; nullptr when it cannot be opened or
    // lacks a function, and `error` says why.
    static const Mpg123Library* load(std::string& error);

    int (*init)();
    mpg123_handle* (*create)(const char* decoder, int* error);
    void (*destroy)(mpg123_handle* handle);
    int (*param)(mpg123_handle* handle, int type, long value, double floatValue);
    void (*rates)(const long** list, size_t* count);
    int (*formatNone)(mpg123_handle* handle);
    int (*format)(mpg123_handle* handle, long rate, int channels, int encodings);
    int (*openFeed)(mpg123_handle* handle);
    int (*decode)(mpg123_handle* handle, const unsigned char* in, size_t inSize, void* out, size_t outSize,
                  size_t* done);
    int (*getFormat)(mpg123_handle* handle, long* rate, int* channels, int* encoding);
    const char* (*strerror)(mpg123_handle* handle);
    const char* (*plainStrerror)(int error);
};

}  // namespace engine

#include "engine/sdl/effects/device/Mpg123Library.h"

#include <mutex>

#include "engine/base/SharedLibrary.h"

namespace engine {

namespace {

// The library's file name on Linux (its ABI has kept this major version since 2007).
constexpr const char* kLibraryName = "libmpg123.so.0";

bool bind(Mpg123Library& mpg123, std::string& error) {
    // Kept open for the life of the process: an effect may be decoded until the end.
    SharedLibrary library;
    if (!library.open(kLibraryName, error)) return false;
    // The plain names, which every version of the library has; this header's own names for some
    // are newer variants.
    if (!(library.find("mpg123_init", mpg123.init, error) && library.find("mpg123_new", mpg123.create, error) &&
          library.find("mpg123_delete", mpg123.destroy, error) &&
          library.find("mpg123_param", mpg123.param, error) && library.find("mpg123_rates", mpg123.rates, error) &&
          library.find("mpg123_format_none", mpg123.formatNone, error) &&
          library.find("mpg123_format", mpg123.format, error) &&
          library.find("mpg123_open_feed", mpg123.openFeed, error) &&
          library.find("mpg123_decode", mpg123.decode, error) &&
          library.find("mpg123_getformat", mpg123.getFormat, error) &&
          library.find("mpg123_strerror", mpg123.strerror, error) &&
          library.find("mpg123_plain_strerror", mpg123.plainStrerror, error)))
        return false;
    if (const int failure = mpg123.init(); failure != MPG123_OK) {
        error = mpg123.plainStrerror(failure);
        return false;
    }
    return true;
}

}  // namespace

const Mpg123Library* Mpg123Library::load(std::string& error) {
    static Mpg123Library mpg123;
    static bool ready = false;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] { ready = bind(mpg123, failure); });
    if (!ready) error = failure;
    return ready ? &mpg123 : nullptr;
}

}  // namespace engine

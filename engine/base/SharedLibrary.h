// A shared library opened at run time, for a dependency that a program's start should not wait
// for. It stays open for the life of the process: its code may run until the end.
#pragma once
#include <string>

namespace engine {

class SharedLibrary {
public:
    // Opens the library of that file name; false, with `error` saying why, when it cannot.
    bool open(const char* fileName, std::string& error);
    // Points `function` at the library's function `name`; false, with `error` naming it, when it has none.
    template <typename Function>
    bool find(const char* name, Function& function, std::string& error) const {
        function = reinterpret_cast<Function>(address(name));
        if (!function) error = fileName_ + " has no " + name;
        return function != nullptr;
    }

private:
    void* address(const char* name) const;

    void* handle_ = nullptr;
    std::string fileName_;
};

}  // namespace engine

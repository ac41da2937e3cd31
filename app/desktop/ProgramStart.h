// The start the desktop program and the page share: the command line read into the options, the
// asset root, the writable folder and the promotion server set.
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/desktop/DesktopOptions.h"
#include "engine/sdl/SdlBackend.h"

// The program's name, in its messages and its per-user folder.
inline constexpr const char* kProgram = "zorvanta";

// Reads `words` (the command line after the program's name) into `options`; an exit code when the
// program ends here (--help, a bad flag), its message written to `errors`.
std::optional<int> readCommandLine(const std::vector<std::string>& words, DesktopOptions& options,
                                   std::ostream& errors);

// Sets up the engine's files and the promotion server for `options`, and the backend's options;
// false, with one line on stderr, when the asset root holds no game assets.
bool setUpProgram(const DesktopOptions& options, engine::SdlBackendOptions& backendOptions);

// Both, a bad command line's message on stderr.
std::optional<int> startProgram(int argc, char** argv, DesktopOptions& options,
                                engine::SdlBackendOptions& backendOptions);

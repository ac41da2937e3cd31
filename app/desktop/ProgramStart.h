// The start the desktop program and the page share: the command line read into the options, the
// asset root, the writable folder and the promotion server set.
#pragma once
#include <optional>

#include "app/desktop/DesktopOptions.h"
#include "engine/sdl/SdlBackend.h"

// The program's name, in its messages and its per-user folder.
inline constexpr const char* kProgram = "zorvanta";

// Reads the command line into `options` and `backendOptions` and sets up the engine's files and
// the promotion server; an exit code when the program ends here (--help, a bad flag).
std::optional<int> startProgram(int argc, char** argv, DesktopOptions& options,
                                engine::SdlBackendOptions& backendOptions);

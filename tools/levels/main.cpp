// zorvanta-levels: a designer's tool for the level catalogue.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "LevelCommand.h"

namespace {

// To add a command, give it a file of its own and a line here.
constexpr std::array<LevelCommand, 4> kCommands = {{
    {"solve", "(--level N | --layout L --moves K)", runSolve},
    {"dump", "", runDump},
    {"check", "[--help-dir DIR] [--threads N]", runCheck},
    {"replay", "(--level N | --layout L --moves K) --play TEXT [--assets DIR]", runReplay},
}};

}  // namespace

int usageError(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "zorvanta-levels: %s\n", problem.c_str());
    std::fprintf(stderr, "usage:\n");
    for (const LevelCommand& command : kCommands) std::fprintf(stderr, "  zorvanta-levels %s%s%s\n", command.name, *command.usage ? " " : "", command.usage);
    return kExitUsage;
}

int main(int argc, char** argv) {
    if (argc < 2) return usageError("");
    const std::string name = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    for (const LevelCommand& command : kCommands) {
        if (name == command.name) return command.run(arguments);
    }
    return usageError("unknown command " + name);
}

// The sub-commands of zorvanta-levels. Each lives in a file of its own and is listed in main.cpp:
// it adds itself with its options to the tool's command line, and runs once that has been read.
#pragma once
#include <memory>

class CommandLine;
namespace CLI {
class App;
}

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;

class LevelCommand {
public:
    virtual ~LevelCommand() = default;
    // Adds the command and its options below `tool`; returns the command's own parser.
    virtual CLI::App& define(CLI::App& tool) = 0;
    // Runs the command with the options read; mistakes that only show now go through
    // `commandLine`. Returns the exit code.
    virtual int run(const CommandLine& commandLine) = 0;
};

// The four commands, in the order the tool's help lists them.
std::unique_ptr<LevelCommand> makeSolveCommand();
std::unique_ptr<LevelCommand> makeDumpCommand();
std::unique_ptr<LevelCommand> makeCheckCommand();
std::unique_ptr<LevelCommand> makeReplayCommand();

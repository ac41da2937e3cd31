// The sub-commands of zorvanta-levels. Each lives in a file of its own and is listed in the
// command table of main.cpp; a command returns the process exit code.
#pragma once
#include <string>
#include <vector>

struct LevelCommand {
    const char* name;
    const char* usage;  // arguments after the command name
    int (*run)(const std::vector<std::string>& arguments);
};

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Prints the usage of every command to stderr and returns kExitUsage, after `problem` if given.
int usageError(const std::string& problem);

int runSolve(const std::vector<std::string>& arguments);
int runDump(const std::vector<std::string>& arguments);
int runCheck(const std::vector<std::string>& arguments);
int runReplay(const std::vector<std::string>& arguments);

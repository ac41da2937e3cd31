// Runs a command line through the shell for tests of the command-line tools.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProgramRun {
    int exitCode = -1;   // -1 when the program did not exit normally
    std::string output;  // what it wrote to stdout
};

// Runs `commandLine` with stderr discarded and returns its exit code and stdout.
inline ProgramRun runProgram(const std::string& commandLine) {
    FILE* pipe = popen((commandLine + " 2>/dev/null").c_str(), "r");
    ProgramRun run;
    if (!pipe) return run;
    char buffer[4096];
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs a command line through the shell for tests of the command-line tools.
#pragma once
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

struct ProgramRun {
    int exitCode = -1;   // -1 when the program did not exit normally
    std::string output;  // what it wrote to stdout
    std::string errors;  // what it wrote to stderr
};

// Runs `commandLine` and returns its exit code, its stdout and its stderr.
inline ProgramRun runProgram(const std::string& commandLine) {
    ProgramRun run;
    char errorFile[] = "/tmp/zorvanta-stderr-XXXXXX";
    const int errorDescriptor = mkstemp(errorFile);
    if (errorDescriptor < 0) return run;
    close(errorDescriptor);
    FILE* pipe = popen(("(" + commandLine + ") 2>" + errorFile).c_str(), "r");
    if (pipe) {
        char buffer[4096];
        while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, read);
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ostringstream errors;
        errors << std::ifstream(errorFile).rdbuf();
        run.errors = errors.str();
    }
    unlink(errorFile);
    return run;
}

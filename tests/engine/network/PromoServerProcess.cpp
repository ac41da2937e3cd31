/*
 * Launches the server program with fork and execv, gives it a list file in a fresh temporary
 * directory, and learns its port from the first line it prints. The constructor blocks on that
 * line, so a finished object has a port to build addresses from. requests() parses the log kept in
 * the same directory, and stop() ends the child before deleting that directory.
 */
#include "PromoServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

std::string makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-promo-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    return pattern;
}

// Reads the first line the child writes: its port.
int readPort(int fd) {
    // Reading byte by byte ends at the newline or at end of file. A child that exits without
    // printing leaves the line empty, which gives -1.
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line.empty() ? -1 : std::stoi(line);
}

}  // namespace

PromoServerProcess::PromoServerProcess(const Config& config) : directory_(makeTemporaryDirectory()) {
    const std::string listFile = directory_ + "/list.json";
    std::ofstream(listFile, std::ios::binary) << config.listText;
    std::vector<std::string> args = {PROMO_SERVER_PATH, "--list", listFile,
                                     "--log", directory_ + "/requests.jsonl",
                                     "--mode", config.mode,
                                     "--scope", config.modeForAll ? "all" : "list"};
    if (!config.imageDir.empty()) {
        args.push_back("--images");
        args.push_back(config.imageDir);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // The flag closes both pipe ends in the child at execv, while the copy that dup2 puts on
    // standard output stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    pid_ = fork();
    if (pid_ == 0) {
        // The server must not outlive a test process that dies.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(pipeFds[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent must drop its write end first; otherwise the read would never reach end of file
    // if the child failed to start.
    close(pipeFds[1]);
    port_ = pid_ > 0 ? readPort(pipeFds[0]) : -1;
    close(pipeFds[0]);
    if (port_ <= 0) {
        // The destructor does not run when a constructor throws, so the child and directory are
        // cleaned up here.
        stop();
        throw std::runtime_error("promo-server did not start");
    }
}

PromoServerProcess::~PromoServerProcess() {
    stop();
}

std::string PromoServerProcess::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<nlohmann::json> PromoServerProcess::requests() const {
    std::ifstream in(directory_ + "/requests.jsonl", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<nlohmann::json> requests;
    // A line without its newline yet is still being written.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        requests.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    }
    return requests;
}

void PromoServerProcess::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting reaps the child and ensures that it has stopped using the directory before it is
        // removed.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::error_code error;
    std::filesystem::remove_all(directory_, error);
}

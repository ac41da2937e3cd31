// promo-server: serves a promotion list, its images and pings on 127.0.0.1, and records
// every request; see --help.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include <unistd.h>

#include "CommandLine.h"
#include "PromoServer.h"
#include "ServerOptions.h"

namespace {

constexpr const char* kDefaultList = R"({"ads": []})";

// SIGTERM and SIGINT are taken by one thread that stops the server, so no handler runs
// inside the server's own code. Call before the server starts any thread, so that all of
// them inherit the blocked signals. A signal may come before the server has begun to listen,
// when a stop does nothing yet, so the thread stops it again until `finished` is set.
std::thread stopOnSignal(PromoServer& server, const std::atomic<bool>& finished) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return std::thread([&server, &finished, signals] {
        int received = 0;
        sigwait(&signals, &received);
        while (!finished) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine commandLine("promo-server", "");
    ServerOptions options;
    addServerOptions(commandLine, options);
    if (const std::optional<int> code = commandLine.parse(argc, argv)) return *code;
    std::string listText = kDefaultList;
    if (!options.listFile.empty()) {
        std::ifstream in(options.listFile, std::ios::binary);
        if (!in) {
            std::cerr << "promo-server: cannot read " << options.listFile << "\n";
            return 1;
        }
        listText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    PromoServer server(options, listText);
    if (!server.isReady()) {
        std::cerr << "promo-server: cannot write " << options.logFile << "\n";
        return 1;
    }
    std::atomic<bool> finished = false;
    std::thread stopper = stopOnSignal(server, finished);
    const int port = server.bind();
    const int bindError = errno;
    const bool served = port > 0 && (std::cout << port << std::endl, server.run());
    finished = true;
    // The server must outlive the stopping thread: wake it if no signal came, and wait for it.
    kill(getpid(), SIGTERM);
    stopper.join();
    if (port < 0) {
        std::cerr << "promo-server: cannot listen on 127.0.0.1:" << options.port << ": "
                  << (bindError == EADDRINUSE ? "the port is in use" : std::strerror(bindError)) << "\n";
        return 1;
    }
    return served ? 0 : 1;
}

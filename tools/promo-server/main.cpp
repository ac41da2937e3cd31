// promo-server: serves a promotion list, its images and pings on 127.0.0.1, and records
// every request; see --help.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "PromoServer.h"
#include "ServerOptions.h"

namespace {

constexpr const char* kDefaultList = R"({"ads": []})";

// SIGTERM and SIGINT are taken by one thread that stops the server, so no handler runs
// inside the server's own code.
void stopOnSignal(PromoServer& server) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    }).detach();
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "promo-server: " << error << "\n\n" << serverUsage();
        return 2;
    }
    if (options->help) {
        std::cout << serverUsage();
        return 0;
    }
    std::string listText = kDefaultList;
    if (!options->listFile.empty()) {
        std::ifstream in(options->listFile, std::ios::binary);
        if (!in) {
            std::cerr << "promo-server: cannot read " << options->listFile << "\n";
            return 1;
        }
        listText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    PromoServer server(*options, listText);
    if (!server.isReady()) {
        std::cerr << "promo-server: cannot write " << options->logFile << "\n";
        return 1;
    }
    // Blocked before the server starts its threads, so that they all inherit the mask.
    stopOnSignal(server);
    const int port = server.bind();
    if (port < 0) {
        std::cerr << "promo-server: cannot listen on 127.0.0.1:" << options->port << "\n";
        return 1;
    }
    std::cout << port << std::endl;
    return server.run() ? 0 : 1;
}

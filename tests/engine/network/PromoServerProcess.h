// Runs tools/promo-server as a child process on a free loopback port for the length of a test,
// and reads back the requests it recorded.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class PromoServerProcess {
public:
    struct Config {
        // Answered to the list request; every {{BASE}} becomes the server's address.
        std::string listText = R"({"ads": []})";
        // Folder of the images served under /images/; none when empty.
        std::string imageDir;
        // Answer mode, as promo-server's --mode takes it.
        std::string mode = "list";
        // True: the mode applies to every request, not just the list request.
        bool modeForAll = false;
    };

    // Starts the server and waits until it listens; throws std::runtime_error when it cannot.
    explicit PromoServerProcess(const Config& config);
    PromoServerProcess() : PromoServerProcess(Config{}) {}
    // Stops the server and removes its files.
    ~PromoServerProcess();
    PromoServerProcess(const PromoServerProcess&) = delete;
    PromoServerProcess& operator=(const PromoServerProcess&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT".
    std::string baseUrl() const;
    // The server's address followed by `path`.
    std::string url(const std::string& path) const { return baseUrl() + path; }
    // Every request recorded so far, oldest first: method, path, query, body, headers.
    std::vector<nlohmann::json> requests() const;

private:
    void stop();

    std::string directory_;
    pid_t pid_ = -1;
    int port_ = 0;
};

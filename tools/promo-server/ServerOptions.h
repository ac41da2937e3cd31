// The command line of promo-server.
#pragma once
#include <string>

class CommandLine;

// How the server answers the requests its mode applies to.
enum class AnswerMode {
    Normal,       // the path's own answer
    Stall,        // read the request and never answer
    Status,       // the path's own body with another status
    Empty,        // 200 with no body
    NotJson,      // 200 with a body that is not JSON
    ZeroByte,     // the path's own body, a zero byte, then more text
    Huge,         // 100 MB: the path's own body padded with spaces, its length announced
    HugeChunked,  // the same 100 MB sent chunked, with no length announced
};

struct ServerOptions {
    std::string listFile;
    std::string imageDir;
    std::string logFile;
    int port = 0;
    AnswerMode mode = AnswerMode::Normal;
    int status = 200;
    // True: the mode applies to every request; false: to the list request only.
    bool modeForAll = false;
};

// Adds promo-server's options to `commandLine`; each writes its value into `options`.
void addServerOptions(CommandLine& commandLine, ServerOptions& options);

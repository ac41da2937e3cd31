#include "ServerOptions.h"

#include <charconv>

namespace {

bool parseInt(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool parseMode(const std::string& text, ServerOptions& options) {
    static const std::pair<const char*, AnswerMode> names[] = {
        {"list", AnswerMode::Normal},        {"stall", AnswerMode::Stall},
        {"empty", AnswerMode::Empty},        {"not-json", AnswerMode::NotJson},
        {"zero-byte", AnswerMode::ZeroByte}, {"huge", AnswerMode::Huge},
        {"huge-chunked", AnswerMode::HugeChunked},
    };
    for (const auto& [name, mode] : names) {
        if (text == name) {
            options.mode = mode;
            return true;
        }
    }
    const std::string statusPrefix = "status=";
    if (text.rfind(statusPrefix, 0) == 0 &&
        parseInt(text.substr(statusPrefix.size()), 100, 599, options.status)) {
        options.mode = AnswerMode::Status;
        return true;
    }
    return false;
}

}  // namespace

std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& args,
                                                std::string& error) {
    ServerOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = flag.rfind("--", 0) == 0 ? flag + " needs a value" : "unknown argument " + flag;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (flag == "--list") {
            options.listFile = value;
        } else if (flag == "--images") {
            options.imageDir = value;
        } else if (flag == "--log") {
            options.logFile = value;
        } else if (flag == "--port") {
            if (!parseInt(value, 0, 65535, options.port)) {
                error = "bad port " + value;
                return std::nullopt;
            }
        } else if (flag == "--mode") {
            if (!parseMode(value, options)) {
                error = "unknown mode " + value;
                return std::nullopt;
            }
        } else if (flag == "--scope") {
            if (value != "list" && value != "all") {
                error = "scope must be list or all, not " + value;
                return std::nullopt;
            }
            options.modeForAll = value == "all";
        } else {
            error = "unknown argument " + flag;
            return std::nullopt;
        }
    }
    return options;
}

std::string serverUsage() {
    return R"(Usage: promo-server [options]

A promotion server on 127.0.0.1 for development and tests. The first line it writes
to stdout is the port it listens on; it runs until SIGTERM or SIGINT.

  POST /Ads2/index.php   answers the list file
  GET  /images/NAME      answers the file NAME of the image folder, 404 when there is none
  any other GET          answers 200 with an empty body (impression and click pings)

Options:
  --list FILE       the list answered to POST /Ads2/index.php, sent as it is (it need not be
                    JSON); every {{BASE}} in it becomes this server's address, http://127.0.0.1:PORT
  --images DIR      the image folder (without it every image is missing)
  --log FILE        appends one JSON object a line for every request received, before it is
                    answered: {"method", "path", "query", "body", "headers": {name: value}}
  --port N          the port to listen on; 0 or none picks a free one
  --mode MODE       how to answer (default: list):
                      list          the normal answer
                      stall         read the request, never answer (until the server stops)
                      status=N      the normal body with HTTP status N
                      empty         200 with an empty body
                      not-json      200 with a body that is not JSON
                      zero-byte     the normal body, a zero byte, then more text
                      huge          104857600 bytes: the normal body padded with spaces,
                                    with Content-Length
                      huge-chunked  the same bytes sent chunked, with no length announced
  --scope SCOPE     list: MODE applies to the list request only (default); all: to every request
  --help            this text
)";
}

/*
 * Turns the command line of promo-server into a filled ServerOptions. addServerOptions registers
 * the options and help texts on the CLI app, and the values arrive later, when the command line is
 * parsed. A --mode value goes through parseMode twice, first as a check on a throwaway object and
 * then to store the result. Fields whose option is not given keep the defaults set in
 * ServerOptions.
 */
#include "ServerOptions.h"

#include <utility>

#include "CommandLine.h"

namespace {

constexpr const char* kStatusPrefix = "status=";

// Modes matched by their exact, case-sensitive name. The status mode is absent because its value
// carries a number, so parseMode handles it apart. A name added here also belongs in kModes and in
// the error text of --mode.
const std::pair<const char*, AnswerMode> kModeNames[] = {
    {"list", AnswerMode::Normal},        {"stall", AnswerMode::Stall},
    {"empty", AnswerMode::Empty},        {"not-json", AnswerMode::NotJson},
    {"zero-byte", AnswerMode::ZeroByte}, {"huge", AnswerMode::Huge},
    {"huge-chunked", AnswerMode::HugeChunked},
};

// Reads a --mode value into `options`; false when it names no mode.
bool parseMode(const std::string& text, ServerOptions& options) {
    for (const auto& [name, mode] : kModeNames) {
        if (text == name) {
            options.mode = mode;
            return true;
        }
    }
    // rfind from position 0 can match only at the start, so this is a prefix test: "status=404"
    // passes and leaves "404" to be read, while "xstatus=404" is refused.
    if (text.rfind(kStatusPrefix, 0) != 0) return false;
    const std::optional<int> status = wholeNumber(text.substr(std::string(kStatusPrefix).size()), 100, 599);
    // Both fields are written only after the number is accepted, so a refused value leaves
    // `options` as it was.
    if (!status) return false;
    options.mode = AnswerMode::Status;
    options.status = *status;
    return true;
}

constexpr const char* kDescription = R"(A promotion server on 127.0.0.1 for development and tests. The first line it writes
to stdout is the port it listens on; it runs until SIGTERM or SIGINT.

  POST /Ads2/index.php   answers the list file
  GET  /images/NAME      answers the file NAME of the image folder, 404 when there is none
  any other GET          answers 200 with an empty body (impression and click pings)
)";

constexpr const char* kModes = R"(Modes (--mode):
  list          the normal answer
  stall         read the request, never answer (until the server stops)
  status=N      the normal body with HTTP status N (100 to 599)
  empty         200 with an empty body
  not-json      200 with a body that is not JSON
  zero-byte     the normal body, a zero byte, then more text
  huge          104857600 bytes: the normal body padded with spaces, with Content-Length
  huge-chunked  the same bytes sent chunked, with no length announced

The list file's format: docs/promotions.md.)";

}  // namespace

// The callbacks keep a reference to `options`, so it must still exist when the command line is
// parsed.
void addServerOptions(CommandLine& commandLine, ServerOptions& options) {
    CLI::App& app = commandLine.app();
    app.description(kDescription);
    app.footer(kModes);
    CommandLine::text(app, "--list", options.listFile, "FILE",
                      "the list answered to POST /Ads2/index.php, sent as it is (it need not be JSON); every {{BASE}} in "
                      "it becomes this server's address, http://127.0.0.1:PORT (default: {\"ads\": []})");
    CommandLine::folder(app, "--images", options.imageDir, "the image folder (default: none, every image is missing)");
    CommandLine::text(app, "--log", options.logFile, "FILE",
                      "append one JSON object a line for every request received, before it is answered: "
                      "{\"method\", \"path\", \"query\", \"body\", \"headers\": {name: value}} (default: no log)");
    CommandLine::number(app, "--port", options.port, 0, 65535, "the port to listen on; 0 picks a free one (default: 0)");
    CLI::Validator knownMode(
        [](const std::string& text) {
            // A check must not change the real options, so the parsed mode goes into a probe that
            // is dropped. An empty string tells CLI11 that the value is valid; other text is the
            // error shown.
            ServerOptions probe;
            return parseMode(text, probe) ? std::string() : "wants list, stall, status=N, empty, not-json, zero-byte, huge or huge-chunked, not '" + text + "'";
        },
        "");
    // The result of parseMode can be ignored, since the check has already refused unknown modes.
    app.add_option_function<std::string>("--mode", [&options](const std::string& text) { parseMode(text, options); },
                                         "how to answer, one of the modes below (default: list)")
        ->type_name("MODE")
        ->check(knownMode);
    // Comparing with "all" is enough, as the check below lets only "list" and "all" through.
    app.add_option_function<std::string>("--scope", [&options](const std::string& text) { options.modeForAll = text == "all"; },
                                         "list: the mode applies to the list request only; all: to every request "
                                         "(default: list)")
        ->type_name("SCOPE")
        ->check(CLI::Validator(
            [](const std::string& text) { return text == "list" || text == "all" ? std::string() : "wants list or all, not '" + text + "'"; },
            ""));
}

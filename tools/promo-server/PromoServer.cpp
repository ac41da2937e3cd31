#include "PromoServer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <sys/socket.h>

namespace {

constexpr const char* kListPath = "/Ads2/index.php";
constexpr const char* kHost = "127.0.0.1";
constexpr const char* kBasePlaceholder = "{{BASE}}";
constexpr size_t kHugeBodySize = 100 * 1024 * 1024;
constexpr size_t kHugeSliceSize = 64 * 1024;
// Stalled requests each hold a worker; leave room for many at once besides live traffic.
constexpr size_t kWorkerThreads = 64;

// Goes on searching behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, or the loop would never end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Writes up to one slice of the huge body from `offset`: the normal body, then spaces.
bool writeHugeSlice(const std::string& head, size_t offset, size_t length, httplib::DataSink& sink) {
    // The shortest of three limits wins: what the caller asks for, one slice, and what is left of
    // the body. At 64 KiB a slice, the full 100 MiB takes 1600 calls. `offset` must not lie beyond
    // the body's end, or the subtraction would wrap.
    std::string slice(std::min({length, kHugeSliceSize, kHugeBodySize - offset}), ' ');
    // With a 100-byte head, offset 0 copies 100 bytes over the spaces, and the next slice is
    // spaces only.
    if (offset < head.size()) {
        const size_t copied = std::min(head.size() - offset, slice.size());
        std::copy_n(head.begin() + offset, copied, slice.begin());
    }
    return sink.write(slice.data(), slice.size());
}

// An image name is a plain file name inside the folder, never a way out of it.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

PromoServer::PromoServer(const ServerOptions& options, std::string listText)
    : options_(options), listText_(std::move(listText)), log_(options.logFile) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // One request a connection: an idle kept-alive connection would hold up stop() for seconds.
    server_.set_keep_alive_max_count(1);
    // httplib's default also sets SO_REUSEPORT, with which a second server binds a port that one
    // already serves; SO_REUSEADDR alone still lets a restart take a port left in TIME_WAIT.
    server_.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The game in a browser page reads the answers too: its requests (a POST without headers,
    // GETs) need no preflight, only leave to read the response from any page's origin.
    server_.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    // Every route records its request first: the body is only read once a route matches.
    server_.Post(kListPath, [this](const httplib::Request& request, httplib::Response& response) {
        log_.record(request);
        answer(request, response, true, 200, listText_);
    });
    server_.Get("/images/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        log_.record(request);
        answerImage(request, response);
    });
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        log_.record(request);
        answer(request, response, false, 200, "");
    });
    const auto notFound = [this](const httplib::Request& request, httplib::Response& response) {
        log_.record(request);
        answer(request, response, false, 404, "");
    };
    server_.Post(".*", notFound);
    server_.Put(".*", notFound);
    server_.Patch(".*", notFound);
    server_.Delete(".*", notFound);
}

int PromoServer::bind() {
    // Port 0 asks for any free port; a failed bind gives -1 and leaves the placeholder in the
    // list.
    const int port = options_.port == 0 ? server_.bind_to_any_port(kHost)
                                        : (server_.bind_to_port(kHost, options_.port) ? options_.port : -1);
    if (port > 0) {
        listText_ = replaceAll(listText_, kBasePlaceholder,
                               std::string("http://") + kHost + ":" + std::to_string(port));
    }
    return port;
}

bool PromoServer::run() {
    return server_.listen_after_bind();
}

void PromoServer::stop() {
    {
        // The flag is set under the lock so that a request about to wait in stall() cannot miss
        // the change.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // Stalled workers are woken before the server stops, since its thread pool waits for running
    // handlers to finish.
    stopped_.notify_all();
    server_.stop();
}

// `status` and `body` are the normal answer; the mode may replace either. Image and not-found
// answers stay normal unless modeForAll is set.
void PromoServer::answer(const httplib::Request&, httplib::Response& response, bool isList,
                         int status, std::string body) {
    const AnswerMode mode = isList || options_.modeForAll ? options_.mode : AnswerMode::Normal;
    response.status = status;
    switch (mode) {
        case AnswerMode::Normal:
            break;
        case AnswerMode::Stall:
            // Blocks this worker until stop() is called; only then does the 503 go out.
            stall();
            response.status = 503;
            body.clear();
            break;
        case AnswerMode::Status:
            // Only the status changes; the normal body is still sent.
            response.status = options_.status;
            break;
        case AnswerMode::Empty:
            body.clear();
            break;
        case AnswerMode::NotJson:
            body = "<html><body>Service temporarily unavailable</body></html>";
            break;
        case AnswerMode::ZeroByte:
            // The length is given explicitly because a plain "\0" literal would convert to an
            // empty string and add no byte.
            body += std::string(1, '\0') + "text after the zero byte";
            break;
        case AnswerMode::Huge: {
            // The provider runs after this function has returned, so the body moves into shared
            // storage that the lambda keeps alive.
            auto head = std::make_shared<std::string>(std::move(body));
            response.set_content_provider(
                kHugeBodySize, "application/octet-stream",
                [head](size_t offset, size_t length, httplib::DataSink& sink) {
                    return writeHugeSlice(*head, offset, length, sink);
                });
            return;
        }
        case AnswerMode::HugeChunked: {
            auto head = std::make_shared<std::string>(std::move(body));
            response.set_chunked_content_provider(
                "application/octet-stream", [head](size_t offset, httplib::DataSink& sink) {
                    // No length is announced in this mode, so the end has to be signalled with
                    // done() once the full size has been written.
                    if (offset >= kHugeBodySize) {
                        sink.done();
                        return true;
                    }
                    return writeHugeSlice(*head, offset, kHugeSliceSize, sink);
                });
            return;
        }
    }
    response.set_content(body, "application/octet-stream");
}

void PromoServer::answerImage(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    const std::filesystem::path file = std::filesystem::path(options_.imageDir) / name;
    std::error_code error;
    // A missing image folder, a name with a slash and a file that is not there all give the same
    // 404. The error_code overload keeps a failed lookup from throwing.
    if (options_.imageDir.empty() || !isPlainFileName(name) ||
        !std::filesystem::is_regular_file(file, error)) {
        answer(request, response, false, 404, "");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    answer(request, response, false, 200,
           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void PromoServer::stall() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers spurious wake-ups and a stop() that came first: stopping_ stays set, so
    // a later stall returns at once.
    stopped_.wait(lock, [this] { return stopping_; });
}

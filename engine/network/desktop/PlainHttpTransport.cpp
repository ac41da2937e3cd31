#include "engine/network/desktop/PlainHttpTransport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/vector_body.hpp>
#include <boost/beast/http/write.hpp>

#include <cctype>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/network/ActivityWatch.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/TransferEnds.h"

namespace engine::network {

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = ActivityWatch::Clock;
using ErrorCode = boost::system::error_code;

// What a connect time-out of 0 stands for, as in libcurl.
constexpr int kDefaultConnectSeconds = 300;
// The most header bytes a response may have, as in libcurl.
constexpr size_t kMaxHeaderBytes = 100 * 1024;
// The most bytes one read takes from the socket.
constexpr size_t kReadBytes = 16 * 1024;

// Where an http:// URL points.
struct Target {
    std::string host;
    std::string port = "80";
    // The authority as the URL has it, for the Host header.
    std::string authority;
    // The path and query, "/" at least.
    std::string path;
};

// Reads `url` into `target`; false, with the reason in `error`, for anything but a well-formed
// http URL without credentials.
bool parseHttpUrl(const std::string& url, Target& target, std::string& error) {
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) {
            error = "malformed URL \"" + url + "\"";
            return false;
        }
    }
    const size_t schemeEnd = url.find("://");
    std::string scheme = url.substr(0, schemeEnd == std::string::npos ? 0 : schemeEnd);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http") {
        error = schemeEnd == std::string::npos ? "not an http URL: \"" + url + "\""
                                               : "URL scheme \"" + scheme + "\" not supported";
        return false;
    }
    const size_t authorityStart = schemeEnd + 3;
    const size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    target.authority = url.substr(authorityStart, authorityEnd - authorityStart);
    if (target.authority.find('@') != std::string::npos) {
        error = "credentials in URLs are not sent";
        return false;
    }
    std::string port;
    if (!target.authority.empty() && target.authority[0] == '[') {
        const size_t close = target.authority.find(']');
        if (close == std::string::npos) {
            error = "malformed host in \"" + url + "\"";
            return false;
        }
        target.host = target.authority.substr(1, close - 1);
        if (close + 1 < target.authority.size()) {
            if (target.authority[close + 1] != ':') {
                error = "malformed host in \"" + url + "\"";
                return false;
            }
            port = target.authority.substr(close + 2);
        }
    } else {
        const size_t colon = target.authority.rfind(':');
        target.host = target.authority.substr(0, colon);
        if (colon != std::string::npos) port = target.authority.substr(colon + 1);
    }
    if (target.host.empty()) {
        error = "no host in \"" + url + "\"";
        return false;
    }
    if (!port.empty()) {
        const bool digits = port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) {
            error = "bad port in \"" + url + "\"";
            return false;
        }
        target.port = port;
    }
    const size_t pathEnd = std::min(url.find('#', authorityEnd), url.size());
    target.path = url.substr(authorityEnd, pathEnd - authorityEnd);
    if (target.path.empty() || target.path[0] != '/') target.path.insert(0, "/");
    return true;
}

using Response = http::response_parser<http::vector_body<char>>;

// One request on its way, from the look-up of its host to its outcome. Every handler it gives
// the event loop holds it; the worker's list of live exchanges holds it until it ends.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    using Live = std::map<Exchange*, std::shared_ptr<Exchange>>;

    Exchange(asio::io_context& io, Live& live, const HttpRequest& request, const TransferTimeouts& timeouts,
             HttpTransport::Finished finished)
        : live_(live),
          request_(request),
          timeouts_(timeouts),
          watch_(timeouts.read),
          finished_(std::move(finished)),
          resolver_(io),
          socket_(io),
          phaseTimer_(io),
          speedTimer_(io),
          transferTimer_(io) {}

    void begin() {
        Target target;
        std::string error;
        if (!parseHttpUrl(request_.getUrl(), target, error)) return fail(error);
        peer_ = target.host + " port " + target.port;
        compose(target);
        if (timeouts_.transfer > 0) {
            transferTimer_.expires_after(std::chrono::seconds(timeouts_.transfer));
            transferTimer_.async_wait([self = shared_from_this()](ErrorCode code) {
                if (self->ended_ || code) return;
                self->fail("not done within " + std::to_string(self->timeouts_.transfer) + " seconds");
            });
        }
        const int connectSeconds = timeouts_.connect > 0 ? timeouts_.connect : kDefaultConnectSeconds;
        phaseTimer_.expires_after(std::chrono::seconds(connectSeconds));
        phaseTimer_.async_wait([self = shared_from_this(), connectSeconds](ErrorCode code) {
            if (self->ended_ || code) return;
            self->fail("no connection within " + std::to_string(connectSeconds) + " seconds");
        });
        // An address needs no look-up, and no look-up thread.
        ErrorCode notAnAddress;
        const asio::ip::address address = asio::ip::make_address(target.host, notAnAddress);
        if (!notAnAddress) {
            const tcp::endpoint endpoint(address, static_cast<unsigned short>(std::stoi(target.port)));
            socket_.async_connect(endpoint, [self = shared_from_this()](ErrorCode code) { self->connectedOr(code); });
            return;
        }
        resolver_.async_resolve(target.host, target.port,
                                [self = shared_from_this(), host = target.host](ErrorCode code, tcp::resolver::results_type found) {
                                    if (self->ended_) return;
                                    if (code) return self->fail("cannot resolve " + host + ": " + code.message());
                                    self->connect(found);
                                });
    }

    // Ends the exchange without a word: its Finished function is destroyed uncalled, here.
    void abandon() {
        ended_ = true;
        finished_ = nullptr;
        stop();
    }

private:
    void compose(const Target& target) {
        const bool post = request_.getRequestType() == HttpRequest::Type::POST;
        outgoing_.method(post ? http::verb::post : http::verb::get);
        outgoing_.target(target.path);
        outgoing_.version(11);
        outgoing_.set(http::field::host, target.authority);
        outgoing_.set(http::field::accept, "*/*");
        if (post) {
            const std::vector<char>& data = request_.getRequestData();
            outgoing_.set(http::field::content_type, "application/x-www-form-urlencoded");
            outgoing_.body().assign(data.begin(), data.end());
            outgoing_.content_length(data.size());
        }
        expectResponse();
    }

    // A parser for the next response, with the limits every response has.
    void expectResponse() {
        incoming_.emplace();
        incoming_->header_limit(kMaxHeaderBytes);
        incoming_->body_limit(HttpClient::kMaxResponseBodySize);
    }

    void connect(const tcp::resolver::results_type& endpoints) {
        asio::async_connect(socket_, endpoints,
                            [self = shared_from_this()](ErrorCode code, const tcp::endpoint&) { self->connectedOr(code); });
    }

    void connectedOr(ErrorCode code) {
        if (ended_) return;
        if (code) return fail("cannot connect to " + peer_ + ": " + code.message());
        watch_.touch();
        phaseTimer_.cancel();
        if (watch_.readTimeout() > 0) {
            watchStall();
            watchSpeed();
        }
        http::async_write(socket_, outgoing_, [self = shared_from_this()](ErrorCode code, size_t sent) {
            if (self->ended_) return;
            if (code) return self->fail("cannot send the request: " + code.message());
            self->moved(sent);
            self->read();
        });
    }

    void read() {
        socket_.async_read_some(buffer_.prepare(kReadBytes), [self = shared_from_this()](ErrorCode code, size_t count) {
            if (self->ended_) return;
            self->buffer_.commit(count);
            self->moved(count);
            self->received(code);
        });
    }

    // Parses what has arrived, reading on until the response is whole.
    void received(ErrorCode readError) {
        ErrorCode code;
        while (buffer_.size() > 0 && !incoming_->is_done()) {
            const size_t used = incoming_->put(buffer_.data(), code);
            buffer_.consume(used);
            if (code == http::error::need_more) {
                code = {};
                break;
            }
            if (code) return failParsing(code);
            if (used == 0) break;
            // An interim answer (100 Continue) comes before the real one.
            if (incoming_->is_done() && incoming_->get().result_int() / 100 == 1) expectResponse();
        }
        if (!incoming_->is_done() && readError == asio::error::eof) {
            if (!incoming_->got_some()) return fail("connection closed without an answer");
            incoming_->put_eof(code);
            if (code) return failParsing(code);
        } else if (!incoming_->is_done() && readError) {
            return fail("connection lost: " + readError.message());
        }
        if (!incoming_->is_done()) return read();
        const long status = incoming_->get().result_int();
        end(completedTransfer(status, std::move(incoming_->get().body())));
    }

    void failParsing(ErrorCode code) {
        if (code == http::error::body_limit) return fail(bodyTooLargeError());
        if (code == http::error::partial_message) return fail("connection closed before the response ended");
        fail("bad response: " + code.message());
    }

    void moved(size_t count) {
        if (count == 0) return;
        watch_.touch();
        movedInWindow_ += count;
    }

    // Fails the exchange once nothing has moved for the read time-out.
    void watchStall() {
        phaseTimer_.expires_at(*watch_.stallDeadline());
        phaseTimer_.async_wait([self = shared_from_this()](ErrorCode code) {
            if (self->ended_ || code) return;
            if (Clock::now() >= *self->watch_.stallDeadline()) return self->fail(stalledError(self->watch_.readTimeout()));
            self->watchStall();
        });
    }

    // Fails the exchange when less than the lowest speed moved over a whole read time-out: a
    // server that drips a byte now and then never lets the read time-out run out.
    void watchSpeed() {
        speedTimer_.expires_after(std::chrono::seconds(watch_.readTimeout()));
        speedTimer_.async_wait([self = shared_from_this()](ErrorCode code) {
            if (self->ended_ || code) return;
            const int seconds = self->watch_.readTimeout();
            if (self->movedInWindow_ < static_cast<size_t>(HttpClient::kMinBytesPerSecond) * seconds) {
                return self->fail("slower than " + std::to_string(HttpClient::kMinBytesPerSecond) +
                                  " bytes per second for " + std::to_string(seconds) + " seconds");
            }
            self->movedInWindow_ = 0;
            self->watchSpeed();
        });
    }

    void fail(std::string error) {
        const long status = incoming_ && incoming_->is_header_done() ? incoming_->get().result_int() : 0;
        end(failedTransfer(status, std::move(error)));
    }

    void end(TransferOutcome outcome) {
        ended_ = true;
        stop();
        HttpTransport::Finished finished = std::move(finished_);
        const std::shared_ptr<Exchange> self = shared_from_this();
        live_.erase(this);
        finished(std::move(outcome));
    }

    // Closes the connection and stops the timers; their handlers then find the exchange ended.
    void stop() {
        resolver_.cancel();
        ErrorCode ignored;
        socket_.close(ignored);
        phaseTimer_.cancel();
        speedTimer_.cancel();
        transferTimer_.cancel();
    }

    Live& live_;
    const HttpRequest& request_;
    const TransferTimeouts timeouts_;
    ActivityWatch watch_;
    HttpTransport::Finished finished_;
    bool ended_ = false;
    // "HOST port PORT", for the errors.
    std::string peer_;
    size_t movedInWindow_ = 0;
    tcp::resolver resolver_;
    tcp::socket socket_;
    // The connect time-out until the connection is up, then the read time-out.
    asio::steady_timer phaseTimer_;
    asio::steady_timer speedTimer_;
    asio::steady_timer transferTimer_;
    http::request<http::string_body> outgoing_;
    boost::beast::flat_buffer buffer_;
    std::optional<Response> incoming_;
};

}  // namespace

// Owns the event loop and the thread that runs it. Requests cross from the calling thread as
// handlers posted to the loop; outcomes go back through each transfer's Finished function.
class PlainHttpTransport::Worker {
public:
    Worker() : work_(asio::make_work_guard(io_)), thread_([this] { io_.run(); }) {}

    ~Worker() {
        io_.stop();
        thread_.join();
        // Abandoned transfers drop their Finished functions here, on the calling thread; those not
        // started yet go with the loop's handlers when io_ is destroyed, here too.
        for (auto& [raw, exchange] : live_) exchange->abandon();
        live_.clear();
    }

    void start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) {
        asio::post(io_, [this, &request, timeouts, finished = std::move(finished)]() mutable {
            auto exchange = std::make_shared<Exchange>(io_, live_, request, timeouts, std::move(finished));
            live_.emplace(exchange.get(), exchange);
            exchange->begin();
        });
    }

private:
    asio::io_context io_{1};
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    // Touched by the worker thread only, and by the destructor once it has stopped.
    Exchange::Live live_;
    std::thread thread_;
};

PlainHttpTransport::PlainHttpTransport() : worker_(std::make_unique<Worker>()) {}

PlainHttpTransport::~PlainHttpTransport() = default;

void PlainHttpTransport::start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) {
    worker_->start(request, timeouts, std::move(finished));
}

}  // namespace engine::network

#include "engine/network/desktop/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"

namespace engine::network {

namespace {

using Clock = std::chrono::steady_clock;

// The worker waits at most this long between looks at its transfers; sends and shutdown wake
// it at once, and a read time-out falling due shortens the wait.
constexpr int kPollMilliseconds = 1000;

// One request on its way through the worker thread.
struct Transfer {
    const HttpRequest* request = nullptr;
    HttpTransport::Finished finished;
    int connectTimeout = 0;
    int readTimeout = 0;
    int transferTimeout = 0;
    CURL* easy = nullptr;
    std::vector<char> body;
    bool overLimit = false;
    // The last time anything moved on the connection; unset until it is established, while
    // the connect time-out applies.
    std::optional<Clock::time_point> lastActivity;
    curl_off_t uploaded = 0;
    char error[CURL_ERROR_SIZE] = {};

    // When the read time-out runs out, if it applies now.
    std::optional<Clock::time_point> stallDeadline() const {
        if (readTimeout <= 0 || !lastActivity) return std::nullopt;
        return *lastActivity + std::chrono::seconds(readTimeout);
    }
};

int onConnected(void* user, char*, char*, int, int) {
    static_cast<Transfer*>(user)->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->lastActivity = Clock::now();
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(user);
    if (uploaded != transfer->uploaded) {
        transfer->uploaded = uploaded;
        transfer->lastActivity = Clock::now();
    }
    return 0;
}

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    transfer->lastActivity = Clock::now();
    const size_t length = size * count;
    if (transfer->body.size() + length > HttpClient::kMaxResponseBodySize) {
        transfer->overLimit = true;
        return 0;  // anything short of `length` makes curl abort the transfer
    }
    transfer->body.insert(transfer->body.end(), data, data + length);
    return length;
}

void configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    const HttpRequest& request = *transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.getUrl().c_str());
    // URLs come from a remote list; never let one read local files or speak other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(transfer.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(transfer.transferTimeout));
    if (transfer.readTimeout > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, HttpClient::kMinBytesPerSecond);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(transfer.readTimeout));
    }
    // The read time-out is kept by the worker from these signs of life: curl's own low-speed
    // check averages over a window of seconds, so a stall would fail several seconds late.
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    // Refuses at once a body whose announced length is over the limit; appendBody catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(HttpClient::kMaxResponseBodySize));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    if (request.getRequestType() == HttpRequest::Type::POST) {
        const std::vector<char>& data = request.getRequestData();
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
        // The request stays unchanged and alive while pending, so curl may read its bytes in place.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data.data());
    }
}

std::string describeFailure(const Transfer& transfer, CURLcode result, long code) {
    if (transfer.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
        return "response body larger than " + std::to_string(HttpClient::kMaxResponseBodySize) +
               " bytes";
    }
    if (result == CURLE_OPERATION_TIMEDOUT && !transfer.error[0]) {
        return "no data for " + std::to_string(transfer.readTimeout) + " seconds";
    }
    if (result != CURLE_OK) {
        return transfer.error[0] ? std::string(transfer.error) : curl_easy_strerror(result);
    }
    return "HTTP status " + std::to_string(code);
}

}  // namespace

// Owns the curl multi handle and the thread that drives it. Requests cross from the calling
// thread through `incoming_`; outcomes go back through each transfer's Finished function.
class CurlTransport::Worker {
public:
    Worker() : multi_(curl_multi_init()), thread_([this] { run(); }) {}

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        // Abandoned transfers drop their Finished functions here, on the calling thread.
        for (auto& [easy, transfer] : active_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
        active_.clear();
        incoming_.clear();
        curl_multi_cleanup(multi_);
    }

    void enqueue(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi_);
    }

private:
    void run() {
        for (;;) {
            if (!startIncoming()) return;
            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(multi_, nullptr, 0, failStalled(), nullptr);
        }
    }

    // Ends the transfers whose read time-out has run out; returns how long the worker may then
    // wait before the next one falls due.
    int failStalled() {
        const Clock::time_point now = Clock::now();
        Clock::duration wait = std::chrono::milliseconds(kPollMilliseconds);
        std::vector<CURL*> stalled;
        for (const auto& [easy, transfer] : active_) {
            const auto deadline = transfer->stallDeadline();
            if (!deadline) continue;
            if (*deadline <= now) stalled.push_back(easy);
            else wait = std::min(wait, *deadline - now);
        }
        for (CURL* easy : stalled) finish(easy, CURLE_OPERATION_TIMEDOUT);
        // Rounded up, so that the next look finds the deadline passed.
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    }

    // Hands new requests to curl; false once the transport is stopping.
    bool startIncoming() {
        std::vector<std::unique_ptr<Transfer>> started;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return false;
            started.swap(incoming_);
        }
        for (auto& transfer : started) {
            transfer->easy = curl_easy_init();
            configure(*transfer);
            curl_multi_add_handle(multi_, transfer->easy);
            active_.emplace(transfer->easy, std::move(transfer));
        }
        return true;
    }

    void finish(CURL* easy, CURLcode result) {
        auto found = active_.find(easy);
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        active_.erase(found);
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);

        TransferOutcome outcome;
        outcome.succeed = result == CURLE_OK && code >= 200 && code < 300;
        outcome.code = code;
        if (!outcome.succeed) outcome.error = describeFailure(*transfer, result, code);
        if (result == CURLE_OK) outcome.body = std::move(transfer->body);
        transfer->finished(std::move(outcome));
    }

    CURLM* multi_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    // Touched by the worker thread only, and by the destructor once it has stopped.
    std::map<CURL*, std::unique_ptr<Transfer>> active_;
    std::thread thread_;
};

std::unique_ptr<HttpTransport> HttpTransport::createDefault() { return std::make_unique<CurlTransport>(); }

CurlTransport::CurlTransport() {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::make_unique<Worker>();
}

CurlTransport::~CurlTransport() = default;

void CurlTransport::start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = &request;
    transfer->finished = std::move(finished);
    transfer->connectTimeout = timeouts.connect;
    transfer->readTimeout = timeouts.read;
    transfer->transferTimeout = timeouts.transfer;
    worker_->enqueue(std::move(transfer));
}

}  // namespace engine::network

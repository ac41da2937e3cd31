#include "engine/network/curl/CurlTransport.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/network/ActivityWatch.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/TransferEnds.h"
#include "engine/network/curl/CurlLibrary.h"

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
    int transferTimeout = 0;
    // The read time-out, from the signs of life the callbacks below report.
    ActivityWatch watch;
    CURL* easy = nullptr;
    std::vector<char> body;
    bool overLimit = false;
    curl_off_t uploaded = 0;
    char error[CURL_ERROR_SIZE] = {};
};

int onConnected(void* user, char*, char*, int, int) {
    static_cast<Transfer*>(user)->watch.touch();
    return CURL_PREREQFUNC_OK;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->watch.touch();
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(user);
    if (uploaded != transfer->uploaded) {
        transfer->uploaded = uploaded;
        transfer->watch.touch();
    }
    return 0;
}

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    transfer->watch.touch();
    const size_t length = size * count;
    if (transfer->body.size() + length > HttpClient::kMaxResponseBodySize) {
        transfer->overLimit = true;
        return 0;  // anything short of `length` makes curl abort the transfer
    }
    transfer->body.insert(transfer->body.end(), data, data + length);
    return length;
}

void configure(const CurlLibrary& curl, Transfer& transfer) {
    CURL* easy = transfer.easy;
    const HttpRequest& request = *transfer.request;
    curl.easy_setopt(easy, CURLOPT_URL, request.getUrl().c_str());
    // URLs come from a remote list; never let one read local files or speak other protocols.
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(transfer.connectTimeout));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(transfer.transferTimeout));
    if (transfer.watch.readTimeout() > 0) {
        curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, HttpClient::kMinBytesPerSecond);
        curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(transfer.watch.readTimeout()));
    }
    // The read time-out is kept by the worker from these signs of life: curl's own low-speed
    // check averages over a window of seconds, so a stall would fail several seconds late.
    curl.easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnected);
    curl.easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    // Refuses at once a body whose announced length is over the limit; appendBody catches the rest.
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(HttpClient::kMaxResponseBodySize));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    if (request.getRequestType() == HttpRequest::Type::POST) {
        const std::vector<char>& data = request.getRequestData();
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
        // The request stays unchanged and alive while pending, so curl may read its bytes in place.
        curl.easy_setopt(easy, CURLOPT_POSTFIELDS, data.data());
    }
}

// Why a transfer that curl ended with `result` (not CURLE_OK) failed.
std::string describeFailure(const CurlLibrary& curl, const Transfer& transfer, CURLcode result) {
    if (transfer.overLimit || result == CURLE_FILESIZE_EXCEEDED) return bodyTooLargeError();
    if (result == CURLE_OPERATION_TIMEDOUT && !transfer.error[0]) return stalledError(transfer.watch.readTimeout());
    return transfer.error[0] ? std::string(transfer.error) : curl.easy_strerror(result);
}

}  // namespace

// Owns the curl multi handle and the thread that drives it, which opens libcurl at the first
// request. Requests cross from the calling thread through `incoming_`; outcomes go back through
// each transfer's Finished function.
class CurlTransport::Worker {
public:
    Worker() : thread_([this] { run(); }) {}

    ~Worker() {
        wake([this] { stopping_ = true; });
        thread_.join();
        // Abandoned transfers drop their Finished functions here, on the calling thread.
        for (auto& [easy, transfer] : active_) {
            curl_->multi_remove_handle(multi_, easy);
            curl_->easy_cleanup(easy);
        }
        active_.clear();
        incoming_.clear();
        if (multi_) curl_->multi_cleanup(multi_);
    }

    void enqueue(std::unique_ptr<Transfer> transfer) {
        wake([this, &transfer] { incoming_.push_back(std::move(transfer)); });
    }

private:
    // Makes `change` under the lock, then wakes the worker wherever it waits.
    template <typename Change>
    void wake(Change change) {
        const CurlLibrary* curl = nullptr;
        CURLM* multi = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            change();
            curl = curl_;
            multi = multi_;
        }
        arrived_.notify_one();
        if (multi) curl->multi_wakeup(multi);
    }

    void run() {
        // libcurl is opened at the first request: a program that sends none never loads it.
        {
            std::unique_lock<std::mutex> lock(mutex_);
            arrived_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
            if (stopping_) return;
        }
        std::string error;
        const CurlLibrary* curl = CurlLibrary::load(error);
        CURLM* multi = curl ? curl->multi_init() : nullptr;
        if (!multi) {
            failEverything(curl ? "libcurl cannot make a multi handle" : "libcurl cannot be loaded: " + error);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            curl_ = curl;
            multi_ = multi;
        }
        for (;;) {
            if (!startIncoming()) return;
            int running = 0;
            curl_->multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_->multi_info_read(multi_, &queued)) {
                if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
            }
            curl_->multi_poll(multi_, nullptr, 0, failStalled(), nullptr);
        }
    }

    // Without libcurl every request fails at once, with `error`, until the transport stops.
    void failEverything(const std::string& error) {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> failed;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                arrived_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
                if (stopping_) return;
                failed.swap(incoming_);
            }
            for (auto& transfer : failed) {
                TransferOutcome outcome;
                outcome.error = error;
                transfer->finished(std::move(outcome));
            }
        }
    }

    // Ends the transfers whose read time-out has run out; returns how long the worker may then
    // wait before the next one falls due.
    int failStalled() {
        const Clock::time_point now = Clock::now();
        Clock::duration wait = std::chrono::milliseconds(kPollMilliseconds);
        std::vector<CURL*> stalled;
        for (const auto& [easy, transfer] : active_) {
            const auto deadline = transfer->watch.stallDeadline();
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
            transfer->easy = curl_->easy_init();
            configure(*curl_, *transfer);
            curl_->multi_add_handle(multi_, transfer->easy);
            active_.emplace(transfer->easy, std::move(transfer));
        }
        return true;
    }

    void finish(CURL* easy, CURLcode result) {
        auto found = active_.find(easy);
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        active_.erase(found);
        long code = 0;
        curl_->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        curl_->multi_remove_handle(multi_, easy);
        curl_->easy_cleanup(easy);

        transfer->finished(result == CURLE_OK ? completedTransfer(code, std::move(transfer->body))
                                              : failedTransfer(code, describeFailure(*curl_, *transfer, result)));
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    // Set by the worker once libcurl is loaded; nullptr until then (and for good if it cannot be).
    const CurlLibrary* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    // Touched by the worker thread only, and by the destructor once it has stopped.
    std::map<CURL*, std::unique_ptr<Transfer>> active_;
    std::thread thread_;
};

CurlTransport::CurlTransport() : worker_(std::make_unique<Worker>()) {}

CurlTransport::~CurlTransport() = default;

void CurlTransport::start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = &request;
    transfer->finished = std::move(finished);
    transfer->connectTimeout = timeouts.connect;
    transfer->watch = ActivityWatch(timeouts.read);
    transfer->transferTimeout = timeouts.transfer;
    worker_->enqueue(std::move(transfer));
}

}  // namespace engine::network

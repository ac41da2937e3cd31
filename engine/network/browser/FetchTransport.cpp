/*
 * Runs HTTP requests as browser fetches and turns each ending into one TransferOutcome for the
 * caller's callback. start() gives the fetch a heap-allocated Transfer as user data and lists it
 * in transfers_; onDone gets it back, builds the outcome, unlists and frees it, and calls the
 * callback last. The destructor closes whatever is still listed without calling those callbacks.
 */
#include "engine/network/browser/FetchTransport.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <string>

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"

namespace engine::network {

struct FetchTransport::Transfer {
    FetchTransport* owner = nullptr;
    Finished finished;
    // Null until emscripten_fetch has returned; the destructor needs it to close the fetch.
    emscripten_fetch_t* fetch = nullptr;
    // Set while the transport aborts it: the abort's own error call is then no outcome.
    bool aborting = false;
};

namespace {

bool isHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

TransferOutcome outcomeOf(const emscripten_fetch_t& fetch) {
    TransferOutcome outcome;
    outcome.code = fetch.status;
    // Checked before the status, so an oversized body is an error even with status 200, and none
    // of it is copied.
    if (fetch.numBytes > HttpClient::kMaxResponseBodySize) {
        outcome.error = "response body larger than " + std::to_string(HttpClient::kMaxResponseBodySize) + " bytes";
        return outcome;
    }
    outcome.succeed = fetch.status >= 200 && fetch.status < 300;
    if (fetch.status == 0) {
        // The browser tells a script nothing more of a network failure (refused, blocked, timed out).
        outcome.error = "no answer from " + std::string(fetch.url ? fetch.url : "the server");
        return outcome;
    }
    if (!outcome.succeed) outcome.error = "HTTP status " + std::to_string(fetch.status);
    // Copied because onDone closes the fetch, and its buffer with it, before the callback runs.
    // Error statuses keep their body too.
    if (fetch.data) outcome.body.assign(fetch.data, fetch.data + fetch.numBytes);
    return outcome;
}

}  // namespace

std::unique_ptr<HttpTransport> HttpTransport::createDefault() { return std::make_unique<FetchTransport>(); }

FetchTransport::~FetchTransport() {
    for (Transfer* transfer : transfers_) {
        // Set before closing, which can call onDone: that would erase from the set being iterated
        // and free the transfer a second time.
        transfer->aborting = true;
        emscripten_fetch_close(transfer->fetch);
        delete transfer;
    }
}

void FetchTransport::start(const HttpRequest& request, const TransferTimeouts& timeouts, Finished finished) {
    if (!isHttpUrl(request.getUrl())) {
        // URLs come from a remote list; a page must not be steered to other schemes either.
        TransferOutcome outcome;
        outcome.error = "only http and https addresses are fetched";
        finished(std::move(outcome));
        return;
    }
    auto* transfer = new Transfer{this, std::move(finished)};
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    const bool post = request.getRequestType() == HttpRequest::Type::POST;
    std::strcpy(attributes.requestMethod, post ? "POST" : "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // With transfer 0, connect 10 and read 30, the limit is 40 seconds, passed on as 40000 ms.
    const int seconds = timeouts.transfer > 0 ? timeouts.transfer : timeouts.connect + timeouts.read;
    attributes.timeoutMSecs = static_cast<unsigned long>(seconds) * 1000;
    if (post) {
        attributes.requestData = request.getRequestData().data();
        attributes.requestDataSize = request.getRequestData().size();
    }
    attributes.userData = transfer;
    attributes.onsuccess = onDone;
    attributes.onerror = onDone;
    // Listed before the fetch starts, since onDone may run inside emscripten_fetch; the lookup
    // afterwards then finds the transfer gone and does not write to freed memory.
    transfers_.insert(transfer);
    emscripten_fetch_t* fetch = emscripten_fetch(&attributes, request.getUrl().c_str());
    // A fetch that cannot start has already answered, and its transfer is gone.
    if (transfers_.count(transfer)) transfer->fetch = fetch;
}

void FetchTransport::onDone(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (transfer->aborting) return;
    TransferOutcome outcome = outcomeOf(*fetch);
    // Moved out first, as the transfer holding it is deleted before the call. The callback comes
    // last, so nothing here touches the transport after it.
    Finished finished = std::move(transfer->finished);
    transfer->owner->transfers_.erase(transfer);
    delete transfer;
    emscripten_fetch_close(fetch);
    finished(std::move(outcome));
}

}  // namespace engine::network

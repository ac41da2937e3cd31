#include "engine/network/browser/FetchTransport.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/TransferEnds.h"

namespace engine::network {

namespace {

// One fetch on its way, until the page reports its end.
struct Transfer {
    FetchTransport* owner = nullptr;
    HttpTransport::Finished finished;
    std::string url;
    int seconds = 0;
    std::vector<char> body;
};

// How a fetch ended, as the page's side reports it.
enum Failure { kNone = 0, kRedirect = 1, kTooLarge = 2, kTimedOut = 3, kNoAnswer = 4 };

// The transfers the page may still report on, by id.
std::map<int, Transfer*> pending;
int lastId = 0;

bool isHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

}  // namespace engine::network

// The page's side of a transfer. The body is read chunk by chunk and the fetch aborted as soon as
// it passes `maxBytes`; only a body within the limit is copied into the module's memory (through
// engine_fetch_buffer), then engine_fetch_done reports the end. A transfer aborted by the
// transport reports nothing.
EM_JS(void, engine_fetch_start,
      (int id, const char* method, const char* url, const char* body, int bodySize, int timeoutMs, int maxBytes), {
    const fetches = Module['engineFetches'] || (Module['engineFetches'] = new Map());
    const controller = new AbortController();
    fetches.set(id, controller);
    let timedOut = false;
    const timer = timeoutMs > 0 ? setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs) : 0;
    const finish = (status, failure, chunks, size) => {
        clearTimeout(timer);
        if (!fetches.delete(id)) return;
        if (failure !== 0) controller.abort();
        if (chunks && size > 0) {
            let at = _engine_fetch_buffer(id, size);
            for (const chunk of chunks) {
                HEAPU8.set(chunk, at);
                at += chunk.length;
            }
        }
        _engine_fetch_done(id, status, failure);
    };
    const init = { method: UTF8ToString(method), redirect: 'manual', signal: controller.signal };
    if (bodySize > 0) init.body = HEAPU8.slice(body, body + bodySize);
    fetch(UTF8ToString(url), init).then(async (response) => {
        if (response.type === 'opaqueredirect') return finish(0, 1, null, 0);
        if (Number(response.headers.get('Content-Length')) > maxBytes) return finish(response.status, 2, null, 0);
        const chunks = [];
        let size = 0;
        const reader = response.body ? response.body.getReader() : null;
        while (reader) {
            const read = await reader.read();
            if (read.done) break;
            size += read.value.length;
            if (size > maxBytes) return finish(response.status, 2, null, 0);
            chunks.push(read.value);
        }
        finish(response.status, 0, chunks, size);
    }).catch(() => finish(0, timedOut ? 3 : 4, null, 0));
});

EM_JS(void, engine_fetch_abort, (int id), {
    const fetches = Module['engineFetches'];
    const controller = fetches && fetches.get(id);
    if (!controller) return;
    fetches.delete(id);
    controller.abort();
});

// Room for the body of transfer `id`, `size` bytes, which the page fills.
extern "C" EMSCRIPTEN_KEEPALIVE char* engine_fetch_buffer(int id, int size) {
    auto found = engine::network::pending.find(id);
    if (found == engine::network::pending.end()) return nullptr;
    found->second->body.resize(static_cast<size_t>(size));
    return found->second->body.data();
}

// The end of transfer `id`: its HTTP status (0: none arrived) and how it failed.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_fetch_done(int id, int status, int failure) {
    using namespace engine::network;
    auto found = pending.find(id);
    if (found == pending.end()) return;
    Transfer* transfer = found->second;
    pending.erase(found);
    TransferOutcome outcome;
    outcome.code = failure == kRedirect ? 0 : status;
    switch (failure) {
        case kRedirect:
            outcome.error = "redirect not followed";
            break;
        case kTooLarge:
            outcome.error = bodyTooLargeError();
            break;
        case kTimedOut:
            outcome.error = "no answer from " + transfer->url + " within " + std::to_string(transfer->seconds) + " seconds";
            break;
        case kNoAnswer:
        default:
            // The browser tells a script nothing more of a network failure (refused, blocked).
            outcome.error = "no answer from " + transfer->url;
            break;
        case kNone:
            outcome = completedTransfer(status, std::move(transfer->body));
    }
    HttpTransport::Finished finished = std::move(transfer->finished);
    delete transfer;
    finished(std::move(outcome));
}

namespace engine::network {

std::unique_ptr<HttpTransport> HttpTransport::createDefault() { return std::make_unique<FetchTransport>(); }

FetchTransport::~FetchTransport() {
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->second->owner != this) {
            ++it;
            continue;
        }
        engine_fetch_abort(it->first);
        delete it->second;
        it = pending.erase(it);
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
    const int seconds = timeouts.transfer > 0 ? timeouts.transfer : timeouts.connect + timeouts.read;
    auto* transfer = new Transfer{this, std::move(finished), request.getUrl(), seconds, {}};
    const int id = ++lastId;
    pending[id] = transfer;
    const bool post = request.getRequestType() == HttpRequest::Type::POST;
    const std::vector<char>& data = post ? request.getRequestData() : transfer->body;
    engine_fetch_start(id, post ? "POST" : "GET", request.getUrl().c_str(), data.data(), static_cast<int>(data.size()),
                         seconds * 1000, static_cast<int>(HttpClient::kMaxResponseBodySize));
}

}  // namespace engine::network

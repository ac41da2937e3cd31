#include "engine/network/HttpClient.h"

#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/network/HttpTransport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine::network {

namespace {

HttpClient* sharedInstance = nullptr;

// Takes over a reference the caller already holds.
template <typename T>
engine::RefPtr<T> adopt(T* object) {
    engine::RefPtr<T> pointer(object);
    object->release();
    return pointer;
}

// A request on its way, holding the reference send() took, and later its outcome for the main
// thread. Dropped undelivered (a transfer abandoned, a queue cleared at exit), it still gives
// the reference back.
class Delivery {
public:
    explicit Delivery(HttpRequest* request) : request_(request) { request_->retain(); }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    ~Delivery() {
        if (request_) request_->release();
    }

    void setOutcome(TransferOutcome outcome) { outcome_ = std::move(outcome); }

    // Runs the request's callback with its response, unless the client is gone.
    void deliver(HttpClient* client) {
        engine::RefPtr<HttpRequest> request = adopt(std::exchange(request_, nullptr));
        if (!client || !request->getCallback()) return;
        engine::RefPtr<HttpResponse> response = adopt(new HttpResponse(
            request.get(), outcome_.succeed, outcome_.code, std::move(outcome_.body), std::move(outcome_.error)));
        request->getCallback()(client, response.get());
    }

private:
    HttpRequest* request_;
    TransferOutcome outcome_;
};

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!sharedInstance) sharedInstance = new HttpClient();
    return sharedInstance;
}

void HttpClient::destroyInstance() {
    delete std::exchange(sharedInstance, nullptr);
}

void HttpClient::setMainThreadDispatcher(MainThreadDispatcher dispatcher) {
    dispatcher_ = std::move(dispatcher);
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    MainThreadDispatcher dispatch = dispatcher_;
    if (!dispatch) {
        // Looked up here, on the main thread: the transport's thread never touches the Director.
        Scheduler* scheduler = Director::getInstance()->getScheduler();
        dispatch = [scheduler](std::function<void()> function) {
            scheduler->performFunctionInMainThread(std::move(function));
        };
    }
    auto delivery = std::make_shared<Delivery>(request);
    transport_->start(*request, {connectTimeout_, readTimeout_, transferTimeout_},
                      [delivery, dispatch = std::move(dispatch), client = self_](TransferOutcome outcome) mutable {
                          delivery->setOutcome(std::move(outcome));
                          // The delivery moves on whole, so that its reference is only ever
                          // given back on the main thread.
                          dispatch([delivery = std::move(delivery), client] { delivery->deliver(*client); });
                      });
}

HttpClient::HttpClient() : self_(std::make_shared<HttpClient*>(this)), transport_(HttpTransport::createDefault()) {}

HttpClient::~HttpClient() {
    *self_ = nullptr;
    transport_.reset();
}

}  // namespace engine::network

// The shared asynchronous HTTP client: the platform's transport runs the transfers (on worker
// threads, or the browser's fetch), and every response is handed back on the main thread.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine::network {

class HttpTransport;

class HttpClient {
public:
    // Runs a function on the main thread at some later point; callable from any thread.
    using MainThreadDispatcher = std::function<void(std::function<void()>)>;

    // A response body larger than this fails, and its transfer is cut off as soon as it is seen.
    static constexpr size_t kMaxResponseBodySize = 4 * 1024 * 1024;
    // A connected transfer slower than this on average over a read time-out fails: a server that
    // drips a byte now and then never lets the read time-out run out.
    static constexpr long kMinBytesPerSecond = 64;

    // The shared client, created on first use.
    static HttpClient* getInstance();
    // Stops the shared client at once: transfers in flight are abandoned and no further
    // callback runs. Call on the main thread.
    static void destroyInstance();

    // Sets the seconds allowed to open a connection, for requests sent from now on (0: the
    // transport's default, 300 on the native ones).
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    // The connect time-out in seconds.
    int getTimeoutForConnect() const { return connectTimeout_; }
    // Sets the seconds a connected transfer may go without sending or receiving a byte before
    // it fails, for requests sent from now on (0: no limit).
    void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
    // The read time-out in seconds.
    int getTimeoutForRead() const { return readTimeout_; }
    // Sets the seconds a whole exchange may take, connecting included, for requests sent from now
    // on (0: no limit). Unlike the read time-out it also ends a server that keeps dripping bytes.
    void setTimeoutForTransfer(int seconds) { transferTimeout_ = seconds; }
    // The transfer time-out in seconds.
    int getTimeoutForTransfer() const { return transferTimeout_; }
    // Replaces the way responses of requests sent from now on reach the main thread; empty (the
    // default) means the queue of the Director's scheduler, which must then outlive the client.
    void setMainThreadDispatcher(MainThreadDispatcher dispatcher);

    // Starts sending `request` in the background and keeps it alive until its callback has run
    // on the main thread. The request must not be changed afterwards.
    void send(HttpRequest* request);

private:
    HttpClient();
    ~HttpClient();

    int connectTimeout_ = 30;
    int readTimeout_ = 60;
    int transferTimeout_ = 0;
    MainThreadDispatcher dispatcher_;
    // Shared with the deliveries queued on the main thread; cleared when the client goes away,
    // so a delivery that runs later knows not to call back.
    std::shared_ptr<HttpClient*> self_;
    std::unique_ptr<HttpTransport> transport_;
};

}  // namespace engine::network

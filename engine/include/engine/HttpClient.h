#pragma once
// Asynchronous HTTP over libcurl. Requests run one at a time on a single worker thread;
// replies wait in a queue until dispatchResponses() (called by the director every frame on
// the main thread) runs their callbacks there. Nothing else ever calls back.
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

using HttpCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

// One request. Create it, fill it, send it, release your reference: the client holds one
// until the reply was delivered. Do not change it after sending.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };

    HttpRequest() = default;
    // An autoreleased empty request.
    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type t) { type_ = t; }
    Type getRequestType() const { return type_; }
    // Body of a POST.
    void setRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return data_; }
    // Free text that tells replies apart.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    // Extra header lines ("Name: value").
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    // The largest reply body the request takes, by what it fetches. A larger reply is refused
    // with a log line: it fails with the error "response body too large" and no body.
    static constexpr size_t kFeedReplyLimit = 512u * 1024u;          // text the server composes
    static constexpr size_t kFileReplyLimit = 16u * 1024u * 1024u;   // a known file kept on disk
    void setMaxReplySize(size_t bytes) { maxReply_ = bytes; }
    size_t getMaxReplySize() const { return maxReply_; }

    // Member callback on a Ref-derived target; the target is retained until the reply was
    // delivered (or the request dies), so it cannot vanish while a reply is pending.
    template <class T, class U>
    void setResponseCallback(T* target, void (U::*member)(HttpClient*, HttpResponse*)) {
        static_assert(std::is_base_of<Ref, T>::value, "the target must be a Ref");
        static_assert(std::is_base_of<U, T>::value, "the member must belong to the target's class");
        setTarget(target, target ? HttpCallback([target, member](HttpClient* c, HttpResponse* r) {
                                       (target->*member)(c, r);
                                   })
                                 : HttpCallback());
    }
    // Plain callback; runs after the member callback when both are set.
    void setResponseCallback(HttpCallback callback) { callback_ = std::move(callback); }

    Ref* getTarget() const { return target_; }
    // Runs the callbacks (the client does it; public for the director's tests).
    void deliver(HttpClient* client, HttpResponse* response);

    ~HttpRequest() override;

private:
    void setTarget(Ref* target, HttpCallback member);

    std::string url_;
    Type type_ = Type::GET;
    std::vector<char> data_;
    std::string tag_;
    std::vector<std::string> headers_;
    size_t maxReply_ = kFeedReplyLimit;
    Ref* target_ = nullptr;
    HttpCallback memberCallback_;
    HttpCallback callback_;
};

// The outcome of a request, handed to its callbacks (alive only during the callback unless
// retained).
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getRequest() const { return request_; }
    // True when a reply with a status arrived and the status was 2xx.
    bool isSucceeded() const { return succeeded_; }
    // The HTTP status, 0 when no reply arrived.
    long getResponseCode() const { return code_; }
    const std::vector<char>& getResponseData() const { return data_; }
    // What went wrong ("" on success).
    const std::string& getErrorBuffer() const { return error_; }

    void setSucceeded(bool v) { succeeded_ = v; }
    void setResponseCode(long c) { code_ = c; }
    void setResponseData(std::vector<char> d) { data_ = std::move(d); }
    void setErrorBuffer(const std::string& e) { error_ = e; }

private:
    HttpRequest* request_;
    bool succeeded_ = false;
    long code_ = 0;
    std::vector<char> data_;
    std::string error_;
};

class HttpClient {
public:
    static HttpClient* getInstance();
    // Shuts the shared client down and deletes it; the next getInstance() makes a fresh one.
    // Never from inside a response callback.
    static void destroyInstance();

    // Queues the request; false at once (nothing queued, no callback) for an empty URL, a
    // scheme other than http/https, or a client that was shut down.
    bool send(HttpRequest* request);

    // Seconds; apply to requests sent afterwards. Read covers the whole transfer.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

    // Runs the callbacks of every finished request, in completion order. Main thread only.
    void dispatchResponses();
    // Blocks up to timeoutMs until a finished request waits for dispatch; for tests.
    bool waitForResponses(int timeoutMs);
    // Requests sent and not yet dispatched.
    size_t getPendingCount() const;

    // Aborts the transfer in progress, drops queued requests and replies (no callbacks) and
    // joins the worker. Afterwards send() refuses. Also done at exit.
    void shutdown();
    bool isShutDown() const;

    ~HttpClient();

private:
    HttpClient();
    struct Impl;
    Impl* impl_;
};

} // namespace engine

/*
 * Runs HTTP requests on one background thread and hands the replies back on the main thread.
 * send() checks a request, copies what the transfer needs into a Job and queues it; the worker
 * performs the Job with libcurl and queues a Done; dispatchResponses() turns a Done into an
 * HttpResponse and calls the request's callbacks. The request object is retained in send() and
 * released on the main thread, so the worker carries its pointer without touching it. Replies
 * arrive only when the main thread calls dispatchResponses(), and shutdown() stops the worker and
 * drops whatever was not yet handed out.
 */
#include "engine/HttpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/Log.h"

namespace engine {

// ---- HttpRequest / HttpResponse ----------------------------------------------

HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

HttpRequest::~HttpRequest() { safeRelease(target_); }

void HttpRequest::setTarget(Ref* target, HttpCallback member) {
    // Retain before release: setting the same target again must not drop its last reference in
    // between.
    safeRetain(target);
    safeRelease(target_);
    target_ = target;
    memberCallback_ = std::move(member);
}

void HttpRequest::deliver(HttpClient* client, HttpResponse* response) {
    retain();  // a callback may drop the last outside reference
    // Both callbacks are copied first, so one that changes the request's target or callbacks
    // neither destroys the function being run nor alters this delivery.
    HttpCallback member = memberCallback_;
    HttpCallback plain = callback_;
    if (target_ && member) member(client, response);
    if (plain) plain(client, response);
    release();
}

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) { safeRetain(request_); }

HttpResponse::~HttpResponse() { safeRelease(request_); }

// ---- HttpClient ----------------------------------------------------------------

namespace {

// The worker's own copy of the request's settings, so the main thread may change the request after
// send(). The retained request passes from Job to Done and is released once, by
// dispatchResponses() or shutdown().
struct Job {
    HttpRequest* request = nullptr;  // touched on the main thread only
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::vector<char> data;
    std::vector<std::string> headers;
    size_t maxBody = 0;
    long connectTimeout = 0;
    long readTimeout = 0;
};

struct Done {
    HttpRequest* request = nullptr;
    bool succeeded = false;
    long code = 0;
    std::vector<char> body;
    std::string error;
    bool tooLarge = false;
};

struct Body {
    std::vector<char> bytes;
    size_t max = 0;
    bool tooLarge = false;
};

size_t onBody(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* body = static_cast<Body*>(userdata);
    size_t n = size * nmemb;
    // Compared by subtraction so the sum cannot overflow. With max 100 and 90 bytes held, a chunk
    // of 10 passes (90 > 90 is false) and one of 20 is refused (90 > 80).
    if (n > body->max || body->bytes.size() > body->max - n) {
        body->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    body->bytes.insert(body->bytes.end(), ptr, ptr + n);
    return n;
}

int onProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Non-zero aborts the transfer: how shutdown gets out of a slow request.
    return static_cast<std::atomic<bool>*>(userdata)->load() ? 1 : 0;
}

bool hasHttpScheme(const std::string& url) {
    return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0;
}

} // namespace

// The mutex guards jobs and done, the two queues both threads use; stop is atomic because
// onProgress reads it without the lock. The remaining plain fields belong to the main thread.
struct HttpClient::Impl {
    mutable std::mutex mutex;
    std::condition_variable wake;      // worker: a job or stop
    std::condition_variable finished;  // waiters: a reply is ready
    std::deque<Job> jobs;
    std::deque<Done> done;
    // Main thread: the replies being handed out. Kept, as the pump runs every frame and a
    // deque allocates when it is made.
    std::deque<Done> ready;
    std::thread worker;
    std::atomic<bool> stop{false};
    bool shutDown = false;
    bool dispatching = false;
    size_t pending = 0;  // main thread
    int connectTimeout = 30;
    int readTimeout = 60;

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stop.load() || !jobs.empty(); });
                // Stop is tested before the queue, so jobs still waiting at shutdown are left
                // there for shutdown() to release.
                if (stop.load()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Done result = perform(job);
            // After a stop, shutdown collects (and releases) it on the main thread.
            std::lock_guard<std::mutex> lock(mutex);
            done.push_back(std::move(result));
            finished.notify_all();
        }
    }

    Done perform(const Job& job) {
        Done out;
        out.request = job.request;
        CURL* curl = curl_easy_init();
        if (!curl) {
            out.error = "cannot start a transfer";
            return out;
        }
        char errbuf[CURL_ERROR_SIZE];
        errbuf[0] = '\0';
        Body body;
        body.max = job.maxBody;
        curl_slist* headers = nullptr;
        for (const auto& h : job.headers) headers = curl_slist_append(headers, h.c_str());

        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
        // This limit covers the whole transfer, connecting included, not a single read; 0 means no
        // limit.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.readTimeout);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        // Refused before any byte when the reply announces its length.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBody));
        if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (job.type == HttpRequest::Type::POST) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // curl does not copy the POST body, so job.data has to stay alive and unchanged until
            // curl_easy_perform() returns. The explicit size lets the body hold zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.data.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.data.empty() ? "" : job.data.data());
        }

        CURLcode rc = curl_easy_perform(curl);
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);

        out.code = code;
        if (rc != CURLE_OK) {
            out.tooLarge = body.tooLarge || rc == CURLE_FILESIZE_EXCEEDED;
            if (out.tooLarge) out.error = "response body too large";
            else out.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
            out.body.clear();
            return out;
        }
        // The body is kept whatever the status: a 404 reply has succeeded false, its page in body
        // and "HTTP status 404" as error.
        out.body = std::move(body.bytes);
        out.succeeded = code >= 200 && code < 300;
        if (!out.succeeded) out.error = "HTTP status " + std::to_string(code);
        return out;
    }
};

namespace {
HttpClient*& sharedClient() {
    static HttpClient* client = nullptr;
    return client;
}
// Shuts the shared client down at exit so the worker never outlives the program's statics.
struct ExitGuard {
    ~ExitGuard() { HttpClient::destroyInstance(); }
};
} // namespace

HttpClient* HttpClient::getInstance() {
    static ExitGuard guard;
    HttpClient*& c = sharedClient();
    if (!c) c = new HttpClient();
    return c;
}

void HttpClient::destroyInstance() {
    HttpClient*& c = sharedClient();
    delete c;
    c = nullptr;
}

HttpClient::HttpClient() : impl_(new Impl) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
    shutdown();
    delete impl_;
}

bool HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("HttpClient: refused a null request");
        return false;
    }
    const std::string& url = request->getUrl();
    const char* why = nullptr;
    if (impl_->shutDown) why = "client shut down";
    else if (url.empty()) why = "empty URL";
    else if (!hasHttpScheme(url)) why = "not an http or https URL";
    if (why) {
        log("HttpClient: refused request tag \"%s\": %s", request->getTag().c_str(), why);
        return false;
    }
    Job job;
    request->retain();
    job.request = request;
    job.url = url;
    job.type = request->getRequestType();
    job.data = request->getRequestData();
    job.headers = request->getHeaders();
    job.maxBody = request->getMaxReplySize();
    job.connectTimeout = impl_->connectTimeout;
    job.readTimeout = impl_->readTimeout;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->jobs.push_back(std::move(job));
        // The thread starts with the first accepted request. A notify sent before it reaches its
        // wait is not lost, since the wait checks the queue first.
        if (!impl_->worker.joinable()) impl_->worker = std::thread([this] { impl_->run(); });
    }
    impl_->wake.notify_one();
    ++impl_->pending;
    return true;
}

// Applies to requests sent afterwards, as send() copies both timeouts into the Job. Zero or less
// is stored as 0, which curl takes as its default connect timeout.
void HttpClient::setTimeoutForConnect(int seconds) { impl_->connectTimeout = seconds > 0 ? seconds : 0; }
int HttpClient::getTimeoutForConnect() const { return impl_->connectTimeout; }
void HttpClient::setTimeoutForRead(int seconds) { impl_->readTimeout = seconds > 0 ? seconds : 0; }
int HttpClient::getTimeoutForRead() const { return impl_->readTimeout; }

void HttpClient::dispatchResponses() {
    if (impl_->dispatching) return;  // a callback pumping again gets nothing new
    std::deque<Done>& ready = impl_->ready;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // ready was cleared at the end of the last pump, so the swap leaves done empty and the
        // callbacks run without the lock.
        ready.swap(impl_->done);
    }
    if (ready.empty()) return;
    impl_->dispatching = true;
    for (auto& d : ready) {
        // Counted down before the callback: with three requests pending and two replies ready, the
        // first callback sees 2 and the second 1.
        if (impl_->pending > 0) --impl_->pending;
        if (d.tooLarge)
            log("HttpClient: refused a reply over %zu bytes for tag \"%s\"", d.request->getMaxReplySize(),
                d.request->getTag().c_str());
        if (!impl_->shutDown) {
            auto* response = new HttpResponse(d.request);
            response->setSucceeded(d.succeeded);
            response->setResponseCode(d.code);
            response->setResponseData(std::move(d.body));
            response->setErrorBuffer(d.error);
            d.request->deliver(this, response);
            response->release();
        }
        d.request->release();
    }
    ready.clear();
    impl_->dispatching = false;
}

// Blocks until a reply is queued or the time runs out, and delivers nothing itself;
// dispatchResponses() must follow. Returns true at once if a reply is already waiting, and a
// negative timeout counts as 0.
bool HttpClient::waitForResponses(int timeoutMs) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->finished.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                                    [this] { return !impl_->done.empty(); });
}

size_t HttpClient::getPendingCount() const { return impl_->pending; }

void HttpClient::shutdown() {
    if (impl_->shutDown) return;
    impl_->shutDown = true;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set under the lock, so the worker cannot test stop as false and then miss the wake-up
        // before it sleeps.
        impl_->stop = true;
    }
    impl_->wake.notify_all();
    // Joining first matters: a job in progress is in neither queue until the aborted transfer has
    // put its Done in place. After the join the worker can add nothing more.
    if (impl_->worker.joinable()) impl_->worker.join();
    std::deque<Job> jobs;
    std::deque<Done> done;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        jobs.swap(impl_->jobs);
        done.swap(impl_->done);
    }
    for (auto& j : jobs) j.request->release();
    for (auto& d : done) d.request->release();
    impl_->pending = 0;
}

bool HttpClient::isShutDown() const { return impl_->shutDown; }

} // namespace engine

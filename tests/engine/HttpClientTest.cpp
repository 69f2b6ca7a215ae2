/*
 * Runs the HTTP client against a server on the local machine and checks what its callbacks
 * receive. A request passes through send, is carried out on a worker thread, and waits as a
 * finished reply until dispatchResponses runs its callback on the calling thread. The fixture
 * starts the server with its routes and destroys the shared client after each test. Most tests
 * send with get, which copies the reply into a Seen record, and then call pumpAll to deliver what
 * is pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "HttpServer.h"
#include "LogCapture.h"
#include "engine/HttpClient.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// What one callback saw.
struct Seen {
    int calls = 0;
    bool succeeded = false;
    // Starts at -1 so that a callback that never ran differs from a failed transfer, which reports
    // 0.
    long code = -1;
    std::vector<char> body;
    std::string error;
    std::string tag;
    HttpRequest* request = nullptr;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string binary;
        for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
        // All 256 byte values twice over, 512 bytes, so a body cut at a zero byte or changed as
        // text would show.
        binary_ = binary + binary;
        server_.server().Get("/bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(binary_, "application/octet-stream");
        });
        server_.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("got:" + req.body, "text/plain");
        });
        server_.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the reply until the test lets go (bounded so the server always stops).
            for (int i = 0; i < 500 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // n bytes, announced (Content-Length) or chunked with no length up front.
        server_.server().Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'n'), "text/plain");
        });
        server_.server().Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t total = std::stoul(req.matches[1]);
            // Called again and again with the number of bytes sent so far. For a total of 100000
            // it sends 65536, then 34464, then calls done. The total is captured by value because
            // the provider runs after the handler has returned.
            res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                std::string piece(std::min<size_t>(total - offset, 64 * 1024), 'c');
                return sink.write(piece.data(), piece.size());
            });
        });
        ASSERT_NE(server_.start(), 0);
        client_ = HttpClient::getInstance();
    }

    void TearDown() override {
        // Set before the client is destroyed so that a handler still waiting in /slow ends soon,
        // rather than holding its server thread for the full five seconds.
        release_ = true;
        HttpClient::destroyInstance();  // every test starts with a fresh client
    }

    // A GET whose callback records into seen; a limit of 0 keeps the request's own.
    bool get(const std::string& url, const std::string& tag, Seen& seen, size_t limit = 0) {
        auto* req = new HttpRequest();
        req->setUrl(url);
        if (limit) req->setMaxReplySize(limit);
        req->setTag(tag);
        // The record is captured by reference, so it must outlive the delivery or the shutdown of
        // the request.
        req->setResponseCallback([&seen](HttpClient*, HttpResponse* r) {
            ++seen.calls;
            seen.succeeded = r->isSucceeded();
            seen.code = r->getResponseCode();
            seen.body = r->getResponseData();
            seen.error = r->getErrorBuffer();
            seen.tag = r->getRequest()->getTag();
            seen.request = r->getRequest();
            seen.thread = std::this_thread::get_id();
        });
        bool ok = client_->send(req);
        // Gives up only the reference from new; a request that was accepted is kept alive by the
        // client until it is delivered.
        req->release();
        return ok;
    }

    // Pumps like the director until nothing is pending (bounded).
    void pumpAll() {
        // Each round waits for a finished reply and then delivers it. The pending count falls only
        // on delivery, so waiting alone would never end the loop.
        for (int i = 0; i < 200 && client_->getPendingCount() > 0; ++i) {
            client_->waitForResponses(100);
            client_->dispatchResponses();
        }
        ASSERT_EQ(client_->getPendingCount(), 0u);
    }

    support::HttpServer server_;
    HttpClient* client_ = nullptr;
    std::string binary_;
    // Atomic because the test thread sets it while a server thread polls it.
    std::atomic<bool> release_{false};
};

} // namespace

TEST_F(HttpClientTest, RepliesByStatusTable) {
    const int refusedPort = support::unusedLoopbackPort();
    ASSERT_NE(refusedPort, 0);
    const struct {
        const char* what;
        std::string url;
        bool succeeded;
        long code;
        bool hasError;
    } rows[] = {
        {"200 with binary body", server_.url("/bin"), true, 200, false},
        {"404", server_.url("/nowhere"), false, 404, true},
        {"refused connection", "http://127.0.0.1:" + std::to_string(refusedPort) + "/x", false, 0, true},
    };
    Seen seen[3];
    // All three are sent before any is delivered, so the tag checked below shows that each
    // callback got its own request's reply.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(get(rows[i].url, rows[i].what, seen[i]));
    pumpAll();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(seen[i].calls, 1);
        EXPECT_EQ(seen[i].succeeded, rows[i].succeeded);
        EXPECT_EQ(seen[i].code, rows[i].code);
        EXPECT_EQ(!seen[i].error.empty(), rows[i].hasError) << seen[i].error;
        EXPECT_EQ(seen[i].tag, rows[i].what);
    }
    EXPECT_EQ(std::string(seen[0].body.begin(), seen[0].body.end()), binary_);
}

TEST_F(HttpClientTest, RepliesOverTheRequestsLimitAreRefused) {
    // Rows with a limit of 0 leave the request's default in place, and the first two rows pin that
    // default to exactly this value: a body of that size passes, one byte more does not.
    const size_t feed = HttpRequest::kFeedReplyLimit;
    const struct {
        const char* what;
        std::string path;
        size_t limit;
        bool taken;
    } rows[] = {
        {"a feed at its limit", "/sized/" + std::to_string(feed), 0, true},
        {"a feed one byte over", "/sized/" + std::to_string(feed + 1), 0, false},
        {"a chunked feed over", "/chunked/" + std::to_string(feed + 1), 0, false},
        {"a file the feed limit refuses", "/chunked/" + std::to_string(3 * feed), HttpRequest::kFileReplyLimit, true},
        {"a small limit", "/sized/11", 10, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new capture for each row, so the single refusal line expected below cannot come from
        // an earlier row.
        support::LogCapture log;
        Seen seen;
        ASSERT_TRUE(get(server_.url(row.path), row.what, seen, row.limit));
        pumpAll();
        ASSERT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.succeeded, row.taken) << seen.error;
        if (row.taken) {
            EXPECT_GT(seen.body.size(), 10u);
        } else {
            // A refused reply hands over nothing, not even the part that had arrived. For the
            // chunked row the size is not known up front, so the limit can only be noticed while
            // the body comes in.
            EXPECT_TRUE(seen.body.empty());
            EXPECT_EQ(seen.error, "response body too large");
            EXPECT_EQ(log.countContaining("refused a reply over"), 1u);
        }
    }
}

TEST_F(HttpClientTest, ReadTimeOutFails) {
    // Far shorter than the five seconds /slow may hold its reply, so the client gives up first.
    client_->setTimeoutForRead(1);
    Seen seen;
    ASSERT_TRUE(get(server_.url("/slow"), "slow", seen));
    pumpAll();
    release_ = true;
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(seen.succeeded);
    EXPECT_EQ(seen.code, 0);
    // Leaves out the first letter so that both "Timed out" and "timed out" match.
    EXPECT_NE(seen.error.find("imed out"), std::string::npos) << seen.error;
}

TEST_F(HttpClientTest, CallbacksRunOnlyInsideDispatchOnTheMainThread) {
    Seen seen;
    ASSERT_TRUE(get(server_.url("/bin"), "bin", seen));
    ASSERT_TRUE(client_->waitForResponses(10000));
    EXPECT_EQ(seen.calls, 0);  // finished, but not delivered yet
    // A finished reply still counts as pending until its callback has run, which is what pumpAll
    // relies on.
    EXPECT_EQ(client_->getPendingCount(), 1u);
    client_->dispatchResponses();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(client_->getPendingCount(), 0u);
    client_->dispatchResponses();
    EXPECT_EQ(seen.calls, 1);
}

namespace {
// Derives from Ref so that a request can hold a reference to it as its callback target.
struct Listener : engine::Ref {
    int calls = 0;
    std::string tag;
    std::string body;
    void onDone(HttpClient*, HttpResponse* r) {
        ++calls;
        tag = r->getRequest()->getTag();
        body.assign(r->getResponseData().begin(), r->getResponseData().end());
    }
};
} // namespace

TEST_F(HttpClientTest, PostWithMemberAndPlainCallbacks) {
    auto* target = new Listener();
    std::vector<std::string> order;
    auto* req = new HttpRequest();
    req->setUrl(server_.url("/echo"));
    req->setRequestType(HttpRequest::Type::POST);
    const char payload[] = "a=1&b=\0two";
    // The size leaves out only the closing zero of the literal. The zero inside the payload is
    // sent: 10 bytes, which with "got:" in front make the 14 compared below.
    req->setRequestData(payload, sizeof payload - 1);
    req->setTag("post");
    req->setResponseCallback(target, &Listener::onDone);
    // Both kinds of callback stay set on one request. This one looks at the call count to prove
    // that the member callback ran before it.
    req->setResponseCallback([&](HttpClient*, HttpResponse*) { order.push_back(target->calls ? "plain after member" : "plain first"); });
    ASSERT_TRUE(client_->send(req));
    req->release();
    // The pending request keeps its target alive.
    EXPECT_EQ(target->getReferenceCount(), 2u);
    pumpAll();
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->tag, "post");
    EXPECT_EQ(target->body, std::string("got:a=1&b=\0two", 14));
    EXPECT_EQ(order, std::vector<std::string>{"plain after member"});
    // Delivery lets go of the request and with it the reference to the target, leaving only the
    // one from new.
    EXPECT_EQ(target->getReferenceCount(), 1u);
    target->release();
}

TEST_F(HttpClientTest, RefusedSendsReportAtOnceAndNeverCallBack) {
    Seen seen;
    support::LogCapture log;
    EXPECT_FALSE(get("", "empty", seen));
    EXPECT_FALSE(get("file:///etc/passwd", "file", seen));
    EXPECT_FALSE(client_->send(nullptr));
    client_->shutdown();
    EXPECT_TRUE(client_->isShutDown());
    EXPECT_FALSE(get(server_.url("/bin"), "after shutdown", seen));
    // One line for each refusal: the empty address, the file scheme, the null request and the send
    // after shutdown.
    EXPECT_EQ(log.count(), 4u);
    EXPECT_EQ(client_->getPendingCount(), 0u);
    client_->dispatchResponses();
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(HttpClientTest, ShutdownAbortsAnInFlightRequestWithoutCallback) {
    Seen seen;
    ASSERT_TRUE(get(server_.url("/slow"), "slow", seen));
    // Waits behind the slow transfer, so shutdown has to drop a request that is running and one
    // that is queued.
    ASSERT_TRUE(get(server_.url("/bin"), "queued behind", seen));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the worker start the transfer
    client_->shutdown();  // must return although the server still holds the reply
    client_->dispatchResponses();
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(client_->getPendingCount(), 0u);
}

#pragma once
// A real HTTP server for tests: cpp-httplib on 127.0.0.1, an ephemeral port, its own thread.
// Add routes through server() first, then start(); the destructor stops it and joins.
// Handlers run on the server's threads: keep them short and never block without bound.
#include <httplib.h>

#include <string>
#include <thread>

namespace support {

class HttpServer {
public:
    HttpServer() = default;
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Set routes here before start(), e.g. server().Get("/x", handler).
    httplib::Server& server() { return server_; }
    // Binds a free loopback port and serves from a background thread; the port (0 on failure).
    int start();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path (path starts with '/').
    std::string url(const std::string& path) const;
    // Stops serving and joins the thread (also done by the destructor).
    void stop();

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback port on which nothing listens right now (for refused-connection tests).
int unusedLoopbackPort();

} // namespace support

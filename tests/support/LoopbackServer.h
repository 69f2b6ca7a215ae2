#pragma once
// A scriptable game server on 127.0.0.1 for tests. It frames with the frame library of tools/wire
// (never the client's code), so a fault in the client's framing cannot cancel itself out.
//
//   LoopbackServer server;                       // listens on an ephemeral port
//   net->ConnectToServer("127.0.0.1", server.port());
//   server.waitForClient();                      // accepts the client's connection
//   server.sendFrame(46, {});                    // a whole frame
//   auto bytes = LoopbackServer::encodeFrame(258, {0x41, 0x42}, 0x10);
//   server.sendBytes(bytes.data(), 3);           // hold the rest back ...
//   server.sendBytes(bytes.data() + 3, bytes.size() - 3);
//   LoopbackServer::Frame f; server.readFrame(f); // what the client sent, unscrambled
//   server.closeClient();
//
// Sending never blocks the test: bytes go to a writer thread, so the test can keep pumping the client.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "wire/Frame.h"

class LoopbackServer {
public:
    using Frame = wire::Frame;

    // Frame as it travels: id (2 LE), length (3 LE), sequence byte, body xor sequence.
    static std::vector<uint8_t> encodeFrame(uint16_t id, const std::vector<uint8_t>& body, uint8_t sequence = 0) {
        return wire::encodeFrame(id, body, sequence);
    }
    // A header announcing `length` body bytes (for frames whose body is sent separately or never).
    static std::vector<uint8_t> encodeHeader(uint16_t id, uint32_t length, uint8_t sequence = 0) {
        return wire::encodeHeader(id, length, sequence);
    }

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The listening port (0 when listening failed).
    int port() const { return port_; }
    // Stops listening: later connections to port() are refused.
    void stopListening();

    // Accepts the next connection (closing the previous one); false on time-out.
    bool waitForClient(int timeoutMs = 5000);
    bool hasClient() const { return client_ >= 0; }

    // Queue bytes for the client (sent in order by the writer thread).
    void sendBytes(const uint8_t* data, size_t size);
    void sendBytes(const std::vector<uint8_t>& bytes) { sendBytes(bytes.data(), bytes.size()); }
    void sendFrame(uint16_t id, const std::vector<uint8_t>& body, uint8_t sequence = 0);
    // Sends bytes in pieces cut at the given offsets, waiting until each piece has left.
    // Use it with a pump in between when the client must see the pieces apart (see waitSent).
    void sendSplit(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts);
    // Waits until every queued byte has been handed to the kernel; false on time-out.
    bool waitSent(int timeoutMs = 5000);

    // Bytes received from the client so far (reads what is waiting without blocking).
    const std::vector<uint8_t>& received();
    // Waits until at least n bytes have arrived in total; false on time-out.
    bool waitReceived(size_t n, int timeoutMs = 5000);
    // Takes the next complete client frame off the received bytes; false on time-out.
    bool readFrame(Frame& frame, int timeoutMs = 5000);
    // Forgets the bytes received so far.
    void clearReceived();

    // Waits until the client closes its end (keeping what it sent before); false on time-out.
    bool waitClientClosed(int timeoutMs = 5000);

    // Closes the client connection in an orderly way (the client reads 0).
    void closeClient();
    // Closes it with a reset (the client reads an error).
    void resetClient();

private:
    void writerLoop();
    void pollRead(int timeoutMs);
    void dropClient(bool reset);

    int listener_ = -1;
    int port_ = 0;
    int client_ = -1;
    std::vector<uint8_t> in_;
    size_t inTaken_ = 0;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::vector<uint8_t>> out_;
    size_t writing_ = 0;
    bool stop_ = false;
    std::thread writer_;
};

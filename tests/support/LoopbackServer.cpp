/*
 * Plays the server end of a TCP connection for one client at a time. The test thread accepts,
 * reads and closes, while a writer thread sends the chunks that sendBytes queues. mutex_ guards
 * the queue and the hand-over of client_, and cv_ works both ways: it wakes the writer for new
 * work and wakes waitSent when a chunk is done. Incoming bytes gather in in_ when the test calls a
 * reading method, and inTaken_ marks how far readFrame has cut them into frames.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}
} // namespace

LoopbackServer::LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) return;
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Port 0 lets the system choose, and getsockname writes the chosen port back into addr. If a
    // call fails, listener_ stays -1 and no writer starts, so waitForClient returns false at once.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(addr.sin_port);
    writer_ = std::thread([this] { writerLoop(); });
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    // The writer is joined before the client socket is closed, so it cannot send on a descriptor
    // that is already gone.
    if (writer_.joinable()) writer_.join();
    dropClient(false);
    if (listener_ >= 0) ::close(listener_);
}

void LoopbackServer::stopListening() {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

bool LoopbackServer::waitForClient(int timeoutMs) {
    if (listener_ < 0) return false;
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return false;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // An earlier client gets up to timeoutMs to be sent what is queued before it is replaced.
    waitSent(timeoutMs);
    dropClient(false);
    std::lock_guard<std::mutex> lock(mutex_);
    client_ = fd;
    in_.clear();
    inTaken_ = 0;
    return true;
}

void LoopbackServer::sendBytes(const uint8_t* data, size_t size) {
    if (size == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        out_.emplace_back(data, data + size);
    }
    cv_.notify_all();
}

void LoopbackServer::sendFrame(uint16_t id, const std::vector<uint8_t>& body, uint8_t sequence) {
    sendBytes(encodeFrame(id, body, sequence));
}

void LoopbackServer::sendSplit(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts) {
    size_t from = 0;
    for (size_t cut : cuts) {
        // Cuts are offsets from the start and must rise; repeated, backward or too large ones are
        // skipped. Ten bytes with cuts 3, 3, 7 go out as 3, 4 and 3 bytes.
        if (cut <= from || cut > bytes.size()) continue;
        sendBytes(bytes.data() + from, cut - from);
        waitSent();
        from = cut;
    }
    if (from < bytes.size()) sendBytes(bytes.data() + from, bytes.size() - from);
    waitSent();
}

bool LoopbackServer::waitSent(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough, since the writer takes a chunk off before sending it; writing_
    // covers that time. True means the system took the bytes or the send failed, not that the
    // client read them.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return out_.empty() && writing_ == 0; });
}

void LoopbackServer::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || (!out_.empty() && client_ >= 0); });
        if (stop_) return;
        std::vector<uint8_t> chunk = std::move(out_.front());
        out_.pop_front();
        int fd = client_;
        writing_ = chunk.size();
        // The send may block, so the lock is released to let other threads go on queuing.
        lock.unlock();
        size_t done = 0;
        while (done < chunk.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the process.
            ssize_t n = ::send(fd, chunk.data() + done, chunk.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the client went away: drop the rest
            done += static_cast<size_t>(n);
        }
        lock.lock();
        writing_ = 0;
        cv_.notify_all();
    }
}

void LoopbackServer::pollRead(int timeoutMs) {
    if (client_ < 0) return;
    pollfd p{client_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return;
    uint8_t buffer[65536];
    for (;;) {
        // MSG_DONTWAIT lets the loop drain what has arrived and leave once nothing more is there,
        // instead of blocking.
        ssize_t n = ::recv(client_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) return;
        in_.insert(in_.end(), buffer, buffer + n);
    }
}

bool LoopbackServer::waitClientClosed(int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t buffer[65536];
    while (client_ >= 0) {
        pollfd p{client_, POLLIN, 0};
        int left = msLeft(end);
        if (::poll(&p, 1, left < 20 ? left : 20) > 0) {
            ssize_t n = ::recv(client_, buffer, sizeof buffer, MSG_DONTWAIT);
            // End of stream shows up only after the data sent before it, which is kept in in_. A
            // reset counts as closed too.
            if (n == 0) return true;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return true;
            if (n > 0) in_.insert(in_.end(), buffer, buffer + n);
        }
        if (left == 0) return false;
    }
    return false;
}

// The reference is to the live buffer, so later reads can grow it and invalidate pointers into it.
const std::vector<uint8_t>& LoopbackServer::received() {
    pollRead(0);
    return in_;
}

bool LoopbackServer::waitReceived(size_t n, int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollRead(0);
        if (in_.size() >= n) return true;
        int left = msLeft(end);
        if (left == 0 || client_ < 0) return false;
        pollRead(left < 20 ? left : 20);
        if (in_.size() >= n) return true;
    }
}

bool LoopbackServer::readFrame(Frame& frame, int timeoutMs) {
    if (!waitReceived(inTaken_ + wire::kHeaderSize, timeoutMs)) return false;
    const uint8_t* h = in_.data() + inTaken_;
    // The body length is three bytes, low byte first: 0x2C 0x01 0x00 means 300. If the body does
    // not come in time, inTaken_ is unchanged and a later call can try the same frame again.
    uint32_t length = h[2] | (h[3] << 8) | (h[4] << 16);
    if (!waitReceived(inTaken_ + wire::kHeaderSize + length, timeoutMs)) return false;
    size_t used = 0;
    if (wire::cutFrame(in_.data() + inTaken_, in_.size() - inTaken_, 0xFFFFFF, frame, used) != wire::CutResult::Frame)
        return false;
    inTaken_ += used;
    return true;
}

void LoopbackServer::clearReceived() {
    pollRead(0);
    in_.clear();
    inTaken_ = 0;
}

void LoopbackServer::dropClient(bool reset) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (client_ < 0) return;
    if (reset) {
        // Lingering for zero seconds makes close send a reset instead of an orderly end.
        linger l{1, 0};
        setsockopt(client_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(client_);
    client_ = -1;
    // Chunks left for this client must not reach the next one.
    out_.clear();
}

void LoopbackServer::closeClient() {
    // dropClient discards the queue, so pending bytes get their chance first.
    waitSent();
    dropClient(false);
}

void LoopbackServer::resetClient() {
    waitSent();
    dropClient(true);
}

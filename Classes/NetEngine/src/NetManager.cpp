#include "NetManager.h"

#include "HeartBeat.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "PlayerManager.h"
#include "SocketAPI.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Log.h"
#include "engine/Value.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Ids of the last ten queued messages, for the error logs.
unsigned short s_RecentIds[10] = {};
int s_RecentIdx = 0;
// The id of the message that started the current block.
unsigned short s_BlockPacketId = 0;

void recordId(unsigned short id) {
    s_RecentIds[s_RecentIdx] = id;
    s_RecentIdx = (s_RecentIdx + 1) % 10;
}

void logRecent(const char* what) {
    engine::log("%s, Old Packet List[%d,%d,%d,%d,%d,%d,%d,%d,%d,%d], Idx=%d", what, s_RecentIds[0], s_RecentIds[1],
                s_RecentIds[2], s_RecentIds[3], s_RecentIds[4], s_RecentIds[5], s_RecentIds[6], s_RecentIds[7],
                s_RecentIds[8], s_RecentIds[9], s_RecentIdx);
}

bool isIPString(const std::string& host) {
    for (char c : host)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

unsigned int runTime() { return TimeManager::singleton()->RunTime(); }

// The send sequence's start value, agreed with the server: config.plist "Server" -> "SendSequenceStart".
unsigned char sequenceStart() {
    engine::ValueMap* config = UIConfig::sharedConfig();
    if (!config) return 0;
    auto server = config->find("Server");
    if (server == config->end() || server->second.getType() != engine::Value::Type::MAP) return 0;
    const engine::ValueMap& section = server->second.asValueMap();
    auto start = section.find("SendSequenceStart");
    if (start == section.end()) return 0;
    return static_cast<unsigned char>(start->second.asInt());
}

// Waits up to timeoutMs for fd to become readable or writable: >0 ready, 0 timed out, <0 failed.
int waitReady(int fd, int timeoutMs) {
    struct pollfd p;
    p.fd = fd;
    p.events = POLLIN | POLLOUT;
    p.revents = 0;
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r > 0 && (p.revents & (POLLIN | POLLOUT | POLLERR | POLLHUP)) == 0) return -1;
    return r;
}

} // namespace

NetManager* NetManager::Singleton() {
    static NetManager* instance = [] {
        auto* m = new NetManager();
        m->init();
        m->Initial(nullptr);
        return m;
    }();
    return instance;
}

NetManager::NetManager()
    : m_SocketInputStream(&m_Socket, SocketInputStream::kDefaultCapacity, SocketInputStream::kDefaultLimit),
      m_SocketOutputStream(&m_Socket, SocketOutputStream::kDefaultCapacity, SocketOutputStream::kDefaultLimit) {
    m_SendSequence = sequenceStart();
}

NetManager::~NetManager() {
    dropQueue();
    m_Socket.close();
}

bool NetManager::Initial(void*) {
    m_ThreadRunning = false;
    m_pFactoryManager = PacketFactoryManager::singleton();
    return true;
}

void NetManager::Release() { m_Socket.close(); }

void NetManager::setNetEvent(engine::Ref* target, NetEventHandler onConnect, NetEventHandler onDisconnect,
                             NetErrorHandler onError) {
    m_Target = target;
    m_OnConnect = onConnect;
    m_OnDisconnect = onDisconnect;
    m_OnError = onError;
}

// ---- connecting ----

void NetManager::ConnectToServer(const char* host, int port) {
    bool expected = false;
    if (!m_ThreadRunning.compare_exchange_strong(expected, true)) return;
    m_Host = host ? host : "";
    m_Port = port;
    m_ThreadHost = m_Host;
    m_ThreadPort = port;
    if (++m_AttemptSerial == 0) m_AttemptSerial = 1;
    m_ThreadAttempt = m_AttemptSerial;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &NetManager::connectThreadMain, this) != 0) {
        m_ThreadRunning = false;
        engine::log("NetManager::ConnectToServer error.");
        return;
    }
    pthread_detach(thread);
    // The attempt starts here: messages sent from now on wait in the output ring until the
    // connection is up. A connection still open keeps its rings until it is closed.
    m_OpenAttempt = m_AttemptSerial;
    if (!m_Socket.isValid()) clearRings();
}

void NetManager::clearRings() {
    m_SocketInputStream.CleanUp();
    m_SocketOutputStream.CleanUp();
    m_SkipRemain = 0;
}

void* NetManager::connectThreadMain(void* arg) {
    static_cast<NetManager*>(arg)->connectThread();
    return nullptr;
}

void NetManager::connectThread() {
    std::string host = m_ThreadHost;
    int port = m_ThreadPort;
    const unsigned int attempt = m_ThreadAttempt;
    auto busy = [this] {
        int e = m_LastEvent.load();
        return e == SOCKETEVENT_CONNECTING || e == SOCKETEVENT_CONNECTED;
    };
    for (int i = 0; i < 31 && busy(); ++i) usleep(100 * 1000);
    if (busy()) {
        // The older connection belongs to the main thread: ask it to close it, and wait until it has
        // applied the resulting disconnected event.
        engine::log("关闭网络");
        m_CloseRequested = true;
        while (busy()) usleep(10 * 1000);
        // Closed (by the request or otherwise): a request left over must not close the next connection.
        m_CloseRequested = false;
    }
    unsigned int generation = m_Generation.load();
    postEvent(SOCKETEVENT_CONNECTING);

    Socket socket;
    int result = connectProcedure(socket, host, port, true);
    if (result == 1 && generation != m_Generation.load()) {
        // Close() ran while we were connecting: this connection is no longer wanted.
        socket.close();
        result = -8;
    }
    if (result == 1) {
        int fd = socket.release();
        postEvent(SOCKETEVENT_CONNECTED, fd, generation, host, attempt);
    } else {
        engine::log("ConnectThread return:%d", result);
        postEvent(SOCKETEVENT_ERROR, -1, generation, host, attempt);
        postEvent(SOCKETEVENT_DISCONNECTED, -1, 0, std::string(), attempt);
    }
    m_ThreadRunning = false;
}

int NetManager::connectProcedure(Socket& socket, std::string& host, int port, bool postEvents) {
    socket.close();
    if (!socket.create()) return -1;
    if (!isIPString(host)) {
        if (postEvents) postEvent(SOCKETEVENT_RESOLVING);
        char resolved[20] = {};
        if (!Socket::getIPWithHostName(host.c_str(), resolved, sizeof resolved)) {
            engine::log("解析域名失败！");
            return -2;
        }
        host = resolved;
    }
    errno = 0;
    socket.setNonBlocking(true);
    if (socket.connect(host.c_str(), static_cast<unsigned int>(port))) return 1;
    if (errno != EINPROGRESS) {
        engine::log("socket connect 错误码：%d", errno);
        return -3;
    }
    int ready = waitReady(socket.getSOCKET(), 5000);
    if (ready == 0) {
        errno = ETIMEDOUT;
        return -4;
    }
    if (ready < 0) {
        engine::log("select error: sockfd  not set");
        return -5;
    }
    int error = 0;
    socklen_t len = sizeof error;
    if (!SocketAPI::getsockopt_ex(socket.getSOCKET(), SOL_SOCKET, SO_ERROR, &error, &len)) error = errno;
    if (error != 0) {
        errno = error;
        return -7;
    }
    return 1;
}

int NetManager::doConnect(const char* host, int port) {
    m_Host = host ? host : "";
    m_Port = port;
    Socket socket;
    std::string resolved = m_Host;
    int result = connectProcedure(socket, resolved, port, false);
    if (result == 1) {
        m_Host = resolved;
        m_Socket.adopt(socket.release(), m_Host.c_str(), static_cast<unsigned int>(port));
    }
    return result;
}

void NetManager::postEvent(int type, int fd, unsigned int generation, const std::string& host, unsigned int attempt) {
    MyLockGuard guard(m_EventLock);
    m_Events.push_back(Event{type, fd, generation, host, attempt});
}

void NetManager::applyEvents() {
    // The connect thread's request to close the older connection; no attempt of ours is under way.
    if (m_CloseRequested.exchange(false)) closeConnection(false);
    for (;;) {
        Event event;
        {
            MyLockGuard guard(m_EventLock);
            if (m_Events.empty()) break;
            event = m_Events.front();
            m_Events.pop_front();
        }
        int previous = m_LastEvent.load();
        switch (event.type) {
        case SOCKETEVENT_RESOLVING:
            m_ConnectState = 1;
            break;
        case SOCKETEVENT_CONNECTING:
            m_ConnectState = 2;
            break;
        case SOCKETEVENT_CONNECTED:
            if (!event.host.empty()) m_Host = event.host;
            if (event.generation != m_Generation.load()) {
                // Close() ran after the connect thread's last look: the attempt is over.
                dropStaleConnected(event, previous);
                continue;
            }
            // Output sent while connecting waits in the ring and goes out now.
            m_Socket.adopt(event.fd, m_Host.c_str(), static_cast<unsigned int>(m_Port));
            endAttempt(event.attempt);
            // A new connection starts without a block.
            m_BlockEnd = 0;
            m_ConnectState = 3;
            if (m_Target && m_OnConnect) (m_Target->*m_OnConnect)(nullptr);
            break;
        case SOCKETEVENT_DISCONNECTED:
            applyDisconnected(event.attempt);
            break;
        case SOCKETEVENT_ERROR:
            if (!event.host.empty()) m_Host = event.host;
            applyError(previous, event.attempt);
            break;
        default:
            continue;
        }
        m_LastEvent = event.type == SOCKETEVENT_ERROR ? SOCKETEVENT_DISCONNECTED : event.type;
    }
}

void NetManager::endAttempt(unsigned int attempt) {
    // A callback may have started the next attempt already: only this one ends.
    if (attempt != 0 && attempt == m_OpenAttempt) m_OpenAttempt = 0;
}

void NetManager::applyError(int previous, unsigned int attempt) {
    endAttempt(attempt);
    m_ConnectState = 4;
    if (m_Target && m_OnError) (m_Target->*m_OnError)(nullptr, static_cast<SOCKETEVENT>(previous));
}

void NetManager::applyDisconnected(unsigned int attempt) {
    endAttempt(attempt);
    m_ConnectState = 0;
    if (m_Target && m_OnDisconnect) (m_Target->*m_OnDisconnect)(nullptr);
}

void NetManager::dropStaleConnected(const Event& event, int previous) {
    if (event.fd >= 0) SocketAPI::closesocket_ex(event.fd);
    // Nothing of the attempt reached the client: nothing to undo.
    if (previous != SOCKETEVENT_RESOLVING && previous != SOCKETEVENT_CONNECTING) return;
    // Its connecting state is in force: it ends as a failed attempt does, with an error and
    // then a disconnected event, unless Close() has already queued that disconnected event.
    applyError(previous, event.attempt);
    m_LastEvent = SOCKETEVENT_DISCONNECTED;
    bool queued = false;
    {
        MyLockGuard guard(m_EventLock);
        for (const Event& e : m_Events) {
            if (e.type == SOCKETEVENT_CONNECTING) break;  // a later attempt's
            if (e.type == SOCKETEVENT_DISCONNECTED) {
                queued = true;
                break;
            }
        }
    }
    if (!queued) applyDisconnected(event.attempt);
}

void NetManager::Close() { closeConnection(true); }

void NetManager::closeConnection(bool cancelConnecting) {
    int last = m_LastEvent.load();
    if (last == SOCKETEVENT_CONNECTING || last == SOCKETEVENT_CONNECTED) postEvent(SOCKETEVENT_DISCONNECTED);
    if (cancelConnecting) {
        ++m_Generation;
        m_OpenAttempt = 0;
    }
    m_Socket.close();
    clearRings();
    m_CanRead = m_CanWrite = false;
    dropQueue();
    m_BlockEnd = 0;
}

void NetManager::dropQueue() {
    std::deque<Packet*> queue;
    queue.swap(m_Queue);
    for (Packet* packet : queue) m_pFactoryManager->RemovePacket(packet);
}

// ---- the pump ----

void NetManager::Tick() {
    applyEvents();
    if (isConnected()) {
        Select();
    } else {
        m_CanRead = m_CanWrite = false;
    }
    ProcessInputStream();
    WaitPacket();
    ProcessCommands();
    unsigned int now = runTime();
    if (m_Socket.isValid() && now - m_LastHeartbeat > kHeartbeatInterval) {
        Packets::HeartBeat heartbeat;
        SendPacket(&heartbeat);
        m_LastHeartbeat = now;
    }
    ProcessOutput();
}

bool NetManager::Select() {
    m_CanRead = m_CanWrite = false;
    if (!m_Socket.isValid()) return true;
    // poll rather than select: a descriptor above FD_SETSIZE must not overrun an fd_set.
    struct pollfd p;
    p.fd = m_Socket.getSOCKET();
    p.events = POLLIN | POLLOUT;
    p.revents = 0;
    if (::poll(&p, 1, 0) < 0) return false;
    // A hang-up or an error shows as readable: the next receive reports it.
    m_CanRead = (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    m_CanWrite = (p.revents & POLLOUT) != 0;
    return true;
}

int NetManager::ProcessInput() {
    if (!isConnected() || !m_CanRead) return 1;
    int result = m_SocketInputStream.Fill();
    if (result < 0) {
        engine::log("m_SocketInputStream.Fill ret %d %s,%s", result, "", strerror(errno));
        Close();
        return 0;
    }
    return 1;
}

int NetManager::ProcessOutput() {
    if (!isConnected() || m_SocketOutputStream.Length() == 0 || !m_CanWrite) return 1;
    if (m_SocketOutputStream.Flush() < 0) {
        Close();
        return 0;
    }
    return 1;
}

int NetManager::SendPacket(Packet* packet) { return Singleton()->doSendPacket(packet); }

int NetManager::doSendPacket(Packet* packet) {
    // Without a connection or an attempt under way there is nowhere to send it.
    if (!packet || (!m_Socket.isValid() && m_OpenAttempt == 0)) return 0;
    try {
        unsigned char sequence = m_SendSequence++;
        packet->SetPacketIndex(sequence);
        unsigned short id = packet->GetPacketID();
        unsigned int size = packet->GetPacketSize();
        if (size >= (1u << 24)) {
            engine::log("NetManager::SendPacket error.");
            return ProcessOutput();
        }
        SocketOutputStream& out = m_SocketOutputStream;
        // Room for the whole frame first, so that nothing of it leaves before it is complete.
        if (!out.Reserve(size + 6)) {
            engine::log("NetManager::SendPacket error.");
            return ProcessOutput();
        }
        unsigned int before = out.Length();
        out.BeginFrame();
        out.WriteWord(id);
        out.WriteDWord(size | (static_cast<unsigned int>(sequence) << 24));
        packet->Write(out);
        out.EndFrame();
        unsigned int grown = out.Length() - before;
        if (grown != size + 6) {
            engine::log("写封包错误，包号：%d，应写长度=%d，实写长度=%d", id, size + 6, grown);
            Close();
            return 0;
        }
        out.XorTail(size, sequence);
    } catch (...) {
        m_SocketOutputStream.EndFrame();
        engine::log("NetManager::SendPacket error.");
    }
    return ProcessOutput();
}

void NetManager::ProcessInputStream() { cutFrames(true); }

unsigned int NetManager::FeedInput(const void* data, unsigned int n) {
    SocketInputStream& in = m_SocketInputStream;
    if (in.Attach(data, n) == 0) return 0;
    // Whole frames are read where they lie, unscrambled straight into their messages; only the
    // part of a frame that waits for its rest is copied into the ring. A close drops the lent
    // bytes too; a pause leaves the rest to the caller.
    Cut cut;
    do {
        cut = cutFrames(false);
    } while (cut == Cut::Dropped);
    return in.Detach(cut == Cut::Waiting);
}

NetManager::Cut NetManager::cutFrames(bool receive) {
    // The message being read, if any: returned to the registry when its reader throws.
    Packet* reading = nullptr;
    try {
        if (receive) ProcessInput();
        SocketInputStream& in = m_SocketInputStream;
        for (;;) {
            // About a ring's worth a pass, as a receive takes: the queue runs before the rest is cut.
            if (!receive && in.LentRead() >= in.GetBuffLen()) return Cut::Paused;
            if (m_SkipRemain > 0) {
                // A rejected frame from an earlier tick: discard its bytes as they arrive.
                unsigned int k = in.Length() < m_SkipRemain ? in.Length() : m_SkipRemain;
                if (k > 0) in.Skip(k);
                m_SkipRemain -= k;
                if (m_SkipRemain > 0) return Cut::Waiting;
            }
            unsigned char header[6];
            if (!in.Peek(reinterpret_cast<char*>(header), 6)) return Cut::Waiting;
            unsigned short id = static_cast<unsigned short>(header[0] | (header[1] << 8));
            unsigned int length = header[2] | (header[3] << 8) | (header[4] << 16);
            unsigned char sequence = header[5];
            unsigned int total = length + 6;
            auto dropFrame = [&] {
                unsigned int k = in.Length() < total ? in.Length() : total;
                in.Skip(k);
                m_SkipRemain = total - k;
            };
            if (id >= PacketFactoryManager::kSize) {
                logRecent("Invalid Packet");
                engine::log("Invalid Packet[%d]!", id);
                dropFrame();
                return Cut::Dropped;
            }
            unsigned int maxSize = m_pFactoryManager->GetPacketMaxSize(id);
            if (length > maxSize) {
                logRecent("Packet size error");
                engine::log("Packet size error![ID=%d](%d>%d)", id, length, maxSize);
                dropFrame();
                return Cut::Dropped;
            }
            if (total > kMaxFrameBytes) {
                engine::log("Packet too large, connection closed![ID=%d](%u)", id, length);
                Close();
                return Cut::Closed;
            }
            if (in.Length() < total) {
                // Wait for the rest; make sure the ring can hold the whole frame.
                if (total >= in.GetBuffLen() && !in.Reserve(total)) {
                    engine::log("Packet too large, connection closed![ID=%d](%u)", id, length);
                    Close();
                    return Cut::Closed;
                }
                return Cut::Waiting;
            }
            Packet* packet = m_pFactoryManager->CreatePacket(id);
            if (!packet) {
                logRecent("Create Packet error");
                in.Skip(total);
                return Cut::Dropped;
            }
            packet->SetPacketIndex(sequence);
            unsigned int before = in.Length();
            reading = packet;
            // The body is unscrambled as the reader copies it out: one pass over its bytes.
            int result = in.ReadPacket(packet, sequence);
            reading = nullptr;
            unsigned int consumed = before - in.Length();
            if (result == 0) {
                logRecent("Read Packet error");
                engine::log("Read Packet error!");
                m_pFactoryManager->RemovePacket(packet);
                Close();
                return Cut::Closed;
            }
            if (in.BodyOverrun() || consumed != total) {
                unsigned int shown = in.BodyOverrun() ? total + in.BodyOverrunBytes() : consumed;
                engine::log("读消息包错误，包号：%d，应读长度：%d，实读长度：%d，连接将关闭", id, total, shown);
                unsigned int rest = total - consumed;
                m_pFactoryManager->RemovePacket(packet);
                if (!in.BodyOverrun() && rest >= 1 && rest <= 1023) {
                    in.Skip(rest);
                    return Cut::Dropped;
                }
                Close();
                return Cut::Closed;
            }
            recordId(id);
            m_Queue.push_back(packet);
        }
    } catch (...) {
        engine::log("NetManager::ProcessInputStream except!");
        // Where the reader stopped inside its frame is unknown: nothing after it can be cut.
        if (reading) m_pFactoryManager->RemovePacket(reading);
        Close();
    }
    return Cut::Closed;
}

void NetManager::ProcessCommands() {
    unsigned int now = runTime();
    size_t position = 0;
    while (position < m_Queue.size()) {
        Packet* packet = m_Queue[position];
        unsigned short id = packet->GetPacketID();
        bool blocking = m_pFactoryManager->isBlockPacketID(id);
        bool held = blocking && m_BlockEnd != 0 && m_BlockEnd > now;
        if (held) {
            ++position;
            continue;
        }
        if (blocking) {
            m_BlockEnd = 0;
            s_BlockPacketId = id;
        }
        m_Queue.erase(m_Queue.begin() + static_cast<long>(position));
        if (blocking) BlockProcess(kDefaultBlockMs);
        m_ExecutingId = id;
        int result = PACKET_EXE_CONTINUE;
        try {
            result = packet->Execute(PlayerManager::Myself());
        } catch (...) {
            engine::log("NetManager::ProcessCommands packet execute except! %d", m_ExecutingId);
            result = PACKET_EXE_CONTINUE;
        }
        m_ExecutingId = 0;
        if (result != PACKET_EXE_NOTREMOVE) m_pFactoryManager->RemovePacket(packet);
    }
}

// ---- blocking ----

void NetManager::BlockProcess(int ms) {
    NetManager* self = Singleton();
    if (ms != 0) {
        self->m_BlockEnd = runTime() + static_cast<unsigned int>(ms);
        if (self->m_BlockEnd == 0) self->m_BlockEnd = 1;
        return;
    }
    if (self->m_ExecutingId != 0 && !self->m_pFactoryManager->isBlockPacketID(self->m_ExecutingId))
        engine::log("警告：当前正在处理的封包ID不在阻塞列表中，可能为非正常解除阻塞，ID=%d", self->m_ExecutingId);
    self->m_BlockEnd = 0;
}

void NetManager::UnblockProcess(unsigned short id) {
    NetManager* self = Singleton();
    unsigned short current = getBlockPacketId();
    if (id != current) {
        engine::log("警告：当前要解除阻塞的封包(%d)和正在阻塞的封包(%d)不一致!", id, current);
        return;
    }
    if (self->m_ExecutingId != 0 && !self->m_pFactoryManager->isBlockPacketID(self->m_ExecutingId)) {
        engine::log("警告：当前正在处理的封包ID不在阻塞列表中，可能为非正常解除阻塞，ID=%d", self->m_ExecutingId);
        return;
    }
    self->m_BlockEnd = 0;
}

unsigned short NetManager::getBlockPacketId() {
    return Singleton()->m_BlockEnd != 0 ? s_BlockPacketId : 0;
}

// ---- settings ----

void UIConfig::saveNetBytes() {
    // Totals seen at the previous call; only their low 32 bits count.
    static unsigned int lastSent = 0;
    static unsigned int lastRecv = 0;
    NetManager* net = NetManager::Singleton();
    unsigned int sent = static_cast<unsigned int>(net->getSendBytes());
    unsigned int recv = static_cast<unsigned int>(net->getRecvBytes());
    sendBytes = static_cast<int>(static_cast<unsigned int>(sendBytes) + (sent - lastSent));
    recvBytes = static_cast<int>(static_cast<unsigned int>(recvBytes) + (recv - lastRecv));
    lastSent = sent;
    lastRecv = recv;
    writeInt("SendBytes", sendBytes);
    writeInt("RecvBytes", recvBytes);
}

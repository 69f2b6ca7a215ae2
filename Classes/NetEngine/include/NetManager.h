#pragma once
// The client's one connection to the game server: connect thread, socket events applied on the main
// thread, the per-frame pump (read, cut frames, execute, heartbeat, write), and message blocking.
// Everything but the connect thread's own work runs on the main thread.
#include "MyLock.h"
#include "Socket.h"
#include "SocketInputStream.h"
#include "SocketOutputStream.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace engine { class Ref; }
class Packet;
class PacketFactoryManager;

enum SOCKETEVENT {
    SOCKETEVENT_NONE = 0,
    SOCKETEVENT_RESOLVING = 1,
    SOCKETEVENT_CONNECTING = 2,
    SOCKETEVENT_CONNECTED = 3,
    SOCKETEVENT_DISCONNECTED = 4,
    SOCKETEVENT_ERROR = 9,
};

// Connection callbacks: member functions of the target object.
typedef void (engine::Ref::*NetEventHandler)(engine::Ref* object);
typedef void (engine::Ref::*NetErrorHandler)(engine::Ref* object, SOCKETEVENT event);

class NetManager {
public:
    // The one manager, made on first use; never destroyed.
    static NetManager* Singleton();
    // Frames the message and writes it at once; while connecting it waits in the output ring, and
    // with neither a connection nor an attempt under way it is dropped. The caller keeps it.
    static int SendPacket(Packet* packet);
    // Ends the block only when id is the current blocking id (and the executing message, if any, blocks).
    static void UnblockProcess(unsigned short id);
    // Holds blocking messages for ms milliseconds (replacing any block); 0 ends the block.
    static void BlockProcess(int ms);
    // The id of the message that started the block while one is set, else 0.
    static unsigned short getBlockPacketId();

    virtual bool Initial(void* arg);
    // The per-frame step.
    virtual void Tick();
    // Closes the socket.
    virtual void Release();
    virtual ~NetManager();

    bool init() { return true; }

    // Starts a connect thread unless one runs; the outcome arrives as events.
    void ConnectToServer(const char* host, int port);
    // Runs the connect procedure on the calling thread (no caller in the client); 1 or a negative code.
    int doConnect(const char* host, int port);
    // Registers the callback target and its three handlers.
    void setNetEvent(engine::Ref* target, NetEventHandler onConnect, NetEventHandler onDisconnect,
                     NetErrorHandler onError);
    // The object the callbacks go to, or null.
    engine::Ref* getNetEventTarget() const { return m_Target; }
    // Frames one message into the output ring and runs the output step.
    int doSendPacket(Packet* packet);
    // Reads from the socket and turns every complete frame into a queued message.
    void ProcessInputStream();
    // The same over bytes in memory instead of the socket, as if it had just received them: the
    // complete frames are queued, a last part frame kept for its rest. Returns the bytes taken: about
    // a ring's worth of frames at a time, so the caller runs the queue and hands in the rest.
    // For tests, fuzzers and benchmarks.
    unsigned int FeedInput(const void* data, unsigned int n);
    // Executes the queued messages in order, holding blocking ones while a block is in force.
    void ProcessCommands();
    // Sends pending output when connected; 0 when the connection broke.
    int ProcessOutput();
    // Fills the input ring when connected and readable; 0 when the connection broke.
    int ProcessInput();
    // Zero-timeout poll of the socket.
    bool Select();
    // Posts disconnected (when connecting or connected), closes the socket, empties the rings and the queue.
    void Close();
    void WaitConnecting() {}
    void WaitPacket() {}

    uint64_t getRecvBytes() const { return m_SocketInputStream.GetRecvAllBytes(); }
    uint64_t getSendBytes() const { return m_SocketOutputStream.GetSendAllBytes(); }
    // The host text (after a connection to a host name, the resolved dotted address).
    std::string getServerAddr() const { return m_Host; }
    int getServerPort() const { return m_Port; }

    // 0 idle or closed, 1 resolving, 2 connecting, 3 connected, 4 failed.
    int getConnectState() const { return m_ConnectState; }
    // The last applied socket event.
    SOCKETEVENT getLastEvent() const { return static_cast<SOCKETEVENT>(m_LastEvent.load()); }
    // True while a connect thread runs.
    bool isConnecting() const { return m_ThreadRunning.load(); }
    // Received messages waiting to be executed.
    size_t getQueueLength() const { return m_Queue.size(); }
    // True while the main thread's socket has a descriptor.
    bool isSocketOpen() const { return m_Socket.isValid(); }
    // Bytes of a rejected frame still to be discarded as they arrive.
    unsigned int getSkipRemain() const { return m_SkipRemain; }
    // The next sequence byte a sent frame will carry.
    unsigned char getSendSequence() const { return m_SendSequence; }

    // Largest frame (header included) accepted at all; larger ones close the connection.
    static constexpr unsigned int kMaxFrameBytes = 1u << 20;
    static constexpr unsigned int kHeartbeatInterval = 30000;
    static constexpr int kDefaultBlockMs = 3000;

    SocketInputStream m_SocketInputStream;

private:
    NetManager();
    struct Event {
        int type;
        int fd;
        unsigned int generation;
        std::string host;
        unsigned int attempt;  // the connect thread's attempt, 0 for Close()'s event
    };
    static void* connectThreadMain(void* arg);
    void connectThread();
    // The connect procedure on a socket of the connect thread's own; 1 or a negative code.
    int connectProcedure(Socket& socket, std::string& host, int port, bool postEvents);
    void postEvent(int type, int fd = -1, unsigned int generation = 0, const std::string& host = std::string(),
                   unsigned int attempt = 0);
    void applyEvents();
    void endAttempt(unsigned int attempt);
    void applyError(int previous, unsigned int attempt);
    void applyDisconnected(unsigned int attempt);
    // A connected event of an attempt that Close() ended: its socket is closed, no state changes.
    void dropStaleConnected(const Event& event, int previous);
    void clearRings();
    // Why a cutting pass ended: the next frame is not all there (everything held is kept for it), a
    // bad frame was dropped, a ring's worth of lent bytes was cut, or the connection was closed.
    enum class Cut { Waiting, Dropped, Paused, Closed };
    // Cuts the complete frames held (after a receive from the socket when `receive`) into the queue.
    Cut cutFrames(bool receive);
    // Close(); cancelConnecting also makes a connect thread under way give up its connection.
    void closeConnection(bool cancelConnecting);
    void dropQueue();
    bool isConnected() const { return m_ConnectState == 3; }

    Socket m_Socket;
    SocketOutputStream m_SocketOutputStream;
    PacketFactoryManager* m_pFactoryManager = nullptr;
    std::deque<Packet*> m_Queue;
    // What the last poll found ready.
    bool m_CanRead = false;
    bool m_CanWrite = false;
    std::string m_Host;
    int m_Port = 0;
    std::string m_ThreadHost;
    int m_ThreadPort = 0;

    engine::Ref* m_Target = nullptr;
    NetEventHandler m_OnConnect = nullptr;
    NetEventHandler m_OnDisconnect = nullptr;
    NetErrorHandler m_OnError = nullptr;

    MyLock m_EventLock;
    std::deque<Event> m_Events;
    std::atomic<int> m_LastEvent{0};
    std::atomic<bool> m_ThreadRunning{false};
    std::atomic<bool> m_CloseRequested{false};
    // Bumped by every Close(): a connect thread started before it gives up its socket.
    std::atomic<unsigned int> m_Generation{0};
    int m_ConnectState = 0;
    // The attempt from ConnectToServer until its outcome is applied or Close(), else 0: messages
    // sent meanwhile wait in the output ring (main thread only).
    unsigned int m_OpenAttempt = 0;
    unsigned int m_AttemptSerial = 0;
    // The attempt the connect thread runs, handed over like its host and port.
    unsigned int m_ThreadAttempt = 0;

    unsigned char m_SendSequence = 0;
    unsigned int m_LastHeartbeat = 0;
    unsigned int m_BlockEnd = 0;
    unsigned short m_ExecutingId = 0;
    // Bytes of a rejected frame still to discard as they arrive.
    unsigned int m_SkipRemain = 0;
};

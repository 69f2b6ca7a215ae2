// Frames on a real loopback connection: the wire vectors, scrambling, cutting and every drop or
// close rule of the receive path, with its log line.
#include "NetTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nettest;
using Frame = LoopbackServer::Frame;

namespace {

// The tests use ConnectedTest's own members: `net` is the manager under test, `server` the peer at
// the other end, and `recorder` collects the connection callbacks. Nothing is added here, which is
// why a test that needs a new connection halfway calls the base class's TearDown and SetUp itself.
class FrameTest : public ConnectedTest {};

} // namespace

// ---- sending ----

TEST_F(FrameTest, SendVectors) {
    // HeartBeat with sequence s is 2E 00 00 00 00 s.
    unsigned char s = net->getSendSequence();
    // The sequence is read before the send because sending takes the current value, stamps it into
    // the packet and moves on to the next.
    Packets::HeartBeat heartbeat;
    EXPECT_NE(NetManager::SendPacket(&heartbeat), 0);
    EXPECT_EQ(heartbeat.GetPacketIndex(), s);
    ASSERT_TRUE(server.waitReceived(6));
    EXPECT_EQ(server.received(), (std::vector<uint8_t>{0x2E, 0, 0, 0, 0, s}));

    // Id 258, body 41 42, sequence 0x10 travels as 02 01 02 00 00 10 51 52.
    while (net->getSendSequence() != 0x10) NetManager::SendPacket(&heartbeat);
    server.waitReceived(server.received().size(), 100);
    server.clearReceived();
    // The id 258 is 0x0102 and travels low byte first as 02 01; the body length 2 fills three
    // bytes, 02 00 00. The sequence byte doubles as the key for the body, so 0x41 and 0x42 leave
    // as 0x51 and 0x52 while the header stays readable.
    OutPacket ab(258, {0x41, 0x42});
    NetManager::SendPacket(&ab);
    ASSERT_TRUE(server.waitReceived(8));
    EXPECT_EQ(server.received(), (std::vector<uint8_t>{0x02, 0x01, 0x02, 0x00, 0x00, 0x10, 0x51, 0x52}));

    // 255 is followed by 0.
    while (net->getSendSequence() != 0xFF) NetManager::SendPacket(&heartbeat);
    server.waitReceived(server.received().size(), 100);
    server.clearReceived();
    NetManager::SendPacket(&heartbeat);
    NetManager::SendPacket(&heartbeat);
    ASSERT_TRUE(server.waitReceived(12));
    EXPECT_EQ(server.received(), (std::vector<uint8_t>{0x2E, 0, 0, 0, 0, 0xFF, 0x2E, 0, 0, 0, 0, 0x00}));
}

TEST_F(FrameTest, LargeFrameLeavesWholeAndScrambledOverItsBodyOnly) {
    // 70000 is 0x011170, so the length needs its third byte. A length cut to 16 bits would
    // announce 4464 bytes.
    std::vector<uint8_t> body = pattern(70000, 3);
    OutPacket big(258, body);
    unsigned char s = net->getSendSequence();
    NetManager::SendPacket(&big);
    Frame f;
    // The short wait inside readFrame lets the pump go on ticking between tries.
    ASSERT_TRUE(pumpUntil([&] { return server.readFrame(f, 1); }, 10000));
    EXPECT_EQ(f.id, 258);
    EXPECT_EQ(f.sequence, s);
    EXPECT_EQ(f.body, body);
}

TEST_F(FrameTest, BodyWrittenWithAnotherLengthClosesTheConnection) {
    LogRecorder log;
    // The last argument makes the packet announce one byte more than it writes. With the six
    // header bytes the announced length is 6 + 3 = 9 and the written one 6 + 2 = 8, the two
    // numbers in the log line.
    OutPacket liar(258, {1, 2}, +1);
    EXPECT_EQ(NetManager::SendPacket(&liar), 0);
    EXPECT_TRUE(log.contains("写封包错误，包号：258，应写长度=9，实写长度=8"));
    EXPECT_TRUE(waitClosed());
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"disconnect"}));
    // Nothing of the broken frame reached the server.
    server.waitReceived(1, 50);
    EXPECT_TRUE(server.received().empty());
    // Without a socket a message is dropped without a word.
    OutPacket ok(258, {1});
    EXPECT_EQ(NetManager::SendPacket(&ok), 0);
}

// ---- receiving ----

TEST_F(FrameTest, ReceivedFrameIsUnscrambledReadAndExecutedWithItsKey) {
    deliverAndTick(frame(kEcho, {0x41, 0x42}, 0x10));
    ASSERT_EQ(probes().executed.size(), 1u);
    EXPECT_EQ(probes().executed[0].id, kEcho);
    EXPECT_EQ(probes().executed[0].body, (std::vector<uint8_t>{0x41, 0x42}));
    EXPECT_EQ(probes().executed[0].sequence, 0x10);
}

namespace {

// One row of the failure table: every string in `logs` must occur in the log, and `closes` tells
// whether the connection must go or survive the frame.
struct DropCase {
    const char* what;
    std::vector<uint8_t> bad;
    std::vector<const char*> logs;
    bool closes;
};

} // namespace

// Each bad frame is followed by a good one: kept rows cut the good one on the next tick,
// closed rows lose it with the connection.
TEST_F(FrameTest, FailureTable) {
    // Lengths in the read errors include the six header bytes. kReadTwo takes two body bytes, so
    // its read length is 8: a body of 1025 gives 1031 - 8 = 1023 unread bytes and the connection
    // stays, 1026 gives 1024 and it closes. Reading too far closes it even for a few bytes, here
    // 16 against 10. An id without a factory has a maximum of 0, so a single body byte already
    // fails the size check.
    std::vector<DropCase> cases = {
        {"id 400", frame(400, {1, 2, 3}), {"Invalid Packet, Old Packet List[", "Invalid Packet[400]!"}, false},
        {"body over the maximum", frame(kSmall, pattern(11)),
         {"Packet size error, Old Packet List[", "Packet size error![ID=300](11>10)"}, false},
        {"id without a factory", frame(kNoFactory, {7}), {"Packet size error![ID=350](1>0)"}, false},
        {"no message for the id", frame(kNoCreate, {1}), {"Create Packet error, Old Packet List["}, false},
        {"read fails", frame(kFailRead, {1}), {"Read Packet error, Old Packet List[", "Read Packet error!"}, true},
        {"reader throws", frame(kReadThrows, {1, 2, 3}), {"NetManager::ProcessInputStream except!"}, true},
        {"read short by 5", frame(kReadTwo, pattern(7)),
         {"读消息包错误，包号：302，应读长度：13，实读长度：8，连接将关闭"}, false},
        {"read short by 1023", frame(kReadTwo, pattern(1025)), {"读消息包错误，包号：302，应读长度：1031，实读长度：8"}, false},
        {"read short by 1024", frame(kReadTwo, pattern(1026)), {"读消息包错误，包号：302，应读长度：1032，实读长度：8"}, true},
        {"read long", frame(kReadTen, pattern(4)), {"读消息包错误，包号：303，应读长度：10，实读长度：16"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that closed the connection leaves a state other than 3, so the next row needs a
        // new one. Rows that keep it share the connection.
        if (net->getConnectState() != 3) {
            ConnectedTest::TearDown();
            ConnectedTest::SetUp();
        }
        probes().reset();
        LogRecorder log;
        deliverAndTick(concat({c.bad, frame(kEcho, {0xAB})}));
        for (const char* line : c.logs) EXPECT_TRUE(log.contains(line)) << line;
        // This holds for kept rows too: the pass stops at the bad frame, so the good one is still
        // waiting. No live probe may remain either, so a message made for the bad frame has to be
        // given back.
        EXPECT_TRUE(probes().executed.empty());
        EXPECT_EQ(probes().alive, 0);
        if (c.closes) {
            EXPECT_TRUE(waitClosed());
            EXPECT_EQ(recorder.calls, (std::vector<std::string>{"disconnect"}));
            EXPECT_TRUE(probes().executed.empty());
        } else {
            // The good frame comes out only if the bad one was skipped to its exact end, including
            // body bytes its reader left unread.
            net->Tick();
            EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kEcho}));
            EXPECT_EQ(net->getConnectState(), 3);
        }
    }
}

TEST_F(FrameTest, BodyAtTheMaximumIsReadAndFramesRunInOrder) {
    // Four frames go in but three ids are expected, because the heartbeat is no probe and leaves
    // no entry in `executed`.
    deliverAndTick(concat({frame(kSmall, pattern(10)), frame(kEcho, {}), frame(Packets::HeartBeat().GetPacketID(), {}),
                           frame(kEcho, {9})}));
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kSmall, kEcho, kEcho}));
    EXPECT_EQ(probes().executed[0].body, pattern(10));
}

TEST_F(FrameTest, FrameSplitAcrossManyReads) {
    std::vector<uint8_t> bytes = frame(kEcho, pattern(40), 0x5A);
    // The loop stops one byte early: the frame has 6 + 40 = 46 bytes, and 45 are in the ring when
    // it ends.
    for (size_t k = 0; k + 1 < bytes.size(); ++k) {
        deliverAndTick({bytes[k]});
        ASSERT_TRUE(probes().executed.empty()) << "after byte " << k;
    }
    // A header that has arrived without its body is left as it is.
    EXPECT_EQ(net->m_SocketInputStream.Length(), bytes.size() - 1);
    deliverAndTick({bytes.back()});
    ASSERT_EQ(probes().executed.size(), 1u);
    EXPECT_EQ(probes().executed[0].body, pattern(40));
    EXPECT_EQ(net->m_SocketInputStream.Length(), 0u);
}

TEST_F(FrameTest, FrameAcrossTheRingEnd) {
    // Move the ring's head to a few bytes before the end with padding frames, so that the next
    // frame's header and body both wrap.
    for (unsigned int stop : {3u, 8u}) {
        SCOPED_TRACE(stop);
        SocketInputStream& in = net->m_SocketInputStream;
        unsigned int cap = in.GetBuffLen();
        // Adding `cap` before subtracting the head keeps the unsigned sum from going below zero.
        // With cap 100, head 10 and stop 3 the distance is (97 + 90) % 100 = 87. A distance under
        // six cannot be filled by a frame, as the header alone takes six, so the head then goes
        // round once more.
        unsigned int distance = (cap - stop + cap - in.GetHead()) % cap;
        if (distance < 6) distance += cap;
        std::vector<std::vector<uint8_t>> padding;
        while (distance > 0) {
            unsigned int size = distance >= 106 + 6 ? 106 : distance;
            // The remainder must be zero or at least six. At a distance of 108 a frame of 106
            // would leave 2, so one of 102 is used and a bare header fills the last 6.
            if (distance > 106 && distance < 106 + 6) size = distance - 6;
            padding.push_back(frame(kEcho, pattern(size - 6)));
            distance -= size;
        }
        // In slices well below the ring's size, so that the ring never fills up and grows.
        size_t done = 0;
        while (done < padding.size()) {
            std::vector<uint8_t> slice;
            size_t end = std::min(padding.size(), done + 200);
            for (size_t k = done; k < end; ++k) slice = concat({slice, padding[k]});
            deliver(slice);
            // The probes are not reset between slices, so the count to wait for is the running
            // total.
            ASSERT_TRUE(pumpUntil([&] { return probes().executed.size() == end; }));
            done = end;
        }
        ASSERT_EQ(in.GetHead(), cap - stop);
        probes().reset();
        // With 3 bytes before the end the header itself is split; with 8 the header fits and the
        // body is split after two bytes. The frame has 56 bytes, so the head ends at 53 or 48,
        // below the 64 checked.
        deliverAndTick(frame(kEcho, pattern(50, 7), 0xC3));
        ASSERT_EQ(probes().executed.size(), 1u);
        EXPECT_EQ(probes().executed[0].body, pattern(50, 7));
        EXPECT_LT(in.GetHead(), 64u);
        probes().reset();
    }
}

TEST_F(FrameTest, OversizedBodyIsSkippedAsItArrivesWithoutBuffering) {
    LogRecorder log;
    // The ring may already be larger than the default limit, so its starting size is allowed for
    // in the check below.
    unsigned int capBefore = net->m_SocketInputStream.GetBuffLen();
    std::vector<uint8_t> bytes = concat({frame(kSmall, pattern(300000)), frame(kEcho, {1, 2})});
    server.sendBytes(bytes);
    ASSERT_TRUE(pumpUntil([&] { return !probes().executed.empty(); }, 20000));
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kEcho}));
    // One log line for the whole frame, although its body is dropped over many reads: the bytes
    // still to skip are carried from one pass to the next.
    EXPECT_EQ(log.countContaining("Packet size error![ID=300](300000>10)"), 1u);
    // Fill may grow the ring up to its limit when it finds it full, never to the frame's size.
    EXPECT_LE(net->m_SocketInputStream.GetBuffLen(), std::max(capBefore, SocketInputStream::kDefaultLimit));
    EXPECT_EQ(net->getConnectState(), 3);
}

TEST_F(FrameTest, LargestFiniteMaximumIsAcceptedAndOneMoreIsDropped) {
    LogRecorder log;
    server.sendBytes(concat({frame(kLarge, pattern(194131), 0x77), frame(kLarge, pattern(194132)), frame(kEcho, {5})}));
    ASSERT_TRUE(pumpUntil([&] { return probes().executed.size() == 2; }, 20000));
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kLarge, kEcho}));
    EXPECT_EQ(probes().executed[0].body, pattern(194131));
    EXPECT_TRUE(log.contains("Packet size error![ID=309](194132>194131)"));
}

TEST_F(FrameTest, UnboundedIdsAcceptUpToOneMebibyte) {
    server.sendBytes(frame(kUnbounded, pattern(300000)));
    ASSERT_TRUE(pumpUntil([&] { return probes().executed.size() == 1; }, 20000));
    EXPECT_EQ(probes().executed[0].body, pattern(300000));

    LogRecorder log;
    // Only a header is sent, so the decision falls before any body arrives. With its six bytes the
    // frame would be one byte over kMaxFrameBytes.
    deliverAndTick(LoopbackServer::encodeHeader(kUnbounded, NetManager::kMaxFrameBytes - 5));
    EXPECT_TRUE(log.contains("Packet too large, connection closed![ID=305]"));
    EXPECT_TRUE(waitClosed());
}

TEST_F(FrameTest, HandlerExceptionIsLoggedAndThePassGoesOn) {
    LogRecorder log;
    deliverAndTick(concat({frame(kThrows, {}), frame(kEcho, {1})}));
    EXPECT_TRUE(log.contains("NetManager::ProcessCommands packet execute except! 310"));
    // The throwing message is listed too, since the probe records it before its exception leaves
    // the handler.
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kThrows, kEcho}));
}

TEST_F(FrameTest, HandlerResultThreeKeepsTheMessage) {
    Packet* kept = nullptr;
    // A result of 3 passes the message to the handler: the queue does not give it back, and
    // whoever kept it must call RemovePacket, as done below.
    probes().onExecute[kEcho] = [&](ProbePacket* p) {
        kept = p;
        return 3;
    };
    deliverAndTick(frame(kEcho, {1}));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(probes().alive, 1);
    PacketFactoryManager::singleton()->RemovePacket(kept);
    EXPECT_EQ(probes().alive, 0);
}

TEST_F(FrameTest, CloseReturnsQueuedMessages) {
    // Two blocking messages: the second stays queued behind the block until Close drops it.
    deliverAndTick(concat({frame(kBlockA, {}), frame(kBlockB, {})}));
    EXPECT_EQ(net->getQueueLength(), 1u);
    // The first message has run and been given back, so the one still alive is the queued one.
    EXPECT_EQ(probes().alive, 1);
    net->Close();
    EXPECT_EQ(net->getQueueLength(), 0u);
    EXPECT_EQ(probes().alive, 0);
}

// Frames handed to the manager from memory: whole frames are read where they lie, the rest waits
// in the ring, and either way the messages must come out as after a receive.
#include "NetTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nettest;

namespace {

class FeedInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testDir();
        installFakeClock();
        registerProbes();
    }
    void SetUp() override {
        net = NetManager::Singleton();
        resetNet();
    }
    void TearDown() override { resetNet(); }

    // Hands bytes in until all are taken, cutting what the ring holds when it takes nothing.
    void handIn(const uint8_t* p, size_t n) {
        size_t done = 0;
        int idle = 0;
        while (done < n && idle < 4) {
            unsigned int k = net->FeedInput(p + done, static_cast<unsigned int>(n - done));
            done += k;
            if (k == 0) net->ProcessInputStream();
            idle = k == 0 ? idle + 1 : 0;
        }
        ASSERT_EQ(done, n);
    }
    // Cuts what is left after dropped frames (each pass stops at one) and runs the queue.
    void finish() {
        for (int k = 0; k < 8; ++k) net->ProcessInputStream();
        net->ProcessCommands();
    }
    // Moves the ring's head to `stop` bytes before its end with padding frames that pass through it.
    void moveHead(unsigned int stop) {
        SocketInputStream& in = net->m_SocketInputStream;
        unsigned int cap = in.GetBuffLen();
        unsigned int distance = (cap - stop + cap - in.GetHead()) % cap;
        if (distance < 6) distance += cap;
        std::vector<uint8_t> slice;
        while (distance > 0) {
            unsigned int size = distance >= 106 + 6 ? 106 : distance;
            if (distance > 106 && distance < 106 + 6) size = distance - 6;
            slice = concat({slice, frame(kEcho, pattern(size - 6))});
            distance -= size;
            // Well below the ring's size, so that it never fills up and grows.
            if (slice.size() > 20000 || distance == 0) {
                ASSERT_EQ(in.Feed(slice.data(), static_cast<unsigned int>(slice.size())), slice.size());
                net->ProcessInputStream();
                net->ProcessCommands();
                slice.clear();
            }
        }
        ASSERT_EQ(in.GetHead(), cap - stop);
        ASSERT_EQ(in.Length(), 0u);
        probes().reset();
    }

    NetManager* net = nullptr;
};

struct Wire {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<Executed> expected;
    // Offsets where the bytes are cut into separate hand-ins; every offset when empty.
    std::vector<size_t> cuts;
};

} // namespace

// Each wire goes in whole, cut once at each offset, and in pieces at every offset, with the ring's
// head at its start and a few bytes before its end (the part held then wraps): the messages,
// their bodies and their keys are the same every time, the drops happen once, the ring ends empty.
TEST_F(FeedInputTest, WholeSplitAndPartHeldGiveTheSameMessages) {
    std::vector<uint8_t> big = pattern(70000, 9);
    // More whole frames than any ring here holds: a hand-in takes them a ring's worth at a time.
    Wire many{"more frames than the ring holds", {}, {}, {1, 50001, 200000, 400001}};
    for (unsigned int k = 0; k < 8000; ++k) {
        std::vector<uint8_t> body = pattern(k % 101, static_cast<uint8_t>(k));
        std::vector<uint8_t> f = frame(kEcho, body, static_cast<uint8_t>(k));
        many.bytes.insert(many.bytes.end(), f.begin(), f.end());
        many.expected.push_back({kEcho, body, static_cast<uint8_t>(k)});
    }
    std::vector<Wire> wires = {
        {"small frames with drops",
         concat({frame(kEcho, pattern(40), 0x5A), frame(kEcho, {}, 0x01), frame(400, {1, 2, 3}),
                 frame(kSmall, pattern(11), 0x22), frame(kEcho, {0xAB}, 0xFF)}),
         {{kEcho, pattern(40), 0x5A}, {kEcho, {}, 0x01}, {kEcho, {0xAB}, 0xFF}},
         {}},
        {"a frame larger than the ring",
         concat({frame(kEcho, {7, 8}, 0x10), frame(kLarge, big, 0xC3), frame(kEcho, {5}, 0x11)}),
         {{kEcho, {7, 8}, 0x10}, {kLarge, big, 0xC3}, {kEcho, {5}, 0x11}},
         {1, 8, 9, 10, 13, 14, 15, 100, 32768, 65535, 65536, 65537, 70000 + 14 - 1, 70000 + 14, 70000 + 15,
          70000 + 20}},
        many,
    };
    for (const Wire& w : wires) {
        std::vector<size_t> cuts = w.cuts;
        if (cuts.empty())
            for (size_t k = 1; k < w.bytes.size(); ++k) cuts.push_back(k);
        // Each plan: the offsets the bytes are cut at.
        std::vector<std::vector<size_t>> plans = {{}};
        for (size_t c : cuts) plans.push_back({c});
        plans.push_back(cuts);
        for (unsigned int stop : {0u, 3u}) {
            for (const auto& plan : plans) {
                SCOPED_TRACE(std::string(w.what) + ", head " + std::to_string(stop) + " before the end, cut at " +
                             (plan.empty() ? std::string("nothing")
                                           : plan.size() == 1 ? std::to_string(plan[0]) : std::string("every offset")));
                if (stop > 0) moveHead(stop);
                LogRecorder log;
                size_t from = 0;
                for (size_t c : plan) {
                    handIn(w.bytes.data() + from, c - from);
                    from = c;
                }
                handIn(w.bytes.data() + from, w.bytes.size() - from);
                finish();
                ASSERT_EQ(probes().executed.size(), w.expected.size());
                for (size_t k = 0; k < w.expected.size(); ++k) {
                    EXPECT_EQ(probes().executed[k].id, w.expected[k].id) << k;
                    EXPECT_EQ(probes().executed[k].body, w.expected[k].body) << k;
                    EXPECT_EQ(probes().executed[k].sequence, w.expected[k].sequence) << k;
                }
                EXPECT_EQ(log.countContaining("Invalid Packet[400]!"), w.cuts.empty() ? 1u : 0u);
                EXPECT_EQ(net->m_SocketInputStream.Length(), 0u);
                EXPECT_EQ(net->getSkipRemain(), 0u);
                EXPECT_EQ(probes().alive, 0);
                probes().reset();
                if (HasFailure()) return;
            }
        }
    }
}

// A frame that closes the connection while it is read where it lies: the bytes handed in after
// it go with the connection, all of them count as taken, nothing is left in the ring.
TEST_F(FeedInputTest, CloseDropsTheBytesHandedInWithIt) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bad;
        const char* log;
    };
    std::vector<Case> cases = {
        {"read fails", frame(kFailRead, {1}), "Read Packet error!"},
        {"reader throws", frame(kReadThrows, {1, 2, 3}), "NetManager::ProcessInputStream except!"},
        {"read long", frame(kReadTen, pattern(4)), "读消息包错误，包号：303"},
        {"read short by 1024", frame(kReadTwo, pattern(1026)), "读消息包错误，包号：302"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        // The bad frame's first bytes are held already, so that its read spans the ring and the lent
        // bytes; the good frame before it is queued, and dropped with the connection.
        std::vector<uint8_t> bytes = concat({frame(kEcho, {1, 2, 3, 4}, 3), c.bad, frame(kEcho, {0xAB})});
        const unsigned int split = 10 + 3;
        ASSERT_EQ(net->FeedInput(bytes.data(), split), split);
        EXPECT_EQ(net->getQueueLength(), 1u);
        unsigned int rest = static_cast<unsigned int>(bytes.size() - split);
        EXPECT_EQ(net->FeedInput(bytes.data() + split, rest), rest);
        EXPECT_TRUE(log.contains(c.log)) << c.log;
        EXPECT_EQ(net->m_SocketInputStream.Length(), 0u);
        net->ProcessCommands();
        EXPECT_TRUE(probes().executed.empty());
        EXPECT_EQ(probes().alive, 0);
        probes().reset();
    }
}

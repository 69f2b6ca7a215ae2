// The socket layer and the two ring buffers, over a real loopback TCP connection.
#include "NetTestUtil.h"
#include "Socket.h"
#include "SocketAPI.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using nettest::LogRecorder;

namespace {

// A connected loopback pair: `client` is a non-blocking Socket, `peer` a plain descriptor.
struct TcpPair {
    Socket client;
    // -1 means already closed. A test that closes it by hand must set this, or the destructor
    // would close that number again, perhaps after it was given to another descriptor.
    int peer = -1;

    // Runs both ends on one thread: the kernel completes the connect from the listen backlog, so
    // connect returns before accept is called. A non-zero `sendBuffer` limits the client's send
    // buffer and the peer's receive buffer, which makes a partial send easy to provoke.
    explicit TcpPair(int sendBuffer = 0) {
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 1);
        // The port was left at 0, so the kernel picked a free one at bind; this reads it back for
        // connect and adopt.
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (sendBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        peer = ::accept(listener, nullptr, nullptr);
        if (sendBuffer > 0) setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &sendBuffer, sizeof sendBuffer);
        ::close(listener);
        client.adopt(fd, "127.0.0.1", ntohs(addr.sin_port));
        // Set only now, so that the connect above blocks until it is finished.
        client.setNonBlocking(true);
    }
    ~TcpPair() {
        if (peer >= 0) ::close(peer);
    }
    // A failed ASSERT leaves only this helper; the calling test carries on with the failure
    // recorded.
    void send(const std::vector<uint8_t>& b) { ASSERT_EQ(::send(peer, b.data(), b.size(), 0), (ssize_t)b.size()); }
    // Returns fewer than `n` bytes after five seconds, or more if more were waiting, since the
    // last recv takes whatever is there. Comparing the whole vector therefore catches missing and
    // surplus bytes alike.
    std::vector<uint8_t> readPeer(size_t n) {
        std::vector<uint8_t> out;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            uint8_t buf[65536];
            // MSG_DONTWAIT keeps the peer's blocking descriptor from holding up the deadline
            // check.
            ssize_t k = ::recv(peer, buf, sizeof buf, MSG_DONTWAIT);
            if (k > 0) out.insert(out.end(), buf, buf + k);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return out;
    }
    void resetPeer() {
        // Linger on with a time of zero makes close send a reset instead of the normal end of
        // stream, so the client sees an error and not a 0.
        linger l{1, 0};
        setsockopt(peer, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(peer);
        peer = -1;
    }
};

// Fills until `n` bytes are held (the loopback may deliver in pieces).
bool fillTo(SocketInputStream& in, unsigned int n) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // `n` must fit in the ring at its largest size, less the one byte kept free; otherwise the
    // loop ends with false at the deadline.
    while (in.Length() < n) {
        if (in.Fill() < 0 || std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Turns hex digits into bytes, for GBK text and for any other wire data. Spaces may stand between
// pairs but not inside one: "01 3412" gives 0x01, 0x34, 0x12.
std::vector<uint8_t> gbk(const char* hex) {
    std::vector<uint8_t> out;
    for (const char* p = hex; p[0] && p[1]; p += 2) {
        while (*p == ' ') ++p;
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    }
    return out;
}

// "中文" in GBK and in UTF-8.
const std::vector<uint8_t> kZhongWenGbk = {0xD6, 0xD0, 0xCE, 0xC4};
// Two characters take four bytes in GBK and six in UTF-8, so converted text can need more room
// than it took on the wire.
const std::string kZhongWenUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";

} // namespace

// ---- Socket / SocketAPI ----

TEST(SocketTest, ReceiveWouldBlockThenPeerClosedThenReset) {
    char buf[8];
    {
        TcpPair pair;
        // Nothing was sent and the socket is non-blocking, so an empty socket gives its own code,
        // distinct from the 0 of a closed peer and the -1 of a reset.
        EXPECT_EQ(pair.client.receive(buf, sizeof buf), SOCKET_ERROR_WOULDBLOCK);
        ::close(pair.peer);
        pair.peer = -1;
        // Gives the end of stream time to reach the client; without the pause the call could still
        // report that it would block.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(pair.client.receive(buf, sizeof buf), 0);
    }
    {
        TcpPair pair;
        // Closes with a reset and sets `peer` to -1, so the destructor leaves it alone.
        pair.resetPeer();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(pair.client.receive(buf, sizeof buf), -1);
    }
}

TEST(SocketTest, HostTextIsCutTo23AndCloseResetsEverything) {
    Socket s;
    ASSERT_TRUE(s.create());
    s.connect("123456789012345678901234567890", 80);  // not an address: fails, but the text is kept
    // 30 characters go in and the first 23 stay.
    EXPECT_EQ(std::string(s.getHost()), "12345678901234567890123");
    EXPECT_EQ(s.getPort(), 80u);
    s.close();
    // Close must wipe host, port and address as well as the descriptor, so a reused Socket shows
    // nothing of its former connection.
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.getSOCKET(), -1);
    EXPECT_STREQ(s.getHost(), "");
    EXPECT_EQ(s.getPort(), 0u);
    EXPECT_EQ(s.getHostIP(), 0u);
    s.close();  // closes nothing the second time
    EXPECT_EQ(s.getSOCKET(), -1);
}

// The query sorts failures into small codes: 0 for success, 1 for a descriptor that is not open, 2
// for an open one that is not a socket.
TEST(SocketTest, PendingErrorQueryCodes) {
    int error = 0;
    socklen_t len = sizeof error;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(SocketAPI::getsockopt_ex2(fd, SOL_SOCKET, SO_ERROR, &error, &len), 0);
    ::close(fd);
    EXPECT_EQ(SocketAPI::getsockopt_ex2(fd, SOL_SOCKET, SO_ERROR, &error, &len), 1);  // EBADF
    // Made only after the closed-descriptor check. POSIX hands out the lowest free number, so an
    // earlier pipe could take over `fd` and turn the expected 1 into a 2.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    EXPECT_EQ(SocketAPI::getsockopt_ex2(pipeFds[0], SOL_SOCKET, SO_ERROR, &error, &len), 2);  // ENOTSOCK
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(SocketTest, NonBlockingFlagAndResolver) {
    Socket s;
    ASSERT_TRUE(s.create());
    // A new socket starts out blocking; the mode is switched both ways to show that clearing the
    // flag works too.
    EXPECT_FALSE(s.isNonBlocking());
    s.setNonBlocking(true);
    EXPECT_TRUE(s.isNonBlocking());
    s.setNonBlocking(false);
    EXPECT_FALSE(s.isNonBlocking());

    // A dotted IPv4 address needs at most 15 characters and the NUL, so 20 bytes are enough.
    char ip[20];
    ASSERT_TRUE(Socket::getIPWithHostName("localhost", ip, sizeof ip));
    EXPECT_STREQ(ip, "127.0.0.1");
    // Created after the successful lookup, so the line found below comes from the failing one.
    LogRecorder log;
    // The .invalid top-level domain is reserved and does not resolve, whatever network the test
    // runs on.
    EXPECT_FALSE(Socket::getIPWithHostName("no-such-host.invalid", ip, sizeof ip));
    EXPECT_TRUE(log.contains("getIPWithHostName:NULL!"));
}

// ---- input ring ----

TEST(InputStreamTest, TypedReadsAreLittleEndian) {
    TcpPair pair;
    SocketInputStream in(&pair.client);
    // The values stand in the order of the reads below, lowest byte first: 34 12 is 0x1234, FE FF
    // is -2, 0000C03F is the float 1.5 and the eight bytes ending in F83F are the double 1.5. The
    // sizes 1+2+2+4+4+8+4+8+1 add up to 34.
    pair.send(gbk("01 34 12 FE FF 78 56 34 12 FF FF FF FF 88 77 66 55 44 33 22 11 0000C03F 000000000000F83F 7F"));
    ASSERT_TRUE(fillTo(in, 34));
    unsigned char b = 0;
    unsigned short w = 0;
    short si = 0;
    unsigned int dw = 0;
    int i = 0;
    long long i64 = 0;
    float f = 0;
    double d = 0;
    char c = 0;
    EXPECT_EQ(in.ReadByte(b), 1u);
    EXPECT_EQ(in.ReadWord(w), 2u);
    EXPECT_EQ(in.ReadSmallInt(si), 2u);
    EXPECT_EQ(in.ReadDWord(dw), 4u);
    EXPECT_EQ(in.ReadInt(i), 4u);
    EXPECT_EQ(in.ReadInt64(i64), 8u);
    EXPECT_EQ(in.ReadFloat(f), 4u);
    EXPECT_EQ(in.ReadDouble(d), 8u);
    EXPECT_EQ(in.ReadShort(c), 1u);  // ONE byte
    EXPECT_EQ(b, 1);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(si, -2);
    EXPECT_EQ(dw, 0x12345678u);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(i64, 0x1122334455667788ll);
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_DOUBLE_EQ(d, 1.5);
    EXPECT_EQ(c, 0x7F);
    EXPECT_EQ(in.Length(), 0u);
    // This total counts what came in and does not go down as bytes are read, unlike Length.
    EXPECT_EQ(in.GetRecvAllBytes(), 34u);
}

// A read is all or nothing: with too few bytes it returns 0, consumes none and does not write to
// its target. A caller can therefore try again once more bytes are in.
TEST(InputStreamTest, ShortReadsTakeNothingAndLeaveTheTarget) {
    TcpPair pair;
    SocketInputStream in(&pair.client);
    pair.send({1, 2, 3});
    ASSERT_TRUE(fillTo(in, 3));
    struct Case {
        const char* what;
        std::function<unsigned int()> read;
    };
    // The starting values are recognisable, so a partly written target would show in the checks
    // after the loop.
    unsigned int dw = 0xAAAAAAAA;
    int i = 0x55;
    long long i64 = 7;
    double d = 2.5;
    char raw[4] = {9, 9, 9, 9};
    std::vector<Case> cases = {
        {"ReadDWord", [&] { return in.ReadDWord(dw); }},
        {"ReadInt", [&] { return in.ReadInt(i); }},
        {"ReadInt64", [&] { return in.ReadInt64(i64); }},
        {"ReadDouble", [&] { return in.ReadDouble(d); }},
        {"Read 4", [&] { return in.Read(raw, 4); }},
        {"Read 0", [&] { return in.Read(raw, 0); }},
    };
    // The cases share one stream, so a read that took even one byte would also upset the length
    // check of those after it. Reading 0 bytes returns 0 as well, the same answer as a short read.
    for (auto& c : cases) {
        EXPECT_EQ(c.read(), 0u) << c.what;
        EXPECT_EQ(in.Length(), 3u) << c.what;
    }
    EXPECT_EQ(dw, 0xAAAAAAAAu);
    EXPECT_EQ(i, 0x55);
    EXPECT_EQ(i64, 7);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(raw[0], 9);
    // Skip follows the same rule with 3 bytes held: 4 is refused whole, 0 counts as a failure, and
    // exactly 3 succeeds.
    EXPECT_FALSE(in.Skip(4));
    EXPECT_FALSE(in.Skip(0));
    EXPECT_TRUE(in.Skip(3));
}

TEST(InputStreamTest, FillAndReadAcrossTheRingEnd) {
    TcpPair pair;
    SocketInputStream in(&pair.client, 16, 16);
    // Only there to move the head: ten bytes are filled and skipped, so the next ones start at
    // slot 10 of 16.
    std::vector<uint8_t> first(10, 0xEE);
    pair.send(first);
    ASSERT_TRUE(fillTo(in, 10));
    ASSERT_TRUE(in.Skip(10));
    // Emptying the ring does not move the head back to 0; the wrap below depends on that.
    ASSERT_EQ(in.GetHead(), 10u);
    std::vector<uint8_t> second;
    for (int k = 0; k < 12; ++k) second.push_back(static_cast<uint8_t>(k + 1));
    pair.send(second);
    ASSERT_TRUE(fillTo(in, 12));
    // Of the 12 bytes, 6 go into slots 10 to 15 and 6 into slots 0 to 5, so the tail ends at 6,
    // behind the head.
    EXPECT_LT(in.GetTail(), in.GetHead());  // wrapped
    EXPECT_EQ(in.GetBuffLen(), 16u);
    // The offset counts from the head, not from the start of the ring. XOR with the same byte
    // twice restores the data, so a slot missed or hit wrongly in just one pass would show.
    in.Xor(0, 12, 0x10);
    in.Xor(0, 12, 0x10);  // twice = unchanged, across the end both times
    char out[12];
    ASSERT_EQ(in.Read(out, 12), 12u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 12), second);
}

// Unscrambling in place where the held bytes wrap round the ring's end: 16-byte ring, head at
// `head`, 15 bytes held (bytes 0..14 of the pattern), `n` bytes combined from `offset` on.
struct XorCase {
    const char* name;
    unsigned int head;
    // Counted in held bytes from the head: with head 10, offset 6 is slot 0 of the ring.
    unsigned int offset;
    unsigned int n;
};

class InputStreamXorTest : public ::testing::TestWithParam<XorCase> {};

TEST_P(InputStreamXorTest, MatchesByteByByte) {
    const XorCase& c = GetParam();
    // No socket is needed, because Feed puts the bytes in directly and gives exact control of the
    // layout.
    SocketInputStream in(nullptr, 16, 16);
    std::vector<uint8_t> pad(c.head, 0);
    // Feeding and skipping `head` bytes moves the head there and leaves the ring empty.
    if (c.head > 0) {
        ASSERT_EQ(in.Feed(pad.data(), c.head), c.head);
        ASSERT_TRUE(in.Skip(c.head));
    }
    std::vector<uint8_t> held;
    // The values run from 0x30 to 0x92 in steps of 7, all different, so a byte changed or read in
    // the wrong place cannot pass for its neighbour.
    for (int k = 0; k < 15; ++k) held.push_back(static_cast<uint8_t>(0x30 + k * 7));
    ASSERT_EQ(in.Feed(held.data(), 15), 15u);
    ASSERT_EQ(in.GetHead(), c.head);
    std::vector<uint8_t> want = held;
    // A range that runs past the 15 held bytes must change nothing at all, not just its valid
    // part. Offset 4 with 12 bytes ends at 16, so `want` stays equal to `held`.
    if (c.offset + c.n <= 15)
        for (unsigned int k = c.offset; k < c.offset + c.n; ++k) want[k] ^= 0xA5;
    in.Xor(c.offset, c.n, 0xA5);
    char out[15];
    ASSERT_EQ(in.Read(out, 15), 15u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 15), want);
}

// With head 10, six held bytes lie before the wrap, in slots 10 to 15. Offset 0 with 6 bytes thus
// stops right at the end, offset 6 starts at slot 0, and offset 5 with 2 bytes touches slots 15
// and 0. With head 9, the 15 bytes fill slots 9 to 15 and 0 to 7, leaving only slot 8 free.
INSTANTIATE_TEST_SUITE_P(
    Wrap, InputStreamXorTest,
    ::testing::Values(XorCase{"NoWrap", 0, 2, 12}, XorCase{"StartsBeforeEndsAfterTheWrap", 10, 2, 11},
                      XorCase{"EndsExactlyAtTheWrap", 10, 0, 6}, XorCase{"StartsExactlyAtTheWrap", 10, 6, 9},
                      XorCase{"OneByteEachSide", 10, 5, 2}, XorCase{"WholeRingHeldAndWrapped", 9, 0, 15},
                      XorCase{"NothingToCombine", 10, 3, 0}, XorCase{"BeyondTheHeldBytesChangesNothing", 10, 4, 12}),
    [](const ::testing::TestParamInfo<XorCase>& info) { return std::string(info.param.name); });

TEST(InputStreamTest, FeedTakesWhatFitsAndGrowsLikeFill) {
    SocketInputStream fixed(nullptr, 16, 16);
    std::vector<uint8_t> data(40);
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k);
    // The result is the number of bytes taken, not a failure: 25 of the 40 are left for the caller
    // to offer again.
    EXPECT_EQ(fixed.Feed(data.data(), 40), 15u);  // one byte always stays free
    EXPECT_EQ(fixed.GetBuffLen(), 16u);
    EXPECT_EQ(fixed.GetRecvAllBytes(), 15u);
    EXPECT_EQ(fixed.Feed(nullptr, 4), 0u);
    SocketInputStream grows(nullptr, 16, 64);
    unsigned int taken = 0;
    // One call may take only part of the data, so the rest is offered again from where it stopped.
    // The ASSERT ends the test if a call takes nothing, which would otherwise loop forever.
    while (taken < 40) {
        unsigned int k = grows.Feed(data.data() + taken, 40 - taken);
        ASSERT_GT(k, 0u);
        taken += k;
    }
    // Holding 40 bytes plus the free one needs at least 41 slots, so the 16-byte ring must have
    // grown, but not beyond its limit of 64.
    EXPECT_GT(grows.GetBuffLen(), 16u);
    EXPECT_LE(grows.GetBuffLen(), 64u);
    char out[40];
    ASSERT_EQ(grows.Read(out, 40), 40u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 40), data);
}

TEST(InputStreamTest, FillGrowsWhenFullUpToItsLimitOnly) {
    TcpPair pair;
    SocketInputStream grows(&pair.client, 16, 64);
    std::vector<uint8_t> data(40);
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k);
    pair.send(data);
    // Lets all 40 bytes arrive first, so that Fill meets more data than the 16-byte ring can hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fillTo(grows, 40));
    EXPECT_GT(grows.GetBuffLen(), 16u);
    EXPECT_LE(grows.GetBuffLen(), 64u);
    char out[40];
    ASSERT_EQ(grows.Read(out, 40), 40u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 40), data);

    // A second stream can share the socket because the first has already taken and read all of the
    // earlier 40 bytes.
    SocketInputStream fixed(&pair.client, 16, 16);
    pair.send(data);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Filling a ring that is full and may not grow is not an error; the repeated calls must leave
    // it as it is.
    for (int k = 0; k < 5; ++k) EXPECT_GE(fixed.Fill(), 0);
    EXPECT_EQ(fixed.GetBuffLen(), 16u);
    // Of the 40 bytes sent, 15 are held and 25 are still to be read from the socket.
    EXPECT_EQ(fixed.Length(), 15u);  // full; the rest waits in the socket
}

// Fill has codes of its own: 0 when nothing is there yet, -3 when the peer closed normally and -2
// on a socket error. Socket::receive reports the last two as 0 and -1.
TEST(InputStreamTest, FillReportsCloseAndError) {
    {
        TcpPair pair;
        SocketInputStream in(&pair.client);
        EXPECT_EQ(in.Fill(), 0);  // nothing yet: would block
        ::close(pair.peer);
        pair.peer = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(in.Fill(), -3);
    }
    {
        TcpPair pair;
        SocketInputStream in(&pair.client);
        pair.resetPeer();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(in.Fill(), -2);
    }
}

namespace {

// Feeds `wire` into a fresh input ring and runs a reader on it; reports what it consumed.
struct TextCase {
    const char* what;
    std::vector<uint8_t> wire;
    std::function<unsigned int(SocketInputStream&, std::string&)> read;
    // What the reader returns, counted in wire bytes including the length prefix, not in
    // characters stored.
    unsigned int result;
    // Measured from the ring's length, so a reader that reports one number and takes another is
    // caught.
    unsigned int consumed;
    std::string text;
    // A line the reader must log; null means that the log is not checked.
    const char* log;
};

} // namespace

TEST(InputStreamTest, TextReadersTable) {
    std::vector<uint8_t> ascii300(300, 'x');
    // The two-byte length comes low byte first: 0x012C is 300.
    std::vector<uint8_t> long300 = {0x2C, 0x01};
    long300.insert(long300.end(), ascii300.begin(), ascii300.end());
    // Puts a one-byte length in front of the body. The length is given separately, so it can
    // promise more than follows, as in the "text short" case.
    auto withLen = [](uint8_t len, std::vector<uint8_t> body) {
        body.insert(body.begin(), len);
        return body;
    };
    std::vector<uint8_t> pas = {3, 'a', 'b', 'c'};
    pas.resize(17, 'z');  // n = 16: the rest of the field is filler
    // The length says 20 but the field is 4 wide, so the field width has to win.
    std::vector<uint8_t> pasLong = {20, 'a', 'b', 'c', 'd'};
    std::vector<uint8_t> pasWide = {0xFF};  // L = 255 inside a field of 300: the text is cut at L
    pasWide.insert(pasWide.end(), 300, 'y');
    // Index 0 is the length byte, so index 201 is the text's byte 200 and the result is 200
    // letters, although all 301 bytes are consumed.
    pasWide[201] = 0;  // ... or earlier at a NUL
    // Results follow the wire, not the buffer. In the first case 4 GBK bytes plus the length give
    // 5, though 6 bytes of UTF-8 are stored. In the second the buffer holds 5, so one three-byte
    // character and the NUL fit and the next character is dropped whole, yet still 5 are consumed.
    // When the text is not all there, the length byte stays in the ring too.
    std::vector<TextCase> cases = {
        {"ReadStr GBK to UTF-8", withLen(4, kZhongWenGbk),
         [](SocketInputStream& in, std::string& t) { char b[64]; unsigned r = in.ReadStr(b, sizeof b); t = b; return r; },
         5, 5, kZhongWenUtf8, nullptr},
        {"ReadStr cut at a character to fit", withLen(4, kZhongWenGbk),
         [](SocketInputStream& in, std::string& t) { char b[5]; unsigned r = in.ReadStr(b, sizeof b); t = b; return r; },
         5, 5, "\xE4\xB8\xAD", nullptr},
        {"ReadStr empty", {0},
         [](SocketInputStream& in, std::string& t) { char b[4] = "zz"; unsigned r = in.ReadStr(b, sizeof b); t = b; return r; },
         1, 1, "", nullptr},
        {"ReadStr null buffer drops", withLen(3, {'a', 'b', 'c'}),
         [](SocketInputStream& in, std::string&) { return in.ReadStr(nullptr, 0); },
         4, 4, "", "--------------------error:ReadStr buf==NULL"},
        {"ReadStr text short", withLen(5, {'a', 'b'}),
         [](SocketInputStream& in, std::string& t) { char b[8] = "keep"; unsigned r = in.ReadStr(b, sizeof b); t = b; return r; },
         0, 0, "keep", nullptr},
        {"ReadLongStr null, L = 0 allocates nothing", {0, 0},
         [](SocketInputStream& in, std::string& t) {
             // Starts as null, so the case can tell whether the reader allocated. For an empty
             // text it must not, and the pointer stays null.
             char* p = nullptr;
             unsigned r = in.ReadLongStr(&p);
             t = p ? "allocated" : "";
             delete[] p;
             return r;
         },
         2, 2, "", nullptr},
        {"ReadLongStr null allocates and converts", {4, 0, 0xD6, 0xD0, 0xCE, 0xC4},
         [](SocketInputStream& in, std::string& t) {
             // The reader allocates the buffer with new[] and the caller has to free it.
             char* p = nullptr;
             unsigned r = in.ReadLongStr(&p);
             t = p ? p : "";
             delete[] p;
             return r;
         },
         6, 6, kZhongWenUtf8, nullptr},
        {"ReadLongStr null allocates three bytes per euro sign", {2, 0, 0x80, 0x80},
         [](SocketInputStream& in, std::string& t) {
             // 0x80 is a single byte here but three in UTF-8, so two wire bytes become six. That
             // is more growth than Chinese characters have, where two bytes become three, and the
             // allocation must allow for it.
             char* p = nullptr;
             unsigned r = in.ReadLongStr(&p);
             t = p ? p : "";
             delete[] p;
             return r;
         },
         4, 4, "\xE2\x82\xAC\xE2\x82\xAC", nullptr},
        {"ReadLongStr null, euro sign amid Chinese", {5, 0, 0xD6, 0xD0, 0x80, 0xCE, 0xC4},
         [](SocketInputStream& in, std::string& t) {
             // The single byte sits between two double-byte characters; taking 0x80 as the first
             // half of a pair would garble what follows. Five bytes become nine, and with the
             // length 7 are consumed.
             char* p = nullptr;
             unsigned r = in.ReadLongStr(&p);
             t = p ? p : "";
             delete[] p;
             return r;
         },
         7, 7, "\xE4\xB8\xAD\xE2\x82\xAC\xE6\x96\x87", nullptr},
        {"ReadLongStr 300 bytes", long300,
         [](SocketInputStream& in, std::string& t) { char b[400]; unsigned r = in.ReadLongStr(b, sizeof b); t = b; return r; },
         302, 302, std::string(300, 'x'), nullptr},
        {"ReadLongStr into a small field", long300,
         [](SocketInputStream& in, std::string& t) { char b[10]; unsigned r = in.ReadLongStr(b, sizeof b); t = b; return r; },
         302, 302, std::string(9, 'x'), nullptr},
        {"ReadPasStr n=16 L=3", pas,
         [](SocketInputStream& in, std::string& t) { char b[17]; unsigned r = in.ReadPasStr(b, 16, sizeof b); t = b; return r; },
         17, 17, "abc", nullptr},
        {"ReadPasStr L > n stops at n", pasLong,
         [](SocketInputStream& in, std::string& t) { char b[17]; unsigned r = in.ReadPasStr(b, 4, sizeof b); t = b; return r; },
         5, 5, "abcd", nullptr},
        {"ReadLongStr null field drops the text", long300,
         [](SocketInputStream& in, std::string&) { return in.ReadLongStr(static_cast<char*>(nullptr), 0); },
         302, 302, "", nullptr},
        {"ReadPasStr wider than 256 bytes", pasWide,
         [](SocketInputStream& in, std::string& t) { char b[400]; unsigned r = in.ReadPasStr(b, 300, sizeof b); t = b; return r; },
         301, 301, std::string(200, 'y'), nullptr},
        {"ReadPasStr null buffer drops", pasLong,
         [](SocketInputStream& in, std::string&) { return in.ReadPasStr(nullptr, 4, 0); },
         5, 5, "", "--------------------error:ReadPasStr buf==NULL"},
    };
    for (auto& c : cases) {
        // Each case gets a new connection and ring, so leftover bytes, such as those of the short
        // text, cannot reach the next one.
        TcpPair pair;
        SocketInputStream in(&pair.client);
        pair.send(c.wire);
        ASSERT_TRUE(fillTo(in, static_cast<unsigned int>(c.wire.size()))) << c.what;
        // Created just before the reader runs, so the line it finds was logged by this case.
        LogRecorder log;
        std::string text;
        unsigned int result = c.read(in, text);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(c.wire.size() - in.Length(), c.consumed) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << c.what;
        }
    }
}

// A reader that throws leaves no body window behind: later reads see the whole ring again.
TEST(InputStreamTest, ReadPacketClosesTheBodyWindowWhenTheReaderThrows) {
    struct Thrower : Packet {
        int Read(SocketInputStream& s) override {
            unsigned char b;
            s.ReadByte(b);
            // An int is thrown, not a std::exception, so the clean-up has to work for any
            // exception type.
            throw 1;
        }
        int Write(SocketOutputStream&) const override { return 1; }
        int Execute(Player*) override { return 2; }
        unsigned short GetPacketID() const override { return 1; }
        unsigned int GetPacketSize() const override { return 0; }
    };
    TcpPair pair;
    SocketInputStream in(&pair.client);
    // Six header bytes with id 1 and size 2, a two-byte body, then eight more bytes outside the
    // body.
    std::vector<uint8_t> wire = {1, 0, 2, 0, 0, 0, 0xAA, 0xBB, 1, 2, 3, 4, 5, 6, 7, 8};
    pair.send(wire);
    ASSERT_TRUE(fillTo(in, static_cast<unsigned int>(wire.size())));
    Thrower t;
    bool thrown = false;
    try {
        in.ReadPacket(&t);
    } catch (int) {
        thrown = true;
    }
    ASSERT_TRUE(thrown);
    // With no window open, BodyRemain is simply what is held.
    EXPECT_EQ(in.BodyRemain(), in.Length());
    // 16 bytes less the header's 6 and the one the reader took leaves 9: the second body byte and
    // the eight after it.
    EXPECT_EQ(in.Length(), 9u);
    // Runs past the old end of the body, which an open window would refuse.
    EXPECT_TRUE(in.Skip(9));
}

TEST(InputStreamTest, ReadPacketConfinesReadsToTheBody) {
    struct Reader : Packet {
        int Read(SocketInputStream& s) override {
            remainBefore = s.BodyRemain();
            s.ReadWord(w);
            remainAfter = s.BodyRemain();
            // The ring itself still holds five bytes, enough for this read; only the body's limit
            // makes it fail.
            wordPastEnd = s.ReadDWord(dw);  // only 1 body byte left
            return 1;
        }
        int Write(SocketOutputStream&) const override { return 1; }
        int Execute(Player*) override { return 2; }
        unsigned short GetPacketID() const override { return 1; }
        unsigned int GetPacketSize() const override { return 0; }
        // `wordPastEnd` starts at 9, so the 0 expected below can only come from the failed read.
        unsigned int remainBefore = 0, remainAfter = 0, wordPastEnd = 9;
        unsigned short w = 0;
        unsigned int dw = 0;
    } reader;
    TcpPair pair;
    SocketInputStream in(&pair.client);
    // A 3-byte body followed by the next frame's bytes.
    pair.send({1, 0, 3, 0, 0, 0, 0x34, 0x12, 0x99, 0xAA, 0xBB, 0xCC, 0xDD});
    ASSERT_TRUE(fillTo(in, 13));
    EXPECT_EQ(in.ReadPacket(&reader), 1);
    EXPECT_EQ(reader.remainBefore, 3u);
    EXPECT_EQ(reader.remainAfter, 1u);
    EXPECT_EQ(reader.wordPastEnd, 0u);
    EXPECT_EQ(reader.dw, 0u);
    EXPECT_TRUE(in.BodyOverrun());
    // Four bytes were asked for with one left, so the overrun is 3.
    EXPECT_EQ(in.BodyOverrunBytes(), 3u);
    EXPECT_EQ(in.Length(), 5u);  // the unread body byte and the next frame stay
    EXPECT_EQ(in.BodyRemain(), 5u);  // outside a body: what is held
}

// A keyed body is unscrambled as it is read, by every kind of read (typed, text with its length
// peeked first, long runs), also where the body wraps round the ring's end; the bytes after the
// body and a key-less read stay as they came.
TEST(InputStreamTest, ReadPacketWithAKeyUnscramblesWhatTheReaderTakes) {
    struct Reader : Packet {
        // Takes the body in three ways: a word of 2 bytes, a text of 1 + 3, and a run of 150.
        // Together they use up all 156.
        int Read(SocketInputStream& s) override {
            s.ReadWord(w);
            s.ReadStr(text, sizeof text);
            s.Read(run, sizeof run);
            return 1;
        }
        int Write(SocketOutputStream&) const override { return 1; }
        int Execute(Player*) override { return 2; }
        unsigned short GetPacketID() const override { return 1; }
        unsigned int GetPacketSize() const override { return 0; }
        unsigned short w = 0;
        char text[8] = {};
        char run[150] = {};
    };
    const unsigned char key = 0x5C;
    std::vector<uint8_t> body = {0x34, 0x12, 3, 'a', 'b', 'c'};
    for (int k = 0; k < 150; ++k) body.push_back(static_cast<uint8_t>(k * 7));
    // The wire is 163 bytes in a 256-byte ring. From head 0 nothing wraps; from 100 the body
    // starts at slot 106 and its last 6 bytes wrap; from 200 it starts at slot 206 and wraps after
    // 50 bytes, in the middle of the long run.
    for (unsigned int head : {0u, 100u, 200u}) {
        SCOPED_TRACE(head);
        SocketInputStream in(nullptr, 256, 256);
        std::vector<uint8_t> pad(head, 0);
        if (head > 0) {
            ASSERT_EQ(in.Feed(pad.data(), head), head);
            ASSERT_TRUE(in.Skip(head));
        }
        // The header stays unscrambled. It carries the key in its last byte, but ReadPacket is
        // also handed the key as an argument. The body's 156 bytes fit the single size byte filled
        // in here.
        std::vector<uint8_t> wire = {1, 0, static_cast<uint8_t>(body.size()), 0, 0, key};
        for (uint8_t b : body) wire.push_back(static_cast<uint8_t>(b ^ key));
        // Not combined with the key, so it comes back as 0xEE only if unscrambling stops at the
        // end of the body.
        wire.push_back(0xEE);  // the next frame's first byte
        ASSERT_EQ(in.Feed(wire.data(), static_cast<unsigned int>(wire.size())), wire.size());
        Reader reader;
        EXPECT_EQ(in.ReadPacket(&reader, key), 1);
        EXPECT_EQ(reader.w, 0x1234);
        EXPECT_STREQ(reader.text, "abc");
        // The run starts after 6 body bytes: the word, the length byte and three letters.
        EXPECT_EQ(std::vector<uint8_t>(reader.run, reader.run + 150), std::vector<uint8_t>(body.begin() + 6, body.end()));
        ASSERT_EQ(in.Length(), 1u);
        unsigned char next = 0;
        EXPECT_EQ(in.ReadByte(next), 1u);
        EXPECT_EQ(next, 0xEE);
    }
}

// ---- output ring ----

TEST(OutputStreamTest, TypedWritesAndShortMismatch) {
    TcpPair pair;
    SocketOutputStream out(&pair.client);
    EXPECT_EQ(out.WriteByte(1), 1u);
    EXPECT_EQ(out.WriteWord(0x1234), 2u);
    EXPECT_EQ(out.WriteSmallInt(-2), 2u);
    EXPECT_EQ(out.WriteShort(0x7F), 2u);  // TWO bytes, though ReadShort reads one
    EXPECT_EQ(out.WriteDWord(0x12345678), 4u);
    EXPECT_EQ(out.WriteInt(-1), 4u);
    EXPECT_EQ(out.WriteInt64(0x1122334455667788ll), 8u);
    // A complete flush returns the number of bytes sent: 1+2+2+2+4+4+8 is 23.
    EXPECT_EQ(out.Flush(), 23);
    // gbk() serves here just as a hex parser; the expected bytes have the lowest byte first, as
    // the typed reads take them.
    EXPECT_EQ(pair.readPeer(23), gbk("01 3412 FEFF 7F00 78563412 FFFFFFFF 8877665544332211"));
    EXPECT_EQ(out.GetSendAllBytes(), 23u);
    EXPECT_EQ(out.Length(), 0u);
}

TEST(OutputStreamTest, TextWritersTable) {
    std::string ascii300(300, 'x');
    // 254 ASCII bytes then a two-byte GBK character: 255 would split it.
    std::string gbkEdge = std::string(254, 'y') + "\xD6\xD0";
    char exact[4] = {'a', 'b', 'c', '\0'};  // a text with nothing readable behind it
    struct Case {
        const char* what;
        std::function<unsigned int(SocketOutputStream&)> write;
        unsigned int size;  // what GetPacketSize must count
        std::vector<uint8_t> wire;
    };
    // The length bytes are passed ready encoded, so each case spells out its expected prefix and
    // does not rely on the writer.
    auto lenThen = [](std::vector<uint8_t> lenBytes, const std::string& text) {
        lenBytes.insert(lenBytes.end(), text.begin(), text.end());
        return lenBytes;
    };
    // Allocated at exactly the text's size, so reading past the NUL would leave the allocation.
    char* heapText = new char[4];
    memcpy(heapText, exact, 4);
    char* fullField = new char[4];  // a fixed field filled to its end, no NUL after it
    memcpy(fullField, "wxyz", 4);
    // WriteStr has a one-byte length and so keeps at most 255 bytes, while WriteLongStr has two
    // and sends all 300. A fixed field takes its width plus one whatever the text: "abc" in 8
    // gives the length 3, the letters and five zeros. A cut never splits a double-byte character:
    // in a field of 2, "a" stays and the half that would fit becomes a zero.
    std::vector<Case> cases = {
        {"WriteStr 300 bytes keeps 255", [&](SocketOutputStream& o) { return o.WriteStr(ascii300.c_str()); },
         SocketOutputStream::StrSize(ascii300.c_str()), lenThen({255}, std::string(255, 'x'))},
        {"WriteStr cuts at a GBK character", [&](SocketOutputStream& o) { return o.WriteStr(gbkEdge.c_str()); },
         SocketOutputStream::StrSize(gbkEdge.c_str()), lenThen({254}, std::string(254, 'y'))},
        {"WriteStr null", [](SocketOutputStream& o) { return o.WriteStr(nullptr); }, SocketOutputStream::StrSize(nullptr),
         {0}},
        {"WriteLongStr 300 bytes", [&](SocketOutputStream& o) { return o.WriteLongStr(ascii300.c_str()); },
         SocketOutputStream::LongStrSize(ascii300.c_str()), lenThen({0x2C, 0x01}, ascii300)},
        {"WriteLongStr null", [](SocketOutputStream& o) { return o.WriteLongStr(nullptr); },
         SocketOutputStream::LongStrSize(nullptr), {0, 0}},
        {"WritePasStr zero-fills", [&](SocketOutputStream& o) { return o.WritePasStr(heapText, 8); },
         SocketOutputStream::PasStrSize(8), {3, 'a', 'b', 'c', 0, 0, 0, 0, 0}},
        {"WritePasStr of a full field reads nothing past it", [&](SocketOutputStream& o) { return o.WritePasStr(fullField, 4); },
         SocketOutputStream::PasStrSize(4), {4, 'w', 'x', 'y', 'z'}},
        {"WritePasStr longer than the field", [](SocketOutputStream& o) { return o.WritePasStr("abcdefghij", 4); },
         SocketOutputStream::PasStrSize(4), {4, 'a', 'b', 'c', 'd'}},
        {"WritePasStr cuts at a GBK character", [](SocketOutputStream& o) { return o.WritePasStr("a\xD6\xD0", 2); },
         SocketOutputStream::PasStrSize(2), {1, 'a', 0}},
    };
    for (auto& c : cases) {
        TcpPair pair;
        SocketOutputStream out(&pair.client);
        unsigned int written = c.write(out);
        // The return value, the size function and the ring's length must agree, because a packet
        // announces its size separately from writing its body.
        EXPECT_EQ(written, c.wire.size()) << c.what;
        EXPECT_EQ(c.size, c.wire.size()) << c.what;
        EXPECT_EQ(out.Length(), c.wire.size()) << c.what;
        out.Flush();
        EXPECT_EQ(pair.readPeer(c.wire.size()), c.wire) << c.what;
    }
    delete[] heapText;
    delete[] fullField;
}

TEST(OutputStreamTest, InsideAFrameTheRingGrowsInsteadOfFlushing) {
    TcpPair pair;
    SocketOutputStream out(&pair.client, 16, 1024);
    std::vector<char> b(14);
    for (int k = 0; k < 14; ++k) b[k] = static_cast<char>('A' + k);
    out.BeginFrame();
    ASSERT_EQ(out.Write(b.data(), 14), 14u);
    // 14 and 14 make 28, and with the byte kept free the ring needs at least 29 slots. Flushing
    // here would send part of a frame before it is complete.
    ASSERT_EQ(out.Write(b.data(), 14), 14u);  // no room: grows, sends nothing
    out.EndFrame();
    EXPECT_EQ(out.GetSendAllBytes(), 0u);
    EXPECT_GE(out.GetBuffLen(), 29u);
    // Outside a frame a full ring flushes first.
    SocketOutputStream plain(&pair.client, 16, 1024);
    ASSERT_EQ(plain.Write(b.data(), 14), 14u);
    ASSERT_EQ(plain.Write(b.data(), 14), 14u);
    // The second write sent the first 14 bytes to make room, so the ring could stay at 16.
    EXPECT_EQ(plain.GetSendAllBytes(), 14u);
    EXPECT_EQ(plain.GetBuffLen(), 16u);
    // Both streams share one socket, so the order of these calls sets the order on the wire.
    EXPECT_EQ(out.Flush(), 28);
    EXPECT_EQ(plain.Flush(), 14);
    auto got = pair.readPeer(56);
    std::vector<uint8_t> want;
    for (int k = 0; k < 4; ++k) want.insert(want.end(), b.begin(), b.end());
    // plain's first 14, then out's 28, then plain's last 14
    EXPECT_EQ(got, want);
}

TEST(OutputStreamTest, PartialFlushKeepsTheRest) {
    // Small socket buffers and a peer that does not read yet: 4 MiB cannot go out in one flush.
    TcpPair pair(65536);
    SocketOutputStream out(&pair.client, 8192, 8u << 20);
    std::vector<char> big(4u << 20);
    for (size_t k = 0; k < big.size(); ++k) big[k] = static_cast<char>(k * 7);
    // The limit of 8 MiB lies above the 4 MiB written, so the ring may grow and the write is
    // accepted whole.
    ASSERT_EQ(out.Write(big.data(), static_cast<unsigned int>(big.size())), big.size());
    // A partial flush returns 0, not the count; how much went out is seen from GetSendAllBytes.
    EXPECT_EQ(out.Flush(), 0);  // the socket took only part
    uint64_t sent = out.GetSendAllBytes();
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, big.size());
    EXPECT_EQ(out.Length(), big.size() - sent);
    // The data started at slot 0 and has not wrapped, so the head stands exactly at the number of
    // bytes sent.
    EXPECT_EQ(out.GetHead(), sent);
    // Drain the peer while flushing the rest.
    std::vector<uint8_t> got;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // One thread plays both ends, so flushing and receiving take turns. Neither call blocks, and
    // the deadline ends the loop if bytes go missing.
    while (got.size() < big.size() && std::chrono::steady_clock::now() < end) {
        int r = out.Flush();
        ASSERT_GE(r, 0);
        uint8_t buf[65536];
        ssize_t k = ::recv(pair.peer, buf, sizeof buf, MSG_DONTWAIT);
        if (k > 0) got.insert(got.end(), buf, buf + k);
    }
    // An ASSERT, so that memcmp below runs only over two buffers of equal length.
    ASSERT_EQ(got.size(), big.size());
    EXPECT_TRUE(memcmp(got.data(), big.data(), big.size()) == 0);
    EXPECT_EQ(out.Length(), 0u);
}

TEST(OutputStreamTest, FlushPastTheLimitDropsAndNoSocketEmpties) {
    TcpPair pair;
    SocketOutputStream out(&pair.client, 16, 32);
    std::vector<char> data(40, 'q');
    out.BeginFrame();
    // Inside a frame the ring may grow past its limit of 32 to take all 40 bytes; the limit is
    // enforced at the flush.
    ASSERT_EQ(out.Write(data.data(), 40), 40u);
    out.EndFrame();
    // Too much is held, so the flush reports -2, discards the data and goes back to the default
    // capacity.
    EXPECT_EQ(out.Flush(), -2);
    EXPECT_EQ(out.Length(), 0u);
    EXPECT_EQ(out.GetBuffLen(), SocketOutputStream::kDefaultCapacity);

    // Without a socket a flush still empties the ring and returns 0, so unsent data does not pile
    // up.
    SocketOutputStream none(nullptr);
    none.Write(data.data(), 5);
    EXPECT_EQ(none.Flush(), 0);
    EXPECT_EQ(none.Length(), 0u);
}

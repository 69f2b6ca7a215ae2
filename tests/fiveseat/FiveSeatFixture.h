#pragma once
// The five-seat table in a running client, fed by a loopback game server: the one ScenePlay of
// the process laid out from the real layout of the frame's height, rooms from TestRooms, and
// helpers that seat users and play the server's side of a round.
#include <functional>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "PlayersFixture.h"
#include "Table/ScenePlay.h"

namespace fiveseat_test {

using Bytes = packettest::Bytes;

// Cards: point nibble 1..13 (3..2), suit 0..3.
constexpr uint8_t card(int point, int suit = 0) { return static_cast<uint8_t>(point << 4 | suit); }

class FiveSeatTest : public players_test::PlayersTest {
protected:
    explicit FiveSeatTest(int height = 540, bool pixels = false);
    ~FiveSeatTest() override;

    // Connects the client to the loopback server.
    void connect();
    bool until(const std::function<bool()>& pred, int ms = 5000);
    void send(uint16_t id, const Bytes& body) { server_.sendFrame(id, body, 0x21); }
    // Everything sent before has run, blocking messages and their holds included: a blocking
    // probe (a hundred-player start, whose handler only reports it) goes last; its own hold is
    // then dropped.
    void sync();
    // Milliseconds from `from` until a blocking message sent now could run.
    int heldFor(int from);
    // The own player (id 1, seat number 1) and others at the given seat numbers (ids 2, 3 ...).
    void seatRound(int others);
    // The next frame the client sent with that id (others skipped); false on time-out.
    bool nextSent(uint16_t id, LoopbackServer::Frame& frame, int ms = 3000);
    // Frames of one id sent since the last call (waits ms for them to arrive).
    std::vector<LoopbackServer::Frame> sentSince(uint16_t id, int ms = 200);

    void startGame() { send(18, {0}); }
    void firstDeal(const Bytes& cards) { send(157, packettest::cat({{0x80}, cards})); }
    void lastCard(const Bytes& cards) { send(157, packettest::cat({{0x00}, cards})); }
    void callPoint(int user, int rob) { send(151, packettest::cat({packettest::le32(uint32_t(user)), {uint8_t(rob)}})); }
    void bankerIs(int user) {
        send(152, packettest::cat({packettest::le32(uint32_t(user)), {1, 2, 3, 5}, packettest::le32(10)}));
    }
    void follow(int user, int multiple) { send(155, packettest::cat({packettest::le32(uint32_t(user)), {uint8_t(multiple)}})); }
    void group(int user, int type, const Bytes& cards) {
        send(153, packettest::cat({packettest::le32(uint32_t(user)), {uint8_t(type)}, cards}));
    }
    struct Line {
        int user;
        int gold;
        int type;
        int win;
        Bytes cards;
        int niuqi = 0;
    };
    static Bytes gameOverBody(int banker, const std::vector<Line>& lines);
    void gameOver(int banker, const std::vector<Line>& lines) { send(29, gameOverBody(banker, lines)); }

    ScenePlay* play_ = nullptr;
    LoopbackServer server_;
    int markers_ = 0;
    int marker_ = 0;
    int probes_ = 0;
    int probeRanAt_ = -1;
};

} // namespace fiveseat_test

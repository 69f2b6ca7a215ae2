#pragma once
// The hundred-player table in a running client: the own player logged in with plenty of gold,
// the hall's list holding a five-seat room, a hundred-player room and a star room, the table
// scene made by ChangeGameType and opened, the layout of the chosen height, the card tables
// from the colour sheet. Messages reach the handlers as the network delivers them.
#include <functional>
#include <vector>

#include "PlayersFixture.h"
#include "engine/Value.h"

class Player;
class ScenePlay2;
class Packet;

namespace hundred_test {

class HundredTest : public players_test::PlayersTest {
protected:
    explicit HundredTest(int height = 540, bool pixels = false, int type = 1);
    ~HundredTest() override;

    // Runs a message through its handler as the network pump does (one reference consumed).
    int deliver(Packet* message);
    // A banker other than me takes the seat (user 50 with that gold).
    void seatBanker(int gold = 100000000, int userId = 50);
    // Chip values 100, 1000, 10000, 100000, 1000000, 5000000; maximum bet and banker minimum.
    void gameInfo(int state, int maxBet = 10000000, int seconds = 20);
    // Frames of ms each until the clock reached ms after now.
    void runFor(int ms, int step = 50);

    ScenePlay2* t_ = nullptr;
    Player* me_ = nullptr;
    engine::ValueMap savedLayout_;
    std::vector<std::string> sounds_;
};

} // namespace hundred_test

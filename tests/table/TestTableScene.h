#pragma once
// A table scene for tests: a back window, the ready and emotion buttons and five five-seat
// faces read from a test section, and the fixture that makes it the scene of the five-seat
// and first hundred-player types (a plain scene stands for the campaign) with a test card sheet.
#include <string>

#include "PlayersFixture.h"
#include "Table/SceneGame.h"
#include "engine/Value.h"

class WPKPlayerFace;

namespace table_test {

// "playerFace0".."playerFace4": faces of 120 x 150 around the table, seats 1 and 2 right of 700.
// With a background picture when one is given.
engine::ValueMap faceSection(const std::string& background = std::string());

class TestTableScene : public SceneGame {
public:
    static TestTableScene* create();
    // The face background the next initialize reads ("" none).
    static std::string s_faceBackground;
    void initialize() override;
    // A table runs the sprite timers.
    void visit() override { visitWithSprites(); }
    WPKPlayerFace* face(int seat) const;
    int initCount = 0;
};

class TableTest : public players_test::PlayersTest {
protected:
    explicit TableTest(int height = 540, bool pixels = false);
    ~TableTest() override;
    // Enters a room of the game type (as room entry sets the hall's room list).
    void enterType(int type, uint16_t roomFlags = 0, uint16_t matchId = 0);
    // Loads a card sheet of 80 x 120 frames with the given hand placements of seats 0 to 4.
    void loadCards(const std::string& handpos, int interval, double scale);

    TestTableScene* table_ = nullptr;
    GameScene* campaign_ = nullptr;
    engine::ValueMap cards_;
};

}  // namespace table_test

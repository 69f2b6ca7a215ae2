/*
 * Builds a small playable table in code and installs it in the static scene slots, so tests reach
 * it through the ordinary accessors. faceSection writes the layout that TestTableScene::initialize
 * reads back, one section per seat. The TableTest constructor fills the slots and the room list
 * first, then enters a room, initialises the table and shows it. The destructor empties the slots
 * before releasing the scenes they named. Card sheets are loaded only by tests that call
 * loadCards.
 */
#include "TestTableScene.h"

#include <cstdio>

#include "ColourSheet.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "LControl.h"
#include "LWindow.h"
#include "PlayerManager.h"
#include "Table/PKCardSprite.h"
#include "Table/TableNet.h"
#include "Table/WPlayerFace.h"
#include "TestRooms.h"
#include "engine/Ref.h"

namespace table_test {

namespace {
// Derives from GameScene and not from SceneGame, so it can be the current scene while tableScene()
// has no table to give.
class PlainScene : public GameScene {
public:
    static PlainScene* create() { return createHeld<PlainScene>(); }
};

engine::Value sized(const char* pos, const char* size) {
    return engine::Value(engine::ValueMap{{"pos", engine::Value(pos)}, {"size", engine::Value(size)}});
}
} // namespace

engine::ValueMap faceSection(const std::string& background) {
    engine::ValueMap dict;
    // Positions are lower-left corners. The right-hand seats end at 835 + 120 = 955, inside the
    // 960 width, and the upper ones at 340 + 150 = 490, inside the lowest design height of 540.
    const int xs[5] = {200, 835, 835, 5, 5};
    const int ys[5] = {10, 180, 340, 340, 180};
    for (int i = 0; i < 5; ++i) {
        char pos[32];
        std::snprintf(pos, sizeof pos, "{%d,%d}", xs[i], ys[i]);
        engine::ValueMap face{{"pos", engine::Value(pos)},
                              {"size", engine::Value("{120,150}")},
                              {"headFrame", sized("{0,30}", "{120,120}")},
                              {"headPic", sized("{10,40}", "{100,100}")},
                              {"name", sized("{0,0}", "{120,20}")},
                              {"gold", sized("{0,15}", "{120,15}")},
                              {"readyflagpos", engine::Value("{60,160}")},
                              {"wOrd", engine::Value(engine::ValueMap{{"pos", engine::Value("{90,120}")},
                                                                      {"size", engine::Value("{30,30}")},
                                                                      {"lbOrd", sized("{0,0}", "{30,30}")}})},
                              {"wChatBack", engine::Value(engine::ValueMap{{"pos", engine::Value("{0,160}")},
                                                                          {"size", engine::Value("{100,40}")},
                                                                          {"lbChat", sized("{10,10}", "{0,0}")}})}};
        if (!background.empty()) face["filename"] = engine::Value(background);
        dict["playerFace" + std::to_string(i)] = engine::Value(face);
    }
    return dict;
}

// The fixture's constructor already runs initialize, so a background set in a test body comes too
// late for its table.
std::string TestTableScene::s_faceBackground;

TestTableScene* TestTableScene::create() { return createHeld<TestTableScene>(); }

void TestTableScene::initialize() {
    SceneGame::initialize();
    ++initCount;
    m_wBack = LWindow::create();
    m_wBack->setContentSize(engine::Size(960, 540));
    addChild(m_wBack);
    m_btnReady = LButton::create(this, &TestTableScene::onBtnReady);
    m_btnReady->setContentSize(engine::Size(100, 40));
    m_wBack->addChild(m_btnReady);
    m_btnEmotion = LButton::create();
    m_wBack->addChild(m_btnEmotion);
    engine::ValueMap dict = faceSection(s_faceBackground);
    for (int i = 0; i < kSeatCount; ++i) {
        WPKPlayerFace* face = WPKPlayerFace::create();
        face->readFromPlist(&dict, ("playerFace" + std::to_string(i)).c_str());
        face->setSeat(i);
        face->setVisible(false);
        m_wBack->addChild(face);
        m_playerFace[i] = face;
    }
}

// The cast holds because initialize puts nothing but WPKPlayerFace objects into the array. The
// seat is not range checked.
WPKPlayerFace* TestTableScene::face(int seat) const {
    return static_cast<WPKPlayerFace*>(m_playerFace[seat]);
}

TableTest::TableTest(int height, bool pixels) : PlayersTest(960, height, pixels) {
    TableNet::setOffline(false);
    table_ = TestTableScene::create();
    campaign_ = PlainScene::create();
    SceneGame::m_vecGameScene[0] = table_;
    SceneGame::m_vecGameScene[1] = table_;
    SceneGame::m_vecGameScene[3] = campaign_;
    // With no current scene, the first accessor call has to choose one by the type of the room
    // entered.
    SceneGame::m_instance = nullptr;
    // The last number of each room is its game type. Types 0 to 3 sit at the index equal to their
    // type, and the unknown type 9 sits at index 4.
    support::TestRooms::setRooms({{1, "five", 1, 10, 0}, {2, "hundred", 1, 10, 1}, {3, "hundred2", 1, 10, 2},
                                  {4, "campaign", 1, 10, 3}, {5, "odd", 1, 10, 9}});
    enterType(0);
    table_->initialize();
    show(table_);
}

// Sprites go first, while the table still exists. The table fills two slots but was created once,
// so it is released once. Clearing the load flag makes the next test read its own card sheet.
TableTest::~TableTest() {
    TableNet::setOffline(false);
    SceneGame::killAllSprites();
    for (GameScene*& s : SceneGame::m_vecGameScene) s = nullptr;
    SceneGame::m_instance = nullptr;
    LControl::releaseChildren(table_);
    table_->release();
    campaign_->release();
    PKCardSprite::m_boLoad = false;
}

void TableTest::enterType(int type, uint16_t roomFlags, uint16_t matchId) {
    // Only types 0 to 3 and 9 have a room; any other value would be used as an index unchanged.
    const int index = type == 9 ? 4 : type;
    support::TestMatch match;
    match.id = matchId;
    support::TestRooms::enterRoom(index, roomFlags, match);
}

void TableTest::loadCards(const std::string& handpos, int interval, double scale) {
    std::string sheet = support::writeColourSheet(dir_, "cards.png", 80, 120, 0);
    engine::ValueMap section{{"filename", engine::Value(sheet)}};
    for (int s = 0; s < 5; ++s) {
        engine::ValueMap seat{{"handpos", engine::Value(handpos)},
                              {"handInterval", engine::Value(interval)},
                              {"handScale", engine::Value(scale)},
                              {"outpos", engine::Value(handpos)},
                              {"outInterval", engine::Value(interval)},
                              {"outScale", engine::Value(scale)}};
        section["seat" + std::to_string(s)] = engine::Value(seat);
    }
    cards_["PKCard"] = engine::Value(section);
    PKCardSprite::m_boLoad = false;
    // A failed ASSERT leaves only this helper, so the calling test would carry on without cards.
    ASSERT_EQ(PKCardSprite::loadResource(&cards_, "PKCard"), 1);
}

}  // namespace table_test

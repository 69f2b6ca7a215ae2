// Five seats drawn at each design height: their faces and hands from the shipped card layout,
// the own hand face up, one seat grouped three plus two, one face down.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ColourSheet.h"
#include "LButton.h"
#include "PlayerManager.h"
#include "Screenshot.h"
#include "Table/GamePlayer.h"
#include "Table/PKCardSprite.h"
#include "Table/WPlayerFace.h"
#include "TestTableScene.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"

using namespace table_test;
using players_test::user;

namespace {

struct Height {
    int height;
    const char* plist;
};

// Builds the faces with a small flat background; the base fixture reads it in its constructor.
struct WithBackground {
    WithBackground() { TestTableScene::s_faceBackground = support::writeColourSheet(faceDir, "face.png", 8, 37, 1); }
    ~WithBackground() { TestTableScene::s_faceBackground.clear(); }
    support::TempDir faceDir;
};

class TableShots : public ::testing::WithParamInterface<Height>, public WithBackground, public TableTest {
protected:
    TableShots() : TableTest(GetParam().height, true) {}
};

TEST_P(TableShots, FiveSeatsAndTheirFaces) {
    const Height& h = GetParam();
    engine::ValueMap layout = engine::loadPlistDictionary(engine::FileUtils::getInstance()->fullPathForFilename(h.plist));
    PKCardSprite::m_boLoad = false;
    ASSERT_EQ(PKCardSprite::loadResource(&layout, "PKCard"), 1);
    Player* me = login(user(1, "自己", 1, 123456));
    table_->showReadyBtn(false);
    std::vector<GamePlayer*> seats;
    for (int s = 0; s < 5; ++s) {
        Packets::CLIENTUSER u = user(10 + s, "玩家" + std::to_string(s), s + 1, 1000 * (s + 1));
        GamePlayer* p = s == 0 ? static_cast<GamePlayer*>(me) : static_cast<GamePlayer*>(PlayerManager::Singleton()->newPlayer(&u));
        p->setRelativeSeat(s);
        p->m_nHandCount = 5;
        // Point in the high nibble, suit in the low one.
        for (int i = 0; i < 5; ++i) p->m_Hand[i] = static_cast<uint8_t>(((1 + s + i * 2) << 4) | (s % 4));
        p->m_boNiu = s == 1 ? 1 : 0;
        p->m_btCardsShown = s == 3 ? 0 : 1;
        p->makeCardSprites();
        table_->setSeatPlayer(s, p);
        seats.push_back(p);
    }
    frame();
    std::string path = dir_.file("table.png");
    support::PngImage img = support::shoot(*director_, path, "table_" + std::to_string(h.height) + ".png");
    ASSERT_GT(img.width, 0);
    const float H = float(h.height);
    // Every hand's first and last card is drawn where its seat lays it out.
    for (GamePlayer* p : seats) {
        for (CardSprite* c : {p->m_vHandSprites.front(), p->m_vHandSprites.back()}) {
            // A little inside the lower-left corner, which the next card does not cover.
            engine::Vec2 at = c->getPosition();
            engine::Color4B px = img.atDesign(at.x + 8 * c->getScaleX(), at.y + 30 * c->getScaleY(), 960, H);
            EXPECT_GT(int(px.r) + px.g + px.b, 0) << "seat " << p->getRelativeSeat();
        }
    }
    // The grouped seat's fourth card stands apart from the third by more than the interval.
    const std::vector<CardSprite*>& grouped = seats[1]->m_vHandSprites;
    CARDPOSDEF pos = PKCardSprite::getHandPos(1);
    EXPECT_GT(grouped[3]->getPosition().x - grouped[2]->getPosition().x, float(pos.interval));
    // The face-down seat shows the same back on every card.
    for (CardSprite* c : seats[3]->m_vHandSprites) EXPECT_EQ(c->getCard(), GamePlayer::kBackCard);
    EXPECT_EQ(img.atDesign(seats[3]->m_vHandSprites[0]->getPosition().x + 5,
                           seats[3]->m_vHandSprites[0]->getPosition().y + 5, 960, H),
              img.atDesign(seats[3]->m_vHandSprites[4]->getPosition().x + 5,
                           seats[3]->m_vHandSprites[4]->getPosition().y + 5, 960, H));
    // Every face is up and drawn at its place.
    for (int s = 0; s < 5; ++s) {
        WPlayerFace* face = table_->getPlayerFace(s);
        EXPECT_TRUE(face->isVisible()) << s;
        engine::Vec2 at = face->getPosition();
        engine::Color4B px = img.atDesign(at.x + 60, at.y + 75, 960, H);
        EXPECT_EQ(px.a, 255) << "face " << s;
        EXPECT_GT(int(px.r) + px.g + px.b, 0) << "face " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, TableShots,
                         ::testing::Values(Height{540, "iphone.plist"}, Height{640, "iphone4.plist"},
                                           Height{720, "ipad.plist"}),
                         [](const ::testing::TestParamInfo<Height>& i) { return std::to_string(i.param.height); });

} // namespace

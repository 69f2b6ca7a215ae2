// The seat player's cards (backs while not shown, the per-seat layouts with the niu gap, the
// hit test) and the seat faces (hidden names, gold or score, rank, chat timing and side, seat
// light), then the five seats drawn at each design height.
#include <gtest/gtest.h>

#include <cmath>

#include "Hall/SceneRoom.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "PlayerManager.h"
#include "Screenshot.h"
#include "Table/GamePlayer.h"
#include "Table/PKCardSprite.h"
#include "Table/WPlayerFace.h"
#include "TestTableScene.h"
#include "TimeManager.h"

using namespace table_test;
using engine::Vec2;
using players_test::user;

namespace {

class SeatTest : public TableTest {
protected:
    // Makes a player with cards 0x11, 0x12 and so on. Seat, hand and niu flag are set before
    // makeCardSprites, because it creates the sprites from the hand and lays them out for the
    // seat.
    GamePlayer* seat(int id, int relative, int cards, bool niu = false) {
        Packets::CLIENTUSER u = user(id, "座" + std::to_string(id), 1);
        GamePlayer* p = static_cast<GamePlayer*>(PlayerManager::Singleton()->newPlayer(&u));
        p->setRelativeSeat(relative);
        p->m_nHandCount = cards;
        for (int i = 0; i < cards; ++i) p->m_Hand[i] = static_cast<uint8_t>(0x11 + i);
        p->m_boNiu = niu ? 1 : 0;
        p->makeCardSprites();
        return p;
    }
    // The x of each hand sprite in hand order. Frames are anchored at their lower-left corner, so
    // this is the left edge.
    std::vector<float> lefts(GamePlayer* p) {
        std::vector<float> xs;
        for (CardSprite* s : p->m_vHandSprites) xs.push_back(s->getPosition().x);
        return xs;
    }
};

struct SortCase {
    const char* name;
    // Seat 0 is centred, seats 1 and 2 extend leftwards from the hand point, and seat 4 extends
    // rightwards from it.
    int seat;
    // Opens a gap after the third card, except on seat 0. At interval 20 the fourth card is 28
    // from the third (-86 to -58), while a right-aligned row starts only 6 further left (-126, not
    // -120), so it ends 2 past the hand point.
    bool niu;
    int interval;
    double scale;
    std::vector<float> lefts;  // relative to the hand point's x
};

class SortCards : public SeatTest, public ::testing::WithParamInterface<SortCase> {};

// A row is four intervals plus one scaled card wide. For OwnCentred that is 4 x 40 + 80 = 240, and
// the row starts at 480 - 120 - 40 = 320, which is -160 from the hand point. For RightAligned it
// is 4 x 20 + 40 = 120, so the row starts at -120.
TEST_P(SortCards, LeftEdges) {
    const SortCase& c = GetParam();
    loadCards("{480,100}", c.interval, c.scale);
    GamePlayer* p = seat(2, c.seat, 5, c.niu);
    std::vector<float> want;
    for (float x : c.lefts) want.push_back(480 + x);
    EXPECT_EQ(lefts(p), want);
    for (CardSprite* s : p->m_vHandSprites) EXPECT_EQ(s->getPosition().y, 100);
}

// Frames are 80 wide.
INSTANTIATE_TEST_SUITE_P(
    Seats, SortCards,
    ::testing::Values(SortCase{"OwnCentred", 0, false, 40, 1.0, {-160, -120, -80, -40, 0}},
                      SortCase{"OwnIgnoresNiu", 0, true, 40, 1.0, {-160, -120, -80, -40, 0}},
                      SortCase{"RightAligned", 1, false, 20, 0.5, {-120, -100, -80, -60, -40}},
                      SortCase{"RightAlignedNiu", 1, true, 20, 0.5, {-126, -106, -86, -58, -38}},
                      SortCase{"LeftAlignedNiu", 4, true, 20, 0.5, {0, 20, 40, 68, 88}},
                      // 4 x 15 + 40 = 100; with the gap 104.5 cut to 104.
                      SortCase{"RightAlignedNiuTruncates", 2, true, 15, 0.5, {-104, -89, -74, -53, -38}}),
    [](const ::testing::TestParamInfo<SortCase>& i) { return i.param.name; });

TEST_F(SeatTest, OwnSeatWidthFollowsTheHandCount) {
    loadCards("{480,100}", 40, 1.0);
    GamePlayer* p = seat(2, 0, 5);
    // A sixth card counted but not yet drawn widens the row: w = 280, x0 = 480 - 140 - 40.
    p->m_nHandCount = 6;
    // Places the five sprites there are but measures the row by m_nHandCount. With a count of 5
    // the first card would be at 320.
    p->sortCardSprites();
    EXPECT_EQ(lefts(p).front(), 300);
}

TEST_F(SeatTest, HiddenCardsAreBacks) {
    loadCards("{480,100}", 40, 1.0);
    Packets::CLIENTUSER u = user(3, "背", 1);
    GamePlayer* p = static_cast<GamePlayer*>(PlayerManager::Singleton()->newPlayer(&u));
    EXPECT_EQ(p->m_btCardsShown, 1);
    p->setRelativeSeat(3);
    p->m_nHandCount = 5;
    for (int i = 0; i < 5; ++i) p->m_Hand[i] = static_cast<uint8_t>(0x21 + i);
    // A new player starts with the cards shown, so the flag has to be cleared before the sprites
    // are made.
    p->m_btCardsShown = 0;
    p->makeCardSprites();
    ASSERT_EQ(p->m_vHandSprites.size(), 5u);
    for (CardSprite* s : p->m_vHandSprites) {
        // Only the sprite takes the back; m_Hand keeps the real bytes, and they appear once the
        // flag is set and the sprites are made again.
        EXPECT_EQ(s->getCard(), GamePlayer::kBackCard);
        EXPECT_EQ(s->getOwner(), p);
        EXPECT_EQ(s->getParent(), table_->getBack());
    }
    // Drawing again kills the previous cards.
    std::vector<CardSprite*> old = p->m_vHandSprites;
    p->m_btCardsShown = 1;
    p->makeCardSprites();
    for (CardSprite* s : old) EXPECT_TRUE(s->isDead());
    EXPECT_EQ(p->m_vHandSprites.front()->getCard(), 0x21);
}

TEST_F(SeatTest, CardAtEdgesAndOverlaps) {
    loadCards("{480,100}", 40, 1.0);
    GamePlayer* p = seat(2, 3, 5);  // lefts 480, 520, ... each 80 x 120
    EXPECT_EQ(p->getCardAt(Vec2(480, 100)), p->m_vHandSprites[0]);
    // The last point of card 0 that card 1 does not cover: card 1 begins at x 520, and the top
    // edge is at y 220.
    EXPECT_EQ(p->getCardAt(Vec2(519, 219)), p->m_vHandSprites[0]);
    // Overlaps go to the later card; the right edge of the last is out.
    EXPECT_EQ(p->getCardAt(Vec2(530, 150)), p->m_vHandSprites[1]);
    // The last card starts at 640 and is 80 wide, so x 720 is the first point outside. Left and
    // bottom edges belong to a card, right and top edges do not.
    EXPECT_EQ(p->getCardAt(Vec2(720, 150)), nullptr);
    EXPECT_EQ(p->getCardAt(Vec2(500, 220)), nullptr);
    EXPECT_EQ(p->getCardAt(Vec2(479, 150)), nullptr);
    p->m_vHandSprites[4]->setChecked(true);
    p->m_vHandSprites[1]->setChecked(true);
    // Collects the lifted cards into m_Checked in hand order. Card 4 was lifted before card 1, yet
    // 0x12 comes first.
    p->getCheckCards();
    ASSERT_EQ(p->m_nCheckedCount, 2);
    EXPECT_EQ(p->m_Checked[0], 0x12);
    EXPECT_EQ(p->m_Checked[1], 0x15);
}

TEST_F(SeatTest, RoundStartAndEndResetTheSeat) {
    loadCards("{480,100}", 40, 1.0);
    GamePlayer* p = seat(2, 1, 5);
    // These values are left over from an earlier round, so that the resets below have something to
    // clear.
    p->m_boShown = 1;
    p->m_qzDecision = 1;
    p->m_jbMultiple = 3;
    p->gameStart();
    EXPECT_EQ(p->m_nHandCount, 0);
    EXPECT_EQ(p->m_Hand[0], 0);
    EXPECT_EQ(p->m_btCardsShown, 0);
    EXPECT_EQ(p->m_btInRound, 1);
    EXPECT_TRUE(p->m_vHandSprites.empty());
    EXPECT_EQ(p->m_boShown, 0);
    p->gameOver();
    // After a round the decision and the multiple are -1, not 0.
    EXPECT_EQ(p->m_qzDecision, -1);
    EXPECT_EQ(p->m_jbMultiple, -1);
    EXPECT_EQ(p->m_btInRound, 0);
}

TEST_F(SeatTest, DoReadyHidesTheOwnReadyButtonOnly) {
    // login makes the client's own player. The opponent below comes from newPlayer alone, and that
    // difference decides whose doReady touches the button.
    Player* me = login(user(1, "自己", 1));
    Packets::CLIENTUSER u = user(2, "对手", 2);
    Player* other = PlayerManager::Singleton()->newPlayer(&u);
    table_->showReadyBtn(true);
    other->doReady();
    EXPECT_TRUE(table_->getReadyButton()->isVisible());
    me->doReady();
    EXPECT_FALSE(table_->getReadyButton()->isVisible());
    EXPECT_EQ(me->m_btReady, 1);
}

TEST_F(SeatTest, TableChangedShowsOnlyTheOwnFace) {
    Player* me = login(user(1, "自己", 1));
    // All faces are shown first, so the checks below prove that tableChanged hides the others.
    for (int i = 0; i < 5; ++i) table_->showPlayerFace(i, true);
    me->setRelativeSeat(0);
    me->tableChanged();
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(table_->getPlayerFace(i)->isVisible()) << i;
    EXPECT_TRUE(table_->getPlayerFace(0)->isVisible());
    EXPECT_STREQ(table_->getPlayerFace(0)->getNameLabel()->getCaption(), "自己");
    // A relative seat of -1 means the player has no place at the table, so even the own face goes.
    me->setRelativeSeat(-1);
    me->tableChanged();
    EXPECT_FALSE(table_->getPlayerFace(0)->isVisible());
}

// ---- faces --------------------------------------------------------------------------------

struct NameCase {
    const char* name;
    // Only the bit of value 4 hides the name: 7 contains it (4 + 2 + 1), 3 does not.
    uint16_t flags;
    const char* shown;
};

class FaceNames : public SeatTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FaceNames, FollowTheRoomFlags) {
    // The room is entered first because its flags decide what the face shows when the player is
    // seated.
    enterType(0, GetParam().flags);
    Player* me = login(user(1, "自己", 1));
    me->setRelativeSeat(0);
    table_->setSeatPlayer(0, static_cast<GamePlayer*>(me));
    EXPECT_STREQ(table_->getPlayerFace(0)->getNameLabel()->getCaption(), GetParam().shown);
    EXPECT_TRUE(table_->getPlayerFace(0)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Flags, FaceNames,
                         ::testing::Values(NameCase{"Plain", 0, "自己"}, NameCase{"Hidden", 4, "昵称已隐藏"},
                                           NameCase{"HiddenAmongOthers", 7, "昵称已隐藏"},
                                           NameCase{"OtherFlags", 3, "自己"}),
                         [](const ::testing::TestParamInfo<NameCase>& i) { return i.param.name; });

struct GoldCase {
    const char* name;
    // Ids below 100 show gold, and from 100 on the match score is shown; 99 and 100 test both
    // sides of that limit.
    uint16_t matchId;
    const char* shown;
};

class FaceGold : public SeatTest, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(FaceGold, GoldOrScoreByMatchId) {
    enterType(0, 0, GetParam().matchId);
    Player* me = login(user(1, "自己", 1, 1234));
    me->setRelativeSeat(0);
    // Differs from the gold of 1234, so the caption tells which of the two was chosen.
    me->setMatchScore(567);
    table_->setSeatPlayer(0, static_cast<GamePlayer*>(me));
    // The gold caption is read after a frame has run, while the name test reads its label straight
    // after setSeatPlayer.
    frame();
    EXPECT_STREQ(table_->getPlayerFace(0)->getGoldLabel()->getCaption(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Matches, FaceGold,
                         ::testing::Values(GoldCase{"Ordinary", 0, "1234"}, GoldCase{"SmallMatchId", 99, "1234"},
                                           GoldCase{"Tournament", 100, "567"}),
                         [](const ::testing::TestParamInfo<GoldCase>& i) { return i.param.name; });

TEST_F(SeatTest, RankShownFromOne) {
    WPlayerFace* face = table_->getPlayerFace(2);
    // Order 0 means no rank and hides the window; ranks count from 1.
    table_->setSeatMatchOrd(2, 0);
    EXPECT_FALSE(face->getRankWindow()->isVisible());
    table_->setSeatMatchOrd(2, 1);
    EXPECT_TRUE(face->getRankWindow()->isVisible());
    EXPECT_STREQ(face->getRankLabel()->getCaption(), "1");
    EXPECT_EQ(face->getMatchOrd(), 1);
}

TEST_F(SeatTest, ChatStaysFiveSecondsThenFades) {
    WPlayerFace* face = table_->getPlayerFace(3);
    face->setVisible(true);
    face->showChat("你好");
    LWindow* bubble = face->getChatBubble();
    ASSERT_NE(bubble, nullptr);
    // The bubble hangs on the table's background and not on the face, so hiding the face has to
    // hide the bubble explicitly, as checked at the end.
    EXPECT_EQ(bubble->getParent(), table_->getBack());
    EXPECT_TRUE(bubble->isVisible());
    // The bubble is the text plus 20 in width, with a fixed height of 40.
    EXPECT_EQ(bubble->getContentSize().width, face->getChatLabel()->getContentSize().width + 20);
    EXPECT_EQ(bubble->getContentSize().height, 40);
    EXPECT_EQ(bubble->getAnchorPoint(), Vec2(0, 0));
    advance(5000);
    // Exactly 5000 ms have passed and the chat still counts as shown; the next frame, 1 ms later,
    // ends it.
    frame(0);
    EXPECT_TRUE(face->isChatShown());
    EXPECT_EQ(bubble->getOpacity(), 255);
    frame(1);
    EXPECT_FALSE(face->isChatShown());
    // 30 frames of 33 ms are 990 ms, which falls inside the fade. The 40 after them bring it to
    // 2310 ms, when it is over.
    frames(30, 33);
    EXPECT_LT(bubble->getOpacity(), 255);
    EXPECT_GT(bubble->getOpacity(), 0);
    frames(40, 33);
    EXPECT_EQ(bubble->getOpacity(), 0);
    // Fading changes the opacity only. The bubble stays visible at opacity 0 until the face is
    // hidden.
    EXPECT_TRUE(bubble->isVisible());
    face->setVisible(false);
    EXPECT_FALSE(bubble->isVisible());
}

TEST_F(SeatTest, RightFacesOpenTheirBubbleLeftwards) {
    // Anchored at its upper-right corner, the bubble grows to the left and downwards as the text
    // gets longer. Face 3 is anchored at the lower left and grows the other way.
    EXPECT_EQ(table_->getPlayerFace(1)->getChatBubble()->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(table_->getPlayerFace(1)->getChatBubble()->getPosition(), Vec2(835, 340));
    EXPECT_EQ(table_->getPlayerFace(3)->getChatBubble()->getAnchorPoint(), Vec2(0, 0));
}

TEST_F(SeatTest, ChatWithoutATableStaysUnattached) {
    enterType(3);
    WPlayerFace* face = table_->getPlayerFace(1);
    face->showChat("x");
    // With no table to attach to, the bubble gets no parent, but showChat still starts the chat.
    EXPECT_EQ(face->getChatBubble()->getParent(), nullptr);
    EXPECT_TRUE(face->isChatShown());
}

TEST_F(SeatTest, SeatLightFlipsBackAfterItsDelay) {
    WPKPlayerFace* face = table_->face(0);
    face->setLight(true, 3);
    EXPECT_TRUE(face->getHeadFrame()->isVisible());
    frames(88, 33);  // 2.9 s
    EXPECT_TRUE(face->getHeadFrame()->isVisible());
    // 94 frames of 33 ms make 3102 ms, just past the delay of 3 seconds, so the light has flipped
    // from on to off.
    frames(6, 33);
    EXPECT_FALSE(face->getHeadFrame()->isVisible());
    // A delay of -1 plans no flip: after 200 frames, or 6.6 s, the light is still off.
    face->setLight(false, -1);
    frames(200, 33);
    EXPECT_FALSE(face->getHeadFrame()->isVisible());
}

TEST_F(SeatTest, FaceReadAgainWithGoldAfterALayoutWithout) {
    using engine::Value;
    using engine::ValueMap;
    // Builds the same face section with or without a gold entry, so the two reads differ in that
    // entry alone.
    auto layout = [](bool gold) {
        ValueMap face{{"pos", Value("{10,20}")}, {"name", Value(ValueMap{{"pos", Value("{0,40}")}})}};
        if (gold) face["gold"] = Value(ValueMap{{"pos", Value("{0,10}")}});
        return ValueMap{{"playerFace0", Value(face)}};
    };
    ValueMap without = layout(false), with = layout(true);
    WPKPlayerFace* face = WPKPlayerFace::create();
    face->readFromPlist(&without, "playerFace0");
    EXPECT_EQ(face->getGoldLabel(), nullptr);
    face->readFromPlist(&with, "playerFace0");
    // A gold label that the first read did not make is not added by a later one, so getGoldLabel
    // can return null even when the current layout has the entry.
    EXPECT_EQ(face->getGoldLabel(), nullptr);
    EXPECT_EQ(face->getPosition(), Vec2(10, 20));
    face->giveUpCreationReference();
}

TEST_F(SeatTest, AFaceChildOrItsOwnEntriesReadAloneChangeOnlyThat) {
    using engine::Value;
    using engine::ValueMap;
    auto at = [](const char* pos) { return Value(ValueMap{{"pos", Value(pos)}}); };
    ValueMap layout{{"playerFace0", Value(ValueMap{{"pos", Value("{10,20}")}, {"wOrd", at("{90,120}")},
                                                    {"wChatBack", at("{0,100}")}})}};
    WPKPlayerFace* face = WPKPlayerFace::create();
    face->readFromPlist(&layout, "playerFace0");
    // A reference into layout, so the edits below are seen by the next read without building the
    // dictionary again.
    ValueMap& s = layout["playerFace0"].asValueMap();
    s["wOrd"] = at("{80,110}");
    s["wChatBack"] = at("{0,90}");
    EXPECT_TRUE(face->readChild(&layout, "playerFace0", "wOrd"));
    EXPECT_EQ(face->getRankWindow()->getPosition(), Vec2(80, 110));
    // Still the old place, (10, 20) + (0, 100), although the bubble's entry has changed: reading
    // wOrd touches nothing else.
    EXPECT_EQ(face->getChatBubble()->getPosition(), Vec2(10, 120));
    // The bubble read alone takes the face's position once, as a whole read does.
    EXPECT_TRUE(face->readChild(&layout, "playerFace0", "wChatBack"));
    // The face's position plus the new entry: (10, 20) + (0, 90). Adding the face's position twice
    // would give (20, 130).
    EXPECT_EQ(face->getChatBubble()->getPosition(), Vec2(10, 110));
    // A known child succeeds even though this layout has no entry for it, while pos is one of the
    // face's own entries and no child.
    EXPECT_TRUE(face->readChild(&layout, "playerFace0", "levelFnt"));
    EXPECT_FALSE(face->readChild(&layout, "playerFace0", "pos"));
    // The own entries read alone place the bubble again from the new position.
    s["pos"] = Value("{20,30}");
    face->readOwn(&layout, "playerFace0");
    EXPECT_EQ(face->getPosition(), Vec2(20, 30));
    // (20, 30) + (0, 90). The bubble is placed in table coordinates and has to follow the face,
    // while the rank window keeps its own position.
    EXPECT_EQ(face->getChatBubble()->getPosition(), Vec2(20, 120));
    EXPECT_EQ(face->getRankWindow()->getPosition(), Vec2(80, 110));
    // The layout has no section for this face, so the read reports failure.
    EXPECT_FALSE(face->readChild(&layout, "playerFace1", "wOrd"));
    face->giveUpCreationReference();
}

TEST_F(SeatTest, FiveSeatFaceIgnoresNull) {
    WPKPlayerFace* face = table_->face(0);
    face->setVisible(true);
    // The five-seat face ignores a null player and stays as it is, whereas the plain face below
    // hides itself. Code that empties a seat must therefore hide a five-seat face by other means.
    face->setPlayer(nullptr);
    EXPECT_TRUE(face->isVisible());
    WPlayerFace* plain = WPlayerFace::create();
    plain->setVisible(true);
    plain->setPlayer(nullptr);
    EXPECT_FALSE(plain->isVisible());
    plain->giveUpCreationReference();
}

} // namespace

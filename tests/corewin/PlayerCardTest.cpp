// The player card: filled from the player's record for the own player and another, toggled by
// a second call, closed by a touch on it, holding the shown player until it hides; the match score
// from the ranking in a running tournament; the experience fill.
#include "WidgetsFixture.h"

#include <cstdio>
#include <string>

#include "CommonLayout.h"
#include "Hall/WMatchPlayerList.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "PlayerManager.h"
#include "Table/GamePlayer.h"
#include "TestRooms.h"
#include "UIConfig.h"
#include "WPlayerInfo.h"

namespace corewin_test {
namespace {

// Fields not set here stay zero, and snprintf cuts a text that is too long for its field. The
// record is returned by value, so a test can change single fields before making a player from it.
Packets::CLIENTUSER record(int id, const char* nickname, int wins, int losses) {
    Packets::CLIENTUSER u{};
    u.userId = id;
    std::snprintf(u.nickname, sizeof u.nickname, "%s", nickname);
    std::snprintf(u.region, sizeof u.region, "%s", "广州");
    u.gold = 12345;
    u.level = 7;
    u.experience = 150;
    u.nextLevelExperience = 300;
    u.wins = wins;
    u.losses = losses;
    u.charm = 66;
    return u;
}

// Empties the registry in steps: the others, then the own player if there is one, then whatever
// remains. The last loop ends only because delPlayer takes the player out of the list it reads.
void removeAll() {
    PlayerManager* registry = PlayerManager::Singleton();
    registry->clearOtherPlayer();
    if (Player* me = PlayerManager::Myself()) registry->delPlayer(me);
    while (!registry->getPlayers().empty()) registry->delPlayer(registry->getPlayers().front());
}

class PlayerCard : public WidgetsTest {
public:
    explicit PlayerCard(int height = 540) : WidgetsTest(height, height != 540) {
        // The registry and the test rooms outlive a single test, so they are cleared both before
        // the card is made and after it is gone.
        removeAll();
        support::TestRooms::reset();
        card_ = WPlayerInfo::create();
        engine::ValueMap* game = LControl::getSectionByKey(UIConfig::sharedDict(), "game");
        card_->readFromPlist(game, "wPlayerInfo");
        add(card_);
    }
    ~PlayerCard() override {
        // Hiding comes first because it makes the card let go of its player, before removeAll
        // deletes the players.
        card_->setVisible(false);
        card_->release();
        layout()->m_pMatchPlayerList->m_vPlayers.clear();
        support::TestRooms::reset();
        removeAll();
    }
    // newPlayer takes a pointer to a record that is not const, so it gets a copy. The cast is
    // unchecked and relies on the registry creating GamePlayer objects.
    GamePlayer* player(const Packets::CLIENTUSER& u) {
        Packets::CLIENTUSER copy = u;
        return static_cast<GamePlayer*>(PlayerManager::Singleton()->newPlayer(&copy));
    }
    WPlayerInfo* card_ = nullptr;
};

TEST_F(PlayerCard, OwnPlayerAndAnotherShowTheirRates) {
    GamePlayer* me = player(record(1, "自己", 3, 1));
    GamePlayer* other = player(record(2, "对手", 3, 1));
    // The rest depends on this: the own player's rate is shown with its game counts, another
    // player's without them.
    ASSERT_EQ(PlayerManager::Myself(), me);
    card_->showPlayer(me, engine::Vec2());
    EXPECT_TRUE(card_->isVisible());
    EXPECT_STREQ(card_->getNickName()->getCaption(), "自己");
    EXPECT_STREQ(card_->getRegion()->getCaption(), "广州");
    // 3 wins and 1 loss make 4 games, and 3 / 4 is 75.00%. The other player below has the same
    // record but gets only the percentage and a trailing space.
    EXPECT_STREQ(card_->getWinPercent()->getCaption(), "胜率: 75.00% (3/4)");
    EXPECT_STREQ(card_->getLevel()->getCaption(), "7");
    EXPECT_STREQ(card_->getGold()->getCaption(), "12345");
    EXPECT_STREQ(card_->getCharm()->getCaption(), "66");
    EXPECT_STREQ(card_->getExp()->getCaption(), "150/300");
    // Region and charm get their captions, as checked above, but their labels stay hidden on the
    // card.
    EXPECT_FALSE(card_->getRegion()->isVisible());
    EXPECT_FALSE(card_->getCharm()->isVisible());
    // The rich text is filled but never attached.
    EXPECT_EQ(card_->getInfo()->getParent(), nullptr);
    EXPECT_FALSE(card_->getInfo()->getLines().empty());
    card_->setVisible(false);
    card_->showPlayer(other, engine::Vec2());
    EXPECT_STREQ(card_->getWinPercent()->getCaption(), "胜率: 75.00% ");
    // Without games there is nothing to divide by, so a fixed text replaces the percentage.
    EXPECT_EQ(WPlayerInfo::winRateText(0, 0, true), "胜率: 不统计");
}

TEST_F(PlayerCard, SecondCallTogglesAwayAfterRefreshingAndTheCardHoldsItsPlayer) {
    GamePlayer* me = player(record(1, "自己", 1, 1));
    GamePlayer* other = player(record(2, "对手", 0, 2));
    // The test takes its own reference, so the pointer and its count can still be read after the
    // card lets go.
    other->retain();
    const unsigned held = other->getReferenceCount();
    card_->showPlayer(other, engine::Vec2());
    EXPECT_EQ(card_->getPlayer(), other);
    EXPECT_EQ(other->getReferenceCount(), held + 1);
    // Deleted from the registry while shown: the card's hold keeps it alive.
    other->getUserInfo().gold = 5;
    // The second call for the same player first refreshes the captions and then hides the card, so
    // the changed gold shows although the card is closed.
    card_->showPlayer(other, engine::Vec2());
    EXPECT_STREQ(card_->getGold()->getCaption(), "5");
    EXPECT_FALSE(card_->isVisible());
    EXPECT_EQ(card_->getPlayer(), nullptr);
    // The count is back where it was before the showing, so hiding gives up exactly the one
    // reference that showing took.
    EXPECT_EQ(other->getReferenceCount(), held);
    other->release();
    // A touch that ends on the card closes it; one elsewhere leaves it open.
    card_->showPlayer(me, engine::Vec2());
    frame();
    tap(5, 5);
    EXPECT_TRUE(card_->isVisible());
    engine::Vec2 c = centreOf(card_);
    tap(c.x, c.y);
    EXPECT_FALSE(card_->isVisible());
    EXPECT_EQ(card_->getPlayer(), nullptr);
}

TEST_F(PlayerCard, MatchScoreComesFromTheRankingInARunningTournament) {
    GamePlayer* me = player(record(1, "自己", 0, 0));
    GamePlayer* other = player(record(2, "对手", 0, 0));
    // Only nickname and score are filled in, so the nickname is what ties this ranking entry to
    // the other player.
    Packets::MATCHPLAYERORD entry{};
    std::snprintf(entry.nickname, sizeof entry.nickname, "%s", "对手");
    entry.score = 880;
    layout()->m_pMatchPlayerList->m_vPlayers.push_back(entry);
    support::TestRooms::setRooms({support::TestRoom{100, "比赛", 1, 10, 0, 0}});
    // The match differs from the later one only in its second value, 1 here and 2 there. With 1
    // the ranking is left unused and the score stays 0.
    support::TestRooms::enterRoom(0, 0, support::TestMatch{7, 1, 0});
    card_->showPlayer(other, engine::Vec2());
    EXPECT_STREQ(card_->getMatchPoint()->getCaption(), "0");
    card_->setVisible(false);
    support::TestRooms::enterRoom(0, 0, support::TestMatch{7, 2, 0});
    card_->showPlayer(other, engine::Vec2());
    EXPECT_STREQ(card_->getMatchPoint()->getCaption(), "880");
    // The ranking score is also stored in the player, not just shown.
    EXPECT_EQ(other->getMatchScore(), 880);
    card_->setVisible(false);
    // The own player has no entry in the ranking, so the 12 shown comes from the player's own
    // score.
    me->setMatchScore(12);
    card_->showPlayer(me, engine::Vec2());
    EXPECT_STREQ(card_->getMatchPoint()->getCaption(), "12");
}

struct ExpCase {
    const char* name;
    unsigned experience, next;
    // Expected width of the fill as a share of the width of its back.
    float share;
};

class PlayerCardExp : public PlayerCard, public ::testing::WithParamInterface<ExpCase> {};

TEST_P(PlayerCardExp, FillNeverExceedsItsBack) {
    const ExpCase& c = GetParam();
    Packets::CLIENTUSER u = record(1, "自己", 0, 0);
    u.experience = c.experience;
    u.nextLevelExperience = c.next;
    card_->showPlayer(player(u), engine::Vec2());
    engine::Size back = card_->getExpBack()->getContentSize();
    // With a back of width 0, the width check below would pass for any finite share.
    ASSERT_GT(back.width, 0);
    EXPECT_FLOAT_EQ(card_->getExpFill()->getContentSize().width, back.width * c.share);
    EXPECT_FLOAT_EQ(card_->getExpFill()->getContentSize().height, back.height);
}

// 150 / 300 fills half. 450 / 300 would be 1.5 and is held at 1. A next level of 0 gives a full
// bar instead of a division by zero.
const ExpCase kExp[] = {
    {"Empty", 0, 300, 0},
    {"Half", 150, 300, 0.5f},
    {"AboveTheNextLevel", 450, 300, 1},
    {"NextLevelZero", 10, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(PlayerCard, PlayerCardExp, ::testing::ValuesIn(kExp),
                         [](const ::testing::TestParamInfo<ExpCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corewin_test

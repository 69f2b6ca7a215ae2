// Skills in a loopback fight: the server's answers and their displays, the buttons' prices
// and stars, the shake's reels on simulated frames, the steal by touches, and skills ended
// cleanly when the player leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "CommonLayout.h"
#include "FightFixture.h"
#include "HostNatives.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "SinggleSkill.h"
#include "SingglePlayerFace.h"
#include "SkillManager.h"
#include "Table/CardDef.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/Armature.h"
#include "engine/Audio.h"

using namespace fight_test;
using namespace campaign_test;
using packettest::cat;

namespace {

// The cast is unchecked, so the caller must pair id and class correctly: 1 with SkillSharking, 3
// with SkillKuiPai, 4 with SkillTouPai. SinggleSkill fits where only the common part is needed.
template <class T>
T* skillOf(int id) {
    return static_cast<T*>(SkillManager::Singleton()->FindSkillFromId(id));
}

// Makes a player only when there is none yet, and otherwise changes just the diamonds of the one
// there. The new player must become Myself, since the last line uses it without a check.
void setDiamonds(int n) {
    if (!PlayerManager::Myself()) {
        Packets::CLIENTUSER user{};
        user.userId = 1;
        PlayerManager::Singleton()->newPlayer(&user);
    }
    PlayerManager::Myself()->getUserInfo().diamonds = n;
}

class Skills : public FightClient {
protected:
    // Hero 2 (shake), 3 (change), 4 (peek) or 5 (steal), stars full; skills 5 and 6 cost 20 and 30.
    void fightWith(uint8_t heroId) {
        hallWithHero(heroId);
        fourMonsters();
        deal();
        // Entering the fight and dealing also send packets; dropping them here leaves only what
        // the test itself causes.
        server_.clearReceived();
    }
    // Gives the bodies of the skill packets the server received, in order. The first byte is the
    // skill id and the second its value, so {1, 7} is a shake that reported 7.
    std::vector<Bytes> skillBodies() {
        std::vector<Bytes> out;
        for (const auto& f : sent(kCSSkillUsed)) out.push_back(f.body);
        return out;
    }
};

// ---- server answers ---------------------------------------------------------------------------

TEST_F(Skills, AnswerFiveFloatsItsPriceFromTheDiamondIcon) {
    fightWith(2);
    LLabelTTF* label = fight()->m_lbDeduction;
    send(kSkillUsed, {5, 0});
    ASSERT_TRUE(until([&] { return std::string(label->getCaption()) == "-20"; }, 10));
    EXPECT_EQ(label->getOpacity(), 255);
    // 70 frames of 33 ms are 2.31 s, by which time the label has faded out completely.
    frames(70, 33);
    EXPECT_EQ(label->getOpacity(), 0);
    // The resting height is twice the icon's y plus 50: an icon at y = 100 would leave the label
    // at 250.
    EXPECT_FLOAT_EQ(label->getPositionY(), 2 * fight()->playediamond->getPositionY() + 50);
}

TEST_F(Skills, DoubleDamageMarksGrowAtTheEndAndGoWithTheResult) {
    fightWith(2);
    // Exactly the price of skill 6, so the click goes through with nothing to spare.
    setDiamonds(30);
    fight()->onBtnDoubleHurtClick(fight()->btnskillCom1, engine::Vec2());
    ASSERT_EQ(skillBodies(), (std::vector<Bytes>{{6, 0}}));
    // The buttons are off from the click on, before any answer, so a second click cannot ask for
    // the skill again.
    EXPECT_FALSE(fight()->btnskillCom1->isEnabled());
    EXPECT_FALSE(fight()->btnDHDiamond->isEnabled());
    // The mark already exists after the click but stays hidden until the answer's display has run.
    ASSERT_EQ(fight()->m_hurtImages.size(), 1u);
    EXPECT_FALSE(fight()->m_hurtImages[0]->isVisible());
    send(kSkillUsed, {6, 0});
    // The display is one second long; the marks show at its end.
    ASSERT_TRUE(until([] { return fight()->m_hurtImages[0]->isVisible(); }, 33));
    EXPECT_FALSE(skillOf<SinggleSkill>(6)->isPlaying());
    // The round is played to its result, because the result is what removes the marks and turns
    // the buttons on again.
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
    ASSERT_TRUE(sendAndWait(kBalance, balance(0, 1, {{2, 1, 0}}), "SCBalanceHandle==="));
    EXPECT_TRUE(fight()->m_hurtImages.empty());
    EXPECT_TRUE(fight()->btnskillCom1->isEnabled());
    EXPECT_TRUE(fight()->btnDHDiamond->isEnabled());
}

TEST_F(Skills, PeekShowsTheNamedSeatForAtLeastFiveSeconds) {
    fightWith(4);
    SkillKuiPai* peek = skillOf<SkillKuiPai>(3);
    send(kSkillUsed, {3, 0x02});
    ASSERT_TRUE(until([&] { return peek->isPlaying(); }));
    // Measured from the first frame in which the display plays, so the time the packet took to
    // arrive does not count.
    const int start = tick();
    ASSERT_EQ(peek->m_cards.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(peek->m_cards[i]->getCard(), seat(2)->m_cards[i]) << i;
    // Seat 2 lays its cards left of x0 = 800 - (48 - 25).
    EXPECT_EQ(peek->m_cards[4]->getPositionX(), 800 - 23 - 25 * 1);
    // The frames are 50 ms long, so the end can only be seen in such steps. The bounds leave one
    // frame below 6000 and two above.
    ASSERT_TRUE(until([&] { return !peek->isPlaying(); }, 50));
    // A 2 s looping movement: the loops at 2 and 4 s are too early, the one at 6 s ends it.
    EXPECT_GE(tick() - start, 5950);
    EXPECT_LE(tick() - start, 6100);
    EXPECT_TRUE(peek->m_cards.empty());
}

struct QuietCase {
    const char* name;
    uint8_t skill;
};
std::ostream& operator<<(std::ostream& os, const QuietCase& c) { return os << c.name; }
class QuietAnswers : public Skills, public ::testing::WithParamInterface<QuietCase> {};

// The shake and the steal start their display at the button, not at a plain {id, 0} answer, so
// neither a display nor a price may appear.
TEST_P(QuietAnswers, ShowNothingOnTheAnswer) {
    fightWith(2);
    const std::string before = fight()->m_lbDeduction->getCaption();
    send(kSkillUsed, {GetParam().skill, 0});
    frames(10, 33);
    // All skills are looked at, not just the answered one, so an answer that starts the wrong
    // display fails too.
    for (SinggleSkill* s : SkillManager::Singleton()->m_skills) EXPECT_FALSE(s->isPlaying()) << s->getSkillId();
    EXPECT_EQ(fight()->m_lbDeduction->getCaption(), before);
}
const QuietCase kQuiet[] = {{"Shake", 1}, {"Steal", 4}};
INSTANTIATE_TEST_SUITE_P(Fight, QuietAnswers, ::testing::ValuesIn(kQuiet),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- buttons ---------------------------------------------------------------------------------

TEST_F(Skills, DiamondsEqualToThePriceAreEnough) {
    fightWith(2);
    // Skill 5 costs 20; this guards the comparison against turning from "at least" into "more
    // than".
    setDiamonds(20);
    fight()->onBtnDTouTianClick(fight()->btnskillCom2, engine::Vec2());
    EXPECT_EQ(skillBodies(), (std::vector<Bytes>{{5, 0}}));
    EXPECT_FALSE(fight()->btnTTDiamond->isEnabled());
}

TEST_F(Skills, ShortOfDiamondsSendsNothingAndOffersTheMall) {
    fightWith(2);
    // One below the price of 20, the other side of the same limit.
    setDiamonds(19);
    fight()->onBtnDTouTianClick(fight()->btnskillCom2, engine::Vec2());
    EXPECT_TRUE(skillBodies().empty());
    EXPECT_TRUE(boxShown());
    EXPECT_NE(boxText().find("钻石不足"), std::string::npos);
    // The button stays on, so the skill can still be used in this round once there are enough
    // diamonds.
    EXPECT_TRUE(fight()->btnTTDiamond->isEnabled());
}

struct OfferCase {
    const char* name;
    int fen;
    const char* shown;
};
std::ostream& operator<<(std::ostream& os, const OfferCase& c) { return os << c.name; }
// Needs no fight: skillOfferText is static and works on its arguments alone.
class Offer : public ::testing::TestWithParam<OfferCase> {};
TEST_P(Offer, ShowsTheTruePrice) {
    std::string text = SceneSinggleGame::skillOfferText(GetParam().fen, "钻石礼包");
    EXPECT_NE(text.find(std::string("<C=$0000FF>") + GetParam().shown + "元</>"), std::string::npos) << text;
    EXPECT_NE(text.find("马上获得<C=$0000FF>钻石礼包</>。"), std::string::npos);
}
// 100 fen make one yuan. The cases cover the usual split (199 gives 1.99), decimals kept on a
// round amount (600 gives 6.00) and the zero padding of a small one (5 gives 0.05).
const OfferCase kOffers[] = {{"Fen199", 199, "1.99"}, {"Fen600", 600, "6.00"}, {"Fen5", 5, "0.05"}};
INSTANTIATE_TEST_SUITE_P(Fight, Offer, ::testing::ValuesIn(kOffers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Skills, HeroSkillsWaitForFullStars) {
    // The hall is filled by hand because hallWithHero gives heroes with full stars, and this one
    // must still be short of them.
    HallData d;
    d.heroes = {{3, 3, 25, 2, 15, 2, 80}};
    d.owned = {3};
    // Written before the screen info is sent, so hero 3 is already the chosen one when the hall is
    // built from it.
    UIConfig::writeInt("currPeopleID", 3);
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(d), "人物个数"));
    fourMonsters();
    deal();
    server_.clearReceived();
    fight()->onBtnSkillBossClick1(fight()->btnskillBoss1, engine::Vec2());
    EXPECT_TRUE(skillBodies().empty());
    EXPECT_NE(boxText().find("星级升满之后才能解锁技能！"), std::string::npos);
    // A refused click must not use up the skill: no packet leaves and the button stays on.
    EXPECT_TRUE(fight()->btnskillBoss1->isEnabled());
}

TEST_F(Skills, EachSkillOncePerRoundAndAllBackAfterTheResult) {
    fightWith(3);
    EXPECT_TRUE(fight()->btnskillBoss1->isVisible());
    fight()->onBtnSkillBossClick1(fight()->btnskillBoss1, engine::Vec2());
    // Hero 3's skill has id 2, and it is sent at the click without waiting for anything else.
    EXPECT_EQ(skillBodies(), (std::vector<Bytes>{{2, 0}}));
    EXPECT_FALSE(fight()->btnskillBoss1->isEnabled());
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
    ASSERT_TRUE(sendAndWait(kBalance, balance(0, 1, {{2, 1, 0}}), "SCBalanceHandle==="));
    // Includes buttons that were not pressed and those of other heroes' skills: the result resets
    // the whole set.
    for (LButton* b : {fight()->btnskillCom1, fight()->btnskillCom2, fight()->btnDHDiamond, fight()->btnTTDiamond,
                       fight()->btnskillBoss1, fight()->btnskillBoss2, fight()->btnskillBossKuipai,
                       fight()->btnskillBossToupai})
        EXPECT_TRUE(b->isEnabled());
}

// ---- shake -----------------------------------------------------------------------------------

class Shake : public Skills {
protected:
    SkillSharking* shake() { return skillOf<SkillSharking>(1); }
    // A failed ASSERT in a helper only leaves the helper; the test that called it runs on with the
    // failure recorded.
    void press() {
        fight()->onBtnSkillBossClick2(fight()->btnskillBoss2, engine::Vec2());
        ASSERT_TRUE(shake()->isPlaying());
    }
    // The server's new deal for the shake (hero only).
    void answer() {
        // The packet is the skill id, the byte 0x80 and then a full card packet. The awaited log
        // line prints the 7 passed to cardData, so the helper returns only after the new cards
        // were read.
        ASSERT_TRUE(sendAndWait(kSkillUsed, cat({{1, 0x80}, cardData(1, 7, {{5, 1, 0}, {6, 2, 0}, {7, 3, 0}, {8, 4, 0}})}),
                                "牌型  = 7"));
    }
};

TEST_F(Shake, ReelsStopInTurnOnTheServersCards) {
    fightWith(2);
    const int vibrations = engine::Audio::getInstance()->getVibrateCount();
    press();
    EXPECT_EQ(engine::Audio::getInstance()->getVibrateCount(), vibrations + 1);
    // 600 is the count the reels run towards while no answer has come; the answer replaces it with
    // a much nearer one.
    EXPECT_EQ(shake()->m_stopCount, 600);
    frames(20, 33);
    // Sent without waiting, unlike answer(), because the loop below has to catch the very frame in
    // which the packet is handled.
    send(kSkillUsed, cat({{1, 0x80}, cardData(1, 7, {{5, 1, 0}, {6, 2, 0}, {7, 3, 0}, {8, 4, 0}})}));
    // The answer is handled in a frame's network step, before the reels move in that frame.
    int n = -1;
    // n is read before each frame, so after the last pass it holds the count at which the answer
    // was handled. The 1 ms sleep gives the loopback connection real time, which simulated frames
    // do not, and the 2000 passes bound the wait.
    for (int i = 0; i < 2000 && shake()->getState() != 3; ++i) {
        n = shake()->m_counts[0];
        frame(16);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(shake()->getState(), 3);
    // Five more steps are left from the moment of the answer. With n = 40 the stop count is 45.
    EXPECT_EQ(shake()->m_stopCount, n + 5);
    const int stop = shake()->m_stopCount;
    // The cards are parked until the reels hand them over.
    for (PKCardSprite* s : seat(0)->m_cardSprites) EXPECT_EQ(s->getPosition(), engine::Vec2(-200, -200));
    // Waits for the reels alone; the display plays on for a while and hands the cards over at its
    // end.
    ASSERT_TRUE(until([&] { return !shake()->m_running && shake()->getState() == 0; }, 16));
    // Each reel runs five steps longer than the one before. With a stop count of 45 the reels end
    // at 44, 49, 54, 59 and 64.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shake()->m_counts[i], stop + 5 * i - 1) << "reel " << i;
    ASSERT_TRUE(until([&] { return !shake()->isPlaying(); }, 33));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(seat(0)->m_cardSprites[k]->getPosition(), engine::Vec2(320 + 60 * k, 4)) << k;
}

TEST_F(Shake, EachReelLandsOnItsOwnCard) {
    fightWith(2);
    press();
    frames(10, 33);
    answer();
    bool landed[5] = {};
    // The condition runs once per frame and does the checking itself, because a reel has to be
    // looked at when it comes to rest, not after the display has cleared up.
    ASSERT_TRUE(until([&] {
        for (int i = 0; i < 5; ++i) {
            // Skips reels already checked and those that have not reached their own last count.
            if (landed[i] || shake()->m_counts[i] != shake()->m_stopCount + 5 * i - 1) continue;
            // The count can be reached while the sprites still move, so the reel is checked only
            // once its bottom sprite sits on the start line.
            if (std::abs(shake()->m_bottom[i]->getPositionY() - shake()->m_cardStart.y) > 0.01f) continue;
            landed[i] = true;
            // The server's card rests one spacing above the bottom sprite.
            bool found = false;
            for (PKCardSprite* s : shake()->m_reel[i])
                if (s->getCard() == shake()->m_sharkCards[i].card &&
                    std::abs(s->getPositionY() - (shake()->m_cardStart.y + SkillSharking::kCardSpacing)) < 0.01f)
                    found = true;
            EXPECT_TRUE(found) << "reel " << i;
        }
        // Reel 4 stops last, so its landing means the others had their chance to be checked.
        return landed[4];
    }, 16));
}

// The reels move 0.9 per millisecond. A 900 ms frame taken in full would throw them down by 810;
// it has to move them by 0.9, as a single millisecond does.
TEST_F(Shake, AGapAboveEightHundredMillisecondsCountsOne) {
    fightWith(2);
    press();
    frame(16);
    const float y = shake()->m_reel[0][0]->getPositionY();
    frame(900);
    EXPECT_NEAR(shake()->m_reel[0][0]->getPositionY(), y - 0.9f, 0.01f);
}

TEST_F(Shake, OneResultPerUseEvenWhenTheHostReportsFirst) {
    fightWith(2);
    press();
    // The host reports from a thread of its own. Joining it first means the number is there before
    // the next frame, so the order is the same in every run.
    std::thread host([] { HostNatives::getSharkingNum("7"); });
    host.join();
    frames(5, 100);
    // Takes the total to 3.5 s, past the three-second timer, which then tries to send a second
    // result. The log line counted below shows that it was dropped.
    frames(30, 100);
    EXPECT_EQ(skillBodies(), (std::vector<Bytes>{{1, 7}}));
    EXPECT_EQ(lines("dropped: this use already sent one"), 1u);
}

TEST_F(Shake, TheTimerSendsTheCountAfterThreeSeconds) {
    fightWith(2);
    // Sets the count directly, without a host report, so only the timer can send it.
    hub()->m_sharkNum = 4;
    press();
    // 28 frames of 100 ms are 2.8 s, just short of the timer; the three frames after that reach
    // 3.1 s.
    frames(28, 100);
    EXPECT_TRUE(skillBodies().empty());
    frames(3, 100);
    EXPECT_EQ(skillBodies(), (std::vector<Bytes>{{1, 4}}));
    // The count lives in the hub, not in the skill, so it is put back to 0 when the test is done
    // with it.
    hub()->m_sharkNum = 0;
}

TEST_F(Shake, ASecondShakeSpinsAtFullSpeedAgainAndTheClickSoundDecides) {
    fightWith(2);
    // The setting is read when the shake starts, so it must be changed before press().
    LControl::setEnableClickSound(false);
    press();
    EXPECT_FALSE(shake()->m_soundOn);
    frames(5, 33);
    answer();
    ASSERT_TRUE(until([&] { return !shake()->isPlaying(); }, 33));
    LControl::setEnableClickSound(true);
    // A skill can be used once per round; clearing the state allows a second shake without playing
    // a round to its end.
    fight()->ClearSkillState();
    press();
    EXPECT_TRUE(shake()->m_soundOn);
    // The first shake's answer had lowered the stop count. If it were kept, the second one would
    // stop without having cards from the server.
    EXPECT_EQ(shake()->m_stopCount, 600);
    frames(5, 33);
    EXPECT_EQ(shake()->getState(), 1);
}

TEST_F(Shake, CardsAfterTheSafetyStopStillReachTheHand) {
    fightWith(2);
    press();
    // Twenty one-second cycles of the reel armature end the display on their own.
    ASSERT_TRUE(until([&] { return !shake()->isPlaying(); }, 200));
    // The answer comes after the display has ended, so no reel can hand the cards over. They have
    // to reach the hand as a normal deal, hence the wait for dealDone().
    answer();
    ASSERT_TRUE(dealDone());
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(seat(0)->m_cardSprites[k]->getPosition(), engine::Vec2(320 + 60 * k, 4)) << k;
}

// ---- steal -----------------------------------------------------------------------------------

class Steal : public Skills {
protected:
    SkillTouPai* steal() { return skillOf<SkillTouPai>(4); }
    void press() { fight()->onBtnSkillBossClickTouPai(fight()->btnskillBossToupai, engine::Vec2()); }
    // Calls the touch handler directly with a scene point, so the skill itself has to work out
    // which card was hit.
    void tapAt(const engine::Vec2& p) { steal()->onBackTouchEnd(nullptr, p); }
    // The cards overlap and the hand is tried first, left to right: a point on a card's right
    // edge is its own.
    engine::Vec2 inside(PKCardSprite* s) { return s->getPosition() + engine::Vec2(70, 5); }
};

TEST_F(Steal, TheThirdCardIsReplacedByTheNewOne) {
    fightWith(5);
    // A copy, because the seat's own array is overwritten by the swap.
    std::vector<uint8_t> old(seat(0)->m_cards, seat(0)->m_cards + 5);
    press();
    // Opening the choice sends nothing; the packet leaves only once a card has been picked.
    EXPECT_TRUE(skillBodies().empty());
    // The real hand is parked off screen while the skill shows cards of its own, which getHandCard
    // returns.
    for (PKCardSprite* s : seat(0)->m_cardSprites) EXPECT_EQ(s->getPosition(), engine::Vec2(-200, -200));
    const uint8_t fresh = steal()->getNewCard()->getCard();
    // Taps while the card drops do nothing.
    frames(10, 100);
    // One second in, the new card is still falling. The same tap is repeated after 2.1 s, when
    // state 2 accepts it.
    tapAt(inside(steal()->getHandCard(2)));
    EXPECT_EQ(steal()->getTouPaiCard(2), old[2]);
    frames(11, 100);
    EXPECT_EQ(steal()->getState(), 2);
    tapAt(inside(steal()->getHandCard(2)));
    EXPECT_EQ(steal()->getTouPaiCard(2), fresh);
    ASSERT_TRUE(until([&] { return !steal()->isPlaying(); }, 33));
    EXPECT_EQ(seat(0)->m_cards[2], fresh);
    EXPECT_EQ(seat(0)->m_cardSprites[2]->getCard(), fresh);
    // The third place of the hand: 320 + 60 * 2 = 440.
    EXPECT_EQ(seat(0)->m_cardSprites[2]->getPosition(), engine::Vec2(440, 4));
    for (int k : {0, 1, 3, 4}) EXPECT_EQ(seat(0)->m_cards[k], old[k]);
    auto bodies = skillBodies();
    ASSERT_EQ(bodies.size(), 1u);
    // Six bytes: the skill id, the hero's hand type after the choice, then one flag for each of
    // the monster seats 1 to 4.
    EXPECT_EQ(bodies[0].size(), 6u);
    EXPECT_EQ(bodies[0][0], 4);
    EXPECT_EQ(bodies[0][1], seat(0)->m_nnType);
    EXPECT_FALSE(fight()->btnskillBossToupai->isEnabled());
}

TEST_F(Steal, TappingTheNewCardKeepsTheHand) {
    fightWith(5);
    std::vector<uint8_t> old(seat(0)->m_cards, seat(0)->m_cards + 5);
    press();
    frames(21, 100);
    tapAt(inside(steal()->getNewCard()));
    ASSERT_TRUE(until([&] { return !steal()->isPlaying(); }, 33));
    EXPECT_EQ(std::vector<uint8_t>(seat(0)->m_cards, seat(0)->m_cards + 5), old);
    // Keeping the hand is a choice too and is reported like a swap, once.
    EXPECT_EQ(skillBodies().size(), 1u);
}

struct FlagCase {
    const char* name;
    // The monster of seat 1: its hand against the hero's five.
    std::vector<uint8_t> monster;
    bool dead;
    uint8_t flag;
};
std::ostream& operator<<(std::ostream& os, const FlagCase& c) { return os << c.name; }
class StealFlags : public Steal, public ::testing::WithParamInterface<FlagCase> {};

// The new card is declined so that the hero's hand stays as set up. The packet's third byte is
// then the flag of seat 1, the only monster that can earn one.
TEST_P(StealFlags, OnlyALivingMonsterOfTheSameTypeWithALowerKey) {
    const FlagCase& c = GetParam();
    fightWith(5);
    // Hero: niu nine with the K of suit 3 at the top; the others hold other types.
    const std::vector<uint8_t> hero = {makeCard(1, 0), makeCard(5, 1), makeCard(11, 3), makeCard(10, 0), makeCard(7, 2)};
    std::memcpy(seat(0)->m_cards, hero.data(), 5);
    // Must come before seat 1 gets its hand: the loop clears seat 1's type as well, and
    // SkillChangedCardType then works it out from the new cards.
    for (int ord = 1; ord <= 4; ++ord) seat(ord)->m_nnType = 0;
    std::memcpy(seat(1)->m_cards, c.monster.data(), 5);
    seat(1)->SkillChangedCardType();
    seat(1)->m_dead = c.dead;
    press();
    frames(21, 100);
    tapAt(inside(steal()->getNewCard()));
    ASSERT_TRUE(until([&] { return !steal()->isPlaying(); }, 33));
    auto bodies = skillBodies();
    ASSERT_EQ(bodies.size(), 1u);
    // 9 is the hero's type, c.flag belongs to seat 1, and the three zeros are seats 2 to 4, whose
    // types were set to 0.
    EXPECT_EQ(bodies[0], (Bytes{4, 9, c.flag, 0, 0, 0}));
}

// DeadMonster has the same cards as LowerKey, so only its dead mark can turn the flag from 1 to 0.
const FlagCase kFlags[] = {
    // Niu nine, top card K of suit 1: the hero's K of suit 3 is higher.
    {"LowerKey", {makeCard(1, 1), makeCard(5, 2), makeCard(11, 1), makeCard(10, 2), makeCard(7, 0)}, false, 1},
    {"EqualKeyIsNotLower", {makeCard(1, 3), makeCard(5, 3), makeCard(11, 3), makeCard(9, 2), makeCard(8, 1)}, false, 0},
    {"DeadMonster", {makeCard(1, 1), makeCard(5, 2), makeCard(11, 1), makeCard(10, 2), makeCard(7, 0)}, true, 0},
    {"OtherType", {makeCard(1, 1), makeCard(2, 2), makeCard(3, 1), makeCard(4, 2), makeCard(6, 0)}, false, 0},
};
INSTANTIATE_TEST_SUITE_P(Fight, StealFlags, ::testing::ValuesIn(kFlags),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- leaving ---------------------------------------------------------------------------------

TEST_F(Steal, LeavingMidStealLeavesNothingForTheNextFight) {
    fightWith(5);
    press();
    // Leaves the steal at its most open point, with the new card landed and a tap able to finish
    // it.
    frames(21, 100);
    fight()->m_inRound = false;
    fight()->onBtnCloseClick(nullptr, engine::Vec2());
    EXPECT_FALSE(steal()->isPlaying());
    // The skill objects are reached through a singleton and outlive the fight, so a card pointer
    // kept here would refer to a closed scene's sprite.
    EXPECT_EQ(steal()->getNewCard(), nullptr);
    fourMonsters(2);
    deal();
    // Falls on the hand's first card, which starts at 320, 4. A steal still waiting would take it
    // as the choice and send a packet.
    tapAt(engine::Vec2(330, 30));
    frames(30, 100);
    EXPECT_TRUE(skillBodies().empty());
    EXPECT_TRUE(fight()->btnskillBossToupai->isEnabled());
}

TEST_F(Shake, LeavingMidShakeStopsTheReelsTheSoundAndTheTimer) {
    fightWith(2);
    // The sound must have been on, or its being off after leaving would show nothing.
    LControl::setEnableClickSound(true);
    press();
    frames(5, 100);
    fight()->m_inRound = false;
    fight()->onBtnCloseClick(nullptr, engine::Vec2());
    EXPECT_FALSE(shake()->isPlaying());
    EXPECT_FALSE(shake()->m_soundOn);
    EXPECT_EQ(shake()->m_reel[0][0], nullptr);
    fourMonsters(2);
    deal();
    // Four seconds go past the three-second timer, so a timer left over from the first fight would
    // send its result within this time.
    frames(40, 100);
    EXPECT_TRUE(skillBodies().empty());
    // The unfinished use must not count in the new fight.
    EXPECT_TRUE(fight()->btnskillBoss2->isEnabled());
}

}  // namespace

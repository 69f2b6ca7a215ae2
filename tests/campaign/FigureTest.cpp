// Combatants and their registry: life, lookups by seat, the tie key, hit tests, clearing the
// hand with and without its sprites (real card sprites under a test window), and the hero's
// combatant living from fight to fight.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CampaignCards.h"
#include "FigureManager.h"
#include "HeadlessDirector.h"
#include "LSpriteEngine.h"
#include "LWindow.h"
#include "LogCapture.h"
#include "SinggleDataControl.h"
#include "SinggleFigure.h"
#include "Table/PKCardSprite.h"
#include "engine/Ref.h"

using namespace campaign_test;

namespace {

// Follows a combatant from the record it is built from to its release. Records made here go into a
// SinggleFigure directly or through a FigureManager, and the tests read back life, cards, sprites
// and reference counts. Cases with sprites run on a fixture that supplies a headless director, a
// window and a list of retained sprites. A killed sprite leaves the window at the sprite engine's
// sweep, so checks of the table follow that sweep. The autorelease pool holds references too and
// is emptied before counts are compared.
PlayerData player(int id, int isHero, int ord, int life = 10, const char* name = "") {
    PlayerData d;
    // Zeroing the whole record gives any padding a fixed start for the bytewise comparisons below.
    // It also leaves the last name byte 0, since strncpy gets one byte less than the field.
    std::memset(&d, 0, sizeof d);
    d.id = id;
    d.isHero = static_cast<uint8_t>(isHero);
    d.life = d.maxLife = life;
    d.stars = d.maxStars = 5;
    d.skillId = 1;
    d.ord = ord;
    std::strncpy(d.name, name, sizeof d.name - 1);
    return d;
}

// A headless stage with a window that plays the fight scene's card layer.
class Stage : public ::testing::Test {
protected:
    void SetUp() override {
        director_ = std::make_unique<support::HeadlessDirector>(960, 540, 0.f, 0.f, engine::RenderKind::None);
        window_ = LWindow::create();
    }
    // The order matters: live sprites are killed and swept while window and director still exist,
    // then the test's references go, then the window. Sprites a test has already killed are
    // skipped, which can be asked only because watched_ still holds a reference to them.
    void TearDown() override {
        // Sprites still alive die the way the fight scene's would; the sweep takes them.
        for (PKCardSprite* s : watched_)
            if (!s->isDead()) s->dead();
        LSpriteEngine::singleton()->dead();
        for (PKCardSprite* s : watched_) s->release();
        watched_.clear();
        window_->release();
        engine::AutoreleasePool::getInstance()->clear();
        director_.reset();
    }
    // Three sprites on the window, given to the figure; the test keeps a reference to look
    // at them after the figure lets them go.
    void giveSprites(SinggleFigure* figure, int count = 3) {
        for (int i = 0; i < count; ++i) {
            PKCardSprite* s = PKCardSprite::create();
            window_->addChild(s);
            figure->addCardSprite(s);
            // This reference keeps isDead(), getParent() and the count readable after the window
            // and the figure have dropped the sprite; TearDown gives it back.
            s->retain();
            watched_.push_back(s);
        }
        // Empties the pool so that its share no longer counts: once window and figure let go,
        // exactly one reference is left.
        engine::AutoreleasePool::getInstance()->clear();
    }
    static void fillHand(SinggleFigure* f) {
        const uint8_t cards[5] = {card("3", 0), card("4", 1), card("5", 2), card("6", 3), card("7", 0)};
        std::memcpy(f->m_cards, cards, 5);
    }
    // After a sweep: whether the sprite is still on the window and alive.
    bool onTable(PKCardSprite* s) const { return s->getParent() == window_ && !s->isDead(); }

    std::unique_ptr<support::HeadlessDirector> director_;
    LWindow* window_ = nullptr;
    std::vector<PKCardSprite*> watched_;
};

struct LifeCase {
    int life, damage, left;
    bool alive;
};

// Life stops at 0 instead of going negative: 3 - 5 leaves 0 and returns false, as does an exact 5
// - 5. A damage of 0 changes nothing and returns true for a living figure.
TEST(SinggleFigureLife, DeleteLife) {
    const LifeCase rows[] = {{3, 5, 0, false}, {8, 5, 3, true}, {5, 5, 0, false}, {5, 0, 5, true}, {0, 1, 0, false}};
    for (const LifeCase& r : rows) {
        PlayerData d = player(1, 0, 1, r.life);
        SinggleFigure* f = SinggleFigure::create(&d);
        EXPECT_EQ(f->deleteLife(r.damage), r.alive) << r.life << "-" << r.damage;
        EXPECT_EQ(f->m_playerData.life, r.left) << r.life << "-" << r.damage;
        EXPECT_EQ(f->m_playerData.maxLife, r.life);
        f->release();
    }
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(SinggleFigureData, StartValuesAndFullCopies) {
    PlayerData d = player(4, 1, 0, 7, "勇者");
    SinggleFigure* f = SinggleFigure::create(&d);
    EXPECT_EQ(std::memcmp(&f->m_playerData, &d, sizeof d), 0);
    EXPECT_EQ(f->m_cardCount, 5);
    EXPECT_EQ(f->m_nnType, 0);
    EXPECT_EQ(f->m_commitNN, -1);
    EXPECT_EQ(f->m_countNN, -1);
    EXPECT_FALSE(f->m_dead);
    EXPECT_EQ(f->m_dealtCount, 0);
    EXPECT_TRUE(f->m_cardSprites.empty());
    // A name that fills all 40 bytes, with no terminator, is copied whole.
    PlayerData next = player(5, 1, 0, 9);
    std::memset(next.name, 'x', sizeof next.name);
    f->setUserData(&next);
    EXPECT_EQ(std::memcmp(&f->m_playerData, &next, sizeof next), 0);
    f->setUserData(nullptr);
    EXPECT_EQ(f->m_playerData.id, 5);
    f->release();
    engine::AutoreleasePool::getInstance()->clear();
}

// The tie key of a hand is the highest rank * 4 + suit among its cards, with the ace as 1. An
// empty slot, code 0, adds nothing, so a hand of zeros has key 0.
TEST(SinggleFigureCards, TieKeyAndRanks) {
    const struct {
        const char* rank;
        int real;
    } ranks[] = {{"A", 1}, {"2", 2}, {"3", 3}, {"10", 10}, {"J", 11}, {"K", 13}};
    for (const auto& r : ranks) EXPECT_EQ(getRealCardPoint(card(r.rank, 1)), r.real) << r.rank;

    PlayerData d = player(1, 0, 1);
    SinggleFigure* f = SinggleFigure::create(&d);
    const uint8_t kings[5] = {card("K", 0), card("A", 3), card("K", 3), card("2", 3), card("Q", 2)};
    std::memcpy(f->m_cards, kings, 5);
    EXPECT_EQ(f->getMaxCardPoint(), 13 * 4 + 3);
    // Rank outweighs suit: the ace of suit 3 reaches 1 * 4 + 3 = 7, the 2 of suit 1 reaches 9, and
    // the 3 of suit 0 wins with 12.
    const uint8_t small[5] = {card("A", 0), card("2", 1), card("A", 3), card("3", 0), 0};
    std::memcpy(f->m_cards, small, 5);
    EXPECT_EQ(f->getMaxCardPoint(), 3 * 4 + 0);
    std::memset(f->m_cards, 0, 5);
    EXPECT_EQ(f->getMaxCardPoint(), 0);
    f->release();

    // True means the first card ranks higher, whatever number is paired with it: by the tie key,
    // 55 against 53 here. Equal cards give false, as a strict order for sorting requires.
    EXPECT_TRUE(cmpCard({2, card("K", 3)}, {1, card("K", 1)}));
    EXPECT_FALSE(cmpCard({1, card("K", 1)}, {2, card("K", 3)}));
    EXPECT_TRUE(cmpCard({1, card("3", 0)}, {2, card("2", 3)}));
    EXPECT_FALSE(cmpCard({1, card("Q", 2)}, {2, card("Q", 2)}));
    engine::AutoreleasePool::getInstance()->clear();
}

// creadCardType takes its cards from the shared dealer and stores the requested type as given;
// judge then works out the type from the cards alone. The two agree with a full deck and can
// differ once the deck is short.
TEST(SinggleFigureCards, MadeTypeStaysTheServersAndSkillsRejudge) {
    support::LogCapture quiet;
    CardAlgorithm* dealer = CardAlgorithm::singeton();
    PlayerData d = player(1, 0, 1);
    SinggleFigure* f = SinggleFigure::create(&d);
    for (int type = 0; type <= 14; ++type) {
        // Restores the deck for each type, so that cards drawn for one cannot be missing for the
        // next.
        dealer->Reduction();
        f->creadCardType(type);
        EXPECT_EQ(f->m_nnType, type);
        EXPECT_EQ(judge(std::vector<uint8_t>(f->m_cards, f->m_cards + 5)), type);
    }
    // No A left: the cards are the best the deck allows, the type shown is still the server's.
    dealer->Reduction();
    removeWhere(*dealer, [](uint8_t c) { return getCardPoint(c) == pointOf("A"); });
    f->creadCardType(13);
    EXPECT_EQ(f->m_nnType, 13);
    EXPECT_EQ(judge(std::vector<uint8_t>(f->m_cards, f->m_cards + 5)), 12);
    // A type outside the table leaves no cards.
    dealer->Reduction();
    f->creadCardType(20);
    EXPECT_EQ(std::vector<uint8_t>(f->m_cards, f->m_cards + 5), std::vector<uint8_t>(5, 0));
    // After a skill changed the cards, the evaluator decides.
    const uint8_t bomb[5] = {card("9", 0), card("9", 1), card("9", 2), card("9", 3), card("A", 0)};
    std::memcpy(f->m_cards, bomb, 5);
    EXPECT_EQ(f->SkillChangedCardType(), 14);
    EXPECT_EQ(f->m_nnType, 14);
    f->release();
    dealer->Reduction();
    engine::AutoreleasePool::getInstance()->clear();
}

TEST_F(Stage, CardsShowCheckAndHit) {
    PlayerData d = player(1, 1, 0);
    SinggleFigure* f = SinggleFigure::create(&d);
    giveSprites(f, 5);
    fillHand(f);
    f->showCard();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(watched_[i]->getCard(), f->m_cards[i]);
    watched_[1]->setChecked(true);
    watched_[3]->setChecked(true);
    f->getCheckCards();
    EXPECT_EQ(f->m_checkCount, 2);
    EXPECT_EQ(f->m_checkCards[0], f->m_cards[1]);
    EXPECT_EQ(f->m_checkCards[1], f->m_cards[3]);

    // Overlapping cards 40 x 60 at half scale, 10 apart: the later one is on top.
    for (int i = 0; i < 5; ++i) {
        watched_[i]->setContentSize(engine::Size(40, 60));
        watched_[i]->setScale(0.5f);
        watched_[i]->setPosition(engine::Vec2(100.f + 10 * i, 200.f));
    }
    // The position is a card's lower left corner, and the lower edges belong to the card. At half
    // scale it covers 20 x 30, so card i spans x from 100 + 10i up to 120 + 10i and y from 200 up
    // to 230.
    EXPECT_EQ(f->getCardAt(engine::Vec2(100, 200)), watched_[0]);
    EXPECT_EQ(f->getCardAt(engine::Vec2(115, 210)), watched_[1]);
    EXPECT_EQ(f->getCardAt(engine::Vec2(159.9f, 229.9f)), watched_[4]);
    // Upper edges are outside.
    EXPECT_EQ(f->getCardAt(engine::Vec2(160, 210)), nullptr);
    // x 120 would hit cards 1 and 2, so only the upper y limit of 230 makes this a miss.
    EXPECT_EQ(f->getCardAt(engine::Vec2(120, 230)), nullptr);
    EXPECT_EQ(f->getCardAt(engine::Vec2(99, 210)), nullptr);
    f->release();
}

struct DestroyCase {
    const char* name;
    int isHero;
    int ord;
    int bossOrd;
    int skill;
    bool spritesStay;
};

void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }

class DestroyTable : public Stage, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyTable, ClearsTheHandAndTheSpritesBySkill) {
    const DestroyCase& c = GetParam();
    SinggleDataControl* hub = SinggleDataControl::singeton();
    // The hub is shared, so its boss seat is put back at the end. The checks in between are
    // EXPECTs, which do not leave the test early, so that line is reached.
    const int bossBefore = hub->m_bossOrd;
    hub->m_bossOrd = c.bossOrd;
    PlayerData d = player(3, c.isHero, c.ord);
    SinggleFigure* f = SinggleFigure::create(&d);
    giveSprites(f);
    fillHand(f);
    f->Destroy(c.skill);
    EXPECT_EQ(std::vector<uint8_t>(f->m_cards, f->m_cards + 5), std::vector<uint8_t>(5, 0));
    EXPECT_EQ(f->m_cardSprites.size(), c.spritesStay ? 3u : 0u);
    LSpriteEngine::singleton()->dead();
    for (PKCardSprite* s : watched_) {
        EXPECT_EQ(onTable(s), c.spritesStay);
        if (!c.spritesStay) {
            EXPECT_TRUE(s->isDead());
            EXPECT_EQ(s->getParent(), nullptr);
            // The sweep and the figure have let go; only the test's reference is left.
            EXPECT_EQ(s->getReferenceCount(), 1u);
        }
    }
    f->release();
    hub->m_bossOrd = bossBefore;
}

// A monster's sprites stay for skills 1 and 5, and for skill 2 unless its seat is the boss's: seat
// 2 with boss 1 keeps them, seat 1 with boss 1 loses them. In the other rows, the hero's among
// them, they go.
const DestroyCase kDestroyCases[] = {
    {"HeroShake", 1, 0, 0, 1, false},         {"MonsterShake", 0, 1, 1, 1, true},
    {"MonsterTouTian", 0, 2, 0, 5, true},     {"MonsterChangeNotBoss", 0, 2, 1, 2, true},
    {"BossChange", 0, 1, 1, 2, false},        {"HeroChange", 1, 0, 1, 2, false},
    {"MonsterPlainDeal", 0, 1, 0, 0, false},  {"MonsterPeek", 0, 1, 0, 3, false},
    {"MonsterSteal", 0, 3, 0, 4, false},      {"MonsterDoubleHurt", 0, 1, 0, 6, false},
    {"HeroTouTian", 1, 0, 0, 5, false},
};

INSTANTIATE_TEST_SUITE_P(Skills, DestroyTable, ::testing::ValuesIn(kDestroyCases),
                         [](const ::testing::TestParamInfo<DestroyCase>& info) { return std::string(info.param.name); });

// The figure still lists a sprite that has been killed and swept. Destroy has to drop it without
// killing it again, and both sprites must end with the test's single reference.
TEST_F(Stage, DeadSpritesAreLetGoWithoutAnotherKill) {
    PlayerData d = player(1, 1, 0);
    SinggleFigure* f = SinggleFigure::create(&d);
    giveSprites(f, 2);
    // The scene already killed one (a fight scene clean-up).
    watched_[0]->dead();
    LSpriteEngine::singleton()->dead();
    f->Destroy(0);
    LSpriteEngine::singleton()->dead();
    for (PKCardSprite* s : watched_) EXPECT_EQ(s->getReferenceCount(), 1u);
    f->release();
}

// Of two monsters on seat 1 the one registered first is returned. Seat 0 has both the hero and a
// monster: getPlayerByOrd gives the hero, registered earlier, and getMonster passes over it to the
// monster.
TEST(FigureManagerLookup, DuplicateSeatsGiveTheFirst) {
    FigureManager registry;
    PlayerData hero = player(1, 1, 0), a = player(10, 0, 1), b = player(11, 0, 1), odd = player(12, 0, 0);
    SinggleFigure* h = registry.newPlayer(&hero);
    SinggleFigure* first = registry.newPlayer(&a);
    registry.newPlayer(&b);
    SinggleFigure* seatZero = registry.newPlayer(&odd);
    EXPECT_EQ(registry.Myself, h);
    EXPECT_EQ(registry.m_players.size(), 4u);
    EXPECT_EQ(registry.getPlayerByOrd(1), first);
    EXPECT_EQ(registry.getMonster(1), first);
    EXPECT_EQ(registry.getPlayerByOrd(0), h);
    // The hero is never a monster, whatever its seat.
    EXPECT_EQ(registry.getMonster(0), seatZero);
    EXPECT_EQ(registry.getPlayerByOrd(7), nullptr);
    EXPECT_EQ(registry.getMonster(7), nullptr);
    engine::AutoreleasePool::getInstance()->clear();
    // The list's references alone keep them.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // One reference from the list and one from Myself.
    EXPECT_EQ(h->getReferenceCount(), 2u);
}

// With false the list is emptied while Myself keeps the hero alive. Sprites 0 and 1 are the hero's
// and go; 2 to 5 belong to the two monsters and stay on the window.
TEST_F(Stage, ClearPlayerFalseClearsOnlyTheHero) {
    FigureManager registry;
    PlayerData hero = player(1, 1, 0), a = player(10, 0, 1), b = player(11, 0, 2);
    SinggleFigure* h = registry.newPlayer(&hero);
    giveSprites(h, 2);
    fillHand(h);
    SinggleFigure* m1 = registry.newPlayer(&a);
    giveSprites(m1, 2);
    fillHand(m1);
    giveSprites(registry.newPlayer(&b), 2);
    engine::AutoreleasePool::getInstance()->clear();

    registry.clearPlayer(false);
    LSpriteEngine::singleton()->dead();
    EXPECT_TRUE(registry.m_players.empty());
    EXPECT_EQ(registry.Myself, h);
    EXPECT_EQ(h->getReferenceCount(), 1u);
    EXPECT_EQ(h->m_cards[0], 0);
    EXPECT_TRUE(h->m_cardSprites.empty());
    EXPECT_FALSE(onTable(watched_[0]));
    EXPECT_FALSE(onTable(watched_[1]));
    // The monsters are gone from the list, their cards still on the table.
    for (size_t i = 2; i < watched_.size(); ++i) EXPECT_TRUE(onTable(watched_[i])) << i;
}

TEST_F(Stage, MyselfLivesFromFightToFight) {
    FigureManager registry;
    PlayerData hero = player(1, 1, 0, 6, "第一"), monster = player(10, 0, 1);
    SinggleFigure* h = registry.newPlayer(&hero);
    giveSprites(h, 2);
    registry.newPlayer(&monster);
    engine::AutoreleasePool::getInstance()->clear();

    registry.Destroy();
    LSpriteEngine::singleton()->dead();
    EXPECT_TRUE(registry.m_players.empty());
    ASSERT_EQ(registry.Myself, h);
    EXPECT_EQ(h->getReferenceCount(), 1u);
    EXPECT_STREQ(h->m_playerData.name, "第一");
    EXPECT_FALSE(onTable(watched_[0]));

    // The next fight: new data, back into the list; new monsters do not take its place.
    PlayerData again = player(2, 1, 0, 9, "第二");
    h->setUserData(&again);
    // Destroy emptied the list, so the hero has to be put back by hand; new data alone does not do
    // it, and the seat lookup below would find nobody.
    registry.addPlayer(h);
    SinggleFigure* m = registry.newPlayer(&monster);
    EXPECT_EQ(registry.Myself, h);
    EXPECT_EQ(registry.getPlayerByOrd(0), h);
    EXPECT_EQ(registry.getMonster(1), m);
    EXPECT_EQ(h->m_playerData.life, 9);
    EXPECT_EQ(FigureManager::Singleton(), FigureManager::Singleton());
}

}  // namespace

// The campaign's dealer: the deck, every hand type from a full deck over many seeds, decks
// that cannot supply a type, and whole deals from one deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "CampaignCards.h"
#include "LogCapture.h"

using namespace campaign_test;

namespace {

// Indexed by the type number that mackCardType() takes and judge() returns: 0 is NoNiu, 10 NiuNiu,
// 14 Bomb. The entries become test names, so they must stay unique and free of spaces.
const char* const kTypeNames[] = {"NoNiu",  "Niu1",  "Niu2",  "Niu3",   "Niu4",     "Niu5",      "Niu6",  "Niu7",
                                  "Niu8",   "Niu9",  "NiuNiu", "Silver", "Gold",    "FiveSmall", "Bomb"};

// Five distinct real cards that are no longer in the deck.
void expectDealt(const CardAlgorithm& dealer, const std::vector<uint8_t>& hand) {
    // A fatal failure leaves only this helper, and the calling test goes on to its next check.
    ASSERT_EQ(hand.size(), 5u);
    std::set<uint8_t> distinct(hand.begin(), hand.end());
    EXPECT_EQ(distinct.size(), 5u);
    for (uint8_t c : hand) {
        EXPECT_GE(CardAlgorithm::cardIndex(c), 0) << int(c);
        // Together with the distinctness check this shows that each card was really taken out, and
        // not merely copied from the deck.
        EXPECT_FALSE(dealer.isInDeck(c)) << int(c);
    }
}

// The recipes' shapes that a full deck always allows.
void expectShape(int type, const std::vector<uint8_t>& hand) {
    switch (type) {
    case 14:
        // With a full deck the four equal cards come from another point. The short decks below
        // show that 3s and As are still used when no other point is whole.
        EXPECT_LT(countPoint(hand, "3"), 4) << "a bomb of 3s";
        EXPECT_LT(countPoint(hand, "A"), 4) << "a bomb of As";
        EXPECT_LT(countPoint(hand, "10"), 4) << "a bomb of 10s";
        break;
    case 13:
        EXPECT_GE(countPoint(hand, "A"), 1);
        EXPECT_GE(countPoint(hand, "2"), 1);
        EXPECT_LT(countPoint(hand, "2"), 4);
        // A A A 2 2 would leave A 2 2 3 3 as the lowest five cards, which already add up to 11, so
        // a second five small could not follow from the same deck.
        EXPECT_FALSE(countPoint(hand, "A") == 3 && countPoint(hand, "2") == 2) << "no five small left";
        break;
    case 12:
        // Five pictures with four of one rank would count as a bomb, not as gold.
        for (const char* rank : {"J", "Q", "K"}) EXPECT_LT(countPoint(hand, rank), 4) << rank;
        break;
    case 11: {
        int tens = countPoint(hand, "10");
        // A full deck has pictures enough to fill the rest. Three tens are expected only when
        // pictures run short, as in the TwoPicturesSilverOfThreeTens row.
        EXPECT_TRUE(tens == 1 || tens == 2) << tens << " tens";
        break;
    }
    case 10: {
        int tenValued = 0;
        // Five cards of value 10 also add up to a multiple of 10, but they make silver, gold or a
        // bomb, so at least one card here must be worth less.
        for (uint8_t c : hand) tenValued += CardAlgorithm::getCardNumber(c) == 10;
        EXPECT_LT(tenValued, 5);
        break;
    }
    default:
        break;
    }
}

class EveryType : public ::testing::TestWithParam<int> {};

TEST_P(EveryType, FullDeckGivesExactlyThatTypeWithItsShape) {
    support::LogCapture quiet;
    const int type = GetParam();
    CardAlgorithm dealer;
    dealer.init();
    for (long seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        // Fixing the seed makes the draws repeatable, so the seed in a failure's trace is enough
        // to replay that hand.
        srand48(seed);
        // Refills the deck, so each seed starts from 52 cards and must end at 47.
        dealer.Reduction();
        std::vector<uint8_t> hand = dealer.mackCardType(type);
        expectDealt(dealer, hand);
        // The type is judged from the cards themselves, independently of what the dealer reports.
        EXPECT_EQ(judge(hand), type);
        expectShape(type, hand);
        EXPECT_EQ(dealer.getDeckCount(), 47);
    }
    // A full deck never falls back to another type.
    EXPECT_EQ(quiet.countContaining("no hand of type"), 0u);
}

// Range leaves out its upper end, so this runs types 0 to 14.
INSTANTIATE_TEST_SUITE_P(Types, EveryType, ::testing::Range(0, 15),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kTypeNames[info.param]); });

TEST(CardAlgorithmDeck, TableOrderTakingAndGivingBack) {
    support::LogCapture log;
    CardAlgorithm dealer;
    dealer.init();
    ASSERT_EQ(dealer.getDeckCount(), 52);
    // The table runs through 13 points per suit, starting at the 3: index 0 is the 3 of suit 0,
    // index 13 the 3 of suit 1, index 51 the 2 of suit 3. Pictures are points 9 to 11, the A is 12
    // and the 2 is 13.
    for (int i = 0; i < 52; ++i) EXPECT_EQ(dealer.getDeckCard(i), makeCard(uint8_t(i % 13 + 1), uint8_t(i / 13)));
    // Taking moves the rest up; giving back appends.
    uint8_t first = dealer.mackOneCard(0);
    EXPECT_EQ(first, card("3", 0));
    EXPECT_EQ(dealer.getDeckCard(0), card("4", 0));
    EXPECT_EQ(dealer.getDeckCount(), 51);
    EXPECT_TRUE(dealer.backOneCard(first));
    EXPECT_EQ(dealer.getDeckCard(51), first);
    // A card already in the deck, or a byte that is no card, is not added.
    EXPECT_FALSE(dealer.backOneCard(card("K", 2)));
    // The second refusal for a card that is present: this one was given back just above, so a card
    // cannot be returned twice.
    EXPECT_FALSE(dealer.backOneCard(first));
    EXPECT_FALSE(dealer.backOneCard(0));
    // Point 14 is one past the highest point, 13, so this byte is refused just as 0 is.
    EXPECT_FALSE(dealer.backOneCard(makeCard(14, 0)));
    EXPECT_EQ(dealer.getDeckCount(), 52);
    EXPECT_EQ(log.countContaining("already in the deck"), 2u);
    EXPECT_EQ(log.countContaining("is no card"), 2u);
    // A position outside the deck takes nothing.
    EXPECT_EQ(dealer.mackOneCard(52), 0);
    EXPECT_EQ(dealer.getDeckCount(), 52);
    // The 3 of suit 0 now sits last, at position 51. Reduction() must restore the table order and
    // not only the count.
    dealer.Reduction();
    EXPECT_EQ(dealer.getDeckCard(0), card("3", 0));
}

TEST(CardAlgorithmDeck, EmptyDeckDrawsNothing) {
    support::LogCapture log;
    CardAlgorithm dealer;
    dealer.init();
    srand48(7);
    std::set<uint8_t> drawn;
    // Position -1 draws at random. The set drops repeats, so its size of 52 after 52 draws proves
    // that every card came out exactly once.
    for (int i = 0; i < 52; ++i) drawn.insert(dealer.mackOneCard(-1));
    EXPECT_EQ(drawn.size(), 52u);
    EXPECT_EQ(dealer.mackOneCard(-1), 0);
    // Counted before the calls below, so that just the one failed draw is measured.
    EXPECT_EQ(log.countContaining("the deck is empty"), 1u);
    EXPECT_TRUE(dealer.mackCardType(5).empty());
    EXPECT_EQ(dealer.randCard(1), 0);
    // A type outside 0..14 gives nothing even from a full deck.
    dealer.Reduction();
    EXPECT_TRUE(dealer.mackCardType(15).empty());
    EXPECT_TRUE(dealer.mackCardType(-1).empty());
    EXPECT_EQ(dealer.getDeckCount(), 52);
}

TEST(CardAlgorithmDeck, NiuValues) {
    const struct {
        const char* rank;
        int value;
    } rows[] = {{"A", 1}, {"2", 2}, {"3", 3}, {"9", 9}, {"10", 10}, {"J", 10}, {"Q", 10}, {"K", 10}};
    // The value differs from the point number: the A is point 12 but worth 1, and J, Q and K are
    // points 9 to 11 but all worth 10.
    for (const auto& r : rows) EXPECT_EQ(CardAlgorithm::getCardNumber(card(r.rank, 3)), r.value) << r.rank;
    EXPECT_EQ(CardAlgorithm::getCardNumber(0), 0);
}

TEST(CardAlgorithmDeck, RandCardFindsTheSuitsThatAreLeft) {
    support::LogCapture log;
    CardAlgorithm dealer;
    dealer.init();
    // Only the A of suit 2 is left of the aces.
    removeWhere(dealer, [](uint8_t c) { return getCardPoint(c) == pointOf("A") && getCardColor(c) != 2; });
    for (long seed = 1; seed <= 8; ++seed) {
        srand48(seed);
        // Reduction() brings the removed aces back, so they have to be taken out again for each
        // seed.
        dealer.Reduction();
        removeWhere(dealer, [](uint8_t c) { return getCardPoint(c) == pointOf("A") && getCardColor(c) != 2; });
        // The first call takes the last ace out of the deck, so the second finds none and logs it:
        // one line per seed, eight in all.
        EXPECT_EQ(dealer.randCard(1), card("A", 2));
        EXPECT_EQ(dealer.randCard(1), 0);
    }
    // The 5s are still in the deck, yet asking for value 5 gives 0.
    EXPECT_EQ(dealer.randCard(5), 0);
    EXPECT_EQ(log.countContaining("no card of value 1 left"), 8u);
}

TEST(CardAlgorithmDeck, FourOfAKindRepairReturnsOnlyTheCardThatLeaves) {
    support::LogCapture quiet;
    CardAlgorithm dealer;
    dealer.init();
    uint8_t hand[5] = {card("J", 0), card("J", 1), card("J", 2), card("J", 3), card("Q", 0)};
    // Takes the hand's five cards out of the deck, as a real deal would. Otherwise the J that is
    // given back would be refused as already present.
    removeWhere(dealer, [&hand](uint8_t c) { return std::find(hand, hand + 5, c) != hand + 5; });
    ASSERT_EQ(dealer.getDeckCount(), 47);
    // The first Q or K in deck order takes the first J's place; that J goes back, once.
    EXPECT_TRUE(dealer.jinniufuncion(hand, 9, 10, 11));
    // In suit 0 the J and Q are in the hand, so the K comes first in deck order, ahead of the Q of
    // suit 1. The deck loses that K and gains the J at its end, position 46, so the count stays at
    // 47.
    EXPECT_EQ(hand[0], card("K", 0));
    EXPECT_EQ(dealer.getDeckCard(46), card("J", 0));
    EXPECT_FALSE(dealer.isInDeck(card("K", 0)));
    EXPECT_EQ(dealer.getDeckCount(), 47);
    // No Q or K left: nothing moves, nothing goes back.
    removeWhere(dealer, [](uint8_t c) { return getCardPoint(c) == pointOf("Q") || getCardPoint(c) == pointOf("K"); });
    const int left = dealer.getDeckCount();
    uint8_t four[5] = {card("K", 0), card("J", 1), card("J", 2), card("J", 3), card("Q", 0)};
    EXPECT_FALSE(dealer.jinniufuncion(four, 9, 10, 11));
    EXPECT_EQ(four[1], card("J", 1));
    EXPECT_EQ(dealer.getDeckCount(), left);
}

TEST(CardAlgorithmLog, RecipesLogTheirLines) {
    support::LogCapture log;
    CardAlgorithm dealer;
    dealer.init();
    srand48(3);
    dealer.niuNumber(10);
    // Niu 10 is logged with the digit 0, not 10.
    EXPECT_EQ(log.countContaining("牛几？0"), 1u);
    dealer.Reduction();
    dealer.wuniu();
    // A lower bound, because the number of lines depends on how the draw goes.
    EXPECT_GE(log.countContaining("wuniu: "), 1u);
    // Gold with four pictures left says so before it looks for another type.
    dealer.Reduction();
    // Keeps J, Q and K of suit 0 and K of suit 1. Gold needs five pictures, so it is one short,
    // while the untouched tens still allow silver.
    removeWhere(dealer, [](uint8_t c) { return getCardPoint(c) >= 9 && getCardPoint(c) <= 11 && c != card("J", 0) &&
                                               c != card("Q", 0) && c != card("K", 0) && c != card("K", 1); });
    std::vector<uint8_t> hand = dealer.jinniu();
    EXPECT_EQ(log.countContaining("金牛太多了，没花牌了"), 1u);
    EXPECT_EQ(log.countContaining("no hand of type 12 left, dealt type 11"), 1u);
    EXPECT_EQ(judge(hand), 11);
}

// A deck that cannot supply the recipe: what is left decides the hand.
struct ShortDeck {
    const char* name;
    // Returns true for the cards to take out of the full deck.
    std::function<bool(uint8_t)> remove;
    int asked;
    // The type the hand must be judged as. When it differs from the one asked for, one fallback
    // line per deal is expected in the log.
    int made;
    // An extra check of the hand's shape; null when the type alone is enough.
    std::function<void(const std::vector<uint8_t>&)> check;
};

// Found by GoogleTest when it prints a parameter; without it a failure would show the struct as
// raw bytes.
void PrintTo(const ShortDeck& c, std::ostream* os) { *os << c.name; }

bool isPoint(uint8_t c, const char* rank) { return getCardPoint(c) == pointOf(rank); }

// Each row takes away just what a recipe needs. With four Js and one Q as the only pictures, gold
// would need all four Js, which is a bomb, so silver is made. With no A or 2, Niu1 is still
// possible: 3+7+10 makes 20 and 4+7 makes 11. With only 7s and 10s, three 10s and two 7s leave 14,
// so Niu4. With only cards of value 10 each hand is silver, gold or a bomb, so asking for type 0
// or 5 leads up to 11.
const ShortDeck kShortDecks[] = {
    {"NoAceNoFiveSmall", [](uint8_t c) { return isPoint(c, "A"); }, 13, 12, nullptr},
    {"NoTwoFiveSmallWithoutTwo", [](uint8_t c) { return isPoint(c, "2"); }, 13, 13,
     [](const std::vector<uint8_t>& h) { EXPECT_EQ(countPoint(h, "A"), 3); }},
    {"OnlyThreesWholeBombOfThrees", [](uint8_t c) { return !isPoint(c, "3") && getCardColor(c) == 0; }, 14, 14,
     [](const std::vector<uint8_t>& h) { EXPECT_EQ(countPoint(h, "3"), 4); }},
    {"OnlyAcesWholeBombOfAces", [](uint8_t c) { return !isPoint(c, "A") && getCardColor(c) == 0; }, 14, 14,
     [](const std::vector<uint8_t>& h) { EXPECT_EQ(countPoint(h, "A"), 4); }},
    {"NoWholePointNoBomb", [](uint8_t c) { return getCardColor(c) == 0; }, 14, 13, nullptr},
    {"NoTenNoSilver", [](uint8_t c) { return isPoint(c, "10"); }, 11, 10, nullptr},
    {"TwoPicturesSilverOfThreeTens",
     [](uint8_t c) { return getCardPoint(c) >= 9 && getCardPoint(c) <= 11 && c != card("J", 1) && c != card("K", 3); },
     11, 11, [](const std::vector<uint8_t>& h) { EXPECT_EQ(countPoint(h, "10"), 3); }},
    {"FourJacksAndAQueenNoGold",
     [](uint8_t c) { return (isPoint(c, "Q") && c != card("Q", 2)) || isPoint(c, "K"); }, 12, 11,
     [](const std::vector<uint8_t>& h) { EXPECT_LT(countPoint(h, "J"), 4); }},
    {"ThreeTensAndNoPicturesNoSilver",
     [](uint8_t c) { return (getCardPoint(c) >= 9 && getCardPoint(c) <= 11) || c == card("10", 0); }, 11, 10, nullptr},
    {"OnlyTenValuedNoNoNiuGivesSilver", [](uint8_t c) { return getCardPoint(c) < 8 || getCardPoint(c) > 11; }, 0, 11,
     nullptr},
    {"OnlyTenValuedNiuFiveGivesSilver", [](uint8_t c) { return getCardPoint(c) < 8 || getCardPoint(c) > 11; }, 5, 11,
     nullptr},
    {"NoSmallNiuOneFromBigCards", [](uint8_t c) { return getCardPoint(c) >= 12 || getCardPoint(c) <= 2; }, 1, 1,
     nullptr},
    {"SevensAndTensOnlyNiuFour",
     [](uint8_t c) { return !isPoint(c, "7") && !isPoint(c, "10"); }, 4, 4, nullptr},
};

class ShortDeckTable : public ::testing::TestWithParam<ShortDeck> {};

TEST_P(ShortDeckTable, MakesTheTypeOrTheHighestBelow) {
    support::LogCapture log;
    const ShortDeck& c = GetParam();
    CardAlgorithm dealer;
    dealer.init();
    for (long seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        dealer.Reduction();
        removeWhere(dealer, c.remove);
        // The count differs from row to row, so it is read after the removal and not written into
        // the table.
        const int before = dealer.getDeckCount();
        std::vector<uint8_t> hand = dealer.mackCardType(c.asked);
        expectDealt(dealer, hand);
        EXPECT_EQ(judge(hand), c.made);
        // Exactly five cards may be gone, even after a fallback: whatever a failed recipe had
        // drawn must be back in the deck.
        EXPECT_EQ(dealer.getDeckCount(), before - 5);
        if (c.check) c.check(hand);
    }
    // The capture spans all 20 seeds, so a row that falls back must log once per seed, and any
    // other row not at all.
    EXPECT_EQ(log.countContaining("no hand of type"), c.made == c.asked ? 0u : 20u);
}

INSTANTIATE_TEST_SUITE_P(Decks, ShortDeckTable, ::testing::ValuesIn(kShortDecks),
                         [](const ::testing::TestParamInfo<ShortDeck>& info) { return std::string(info.param.name); });

TEST(CardAlgorithmDeck, FewerThanFiveCardsGiveNothingAndKeepThem) {
    support::LogCapture log;
    CardAlgorithm dealer;
    dealer.init();
    // Taking position 0 each time moves the rest up, so Q, K, A and 2 of suit 3 are the four cards
    // left.
    for (int i = 0; i < 48; ++i) dealer.mackOneCard(0);
    for (int type = 0; type < 15; ++type) {
        EXPECT_TRUE(dealer.mackCardType(type).empty()) << type;
        // Checked after each type on the same deck, so a recipe that kept a card would show up at
        // the type that did it.
        EXPECT_EQ(dealer.getDeckCount(), 4) << type;
    }
}

// One deal, highest type first, from one deck.
struct Deal {
    const char* name;
    // Matched with made by index, so both lists need the same length. The hands are dealt in this
    // order without refilling the deck between them.
    std::vector<int> asked;
    std::vector<int> made;
};

void PrintTo(const Deal& d, std::ostream* os) { *os << d.name; }

// Later hands depend on what earlier ones used up. There are 12 pictures, so two golds take 10 and
// leave 2: a third gold is impossible, and silver is made from those two and three tens. Five
// bombs fit because they need only five whole points and five further cards.
const Deal kDeals[] = {
    {"FiveBombs", {14, 14, 14, 14, 14}, {14, 14, 14, 14, 14}},
    {"TwoFiveSmall", {13, 13}, {13, 13}},
    {"TwoGoldAndASilver", {12, 12, 11}, {12, 12, 11}},
    {"FiveNiuNiu", {10, 10, 10, 10, 10}, {10, 10, 10, 10, 10}},
    {"Mixed", {14, 13, 12, 11, 0}, {14, 13, 12, 11, 0}},
    {"ThreeGoldEndsAtSilver", {12, 12, 12}, {12, 12, 11}},
    {"ThreeFiveSmallEndsAtGold", {13, 13, 13}, {13, 13, 12}},
};

class DealTable : public ::testing::TestWithParam<Deal> {};

TEST_P(DealTable, NoCardTwiceAndEveryCardAccounted) {
    support::LogCapture quiet;
    const Deal& d = GetParam();
    CardAlgorithm dealer;
    dealer.init();
    for (long seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        dealer.Reduction();
        // Taken before the first hand, as the full set that the dealt and remaining cards must add
        // up to.
        std::vector<uint8_t> all = deckCards(dealer);
        std::vector<uint8_t> dealt;
        for (size_t i = 0; i < d.asked.size(); ++i) {
            std::vector<uint8_t> hand = dealer.mackCardType(d.asked[i]);
            // An assertion that stops the whole test, since judging a missing hand and dealing on
            // from there would only add misleading failures.
            ASSERT_EQ(hand.size(), 5u) << i;
            EXPECT_EQ(judge(hand), d.made[i]) << "hand " << i;
            dealt.insert(dealt.end(), hand.begin(), hand.end());
        }
        std::vector<uint8_t> rest = deckCards(dealer);
        std::vector<uint8_t> together = dealt;
        together.insert(together.end(), rest.begin(), rest.end());
        // Both sides are sorted because dealing and giving back change the deck's order; only the
        // content counts.
        std::sort(together.begin(), together.end());
        std::sort(all.begin(), all.end());
        // Catches a card that was lost, doubled or made up, whether it ended in a hand or in the
        // deck.
        EXPECT_EQ(together, all);
        // Looks at the hands alone, so a card dealt twice is told apart from one that was dealt
        // and also left in the deck.
        EXPECT_EQ(std::set<uint8_t>(dealt.begin(), dealt.end()).size(), dealt.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Deals, DealTable, ::testing::ValuesIn(kDeals),
                         [](const ::testing::TestParamInfo<Deal>& info) { return std::string(info.param.name); });

}  // namespace

// The hundred-player checker: its own rules for types, grouped order and comparisons, random
// hands against a brute-force reading of the rules, and the hands on which it and the
// five-seat evaluator must disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "Table/CardParser.h"
#include "Table100/CardChecker100.h"

namespace {

using Hand = std::array<uint8_t, 5>;

// Point nibble of a rank name ("3".."10", "J", "Q", "K", "A", "2").
uint8_t point(const std::string& rank) {
    // The place in this list fixes the nibble: "3" gives 1, "10" gives 8, "K" gives 11, "A" gives
    // 12 and "2" gives 13. Reordering it would change every card in these tests.
    static const char* const kRanks[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
    for (int i = 0; i < 13; ++i)
        if (rank == kRanks[i]) return static_cast<uint8_t>(i + 1);
    // No real rank has nibble 0, so a misspelt name gives a card outside the deck.
    return 0;
}
// The shift binds tighter than the or, so the point lands in the high nibble and the colour in the
// low one: c("K", 2) is 0xB2.
uint8_t c(const std::string& rank, int colour) { return static_cast<uint8_t>(point(rank) << 4 | colour); }

// For a hand with a niu, places 0 and 1 hold the two cards that count and places 2 to 4 the three
// that add up to a multiple of ten.
Hand group(const CardChecker100& k) {
    return {k.groupCards(0), k.groupCards(1), k.groupCards(2), k.groupCards(3), k.groupCards(4)};
}

struct TypeCase {
    const char* name;
    Hand cards;
    int type;
    Hand grouped;  // all zero: as dealt
};
// GoogleTest finds this by argument lookup and prints the case name where it would otherwise dump
// the bytes of the struct.
void PrintTo(const TypeCase& t, std::ostream* os) { *os << t.name; }

class CheckerTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(CheckerTypes, TypeAndGroupedOrder) {
    const TypeCase& t = GetParam();
    CardChecker100 k;
    k.setCards(t.cards.data(), 5);
    EXPECT_EQ(k.cardType(), t.type);
    EXPECT_EQ(group(k), t.grouped == Hand{} ? t.cards : t.grouped);
}

// FiveSmall adds up to 1 + 1 + 2 + 2 + 4 = 10, the highest sum allowed. Ace to five makes 15, so
// it falls through to the niu rule: A + 4 + 5 = 10 leaves 2 + 3 = 5. Four twos and an ace add up
// to only 9, yet the bomb is tested first and gives 14. NiuSeven is already in grouped order, as 5
// + 6 + 9 = 20 leaves 3 + 4 in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckerTypes,
    ::testing::Values(
        TypeCase{"FiveSmall", {c("A", 0), c("A", 1), c("2", 0), c("2", 1), c("4", 0)}, 13, {}},
        TypeCase{"FiveSmallWithAFive", {c("A", 0), c("A", 1), c("A", 2), c("2", 1), c("5", 0)}, 13, {}},
        TypeCase{"SumFifteenIsNiuFive", {c("A", 0), c("2", 0), c("3", 0), c("4", 0), c("5", 0)}, 5,
                 {c("2", 0), c("3", 0), c("A", 0), c("4", 0), c("5", 0)}},
        TypeCase{"BombBeforeFiveSmall", {c("2", 2), c("2", 0), c("2", 3), c("2", 1), c("A", 0)}, 14,
                 {c("2", 0), c("2", 1), c("2", 2), c("2", 3), c("A", 0)}},
        TypeCase{"BombOfKingsNotGold", {c("Q", 1), c("K", 3), c("K", 2), c("K", 1), c("K", 0)}, 14,
                 {c("K", 0), c("K", 1), c("K", 2), c("K", 3), c("Q", 1)}},
        TypeCase{"Silver", {c("K", 0), c("Q", 0), c("J", 0), c("J", 1), c("10", 0)}, 11,
                 {c("K", 0), c("Q", 0), c("J", 1), c("J", 0), c("10", 0)}},
        TypeCase{"Gold", {c("K", 0), c("Q", 0), c("J", 0), c("J", 1), c("Q", 2)}, 12,
                 {c("K", 0), c("Q", 2), c("Q", 0), c("J", 1), c("J", 0)}},
        TypeCase{"ThreeFacesIsNiuNiu", {c("K", 0), c("Q", 0), c("J", 0), c("10", 0), c("10", 1)}, 10,
                 {c("10", 0), c("10", 1), c("K", 0), c("Q", 0), c("J", 0)}},
        TypeCase{"NoNiu", {c("3", 0), c("4", 0), c("5", 0), c("6", 0), c("7", 0)}, 0, {}},
        TypeCase{"NiuSeven", {c("3", 0), c("4", 0), c("5", 0), c("6", 0), c("9", 0)}, 7, {}},
        TypeCase{"ValueCardsFirst", {c("K", 2), c("3", 1), c("Q", 0), c("4", 3), c("10", 1)}, 7,
                 {c("3", 1), c("4", 3), c("K", 2), c("Q", 0), c("10", 1)}}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

struct OutCase {
    const char* name;
    Hand banker, other;
    // True when the other hand beats the banker's. A full tie is false, so the banker keeps it.
    bool wins;
};
void PrintTo(const OutCase& t, std::ostream* os) { *os << t.name; }

class CheckerCanOut : public ::testing::TestWithParam<OutCase> {};

TEST_P(CheckerCanOut, OtherBeatsThis) {
    CardChecker100 banker;
    banker.setCards(GetParam().banker.data(), 5);
    EXPECT_EQ(banker.canOut(GetParam().other.data()), GetParam().wins);
}

// All five cards of this hand and the next count as ten, so both are type 10 and both have a king
// on top. Only the king's colour, 1 against 3, separates them. The second hand does not start with
// its king, so the checker has to find it.
const Hand kNiuNiuKing1 = {c("K", 1), c("Q", 0), c("J", 0), c("10", 0), c("10", 1)};
const Hand kNiuNiuKing3 = {c("10", 2), c("K", 3), c("J", 1), c("Q", 2), c("10", 3)};
// Bombs are compared by the point of their four cards, where an ace is 1, a two is 2 and a king is
// 13. That is why twos beat aces and kings beat twos, although the card byte of a two is higher
// than that of a king.
const Hand kFourAces = {c("A", 0), c("A", 1), c("A", 2), c("A", 3), c("3", 0)};
const Hand kFourTwos = {c("2", 0), c("2", 1), c("2", 2), c("2", 3), c("3", 1)};
const Hand kFourKings = {c("K", 0), c("K", 1), c("K", 2), c("K", 3), c("3", 2)};
const Hand kNiuFive = {c("2", 0), c("3", 0), c("A", 0), c("4", 0), c("5", 0)};
const Hand kNiuSeven = {c("3", 1), c("4", 1), c("5", 1), c("6", 1), c("9", 1)};

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckerCanOut,
    ::testing::Values(OutCase{"HigherColourKingWins", kNiuNiuKing1, kNiuNiuKing3, true},
                      OutCase{"LowerColourKingLoses", kNiuNiuKing3, kNiuNiuKing1, false},
                      OutCase{"FourTwosBeatFourAces", kFourAces, kFourTwos, true},
                      OutCase{"FourAcesLoseToFourTwos", kFourTwos, kFourAces, false},
                      OutCase{"FourKingsBeatFourTwos", kFourTwos, kFourKings, true},
                      OutCase{"HigherTypeWins", kNiuFive, kNiuSeven, true},
                      OutCase{"LowerTypeLoses", kNiuSeven, kNiuFive, false},
                      OutCase{"BombBeatsNiuNiu", kNiuNiuKing3, kFourAces, true},
                      OutCase{"FullTieGoesToBanker", kNiuSeven, kNiuSeven, false}),
    [](const ::testing::TestParamInfo<OutCase>& info) { return std::string(info.param.name); });

TEST(CardChecker100, CardArithmetic) {
    EXPECT_EQ(getSortPoint(c("A", 0)), 1);
    EXPECT_EQ(getSortPoint(c("2", 0)), 2);
    EXPECT_EQ(getSortPoint(c("3", 0)), 3);
    EXPECT_EQ(getSortPoint(c("K", 0)), 13);
    // Nibble 14 fits the same pattern as the ace and the two: add 2, and take off 13 when the
    // result is above 13. So 12 gives 1, 13 gives 2 and 14 gives 3.
    EXPECT_EQ(getSortPoint(0xE0), 3);  // jokers by the same rule
    EXPECT_EQ(getTruePoint(c("J", 0)), 10);
    EXPECT_EQ(getTruePoint(c("10", 0)), 10);
    EXPECT_EQ(getTruePoint(c("A", 0)), 1);
    EXPECT_EQ(getTruePoint(c("9", 0)), 9);
    // The point decides before the colour, so the three wins although the two has the higher
    // colour. The result is 1, 0 or -1, and the colour counts only between equal points.
    EXPECT_EQ(compareCard(c("3", 0), c("2", 3)), 1);
    EXPECT_EQ(compareCard(c("K", 0), c("K", 1)), -1);
    EXPECT_EQ(compareCard(c("K", 2), c("K", 2)), 0);
}

TEST(CardChecker100, SortStrongestFirst) {
    // A 3 beats the 2 and the ace here; colour breaks ties; equal cards stay together.
    std::vector<uint8_t> cards = {c("3", 1), c("A", 2), c("3", 1), c("2", 0), c("3", 2), c("K", 0)};
    NNSortCard(cards.data(), int(cards.size()));
    EXPECT_EQ(cards, (std::vector<uint8_t>{c("K", 0), c("3", 2), c("3", 1), c("3", 1), c("2", 0), c("A", 2)}));
    // A count of 0 leaves everything in place.
    std::vector<uint8_t> none = {0x10, 0x11};
    NNSortCard(none.data(), 0);
    EXPECT_EQ(none, (std::vector<uint8_t>{0x10, 0x11}));
}

// The count passed in does not limit what is read, so a caller must always supply five readable
// cards. Sorted strongest first, this hand is K, Q, Q, J, J, and place 4 holds the jack of the
// lower colour.
TEST(CardChecker100, ReadsFiveCardsWhateverTheCount) {
    Hand h = {c("K", 0), c("Q", 0), c("J", 0), c("J", 1), c("Q", 2)};
    CardChecker100 k;
    k.setCards(h.data(), 0);
    EXPECT_EQ(k.cardType(), 12);
    k.setCards(h.data(), 3);
    EXPECT_EQ(k.sortCards(4), c("J", 0));
}

// ---- the five-seat evaluator is another component with other rules --------------------------

TEST(CardChecker100, DisagreesWithTheFiveSeatEvaluator) {
    // In the first hand only three cards are faces: the checker wants four for its 11 and gives
    // 10, while the parser gives 11. The second adds up to 1 + 1 + 1 + 2 + 5 = 10, which is 13 for
    // the checker; no three of its cards make ten, and the parser gives 0.
    support::LogCapture quiet;
    struct {
        Hand cards;
        int checker, parser;
    } table[] = {{{c("10", 0), c("10", 1), c("J", 0), c("Q", 0), c("K", 0)}, 10, 11},
                 {{c("A", 0), c("A", 1), c("A", 2), c("2", 0), c("5", 0)}, 13, 0}};
    for (const auto& t : table) {
        CardChecker100 k;
        k.setCards(t.cards.data(), 5);
        CardParser p;
        p.setCards(t.cards.data(), 5);
        EXPECT_EQ(k.cardType(), t.checker);
        EXPECT_EQ(p.CheckNNCount(), t.parser);
    }
    // Here both agree on 7, since K + Q + 10 = 30 leaves 3 + 4, but they order the cards
    // differently. The checker puts the two counting cards first and the parser puts the three
    // tens first, so their card arrays cannot be exchanged.
    Hand h = {c("K", 0), c("Q", 0), c("10", 0), c("3", 0), c("4", 0)};
    CardChecker100 k;
    k.setCards(h.data(), 5);
    CardParser p;
    p.setCards(h.data(), 5);
    EXPECT_EQ(k.cardType(), 7);
    EXPECT_EQ(p.CheckNNCount(), 7);
    EXPECT_EQ(group(k), (Hand{c("3", 0), c("4", 0), c("K", 0), c("Q", 0), c("10", 0)}));
    EXPECT_EQ((Hand{p.bestCards[0], p.bestCards[1], p.bestCards[2], p.bestCards[3], p.bestCards[4]}), h);
}

// ---- brute force from the rules -------------------------------------------------------------

int sortPoint(uint8_t card) {
    // Written out again here, without calling getSortPoint, so that a mistake in the checker's
    // arithmetic cannot hide itself in the expected result.
    int rank = card >> 4;  // 1..13 = 3..K, A, 2
    return rank == 12 ? 1 : rank == 13 ? 2 : rank + 2;
}
int value(uint8_t card) { return std::min(sortPoint(card), 10); }

// The order of the tests is part of the rules: bomb, five small, five faces, four faces with a
// ten, and only then the niu search. A hand that fits several gets the first.
int bruteType(const Hand& h) {
    int per[16] = {}, sum = 0, faces = 0, tens = 0, maxSort = 0, total = 0;
    for (uint8_t x : h) {
        per[x >> 4]++;
        sum += sortPoint(x);
        maxSort = std::max(maxSort, sortPoint(x));
        faces += sortPoint(x) > 10;
        tens += sortPoint(x) == 10;
        total += value(x);
    }
    for (int n : per)
        if (n == 4) return 14;
    if (maxSort <= 5 && sum <= 10) return 13;
    if (faces == 5) return 12;
    if (faces == 4 && tens == 1) return 11;
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            for (int d = b + 1; d < 5; ++d)
                if ((value(h[a]) + value(h[b]) + value(h[d])) % 10 == 0) {
                    // Any three cards that make a multiple of ten leave the same remainder, the
                    // total modulo ten, so the first triple found is enough. For 3, 4, 5, 6, 9 the
                    // total is 27 and the answer 7. A remainder of 0 is the best niu and is
                    // reported as 10.
                    int rest = (total - value(h[a]) - value(h[b]) - value(h[d])) % 10;
                    return rest == 0 ? 10 : rest;
                }
    return 0;
}

// Strength of a hand's best card: sort point, then colour.
int strongest(const Hand& h) {
    int best = 0;
    // Multiplying by 16 keeps the colour from ever outweighing a point: the king of colour 1 gives
    // 209, the king of colour 3 gives 211, and the queen of colour 3 only 195.
    for (uint8_t x : h) best = std::max(best, sortPoint(x) * 16 + (x & 0x0F));
    return best;
}

int bombPoint(const Hand& h) {
    int per[16] = {};
    for (uint8_t x : h) per[x >> 4]++;
    for (int p = 0; p < 16; ++p)
        if (per[p] == 4) return sortPoint(static_cast<uint8_t>(p << 4));
    // Not reached in the comparison below, which asks for a bomb's point only when both hands are
    // type 14.
    return -1;
}

TEST(CardChecker100, RandomHandsAgreeWithTheRules) {
    std::vector<uint8_t> deck;
    for (int rank = 1; rank <= 13; ++rank)
        for (int colour = 0; colour < 4; ++colour) deck.push_back(static_cast<uint8_t>(rank << 4 | colour));
    // The fixed seed gives the same hands on each run with the same standard library, so the round
    // number printed on failure is enough to find the hand again.
    std::mt19937 rng(100100);
    for (int round = 0; round < 20000; ++round) {
        std::shuffle(deck.begin(), deck.end(), rng);
        Hand a = {deck[0], deck[1], deck[2], deck[3], deck[4]};
        Hand b = {deck[5], deck[6], deck[7], deck[8], deck[9]};
        // Every fifth round the other hand is a bomb, so bombs meet bombs too.
        if (round % 5 == 0) {
            int p = 1 + int(rng() % 13);
            b = {static_cast<uint8_t>(p << 4), static_cast<uint8_t>(p << 4 | 1), static_cast<uint8_t>(p << 4 | 2),
                 static_cast<uint8_t>(p << 4 | 3), a[0]};
            // The bomb borrows the first hand's first card as its fifth. If that card has the
            // bomb's own point, the hand would hold five of one point, which the test for exactly
            // four would miss, so the round is skipped.
            if ((a[0] >> 4) == p) continue;
        }
        CardChecker100 k;
        k.setCards(a.data(), 5);
        ASSERT_EQ(k.cardType(), bruteType(a)) << round;
        Hand g = group(k);
        // Only types 1 to 10 have a triple to move to the back. The permutation check makes sure
        // that grouping neither loses nor doubles a card.
        if (k.cardType() >= 1 && k.cardType() <= 10) {
            ASSERT_TRUE(std::is_permutation(g.begin(), g.end(), a.begin())) << round;
            ASSERT_EQ((value(g[2]) + value(g[3]) + value(g[4])) % 10, 0) << round;
        }
        int ta = bruteType(a), tb = bruteType(b);
        // A higher type wins outright; two bombs compare their points, and other equal types their
        // strongest card. The strict comparisons leave ties with the banker, which can happen
        // because the built bomb shares a card with the first hand.
        bool wins = tb != ta ? tb > ta : ta == 14 ? bombPoint(b) > bombPoint(a) : strongest(b) > strongest(a);
        ASSERT_EQ(k.canOut(b.data()), wins) << round;
    }
}

}  // namespace

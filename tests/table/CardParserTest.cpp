// Niu-niu hand evaluation: a table of hands for both operations, and random hands of real
// cards against a brute-force reading of the rules written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "CardNames.h"
#include "Table/CardParser.h"
#include "LogCapture.h"

using table_test::card;

namespace {

using Hand = std::array<uint8_t, 5>;

Hand hand(const char* a, const char* b, const char* c, const char* d, const char* e) {
    // Suits cycle; the rules ignore them.
    return {card(a, 0), card(b, 1), card(c, 2), card(d, 3), card(e, 0)};
}

// The laid result takes the first three cards as the triple, while the best may regroup them. For
// 3 K 4 Q 10 the first three make 17, so laid is 0; K, Q and 10 make 30 and leave 3 + 4, so best
// is 7.
struct HandCase {
    const char* name;
    Hand cards;
    int best;        // CheckNNCount
    int laid;        // NnCount
    Hand bestCards;  // expected arrangement; all zero: the cards as given
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

class HandTable : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandTable, BothOperations) {
    support::LogCapture quiet;
    const HandCase& c = GetParam();
    CardParser p;
    p.setCards(c.cards.data(), 5);
    EXPECT_EQ(p.NnCount(), c.laid);
    EXPECT_EQ(p.CheckNNCount(), c.best);
    Hand expected = c.bestCards == Hand{} ? c.cards : c.bestCards;
    EXPECT_EQ(Hand({p.bestCards[0], p.bestCards[1], p.bestCards[2], p.bestCards[3], p.bestCards[4]}), expected);
    // Asking again after the other operation gives the same.
    EXPECT_EQ(p.NnCount(), c.laid);
}

// Results 1 to 9 are the last digit of the two cards left beside the triple, and 10 means that
// digit is 0. 11 to 14 are special hands. 15 is expected from NnCount() alone, when the first
// three miss and no card counts ten. In FirstTripleTried, 5 + 5 + J = 20 leaves Q + 4 = 14, hence
// 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandTable,
    ::testing::Values(
        HandCase{"KQ10_34", hand("K", "Q", "10", "3", "4"), 7, 7, {}},
        HandCase{"BestPicksPositions134", hand("3", "K", "4", "Q", "10"), 7, 0,
                 {card("K", 1), card("Q", 3), card("10", 0), card("3", 0), card("4", 2)}},
        HandCase{"FirstTripleTried", hand("5", "5", "J", "Q", "4"), 4, 4, {}},
        HandCase{"NiuNiu", hand("7", "3", "K", "6", "4"), 10, 10, {}},
        HandCase{"FiveSmall", hand("A", "A", "2", "3", "3"), 13, 13, {}},
        HandCase{"BombNotFiveSmall", {card("A", 0), card("A", 1), card("A", 2), card("A", 3), card("2", 0)}, 14, 14, {}},
        HandCase{"BombOddCardLowest", {card("3", 0), card("9", 1), card("9", 2), card("9", 3), card("9", 0)}, 14, 14, {}},
        HandCase{"BombOddCardHighest", {card("9", 0), card("9", 1), card("2", 2), card("9", 3), card("9", 2)}, 14, 14, {}},
        HandCase{"BombOfKingsBeatsGold", {card("K", 0), card("K", 1), card("K", 2), card("K", 3), card("Q", 0)}, 14, 14, {}},
        HandCase{"Gold", hand("J", "Q", "K", "K", "J"), 12, 12, {}},
        HandCase{"Silver", hand("10", "J", "Q", "K", "K"), 11, 11, {}},
        HandCase{"SilverTwoTens", hand("10", "10", "J", "Q", "K"), 11, 11, {}},
        HandCase{"ThreeTensNiuNiu", {card("10", 0), card("10", 1), card("10", 2), card("9", 3), card("A", 0)}, 10, 10, {}},
        HandCase{"NoNiuNoTen", hand("3", "4", "5", "6", "8"), 0, 15, {}},
        HandCase{"NoNiuLaidWithKing", hand("3", "4", "5", "6", "K"), 8, 0,
                 {card("4", 1), card("6", 3), card("K", 0), card("3", 0), card("5", 2)}},
        HandCase{"NoNiuAtAll", hand("K", "4", "4", "7", "8"), 0, 0, {}},
        // The tutorial's twos (point 0) count 2 and order lowest.
        HandCase{"TutorialTwos", {card("t2", 1), card("8", 0), card("K", 2), card("t2", 2), card("A", 3)}, 3, 3, {}},
        HandCase{"TutorialFiveSmall", {card("t2", 1), card("t2", 2), card("A", 0), card("3", 1), card("A", 1)}, 13, 13, {}},
        // Three of the tutorial's twos and a server 2 are not four of one point.
        HandCase{"TutorialTwosNoBomb", {card("t2", 1), card("t2", 2), card("t2", 3), card("2", 0), card("7", 1)}, 0, 15, {}}),
    [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

TEST(CardParser, SetCardsCopiesOnlyFive) {
    CardParser p;
    Hand gold = hand("J", "Q", "K", "K", "J");
    p.setCards(gold.data(), 5);
    Hand other = hand("3", "4", "5", "6", "8");
    // A count of 4 is stored, yet the gold hand stays and still evaluates to 12; a count of 6 does
    // not replace it either. Only the last call, with 5, brings in the new cards, in which no
    // triple makes a multiple of ten.
    p.setCards(other.data(), 4);
    EXPECT_EQ(p.getCount(), 4);
    EXPECT_EQ(p.CheckNNCount(), 12);
    p.setCards(other.data(), 6);
    EXPECT_EQ(p.CheckNNCount(), 12);
    p.setCards(other.data(), 5);
    EXPECT_EQ(p.CheckNNCount(), 0);
}

TEST(CardParser, TruePoint) {
    const struct {
        const char* rank;
        int value;
    } table[] = {{"A", 1}, {"2", 2}, {"t2", 2}, {"3", 3}, {"9", 9}, {"10", 10}, {"J", 10}, {"Q", 10}, {"K", 10}};
    for (const auto& t : table) EXPECT_EQ(CardParser::getTruePoint(card(t.rank, 2)), t.value) << t.rank;
}

TEST(CardParser, NnCountLogsItsResult) {
    support::LogCapture log;
    CardParser p;
    Hand h = hand("3", "4", "5", "6", "8");
    p.setCards(h.data(), 5);
    p.NnCount();
    // 3 + 4 + 5 = 12 misses and no card counts ten, so the result is 15. The exact count also
    // catches a result logged twice.
    EXPECT_EQ(log.countContaining("==== 15"), 1u);
}

// ---- brute force from the rules -------------------------------------------------------------

int niu(uint8_t c) {
    // Point 1 is the 3, so the value is the point plus 2, capped at 10: point 8 gives 10, and J at
    // point 9 gives 11, cut to 10. Ace and 2 rank above the K and need their own cases; point 0 is
    // the tutorial's 2.
    int rank = c >> 4;  // 1..13 = 3..K, A, 2
    if (rank == 12) return 1;
    if (rank == 13 || rank == 0) return 2;
    return std::min(rank + 2, 10);
}

// Tests run from the highest result down, because a hand can meet several. Four aces and a 2 are
// all small and add up to 6, yet give 14 and not 13.
int special(const Hand& h) {
    int counts[16] = {};
    int sum = 0, tens = 0, faces = 0;
    bool small = true;
    for (uint8_t c : h) {
        counts[c >> 4]++;
        sum += niu(c);
        small = small && niu(c) <= 4;
        if ((c >> 4) == 8) ++tens;
        if ((c >> 4) >= 9 && (c >> 4) <= 11) ++faces;
    }
    // Counted by point, not by value: a K and a Q both count ten but are different points, and the
    // tutorial's 2 is counted apart from the server's.
    for (int n : counts)
        if (n >= 4) return 14;
    // Both conditions are needed: A 2 2 3 3 has only small cards but adds up to 11, so it fails,
    // while A A 2 3 3 makes exactly 10.
    if (small && sum <= 10) return 13;
    if (faces == 5) return 12;
    // Only 10s and faces with at least one 10, such as 10 J Q K K; five faces have already
    // returned 12.
    if (faces + tens == 5 && tens > 0) return 11;
    return 0;
}

int bruteBest(const Hand& h) {
    if (int s = special(h)) return s;
    int total = 0;
    for (uint8_t c : h) total += niu(c);
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            for (int c = b + 1; c < 5; ++c)
                if ((niu(h[a]) + niu(h[b]) + niu(h[c])) % 10 == 0) {
                    // The first fitting triple is enough. Whichever triple is taken out is a
                    // multiple of ten, so the rest has the last digit of the total: K Q 10 3 4
                    // totals 37 and leaves 7.
                    int rest = (total - niu(h[a]) - niu(h[b]) - niu(h[c])) % 10;
                    // A rest of 0 becomes 10, since 0 already means that no triple fits.
                    return rest == 0 ? 10 : rest;
                }
    return 0;
}

int bruteLaid(const Hand& h) {
    if (int s = special(h)) return s;
    bool anyTen = false;
    for (uint8_t c : h) anyTen = anyTen || niu(c) == 10;
    // No other triple is tried here, so the order of the cards matters. A miss gives 0 if some
    // card counts ten, otherwise 15.
    if ((niu(h[0]) + niu(h[1]) + niu(h[2])) % 10 != 0) return anyTen ? 0 : 15;
    int rest = (niu(h[3]) + niu(h[4])) % 10;
    return rest == 0 ? 10 : rest;
}

TEST(CardParser, RandomHandsAgreeWithTheRules) {
    // The 52 cards with points 1 to 13; the tutorial's 2, point 0, is covered by the table above
    // only.
    std::vector<uint8_t> deck;
    for (int rank = 1; rank <= 13; ++rank)
        for (int suit = 0; suit < 4; ++suit) deck.push_back(static_cast<uint8_t>(rank << 4 | suit));
    // The fixed seed repeats the same hands on each run with the same library, so a failing round
    // number can be found again.
    std::mt19937 rng(20261227);
    support::LogCapture quiet;
    for (int round = 0; round < 20000; ++round) {
        std::shuffle(deck.begin(), deck.end(), rng);
        Hand h = {deck[0], deck[1], deck[2], deck[3], deck[4]};
        // A new parser each round keeps one hand's state out of the next.
        CardParser p;
        p.setCards(h.data(), 5);
        int best = p.CheckNNCount();
        ASSERT_EQ(best, bruteBest(h)) << round;
        ASSERT_EQ(p.NnCount(), bruteLaid(h)) << round;
        // Read after NnCount(), so that call must leave the arrangement of CheckNNCount() in
        // place.
        Hand arranged = {p.bestCards[0], p.bestCards[1], p.bestCards[2], p.bestCards[3], p.bestCards[4]};
        // Several triples may fit, so the arrangement is checked by its properties and not against
        // one fixed order. For 0 and the special hands the cards must stay as given.
        if (best >= 1 && best <= 10) {
            // A permutation whose first three make ten and whose laid value is the best.
            ASSERT_TRUE(std::is_permutation(arranged.begin(), arranged.end(), h.begin())) << round;
            ASSERT_EQ((niu(arranged[0]) + niu(arranged[1]) + niu(arranged[2])) % 10, 0) << round;
            ASSERT_EQ(bruteLaid(arranged), best) << round;
        } else {
            ASSERT_EQ(arranged, h) << round;
        }
    }
}

}  // namespace

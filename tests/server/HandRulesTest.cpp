// The server's own hand rules on the hands whose outcome the rules spell out.
#include <gtest/gtest.h>

#include <ostream>

#include "HandRules.h"
#include "ServerFixture.h"

using namespace bullserver;
using servertest::card;

namespace {

// Points: 1 = 3 ... 7 = 9, 8 = 10, 9 = J, 10 = Q, 11 = K, 12 = A, 13 = 2.
enum { P3 = 1, P4, P5, P6, P7, P8, P9, P10, PJ, PQ, PK, PA, P2 };

// "best" is the type after the cards are arranged as well as possible; "laid" is the type in
// exactly the order given, where the first three cards must make the ten.
struct HandCase {
    const char* name;
    Hand cards;
    int best;
    int laid;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of HandCase;
// without it a failing case is printed as raw bytes.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

class HandTypeTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandTypeTest, BestAndLaidTypes) {
    Hand arranged{};
    EXPECT_EQ(bestType(GetParam().cards, &arranged), GetParam().best);
    EXPECT_EQ(laidType(GetParam().cards), GetParam().laid);
    // Without this check, an arrangement with invented cards could pass the one below.
    EXPECT_TRUE(samePermutation(GetParam().cards, arranged));
    // The best arrangement, laid, is worth the best type.
    EXPECT_EQ(laidType(arranged), GetParam().best);
}

// The first two rows hold the same cards. K, Q and 10 make 30 and leave 3 + 4 = 7; laid as 3, K, 4
// the first three make 17, so the laid type is 0. The bomb row totals only 6 and would be five
// small too, but four alike go first.
INSTANTIATE_TEST_SUITE_P(
    Rules, HandTypeTest,
    ::testing::Values(
        HandCase{"NiuSevenLaid", {card(PK, 0), card(PQ, 0), card(P10, 0), card(P3, 0), card(P4, 0)}, 7, 7},
        HandCase{"NiuSevenMixed", {card(P3, 0), card(PK, 0), card(P4, 0), card(PQ, 0), card(P10, 0)}, 7, 0},
        HandCase{"NiuFour", {card(P5, 0), card(P5, 1), card(PJ, 0), card(PQ, 0), card(P4, 0)}, 4, 4},
        HandCase{"NiuNiu", {card(P3, 0), card(P7, 0), card(PK, 0), card(P4, 0), card(P6, 0)}, 10, 10},
        HandCase{"FiveSmall", {card(PA, 0), card(PA, 1), card(P2, 0), card(P3, 0), card(P3, 1)}, 13, 13},
        HandCase{"BombBeatsFiveSmall", {card(PA, 0), card(PA, 1), card(PA, 2), card(PA, 3), card(P2, 0)}, 14, 14},
        HandCase{"GoldNiu", {card(PJ, 0), card(PQ, 0), card(PK, 0), card(PK, 1), card(PJ, 1)}, 12, 12},
        HandCase{"SilverNiu", {card(P10, 0), card(PJ, 0), card(PQ, 0), card(PK, 0), card(PK, 1)}, 11, 11},
        HandCase{"SilverWithTwoTens", {card(P10, 0), card(P10, 1), card(PJ, 0), card(PQ, 0), card(PK, 0)}, 11, 11},
        HandCase{"NoNiu", {card(P3, 0), card(P4, 0), card(P5, 0), card(P6, 0), card(P8, 0)}, 0, 0}),
    [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

// A card's value is not its rank: the 2 counts 2 here, yet outranks the king in a comparison.
TEST(HandRulesTest, CardValues) {
    EXPECT_EQ(cardValue(card(P3, 2)), 3);
    EXPECT_EQ(cardValue(card(P9, 0)), 9);
    EXPECT_EQ(cardValue(card(P10, 0)), 10);
    EXPECT_EQ(cardValue(card(PK, 3)), 10);
    EXPECT_EQ(cardValue(card(PA, 1)), 1);
    EXPECT_EQ(cardValue(card(P2, 1)), 2);
}

TEST(HandRulesTest, HigherTypeWinsAndEqualTypesGoToTheHighestCard) {
    Hand niu7{card(PK, 0), card(PQ, 0), card(P10, 0), card(P3, 0), card(P4, 0)};
    Hand niu4{card(P5, 0), card(P5, 1), card(PJ, 0), card(PQ, 1), card(P4, 1)};
    EXPECT_TRUE(beats(7, niu7, 4, niu4));
    EXPECT_FALSE(beats(4, niu4, 7, niu7));
    // Also a seven, so the type cannot decide: 2 + 8 + 10 = 20 leaves 3 + 4.
    Hand withTwo{card(P2, 0), card(P8, 0), card(PK, 1), card(P3, 1), card(P4, 2)};
    EXPECT_TRUE(beats(7, withTwo, 7, niu7)) << "the 2 ranks above the king";
    EXPECT_FALSE(beats(7, niu7, 7, withTwo));
}

// Values on both sides of the step from 6 to 7 are checked; the types between the other samples
// are not pinned here.
TEST(HandRulesTest, MultipliersGrowWithTheType) {
    EXPECT_EQ(typeMultiplier(0), 1);
    EXPECT_EQ(typeMultiplier(6), 1);
    EXPECT_EQ(typeMultiplier(7), 2);
    EXPECT_EQ(typeMultiplier(10), 3);
    EXPECT_EQ(typeMultiplier(12), 4);
    EXPECT_EQ(typeMultiplier(14), 5);
}

TEST(HandRulesTest, APermutationCheckRefusesOtherCards) {
    Hand dealt{card(P3, 0), card(P4, 0), card(P5, 0), card(P6, 0), card(P8, 0)};
    EXPECT_TRUE(samePermutation(dealt, {card(P8, 0), card(P6, 0), card(P5, 0), card(P4, 0), card(P3, 0)}));
    // One suit differs, so comparing points alone would not be enough.
    EXPECT_FALSE(samePermutation(dealt, {card(P8, 0), card(P6, 0), card(P5, 0), card(P4, 0), card(P3, 1)}));
    // Every card here was dealt, but the 8 appears twice and the 6 is gone; the check has to count
    // cards, not just look them up.
    EXPECT_FALSE(samePermutation(dealt, {card(P8, 0), card(P8, 0), card(P5, 0), card(P4, 0), card(P3, 0)}));
}

} // namespace

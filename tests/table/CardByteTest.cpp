// The card byte: making and taking apart, the descending sort, the gold-type flags and the
// face frame each byte names.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Table/CardDef.h"
#include "Table/PKCardSprite.h"

namespace {

TEST(CardByte, MakeKeepsEightBitsAndSplitsBack) {
    EXPECT_EQ(makeCard(12, 3), 0xC3);
    EXPECT_EQ(getCardPoint(0xC3), 12);
    EXPECT_EQ(getCardColor(0xC3), 3);
    // A point above 15 loses its high bits.
    EXPECT_EQ(makeCard(17, 2), 0x12);
    EXPECT_EQ(makeCard(0, 15), 0x0F);
    for (int b = 0; b < 256; ++b) {
        uint8_t c = static_cast<uint8_t>(b);
        ASSERT_EQ(makeCard(getCardPoint(c), getCardColor(c)), c) << b;
    }
}

struct SortCase {
    const char* name;
    std::vector<uint8_t> in;
    int count;
    std::vector<uint8_t> out;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortCard : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortCard, Descending) {
    std::vector<uint8_t> cards = GetParam().in;
    sortCard(cards.data(), GetParam().count);
    EXPECT_EQ(cards, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortCard,
    ::testing::Values(
        // The 2 ranks above the ace.
        SortCase{"TwoAboveAce", {0x13, 0xC0, 0x81, 0x13, 0xD2}, 5, {0xD2, 0xC0, 0x81, 0x13, 0x13}},
        SortCase{"CountZeroUntouched", {0x13, 0xC0, 0x81}, 0, {0x13, 0xC0, 0x81}},
        SortCase{"CountNegativeUntouched", {0x13, 0xC0}, -3, {0x13, 0xC0}},
        SortCase{"CountOne", {0x13, 0xC0}, 1, {0x13, 0xC0}},
        // Only the first count bytes move.
        SortCase{"Prefix", {0x11, 0x33, 0x22, 0xFF}, 3, {0x33, 0x22, 0x11, 0xFF}},
        // Face down sorts below every real card and above no card; suits order within a point.
        SortCase{"FaceDownAndEmpty", {0x00, 0x0F, 0x10, 0x13, 0x11, 0xF0}, 6, {0xF0, 0x13, 0x11, 0x10, 0x0F, 0x00}},
        SortCase{"AllEqual", {0x55, 0x55, 0x55, 0x55}, 4, {0x55, 0x55, 0x55, 0x55}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(CardByte, SortMatchesAnyOrderOfEveryByte) {
    // Every byte, in a scrambled order and with repeats, comes out non-increasing.
    std::vector<uint8_t> cards;
    for (int i = 0; i < 600; ++i) cards.push_back(static_cast<uint8_t>((i * 167 + 13) % 256));
    std::vector<uint8_t> expected = cards;
    std::sort(expected.begin(), expected.end(), std::greater<uint8_t>());
    sortCard(cards.data(), static_cast<int>(cards.size()));
    EXPECT_EQ(cards, expected);
}

TEST(CardByte, GoldTypeFromBitsSixAndSeven) {
    EXPECT_EQ(getGoldType(0x0080), 1);
    EXPECT_EQ(getGoldType(0x00C0), 3);
    EXPECT_EQ(getGoldType(0x0140), 5);  // bits above 7 are ignored
    EXPECT_EQ(getGoldType(0x0001), 0);
    EXPECT_EQ(getGoldType(0xFF3F), 0);
}

struct FaceCase {
    const char* name;
    uint8_t card;
    int frame;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class FaceIndex : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceIndex, OfByte) { EXPECT_EQ(PKCardSprite::getFaceIndex(GetParam().card), GetParam().frame); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FaceIndex,
    ::testing::Values(FaceCase{"AceSuit3", 0xC3, 42}, FaceCase{"ThreeSuit3", 0x13, 44},
                      FaceCase{"FaceDown", 0x0F, 41}, FaceCase{"NoCard", 0x00, 55}, FaceCase{"Back", 0xFF, 55},
                      FaceCase{"Joker14", 0xE0, 27}, FaceCase{"Joker15", 0xF2, 13}, FaceCase{"Suit4", 0x14, -1},
                      FaceCase{"Suit14", 0x5E, -1}, FaceCase{"KingSuit0", 0xB0, 12},
                      FaceCase{"TwoSuit1", 0xD1, 15}, FaceCase{"TutorialTwoSuit1", 0x01, 15},
                      FaceCase{"TenSuit2", 0x82, 37}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

}  // namespace

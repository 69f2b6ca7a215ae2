// Requests of the tables, side games, bull luck and the campaign: the exact bytes a filled request
// writes, its GetPacketSize, and its Read taking the same bytes back.
#include "Wire2Util.h"

#include "Packets/AllPackets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <new>

using namespace packettest;
using namespace Packets;

namespace {

// The test needs two messages for each row: make gives the filled one that is written, and blank
// gives an untouched one that reads the bytes. Both hand ownership to the caller.
struct RequestCase {
    const char* name;
    std::function<Packet*()> make;
    std::function<Packet*()> blank;
    Bytes bytes;
};

// Printed by its name wherever GoogleTest shows the parameter (test lists, CTest names).
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

// T has to be named at the call, because it cannot be deduced from a lambda passed as a
// std::function. The fill function is copied into the row and runs anew whenever make is called.
template <class T>
RequestCase request(const char* name, std::function<void(T&)> fill, Bytes bytes) {
    return {name,
            [fill] {
                T* m = new T();
                fill(*m);
                return static_cast<Packet*>(m);
            },
            [] { return static_cast<Packet*>(new T()); }, std::move(bytes)};
}

// Fields that a row leaves unset are expected as zeros on the wire. Some rows set a field that
// must not be written, to prove that the form chosen by another field leaves it out.
const RequestCase kRequests[] = {
    request<CSCallPoint>("CSCallPoint rob", [](CSCallPoint& m) { m.decision = 1; }, {0x01}),
    request<CSFollow>("CSFollow third multiple", [](CSFollow& m) { m.index = 2; }, {0x02}),
    request<CSGroupCard>("CSGroupCard",
                         [](CSGroupCard& m) {
                             const uint8_t cards[5] = {0x13, 0x24, 0x35, 0x46, 0x57};
                             memcpy(m.cards, cards, 5);
                         },
                         {0x13, 0x24, 0x35, 0x46, 0x57}),
    request<CSBet>("CSBet area 3 chip 1",
                   [](CSBet& m) {
                       m.area = 3;
                       m.chip = 1;
                   },
                   {0x03, 0x01}),
    request<CSRobBanker>("CSRobBanker apply", [](CSRobBanker& m) { m.apply = 1; }, {0x01}),
    request<CSTigerCall>("CSTigerCall spin with a bet of 50000",
                         [](CSTigerCall& m) {
                             m.kind = 0;
                             // 50000 is 0xC350, so the bet appears as 50 C3 00 00 in the last four
                             // of the twelve bytes.
                             m.bet = 50000;
                         },
                         {0, 0, 0, 0, 0, 0, 0, 0, 0x50, 0xC3, 0, 0}),
    request<CSTigerCall>("CSTigerCall pool query", [](CSTigerCall& m) { m.kind = 1; },
                         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
    request<CSTigerInitCall>("CSTigerInitCall", [](CSTigerInitCall&) {}, {0, 0, 0, 0}),
    request<CSBlackJackFirstCard>("CSBlackJackFirstCard bet 1000", [](CSBlackJackFirstCard& m) { m.bet = 1000; },
                                  le32(1000)),
    request<CSBlackJackNaPai>("CSBlackJackNaPai empty", [](CSBlackJackNaPai&) {}, {}),
    request<CSBlackJackJQNaPai>("CSBlackJackJQNaPai empty", [](CSBlackJackJQNaPai&) {}, {}),
    request<CSAddFst>("CSAddFst leaving a fan club: eight zeros", [](CSAddFst&) {}, repeat(0, 8)),
    request<CSAddFst>("CSAddFst joining", [](CSAddFst& m) { m.starId = 0x0102030405ll; },
                      {0x05, 0x04, 0x03, 0x02, 0x01, 0, 0, 0}),
    request<CSBuyFlower>("CSBuyFlower asking for the list: twelve zeros", [](CSBuyFlower&) {}, repeat(0, 12)),
    request<CSBuyFlower>("CSBuyFlower a flower for a star",
                         [](CSBuyFlower& m) {
                             m.flowerId = 3;
                             m.starId = 7;
                         },
                         cat({le32(3), le64(7)})),
    request<CSNiuqi>("CSNiuqi from the settlement window", [](CSNiuqi&) {}, {0x00}),
    request<CSNiuqi>("CSNiuqi from a box", [](CSNiuqi& m) { m.kind = 2; }, {0x02}),
    request<CSGetScreen>("CSGetScreen gate 0: one byte, no hero", [](CSGetScreen& m) { m.heroId = 9; }, {0x00}),
    request<CSGetScreen>("CSGetScreen gate 3 hero 2",
                         [](CSGetScreen& m) {
                             m.gate = 3;
                             // With gate 3 the hero follows as a second byte. In the row above,
                             // gate 0 suppresses it although heroId is 9.
                             m.heroId = 2;
                         },
                         {0x03, 0x02}),
    request<CSCardData>("CSCardData", [](CSCardData& m) { m.value = 2; }, {0x02}),
    request<CSSkillUsed>("CSSkillUsed skill 4: six bytes",
                         [](CSSkillUsed& m) {
                             m.skillId = 4;
                             m.value = 7;
                             m.seatFlags[0] = 1;
                             // Seats 0 and 2 give the flag bytes 01 00 01 00 after the skill and
                             // the value.
                             m.seatFlags[2] = 1;
                         },
                         {0x04, 0x07, 0x01, 0x00, 0x01, 0x00}),
    request<CSSkillUsed>("CSSkillUsed skill 6: 06 00",
                         [](CSSkillUsed& m) {
                             m.skillId = 6;
                             // Set on purpose: skill 6 writes only its id and the value, so this
                             // flag must not reach the wire.
                             m.seatFlags[0] = 1;
                         },
                         {0x06, 0x00}),
    request<CSGoBuy>("CSGoBuy a revive", [](CSGoBuy& m) { m.value = 255; }, {0xFF}),
    request<CSExitScreen>("CSExitScreen empty", [](CSExitScreen&) {}, {}),
    request<CSGoPrize>("CSGoPrize empty", [](CSGoPrize&) {}, {}),
};

class Requests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(Requests, WriteTheirBytesAndReadThemBack) {
    const RequestCase& c = GetParam();
    std::unique_ptr<Packet> filled(c.make());
    // Compared as hex text, so a failure shows both byte strings in readable form.
    EXPECT_EQ(hex(writeBody(*filled)), hex(c.bytes));
    // The size counts the body alone, without the frame header.
    EXPECT_EQ(filled->GetPacketSize(), c.bytes.size());
    std::unique_ptr<Packet> back(c.blank());
    ReadResult r = readBody(*back, c.bytes);
    EXPECT_EQ(r.outcome, Outcome::Accepted) << outcomeName(r.outcome);
    // Writing the message again compares what was read without knowing its fields. A field that
    // the chosen form leaves out, such as the hero at gate 0, does not disturb the comparison.
    EXPECT_EQ(hex(writeBody(*back)), hex(c.bytes));
    EXPECT_EQ(back->Execute(nullptr), 2);
}

// GoogleTest wants unique names without spaces or punctuation. "CSCallPoint rob" at index 0
// becomes CSCallPoint_rob_0, and the index keeps names apart that become equal once their
// punctuation is replaced.
std::string caseName(const ::testing::TestParamInfo<RequestCase>& info) {
    std::string name;
    // The cast matters because isalnum is undefined for negative char values.
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Bodies, Requests, ::testing::ValuesIn(kRequests), caseName);

// A message built on the stack starts zeroed even where the memory held something else before:
// requests go out with their unset fields 0, and SCTaskInfo and SCSkillUsed (whose factories
// construct without clearing) keep no stale bytes.
template <class T>
T* onDirtyMemory(unsigned char* buffer) {
    // T must fit into the buffer and its alignment. The pattern is nonzero in every byte, so a
    // member the constructor skips does not pass for zero.
    memset(buffer, 0xA5, sizeof(T));
    // With parentheses, a type without a constructor of its own would be zeroed by the language
    // and the test would prove nothing.
    return new (buffer) T;  // default-initialised, as a local would be
}

TEST(StackMessages, StartZeroedOnDirtyMemory) {
    // The messages take turns in this one buffer, so each is destroyed before the next is built
    // over it.
    alignas(16) static unsigned char buffer[4096];
    CSSkillUsed* skill = onDirtyMemory<CSSkillUsed>(buffer);
    skill->skillId = 4;
    // Only the id was set; the other five bytes must come from the constructor.
    EXPECT_EQ(hex(writeBody(*skill)), hex({4, 0, 0, 0, 0, 0}));
    // Placement new allocated nothing, so the destructor is called directly and delete must not be
    // used.
    skill->~CSSkillUsed();

    CSTigerCall* tiger = onDirtyMemory<CSTigerCall>(buffer);
    EXPECT_EQ(hex(writeBody(*tiger)), hex(repeat(0, 12)));
    tiger->~CSTigerCall();

    static_assert(sizeof(SCTaskInfo) <= sizeof buffer, "buffer");
    SCTaskInfo* info = onDirtyMemory<SCTaskInfo>(buffer);
    EXPECT_EQ(info->details, 0);
    EXPECT_EQ(info->name[0], 0);
    // Looks far into the array, since a constructor that cleared only the first byte would pass a
    // check of index 0.
    EXPECT_EQ(info->link[246], 0);
    EXPECT_EQ(info->data2, 0u);
    info->~SCTaskInfo();

    SCSkillUsed* used = onDirtyMemory<SCSkillUsed>(buffer);
    EXPECT_EQ(used->skillId, 0);
    EXPECT_EQ(used->flags, 0);
    // The constructor has to supply this object itself; the assertion guards the two accesses
    // below.
    ASSERT_NE(used->cardData, nullptr);
    EXPECT_EQ(used->cardData->round, 0);
    EXPECT_TRUE(used->cardData->lines.empty());
    used->~SCSkillUsed();
}

}  // namespace

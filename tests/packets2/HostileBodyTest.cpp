// Hostile bodies: counts beyond the arrays, counts and text lengths beyond the body, texts longer
// than their fields. What each reader keeps, and what the framing then does with the message
// (accepted; dropped with the connection kept; or closed because the body is shorter than it
// says). The sanitizers watch every case for reads and writes out of bounds.
#include "Wire2Util.h"

#include "LogCapture.h"
#include "PacketFactoryManager.h"
#include "Packets/AllPackets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

using namespace packettest;
using namespace Packets;

namespace {

// One row of the table: AreReadSafely creates the packet for id, feeds it body, compares the
// framing result with outcome and then calls check on that same message. The class named inside
// check has to be the one the factory makes for id, since the check receives a plain Packet
// pointer.
struct HostileCase {
    const char* name;
    unsigned short id;
    Bytes body;
    Outcome outcome;
    // Runs after refused bodies too, so it has to cope with a message that stopped part way. The
    // checks for Closed rows therefore look at null pointers, empty lists or upper bounds.
    std::function<void(Packet*)> check;
};

// Printed by its name wherever GoogleTest shows the parameter (test lists, CTest names).
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// For rows where the outcome alone matters. A row cannot leave check empty instead, because the
// test calls it unconditionally and an empty std::function throws. It is defined above kCases so
// that it is initialised before the rows copy it.
const std::function<void(Packet*)> kNothing = [](Packet*) {};

// Joins one(0) to one(n - 1). Passing the index lets a record carry its own number, so a check can
// tell which records were kept and not just how many. The whole buffer is copied on each round,
// which is fine for the 40 records at most used here.
Bytes times(size_t n, const std::function<Bytes(size_t)>& one) {
    Bytes out;
    for (size_t i = 0; i < n; ++i) out = cat({out, one(i)});
    return out;
}

// 4 + 1 + 5 + 1 = 11 bytes. The id is i + 1, so an all-zero slot can never pass for a record that
// was read.
Bytes reconnectPlayer(size_t i) { return cat({le32(uint32_t(i + 1)), {255}, repeat(0x11, 5), {0}}); }
// 4 + 36 = 40 bytes, with the id again counted from 1.
Bytes resultLine(size_t i) { return cat({le32(uint32_t(i + 1)), repeat(0, 36)}); }
// Here the id is i itself, so slot 19 must hold 19. The texts are a one-byte name and an empty
// one, which makes a room 32 bytes long.
Bytes room(size_t i) {
    return cat({le16(uint16_t(i)), {0}, le16(0), str(std::string("r")), repeat(0, 12), {0, 0}, repeat(0, 8), le16(0),
                str(std::string(""))});
}
// The description goes in as raw wire bytes, so a caller can choose its length freely. The byte
// after the two le32(0) values is the action; it is 0, so no link follows it.
Bytes task(const Bytes& description) {
    return cat({le32(1), {0}, str(std::string("t")), lstr(description), {0}, le16(0), str(std::string("")),
                str(std::string("")), le32(0), le32(0), {0}, {0}, le32(0), le16(0), le32(0)});
}
// Name and number both come from the index: entry 31 is "e31" with 31. A reader that slipped by
// one entry or mixed up the pairs would fail the check.
Bytes prizeEntry(size_t i) { return cat({str("e" + std::to_string(i)), le32(uint32_t(i))}); }
// 8 + 161 = 169 bytes, the size of one star record on the wire. The rows with too few records
// depend on this size being exact.
Bytes star(size_t i) { return cat({le64(i + 1), repeat(0, 161)}); }

// The UTF-8 text is n whole characters "中".
void expectRun(const char* text, size_t n) {
    // The expected text is built from whole three-byte characters, so a cut inside a character
    // leaves stray bytes and fails the comparison, as does a character too few or too many.
    std::string expected;
    for (size_t i = 0; i < n; ++i) expected += "中";
    EXPECT_EQ(std::string(text), expected);
}

// Three ints, 240 bytes for the thirty doubles, then ten ranking lines, of which the caller
// supplies the first.
Bytes tigerInit(const Bytes& firstLine) {
    Bytes b = cat({i32s({1, 2, 3}), repeat(0, 240), str(firstLine)});
    // Starts at 1 because the first line is already in b; the reader expects ten lines in total.
    for (int i = 1; i < 10; ++i) b = cat({b, str(std::string("x"))});
    return b;
}

// Each row pairs one malformed or borderline body with the exact outcome. When a record layout
// changes, the helpers above must change with it, or a row meant to test a count would be refused
// for its length instead.
const HostileCase kCases[] = {
    // ---- counts beyond the fixed arrays: what fits is kept, the rest is read and dropped ----
    {"SCReconnect six records: five kept", Id::SCReconnect,
     cat({{2, 6}, times(6, reconnectPlayer), le32(3), {8}}), Outcome::Accepted,
     expect<SCReconnect>([](SCReconnect& m) {
         // The count byte on the wire says 6; the message must hold the number kept, since code
         // walking the array goes by it.
         EXPECT_EQ(m.count, 5);
         EXPECT_EQ(m.players[4].userId, 5);
         // The banker id and the seconds stand behind the sixth record. They come out right only
         // if that record's 11 bytes were consumed even though it was not stored.
         EXPECT_EQ(m.bankerId, 3);
         EXPECT_EQ(m.seconds, 8);
     })},
    {"SCGameOver six records: five kept", Id::SCGameOver, cat({repeat(0, 16), {6}, times(6, resultLine)}),
     Outcome::Accepted, expect<SCGameOver>([](SCGameOver& m) {
         // The count is cut from 6 to 5, and the last slot holds the fifth line, whose id is 5.
         EXPECT_EQ(m.result.count, 5);
         EXPECT_EQ(m.result.players[4].userId, 5);
     })},
    {"SCRoomInfo 21 rooms: twenty kept", Id::SCRoomInfo, cat({{21}, times(21, room)}), Outcome::Accepted,
     expect<SCRoomInfo>([](SCRoomInfo& m) {
         EXPECT_EQ(m.count, 20);
         // Rooms are numbered from 0, so the twentieth one kept has id 19 and room 20 is the one
         // dropped.
         EXPECT_EQ(m.m_Rooms[19].roomId, 19);
         EXPECT_STREQ(m.m_Rooms[19].name, "r");
     })},
    {"TITLEMATCHINFO nine fees: five kept", Id::SCUpdateMatchInfo,
     cat({le32(1), {0}, str(std::string("m")), le32(0), {1}, le32(0), le16(0), le16(0), le16(0), {0}, {9},
          times(9, [](size_t i) { return cat({le32(uint32_t(i)), str("f" + std::to_string(i))}); })}),
     Outcome::Accepted, expect<SCUpdateMatchInfo>([](SCUpdateMatchInfo& m) {
         EXPECT_EQ(m.info.feeCount, 5);
         // Fee i has count i and name "f" plus i, so slot 4 must hold 4 and "f4"; fees 5 to 8 are
         // read past.
         EXPECT_EQ(m.info.feeCounts[4], 4);
         EXPECT_STREQ(m.info.feeNames[4], "f4");
     })},
    {"SCReliveMsg fifteen options: five kept", Id::SCReliveMsg,
     cat({{0xF2}, times(15, [](size_t i) { return cat({le32(uint32_t(i)), str("o" + std::to_string(i))}); }), {30}}),
     Outcome::Accepted, expect<SCReliveMsg>([](SCReliveMsg& m) {
         // The header 0xF2 splits into fifteen options in the high four bits and two revives in
         // the low four.
         EXPECT_EQ(m.reliveCount, 2);
         // An ASSERT, because the next lines index the vectors at 4.
         ASSERT_EQ(m.itemNames.size(), 5u);
         EXPECT_EQ(m.itemNames[4], "o4");
         EXPECT_EQ(m.itemCounts[4], 4);
         // The seconds byte follows all fifteen options, so 30 here shows that the ten dropped
         // options were read as well.
         EXPECT_EQ(m.seconds, 30);
     })},
    {"SCRaceResult a group of twelve entries: eleven kept", Id::SCRaceResult,
     cat({{0}, repeat(0, 5), {12}, times(12, [](size_t i) { return repeat(uint8_t(i), 8); }), repeat(0, 4)}),
     Outcome::Accepted, expect<SCRaceResult>([](SCRaceResult& m) {
         // Twelve entries of eight bytes, each filled with its own index: the last one kept is
         // entry 10, filled with 10. Four empty groups follow, and the body is accepted only if
         // the twelfth entry was skipped in full.
         EXPECT_EQ(m.groups[0].count, 11);
         EXPECT_EQ(m.groups[0].entries[10][0], 10);
     })},
    {"SCTaskPrize forty entries: 32 kept", Id::SCTaskPrize, cat({le16(1), {40}, times(40, prizeEntry)}),
     Outcome::Accepted, expect<SCTaskPrize>([](SCTaskPrize& m) {
         EXPECT_EQ(m.count, 32);
         // Entries 32 to 39 are read and dropped, leaving entry 31 in the last slot.
         EXPECT_STREQ(m.names[31], "e31");
         EXPECT_EQ(m.counts[31], 31);
     })},
    {"SCNiuqiPrize 33 entries: 32 kept", Id::SCNiuqiPrize, cat({{1}, {33}, times(33, prizeEntry)}), Outcome::Accepted,
     expect<SCNiuqiPrize>([](SCNiuqiPrize& m) {
         EXPECT_EQ(m.count, 32);
         EXPECT_EQ(m.amounts[31], 31);
     })},

    // ---- counts beyond the body: refused before anything is allocated for them ----
    {"SCReconnect count 200 with one record", Id::SCReconnect, cat({{2, 200}, reconnectPlayer(0), le32(1), {1}}),
     Outcome::Closed, expect<SCReconnect>([](SCReconnect& m) { EXPECT_LE(m.count, 5); })},
    {"SCGameOver count 255 with two records", Id::SCGameOver, cat({repeat(0, 16), {255}, times(2, resultLine)}),
     Outcome::Closed, expect<SCGameOver>([](SCGameOver& m) { EXPECT_LE(m.result.count, 5); })},
    {"SCRoomInfo count 255 with one room", Id::SCRoomInfo, cat({{255}, room(0)}), Outcome::Closed, kNothing},
    {"SCPlayerList count 30000 with two names", Id::SCPlayerList,
     cat({le16(30000), str(std::string("a")), {1}, str(std::string("b")), {1}}), Outcome::Closed,
     expect<SCPlayerList>([](SCPlayerList& m) { EXPECT_EQ(m.names, nullptr); })},
    {"SCPlayerList count -32768 with nothing after it", Id::SCPlayerList, le16(0x8000), Outcome::Closed,
     expect<SCPlayerList>([](SCPlayerList& m) { EXPECT_EQ(m.names, nullptr); })},
    {"SCTaskList count 32767 with one task", Id::SCTaskList, cat({le16(32767), task(raw("d"))}), Outcome::Closed,
     expect<SCTaskList>([](SCTaskList& m) { EXPECT_EQ(m.tasks, nullptr); })},
    {"SCTitleMatchList count 1000 with nothing", Id::SCTitleMatchList, le16(1000), Outcome::Closed,
     expect<SCTitleMatchList>([](SCTitleMatchList& m) { EXPECT_EQ(m.matches, nullptr); })},
    {"SCShopItem count 255 with one goods record", Id::SCShopItem,
     cat({{0}, {255}, le16(1), str(std::string("g")), le16(1), {0}, le32(1), str(std::string("d"))}), Outcome::Closed,
     expect<SCShopItem>([](SCShopItem& m) { EXPECT_EQ(m.items, nullptr); })},
    {"SCFSTList count 2147483647 with one record", Id::SCFSTList, cat({le32(0x7FFFFFFF), star(0)}), Outcome::Closed,
     expect<SCFSTList>([](SCFSTList& m) { EXPECT_EQ(m.records, nullptr); })},
    {"SCFSTList count 3 with two records", Id::SCFSTList, cat({le32(3), times(2, star)}), Outcome::Closed,
     expect<SCFSTList>([](SCFSTList& m) { EXPECT_EQ(m.records, nullptr); })},
    {"SCFlowerList count 2 with one record and a bit", Id::SCFlowerList, cat({le32(2), repeat(1, 60)}),
     Outcome::Closed, expect<SCFlowerList>([](SCFlowerList& m) { EXPECT_EQ(m.records, nullptr); })},
    {"SCBankerList count 1000 with one entry", Id::SCBankerList,
     cat({le16(1000), le32(1), str(std::string("n")), le32(2)}), Outcome::Closed,
     expect<SCBankerList>([](SCBankerList& m) { EXPECT_TRUE(m.names.empty()); })},
    {"SCRaceResult a group count beyond the body", Id::SCRaceResult, cat({{0}, repeat(0, 5), {11}, repeat(0, 8)}),
     Outcome::Closed, kNothing},
    {"SCTaskPrize count 200 with one entry", Id::SCTaskPrize, cat({le16(1), {200}, prizeEntry(0)}), Outcome::Closed,
     kNothing},
    {"SCScreenInfo hero count 200 with two heroes", Id::SCScreenInfo,
     cat({{0}, {0}, {1}, le16(1), le16(1), {200}, repeat(1, 16), {0}, {0}}), Outcome::Closed,
     expect<SCScreenInfo>([](SCScreenInfo& m) { EXPECT_TRUE(m.heroes.empty()); })},
    {"SCMonsterInfo monster count beyond the body", Id::SCMonsterInfo, cat({{1}, le16(0), {50}, repeat(0, 12)}),
     Outcome::Closed, expect<SCMonsterInfo>([](SCMonsterInfo& m) { EXPECT_TRUE(m.monsters.empty()); })},
    {"SCSkillUsed a deal of 100 lines with two", Id::SCSkillUsed, cat({{1, 0x80}, {1}, {100}, {0}, repeat(0, 6)}),
     Outcome::Closed, expect<SCSkillUsed>([](SCSkillUsed& m) { EXPECT_TRUE(m.cardData->lines.empty()); })},

    // ---- text lengths beyond the body ----
    {"SCSay sender length 200 with two bytes", Id::SCSay, {200, 'a', 'b'}, Outcome::Closed, kNothing},
    {"SCPlayerList a name running past the body", Id::SCPlayerList,
     cat({le16(3), str(std::string("a")), {1}, {200, 'x', 'y'}}), Outcome::Closed, kNothing},
    {"SSWebMsg a long text of 60000 with ten bytes", Id::SSWebMsg,
     cat({str(std::string("n")), le32(1), le16(60000), repeat('a', 10)}), Outcome::Closed,
     expect<SSWebMsg>([](SSWebMsg& m) { EXPECT_EQ(m.text, nullptr); })},
    {"SCScriptShowWeb a long text beyond the body", Id::SCScriptShowWeb, cat({repeat(0, 17), le16(300), repeat('a', 3)}),
     Outcome::Closed, expect<SCScriptShowWeb>([](SCScriptShowWeb& m) { EXPECT_EQ(m.text, nullptr); })},
    {"SCTaskList a description beyond the body", Id::SCTaskList,
     cat({le16(1), le32(1), {0}, str(std::string("t")), le16(5000), repeat('d', 40)}), Outcome::Closed, kNothing},
    {"SCRelief kind 1 text beyond the body", Id::SCRelief, {1, 50, 'a'}, Outcome::Closed, kNothing},
    {"SCRetUserInfo a record cut short", Id::SCRetUserInfo, cat({le32(9), str(std::string("acc"))}), Outcome::Closed,
     kNothing},

    // ---- bodies shorter or longer than their shape ----
    {"SCGameInfo state 2 with only the bets", Id::SCGameInfo, cat({repeat(0, 73), {2}, repeat(0, 5), repeat(0, 32)}),
     Outcome::Closed, kNothing},
    {"SCGameInfo state 7 with 57 bytes too many", Id::SCGameInfo, cat({repeat(0, 73), {7}, repeat(0, 5), repeat(0, 57)}),
     Outcome::Dropped, kNothing},
    {"SCRobBanker code 4 without its tail", Id::SCRobBanker, cat({{4}, str(std::string("a")), le32(1), le32(2)}),
     Outcome::Closed, kNothing},
    {"SCBBox state 1 without the prize", Id::SCBBox, {1, 2, 3}, Outcome::Closed, kNothing},

    // ---- texts longer than their fields: cut at a character boundary ----
    {"SCUserOffline 127 characters into 41 bytes", Id::SCUserOffline, cat({str(gbkRun(127)), {1}}), Outcome::Accepted,
     expect<SCUserOffline>([](SCUserOffline& m) {
         // The field holds 40 bytes and a terminator. Thirteen characters take 39 bytes and a
         // fourteenth would need 42, so the cut falls at 13. By the same sum 34 bytes hold 11
         // characters (33) and 1024 bytes hold 341 (1023).
         expectRun(m.name, 13);
         // The byte after the name is found by the wire length of 254, not by the shortened text.
         EXPECT_EQ(m.value, 1);
     })},
    {"ROOMINFO a name of 100 characters into 34 bytes", Id::SCRoomInfo,
     cat({{1}, le16(0), {0}, le16(0), str(gbkRun(100)), repeat(0, 12), {0, 0}, repeat(0, 8), le16(0), str(std::string(""))}),
     Outcome::Accepted, expect<SCRoomInfo>([](SCRoomInfo& m) { expectRun(m.m_Rooms[0].name, 11); })},
    {"TASKINFO a description of 1000 characters into 1024 bytes", Id::SCTaskList, cat({le16(1), task(gbkRun(1000))}),
     Outcome::Accepted, expect<SCTaskList>([](SCTaskList& m) { expectRun(m.tasks[0].description, 341); })},

    // ---- texts the message holds whole after conversion ----
    {"SCRelief a 109-byte text", Id::SCRelief, cat({{1}, str(cat({gbkRun(54), raw("!")}))}), Outcome::Accepted,
     expect<SCRelief>([](SCRelief& m) { EXPECT_EQ(strlen(m.text), 54u * 3 + 1); })},
    {"SCBuyFlower a 32-byte name", Id::SCBuyFlower, cat({str(gbkRun(16)), i32s({1, 2, 3, 4})}), Outcome::Accepted,
     expect<SCBuyFlower>([](SCBuyFlower& m) { expectRun(m.name, 16); })},
    {"SCTigerInitCall a 69-byte ranking line", Id::SCTigerInitCall, tigerInit(cat({gbkRun(34), raw("1")})),
     Outcome::Accepted, expect<SCTigerInitCall>([](SCTigerInitCall& m) { EXPECT_EQ(strlen(m.rankings[0]), 34u * 3 + 1); })},
    {"SCTaskPrize a 255-byte item name", Id::SCTaskPrize, cat({le16(1), {1}, str(cat({gbkRun(127), raw("a")})), le32(5)}),
     Outcome::Accepted, expect<SCTaskPrize>([](SCTaskPrize& m) {
         // 127 two-byte characters and one letter make 255 bytes, the longest text a one-byte
         // length allows. In UTF-8 they grow to 127 * 3 + 1 = 382 bytes, and none may be lost.
         EXPECT_EQ(strlen(m.names[0]), 127u * 3 + 1);
         EXPECT_EQ(m.counts[0], 5);
     })},
    {"SCNiuqiPrize a 255-byte reward name", Id::SCNiuqiPrize, cat({{1}, {1}, str(cat({raw("b"), gbkRun(127)})), le32(6)}),
     Outcome::Accepted, expect<SCNiuqiPrize>([](SCNiuqiPrize& m) { EXPECT_EQ(strlen(m.names[0]), 127u * 3 + 1); })},

    // ---- valid negative and zero counts: nothing follows ----
    {"SCBankerList count -2: a 2-byte body", Id::SCBankerList, le16(0xFFFE), Outcome::Accepted,
     expect<SCBankerList>([](SCBankerList& m) { EXPECT_TRUE(m.userIds.empty()); })},
    {"SCFSTList count -7: a 4-byte body", Id::SCFSTList, le32(0xFFFFFFF9), Outcome::Accepted,
     expect<SCFSTList>([](SCFSTList& m) {
         // 0xFFFFFFF9 read as signed is -7. The count keeps its sign, so code that loops over
         // records has to treat a negative count as none.
         EXPECT_EQ(m.count, -7);
         EXPECT_EQ(m.records, nullptr);
     })},
    {"SCShopItem count 0: two bytes", Id::SCShopItem, {4, 0}, Outcome::Accepted,
     expect<SCShopItem>([](SCShopItem& m) {
         EXPECT_EQ(m.channel, 4);
         EXPECT_EQ(m.items, nullptr);
     })},
    {"SCTitleMatchList count 0", Id::SCTitleMatchList, le16(0), Outcome::Accepted,
     expect<SCTitleMatchList>([](SCTitleMatchList& m) { EXPECT_EQ(m.matches, nullptr); })},
};

class HostileBodies : public ::testing::TestWithParam<HostileCase> {
protected:
    // Runs once before the first row, because each row asks the factory manager for its packet.
    static void SetUpTestSuite() { registerCatalogue(); }
};

// Takes one row through creation, reading and checking. The order matters: the outcome is compared
// first, then check looks at what the reader left behind.
TEST_P(HostileBodies, AreReadSafely) {
    const HostileCase& c = GetParam();
    support::LogCapture quiet;
    std::unique_ptr<Packet> message(PacketFactoryManager::singleton()->CreatePacket(c.id));
    // Stops the row here for an id without a factory, since the next line dereferences the
    // message.
    ASSERT_NE(message, nullptr);
    ReadResult r = readBody(*message, c.body);
    // The result is 1 even for a refused body; the refusal shows in the outcome alone.
    EXPECT_EQ(r.result, 1);
    // EXPECT rather than ASSERT, so that check still runs after a wrong outcome and shows what was
    // kept.
    EXPECT_EQ(r.outcome, c.outcome) << "got " << outcomeName(r.outcome) << ", consumed " << r.consumed << " of "
                                    << c.body.size();
    c.check(message.get());
}

// GoogleTest wants unique names made of letters, digits and underscores. Other characters become
// underscores and the row index keeps the names apart: the first row becomes
// "SCReconnect_six_records__five_kept_0".
std::string caseName(const ::testing::TestParamInfo<HostileCase>& info) {
    std::string name;
    // std::isalnum is undefined for negative values, hence the cast from a possibly signed char.
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Bodies, HostileBodies, ::testing::ValuesIn(kCases), caseName);

// A refused count says why in the log.
TEST(HostileBodyLogs, RefusedCountIsLogged) {
    // This test lies outside the HostileBodies suite, so the registration done there does not run
    // when it is started alone.
    registerCatalogue();
    support::LogCapture log;
    SCFSTList message;
    // Three records need 3 * 169 = 507 bytes and the body has 338 after the count, so it is
    // refused before a record is read.
    EXPECT_EQ(readBody(message, cat({le32(3), times(2, star)})).outcome, Outcome::Closed);
    EXPECT_EQ(log.countContaining("Packet 359: count 3 cannot fit"), 1u);
}

}  // namespace

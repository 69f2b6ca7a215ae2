// Server messages of the tables, rooms, tasks, side games, bull luck and the campaign: exact bytes
// in, fields out, and the same bytes back out of Write with GetPacketSize equal to their count.
// Each message is made by its registered factory, as the receive path makes it.
#include "Wire2Util.h"

#include "LogCapture.h"
#include "PacketFactoryManager.h"
#include "Packets/AllPackets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>

using namespace packettest;
using namespace Packets;

namespace {

// Unlike a table of broken bodies this one has no expected outcome: each row must be accepted,
// read to its last byte and written back unchanged. A body therefore has to be in the exact form
// Write produces.
struct BodyCase {
    const char* name;
    unsigned short id;
    Bytes body;
    // Called between reading and writing. It gets a message it could modify, but a check that did
    // so would spoil the comparison of the written bytes.
    std::function<void(Packet*)> check;
};

// Printed by its name wherever GoogleTest shows the parameter (test lists, CTest names).
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

Bytes cards5(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e) { return {a, b, c, d, e}; }

// 11 bytes: id, decision, five cards and the card type. The cards are the same for each player, so
// it is the id, decision and type that tell the records apart.
Bytes reconnectPlayer(int32_t id, uint8_t decision, uint8_t type) {
    return cat({le32(uint32_t(id)), {decision}, cards5(0x13, 0x24, 0x35, 0x46, 0x57), {type}});
}

// One 40-byte result line.
Bytes resultLine(int32_t id, int32_t gold, uint8_t niuqi, uint8_t type, uint8_t win) {
    // Seven groups of four bytes (28), one byte, five cards, four bytes and two single bytes give
    // 40. The fillers 9, 7 and 8 differ, so a field read from the wrong place shows up as a filler
    // value.
    return cat({le32(uint32_t(id)), le32(500), le32(1000), le32(12), {9, 9, 9, 9}, le32(uint32_t(gold)), {7, 7, 7, 7},
                {niuqi}, cards5(0x11, 0x22, 0x33, 0x44, 0x55), {8, 8, 8, 8}, {type}, {win}});
}

// The part of SCGameInfo common to all states: 4 + 4 + 1 + 24 + 40 + 1 + 4 + 1 = 79 bytes. The
// state byte stands at offset 73 and decides whether bets and cards must follow, so the caller has
// to append what fits the state.
Bytes gameInfoHead(uint8_t state) {
    return cat({le32(100000), le32(5000000), {0}, i32s({100, 1000, 10000, 50000, 100000, 500000}),
                i32s({0x0103, 0x0201, -1, 0, 0, 0, 0, 0, 0, 0}), {state}, le32(0), {10}});
}

// Values 0x10 to 0x28, all different, so a check on the first or last card also proves the
// position.
Bytes cards25() {
    Bytes out;
    for (int i = 0; i < 25; ++i) out.push_back(uint8_t(0x10 + i));
    return out;
}

// One complete user record, starting with the id. Numbers differ from each other and the texts mix
// Chinese, sent as GBK, with plain ASCII, so swapped neighbours do not go unnoticed.
Bytes userWire() {
    return cat({le32(1001), str(std::string("acc")), str(gbk("张三")), {0x29}, le32(5000), le32(1), le32(100), le32(200),
                le32(7), le32(8), le32(9), le32(10), le32(11), le32(12), str(gbk("北京")), {0x03},
                str(std::string("guild")), str(std::string("boss")), le32(77), le32(88), le16(0x0102), {0xFE}});
}

// The flags travel as one little-endian word: 0x0105 is sent as 05 01, and the reader splits it
// into a low byte of 5 and a section of 1. The minimum gold is a parameter because the log test
// looks for it too.
Bytes room(int16_t id, uint16_t flags, int32_t mingold) {
    return cat({le16(uint16_t(id)), {7}, le16(flags), str(gbk("新手场")), le32(10), le32(11), le32(12), {61}, {9},
                le32(uint32_t(mingold)), le32(13), le16(14), str(std::string("x"))});
}

// Builds one task line. The link argument is used for action 4 alone; with another action it is
// ignored, which is why such a row can pass an empty one.
Bytes task(uint32_t id, uint8_t action, const Bytes& link) {
    Bytes body = cat({le32(id), {2}, str(gbk("每日任务")), lstr(gbk("赢三局")), {1}, le16(5), str(std::string("100")),
                      str(std::string("")), le32(1), le32(3), {action}});
    // The reader decides by the same action byte whether a link follows. A link after another
    // action, or none after 4, would shift the four fields behind it.
    if (action == 4) body = cat({body, str(link)});
    // 6, 7, 8 and 9 follow the optional link, so checking them proves that the reader agreed about
    // the link.
    return cat({body, {6}, le32(7), le16(8), le32(9)});
}

// The name comes as wire bytes and may be empty, while the fee names are given as UTF-8 and
// converted here.
Bytes match(int32_t id, const Bytes& name, std::initializer_list<std::pair<int32_t, std::string>> fees) {
    // The fee count is taken from the list, so the byte and the pairs appended below cannot
    // disagree. It is a single byte, which limits a list to 255 fees.
    Bytes body = cat({le32(uint32_t(id)), {1}, str(name), le32(1700000000), {1}, le32(0), le16(45), le16(64), le16(12),
                      {0}, {uint8_t(fees.size())}});
    for (const auto& fee : fees) body = cat({body, le32(uint32_t(fee.first)), str(gbk(fee.second))});
    return body;
}

// A star record with recognisable values.
Bytes starRecord(int64_t id, const std::string& name, int16_t roomId) {
    // Kept apart from the padded field because its size goes into the length byte. Taken after the
    // padding, the length would be 32 for any name.
    Bytes n = gbk(name);
    Bytes field = n;
    // Fills the name up to its fixed width of 32 with zeros. A longer name would be cut here while
    // the length byte still gave the full size, so names must fit.
    field.resize(32, 0);
    // The byte 5 written directly before the motto is the length of "shine"; a different text
    // needs a different number there.
    Bytes motto = raw("shine");
    motto.resize(80, 0);
    // 8 + 1 + 32 + 4 + 4 + 8 + 8 + 4 + 4 + 1 + 4 + 4 + 1 + 80 + 2 + 4 = 169 bytes. The message
    // keeps these records raw, so the layout here has to match FSTRECORD byte for byte.
    return cat({le64(uint64_t(id)), {uint8_t(n.size())}, field, le32(1), le32(2), f64(1234.5), repeat(3, 8), le32(88),
                le32(4), {5}, le32(1000), le32(99999), {5}, motto, le16(uint16_t(roomId)), le32(321)});
}

Bytes flowerRecord(uint32_t id, int32_t price) {
    Bytes field = gbk("玫瑰");
    // Read before the resize below, since afterwards the size is 32 and no longer the 4 bytes of
    // the name.
    uint8_t len = uint8_t(field.size());
    field.resize(32, 0);
    // 4 + 1 + 32 and five ints make 57 bytes per record.
    return cat({le32(id), {len}, field, le32(1), le32(2), le32(3), le32(uint32_t(price)), le32(6)});
}

// Read top to bottom, the rows follow the areas of the game. Where a message changes shape with a
// state, kind or flag byte, there is a row for several of its shapes, because the sizes and the
// fields left at zero differ between them.
const BodyCase kCases[] = {
    // ---- five-seat table ----
    {"SCStartGame", Id::SCStartGame, {7}, expect<SCStartGame>([](SCStartGame& m) { EXPECT_EQ(m.value, 7); })},
    {"SCCompareCard first deal, fifth card hidden", Id::SCCompareCard, {0x80, 0x13, 0x24, 0x35, 0x46, 0x00},
     expect<SCCompareCard>([](SCCompareCard& m) {
         // The top bit of the first byte, 0x80, marks the first deal.
         EXPECT_TRUE(m.isFirstDeal());
         EXPECT_EQ(m.cards[0], 0x13);
         EXPECT_EQ(m.cards[3], 0x46);
         // A hidden card arrives as 0, and the message passes that on without replacing it.
         EXPECT_EQ(m.cards[4], 0);
     })},
    {"SCCompareCard last card", Id::SCCompareCard, {0x00, 1, 2, 3, 4, 5},
     expect<SCCompareCard>([](SCCompareCard& m) { EXPECT_FALSE(m.isFirstDeal()); })},
    {"SCCallPointResult", Id::SCCallPointResult, cat({le32(1001), {2, 3, 4, 5}, le32(15)}),
     expect<SCCallPointResult>([](SCCallPointResult& m) {
         EXPECT_EQ(m.bankerId, 1001);
         EXPECT_EQ(m.options[3], 5);
         // The time comes after the four option bytes, so 15 also confirms how many of them were
         // read.
         EXPECT_EQ(m.time, 15);
     })},
    {"SCGroupCard", Id::SCGroupCard, cat({le32(7), {10}, cards5(1, 2, 3, 4, 5)}),
     expect<SCGroupCard>([](SCGroupCard& m) {
         EXPECT_EQ(m.userId, 7);
         EXPECT_EQ(m.cardType, 10);
         EXPECT_EQ(m.cards[4], 5);
     })},
    {"SCReconnect state 4, three players: 44 bytes with the options", Id::SCReconnect,
     cat({{4, 3}, reconnectPlayer(1001, 255, 0), reconnectPlayer(1002, 0x83, 10), reconnectPlayer(1003, 2, 0),
          le32(1002), {9}, {1, 2, 3, 5}}),
     expect<SCReconnect>([](SCReconnect& m) {
         // State 4 is the shape that ends with four option bytes: 2 + 3 * 11 + 4 + 1 + 4 = 44.
         EXPECT_EQ(m.state, 4);
         EXPECT_EQ(m.count, 3);
         EXPECT_EQ(m.players[1].userId, 1002);
         // The decision is stored as sent, with its top bit still set; whoever uses it must
         // separate that bit.
         EXPECT_EQ(m.players[1].decision, 0x83);
         EXPECT_EQ(m.players[1].cards[4], 0x57);
         EXPECT_EQ(m.players[1].cardType, 10);
         // Three records were sent, so the fourth slot must still be zero and not hold leftovers.
         EXPECT_EQ(m.players[3].userId, 0);
         EXPECT_EQ(m.bankerId, 1002);
         EXPECT_EQ(m.seconds, 9);
         EXPECT_EQ(m.options[3], 5);
         EXPECT_EQ(m.GetPacketSize(), 44u);
     })},
    {"SCReconnect state 5, three players: 40 bytes, options stay zero", Id::SCReconnect,
     cat({{5, 3}, reconnectPlayer(1, 1, 0), reconnectPlayer(2, 2, 0), reconnectPlayer(3, 3, 0), le32(2), {4}}),
     expect<SCReconnect>([](SCReconnect& m) {
         EXPECT_EQ(m.seconds, 4);
         // The OR of the four bytes is 0 exactly when all of them are 0. In this state no options
         // are sent: 2 + 33 + 4 + 1 = 40 bytes.
         EXPECT_EQ(m.options[0] | m.options[1] | m.options[2] | m.options[3], 0);
         EXPECT_EQ(m.GetPacketSize(), 40u);
     })},
    {"SCGameOver two records: 97 bytes, the rest of the result zero", Id::SCGameOver,
     cat({le32(1001), le32(1), le32(2), le32(3), {2}, resultLine(1001, -300, 3, 10, 1), resultLine(1002, 300, 0, 0, 0)}),
     expect<SCGameOver>([](SCGameOver& m) {
         const GAMERESULT& r = m.result;
         // 16 bytes of head, the count and two lines of 40 give 97. The lines are stored in the
         // order sent, the first with a loss of 300 and the second with the matching gain.
         EXPECT_EQ(r.bankerId, 1001);
         EXPECT_EQ(r.values[2], 3);
         EXPECT_EQ(r.count, 2);
         EXPECT_EQ(r.players[0].experience, 500u);
         EXPECT_EQ(r.players[0].nextLevelExperience, 1000u);
         EXPECT_EQ(r.players[0].gainedExperience, 12);
         EXPECT_EQ(r.players[0].gold, -300);
         EXPECT_EQ(r.players[0].niuqi, 3);
         EXPECT_EQ(r.players[0].cards[2], 0x33);
         EXPECT_EQ(r.players[0].cardType, 10);
         EXPECT_EQ(r.players[0].win, 1);
         // The filler is kept too, because Write has to send the same four bytes back.
         EXPECT_EQ(r.players[0].unused3[0], 8);
         EXPECT_EQ(r.players[1].gold, 300);
         GAMERESULTPLAYER zero;
         // Filled with memset so that padding bytes, if the struct has them, are zero as well;
         // memcmp compares them along with the fields.
         memset(&zero, 0, sizeof zero);
         // Slots 2 to 4 were not sent and must be zero throughout.
         for (int i = 2; i < 5; ++i) EXPECT_EQ(memcmp(&r.players[i], &zero, sizeof zero), 0);
     })},

    // ---- players of a room or table ----
    {"SCPlayerStart seats 1 and 3", Id::SCPlayerStart, {0x05},
     expect<SCPlayerStart>([](SCPlayerStart& m) { EXPECT_EQ(m.mask, 0x05); })},
    {"SCSay", Id::SCSay, cat({str(gbk("小明")), {0x8D}, str(std::string("t")), str(gbk("大家好\\再见"))}),
     expect<SCSay>([](SCSay& m) {
         EXPECT_STREQ(m.sender, "小明");
         // The low four bits of 0x8D are 13; the rest of the byte is separate information and
         // stays in kind.
         EXPECT_EQ(m.kind & 0x0F, 13);
         EXPECT_STREQ(m.target, "t");
         // The two bytes of a backslash escape in this source are one backslash in the text. It
         // must come through conversion in both directions without being dropped or doubled.
         EXPECT_STREQ(m.text, "大家好\\再见");
     })},
    {"SCVoiceEmotion", Id::SCVoiceEmotion, cat({le16(0x0302), le32(55), str(std::string("hi"))}),
     expect<SCVoiceEmotion>([](SCVoiceEmotion& m) {
         EXPECT_EQ(m.emotion, 0x0302);
         EXPECT_EQ(m.userId, 55);
         EXPECT_STREQ(m.text, "hi");
     })},
    {"SCTableState", Id::SCTableState, cat({le32(3), le16(0x0102)}),
     expect<SCTableState>([](SCTableState& m) {
         EXPECT_EQ(m.tableIndex, 3);
         EXPECT_EQ(m.state, 0x0102);
     })},
    {"SCRankInfo", Id::SCRankInfo, cat({le32(9), le16(12), str(gbk("第一")), str(std::string("king"))}),
     expect<SCRankInfo>([](SCRankInfo& m) {
         EXPECT_EQ(m.rank, 12);
         EXPECT_STREQ(m.rankText, "第一");
         EXPECT_STREQ(m.title, "king");
     })},
    {"SCRetUserInfo user id 0: a 4-byte body", Id::SCRetUserInfo, le32(0),
     expect<SCRetUserInfo>([](SCRetUserInfo& m) {
         // An id of 0 ends the message. The record that would otherwise follow stays empty, so its
         // account is an empty string.
         EXPECT_EQ(m.userId, 0);
         EXPECT_EQ(m.user.account[0], 0);
     })},
    {"SCRetUserInfo with the record and 8 more bytes", Id::SCRetUserInfo, cat({userWire(), {1, 2, 3, 4, 5, 6, 7, 8}}),
     expect<SCRetUserInfo>([](SCRetUserInfo& m) {
         // The id is the first field of the user record itself; it is sent once and must not be
         // expected a second time before the record.
         EXPECT_EQ(m.userId, 1001);
         EXPECT_STREQ(m.user.nickname, "张三");
         EXPECT_STREQ(m.user.region, "北京");
         EXPECT_EQ(m.user.charm, 77);
         EXPECT_EQ(m.user.diamonds, 88);
         // The eight extra bytes stand directly behind the record, so the last of them is right
         // only if the whole record was read with the correct lengths.
         EXPECT_EQ(m.extra[7], 8);
     })},
    {"SCPlayerList c = 3: names each followed by a byte", Id::SCPlayerList,
     cat({le16(3), str(std::string("a")), {1}, str(gbk("王五")), {0}, str(std::string("ccc")), {1}}),
     expect<SCPlayerList>([](SCPlayerList& m) {
         // The sign of the count selects the shape: a positive count means a flag byte after each
         // name. The ASSERTs guard the indexing below, as both arrays are allocated separately.
         ASSERT_EQ(m.count, 3);
         ASSERT_NE(m.names, nullptr);
         ASSERT_NE(m.flags, nullptr);
         EXPECT_STREQ(m.names[1].name, "王五");
         EXPECT_EQ(m.flags[0], 1);
         EXPECT_EQ(m.flags[1], 0);
         EXPECT_EQ(m.flags[2], 1);
     })},
    {"SCPlayerList c = -3: names only", Id::SCPlayerList,
     cat({le16(0xFFFD), str(std::string("a")), str(std::string("bb")), str(std::string("ccc"))}),
     expect<SCPlayerList>([](SCPlayerList& m) {
         // 0xFFFD is -3 as a signed 16-bit number. count keeps the sign so that Write can choose
         // the same shape again, and entries() gives the number of names to loop over.
         EXPECT_EQ(m.count, -3);
         EXPECT_EQ(m.entries(), 3u);
         ASSERT_NE(m.names, nullptr);
         // Without flag bytes there is no array for them, so flags must be tested before use even
         // when names is set.
         EXPECT_EQ(m.flags, nullptr);
         EXPECT_STREQ(m.names[2].name, "ccc");
     })},
    {"SCPlayerList c = 0: nothing after the count", Id::SCPlayerList, le16(0),
     expect<SCPlayerList>([](SCPlayerList& m) {
         EXPECT_EQ(m.count, 0);
         // With a count of 0 neither array is allocated.
         EXPECT_EQ(m.names, nullptr);
         EXPECT_EQ(m.flags, nullptr);
     })},
    {"SCReliveMsg header 0x23: two options, three revives", Id::SCReliveMsg,
     cat({{0x23}, le32(2), str(gbk("复活卡")), le32(5), str(std::string("gold")), {15}}),
     expect<SCReliveMsg>([](SCReliveMsg& m) {
         // 0x23 holds two options in its high four bits and three revives in its low four.
         EXPECT_EQ(m.reliveCount, 3);
         ASSERT_EQ(m.itemNames.size(), 2u);
         EXPECT_EQ(m.itemNames[0], "复活卡");
         EXPECT_EQ(m.itemCounts[1], 5);
         // The seconds follow the last option, so they are correct only if both options, with
         // their texts of different length, were read.
         EXPECT_EQ(m.seconds, 15);
     })},
    {"SCReliveMsg header 0x01: no option, one revive, 2 bytes", Id::SCReliveMsg, {0x01, 20},
     expect<SCReliveMsg>([](SCReliveMsg& m) {
         EXPECT_EQ(m.reliveCount, 1);
         // The high four bits of 0x01 are 0, so the seconds byte comes straight after the header.
         EXPECT_TRUE(m.itemNames.empty());
         EXPECT_EQ(m.seconds, 20);
     })},

    // ---- rooms, tasks, tournaments, shop ----
    {"SCRoomInfo count 0: one byte", Id::SCRoomInfo, {0},
     expect<SCRoomInfo>([](SCRoomInfo& m) { EXPECT_EQ(m.count, 0); })},
    {"SCRoomInfo one room, flag word 0x0105: section 1", Id::SCRoomInfo, cat({{1}, room(3, 0x0105, 5000)}),
     expect<SCRoomInfo>([](SCRoomInfo& m) {
         ASSERT_EQ(m.count, 1);
         const ROOMINFO& r = m.m_Rooms[0];
         EXPECT_EQ(r.roomId, 3);
         // The word 0x0105 is stored in two halves, section 1 and low byte 5, and flagWord() joins
         // them again as 1 * 256 + 5.
         EXPECT_EQ(r.m_btRoomFlag, 1);
         EXPECT_EQ(r.roomFlagLow, 5);
         EXPECT_EQ(r.flagWord(), 0x0105);
         EXPECT_STREQ(r.name, "新手场");
         EXPECT_EQ(r.rate, 10);
         EXPECT_EQ(r.value7, 12);
         EXPECT_EQ(r.busy, 61);
         // Follows two single bytes and a text of variable length, so a mistake in any earlier
         // width would show here.
         EXPECT_EQ(r.mingold, 5000);
         EXPECT_EQ(r.value11, 13);
         EXPECT_EQ(r.value12, 14);
         EXPECT_STREQ(r.text13, "x");
     })},
    {"SCUseItemEffect", Id::SCUseItemEffect, cat({le16(1), le32(2), le32(3)}),
     expect<SCUseItemEffect>([](SCUseItemEffect& m) { EXPECT_EQ(m.value3, 3); })},
    {"SCUpdateItem", Id::SCUpdateItem,
     cat({{2}, le64(0x0102030405060708ull), {6}, gbk("金币卡"), repeat(0, 10), {3, 4, 5}, le16(66), le16(9),
          i32s({1, 2, 3, 4, 5, 6, 7, -3600})}),
     expect<SCUpdateItem>([](SCUpdateItem& m) {
         // The record is packed: copy its fields before comparing.
         const int64_t itemId = m.item.itemId;
         // GoogleTest takes its arguments by reference, and a field of a packed record may lie at
         // an address its type does not allow. Fields of a single byte, such as place, need no
         // copy.
         const int iconId = m.item.iconId, count = m.item.count, uses = m.item.uses;
         EXPECT_EQ(m.item.place, 2);
         EXPECT_EQ(itemId, 0x0102030405060708ll);
         // Three characters are 6 bytes in GBK; with the ten zeros after them they fill a field of
         // 16. The length byte before the field says 6.
         EXPECT_STREQ(m.item.name, "金币卡");
         EXPECT_EQ(iconId, 66);
         EXPECT_EQ(count, 7);
         // The last of eight ints, and negative: the sign must survive reading and writing. count
         // is the one before it, 7.
         EXPECT_EQ(uses, -3600);
     })},
    {"SCTaskList: action 3 has no link, action 4 has one", Id::SCTaskList,
     cat({le16(2), task(11, 3, {}), task(12, 4, raw("http://a/b"))}),
     expect<SCTaskList>([](SCTaskList& m) {
         // Both ASSERTs come before the records are indexed, so a failed read gives a test failure
         // and not a crash.
         ASSERT_EQ(m.count, 2);
         ASSERT_NE(m.tasks, nullptr);
         EXPECT_EQ(m.tasks[0].taskId, 11u);
         EXPECT_STREQ(m.tasks[0].name, "每日任务");
         EXPECT_STREQ(m.tasks[0].description, "赢三局");
         EXPECT_EQ(m.tasks[0].action, 3);
         // For action 3 no link is on the wire and the field stays empty. value13 below is then
         // the very next byte; a reader expecting a link would have taken that 6 as a text length.
         EXPECT_EQ(m.tasks[0].link[0], 0);
         EXPECT_EQ(m.tasks[0].value13, 6);
         EXPECT_EQ(m.tasks[0].value16, 9u);
         EXPECT_EQ(m.tasks[1].data2, 3u);
         EXPECT_STREQ(m.tasks[1].link, "http://a/b");
         // Behind the link of the second task, so it confirms that the link's length was counted
         // correctly.
         EXPECT_EQ(m.tasks[1].value15, 8);
     })},
    {"SCTaskList count -5: nothing follows", Id::SCTaskList, le16(0xFFFB),
     expect<SCTaskList>([](SCTaskList& m) { EXPECT_EQ(m.tasks, nullptr); })},
    {"SCTaskInfo details 0: an 8-byte body", Id::SCTaskInfo, cat({{0}, le16(7), {2}, le32(30)}),
     expect<SCTaskInfo>([](SCTaskInfo& m) {
         // With a details byte of 0 the body ends after the first number: 1 + 2 + 1 + 4 = 8 bytes.
         // The fields that come with details must keep their zero values.
         EXPECT_EQ(m.taskId, 7);
         EXPECT_EQ(m.flag, 2);
         EXPECT_EQ(m.data1, 30u);
         EXPECT_EQ(m.name[0], 0);
         EXPECT_EQ(m.data2, 0u);
     })},
    {"SCTaskInfo with details and a link", Id::SCTaskInfo,
     cat({{1}, le16(7), {1}, le32(2), {3}, str(gbk("任务")), str(gbk("说明")), le32(0x00010005), str(std::string("r")),
          str(std::string("v")), le32(10), {4}, str(std::string("url"))}),
     expect<SCTaskInfo>([](SCTaskInfo& m) {
         EXPECT_EQ(m.tab, 3);
         EXPECT_STREQ(m.description, "说明");
         // The icon is sent as 0x00010005; its low 16 bits are 5 and the high half holds a
         // separate 1.
         EXPECT_EQ(m.icon & 0xFFFF, 5u);
         EXPECT_STREQ(m.vipReward, "v");
         EXPECT_EQ(m.data2, 10u);
         // Here too the link is present because the action byte before it is 4.
         EXPECT_STREQ(m.link, "url");
     })},
    {"SCTitleMatchList count -1: a 2-byte body", Id::SCTitleMatchList, le16(0xFFFF),
     expect<SCTitleMatchList>([](SCTitleMatchList& m) {
         // A negative count is stored as it came, and Write must send FF FF again, not a 0.
         EXPECT_EQ(m.count, -1);
         EXPECT_EQ(m.matches, nullptr);
     })},
    {"SCTitleMatchList one tournament with two fees", Id::SCTitleMatchList,
     cat({le16(1), match(42, gbk("周赛"), {{2, "门票"}, {1000, "金币"}})}),
     expect<SCTitleMatchList>([](SCTitleMatchList& m) {
         // One match is expected, and the ASSERT keeps the next line from reaching into an array
         // that was not filled.
         ASSERT_EQ(m.count, 1);
         const TITLEMATCHINFO& t = m.matches[0];
         EXPECT_EQ(t.matchId, 42);
         EXPECT_STREQ(t.name, "周赛");
         EXPECT_EQ(t.startTime, 1700000000u);
         // hot, maxEntrants and entrants are three 16-bit numbers in a row; 45, 64 and 12 differ
         // so that a changed order fails.
         EXPECT_EQ(t.hot, 45);
         EXPECT_EQ(t.maxEntrants, 64);
         EXPECT_EQ(t.entrants, 12);
         EXPECT_EQ(t.feeCount, 2);
         // The second fee lies behind a name of variable length, so 1000 also shows that the first
         // name was read to its end.
         EXPECT_EQ(t.feeCounts[1], 1000);
         EXPECT_STREQ(t.feeNames[0], "门票");
     })},
    {"SCUpdateMatchInfo with an empty name", Id::SCUpdateMatchInfo, match(42, {}, {}),
     expect<SCUpdateMatchInfo>([](SCUpdateMatchInfo& m) {
         EXPECT_EQ(m.info.matchId, 42);
         // An empty name is a single length byte of 0 and must give an empty string, not the start
         // of the next field.
         EXPECT_EQ(m.info.name[0], 0);
         EXPECT_EQ(m.info.feeCount, 0);
     })},
    {"SCShopItem one goods record", Id::SCShopItem,
     cat({{3}, {1}, le16(501), str(gbk("大礼包")), le16(12), {1}, le32(600), str(std::string("<C=FF0000>hot</>"))}),
     expect<SCShopItem>([](SCShopItem& m) {
         EXPECT_EQ(m.channel, 3);
         ASSERT_EQ(m.count, 1);
         ASSERT_NE(m.items, nullptr);
         EXPECT_EQ(m.items[0].goodsId, 501);
         EXPECT_STREQ(m.items[0].name, "大礼包");
         EXPECT_EQ(m.items[0].currency, 1);
         EXPECT_EQ(m.items[0].price, 600);
         // The markup is ordinary text to the message, which keeps it unchanged.
         EXPECT_STREQ(m.items[0].description, "<C=FF0000>hot</>");
         // extraText is not part of this body, so it must be empty after reading and must not
         // appear in what Write sends.
         EXPECT_EQ(m.items[0].extraText[0], 0);
     })},
    {"SCRoomNameChanged", Id::SCRoomNameChanged, cat({str(gbk("高手场")), le32(50), le16(0x0300)}),
     expect<SCRoomNameChanged>([](SCRoomNameChanged& m) {
         EXPECT_STREQ(m.name, "高手场");
         EXPECT_EQ(m.rate, 50);
         // Unlike ROOMINFO, this message keeps the flag word whole.
         EXPECT_EQ(m.roomFlags, 0x0300);
     })},

    // ---- other server messages ----
    {"SCRedirect", Id::SCRedirect, cat({str(std::string("10.1.2.3")), le16(9000), le16(1), le16(0xFFFE), {4}}),
     expect<SCRedirect>([](SCRedirect& m) {
         EXPECT_STREQ(m.host, "10.1.2.3");
         EXPECT_EQ(m.port, 9000);
         // The bytes FE FF are read as a signed number, so 0xFFFE becomes -2.
         EXPECT_EQ(m.value2, -2);
         EXPECT_EQ(m.value3, 4);
     })},
    {"SCWinBet", Id::SCWinBet, cat({str(std::string("w")), le32(1), {2}, {3}, le32(4)}),
     expect<SCWinBet>([](SCWinBet& m) { EXPECT_EQ(m.value4, 4); })},
    {"SCTurnPlateDead: empty", Id::SCTurnPlateDead, {}, [](Packet*) {}},
    {"SCPlayFlash", Id::SCPlayFlash, cat({{1}, i32s({1, 2, 3, 4, 5}), lstr(gbk("烟花"))}),
     expect<SCPlayFlash>([](SCPlayFlash& m) {
         EXPECT_EQ(m.values[4], 5);
         // This text has a two-byte length in front, unlike most texts in the table, which have
         // one byte.
         EXPECT_STREQ(m.text, "烟花");
     })},
    {"SCRaceStart 0x81: four u16 and stop (9 bytes)", Id::SCRaceStart, cat({{0x81}, le16(1), le16(2), le16(3), le16(4)}),
     expect<SCRaceStart>([](SCRaceStart& m) {
         // The low bit of 0x81 ends the message after the four numbers: 1 + 4 * 2 = 9 bytes. With
         // 0x80 a u32 follows and makes 13.
         EXPECT_EQ(m.values[3], 4);
         // Nothing was sent for value, so it must be 0.
         EXPECT_EQ(m.value, 0u);
     })},
    {"SCRaceStart 0x80: four u16 and a u32 (13 bytes)", Id::SCRaceStart,
     cat({{0x80}, le16(1), le16(2), le16(3), le16(4), le32(77)}),
     expect<SCRaceStart>([](SCRaceStart& m) { EXPECT_EQ(m.value, 77u); })},
    {"SCRaceStart 0x40: a u32 and a text", Id::SCRaceStart, cat({{0x40}, le32(5), str(gbk("马"))}),
     expect<SCRaceStart>([](SCRaceStart& m) {
         EXPECT_EQ(m.value, 5u);
         // Bit 0x40 adds a text after the number; with 0x00 the number stands alone.
         EXPECT_STREQ(m.text, "马");
     })},
    {"SCRaceStart 0x00: a u32 (5 bytes)", Id::SCRaceStart, cat({{0x00}, le32(6)}),
     expect<SCRaceStart>([](SCRaceStart& m) { EXPECT_EQ(m.value, 6u); })},
    {"SCRaceResult five empty groups: 11 bytes", Id::SCRaceResult, cat({{1}, {2, 3, 4, 5, 6}, repeat(0, 5)}),
     expect<SCRaceResult>([](SCRaceResult& m) { EXPECT_EQ(m.bytes[4], 6); })},
    {"SCRaceResult with entries", Id::SCRaceResult,
     cat({{1}, repeat(0, 5), {0}, {2}, repeat(0xAA, 8), repeat(0xBB, 8), {0}, {1}, repeat(0xCC, 8), {0}}),
     expect<SCRaceResult>([](SCRaceResult& m) {
         // Groups 0, 2 and 4 are a lone count byte of 0. The filled groups 1 and 3 lie between
         // them, so the check on group 3 proves that empty groups take up exactly one byte.
         EXPECT_EQ(m.groups[1].count, 2);
         EXPECT_EQ(m.groups[1].entries[1][7], 0xBB);
         EXPECT_EQ(m.groups[3].entries[0][0], 0xCC);
     })},
    {"SCScriptShowWeb with a long text", Id::SCScriptShowWeb, cat({i32s({1, 2, 3, 4}), {5}, lstr(gbk("网页公告"))}),
     expect<SCScriptShowWeb>([](SCScriptShowWeb& m) {
         // The text is allocated to fit, so the pointer is checked before the string comparison
         // uses it.
         ASSERT_NE(m.text, nullptr);
         EXPECT_STREQ(m.text, "网页公告");
     })},
    {"SSWebMsg whose long text is empty keeps no buffer", Id::SSWebMsg, cat({str(std::string("n")), le32(3), le16(0)}),
     expect<SSWebMsg>([](SSWebMsg& m) {
         EXPECT_STREQ(m.name, "n");
         EXPECT_EQ(m.value, 3);
         // A length of 0 leaves the pointer null and not pointing to an empty string. Code showing
         // the text has to test it first.
         EXPECT_EQ(m.text, nullptr);
     })},
    {"SCSystemInfo", Id::SCSystemInfo, cat({{1}, str(gbk("系统维护"))}),
     expect<SCSystemInfo>([](SCSystemInfo& m) { EXPECT_STREQ(m.text, "系统维护"); })},

    // ---- hundred-player table ----
    {"SCDeal", Id::SCDeal, cat({{12}, cards25(), {0x2A}}),
     expect<SCDeal>([](SCDeal& m) {
         EXPECT_EQ(m.seconds, 12);
         // The 25 cards start at 0x10, so the last is 0x10 + 24 = 0x28; orderCard is the separate
         // byte after them.
         EXPECT_EQ(m.cards[24], 0x28);
         EXPECT_EQ(m.orderCard, 0x2A);
     })},
    {"SCGameOver100", Id::SCGameOver100, cat({{5}, {1}, i32s({-100, 200, 0, 150}), le32(30)}),
     expect<SCGameOver100>([](SCGameOver100& m) {
         EXPECT_EQ(m.isBanker, 1);
         // The first of four ints; goldChange is the last. The values in between are not checked
         // by name but must come back out of Write.
         EXPECT_EQ(m.bankerResult, -100);
         EXPECT_EQ(m.goldChange, 150);
         EXPECT_EQ(m.experience, 30u);
     })},
    {"SCBet 0x42: the local player's bet on area 2", Id::SCBet, {0x42, 3},
     expect<SCBet>([](SCBet& m) {
         // 0x42 is 0x40 + 2: the low bits name the area and the bit 0x40 marks the local player's
         // own bet.
         EXPECT_EQ(m.area(), 2u);
         EXPECT_TRUE(m.isOwn());
         EXPECT_EQ(m.chip, 3);
     })},
    {"SCBet 0x02: another player's", Id::SCBet, {0x02, 0},
     expect<SCBet>([](SCBet& m) {
         EXPECT_EQ(m.area(), 2u);
         // The same area without 0x40, so isOwn() must depend on that bit and not on the area.
         EXPECT_FALSE(m.isOwn());
     })},
    {"SCRobBanker 0x84 with a 4-byte name: 38 bytes", Id::SCRobBanker,
     cat({{0x84}, str(std::string("abcd")), le32(1001), le32(99999), i32s({2, 0, -500, 12000}), repeat(1, 8)}),
     expect<SCRobBanker>([](SCRobBanker& m) {
         // 0x84 carries code 4 together with the top bit; code() must leave that bit out, or the
         // reader would choose the wrong shape.
         EXPECT_EQ(m.code(), 4u);
         EXPECT_EQ(m.value & 0x80, 0x80);
         EXPECT_STREQ(m.name, "abcd");
         EXPECT_EQ(m.userId, 1001);
         EXPECT_EQ(m.gold, 99999);
         EXPECT_EQ(m.deals, 2);
         // Third of the four ints 2, 0, -500, 12000, with the total after it.
         EXPECT_EQ(m.lastResult, -500);
         EXPECT_EQ(m.totalResult, 12000);
         // 1 + (1 + 4) + 4 + 4 + 16 + 8 = 38 bytes, the last eight being a tail that code 4
         // requires.
         EXPECT_EQ(m.GetPacketSize(), 38u);
     })},
    {"SCRobBanker code 2: name, id and gold", Id::SCRobBanker, cat({{0x02}, str(gbk("赵六")), le32(5), le32(6)}),
     expect<SCRobBanker>([](SCRobBanker& m) {
         EXPECT_STREQ(m.name, "赵六");
         EXPECT_EQ(m.gold, 6);
         // Code 2 stops after the gold, so the figures that code 4 brings stay at 0.
         EXPECT_EQ(m.deals, 0);
     })},
    {"SCRobBanker code 3: only the code and the name", Id::SCRobBanker, cat({{0x03}, str(std::string("ab"))}),
     expect<SCRobBanker>([](SCRobBanker& m) {
         EXPECT_EQ(m.code(), 3u);
         // Code 3 stops after the name and leaves even the id at 0.
         EXPECT_EQ(m.userId, 0);
     })},
    {"SCGameInfo state 7: 79 bytes, no bets, no cards", Id::SCGameInfo, gameInfoHead(7),
     expect<SCGameInfo>([](SCGameInfo& m) {
         EXPECT_EQ(m.maxBet, 100000);
         EXPECT_EQ(m.bankerGold, 5000000);
         EXPECT_EQ(m.chips[5], 500000);
         // The third history entry is -1 on the wire and must stay signed; the two before it are
         // ordinary values.
         EXPECT_EQ(m.history[2], -1);
         EXPECT_EQ(m.state, 7);
         EXPECT_EQ(m.m_btTime, 10);
         // Nothing follows the 79 bytes of the head in this state, so bets and cards must be zero.
         EXPECT_EQ(m.myBets[0], 0);
         EXPECT_EQ(m.cards[0], 0);
         EXPECT_EQ(m.GetPacketSize(), 79u);
     })},
    {"SCGameInfo state 1: 111 bytes with the bets", Id::SCGameInfo,
     cat({gameInfoHead(1), i32s({1, 2, 3, 4}), i32s({10, 20, 30, 40})}),
     expect<SCGameInfo>([](SCGameInfo& m) {
         EXPECT_EQ(m.myBets[3], 4);
         EXPECT_EQ(m.allBets[0], 10);
         EXPECT_EQ(m.cards[0], 0);
         // 79 + 4 * 4 + 4 * 4 = 111: the player's own four bets, then the four totals. Cards do
         // not follow in state 1.
         EXPECT_EQ(m.GetPacketSize(), 111u);
     })},
    {"SCGameInfo state 2: 136 bytes with bets and cards", Id::SCGameInfo,
     cat({gameInfoHead(2), i32s({1, 2, 3, 4}), i32s({10, 20, 30, 40}), cards25()}),
     expect<SCGameInfo>([](SCGameInfo& m) {
         EXPECT_EQ(m.allBets[3], 40);
         EXPECT_EQ(m.cards[0], 0x10);
         // State 2 adds the 25 cards to the 111 bytes of state 1.
         EXPECT_EQ(m.GetPacketSize(), 136u);
     })},
    {"SCBankerList count 0: 2 bytes, empty lists", Id::SCBankerList, le16(0),
     expect<SCBankerList>([](SCBankerList& m) {
         // The applicants are held in three parallel vectors, which must all be empty together.
         EXPECT_TRUE(m.userIds.empty());
         EXPECT_TRUE(m.names.empty());
         EXPECT_TRUE(m.golds.empty());
     })},
    {"SCBankerList two applicants", Id::SCBankerList,
     cat({le16(2), le32(1), str(gbk("李四")), le32(1000), le32(2), str(std::string("b")), le32(2000)}),
     expect<SCBankerList>([](SCBankerList& m) {
         // One size is asserted before the three vectors are indexed side by side; the same index
         // stands for the same applicant in each of them.
         ASSERT_EQ(m.names.size(), 2u);
         EXPECT_EQ(m.userIds[1], 2);
         EXPECT_EQ(m.names[0], "李四");
         EXPECT_EQ(m.golds[1], 2000);
     })},
    {"SCRobBankerGold", Id::SCRobBankerGold, cat({str(std::string("cd")), le32(77)}),
     expect<SCRobBankerGold>([](SCRobBankerGold& m) { EXPECT_EQ(m.gold, 77); })},

    // ---- box, relief, slot machine, blackjack, stars, flowers, prizes ----
    {"SCBBox state 1: four bytes, the fourth the prize", Id::SCBBox, {1, 3, 5, 2},
     expect<SCBBox>([](SCBBox& m) {
         EXPECT_EQ(m.needed, 5);
         // The prize byte is sent in state 1 only. In state 0 the body is one byte shorter and
         // prize is 0.
         EXPECT_EQ(m.prize, 2);
     })},
    {"SCBBox state 0: three bytes, prize 0", Id::SCBBox, {0, 3, 5},
     expect<SCBBox>([](SCBBox& m) { EXPECT_EQ(m.prize, 0); })},
    {"SCRelief kind 0: five bytes", Id::SCRelief, cat({{0}, le32(9)}),
     expect<SCRelief>([](SCRelief& m) { EXPECT_EQ(m.value1, 9); })},
    {"SCRelief kind 1 with an empty text: 01 00", Id::SCRelief, {1, 0},
     expect<SCRelief>([](SCRelief& m) { EXPECT_EQ(m.text[0], 0); })},
    {"SCRelief kind 1 with a text", Id::SCRelief, cat({{1}, str(gbk("你被请出了房间"))}),
     expect<SCRelief>([](SCRelief& m) { EXPECT_STREQ(m.text, "你被请出了房间"); })},
    {"SCRelief kind 2: eleven bytes", Id::SCRelief, cat({{2}, le32(1000), le32(3000), {3}, {1}}),
     expect<SCRelief>([](SCRelief& m) {
         // Kind 2 reads two ints and two bytes, 1 + 4 + 4 + 1 + 1 = 11. value1 is shared with kind
         // 0, where it is the single number sent.
         EXPECT_EQ(m.value1, 1000);
         EXPECT_EQ(m.value2, 3000);
         EXPECT_EQ(m.perDay, 3);
         EXPECT_EQ(m.left, 1);
     })},
    {"SCRelief kind 7: one byte", Id::SCRelief, {7},
     expect<SCRelief>([](SCRelief& m) { EXPECT_EQ(m.value1, 0); })},
    {"SCTigerCall", Id::SCTigerCall, i32s({0, 9, 500, 20, 88888}),
     expect<SCTigerCall>([](SCTigerCall& m) {
         // handType is the second int and poolGold the fifth.
         EXPECT_EQ(m.handType, 9);
         EXPECT_EQ(m.poolGold, 88888);
     })},
    {"SCTigerInitCall", Id::SCTigerInitCall,
     [] {
         // Built in a lambda called on the spot, because the body needs loops and the table takes
         // a finished value.
         Bytes b = i32s({100000, 100, 500000});
         // Number i is i * 0.5, so a value read later gives away its index: 1.5 is number 3.
         for (int i = 0; i < 30; ++i) b = cat({b, f64(i * 0.5)});
         for (int i = 0; i < 10; ++i) b = cat({b, str(i == 0 ? gbk("1 张三 5000") : raw(std::to_string(i)))});
         return b;
     }(),
     expect<SCTigerInitCall>([](SCTigerInitCall& m) {
         EXPECT_EQ(m.minBet, 100);
         // The thirty doubles fall into three runs of ten: payouts[3] is number 3 (1.5),
         // betLevels[0] number 10 (5.0) and poolShares[9] number 29 (14.5).
         EXPECT_DOUBLE_EQ(m.payouts[3], 1.5);
         EXPECT_DOUBLE_EQ(m.betLevels[0], 5.0);
         EXPECT_DOUBLE_EQ(m.poolShares[9], 14.5);
         EXPECT_STREQ(m.rankings[0], "1 张三 5000");
         EXPECT_STREQ(m.rankings[9], "9");
     })},
    {"SCBlackJackFirstCard", Id::SCBlackJackFirstCard, cat({{0x31, 0xFF, 0x52, 0x13}, {10, 7, 4}, le32(2000)}),
     expect<SCBlackJackFirstCard>([](SCBlackJackFirstCard& m) {
         // 0xFF is kept as an unsigned byte; a signed one would read as -1 here.
         EXPECT_EQ(m.cards[1], 0xFF);
         EXPECT_EQ(m.code, 4);
         EXPECT_EQ(m.limit, 2000);
     })},
    {"SCBlackJackGameOver", Id::SCBlackJackGameOver, cat({le32(uint32_t(-50)), {2, 9, 3}}),
     expect<SCBlackJackGameOver>([](SCBlackJackGameOver& m) {
         // Written through an unsigned cast and read back as signed, so a loss keeps its sign.
         EXPECT_EQ(m.gold, -50);
         EXPECT_EQ(m.blackjack, 3);
     })},
    {"SCFSInfo", Id::SCFSInfo, cat({le64(123456789012ull), f64(250.0), f64(3.0)}),
     expect<SCFSInfo>([](SCFSInfo& m) {
         // Larger than 32 bits can hold, so a reader or writer that shortened the id would fail.
         EXPECT_EQ(m.starId, 123456789012ll);
         EXPECT_DOUBLE_EQ(m.charityPoints, 250.0);
         EXPECT_DOUBLE_EQ(m.starPoints, 3.0);
     })},
    {"SCFSTList count 0: four bytes, nothing allocated", Id::SCFSTList, le32(0),
     expect<SCFSTList>([](SCFSTList& m) { EXPECT_EQ(m.records, nullptr); })},
    {"SCFSTList count 2: 4 + 338 bytes of raw records", Id::SCFSTList,
     cat({le32(2), starRecord(7, "明星", 4), starRecord(8, "b", 5)}),
     expect<SCFSTList>([](SCFSTList& m) {
         ASSERT_EQ(m.count, 2);
         ASSERT_NE(m.records, nullptr);
         // The records are packed: compare copies of their fields.
         const FSTRECORD& s = m.records[0];
         // Copied for the same reason as the item record: GoogleTest binds references, and packed
         // fields may be misaligned.
         int64_t starId = s.starId;
         double score = s.score;
         int fans = s.fans, joinGold = s.joinGold, gold = s.gold, roomId = s.roomId, avatarId = s.avatarId;
         // Taken from the second record, so it also proves that records are exactly 169 bytes
         // apart.
         int secondRoom = m.records[1].roomId;
         EXPECT_EQ(starId, 7);
         // The record still holds the GBK bytes as received; nameText() applies the length byte
         // and returns the converted text.
         EXPECT_EQ(s.nameText(), "明星");
         EXPECT_DOUBLE_EQ(score, 1234.5);
         EXPECT_EQ(fans, 88);
         EXPECT_EQ(joinGold, 1000);
         EXPECT_EQ(gold, 99999);
         EXPECT_EQ(s.mottoText(), "shine");
         EXPECT_EQ(roomId, 4);
         EXPECT_EQ(avatarId, 321);
         EXPECT_EQ(secondRoom, 5);
     })},
    {"SCFlowerList count 1", Id::SCFlowerList, cat({le32(1), flowerRecord(3, 520)}),
     expect<SCFlowerList>([](SCFlowerList& m) {
         ASSERT_EQ(m.count, 1);
         unsigned int flowerId = m.records[0].flowerId;
         // The price is the fourth of five ints after the name field and effect the fifth.
         int price = m.records[0].price, effect = m.records[0].effect;
         EXPECT_EQ(flowerId, 3u);
         EXPECT_EQ(m.records[0].nameText(), "玫瑰");
         EXPECT_EQ(price, 520);
         EXPECT_EQ(effect, 6);
     })},
    {"SCFlowerList count -1: nothing follows", Id::SCFlowerList, le32(0xFFFFFFFF),
     expect<SCFlowerList>([](SCFlowerList& m) { EXPECT_EQ(m.records, nullptr); })},
    {"SCBuyFlower 5, 10, 20, 30", Id::SCBuyFlower, cat({str(gbk("粉丝")), i32s({5, 10, 20, 30})}),
     expect<SCBuyFlower>([](SCBuyFlower& m) {
         EXPECT_STREQ(m.name, "粉丝");
         // The four ints have different values, so each name is tied to its place in the sequence.
         EXPECT_EQ(m.effect, 5);
         EXPECT_EQ(m.charityPoints, 10);
         EXPECT_EQ(m.starPoints, 20);
         EXPECT_EQ(m.intimacy, 30);
     })},
    {"SCTaskPrize count 0: three bytes", Id::SCTaskPrize, cat({le16(9), {0}}),
     expect<SCTaskPrize>([](SCTaskPrize& m) {
         EXPECT_EQ(m.taskId, 9);
         // With no entries the body is the two-byte task id and the count byte.
         EXPECT_EQ(m.count, 0);
     })},
    {"SCTaskPrize two entries", Id::SCTaskPrize, cat({le16(9), {2}, str(gbk("钻石")), le32(10), str(std::string("x")), le32(1)}),
     expect<SCTaskPrize>([](SCTaskPrize& m) {
         ASSERT_EQ(m.count, 2);
         EXPECT_STREQ(m.names[0], "钻石");
         // The first entry has a GBK name and the second an ASCII one, so the numbers are found by
         // the wire length of the name, not by its length after conversion.
         EXPECT_EQ(m.counts[0], 10);
         EXPECT_EQ(m.counts[1], 1);
     })},
    {"SCMoneyBill", Id::SCMoneyBill, le32(1), expect<SCMoneyBill>([](SCMoneyBill& m) { EXPECT_EQ(m.value, 1); })},

    // ---- bull luck ----
    {"SCNiuqi 99 is the one byte 63", Id::SCNiuqi, {0x63}, expect<SCNiuqi>([](SCNiuqi& m) { EXPECT_EQ(m.value, 99); })},
    {"SCNiuqiPrize count 0: two bytes", Id::SCNiuqiPrize, {1, 0},
     expect<SCNiuqiPrize>([](SCNiuqiPrize& m) {
         EXPECT_EQ(m.count, 0);
         // No entry was sent, so the first name must be empty and hold no text from memory.
         EXPECT_EQ(m.names[0][0], 0);
     })},
    {"SCNiuqiPrize room 1: gold 5000 and coupons 2", Id::SCNiuqiPrize,
     cat({{1}, {2}, str(gbk("金币")), le32(5000), str(gbk("礼券")), le32(2)}),
     expect<SCNiuqiPrize>([](SCNiuqiPrize& m) {
         EXPECT_EQ(m.room, 1);
         ASSERT_EQ(m.count, 2);
         EXPECT_STREQ(m.names[0], "金币");
         // Names and amounts are parallel arrays: index 0 is the gold and index 1 the coupons.
         EXPECT_EQ(m.amounts[0], 5000);
         EXPECT_STREQ(m.names[1], "礼券");
         EXPECT_EQ(m.amounts[1], 2);
     })},
    {"SCNiuqiPrizeID", Id::SCNiuqiPrizeID, {4}, expect<SCNiuqiPrizeID>([](SCNiuqiPrizeID& m) { EXPECT_EQ(m.index, 4); })},

    // ---- campaign ----
    {"SCScreenInfo with six zero counts: 10 bytes", Id::SCScreenInfo, cat({{0}, {0}, {0x85}, le16(600), le16(30), {0}, {0}, {0}}),
     expect<SCScreenInfo>([](SCScreenInfo& m) {
         EXPECT_TRUE(m.gates.empty());
         // 0x85 packs two things: the low seven bits give 5 and the top bit is a flag. The message
         // stores the byte as sent, so users have to mask it.
         EXPECT_EQ(m.stamina & 0x7F, 5);
         EXPECT_EQ(m.stamina & 0x80, 0x80);
         EXPECT_EQ(m.interval, 600);
         EXPECT_EQ(m.next, 30);
         EXPECT_TRUE(m.heroes.empty());
     })},
    {"SCScreenInfo lists; hero bytes 0x83 and 0x05", Id::SCScreenInfo,
     cat({{3, 1, 0, 2}, {2, 3, 1}, {10}, le16(600), le16(30), {2}, {0x83, 5, 6, 2, 3, 4}, le16(1200),
          {0x05, 3, 4, 1, 1, 6}, le16(0), {1, 3}, {1, 4}, le16(150)}),
     expect<SCScreenInfo>([](SCScreenInfo& m) {
         // The leading 3 is the count and 1, 0, 2 are the gates. The stars have a count of their
         // own, so the two lists may differ in length, as they do here.
         EXPECT_EQ(m.gates, (std::vector<uint8_t>{1, 0, 2}));
         EXPECT_EQ(m.stars, (std::vector<uint8_t>{3, 1}));
         ASSERT_EQ(m.heroes.size(), 2u);
         EXPECT_EQ(m.heroes[0].heroId, 3);
         // The byte 0x83 is split while reading into id 3 and owned 0x80, and Write has to join
         // them again. The second hero, 0x05, has the bit clear.
         EXPECT_EQ(m.heroes[0].owned, 0x80);
         EXPECT_EQ(m.heroes[0].maxStars, 5);
         EXPECT_EQ(m.heroes[0].skillId, 4);
         // The price is a 16-bit number after the hero's six bytes, which makes eight bytes per
         // hero.
         EXPECT_EQ(m.heroes[0].price, 1200);
         EXPECT_EQ(m.heroes[1].heroId, 5);
         EXPECT_EQ(m.heroes[1].owned, 0);
         // A separate list with its own count, 1, followed by the id 3.
         EXPECT_EQ(m.ownedHeroes, (std::vector<uint8_t>{3}));
         ASSERT_EQ(m.prices.size(), 1u);
         // Skill 4 with a price of 150, read as one byte and a 16-bit number.
         EXPECT_EQ(m.prices[0].skillId, 4);
         EXPECT_EQ(m.prices[0].price, 150);
     })},
    {"SCMonsterInfo", Id::SCMonsterInfo, cat({{2}, le16(300), {2}, {7, 20, 3, 1}, {8, 30, 0, 2}, {2}, {1, 2, 3, 6}}),
     expect<SCMonsterInfo>([](SCMonsterInfo& m) {
         EXPECT_EQ(m.revivePrice, 300);
         ASSERT_EQ(m.monsters.size(), 2u);
         // Monsters take four bytes each; life is the second byte and seat the last.
         EXPECT_EQ(m.monsters[1].life, 30);
         EXPECT_EQ(m.monsters[1].seat, 2);
         // Follows the monster list, so it is right only if both records were read in full.
         EXPECT_EQ(m.bossSeat, 2);
         EXPECT_EQ(m.winConditions[3], 6);
     })},
    {"SCCardData", Id::SCCardData, cat({{3}, {2}, {10}, {5, 1, 1}, {0, 2, 0}}),
     expect<SCCardData>([](SCCardData& m) {
         EXPECT_EQ(m.round, 3);
         // ownType comes after the line count but before the lines themselves.
         EXPECT_EQ(m.ownType, 10);
         ASSERT_EQ(m.lines.size(), 2u);
         EXPECT_EQ(m.lines[0].value, 5);
         // A line is three bytes with the value first and the seat second.
         EXPECT_EQ(m.lines[1].seat, 2);
     })},
    {"SCBalance lost with no lines: FF 00 nn", Id::SCBalance, {0xFF, 0x00, 0x07},
     expect<SCBalance>([](SCBalance& m) {
         // 0xFF is kept as 255, not -1, so code testing for a loss has to compare with the
         // unsigned value.
         EXPECT_EQ(m.result, 255);
         EXPECT_EQ(m.ownDamage, 7);
         EXPECT_TRUE(m.lines.empty());
     })},
    {"SCSkillUsed flags 0x02: two bytes, no deal", Id::SCSkillUsed, {0x03, 0x02},
     expect<SCSkillUsed>([](SCSkillUsed& m) {
         EXPECT_EQ(m.skillId, 3);
         EXPECT_FALSE(m.hasDeal());
         EXPECT_EQ(m.flags & 0x0F, 2);
         // cardData exists even without a deal and then has no lines, so the absence of a deal is
         // told by hasDeal() and not by a null pointer.
         ASSERT_NE(m.cardData, nullptr);
         EXPECT_TRUE(m.cardData->lines.empty());
     })},
    {"SCSkillUsed flags 0x81 with a deal of two lines: 11 bytes", Id::SCSkillUsed,
     cat({{0x05, 0x81}, {4}, {2}, {7}, {3, 1, 1}, {9, 2, 0}}),
     expect<SCSkillUsed>([](SCSkillUsed& m) {
         // The top bit of 0x81 announces the deal; the low four bits hold a value of their own,
         // here 1.
         EXPECT_TRUE(m.hasDeal());
         EXPECT_EQ(m.flags & 0x0F, 1);
         ASSERT_NE(m.cardData, nullptr);
         // The embedded deal has the layout of SCCardData: round, line count, own type, lines.
         EXPECT_EQ(m.cardData->round, 4);
         EXPECT_EQ(m.cardData->ownType, 7);
         ASSERT_EQ(m.cardData->lines.size(), 2u);
         EXPECT_EQ(m.cardData->lines[1].value, 9);
         // Two bytes of its own, three for the deal's head and 2 * 3 for the lines make 11.
         EXPECT_EQ(m.GetPacketSize(), 11u);
     })},
    {"SCVit 0x85: stamina 5 as a gift", Id::SCVit, {0x85}, expect<SCVit>([](SCVit& m) { EXPECT_EQ(m.value, 0x85); })},
    {"SCGetPeople", Id::SCGetPeople, cat({{0x82, 3, 9}, le16(700)}),
     expect<SCGetPeople>([](SCGetPeople& m) {
         // The low seven bits of 0x82 are 2; the top bit is left in the stored byte.
         EXPECT_EQ(m.hero & 0x7F, 2);
         EXPECT_EQ(m.price, 700);
     })},
    {"SCPayLife 05 2C 01: life 5, next revive 300", Id::SCPayLife, {0x05, 0x2C, 0x01},
     expect<SCPayLife>([](SCPayLife& m) {
         EXPECT_EQ(m.life, 5);
         // The bytes 2C 01 are little-endian: 0x2C + 1 * 256 = 44 + 256 = 300.
         EXPECT_EQ(m.nextPrice, 300);
     })},
    {"SCGoPrize", Id::SCGoPrize, i32s({1, 0, 300, 2}),
     expect<SCGoPrize>([](SCGoPrize& m) { EXPECT_EQ(m.counts[2], 300); })},
};

class ServerBodies : public ::testing::TestWithParam<BodyCase> {
protected:
    // One registration serves all rows of the suite, and it has to come before the first
    // CreatePacket.
    static void SetUpTestSuite() { registerCatalogue(); }
};

// Takes a row both ways: bytes into fields, then fields into bytes. The round trip also covers
// fields that the row's check does not mention, since a value lost on reading cannot be written
// back.
TEST_P(ServerBodies, ReadsTheBytesAndWritesThemBack) {
    const BodyCase& c = GetParam();
    support::LogCapture quiet;
    std::unique_ptr<Packet> message(PacketFactoryManager::singleton()->CreatePacket(c.id));
    // Ends the row if no factory is registered for the id, before the message is dereferenced.
    ASSERT_NE(message, nullptr);
    ReadResult r = readBody(*message, c.body);
    EXPECT_EQ(r.result, 1);
    EXPECT_FALSE(r.overrun);
    // Checked apart from the outcome, so a failure shows how far the reader got.
    EXPECT_EQ(r.consumed, c.body.size());
    // ASSERT, because the checks below index arrays that a refused body would leave empty or null.
    ASSERT_EQ(r.outcome, Outcome::Accepted) << outcomeName(r.outcome);
    c.check(message.get());
    // GetPacketSize has to follow the same conditions as Read and Write; a shape it forgets shows
    // here as a wrong length.
    EXPECT_EQ(message->GetPacketSize(), c.body.size());
    // Compared as hex text so that a failure prints readable bytes.
    EXPECT_EQ(hex(writeBody(*message)), hex(c.body));
}

// Turns a row's title into a test name GoogleTest accepts. Different titles can become equal once
// their punctuation is replaced, so the index is added to keep the names unique.
std::string caseName(const ::testing::TestParamInfo<BodyCase>& info) {
    std::string name;
    // The cast keeps a negative char away from std::isalnum, whose behaviour would be undefined.
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Bodies, ServerBodies, ::testing::ValuesIn(kCases), caseName);

// The room list logs each room's section and minimum gold as it reads it.
TEST(ServerBodyLogs, RoomInfoLogsSectionAndMinimumGold) {
    registerCatalogue();
    // Must exist before readBody, since the lines are written during the read.
    support::LogCapture log;
    SCRoomInfo message;
    // The section is the high byte of 0x0105, so the log has to show 1 and not 5 or 261.
    ASSERT_EQ(readBody(message, cat({{1}, room(0, 0x0105, 5000)})).outcome, Outcome::Accepted);
    // Matches the text down to its spacing and wants it exactly once for the one room, so
    // rewording the log line means changing this string.
    EXPECT_EQ(log.countContaining("m_Rooms[i].m_btRoomFlag 1 ,mingold = 5000"), 1u);
}

// A task prize logs every entry it reads.
TEST(ServerBodyLogs, TaskPrizeLogsEachEntry) {
    registerCatalogue();
    support::LogCapture log;
    SCTaskPrize message;
    // One entry is sent, so one line is expected; the name goes in as GBK.
    ASSERT_EQ(readBody(message, cat({le16(1), {1}, str(gbk("金币")), le32(300)})).outcome, Outcome::Accepted);
    // The name must appear converted to UTF-8, which means the line is made from the stored text
    // and not from the wire bytes.
    EXPECT_EQ(log.countContaining(" SCTaskPrize::Read = 金币  count = 300"), 1u);
}

}  // namespace

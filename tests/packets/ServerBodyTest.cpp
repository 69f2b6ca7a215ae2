// Server messages: exact bytes in, fields out, for a message of every body shape.
#include "PacketTestUtil.h"

#include "Packets/AllPackets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace packettest;
using namespace Packets;

namespace {

// The wire form of a CLIENTUSER with recognisable values.
Bytes userWire(const Bytes& nickname) {
    // The flag byte 0x29 is binary 101001: bit 0 is set, and the bits from 3 upwards hold 5. The
    // last byte, 0xFE, is -2 as a signed byte. The numbers differ from one another so that two
    // swapped fields show up in the checks.
    return cat({le32(1001), str(std::string("acc")), str(nickname), {0x29}, le32(5000),
                // level 1, experience 100, next 200, wins 7, losses 8, third 9, fourth 10, third currency 11
                le32(1), le32(100), le32(200), le32(7), le32(8), le32(9), le32(10), le32(11),
                le32(12), str(gbk("北京")), {0x03}, str(std::string("guild")), str(std::string("boss")), le32(77),
                le32(88), le16(0x0102), {0xFE}});
}

// One row of the table: make builds the message, body is fed to it and check looks at the fields.
// The check must expect the same type that make builds, since nothing verifies the pairing at run
// time.
struct ReadCase {
    const char* name;
    std::function<Packet*()> make;
    Bytes body;
    std::function<void(Packet*)> check;
};

// Wraps a check on a concrete type so that rows of different types fit one table. The cast is
// unchecked, so T has to be the type the row's make creates.
template <class T>
std::function<void(Packet*)> expect(std::function<void(T&)> f) {
    return [f](Packet* p) { f(*static_cast<T*>(p)); };
}

// The caller owns the new message; the test below puts it straight into a unique_ptr.
template <class T>
Packet* make() {
    return new T();
}

// The bodies leave out the frame header, which readBody adds. A row passes only if the message
// consumes its body to the last byte, so a case for a short form also proves that the reader stops
// early enough.
const ReadCase kCases[] = {
    {"SCConnect", make<SCConnect>, cat({str(std::string("10.0.0.1")), le16(8080), le32(9)}),
     expect<SCConnect>([](SCConnect& m) {
         EXPECT_STREQ(m.host, "10.0.0.1");
         EXPECT_EQ(m.port, 8080);
         EXPECT_EQ(m.value, 9u);
     })},
    {"SCLogin code 0 with the user record", make<SCLogin>, cat({le32(0), userWire(gbk("张三"))}),
     expect<SCLogin>([](SCLogin& m) {
         const CLIENTUSER& u = m.user;
         EXPECT_EQ(u.userId, 1001);
         EXPECT_STREQ(u.account, "acc");
         // The nickname goes in as GBK and is compared with a UTF-8 literal, so this also covers
         // the conversion done while reading.
         EXPECT_STREQ(u.nickname, "张三");
         // 0x29 & 1 is 1.
         EXPECT_EQ(u.flags & 1, 1);          // female
         // 0x29 >> 3 is 5, and the mask of 15 keeps four bits.
         EXPECT_EQ((u.flags >> 3) & 15, 5);  // VIP 5
         EXPECT_EQ(u.gold, 5000);
         EXPECT_EQ(u.level, 1u);
         EXPECT_EQ(u.experience, 100u);
         EXPECT_EQ(u.nextLevelExperience, 200u);
         EXPECT_EQ(u.wins, 7);
         EXPECT_EQ(u.losses, 8);
         EXPECT_EQ(u.thirdGameCount, 9);
         EXPECT_EQ(u.fourthGameCount, 10);
         EXPECT_EQ(u.thirdCurrency, 11);
         EXPECT_EQ(u.unknown1, 12);
         EXPECT_STREQ(u.region, "北京");
         EXPECT_EQ(u.seat, 3);
         EXPECT_STREQ(u.guildName, "guild");
         EXPECT_STREQ(u.guildPosition, "boss");
         EXPECT_EQ(u.charm, 77);
         EXPECT_EQ(u.diamonds, 88);
         // The bytes 02 01 on the wire, low byte first.
         EXPECT_EQ(u.unknown2, 0x0102);
         EXPECT_EQ(u.unknown3, -2);
     })},
    {"SCLogin code 2 is the code alone", make<SCLogin>, le32(2), expect<SCLogin>([](SCLogin& m) {
         EXPECT_EQ(m.result, 2);
         CLIENTUSER zero;
         memset(&zero, 0, sizeof zero);
         // The body ends after the code, so the record must still be all zero. The comparison
         // covers the whole struct, including fields that have no check of their own here.
         EXPECT_EQ(memcmp(&m.user, &zero, sizeof zero), 0);
     })},
    {"SCLogin code 7 keeps the reason in the nickname", make<SCLogin>, cat({le32(7), str(gbk("封号"))}),
     expect<SCLogin>([](SCLogin& m) { EXPECT_STREQ(m.user.nickname, "封号"); })},
    {"SCLogin code 15 keeps its number in the gold", make<SCLogin>, cat({le32(15), le32(42)}),
     expect<SCLogin>([](SCLogin& m) { EXPECT_EQ(m.user.gold, 42); })},
    {"SCChrDBID", make<SCChrDBID>, le32(0x01020304),
     expect<SCChrDBID>([](SCChrDBID& m) { EXPECT_EQ(m.characterId, 0x01020304u); })},
    {"SCMobileData empty", make<SCMobileData>, {0x00, 0x00, 0x00}, expect<SCMobileData>([](SCMobileData& m) {
         // With length 0 the first byte must still be a terminator, so the data can be used as a
         // string.
         EXPECT_EQ(m.length, 0);
         EXPECT_EQ(m.data[0], 0);
     })},
    {"SCMobileData with 1024 bytes", make<SCMobileData>, cat({{0x00}, le16(1024), repeat('9', 1024)}),
     expect<SCMobileData>([](SCMobileData& m) {
         EXPECT_EQ(m.length, 1024);
         EXPECT_EQ(m.data[1023], '9');
         // The terminator sits behind the 1024 data bytes, so the array needs room for at least
         // 1025.
         EXPECT_EQ(m.data[1024], 0);
     })},
    {"SCEnterRoom failure is 3 bytes", make<SCEnterRoom>, {0x03, 0x07, 0x00}, expect<SCEnterRoom>([](SCEnterRoom& m) {
         EXPECT_EQ(m.result, 3);
         // A result other than 0 ends this body after the room index: no length, table data or
         // flags follow.
         EXPECT_EQ(m.roomIndex, 7);
     })},
    {"SCEnterRoom entered with no table data", make<SCEnterRoom>, {0x00, 0xFF, 0xFF, 0x00, 0x00},
     expect<SCEnterRoom>([](SCEnterRoom& m) {
         // FF FF is read as a signed 16-bit number, hence -1.
         EXPECT_EQ(m.roomIndex, -1);
         EXPECT_EQ(m.tableDataLength, 0);
         // A length of 0 means that the flags are missing too, and the field stays 0.
         EXPECT_EQ(m.roomFlags, 0);
     })},
    {"SCEnterRoom with 12 tables", make<SCEnterRoom>,
     cat({{0x00, 0x02, 0x00}, le16(14), {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 9}, le16(4)}),
     expect<SCEnterRoom>([](SCEnterRoom& m) {
         // The length on the wire counts the table bytes and the two bytes of flags behind them:
         // 14 - 2 leaves 12 tables.
         EXPECT_EQ(m.tableDataLength, 12);
         EXPECT_EQ(m.tableData[11], 9);
         // Read from the last two of the 14 bytes, so a reader that took them for tables would
         // miss this value.
         EXPECT_EQ(m.roomFlags, 4);
     })},
    {"SCEnterTable", make<SCEnterTable>, cat({le16(5), userWire(raw("bob"))}), expect<SCEnterTable>([](SCEnterTable& m) {
         EXPECT_EQ(m.tableIndex, 5);
         EXPECT_STREQ(m.user.nickname, "bob");
         // This field comes near the end of the user record, so a wrong width in an earlier field
         // would shift it.
         EXPECT_EQ(m.user.diamonds, 88);
     })},
    {"SCLeaveTable", make<SCLeaveTable>, cat({le16(1), le16(2), le32(99)}),
     expect<SCLeaveTable>([](SCLeaveTable& m) { EXPECT_EQ(m.userId, 99); })},
    {"SCGoldChanged", make<SCGoldChanged>, cat({str(gbk("李四")), le32(1), {5}, le32(uint32_t(-300)), {11}}),
     expect<SCGoldChanged>([](SCGoldChanged& m) {
         EXPECT_STREQ(m.nickname, "李四");
         EXPECT_EQ(m.currency, 5);
         // The body carries -300 as its 32-bit two's complement, which the signed field restores.
         EXPECT_EQ(m.change, -300);
         EXPECT_EQ(m.reason, 11);
     })},
    {"SCGoldName four names", make<SCGoldName>,
     cat({str(gbk("金币")), str(gbk("钻石")), str(std::string("c")), str(std::string(""))}),
     expect<SCGoldName>([](SCGoldName& m) {
         EXPECT_STREQ(m.names[0], "金币");
         EXPECT_STREQ(m.names[1], "钻石");
         EXPECT_STREQ(m.names[2], "c");
         // An empty name still takes its length byte, 00, on the wire.
         EXPECT_STREQ(m.names[3], "");
     })},
    {"SCLove", make<SCLove>, cat({le32(3), le16(4), le32(5), le32(6), le32(7), le32(8)}), expect<SCLove>([](SCLove& m) {
         EXPECT_EQ(m.value, 4);
         EXPECT_EQ(m.values[3], 8u);
     })},
    {"SCFeatureChanged", make<SCFeatureChanged>, cat({le32(3), {1, 2, 3, 4, 5, 6, 7, 8}}),
     expect<SCFeatureChanged>([](SCFeatureChanged& m) { EXPECT_EQ(m.feature.bytes[7], 8); })},
    {"SCBagItems empty", make<SCBagItems>, {0x00, 0x01, 0x02},
     expect<SCBagItems>([](SCBagItems& m) { EXPECT_EQ(m.count, 0); })},
    {"SCAddItem with a name of 4 of its 16 bytes", make<SCAddItem>,
     cat({{7}, le64(0x1122334455667788ull), {4}, gbk("礼券"), raw("XXXXXXXXXXXX"), {20, 1, 2}, le16(300), le16(0),
          le32(1), le32(2), le32(3), le32(4), le32(5), le32(6), le32(10), le32(uint32_t(-3600))}),
     expect<SCAddItem>([](SCAddItem& m) {
         // The unary plus hands the macro a copy of the value instead of a reference to the
         // member, and turns byte-sized fields into int so that a failure prints a number.
         EXPECT_EQ(+m.item.place, 7);
         EXPECT_EQ(+m.item.itemId, 0x1122334455667788ll);
         // The name always takes 16 bytes after its length byte. Only the first 4 belong to it
         // here, and the X filler must be skipped without showing up in the text.
         EXPECT_STREQ(m.item.name, "礼券");
         EXPECT_EQ(+m.item.kind, 20);
         EXPECT_EQ(+m.item.iconId, 300);
         // The last of the six 32-bit values; the count follows directly behind it.
         EXPECT_EQ(+m.item.unknown3[5], 6);
         EXPECT_EQ(+m.item.count, 10);
         // Signed as well: 0xFFFFF1F0 on the wire reads as -3600.
         EXPECT_EQ(+m.item.uses, -3600);
     })},
    {"SCDelItem", make<SCDelItem>, le64(42), expect<SCDelItem>([](SCDelItem& m) { EXPECT_EQ(m.itemId, 42); })},
    {"SCMatchInfo", make<SCMatchInfo>,
     cat({le16(101), str(gbk("周赛")), {2}, le16(1), le16(2), {3}, le32(60), le32(5), {0x0C}}),
     expect<SCMatchInfo>([](SCMatchInfo& m) {
         EXPECT_EQ(m.roomId, 101);
         EXPECT_STREQ(m.name, "周赛");
         EXPECT_EQ(m.time, 60);
         EXPECT_EQ(m.flags, 0x0C);
     })},
    {"SCMatchPlayerList rank and flag share a word", make<SCMatchPlayerList>,
     cat({le16(1), le16(9), le16(0), le16(0), {0x05, 0xA0}, str(gbk("王五")), str(std::string("x")), le32(123)}),
     expect<SCMatchPlayerList>([](SCMatchPlayerList& m) {
         ASSERT_EQ(m.count, 1);
         // The bytes 05 A0 form the word 0xA005. Its low bits hold the rank, 5, and the word
         // shifted right by 13 gives the flag, also 5.
         EXPECT_EQ(+m.entries[0].rank, 5);
         EXPECT_EQ(+m.entries[0].flag, 5);
         EXPECT_STREQ(m.entries[0].nickname, "王五");
         EXPECT_EQ(+m.entries[0].score, 123);
     })},
    {"SCDiploma keeps its text even with flag 0", make<SCDiploma>, cat({{0}, le16(2), raw("ok")}),
     expect<SCDiploma>([](SCDiploma& m) { EXPECT_STREQ(m.text, "ok"); })},
    {"SCMatchResultPointList fixed-width names", make<SCMatchResultPointList>,
     cat({str(std::string("T")), le16(1), le16(3), {2}, raw("ab"), repeat('z', 18), {1}, raw("c"), repeat('z', 23),
          le32(50), {9}}),
     expect<SCMatchResultPointList>([](SCMatchResultPointList& m) {
         // The first name fills 20 bytes after its length byte and the second fills 24. The z
         // filler must be passed over, or the points and the flag behind it would be read from the
         // wrong place.
         ASSERT_EQ(m.count, 1);
         EXPECT_STREQ(m.entries[0].name, "ab");
         EXPECT_STREQ(m.entries[0].secondName, "c");
         EXPECT_EQ(+m.entries[0].points, 50);
         EXPECT_EQ(+m.entries[0].flag, 9);
     })},
    {"SCMatchRoomList empty is 4 bytes", make<SCMatchRoomList>, cat({le16(8), le16(0)}),
     expect<SCMatchRoomList>([](SCMatchRoomList& m) {
         EXPECT_EQ(m.count, 0);
         // An empty list leaves the pointer null, so the count has to be looked at before the
         // rooms.
         EXPECT_EQ(m.rooms, nullptr);
     })},
    {"SCMatchRoomList records copied as they arrive", make<SCMatchRoomList>,
     cat({le16(8), le16(1), le16(3), {2}, le32(3600), le16(40)}), expect<SCMatchRoomList>([](SCMatchRoomList& m) {
         // One record takes 9 bytes: 2 for the id, 1 for the state, 4 for the time and 2 for the
         // entrants. The assertion stops the check before rooms[0] is touched if no record was
         // read.
         ASSERT_EQ(m.count, 1);
         EXPECT_EQ(+m.rooms[0].roomId, 3);
         EXPECT_EQ(+m.rooms[0].state, 2);
         EXPECT_EQ(+m.rooms[0].startTime, 3600u);
         EXPECT_EQ(+m.rooms[0].entrants, 40);
     })},
    {"SCMatchGuildList stores the int16 after the last byte", make<SCMatchGuildList>,
     cat({le16(1), {1}, str(std::string("g")), le32(2), le16(3), {4}}), expect<SCMatchGuildList>([](SCMatchGuildList& m) {
         ASSERT_EQ(m.count, 1);
         EXPECT_EQ(+m.entries[0].value2, 2);
         // On the wire the 16-bit 3 comes before the byte 4, but the byte lands in value3 and the
         // 16-bit number in value4.
         EXPECT_EQ(+m.entries[0].value3, 4);
         EXPECT_EQ(+m.entries[0].value4, 3);
     })},
    {"SCMatchPrize drops empty lines", make<SCMatchPrize>,
     cat({le16(5), {3}, str(gbk("第一名")), str(std::string("")), str(std::string("third"))}),
     expect<SCMatchPrize>([](SCMatchPrize& m) {
         EXPECT_EQ(m.matchId, 5);
         // The body announces three lines and the middle one is empty, so two remain and the third
         // moves up to index 1. An index into lines is therefore not the line's position in the
         // message.
         ASSERT_EQ(m.lines.size(), 2u);
         EXPECT_STREQ(m.lines[0], "第一名");
         EXPECT_STREQ(m.lines[1], "third");
     })},
    {"SCMessageBox backslash becomes a line break", make<SCMessageBox>, cat({le32(5), raw("ab\\cd"), {1}}),
     expect<SCMessageBox>([](SCMessageBox& m) {
         // The length 5 counts the single backslash; the doubled one exists only in the C++
         // literal.
         EXPECT_STREQ(m.text, "ab\ncd");
         EXPECT_EQ(m.flag, 1);
     })},
    {"SCMessageBox keeps every euro sign (three bytes each)", make<SCMessageBox>, cat({le32(2), {0x80, 0x80}, {1}}),
     expect<SCMessageBox>([](SCMessageBox& m) { EXPECT_STREQ(m.text, "\xE2\x82\xAC\xE2\x82\xAC"); })},
    {"SCMessageBox GBK trail byte equal to a backslash is kept", make<SCMessageBox>,
     // 0x81 0x5C is one GBK character whose trail byte is the backslash's value.
     cat({le32(2), {0x81, 0x5C}, {0}}), expect<SCMessageBox>([](SCMessageBox& m) {
         // Fatal on failure, because strchr must not be given a null pointer.
         ASSERT_NE(m.text, nullptr);
         // Replacing backslashes byte by byte before the GBK conversion would split this character
         // and leave a line break here.
         EXPECT_EQ(strchr(m.text, '\n'), nullptr);
     })},
    {"SCMerchantSay with empty rich text keeps no buffer", make<SCMerchantSay>,
     cat({le32(12), str(gbk("商人")), le16(0)}), expect<SCMerchantSay>([](SCMerchantSay& m) {
         EXPECT_EQ(m.dialogId, 12);
         EXPECT_STREQ(m.name, "商人");
         // A zero length leaves the pointer null instead of giving an empty string, so users of
         // the text must allow for null.
         EXPECT_EQ(m.text, nullptr);
     })},
    {"SCGiftList empty is 1 byte", make<SCGiftList>, {0}, expect<SCGiftList>([](SCGiftList& m) {
         EXPECT_EQ(m.count, 0);
         EXPECT_EQ(m.entries, nullptr);
     })},
    {"SCAddGroupMember with first byte 0 is 1 byte", make<SCAddGroupMember>, {0},
     expect<SCAddGroupMember>([](SCAddGroupMember& m) { EXPECT_EQ(m.first, 0); })},
    {"SCAddGroupMember name and text", make<SCAddGroupMember>, cat({{4}, gbk("小明"), str(std::string("hi"))}),
     expect<SCAddGroupMember>([](SCAddGroupMember& m) {
         // The first byte is also the length of the name: 4 covers the two GBK characters. That is
         // why a first byte of 0 ends the message in the case above.
         EXPECT_STREQ(m.name, "小明");
         EXPECT_STREQ(m.text, "hi");
     })},
    {"SCGroupOwnerChanged", make<SCGroupOwnerChanged>, cat({{3}, raw("amy")}),
     expect<SCGroupOwnerChanged>([](SCGroupOwnerChanged& m) { EXPECT_STREQ(m.name, "amy"); })},
    {"SCJackPot", make<SCJackPot>, cat({le32(1), {2, 3}}), expect<SCJackPot>([](SCJackPot& m) { EXPECT_EQ(m.value3, 3); })},
    {"SCMagicBox", make<SCMagicBox>, cat({{1, 2}, repeat(0xAB, 64)}),
     expect<SCMagicBox>([](SCMagicBox& m) { EXPECT_EQ(m.data[63], 0xAB); })},
    {"SCOpenURL", make<SCOpenURL>, cat({{0}, le16(3), raw("a.b")}),
     expect<SCOpenURL>([](SCOpenURL& m) { EXPECT_STREQ(m.text, "a.b"); })},
    {"SCMerchantDlgClose empty", make<SCMerchantDlgClose>, {}, [](Packet*) {}},
};

}  // namespace

TEST(ServerBodies, ReadExactBytes) {
    for (const ReadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Packet> p(c.make());
        ReadResult r = readBody(*p, c.body);
        EXPECT_EQ(r.result, 1);
        // Accepted means that no byte was left over and none was taken from the heartbeat behind
        // the body.
        EXPECT_EQ(r.outcome, Outcome::Accepted) << outcomeName(r.outcome) << " consumed " << r.consumed;
        // Runs even when the expectations above failed, so a check must assert a count or pointer
        // before it goes through it.
        c.check(p.get());
    }
}

// A full bag: 84 records, 5463 bytes, every record filled.
TEST(ServerBodies, FullBag) {
    // The count, 84, and two more bytes come before the records.
    Bytes body = {84, 0, 0};
    for (int i = 0; i < 84; ++i) {
        // The id is the index plus one while the count is the index itself, so the two cannot be
        // confused. The name has 1 text byte and 15 bytes of filler.
        Bytes item = cat({{uint8_t(i)}, le64(uint64_t(i) + 1), {1}, raw("A"), repeat(0, 15), {1, 0, 0}, le16(uint16_t(i)),
                          le16(1), repeat(0, 24), le32(uint32_t(i)), le32(1)});
        // 1 + 8 + 1 + 16 + 3 + 2 + 2 + 24 + 4 + 4 bytes.
        ASSERT_EQ(item.size(), 65u);
        body = cat({body, item});
    }
    // 3 + 84 * 65. A wrong record size would add up over the list, which is why the last record is
    // the one checked below.
    ASSERT_EQ(body.size(), 5463u);
    SCBagItems bag;
    ReadResult r = readBody(bag, body);
    EXPECT_EQ(r.outcome, Outcome::Accepted);
    ASSERT_EQ(bag.count, 84);
    // Index 83 plus one.
    EXPECT_EQ(+bag.items[83].itemId, 84);
    EXPECT_EQ(+bag.items[83].count, 83);
    EXPECT_STREQ(bag.items[83].name, "A");
}

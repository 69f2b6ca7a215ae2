// Bodies that are short, long or carry counts and lengths that do not fit: what each reader keeps
// and what the framing then does (accepted, dropped with the connection kept, or closed).
#include "PacketTestUtil.h"

#include "PacketFactoryManager.h"
#include "Packets/AllPackets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace packettest;
using namespace Packets;

namespace {

// Builds one bag record of 65 bytes: 1 + 8 + 1 + 16 (a letter and 15 zeros) + 3 + 2 + 2 + 24 + 4 +
// 4. The SCBagItems rows depend on that total, since whole records must end exactly where the
// reader expects the next one.
Bytes item(uint8_t place) {
    return cat({{place}, le64(place), {1}, raw("A"), repeat(0, 15), {1, 0, 0}, le16(1), le16(1), repeat(0, 24), le32(1),
                le32(1)});
}

// Numbers the records from 0 in their place byte, so a check can tell which record landed in which
// slot.
Bytes items(int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out = cat({out, item(uint8_t(i))});
    return out;
}

// One row of the run: the body is read into a packet created for id, the outcome is compared, and
// check then inspects the fields, even when the body was refused.
struct BadCase {
    const char* name;
    unsigned short id;
    Bytes body;
    Outcome outcome;
    std::function<void(Packet*)> check;
};

// Adapts a check on a concrete message to the common Packet pointer. The downcast is unchecked, so
// T must be the class the registry creates for the row's id.
template <class T>
std::function<void(Packet*)> expect(std::function<void(T&)> f) {
    return [f](Packet* p) { f(*static_cast<T*>(p)); };
}

// Used where only the outcome matters. It has to be a callable and not an empty std::function,
// which would throw when called, and it must be defined above kCases because the rows copy it
// during static initialization.
const std::function<void(Packet*)> kNothing = [](Packet*) {};

const BadCase kCases[] = {
    // Plain length mismatches: short reads go past the body (closed), long ones leave a rest.
    {"SCChrDBID short", Id::SCChrDBID, {1, 2, 3}, Outcome::Closed, kNothing},
    {"SCChrDBID one byte long", Id::SCChrDBID, {1, 2, 3, 4, 5}, Outcome::Dropped, kNothing},
    {"SCLeaveTable 1024 bytes too long", Id::SCLeaveTable, cat({repeat(0, 8), repeat(0, 1024)}), Outcome::Closed,
     kNothing},
    {"SCLogin record cut short", Id::SCLogin, cat({le32(0), le32(1), str(std::string("acc"))}), Outcome::Closed,
     kNothing},
    {"SCConnect host text beyond the body", Id::SCConnect, {20, 'a', 'b'}, Outcome::Closed, kNothing},

    // Counts above the array: what fits is kept and the body is consumed. Counts within the
    // array whose records the body does not hold run past its end: refused, nothing reported.
    {"SCBagItems count 85 with 84 records", Id::SCBagItems, cat({{85, 0, 0}, items(84)}), Outcome::Accepted,
     expect<SCBagItems>([](SCBagItems& m) { EXPECT_EQ(m.count, 84); })},
    {"SCBagItems count 200 with 2 records", Id::SCBagItems, cat({{200, 0, 0}, items(2)}), Outcome::Accepted,
     expect<SCBagItems>([](SCBagItems& m) {
         // 200 exceeds the 84 slots, so the count shrinks to the two whole records in the body. A
         // count within the array gets no such treatment, as the next row shows.
         EXPECT_EQ(m.count, 2);
         EXPECT_EQ(m.items[1].place, 1);
     })},
    {"SCBagItems count 3 with half a third record", Id::SCBagItems, cat({{3, 0, 0}, items(2), repeat(0, 30)}),
     Outcome::Closed, expect<SCBagItems>([](SCBagItems& m) { EXPECT_EQ(m.count, 0); })},
    {"SCBagItems count 84 with 83 records", Id::SCBagItems, cat({{84, 0, 0}, items(83)}), Outcome::Closed,
     expect<SCBagItems>([](SCBagItems& m) { EXPECT_EQ(m.count, 0); })},
    {"SCBagItems count 1 with a second record", Id::SCBagItems, cat({{1, 0, 0}, items(2)}), Outcome::Dropped,
     expect<SCBagItems>([](SCBagItems& m) { EXPECT_EQ(m.count, 1); })},
    {"SCMatchPlayerList count 60000 with one entry", Id::SCMatchPlayerList,
     cat({le16(60000), le16(0), le16(0), le16(0), le16(1), str(std::string("a")), str(std::string("b")), le32(1)}),
     Outcome::Closed, expect<SCMatchPlayerList>([](SCMatchPlayerList& m) { EXPECT_EQ(m.count, 0); })},
    {"SCMatchRoomList count 5 with 2 records", Id::SCMatchRoomList, cat({le16(1), le16(5), repeat(7, 18)}),
     Outcome::Closed, expect<SCMatchRoomList>([](SCMatchRoomList& m) { EXPECT_EQ(m.count, 0); })},
    {"SCMatchRoomList negative count reads nothing", Id::SCMatchRoomList, cat({le16(1), le16(0xFFFD)}),
     Outcome::Accepted, expect<SCMatchRoomList>([](SCMatchRoomList& m) {
         // 0xFFFD is -3 as a signed 16-bit value. It is treated like an empty list, so no array is
         // allocated and the four header bytes are the whole body.
         EXPECT_EQ(m.count, 0);
         EXPECT_EQ(m.rooms, nullptr);
     })},
    {"SCMatchResultPointList negative count", Id::SCMatchResultPointList, cat({str(std::string("t")), le16(0x8000)}),
     Outcome::Accepted, expect<SCMatchResultPointList>([](SCMatchResultPointList& m) { EXPECT_EQ(m.count, 0); })},
    {"SCMatchGuildList count 9 with one entry", Id::SCMatchGuildList,
     cat({le16(9), {1}, str(std::string("g")), le32(2), le16(3), {4}}), Outcome::Closed,
     expect<SCMatchGuildList>([](SCMatchGuildList& m) { EXPECT_EQ(m.count, 0); })},
    {"SCGiftList count 255 with nothing", Id::SCGiftList, {255}, Outcome::Closed,
     expect<SCGiftList>([](SCGiftList& m) {
         // Count and pointer have to stay empty together: a count of 255 beside a null array would
         // lead a caller's loop through null.
         EXPECT_EQ(m.count, 0);
         EXPECT_EQ(m.entries, nullptr);
     })},
    {"SCMatchPrize count 3 with one line", Id::SCMatchPrize, cat({le16(1), {3}, str(std::string("only"))}),
     Outcome::Closed, kNothing},

    // Lengths that lie or do not fit their fields.
    {"SCEnterRoom n = 1", Id::SCEnterRoom, cat({{0, 1, 0}, le16(1), {9}}), Outcome::Accepted,
     expect<SCEnterRoom>([](SCEnterRoom& m) {
         // The data length is n - 2, here -1, which must end up as 0 and not wrap to a huge size.
         // The leftover byte 9 does not show up in roomFlags.
         EXPECT_EQ(m.tableDataLength, 0);
         EXPECT_EQ(m.roomFlags, 0);
     })},
    // The largest body (509 bytes) holds 502 bytes of table data: a longer length is a lie.
    {"SCEnterRoom n - 2 = 600 in a full body", Id::SCEnterRoom, cat({{0, 1, 0}, le16(602), repeat(1, 502), le16(4)}),
     Outcome::Closed, expect<SCEnterRoom>([](SCEnterRoom& m) { EXPECT_EQ(m.roomFlags, 0); })},
    {"SCEnterRoom 502 bytes of table data", Id::SCEnterRoom, cat({{0, 1, 0}, le16(504), repeat(1, 502), le16(4)}),
     Outcome::Accepted, expect<SCEnterRoom>([](SCEnterRoom& m) {
         // 504 - 2 = 502 bytes of data, and 3 + 2 + 502 + 2 = 509 fills the body exactly, so the
         // flags are still read from its last two bytes.
         EXPECT_EQ(m.tableDataLength, 502);
         EXPECT_EQ(m.roomFlags, 4);
     })},
    {"SCEnterRoom n beyond the body", Id::SCEnterRoom, cat({{0, 1, 0}, le16(14), {1, 1}}), Outcome::Closed, kNothing},
    {"SCMessageBox length of a million", Id::SCMessageBox, cat({le32(1000000), raw("abc"), {1}}), Outcome::Accepted,
     expect<SCMessageBox>([](SCMessageBox& m) { EXPECT_EQ(m.text, nullptr); })},
    {"SCMessageBox negative length", Id::SCMessageBox, cat({le32(uint32_t(-5)), {1}}), Outcome::Accepted,
     expect<SCMessageBox>([](SCMessageBox& m) {
         EXPECT_EQ(m.text, nullptr);
         // The flag is still read from the byte right after the length, so a negative length takes
         // no text bytes and does not shift what follows.
         EXPECT_EQ(m.flag, 1);
     })},
    {"SCMobileData length 2000 without data", Id::SCMobileData, cat({{0}, le16(2000)}), Outcome::Accepted,
     expect<SCMobileData>([](SCMobileData& m) {
         // The body ends after the length field. The announced 2000 must not survive, or a caller
         // would trust bytes that never arrived.
         EXPECT_EQ(m.length, 0);
         EXPECT_EQ(m.data[0], 0);
     })},
    {"SCAddGroupMember result code 252", Id::SCAddGroupMember, {252, 1, 2, 3}, Outcome::Accepted,
     expect<SCAddGroupMember>([](SCAddGroupMember& m) {
         // The code is kept as sent, while the bytes 1, 2, 3 behind it do not turn into a name,
         // although the body still counts as accepted.
         EXPECT_EQ(m.first, 252);
         EXPECT_STREQ(m.name, "");
     })},
    {"SCDelGroupMember name of 60 bytes keeps 40", Id::SCDelGroupMember, cat({{60}, repeat('n', 60)}),
     Outcome::Accepted, expect<SCDelGroupMember>([](SCDelGroupMember& m) { EXPECT_EQ(strlen(m.name), 40u); })},
};

}  // namespace

// Each row gets its own packet from the registry, so nothing kept from one body can hide a mistake
// in the next.
TEST(BadBodies, OutcomeAndKeptFields) {
    registerCatalogue();
    PacketFactoryManager* registry = PacketFactoryManager::singleton();
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Packet* p = registry->CreatePacket(c.id);
        ASSERT_NE(p, nullptr);
        ReadResult r = readBody(*p, c.body);
        // Comparing names instead of enum values makes a failure readable. It does not stop the
        // test, so the field check and the removal below still run.
        EXPECT_STREQ(outcomeName(r.outcome), outcomeName(c.outcome)) << "consumed " << r.consumed << " of "
                                                                     << c.body.size();
        // Must come before RemovePacket, since the check reads the packet's fields.
        c.check(p);
        registry->RemovePacket(p);
    }
}

// Texts longer than their fields once converted are cut at a character boundary.
TEST(BadBodies, LongTextsCutAtCharacters) {
    std::string thirty;
    // The character takes three bytes in UTF-8 and two in GBK, so the body carries 60 bytes of
    // name and the converted text would need 90.
    for (int i = 0; i < 30; ++i) thirty += "金";
    SCGoldChanged gold;
    ReadResult r = readBody(gold, cat({str(gbk(thirty)), le32(0), {0}, le32(1), {0}}));
    EXPECT_EQ(r.outcome, Outcome::Accepted);
    // 42 bytes of room: 13 three-byte characters and the NUL.
    EXPECT_EQ(strlen(gold.nickname), 39u);
    // A fourteenth character would need 42 bytes plus the NUL, 43 in all, so the cut falls after
    // 39 bytes and no partial character is left.
    EXPECT_EQ(std::string(gold.nickname), thirty.substr(0, 39));

    SCLogin login;
    r = readBody(login, cat({le32(0), le32(1), str(repeat('a', 200)), str(repeat('b', 255))}));
    EXPECT_EQ(r.outcome, Outcome::Closed);  // the record stops after the nickname
    // The refused record still leaves its texts behind, each cut to 40 bytes from 200 and 255.
    // These are single-byte letters, so no character boundary shortens them further.
    EXPECT_EQ(strlen(login.user.account), 40u);
    EXPECT_EQ(strlen(login.user.nickname), 40u);

    SCGuildNameChanged guild;
    r = readBody(guild, cat({str(std::string("n")), str(gbk(thirty)), str(gbk(thirty))}));
    EXPECT_EQ(r.outcome, Outcome::Accepted);
    // The same 90 converted bytes are cut by each field's own room: 21 characters make 63 bytes
    // here and 22 make 66 in the next field.
    EXPECT_EQ(strlen(guild.guildName), 63u);
    EXPECT_EQ(strlen(guild.guildPosition), 66u);
}

// Client messages: the exact bytes Write puts out, and GetPacketSize equal to them.
#include "PacketTestUtil.h"

#include "Packets/AllPackets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace packettest;
using namespace Packets;

namespace {

// Checks the wire format of client messages by filling a packet, writing its body to bytes and
// comparing those with a hand-written expectation, then checking that GetPacketSize reports the
// number of bytes written. Simple messages are rows of a table that one test walks through, each
// row holding a factory and the bytes it must yield. The login and merchant messages have tests of
// their own, because their setters convert, pad or cut the input before anything is written.
// Expected bytes cover the body alone, so a message without fields expects an empty list.
struct WriteCase {
    const char* name;
    // Called inside the loop, so each packet is built when its row is tested, not when the table
    // is initialised.
    std::function<std::unique_ptr<Packet>()> make;
    Bytes expected;
};

// T has to be named at the call, as in build<CSShopBuy>(...), because it cannot be deduced from a
// lambda. The packet is created, filled in place, and handed over as an owning pointer to the base
// class.
template <class T>
std::unique_ptr<Packet> build(std::function<void(T&)> fill) {
    auto p = std::make_unique<T>();
    fill(*p);
    return p;
}

// Numbers are expected little-endian and texts as one length byte plus the characters, with no
// terminator. Fields a row leaves unset are expected as zero. Some rows fill a field that must not
// appear: CSRaceBet with bet 0 sets value to 9 yet expects the single byte 0, and
// CSAskChangeBankGold writes its text for -500 but not for 500.
const WriteCase kCases[] = {
    {"CSEnterRoom leaving for the hall", [] { return build<CSEnterRoom>([](CSEnterRoom& m) { m.roomIndex = 0xFFFF; }); },
     {0xFF, 0xFF}},
    {"CSEnterTable seat left 0", [] { return build<CSEnterTable>([](CSEnterTable& m) { m.tableIndex = 4; }); },
     {0x04, 0x00, 0x00}},
    {"CSChangeNewTable from table 0 of 12 back to 11",
     [] { return build<CSChangeNewTable>([](CSChangeNewTable& m) { m.tableIndex = 11; }); }, {0x0B, 0x00}},
    {"CSQueue empty", [] { return std::make_unique<CSQueue>(); }, {}},
    {"CSEnterforMatch mode 6 carries the room id",
     [] { return build<CSEnterforMatch>([](CSEnterforMatch& m) { m.mode = 6; m.matchId = 0x0102; m.roomId = 0x0304; }); },
     {0x06, 0x02, 0x01, 0x04, 0x03}},
    {"CSEnterforMatch mode 4 does not",
     [] { return build<CSEnterforMatch>([](CSEnterforMatch& m) { m.mode = 4; m.matchId = 0x0102; m.roomId = 0x0304; }); },
     {0x04, 0x02, 0x01}},
    {"CSMobileData kind 0 asks for the phone", [] { return std::make_unique<CSMobileData>(); }, {0x00, 0x00, 0x00}},
    {"CSMobileData kind 1 with a number",
     [] {
         return build<CSMobileData>([](CSMobileData& m) {
             m.kind = 1;
             m.length = 3;
             // No terminator is copied, because length alone decides how many bytes are sent: kind
             // 01, length 03 00, then the three digits.
             memcpy(m.data, "138", 3);
         });
     },
     {0x01, 0x03, 0x00, '1', '3', '8'}},
    {"CSMobileData above 1024 sends 1024 and says so",
     [] {
         return build<CSMobileData>([](CSMobileData& m) {
             m.kind = 2;
             m.length = 2000;
             // Fills the whole field so that each of the 1024 bytes sent is known. The length on
             // the wire must be the reduced one, 00 04, or a reader would wait for 2000 bytes.
             memset(m.data, 'x', sizeof m.data);
         });
     },
     cat({{0x02}, le16(1024), repeat('x', 1024)})},
    {"CSVoiceEmotion with an empty text",
     [] { return build<CSVoiceEmotion>([](CSVoiceEmotion& m) { m.emotion = 0x0302; }); }, {0x02, 0x03, 0x00}},
    {"CSInputData GBK nickname",
     [] { return build<CSInputData>([](CSInputData& m) { strcpy(m.text, "\xCD\xE6\xBC\xD2"); }); },
     {0x04, 0xCD, 0xE6, 0xBC, 0xD2}},
    {"CSUseItem item id high 1 low 2",
     [] { return build<CSUseItem>([](CSUseItem& m) { m.itemId = (int64_t(1) << 32) | 2; }); },
     {0x02, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0}},
    {"CSDropItem", [] { return build<CSDropItem>([](CSDropItem& m) { m.itemId = 7; m.count = 1; }); },
     cat({le64(7), le16(1)})},
    {"CSShopBuy", [] { return build<CSShopBuy>([](CSShopBuy& m) { m.itemId = 0x1234; m.count = 2; }); },
     {0x34, 0x12, 0x02, 0x00}},
    {"CSRelief takes", [] { return build<CSRelief>([](CSRelief& m) { m.take = 1; }); }, {0x01}},
    {"CSMerchantDlgSelect from the exchange window",
     [] {
         return build<CSMerchantDlgSelect>([](CSMerchantDlgSelect& m) {
             m.dialogId = -1;
             // The literal is split because a hex escape takes in every hex digit after it, so
             // "\xAF12" would be read as one escape. The command is 1 + 4 + 2 = 7 bytes, which is
             // the length byte expected.
             m.setCommand("@\xC0\xF1\xC8\xAF" "12");
         });
     },
     {0xFF, 0xFF, 0xFF, 0xFF, 0x07, '@', 0xC0, 0xF1, 0xC8, 0xAF, '1', '2'}},
    {"CSAskChangeBankGold 500 has no text",
     [] { return build<CSAskChangeBankGold>([](CSAskChangeBankGold& m) { m.amount = 500; strcpy(m.text, "secret"); }); },
     le32(500)},
    {"CSAskChangeBankGold -500 with a 6-byte text",
     [] { return build<CSAskChangeBankGold>([](CSAskChangeBankGold& m) { m.amount = -500; strcpy(m.text, "secret"); }); },
     cat({le32(uint32_t(-500)), str(std::string("secret"))})},
    {"CSRaceBet 0 alone", [] { return build<CSRaceBet>([](CSRaceBet& m) { m.value = 9; }); }, {0x00}},
    {"CSRaceBet with a bet",
     [] { return build<CSRaceBet>([](CSRaceBet& m) { m.bet = 1; m.value = 9; m.amount = 100; }); },
     cat({{0x01, 0x09}, le32(100)})},
    {"CSSetBankPswd mode 1 sends four texts and the last",
     [] {
         return build<CSSetBankPswd>([](CSSetBankPswd& m) {
             // The two middle texts stay empty and still take a zero length byte each, which keeps
             // the fourth text in its position.
             m.mode = 1;
             strcpy(m.texts[0], "a");
             strcpy(m.texts[3], "d");
             strcpy(m.last, "z");
         });
     },
     {0x01, 0x01, 'a', 0x00, 0x00, 0x01, 'd', 0x01, 'z'}},
    {"CSSetBankPswd mode 0 sends one text and the last",
     [] {
         return build<CSSetBankPswd>([](CSSetBankPswd& m) {
             strcpy(m.texts[0], "a");
             // Filled although mode 0 must leave it out: the expected bytes go straight from "a"
             // to "z".
             strcpy(m.texts[1], "b");
             strcpy(m.last, "z");
         });
     },
     {0x00, 0x01, 'a', 0x01, 'z'}},
    {"CSSystemInfo with data",
     [] {
         return build<CSSystemInfo>([](CSSystemInfo& m) {
             m.value1 = 1;
             m.value2 = 2;
             m.value3 = 3;
             // This length is written as four bytes, where CSMobileData uses two, and the data
             // follows it without a length byte of its own.
             m.length = 2;
             memcpy(m.data, "hi", 2);
         });
     },
     cat({{0x01}, le16(2), le16(3), le32(2), raw("hi")})},
    {"CSVoiceEmotion field without a NUL stops at the field",
     [] { return build<CSVoiceEmotion>([](CSVoiceEmotion& m) { memset(m.text, 'a', sizeof m.text); }); },
     cat({le16(0), str(std::string(44, 'a'))})},
    {"CSRedirect appends the three redirect values",
     [] {
         return build<CSRedirect>([](CSRedirect& m) {
             m.accountType = 128;
             strcpy(m.account, "abc");
             m.redirectWord = 0x0201;
             // As a 16-bit two's complement value, -2 is 0xFFFE and goes out as FE FF.
             m.redirectSmallInt = -2;
             m.redirectByte = 7;
         });
     },
     {0x80, 0x03, 'a', 'b', 'c', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0xFE, 0xFF, 0x07}},
    {"CSSoftClose", [] { return std::make_unique<CSSoftClose>(); }, {0x00}},
    {"CSTaskInfo", [] { return build<CSTaskInfo>([](CSTaskInfo& m) { m.taskId = 300; }); }, le16(300)},
};

}  // namespace

TEST(ClientBodies, WriteExactBytesAndMatchingSize) {
    for (const WriteCase& c : kCases) {
        // Adds the row's name to any failure below, since all rows share the same two checks.
        SCOPED_TRACE(c.name);
        std::unique_ptr<Packet> p = c.make();
        Bytes written = writeBody(*p);
        EXPECT_EQ(hex(written), hex(c.expected));
        // Compared with the bytes really written, so a size that disagrees with Write fails even
        // when the expected bytes are wrong too.
        EXPECT_EQ(p->GetPacketSize(), written.size());
    }
}

// The login message as the login window fills it, for an account with Chinese characters.
TEST(ClientBodies, LoginWithChineseAccount) {
    CSLogin login;
    login.accountType = 128;
    login.setAccount("玩家abc");
    // The text expected on the wire is the MD5 of the password as 32 lowercase hex digits.
    login.setPasswordDigest("123456");
    login.setVersion(0x000123);
    // Of these 18 digits only the first 15 are kept, after four zeros, giving 19 characters.
    login.setMachineCode("867530012345678901");
    Bytes expected = cat({{0x80},
                          {0x07, 0xCD, 0xE6, 0xBC, 0xD2, 'a', 'b', 'c'},
                          str(std::string("e10adc3949ba59abbe56e057f20f883e")),
                          {0x23, 0x01, 0x00, 0x35},
                          str(std::string("0000867530012345678"))});
    Bytes written = writeBody(login);
    EXPECT_EQ(hex(written), hex(expected));
    EXPECT_EQ(login.GetPacketSize(), written.size());
    EXPECT_EQ(login.GetPacketID(), 2);
}

TEST(ClientBodies, LoginFieldLimits) {
    CSLogin login;
    // Three-byte account, 32-digit digest, four zeros and a 15-digit device id: 62 bytes.
    login.setAccount("abc");
    login.setPasswordDigest("x");
    login.setMachineCode("123456789012345");
    // One byte of account type, 1 + 3 for the account, 1 + 32 for the digest, 4 for the version
    // and 1 + 19 for the machine code.
    EXPECT_EQ(login.GetPacketSize(), 62u);
    EXPECT_EQ(writeBody(login).size(), 62u);

    // Eleven Chinese characters are 22 GBK bytes: ten whole characters fit the 20 bytes.
    login.setAccount("一二三四五六七八九十百");
    EXPECT_EQ(strlen(login.account), 20u);
    EXPECT_EQ(hex(Bytes(login.account, login.account + 2)), hex(gbk("一")));

    // No device id: the four digits alone.
    login.setMachineCode(nullptr);
    EXPECT_STREQ(login.machineCode, "0000");
    // The version keeps the build's low 24 bits under the game id.
    login.setVersion(0x12345678);
    // 0x12345678 loses its top byte to become 0x345678, and 0x35 takes that place.
    EXPECT_EQ(login.version, 0x35345678u);
    // A channel token of more than 33 bytes is cut to the field.
    login.setChannelToken(std::string(50, 't').c_str());
    // The token is stored in the same field as the password digest, so it replaces the digest set
    // earlier.
    EXPECT_EQ(strlen(login.password), 33u);
}

// A merchant command longer than the field is cut at a GBK character boundary.
TEST(ClientBodies, MerchantCommandCutAtCharacter) {
    CSMerchantDlgSelect m;
    std::string command = "a";
    for (int i = 0; i < 80; ++i) command += "\xC0\xF1";
    m.setCommand(command.c_str());
    // The command is 1 + 80 * 2 = 161 bytes. The single "a" puts each lead byte at an odd index,
    // and 1 + 63 * 2 = 127, so the last pair kept sits at 125 and 126.
    EXPECT_EQ(strlen(m.command), 127u);
    EXPECT_EQ(static_cast<unsigned char>(m.command[125]), 0xC0);
    EXPECT_EQ(static_cast<unsigned char>(m.command[126]), 0xF1);
}

#pragma once
// The server's message box, merchant dialog, task removal, group answers, the jackpot notice, and
// messages the client reads in full without acting on them.
#include "Packets/PacketDecl.h"

#include <cstdint>

namespace Packets {

class SCMessageBox : public Packet {
    PACKETS_SERVER_MESSAGE(SCMessageBox)
    ~SCMessageBox() override;
    // UTF-8, backslashes turned into line feeds; null when the body carried none.
    char* text = nullptr;
    uint8_t flag = 0;
};

class SCDelTask : public Packet {
    PACKETS_SERVER_MESSAGE(SCDelTask)
    uint16_t taskId = 0;
};

class SCMerchantSay : public Packet {
    PACKETS_SERVER_MESSAGE(SCMerchantSay)
    ~SCMerchantSay() override;
    int32_t dialogId = 0;
    // The speaking character.
    char name[36] = {};
    // Rich text; null when empty.
    char* text = nullptr;
};

class SCMerchantDlgClose : public Packet {
    PACKETS_SERVER_MESSAGE(SCMerchantDlgClose)
};

class SCEventShow : public Packet {
    PACKETS_SERVER_MESSAGE(SCEventShow)
    int32_t value1 = 0;
    int32_t value2 = 0;
    uint8_t value3 = 0;
    int32_t value4 = 0;
};

class SCEventHide : public Packet {
    PACKETS_SERVER_MESSAGE(SCEventHide)
    int32_t value1 = 0;
    int32_t value2 = 0;
};

#pragma pack(push, 1)
struct GiftEntry {
    char text1[64];
    char text2[66];
    uint8_t value1;
    int32_t value2;
    int32_t value3;
};
#pragma pack(pop)

class SCGiftList : public Packet {
    PACKETS_SERVER_MESSAGE(SCGiftList)
    ~SCGiftList() override;
    uint8_t count = 0;
    GiftEntry* entries = nullptr;
};

class SCCreateGroup : public Packet {
    PACKETS_SERVER_MESSAGE(SCCreateGroup)
    uint8_t value = 0;
};

class SCAddGroupMember : public Packet {
    PACKETS_SERVER_MESSAGE(SCAddGroupMember)
    // The name's length, or a result code of 250 to 255 (then no name follows).
    uint8_t first = 0;
    char name[41] = {};
    char text[68] = {};
};

class SCDelGroupMember : public Packet {
    PACKETS_SERVER_MESSAGE(SCDelGroupMember)
    uint8_t length = 0;
    char name[41] = {};
};

class SCGroupCancel : public Packet {
    PACKETS_SERVER_MESSAGE(SCGroupCancel)
};

class SCGroupOwnerChanged : public Packet {
    PACKETS_SERVER_MESSAGE(SCGroupOwnerChanged)
    uint8_t length = 0;
    char name[41] = {};
};

class SCCallGM : public Packet {
    PACKETS_SERVER_MESSAGE(SCCallGM)
    int32_t value = 0;
    char text[44] = {};
};

class SCJackPot : public Packet {
    PACKETS_SERVER_MESSAGE(SCJackPot)
    uint32_t value1 = 0;
    uint8_t value2 = 0;
    uint8_t value3 = 0;
};

class SCOpenURL : public Packet {
    PACKETS_SERVER_MESSAGE(SCOpenURL)
    ~SCOpenURL() override;
    // 0 a web address, 1 an app name.
    uint8_t kind = 0;
    char* text = nullptr;
};

class SCEggCount : public Packet {
    PACKETS_SERVER_MESSAGE(SCEggCount)
    int32_t value1 = 0;
    int32_t value2 = 0;
};

class SCCanClickGet : public Packet {
    PACKETS_SERVER_MESSAGE(SCCanClickGet)
    uint8_t value = 0;
};

class SCGoldToMobile : public Packet {
    PACKETS_SERVER_MESSAGE(SCGoldToMobile)
    int32_t value = 0;
};

class SCMagicBox : public Packet {
    PACKETS_SERVER_MESSAGE(SCMagicBox)
    uint8_t value1 = 0;
    uint8_t value2 = 0;
    uint8_t data[64] = {};
};

}  // namespace Packets

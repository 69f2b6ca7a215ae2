/*
 * Holds the body fields of client requests covering chat, friends, groups, tasks, gifts, bank gold
 * and guilds. Each class derives from Packet, passes its own name to PACKETS_CLIENT_MESSAGE and
 * keeps its data in public members that a sender would fill directly. Fields start at zero or as
 * empty text, so one left unset holds a defined value. Most bodies have a fixed set of fields, but
 * in a few a leading value decides how much of the rest is sent, and that value must agree with
 * the other members.
 */
#pragma once
// Client messages of the protocol that this client never builds; they exist with their ids and
// body layouts. Texts are GBK, at most 255 bytes.
#include "Packets/PacketDecl.h"

#include <cstdint>

namespace Packets {

class CSAskUserInfo : public Packet {
    PACKETS_CLIENT_MESSAGE(CSAskUserInfo)
    char name[256] = {};
};

class CSSay : public Packet {
    PACKETS_CLIENT_MESSAGE(CSSay)
    uint8_t channel = 0;
    // 256 bytes leave room for 255 bytes of text and the closing NUL; as GBK uses two bytes for a
    // Chinese character, that is 127 such characters at most.
    char target[256] = {};
    char text[256] = {};
};

class CSAddFriend : public Packet {
    PACKETS_CLIENT_MESSAGE(CSAddFriend)
    uint8_t kind = 0;
    char name[256] = {};
};

// The id has 16 bits, so a larger number wraps when stored: 65537 would become 1.
class CSAddTask : public Packet {
    PACKETS_CLIENT_MESSAGE(CSAddTask)
    uint16_t taskId = 0;
};

class CSQuestGiftList : public Packet {
    PACKETS_CLIENT_MESSAGE(CSQuestGiftList)
    char name[256] = {};
};

class CSSendGift : public Packet {
    PACKETS_CLIENT_MESSAGE(CSSendGift)
    char name[256] = {};
    char gift[256] = {};
};

class CSQueryTaskList : public Packet {
    PACKETS_CLIENT_MESSAGE(CSQueryTaskList)
    uint8_t kind = 0;
};

class CSCreateGroup : public Packet {
    PACKETS_CLIENT_MESSAGE(CSCreateGroup)
    char name[256] = {};
};

class CSAddGroupMember : public Packet {
    PACKETS_CLIENT_MESSAGE(CSAddGroupMember)
    char name[256] = {};
};

class CSDelGroupMember : public Packet {
    PACKETS_CLIENT_MESSAGE(CSDelGroupMember)
    char name[256] = {};
};

class CSChangeGroupOwner : public Packet {
    PACKETS_CLIENT_MESSAGE(CSChangeGroupOwner)
    char name[256] = {};
};

class CSRelationSet : public Packet {
    PACKETS_CLIENT_MESSAGE(CSRelationSet)
    uint8_t value = 0;
};

// The item id is 64 bits wide; passing it through an int on the way here would cut large ids.
class CSItemOrd : public Packet {
    PACKETS_CLIENT_MESSAGE(CSItemOrd)
    int64_t itemId = 0;
    uint8_t place = 0;
};

class CSContribute : public Packet {
    PACKETS_CLIENT_MESSAGE(CSContribute)
    int32_t amount = 0;
};

class CSMessageboxResult : public Packet {
    PACKETS_CLIENT_MESSAGE(CSMessageboxResult)
    uint8_t box = 0;
    uint8_t button = 0;
};

class CSCallGM : public Packet {
    PACKETS_CLIENT_MESSAGE(CSCallGM)
    uint8_t kind = 0;
    char text[256] = {};
};

class CSJackPot : public Packet {
    PACKETS_CLIENT_MESSAGE(CSJackPot)
    uint8_t value = 0;
};

class CSActivity : public Packet {
    PACKETS_CLIENT_MESSAGE(CSActivity)
    uint16_t activityId = 0;
    uint8_t value = 0;
};

class CSTurnPlateStart : public Packet {
    PACKETS_CLIENT_MESSAGE(CSTurnPlateStart)
};

class CSTurnPlateStop : public Packet {
    PACKETS_CLIENT_MESSAGE(CSTurnPlateStop)
};

class CSTurnPlateClose : public Packet {
    PACKETS_CLIENT_MESSAGE(CSTurnPlateClose)
};

class CSGoldToMobile : public Packet {
    PACKETS_CLIENT_MESSAGE(CSGoldToMobile)
    int32_t amount = 0;
};

class CSRaceBet : public Packet {
    PACKETS_CLIENT_MESSAGE(CSRaceBet)
    // When 0 nothing else is sent.
    uint8_t bet = 0;
    uint8_t value = 0;
    int32_t amount = 0;
};

class CSSystemInfo : public Packet {
    PACKETS_CLIENT_MESSAGE(CSSystemInfo)
    uint8_t value1 = 0;
    uint16_t value2 = 0;
    uint16_t value3 = 0;
    // Data bytes to send (at most sizeof data are sent).
    int32_t length = 0;
    // Raw bytes measured by length, not by a NUL, so zeros may stand inside; a length of 1500
    // still sends only 1024.
    char data[1024] = {};
};

class CSOpenBank : public Packet {
    PACKETS_CLIENT_MESSAGE(CSOpenBank)
};

class CSSetBankPswd : public Packet {
    PACKETS_CLIENT_MESSAGE(CSSetBankPswd)
    // Not 0: the four texts are sent; 0: the first alone. The last text always follows.
    uint8_t mode = 0;
    // With mode 1 five texts go out, texts[0] to texts[3] and last; with mode 0 only texts[0] and
    // last do, and whatever the other three hold stays behind.
    char texts[4][256] = {};
    char last[256] = {};
};

class CSAskChangeBankGold : public Packet {
    PACKETS_CLIENT_MESSAGE(CSAskChangeBankGold)
    // The text is sent only for a negative amount.
    int32_t amount = 0;
    // An amount of -500 takes this text along; 500 or 0 leaves it out even when it is filled.
    char text[256] = {};
};

class CSTransferGold : public Packet {
    PACKETS_CLIENT_MESSAGE(CSTransferGold)
    char name[256] = {};
    char text[256] = {};
    int32_t amount = 0;
};

class CSInvitGuild : public Packet {
    PACKETS_CLIENT_MESSAGE(CSInvitGuild)
    char name[256] = {};
};

class CSMagicBox : public Packet {
    PACKETS_CLIENT_MESSAGE(CSMagicBox)
    uint8_t value1 = 0;
    uint8_t value2 = 0;
};

}  // namespace Packets

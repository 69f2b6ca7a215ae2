#pragma once
// The bag from the server, and the client's item, shop, task, merchant-dialog, box and relief
// requests.
#include "Packets/PacketDecl.h"
#include "Packets/PacketRecords.h"

#include <cstdint>

namespace Packets {

// ---- server messages ----

class SCBagItems : public Packet {
    PACKETS_SERVER_MESSAGE(SCBagItems)
    // Records stored (never more than kMaxItems, nor more than the body carried).
    uint8_t count = 0;
    uint8_t value1 = 0;
    uint8_t value2 = 0;
    CLIENTITEM items[84] = {};

    static constexpr unsigned int kMaxItems = 84;
};

class SCAddItem : public Packet {
    PACKETS_SERVER_MESSAGE(SCAddItem)
    CLIENTITEM item = {};
};

class SCDelItem : public Packet {
    PACKETS_SERVER_MESSAGE(SCDelItem)
    int64_t itemId = 0;
};

// ---- client messages ----

class CSUseItem : public Packet {
    PACKETS_CLIENT_MESSAGE(CSUseItem)
    int64_t itemId = 0;
    int32_t value = 0;
};

class CSDropItem : public Packet {
    PACKETS_CLIENT_MESSAGE(CSDropItem)
    int64_t itemId = 0;
    uint16_t count = 0;
};

class CSQueryShopItem : public Packet {
    PACKETS_CLIENT_MESSAGE(CSQueryShopItem)
    uint8_t channel = 0;
};

class CSShopBuy : public Packet {
    PACKETS_CLIENT_MESSAGE(CSShopBuy)
    uint16_t itemId = 0;
    uint16_t count = 0;
};

// Has no handler class: its Execute returns 2 by itself.
class CSTaskInfo : public Packet {
    PACKETS_CLIENT_MESSAGE(CSTaskInfo)
    uint16_t taskId = 0;
};

class CSDelTask : public Packet {
    PACKETS_CLIENT_MESSAGE(CSDelTask)
    uint16_t taskId = 0;
};

class CSMerchantDlgSelect : public Packet {
    PACKETS_CLIENT_MESSAGE(CSMerchantDlgSelect)
    int32_t dialogId = 0;
    // GBK; a longer command is cut to whole characters when it is set.
    char command[128] = {};

    // Stores a GBK command, cut at a character boundary to fit the field.
    void setCommand(const char* gbkCommand);
};

class CSBBox : public Packet {
    PACKETS_CLIENT_MESSAGE(CSBBox)
};

class CSRelief : public Packet {
    PACKETS_CLIENT_MESSAGE(CSRelief)
    // 0 asks for the relief state, 1 takes the relief.
    uint8_t take = 0;
};

}  // namespace Packets

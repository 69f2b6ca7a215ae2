#pragma once
// The hall's lists and the player's goods: rooms, a room's new name, tasks, tournaments, the
// goods shop's offer, and bag items changed or used; with the room, task and tournament records.
#include "Packets/BodyWire.h"
#include "Packets/PacketRecords.h"

#include <cstdint>

namespace Packets {

// One room of the hall's room list; record i of the list is room i.
struct ROOMINFO {
    int16_t roomId;
    uint8_t value2;
    // The wire's u16 flag word: its low byte is not interpreted, its high byte is the room's
    // section (0 five-seat table, 1 and 2 hundred-player table, 3 single-player campaign).
    uint8_t roomFlagLow;
    uint8_t m_btRoomFlag;
    char name[34];
    // The room's multiplier.
    int32_t rate;
    int32_t value6;
    int32_t value11;
    int32_t value7;
    // 60 or less "hotfile", above "hotback".
    uint8_t busy;
    uint8_t value9;
    // The minimum gold to enter the room.
    int32_t mingold;
    int16_t value12;
    char text13[242];
    uint16_t flagWord() const { return uint16_t(roomFlagLow | m_btRoomFlag << 8); }
};

// One task of the task window.
struct TASKINFO {
    uint32_t taskId;
    // Listed under the tab "cbTask%d" of this number.
    uint8_t tab;
    char name[128];
    char description[1024];
    // 0 not taken, 1 in progress, 2 reward ready, 3 finished and may be shared, 4 done.
    uint8_t flag;
    uint16_t icon;
    char reward[256];
    char vipReward[256];
    uint8_t value13;
    uint32_t value14;
    // Progress done and goal.
    uint32_t data1;
    uint32_t data2;
    // For state 1: 0 ask the server, 1 quick pay, 2 leaderboard, 3 prize exchange, 4 the link,
    // 5 phone binding.
    uint8_t action;
    // Only with action 4.
    char link[259];
    uint16_t value15;
    uint32_t value16;
};

// Sign-up fees a tournament carries at most.
constexpr unsigned int kMatchFees = 5;

// One tournament of the hall's tournament list.
struct TITLEMATCHINFO {
    int32_t matchId;
    uint8_t value2;
    // In SCUpdateMatchInfo an empty name removes the tournament.
    char name[67];
    // Seconds since 1970 counted in UTC+8 local time.
    uint32_t startTime;
    // 0 waiting for sign-up, 1 signing up, 2 playing, 3 ended.
    uint8_t state;
    int32_t value6;
    // 40 or more in state 1 marks the tournament entry as hot.
    int16_t hot;
    int16_t maxEntrants;
    int16_t entrants;
    uint8_t value10;
    // Fees stored, at most 5; with 0, or a first fee count of 0, sign-up is free.
    uint8_t feeCount;
    int32_t feeCounts[kMatchFees];
    char feeNames[kMatchFees][41];
};

// One goods record of the shop's offer.
struct SHOPITEMINFO {
    // Sent back by CSShopBuy.
    uint16_t goodsId;
    char name[34];
    uint16_t icon;
    // 0 the shop's "goldIcon", 1 its "silverIcon".
    uint8_t currency;
    int32_t price;
    // Rich-text markup.
    char description[1024];
    // Not on the wire; carried along by the shop, empty.
    char extraText[256];
    uint8_t extraByte;
};

// Rooms SCRoomInfo holds at most.
constexpr unsigned int kRoomCount = 20;

class SCRoomInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCRoomInfo)
    // Rooms stored, at most 20.
    uint8_t count = 0;
    ROOMINFO m_Rooms[kRoomCount] = {};
};

class SCRoomPlayerCount : public Packet {
    PACKETS_WIRE_MESSAGE(SCRoomPlayerCount)
    uint16_t value1 = 0;
    int32_t value2 = 0;
};

class SCUseItem : public Packet {
    PACKETS_WIRE_MESSAGE(SCUseItem)
    uint8_t value1 = 0;
    int64_t value2 = 0;
};

class SCUseItemEffect : public Packet {
    PACKETS_WIRE_MESSAGE(SCUseItemEffect)
    uint16_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
};

class SCUpdateItem : public Packet {
    PACKETS_WIRE_MESSAGE(SCUpdateItem)
    CLIENTITEM item = {};
};

class SCTaskList : public Packet {
    PACKETS_WIRE_MESSAGE(SCTaskList)
    SCTaskList() = default;
    ~SCTaskList() override;
    SCTaskList(const SCTaskList&) = delete;
    SCTaskList& operator=(const SCTaskList&) = delete;
    // As on the wire; 0 or less: no record.
    int16_t count = 0;
    // count records when count is positive (owned).
    TASKINFO* tasks = nullptr;
};

class SCTaskInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCTaskInfo)
    // 0: only the id, state and progress follow.
    uint8_t details = 0;
    uint16_t taskId = 0;
    uint8_t flag = 0;
    uint32_t data1 = 0;
    // The rest only with details.
    uint8_t tab = 0;
    char name[128] = {};
    char description[1024] = {};
    // The task's icon number is its low 16 bits.
    uint32_t icon = 0;
    char reward[256] = {};
    char vipReward[256] = {};
    uint32_t data2 = 0;
    uint8_t action = 0;
    // Only with action 4.
    char link[247] = {};
};

class SCShopItem : public Packet {
    PACKETS_WIRE_MESSAGE(SCShopItem)
    SCShopItem() = default;
    ~SCShopItem() override;
    SCShopItem(const SCShopItem&) = delete;
    SCShopItem& operator=(const SCShopItem&) = delete;
    uint8_t channel = 0;
    uint8_t count = 0;
    // count goods (owned).
    SHOPITEMINFO* items = nullptr;
};

class SCTitleMatchList : public Packet {
    PACKETS_WIRE_MESSAGE(SCTitleMatchList)
    SCTitleMatchList() = default;
    ~SCTitleMatchList() override;
    SCTitleMatchList(const SCTitleMatchList&) = delete;
    SCTitleMatchList& operator=(const SCTitleMatchList&) = delete;
    // As on the wire; 0 or less: no record.
    int16_t count = 0;
    // count records when count is positive (owned).
    TITLEMATCHINFO* matches = nullptr;
};

class SCUpdateMatchInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCUpdateMatchInfo)
    TITLEMATCHINFO info = {};
};

class SCRoomNameChanged : public Packet {
    PACKETS_WIRE_MESSAGE(SCRoomNameChanged)
    char name[66] = {};
    int32_t rate = 0;
    // The current room's flag word, kept where SCEnterRoom's is.
    uint16_t roomFlags = 0;
};

}  // namespace Packets

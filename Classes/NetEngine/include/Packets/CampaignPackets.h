#pragma once
// The single-player campaign: its hall of gates, the monsters of a gate, the hand types and
// damage of every round, skills, stamina, heroes, purchases, revives and a won gate's chest.
// Every count is one byte; every list grows as it is read.
#include "Packets/BodyWire.h"

#include <cstdint>
#include <vector>

namespace Packets {

// One hero of the player (8 bytes on the wire; the first byte's bit 7 becomes `owned`, which
// despite its name marks a hero that is not open yet).
struct FigureData {
    // Bits 0-6 of the first byte.
    uint8_t heroId;
    uint8_t maxStars;
    uint8_t maxLife;
    uint8_t stars;
    uint8_t life;
    uint8_t skillId;
    uint16_t price;
    // 0x80 when the hero is not open yet, else 0.
    uint8_t owned;
};

// One monster of a gate, 4 bytes as read.
struct MonsterData {
    uint8_t monsterId;
    // Also its maximum life.
    uint8_t life;
    uint8_t skillId;
    uint8_t seat;
};

// One combatant's line, 3 bytes as read. In SCCardData {hand type, seat, player-wins flag}; in
// SCBalance {damage taken, seat, dead flag}.
struct MonsterCardType {
    uint8_t value;
    uint8_t seat;
    uint8_t flag;
};

// The price to use in place of the configured price of a skill.
struct SkillPrice {
    uint8_t skillId;
    uint16_t price;
};

// ---- server messages ----

class SCScreenInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCScreenInfo)
    // Per gate, the number of its boss picture (0 none).
    std::vector<uint8_t> gates;
    // Stars won at each passed gate (the first gates), 0 to 3.
    std::vector<uint8_t> stars;
    // Bits 0-6 the current stamina; bit 7 set on the player's first entry.
    uint8_t stamina = 0;
    // Seconds to regain one point, and until the next point.
    uint16_t interval = 0;
    uint16_t next = 0;
    std::vector<FigureData> heroes;
    std::vector<uint8_t> ownedHeroes;
    std::vector<SkillPrice> prices;
};

class SCMonsterInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCMonsterInfo)
    // From 1.
    uint8_t gate = 0;
    uint16_t revivePrice = 0;
    std::vector<MonsterData> monsters;
    uint8_t bossSeat = 0;
    // Compared with the campaign's own counters; the fourth is a skill id.
    uint8_t winConditions[4] = {};
};

class SCCardData : public Packet {
    PACKETS_WIRE_MESSAGE(SCCardData)
    uint8_t round = 0;
    // The player's hand type this round.
    uint8_t ownType = 0;
    std::vector<MonsterCardType> lines;
};

class SCBalance : public Packet {
    PACKETS_WIRE_MESSAGE(SCBalance)
    // 0 the fight goes on; 1 to 254 the gate is won with that many stars; 255 the fight is lost.
    uint8_t result = 0;
    uint8_t ownDamage = 0;
    std::vector<MonsterCardType> lines;
};

class SCSkillUsed : public Packet {
    PACKETS_WIRE_MESSAGE(SCSkillUsed)
    SCSkillUsed();
    ~SCSkillUsed() override;
    uint8_t skillId = 0;
    // Bits 0-3 the seat the skill acted on (not for skill 4); bit 7 a new deal follows.
    uint8_t flags = 0;
    // Owned; filled only when bit 7 of the flags is set.
    SCCardData* cardData = nullptr;
    bool hasDeal() const { return (flags & 0x80) != 0; }
};

class SCVit : public Packet {
    PACKETS_WIRE_MESSAGE(SCVit)
    // Bits 0-6 the new stamina; bit 7 set when the server gave it.
    uint8_t value = 0;
};

class SCGetPeople : public Packet {
    PACKETS_WIRE_MESSAGE(SCGetPeople)
    // Bits 0-6 the hero id; bit 7 set while the hero is not open yet.
    uint8_t hero = 0;
    uint8_t stars = 0;
    uint8_t life = 0;
    uint16_t price = 0;
};

class SCGoBuy : public Packet {
    PACKETS_WIRE_MESSAGE(SCGoBuy)
    // 255 the revive failed; bit 7 the stamina is full; other non-zero the hero purchase failed;
    // 0 the stamina purchase failed.
    uint8_t value = 0;
};

class SCPayLife : public Packet {
    PACKETS_WIRE_MESSAGE(SCPayLife)
    uint8_t life = 0;
    // Price of the next revive.
    uint16_t nextPrice = 0;
};

class SCGoPrize : public Packet {
    PACKETS_WIRE_MESSAGE(SCGoPrize)
    // In the order of the chest's four prizes.
    int32_t counts[4] = {};
};

// ---- client messages ----

class CSGetScreen : public Packet {
    PACKETS_WIRE_MESSAGE(CSGetScreen)
    // 0 the campaign hall; 1 and up enter that gate.
    uint8_t gate = 0;
    // Sent only with a gate.
    uint8_t heroId = 0;
};

class CSCardData : public Packet {
    PACKETS_WIRE_MESSAGE(CSCardData)
    // 1 the niu count is the hand's best, 2 lower, 0 go on to the next round.
    uint8_t value = 0;
};

class CSSkillUsed : public Packet {
    PACKETS_WIRE_MESSAGE(CSSkillUsed)
    uint8_t skillId = 0;
    // Skill 1 the number of shakes; skill 4 the new hand type; else 0.
    uint8_t value = 0;
    // Skill 4 only: opponents 1 to 4.
    uint8_t seatFlags[4] = {};
};

class CSGoBuy : public Packet {
    PACKETS_WIRE_MESSAGE(CSGoBuy)
    // 0 stamina, a hero id that hero, 255 a revive in the running fight.
    uint8_t value = 0;
};

class CSExitScreen : public Packet {
    PACKETS_WIRE_MESSAGE(CSExitScreen)
};

class CSGoPrize : public Packet {
    PACKETS_WIRE_MESSAGE(CSGoPrize)
};

}  // namespace Packets

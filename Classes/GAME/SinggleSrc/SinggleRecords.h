#pragma once
// The campaign's own records: skills, heroes and monsters of the static tables, the player's
// heroes, the combatants of a fight, the gates of the map and a gate's win conditions. Plain
// structures copied by value; texts are UTF-8 and always zero-terminated.
#include <cstdint>

// Skill ids; 0 is no skill.
enum NNSkillType {
    SKILL_NONE = 0,
    SKILL_SHARKING = 1,     // shake: the cards spin as reels
    SKILL_CHANGECARD = 2,   // change cards
    SKILL_KUIPAI = 3,       // peek at the monsters' cards
    SKILL_TOUPAI = 4,       // steal cards
    SKILL_TOUTIAN = 5,      // shown by its own armature
    SKILL_DOUBLEHURT = 6,   // double damage
};

// The next three keep their fields in order at natural alignment: nothing reads them as bytes,
// and a packed int cannot be bound to a reference.

// One skill of the heroSkill or monsterSkill table.
struct SkillData {
    int32_t id;
    char name[41];
    char desc[204];
    // Diamonds; the hall data replace the hero skills' prices.
    int32_t price;
    char filename[100];
};

// One hero or monster of the hero or monster table.
struct FigureNativeData {
    int32_t id;
    char name[40];
    char desc[1024];
    char plotPic[1000];
    char plotNamePic[1000];
};

// One combatant of a fight: the hero (ord 0) or a monster (ord 1 and up).
struct PlayerData {
    int32_t id;
    uint8_t isHero;
    int32_t life;
    int32_t maxLife;
    int32_t stars;
    int32_t maxStars;
    int32_t skillId;
    int32_t ord;
    char name[40];
};

#pragma pack(push, 1)

// One hero of the player as the hall data give it (eight bytes on the wire, the flag taken
// out of the id byte). Packed: read price by value.
struct FigureData {
    uint8_t id;
    uint8_t maxStars;
    uint8_t maxLife;
    uint8_t stars;
    uint8_t life;
    // An id of the hero-skill table; usable once stars reach maxStars.
    uint8_t skillId;
    // Diamonds to buy the hero or raise its stars; the first hero's is also one stamina point.
    uint16_t price;
    // 0x80 while the hero is not open yet, else 0.
    uint8_t flag;
};

// One monster of a gate.
struct MonsterData {
    uint8_t id;
    // Also its full life.
    uint8_t life;
    uint8_t skillId;
    uint8_t ord;
};

// A seat's line: in a deal {hand type, ord, tie flag}; in a round result {damage, ord, killed}.
struct MonsterCardType {
    uint8_t type;
    uint8_t ord;
    uint8_t flag;
};

// A hero skill's price from the hall data.
struct SkillPrice {
    uint8_t id;
    uint16_t price;
};

#pragma pack(pop)

// One gate of the campaign map.
struct GateData {
    int32_t index;   // from 0
    int32_t passed;  // 1 once won
    int32_t stars;   // best result, 0 to 3
    int32_t bossPic; // boss picture number; 0 or less none
};

// A gate's win conditions, and the same four bytes as the progress towards them.
struct WinConst {
    uint8_t winseat;   // ord of the monster to beat, 0 all
    uint8_t gameCount; // round limit, 0 none
    uint8_t nntype;    // least hand type, 0 none
    uint8_t skill;     // hero skill to use, 0 none
};

static_assert(sizeof(FigureData) == 9, "FigureData is nine bytes");
static_assert(sizeof(MonsterData) == 4 && sizeof(MonsterCardType) == 3 && sizeof(SkillPrice) == 3,
              "wire-sized records");
static_assert(sizeof(WinConst) == 4, "four bytes");

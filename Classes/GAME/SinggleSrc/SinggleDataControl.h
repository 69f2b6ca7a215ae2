#pragma once
// The campaign's data hub: the static tables of "single.plist", the hall data (gates, heroes,
// stamina), the fight data (boss, win conditions and progress) and the shake count. One object
// for the run; the campaign's scenes and handlers read and write the members directly and get
// copies of records from the lookups.
#include <cstdint>
#include <string>
#include <vector>

#include "SinggleRecords.h"
#include "engine/Ref.h"
#include "engine/Value.h"

namespace Packets {
struct FigureData;
class SCScreenInfo;
class SCMonsterInfo;
class SCCardData;
class SCBalance;
class SCSkillUsed;
}

class SinggleDataControl : public engine::Ref {
public:
    // Created on first use (start values, then init once); never destroyed.
    static SinggleDataControl* singeton();

    // The start values; tests make their own hubs.
    SinggleDataControl();
    ~SinggleDataControl() override;

    // Loads the four tables from "single.plist" (UIConfig::singleConfig). Always true.
    virtual bool init();
    // The table reader: sections heroSkill, monsterSkill, hero, monster in that order. A
    // missing section (or one that is not a dictionary) leaves its list as it was; entries
    // are keyed "0", "1", ... and reading stops at the first missing key; a missing field
    // reads 0 or ""; texts longer than their field are cut at a character boundary.
    void loadTables(const engine::ValueMap& single);

    // The skill with that id from the hero table (table 0) or the monster table (1); any
    // other table, or an id not there, gives the skill named "无" with all else empty.
    SkillData getSkillData(int id, int table) const;
    // Entry id - 1 of the hero-skill table (how the fight scene names and prices skills);
    // outside the table the same "无" skill, price 0.
    SkillData getHeroSkillEntry(int id) const;
    // The figure with that id, or an empty record.
    FigureNativeData getNativeDataHero(int id) const;
    FigureNativeData getNativeDataMonster(int id) const;
    // The figure's name ("" when not in its table).
    std::string getName(int id, int isHero) const;
    // Hero id of m_heroList, or an empty record.
    FigureData getFigureData(int id) const;
    FigureData getCurrAvatarData() const;

    // The campaign's record of a hero as the message reader gives it.
    static FigureData toFigureData(const Packets::FigureData& wire);
    // A skill with the not-found name.
    static SkillData noSkill();

    // Hall data: stores heroes, gates, stamina and prices and opens the campaign hall.
    void initHallData(const Packets::SCScreenInfo* msg);
    // A gate's monsters: builds the combatants and opens the fight scene (the handler stores
    // the gate number, revive price and win conditions around it). Monsters seated outside
    // 1 to 4 are left out.
    void initGameData(const Packets::SCMonsterInfo* msg);
    // Makes the cards of a deal (skill 0, or the skill whose answer carries it) and shows it.
    // Lines for seat 0, for a seat named before, or for no combatant are ignored.
    void sendCardData(const Packets::SCCardData* msg, int skill);
    // Applies a round result: damage, kills, the gate's stars, the result window.
    void balanceData(const Packets::SCBalance* msg);
    // Applies the answer to a used skill, and the deal it carries.
    void DataControlDealWitchSkill(const Packets::SCSkillUsed* msg);
    // The host reported the shake count (m_sharkNum): hand it on and clear it.
    void DataControDealWitchSharkNum();
    // Diamonds for one stamina point: the first hero record's price, 0 without one.
    int getVitPrice() const;

    // Static tables.
    std::vector<SkillData> m_heroSkills;
    std::vector<SkillData> m_monsterSkills;
    std::vector<FigureNativeData> m_heroes;
    std::vector<FigureNativeData> m_monsters;
    // Hall data.
    std::vector<GateData> m_gates;
    int32_t m_gateCount = 0;
    int32_t m_screenId = 0;        // gates passed
    int32_t m_currScreenId = 1;    // gate being played, from 1
    int32_t m_bossOrd = 0;         // 0 none
    std::vector<FigureData> m_heroList;
    std::vector<uint8_t> m_ownedHeroes;
    int32_t m_vit = 0;
    int32_t m_maxVit = 5;
    uint16_t m_vitInterval = 0;    // seconds per stamina point
    uint8_t m_currPeopleID = 1;
    int32_t m_gameCount = 0;       // round of the latest deal
    bool m_firstEnter = false;
    int32_t m_sharkNum = 0;
    int32_t m_skillSeat = 0;
    uint16_t m_revivePrice = 10;
    WinConst winConst = {};
    WinConst curWinConst = {};
    bool m_waitScreen = false;
    int32_t m_enterScreenId = 0;
};

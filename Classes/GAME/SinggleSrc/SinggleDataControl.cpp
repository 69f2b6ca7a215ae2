/*
 * Keeps the campaign's state and turns server messages into it, then drives the scenes from it.
 * The tables loaded at creation supply names and skills; initHallData adds the heroes and gates,
 * and initGameData uses both to build the combatants of one fight. During a fight sendCardData
 * makes the hands of a deal and balanceData applies the outcome, while a skill answer may carry a
 * deal that goes through sendCardData too. The current hero, gate number, boss seat and win
 * progress are the shared state, so hall data has to come before a fight and the fight before its
 * deals.
 */
#include "SinggleDataControl.h"

#include <cstring>

#include <algorithm>
#include <array>
#include <utility>

#include "CardAlgorithm.h"
#include "CommonLayout.h"
#include "FigureManager.h"
#include "LPlistReader.h"
#include "Packets/CampaignPackets.h"
#include "Plot.h"
#include "SceneManager.h"
#include "SceneSinggleGame.h"
#include "SceneSinggleHall.h"
#include "SinggleBalance.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

namespace {

// Copies text into a field of size bytes, zero-terminated; a text too long is cut before the
// character that would not fit whole.
template <size_t N>
void copyText(char (&field)[N], const std::string& text) {
    // With a field of 8 bytes and three 3-byte characters, n starts at 7, where text[7] is a
    // continuation byte. It steps back to 6, the lead byte of the third character, so two whole
    // characters are copied.
    size_t n = text.size();
    if (n > N - 1) {
        n = N - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(field, text.data(), n);
    // n is at most N - 1, so at least one zero is written. Filling the whole rest also leaves no
    // old bytes behind the text.
    std::memset(field + n, 0, N - n);
}

// Reads the entries "0", "1", ... of a section into list, up to the first missing key. False
// (list untouched) when the section is missing or is not a dictionary.
template <class Record, class Fill>
bool readSection(const engine::ValueMap& single, const char* name, std::vector<Record>& list, Fill fill) {
    auto section = single.find(name);
    if (section == single.end()) {
        engine::log("single.plist: no section %s", name);
        return false;
    }
    if (section->second.getType() != engine::Value::Type::MAP) {
        engine::log("single.plist: section %s is not a dictionary", name);
        return false;
    }
    const engine::ValueMap& entries = section->second.asValueMap();
    list.clear();
    // Entries are looked up by number, so the order inside the dictionary does not matter, but a
    // gap ends the list: keys "0", "1" and "3" give two records.
    for (size_t i = 0;; ++i) {
        auto entry = entries.find(std::to_string(i));
        if (entry == entries.end()) break;
        // Filled where it stays (zeroed as it is made): a record is up to 3 KB.
        Record& record = list.emplace_back();
        // An entry that is not a dictionary has none of the fields.
        static const engine::ValueMap kNone;
        const engine::ValueMap& fields =
            entry->second.getType() == engine::Value::Type::MAP ? entry->second.asValueMap() : kNone;
        // Runs even for an entry without fields, so the record keeps its place and later ones do
        // not shift. getHeroSkillEntry relies on these positions.
        fill(fields, record);
    }
    return true;
}

void readSkill(const engine::ValueMap& f, SkillData& s) {
    s.id = LPlistReader::getInt(f, "id");
    s.price = LPlistReader::getInt(f, "price");
    copyText(s.name, LPlistReader::getString(f, "name"));
    copyText(s.desc, LPlistReader::getString(f, "desc"));
    copyText(s.filename, LPlistReader::getString(f, "filename"));
}

void readFigure(const engine::ValueMap& f, FigureNativeData& d) {
    d.id = LPlistReader::getInt(f, "id");
    copyText(d.name, LPlistReader::getString(f, "name"));
    copyText(d.desc, LPlistReader::getString(f, "desc"));
    copyText(d.plotPic, LPlistReader::getString(f, "plotPic"));
    copyText(d.plotNamePic, LPlistReader::getString(f, "plotNamePic"));
}

// Returns the first match when ids repeat. The pointer leads into the vector and is valid only
// until that list changes, which is why the lookups below hand out copies.
template <class Record>
const Record* findById(const std::vector<Record>& list, int id) {
    for (const Record& r : list)
        if (static_cast<int>(r.id) == id) return &r;
    return nullptr;
}

FigureNativeData emptyFigure() {
    FigureNativeData d;
    std::memset(&d, 0, sizeof d);
    return d;
}

}  // namespace

// The static is set once, on the first call, and init() has finished before a caller gets the
// pointer. Code reached from init() must not call singeton(), since that would re-enter the
// unfinished initialization.
SinggleDataControl* SinggleDataControl::singeton() {
    static SinggleDataControl* hub = [] {
        SinggleDataControl* h = new SinggleDataControl();
        h->init();
        return h;
    }();
    return hub;
}

SinggleDataControl::SinggleDataControl() = default;

SinggleDataControl::~SinggleDataControl() = default;

bool SinggleDataControl::init() {
    loadTables(*UIConfig::singleConfig());
    return true;
}

// The results are ignored on purpose of independence: a section that cannot be read is logged and
// the other tables still load.
void SinggleDataControl::loadTables(const engine::ValueMap& single) {
    readSection(single, "heroSkill", m_heroSkills, readSkill);
    readSection(single, "monsterSkill", m_monsterSkills, readSkill);
    readSection(single, "hero", m_heroes, readFigure);
    readSection(single, "monster", m_monsters, readFigure);
}

// The id and price stay 0, so a caller that only shows or prices the skill needs no separate
// not-found check.
SkillData SinggleDataControl::noSkill() {
    SkillData s;
    std::memset(&s, 0, sizeof s);
    copyText(s.name, "无");
    return s;
}

SkillData SinggleDataControl::getSkillData(int id, int table) const {
    const SkillData* found = nullptr;
    if (table == 0) found = findById(m_heroSkills, id);
    else if (table == 1) found = findById(m_monsterSkills, id);
    return found ? *found : noSkill();
}

// Looks up by position where getSkillData searches the id field: id 1 gives element 0. The two
// agree only while the table's ids run from 1 in order. Testing id < 1 first keeps the cast and
// the subtraction from wrapping.
SkillData SinggleDataControl::getHeroSkillEntry(int id) const {
    if (id < 1 || static_cast<size_t>(id) > m_heroSkills.size()) return noSkill();
    return m_heroSkills[static_cast<size_t>(id) - 1];
}

FigureNativeData SinggleDataControl::getNativeDataHero(int id) const {
    const FigureNativeData* found = findById(m_heroes, id);
    return found ? *found : emptyFigure();
}

FigureNativeData SinggleDataControl::getNativeDataMonster(int id) const {
    const FigureNativeData* found = findById(m_monsters, id);
    return found ? *found : emptyFigure();
}

std::string SinggleDataControl::getName(int id, int isHero) const {
    const FigureNativeData* found = isHero ? findById(m_heroes, id) : findById(m_monsters, id);
    return found ? std::string(found->name) : std::string();
}

// Searches the heroes of the latest hall message, not the static table, so before that message the
// result is the empty record with life 0.
FigureData SinggleDataControl::getFigureData(int id) const {
    const FigureData* found = findById(m_heroList, id);
    if (found) return *found;
    FigureData none;
    std::memset(&none, 0, sizeof none);
    return none;
}

FigureData SinggleDataControl::getCurrAvatarData() const { return getFigureData(m_currPeopleID); }

// Strips the top bit from the hero id, so 0x83 becomes hero 3. The flag keeps only bit 0x80 of the
// owned byte, so test it against zero, not against 1.
FigureData SinggleDataControl::toFigureData(const Packets::FigureData& wire) {
    FigureData d;
    d.id = wire.heroId & 0x7F;
    d.maxStars = wire.maxStars;
    d.maxLife = wire.maxLife;
    d.stars = wire.stars;
    d.life = wire.life;
    d.skillId = wire.skillId;
    d.price = wire.price;
    d.flag = wire.owned & 0x80;
    return d;
}

namespace {

// Seats a monster may take: they index the five seat panels and hand positions (0 the hero's).
constexpr int kFirstMonsterSeat = 1;
constexpr int kLastMonsterSeat = 4;

// The same byte is both outcome and star count: 0 means the gate is not decided yet and 255 means
// lost, so neither may count as a win.
bool gateWon(uint8_t result) { return result >= 1 && result <= 254; }

// The story layer, once the campaign hall made one.
bool showPlot(unsigned gate, int moment) {
    Plot* plot = CommonLayout::singleton()->m_pPlot;
    return plot && plot->show(gate, moment);
}

}  // namespace

void SinggleDataControl::initHallData(const Packets::SCScreenInfo* msg) {
    if (!msg) return;
    CommonLayout::singleton()->singgleReady = true;

    m_gateCount = static_cast<int32_t>(msg->gates.size());
    m_heroList.clear();
    m_ownedHeroes.clear();
    m_currPeopleID = static_cast<uint8_t>(UIConfig::readInt("currPeopleID", 1));

    // Owned ids are read only at indexes that also have a hero record. The saved hero stays chosen
    // only if it is among them.
    bool currentOwned = false;
    for (size_t i = 0; i < msg->heroes.size(); ++i) {
        m_heroList.push_back(toFigureData(msg->heroes[i]));
        if (i < msg->ownedHeroes.size()) {
            m_ownedHeroes.push_back(msg->ownedHeroes[i]);
            if (msg->ownedHeroes[i] == m_currPeopleID) currentOwned = true;
        }
    }
    // Falls back to the first owned hero, for example when hero 4 was saved but only 1 and 2 are
    // owned. With no owned heroes the saved id stays.
    if (!currentOwned && !m_ownedHeroes.empty()) m_currPeopleID = m_ownedHeroes.front();

    // There is one star entry for each passed gate, so their number is the number of gates passed.
    m_screenId = static_cast<int32_t>(msg->stars.size());
    // The stamina byte carries two values: 0x85 means first entry with 5 points.
    m_firstEnter = (msg->stamina & 0x80) != 0;
    m_vit = msg->stamina & 0x7F;
    m_vitInterval = msg->interval;

    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    // With next 100 and interval 300, back is -200 held as an unsigned number, and adding back *
    // 1000 puts the start 200,000 ticks before RunTime(). When next is 0 the hall's start tick is
    // left alone.
    if (msg->next != 0 && hall) {
        // The moment the running period began; may lie before the clock started, so it wraps.
        uint32_t back = static_cast<uint32_t>(static_cast<int32_t>(msg->next) - static_cast<int32_t>(m_vitInterval));
        hall->m_vitStartTick = TimeManager::singleton()->RunTime() + back * 1000u;
    }

    m_gates.clear();
    // Passed gates are the leading ones: with 3 stars and 10 gates, indexes 0 to 2 are passed with
    // their stars and 3 to 9 are open with 0.
    for (size_t i = 0; i < msg->gates.size(); ++i) {
        GateData gate;
        gate.index = static_cast<int32_t>(i);
        const bool passed = i < msg->stars.size();
        gate.passed = passed ? 1 : 0;
        gate.stars = passed ? msg->stars[i] : 0;
        gate.bossPic = msg->gates[i];
        m_gates.push_back(gate);
    }

    engine::log("人物个数 %d ,已通%d关，当前关%d", static_cast<int>(msg->heroes.size()), m_screenId, m_currScreenId);
    // The hall receives the new stamina and gates before it becomes the current scene, so it does
    // not open on old values.
    if (hall) {
        hall->showVit(false);
        hall->updateGate(m_gates);
        SceneManager::changeScene(hall);
    }
    if (m_firstEnter) showPlot(0, PLOT_FIRST_ENTER);

    // The server's prices replace those loaded from the hero-skill table, so later copies from the
    // lookups carry them. Ids missing from the table change nothing.
    for (const Packets::SkillPrice& entry : msg->prices)
        for (SkillData& skill : m_heroSkills)
            if (skill.id == entry.skillId) skill.price = entry.price;
}

void SinggleDataControl::initGameData(const Packets::SCMonsterInfo* msg) {
    if (!msg) return;
    FigureManager* figures = FigureManager::Singleton();
    SceneSinggleGame* fight = SceneSinggleGame::singleton();
    // The last fight's figures and scene content go first. New combatants are added below, so
    // clearing later would remove them as well.
    figures->Destroy();
    if (fight) fight->Destroy();

    m_bossOrd = msg->bossSeat;

    const FigureData avatar = getCurrAvatarData();
    PlayerData hero;
    std::memset(&hero, 0, sizeof hero);
    hero.id = avatar.id;
    hero.isHero = 1;
    hero.life = hero.maxLife = avatar.life;
    hero.stars = avatar.stars;
    hero.maxStars = avatar.maxStars;
    hero.skillId = avatar.skillId;
    hero.ord = 0;
    copyText(hero.name, getName(avatar.id, 1));
    // An existing hero figure is reused with fresh data and registered again; a new one is made
    // only when there is none.
    if (SinggleFigure* me = figures->Myself) {
        me->setUserData(&hero);
        // The dead mark belongs to the last fight; the hero starts this one alive.
        me->m_dead = false;
        figures->addPlayer(me);
    } else {
        figures->newPlayer(&hero);
    }

    for (const Packets::MonsterData& m : msg->monsters) {
        if (m.seat < kFirstMonsterSeat || m.seat > kLastMonsterSeat) {
            engine::log("SCMonsterInfo: monster %d on seat %d left out", m.monsterId, m.seat);
            continue;
        }
        PlayerData monster;
        std::memset(&monster, 0, sizeof monster);
        monster.id = m.monsterId;
        monster.isHero = 0;
        monster.life = monster.maxLife = m.life;
        monster.stars = monster.maxStars = 5;
        monster.skillId = m.skillId;
        monster.ord = m.seat;
        copyText(monster.name, getName(m.monsterId, 0));
        figures->newPlayer(&monster);
    }

    // Progress toward the win conditions starts over with each fight; otherwise the best hand and
    // used skill of the last one would still count.
    curWinConst = WinConst{255, 0, 0, 0};

    if (SceneSinggleHall* hall = SceneSinggleHall::singleton()) hall->StopAllSpriteAction();
    // The scene is started only after the figures above exist and it has become current.
    if (fight) {
        SceneManager::changeScene(fight);
        fight->startGame();
    }
    m_waitScreen = false;
}

void SinggleDataControl::sendCardData(const Packets::SCCardData* msg, int skill) {
    if (!msg) return;
    FigureManager* figures = FigureManager::Singleton();
    SceneSinggleGame* fight = SceneSinggleGame::singleton();

    curWinConst.gameCount = msg->round;
    // Keeps the best hand of the fight: types 3, 8 and 5 in successive deals leave 8.
    if (msg->ownType > curWinConst.nntype) curWinConst.nntype = msg->ownType;

    CardAlgorithm* dealer = CardAlgorithm::singeton();
    dealer->Reduction();
    for (SinggleFigure* figure : figures->m_players) figure->Destroy(skill);
    if (fight) fight->deleteNNtype();
    engine::log("牌型  = %d", msg->ownType);

    // The player's own entry is appended here, so a line for seat 0 or a second line for a
    // seat would make a hand twice (and let the tie reorder give two seats one hand).
    std::vector<MonsterCardType> entries;
    entries.reserve(msg->lines.size() + 1);
    bool named[256] = {};
    named[0] = true;
    for (const Packets::MonsterCardType& line : msg->lines) {
        if (named[line.seat] || !figures->getPlayerByOrd(line.seat)) {
            engine::log("SCCardData: line for seat %d ignored", line.seat);
            continue;
        }
        named[line.seat] = true;
        entries.push_back(MonsterCardType{line.value, line.seat, line.flag});
    }
    entries.push_back(MonsterCardType{msg->ownType, 0, 0});
    m_gameCount = msg->round;

    SinggleFigure* me = figures->Myself;
    if (me) {
        me->m_maxNN = msg->ownType;
        me->m_commitNN = -1;
    }

    // Ascending order, walked backwards below. The sort is stable and the player's entry was added
    // last, so among equal types the player's hand is made first: seat 1 with 4, seat 2 with 7 and
    // the player with 7 are made as player, seat 2, seat 1.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MonsterCardType& a, const MonsterCardType& b) { return a.type < b.type; });

    // Highest types first, while the deck still holds every shape.
    std::vector<std::pair<MonsterCardType, SinggleFigure*>> tied;
    for (size_t i = entries.size(); i-- > 0;) {
        SinggleFigure* figure = figures->getPlayerByOrd(entries[i].ord);
        if (!figure) continue;
        figure->creadCardType(entries[i].type);
        if (entries[i].type == msg->ownType) tied.emplace_back(entries[i], figure);
    }

    const bool playerTied = me && std::any_of(tied.begin(), tied.end(), [me](const auto& t) { return t.second == me; });
    // Equal types are decided by the highest card, but the cards are made up here, so they must be
    // arranged to match the server's flags. That matters only if another figure shares the
    // player's type.
    if (tied.size() > 1 && playerTied) {
        std::vector<std::pair<int, uint8_t>> highest;
        std::vector<SinggleFigure*> above, below;
        for (const auto& [entry, figure] : tied) {
            uint8_t best = figure->m_cards[0];
            // cmpCard returns true when its first card ranks higher. The same function then sorts
            // the pairs, which puts the strongest hand first.
            for (int c = 1; c < 5; ++c)
                if (cmpCard({0, figure->m_cards[c]}, {0, best})) best = figure->m_cards[c];
            highest.emplace_back(entry.ord, best);
            // The player is placed by give(me) and belongs to neither group. Flag 0 puts a monster
            // above the player, any other flag below.
            if (entry.ord == 0) continue;
            (entry.flag == 0 ? above : below).push_back(figure);
        }
        std::stable_sort(highest.begin(), highest.end(), cmpCard);
        // The hands as made, strongest first, before any is handed out again.
        std::vector<std::array<uint8_t, 5>> hands;
        for (const auto& [ord, card] : highest) {
            (void)card;
            for (const auto& t : tied)
                if (t.first.ord == ord) {
                    std::array<uint8_t, 5> hand;
                    std::memcpy(hand.data(), t.second->m_cards, 5);
                    hands.push_back(hand);
                    break;
                }
        }
        // If seat 1 has flag 0 and seat 2 flag 1, seat 1 takes the strongest hand, the player the
        // second and seat 2 the third. Seats are unique among the entries, so there is one hand
        // for each call of give.
        size_t next = 0;
        auto give = [&](SinggleFigure* figure) { std::memcpy(figure->m_cards, hands[next++].data(), 5); };
        for (SinggleFigure* figure : above) give(figure);
        give(me);
        for (SinggleFigure* figure : below) give(figure);
    }

    // Shown last, once the tie reorder has settled which cards each figure holds.
    if (fight) fight->showDeal(skill);
}

void SinggleDataControl::balanceData(const Packets::SCBalance* msg) {
    if (!msg) return;
    FigureManager* figures = FigureManager::Singleton();
    SceneSinggleGame* fight = SceneSinggleGame::singleton();

    std::vector<MonsterCardType> entries;
    entries.reserve(msg->lines.size() + 1);
    for (const Packets::MonsterCardType& line : msg->lines) {
        if (!figures->getPlayerByOrd(line.seat)) {
            engine::log("SCBalance: line for seat %d ignored", line.seat);
            continue;
        }
        entries.push_back(MonsterCardType{line.value, line.seat, line.flag});
    }
    // In this function the type field of an entry carries damage, not a hand type. The player's
    // own entry has flag 0, so it does not set the dead mark.
    entries.push_back(MonsterCardType{msg->ownDamage, 0, 0});

    int bossDamage = 0;
    for (const MonsterCardType& entry : entries) {
        if (fight) fight->deleteFaceBlood(entry.ord, entry.type);
        if (entry.flag == 1)
            if (SinggleFigure* figure = figures->getPlayerByOrd(entry.ord)) figure->m_dead = true;
        if (entry.ord == m_bossOrd) bossDamage = entry.type;
    }

    // Gate numbers start at 1 and the list at 0, so gate 3 is index 2. A number below 1 is taken
    // as the first gate.
    const size_t gate = m_currScreenId < 1 ? 0 : static_cast<size_t>(m_currScreenId) - 1;
    if (gateWon(msg->result)) {
        if (gate < m_gates.size()) {
            GateData& played = m_gates[gate];
            // A replay can only raise the stars: a result of 1 on a gate with 2 stars leaves 2, a
            // result of 3 makes it 3.
            if (msg->result > played.stars) played.stars = msg->result;
            played.passed = 1;
        } else {
            engine::log("SCBalance: gate %d is not on the map", m_currScreenId);
        }
    }

    SinggleBalance* balance = fight ? fight->getBalance() : nullptr;
    // Stored before the delayed call is set up, because DelayerShowResult() is passed no values.
    if (balance) {
        balance->m_playerDamage = msg->ownDamage;
        balance->m_resultState = msg->result;
        balance->m_bossDamage = bossDamage;
    }

    // The story is tried only for a won gate. If it shows, neither the round view nor the delayed
    // result is started here.
    const bool story = gateWon(msg->result) && showPlot(static_cast<unsigned>(m_currScreenId), PLOT_GATE_WON);
    if (!story && balance) {
        // A decided gate gets the round view now and the final view two seconds later; with result
        // 0 only the round view appears. The pending mark is set before showBalance, so it is
        // already in place when that view is built.
        if (msg->result != 0) {
            // The window lives as long as the fight scene that runs the delay.
            fight->runAction(engine::Sequence::create(engine::Delay::create(2.0f),
                                                      engine::Callback::create([balance] { balance->DelayerShowResult(); })));
            balance->m_resultPending = 1;
        }
        balance->showBalance(0, msg->ownDamage, bossDamage);
    }

    if (fight) fight->ClearSkillState();
}

void SinggleDataControl::DataControlDealWitchSkill(const Packets::SCSkillUsed* msg) {
    if (!msg) return;
    // Only the skill named by this gate's win condition is recorded as progress; other skills
    // still take effect below.
    if (msg->skillId == winConst.skill) curWinConst.skill = msg->skillId;
    // The seat is the low four bits, so flags 0x23 give seat 3. SKILL_TOUPAI takes seat 0 whatever
    // the flags say.
    m_skillSeat = msg->skillId == SKILL_TOUPAI ? 0 : (msg->flags & 0x0F);
    // The scene handles the skill first, then the deal replaces the hands. The skill id goes along
    // so that figures and scene can tell this deal from an ordinary one with skill 0.
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->GameSceneDealWithSkill(msg->skillId);
    if (msg->hasDeal() && msg->cardData) sendCardData(msg->cardData, msg->skillId);
}

void SinggleDataControl::DataControDealWitchSharkNum() {
    int count = m_sharkNum;
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->EndWithSharkingNNu(count);
    // Cleared even when there is no fight scene, so an old count is not handed to a later one.
    m_sharkNum = 0;
    engine::log("java -----getSharkingNum111 ----- :%d", count);
}

int SinggleDataControl::getVitPrice() const { return m_heroList.empty() ? 0 : m_heroList.front().price; }

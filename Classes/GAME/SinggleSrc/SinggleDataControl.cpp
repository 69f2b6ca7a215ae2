#include "SinggleDataControl.h"

#include <cstring>

#include "LPlistReader.h"
#include "Packets/CampaignPackets.h"
#include "UIConfig.h"
#include "engine/Log.h"

namespace {

// Copies text into a field of size bytes, zero-terminated; a text too long is cut before the
// character that would not fit whole.
template <size_t N>
void copyText(char (&field)[N], const std::string& text) {
    size_t n = text.size();
    if (n > N - 1) {
        n = N - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(field, text.data(), n);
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
    for (size_t i = 0;; ++i) {
        auto entry = entries.find(std::to_string(i));
        if (entry == entries.end()) break;
        Record record;
        std::memset(&record, 0, sizeof record);
        // An entry that is not a dictionary has none of the fields.
        static const engine::ValueMap kNone;
        const engine::ValueMap& fields =
            entry->second.getType() == engine::Value::Type::MAP ? entry->second.asValueMap() : kNone;
        fill(fields, record);
        list.push_back(record);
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

void SinggleDataControl::loadTables(const engine::ValueMap& single) {
    readSection(single, "heroSkill", m_heroSkills, readSkill);
    readSection(single, "monsterSkill", m_monsterSkills, readSkill);
    readSection(single, "hero", m_heroes, readFigure);
    readSection(single, "monster", m_monsters, readFigure);
}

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

FigureData SinggleDataControl::getFigureData(int id) const {
    const FigureData* found = findById(m_heroList, id);
    if (found) return *found;
    FigureData none;
    std::memset(&none, 0, sizeof none);
    return none;
}

FigureData SinggleDataControl::getCurrAvatarData() const { return getFigureData(m_currPeopleID); }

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

void SinggleDataControl::DataControDealWitchSharkNum() {
    // The fight scene takes the count once it is built; until then only the hub's copy clears.
    int count = m_sharkNum;
    m_sharkNum = 0;
    engine::log("java -----getSharkingNum111 ----- :%d", count);
}

// libFuzzer target: "single.plist" bytes go through the campaign hub's table reader (sections
// heroSkill, monsterSkill, hero, monster) in memory, then through every lookup, and the story
// reader takes the "plotConfig" section. Each record's
// texts must come out zero-terminated and within their fields. Binary plists are left out
// (libplist aborts on a binary dictionary key holding a NUL byte, a fault of the engine's plist
// loader, not of this reader).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "LayoutFuzz.h"
#include "Plot.h"
#include "SinggleDataControl.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"

namespace {

template <size_t N>
void checkText(const char (&field)[N]) {
    if (std::memchr(field, 0, N) == nullptr) std::abort();
}

void checkSkill(const SkillData& s) {
    checkText(s.name);
    checkText(s.desc);
    checkText(s.filename);
}

void checkFigure(const FigureNativeData& f) {
    checkText(f.name);
    checkText(f.desc);
    checkText(f.plotPic);
    checkText(f.plotNamePic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    // Twice into one hub: the second read replaces what the first left, section by section.
    SinggleDataControl hub;
    hub.loadTables(root.asValueMap());
    hub.loadTables(root.asValueMap());
    for (const SkillData& s : hub.m_heroSkills) checkSkill(s);
    for (const SkillData& s : hub.m_monsterSkills) checkSkill(s);
    for (const FigureNativeData& f : hub.m_heroes) checkFigure(f);
    for (const FigureNativeData& f : hub.m_monsters) checkFigure(f);
    for (int id = -1; id <= 8; ++id) {
        for (int table = 0; table <= 2; ++table) checkSkill(hub.getSkillData(id, table));
        checkSkill(hub.getHeroSkillEntry(id));
        checkFigure(hub.getNativeDataHero(id));
        checkFigure(hub.getNativeDataMonster(id));
        if (hub.getName(id, 1).size() >= sizeof(FigureNativeData::name)) std::abort();
        if (hub.getName(id, 0).size() >= sizeof(FigureNativeData::name)) std::abort();
    }
    // The stories: every gate, moment and page read, none past a gap.
    Plot stories;
    engine::ValueMap& map = root.asValueMap();
    auto it = map.find("plotConfig");
    if (it != map.end() && it->second.getType() == engine::Value::Type::MAP) {
        stories.readStories(&it->second.asValueMap());
        for (const GATEPLOT& g : stories.m_gates)
            for (const SCENEPLOT& sc : g.scenes)
                if (sc.pages.size() > 100000) std::abort();
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

// libFuzzer target: a run of campaign server messages (ids 365 to 379) read from in-memory
// bodies and executed through their handlers into the campaign hub and its combatants.
// Input: records of [id selector][body length][body], executed in order into one hub, so hall
// data, monsters, deals and results meet. A body the reader refuses is dropped as the network
// pump drops it. Every combatant's hand and the hub's gate list are checked afterwards.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CommonLayout.h"
#include "FigureManager.h"
#include "HandlerFuzz.h"
#include "LayoutFuzz.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "Plot.h"
#include "Packets/CommonPackets.h"
#include "SceneSinggleHall.h"
#include "SinggleDataControl.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace {

void check() {
    SinggleDataControl* hub = SinggleDataControl::singeton();
    if (hub->m_gates.size() != static_cast<size_t>(hub->m_gateCount)) std::abort();
    for (SinggleFigure* f : FigureManager::Singleton()->m_players) {
        const int ord = f->m_playerData.ord;
        if (ord < 0 || ord > 4) std::abort();
        for (uint8_t c : f->m_cards)
            if (c != 0 && ((c >> 4) < 1 || (c >> 4) > 13 || (c & 0x0F) > 3)) std::abort();
    }
}

// Short texts in the tables and stories the handlers draw: the text reader has its own target,
// and long names, skills and story pages measured glyph by glyph for every input would cost
// more than the messages.
template <class Record>
void shortRecordTexts(std::vector<Record>& records) {
    for (Record& r : records) {
        std::snprintf(r.name, sizeof r.name, "%s", "甲");
        std::snprintf(r.desc, sizeof r.desc, "%s", "一二 三");
    }
}

void shortTexts(SinggleDataControl& hub) {
    shortRecordTexts(hub.m_heroSkills);
    shortRecordTexts(hub.m_monsterSkills);
    shortRecordTexts(hub.m_heroes);
    shortRecordTexts(hub.m_monsters);
}

void shortStories() {
    // The story window comes with the campaign hall.
    SceneSinggleHall::singleton();
    Plot* plot = CommonLayout::singleton()->m_pPlot;
    if (!plot) return;
    for (GATEPLOT& g : plot->m_gates)
        for (SCENEPLOT& sc : g.scenes)
            for (PLOTINFO& page : sc.pages) page.word = "一二 三";
}

// A vector put back to the baseline's contents and exact size, so what an input grew is freed.
template <class T>
void restore(std::vector<T>& v, const std::vector<T>& baseline) {
    std::vector<T>(baseline).swap(v);
}

// Each input starts from the hub as it was made: the hall data, heroes, gates and combatants an
// input leaves go, and the campaign hall's stamina row is drawn again from the restored value
// when the input ran a message that draws it (hall data, stamina, a hero bought), so no input
// leaves allocations behind and the next one does not meet its state.
void reset(bool hallDrawn) {
    static SinggleDataControl* baseline = [] {
        SinggleDataControl* made = new SinggleDataControl();
        made->init();
        shortTexts(*made);
        shortStories();
        return made;
    }();
    SinggleDataControl* hub = SinggleDataControl::singeton();
    const SinggleDataControl& b = *baseline;
    restore(hub->m_heroSkills, b.m_heroSkills);
    restore(hub->m_monsterSkills, b.m_monsterSkills);
    restore(hub->m_heroes, b.m_heroes);
    restore(hub->m_monsters, b.m_monsters);
    restore(hub->m_gates, b.m_gates);
    restore(hub->m_heroList, b.m_heroList);
    restore(hub->m_ownedHeroes, b.m_ownedHeroes);
    hub->m_gateCount = b.m_gateCount;
    hub->m_screenId = b.m_screenId;
    hub->m_currScreenId = b.m_currScreenId;
    hub->m_bossOrd = b.m_bossOrd;
    hub->m_vit = b.m_vit;
    hub->m_maxVit = b.m_maxVit;
    hub->m_vitInterval = b.m_vitInterval;
    hub->m_currPeopleID = b.m_currPeopleID;
    hub->m_gameCount = b.m_gameCount;
    hub->m_firstEnter = b.m_firstEnter;
    hub->m_sharkNum = b.m_sharkNum;
    hub->m_skillSeat = b.m_skillSeat;
    hub->m_revivePrice = b.m_revivePrice;
    hub->winConst = b.winConst;
    hub->curWinConst = b.curWinConst;
    hub->m_waitScreen = b.m_waitScreen;
    hub->m_enterScreenId = b.m_enterScreenId;
    FigureManager::Singleton()->clearPlayer(true);
    if (!hallDrawn) return;
    if (SceneSinggleHall* hall = SceneSinggleHall::singleton()) hall->showVit(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::HandlerPipe pipe;
    // The first input too starts from the baseline and its short texts.
    static bool ready = (reset(true), true);
    (void)ready;
    bool hallDrawn = false;
    pipe.runRecords(data, size, [&hallDrawn](uint8_t selector) {
        const uint16_t id = static_cast<uint16_t>(365 + selector % 15);
        if (id == 365 || id == 372 || id == 373) hallDrawn = true;
        return id;
    });
    check();
    reset(hallDrawn);
    fuzzsupport::settle();
    return 0;
}

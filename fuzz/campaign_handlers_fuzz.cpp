// libFuzzer target: a run of campaign server messages (ids 365 to 379) read from in-memory
// bodies and executed through their handlers into the campaign hub and its combatants.
// Input: records of [id selector][body length][body], executed in order into one hub, so hall
// data, monsters, deals and results meet. A body the reader refuses is dropped as the network
// pump drops it. Every combatant's hand and the hub's gate list are checked afterwards.
//
// Most inputs run the campaign's data side alone: the hall and fight scenes, the story and the
// notice box are detached, as before the campaign hall is first shown, so an input costs its
// messages rather than the windows they redraw. One input in kDrawnOneIn, picked by a hash of
// its bytes (a saved input replays the same way), runs with all of them, as the client does.
// Messages are read into one kept packet per id; one input in kFreshOneIn makes a packet per
// message as the pump does.

#include "CommonLayout.h"
#include "FigureManager.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "Plot.h"
#include "Packets/CampaignPackets.h"
#include "Packets/CommonPackets.h"
#include "SceneSinggleGame.h"
#include "SceneSinggleHall.h"
#include "SinggleDataControl.h"
#include "SmallQuarantine.h"
#include "SocketInputStream.h"
#include "engine/HttpClient.h"
#include "engine/Ref.h"

// The harness counts no edges either: an input's features are the reader's, the handlers' and
// the hub's.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include "FuzzSupport.h"
#include "HandlerFuzz.h"
#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "UIConfig.h"

namespace {

constexpr uint32_t kDrawnOneIn = 1024;
// One input in kFreshOneIn has a new packet made and freed for each message, as the pump does.
constexpr uint32_t kFreshOneIn = 64;

// FNV-1a: cheap, and any change of the input moves it.
uint32_t hashOf(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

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

// The client's reader fed from memory: the frame header goes into the stream's ring and the
// body is lent from the input where it lies (no copy, no socket). A body the reader refuses,
// or does not take whole, is dropped as the pump drops it.
class MessageFeed {
public:
    MessageFeed() : in_(nullptr, 1 << 12, 1 << 14) {
        fuzzsupport::quietLog();
        // No request leaves the process: what a scene change sends is refused at once.
        engine::HttpClient::getInstance()->shutdown();
        CommonPackets::init();
        GamePackets::init();
        for (uint16_t id = kFirst; id < kFirst + kIds; ++id) kept(id);
    }

    // fresh: the message gets a packet of its own, as the pump makes one; else the id's kept
    // packet is read again (a read that succeeds writes every field it has, its lists emptied
    // first, and a deal's packet is read only when the flags say one follows).
    void run(uint16_t id, const uint8_t* body, size_t len, bool fresh) {
        PacketFactoryManager* factories = PacketFactoryManager::singleton();
        Packet* packet = fresh ? factories->CreatePacket(id) : kept(id);
        if (!packet) return;
        if (fuzzsupport::readLentFrame(in_, packet, id, body, len)) packet->Execute(nullptr);
        if (fresh) factories->RemovePacket(packet);
    }

private:
    // One packet per campaign id, made once with room for the longest lists a count byte gives:
    // making and freeing a packet and its lists for each message cost more than reading it.
    static constexpr uint16_t kFirst = 365, kIds = 15;
    Packet* kept(uint16_t id) {
        if (id < kFirst || id >= kFirst + kIds) return nullptr;
        Packet*& p = kept_[id - kFirst];
        if (!p && !made_[id - kFirst]) {
            made_[id - kFirst] = true;
            p = PacketFactoryManager::singleton()->CreatePacket(id);
            roomFor(p);
        }
        return p;
    }
    static void roomFor(Packet* p) {
        constexpr size_t kMost = 255;
        if (auto* m = dynamic_cast<Packets::SCScreenInfo*>(p)) {
            m->gates.reserve(kMost);
            m->stars.reserve(kMost);
            m->heroes.reserve(kMost);
            m->ownedHeroes.reserve(kMost);
            m->prices.reserve(kMost);
        } else if (auto* m = dynamic_cast<Packets::SCMonsterInfo*>(p)) {
            m->monsters.reserve(kMost);
        } else if (auto* m = dynamic_cast<Packets::SCCardData*>(p)) {
            m->lines.reserve(kMost);
        } else if (auto* m = dynamic_cast<Packets::SCBalance*>(p)) {
            m->lines.reserve(kMost);
        } else if (auto* m = dynamic_cast<Packets::SCSkillUsed*>(p)) {
            if (m->cardData) m->cardData->lines.reserve(kMost);
        }
    }

    SocketInputStream in_;
    Packet* kept_[kIds] = {};
    bool made_[kIds] = {};
};

// Short texts in the tables and stories the handlers draw: the text reader has its own target,
// and long names, skills and story pages measured glyph by glyph would cost more than the
// messages.
template <class Record>
void shortRecordTexts(std::vector<Record>& records) {
    for (Record& r : records) {
        std::snprintf(r.name, sizeof r.name, "%s", "甲");
        std::snprintf(r.desc, sizeof r.desc, "%s", "一二 三");
    }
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

// Room for the largest lists a message gives, made once, so an input's lists grow in place and
// no input leaves a larger buffer behind (which would run a leak check after it).
constexpr size_t kListRoom = 256;

// The hub's start values, the windows' short texts, the lists' room: once per process. Only
// the hall data write the tables (skill prices), so each input restores just that table.
struct Baseline {
    SinggleDataControl& start = *new SinggleDataControl();

    Baseline() {
        // The windows' pictures are one plain in-memory picture, as in the layout targets:
        // decoding the files was most of the start-up.
        layoutedit::plainLayoutPictures(*UIConfig::sharedDict());
        start.init();
        shortRecordTexts(start.m_heroSkills);
        shortRecordTexts(start.m_monsterSkills);
        shortRecordTexts(start.m_heroes);
        shortRecordTexts(start.m_monsters);
        shortStories();
        SinggleDataControl* hub = SinggleDataControl::singeton();
        hub->m_heroSkills = start.m_heroSkills;
        hub->m_monsterSkills = start.m_monsterSkills;
        hub->m_heroes = start.m_heroes;
        hub->m_monsters = start.m_monsters;
        hub->m_gates.reserve(kListRoom);
        hub->m_heroList.reserve(kListRoom);
        hub->m_ownedHeroes.reserve(kListRoom);
        // Every scene a drawn input meets is made now, not by the first such input.
        SceneSinggleGame::singleton();
        restore(*hub, true);
    }

    // Each input starts from the hub as it was made: the hall data, heroes, gates and
    // combatants an input leaves go, and the campaign hall's stamina row is drawn again from
    // the restored value when the input drew it.
    void restore(SinggleDataControl& hub, bool drawn) const {
        const SinggleDataControl& b = start;
        hub.m_heroSkills.assign(b.m_heroSkills.begin(), b.m_heroSkills.end());
        hub.m_gates.assign(b.m_gates.begin(), b.m_gates.end());
        hub.m_heroList.assign(b.m_heroList.begin(), b.m_heroList.end());
        hub.m_ownedHeroes.assign(b.m_ownedHeroes.begin(), b.m_ownedHeroes.end());
        hub.m_gateCount = b.m_gateCount;
        hub.m_screenId = b.m_screenId;
        hub.m_currScreenId = b.m_currScreenId;
        hub.m_bossOrd = b.m_bossOrd;
        hub.m_vit = b.m_vit;
        hub.m_maxVit = b.m_maxVit;
        hub.m_vitInterval = b.m_vitInterval;
        hub.m_currPeopleID = b.m_currPeopleID;
        hub.m_gameCount = b.m_gameCount;
        hub.m_firstEnter = b.m_firstEnter;
        hub.m_sharkNum = b.m_sharkNum;
        hub.m_skillSeat = b.m_skillSeat;
        hub.m_revivePrice = b.m_revivePrice;
        hub.winConst = b.winConst;
        hub.curWinConst = b.curWinConst;
        hub.m_waitScreen = b.m_waitScreen;
        hub.m_enterScreenId = b.m_enterScreenId;
        FigureManager::Singleton()->clearPlayer(true);
        if (!drawn) return;
        if (SceneSinggleHall* hall = SceneSinggleHall::singleton()) hall->showVit(false);
    }
};

// While it lives the handlers find no campaign scene, story or notice box, as before the hall
// is first shown; the story and notice box it took go back when it ends.
class Detached {
public:
    Detached() : common_(CommonLayout::singleton()), plot_(common_->m_pPlot), notices_(common_->m_pMsgBox) {
        scenes(true);
        common_->m_pPlot = nullptr;
        common_->m_pMsgBox = nullptr;
    }
    ~Detached() {
        scenes(false);
        common_->m_pPlot = plot_;
        common_->m_pMsgBox = notices_;
    }
    Detached(const Detached&) = delete;
    Detached& operator=(const Detached&) = delete;

private:
    static void scenes(bool detached) {
        SceneSinggleHall::setDetached(detached);
        SceneSinggleGame::setDetached(detached);
    }

    CommonLayout* common_;
    Plot* plot_;
    WMsgBox* notices_;
};

MessageFeed& feed() {
    static MessageFeed made;
    return made;
}

const Baseline& baseline() {
    static const Baseline made;
    return made;
}

}  // namespace

// The reader, the hub's start values and both campaign scenes are made before the fuzzing
// starts: building the scenes is most of a run's start-up. The sound devices are not probed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    feed();
    baseline();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MessageFeed& feed = ::feed();
    const Baseline& baseline = ::baseline();
    const uint32_t hash = hashOf(data, size);
    const bool drawn = hash % kDrawnOneIn == 0;
    const bool fresh = hash % kFreshOneIn == 1;
    // The dealer's generator starts alike for every input, so an input deals the same hands
    // whenever it runs.
    srand48(1);
    std::optional<Detached> detached;
    if (!drawn) detached.emplace();
    bool hallDrawn = false;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint16_t id = static_cast<uint16_t>(365 + data[at] % 15);
        if (id == 365 || id == 372 || id == 373) hallDrawn = drawn;
        size_t len = data[at + 1];
        at += 2;
        if (len > size - at) len = size - at;
        feed.run(id, data + at, len, fresh);
        at += len;
        // The blocking holds are released after each message as the pump releases them.
        NetManager::BlockProcess(0);
    }
    check();
    baseline.restore(*SinggleDataControl::singeton(), hallDrawn);
    detached.reset();
    fuzzsupport::settle();
    return 0;
}
#pragma clang attribute pop

// Handlers of the hall, rooms and tournaments.
#include "HallHandlers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "CommonLayout.h"
#include "LCheckBox.h"
#include "LLabelTTF.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketCatalogue.h"
#include "Player.h"
#include "PlayerManager.h"
#include "RoomEntryWait.h"
#include "SceneHall.h"
#include "SceneManager.h"
#include "SceneRoom.h"
#include "Table/SceneGame.h"
#include "TimeManager.h"
#include "WDiploma.h"
#include "WMatchInfo.h"
#include "WMatchList.h"
#include "WMatchPlayerList.h"
#include "WMsgBox.h"
#include "WRoomList.h"
#include "engine/Log.h"
#include "LWindow.h"

namespace Packets {


// The bound phone number: kind 0 with data names it; a known number hides the hall's hint.
int SCMobileDataHandle::Execute(SCMobileData* packet, Player*) {
    // Can be null, in which case the packet changes nothing.
    Player* me = PlayerManager::Myself();
    if (packet->kind == 0 && me && packet->length != 0) {
        // The stated length is cut to the size of the field, and strnlen then ends the text at the
        // first zero byte, so a number that fills the field without a terminator is still read
        // within bounds.
        size_t n = packet->length < sizeof packet->data ? packet->length : sizeof packet->data;
        me->m_sBoundPhone.assign(packet->data, strnlen(packet->data, n));
        if (!me->m_sBoundPhone.empty())
            if (LWindow* hint = SceneHall::singleton()->getBindHint()) hint->setVisible(false);
    }
    return 2;
}

// ---- rooms: the list, entering, the queue, the room's hint and name ---------------------------

namespace {
// Passed to UnblockProcess at both exits of SCEnterRoomHandle to lift the hold for this packet id;
// an exit without it would leave the hold in place.
constexpr uint16_t kEnterRoomId = 8;
} // namespace

int SCRoomInfoHandle::Execute(SCRoomInfo* packet, Player*) {
    // The count comes from the packet and is capped at kRoomCount, the limit used for the m_Rooms
    // records.
    int count = packet->count <= kRoomCount ? packet->count : static_cast<int>(kRoomCount);
    if (WRoomList* list = SceneHall::singleton()->getRoomList()) list->setRoomCount(count, packet->m_Rooms);
    return 2;
}

// Handles three answers: a nonzero result is a refusal and leads back to the hall, result 0 with
// room -1 means the player is out of the room, and result 0 with another index enters that room.
// The waiting display is ended before anything else, so it goes away in each case, even when a
// scene is not there.
int SCEnterRoomHandle::Execute(SCEnterRoom* packet, Player*) {
    const int result = packet->result;
    const int r = packet->roomIndex;
    engine::log("retcode = %d, id = %d", result, r);
    RoomEntryWait::cancel();
    CommonLayout* l = CommonLayout::singleton();
    if (l) l->hideWaiting();
    SceneHall* hall = SceneHall::singleton();
    WRoomList* list = hall ? hall->getRoomList() : nullptr;
    SceneRoom* room = SceneRoom::singleton();
    if (!hall || !list || !room) {
        NetManager::UnblockProcess(kEnterRoomId);
        return 2;
    }

    // A refusal also resets the login's redirect. Of the refusal codes, just 2, 3, 50 and 100
    // bring up an explanation in the hall; others return there without one.
    if (result != 0) {
        if (SceneManager::scene() != hall) SceneManager::changeScene(hall);
        if (SceneLogin* login = SceneLogin::singleton())
            if (WLogin* w = login->getLogin()) w->setRedirect(0);
        if (result == 2 || result == 3 || result == 50 || result == 100) {
            // A negative index leaves the list's remembered room as it was.
            if (r >= 0) list->m_nRoomId = r;
            hall->showScEnterRoomInfo(static_cast<uint8_t>(result));
        }
    } else if (r == -1) {
        SceneManager::changeScene(hall);
        // The ranking belongs to the match just left, so its rows and whatever it has parked are
        // dropped along with the match id.
        if (l && l->m_pMatchPlayerList) {
            l->m_pMatchPlayerList->clearMatchPlayers();
            l->m_pMatchPlayerList->dropParked();
        }
        room->matchInfo.matchId = 0;
    } else {
        if (l && l->m_pMsgBox) l->m_pMsgBox->setVisible(false);
        // Stored on every entry, including a return to the same room, unlike the state reset
        // below.
        room->m_wRoomFlags = packet->roomFlags;
        // Ids index the records only inside them: other ids (negative ones too) are rooms without one.
        const Packets::ROOMINFO* record = list->record(r);
        // Set before the table's layout name is looked up, since that lookup uses m_btSection.
        if (record) list->m_btSection = record->m_btRoomFlag;
        // The match, rule texts, table states and layout sections are set up again only when the
        // room changes. Entering the current room once more keeps what later packets have put
        // there.
        if (r != room->m_nCurRoomId) {
            room->matchInfo.matchId = 0;
            room->m_nCurRoomId = r;
            room->matchInfo.ruleText.clear();
            room->matchInfo.ruleText2.clear();
            // Limits the copy to the packet's buffer. Each byte is one table's state, so n is also
            // the table count, and SCTableStateHandle checks its index against the vector made
            // here.
            size_t n = packet->tableDataLength <= sizeof packet->tableData ? packet->tableDataLength : sizeof packet->tableData;
            room->m_vTableStates.assign(packet->tableData, packet->tableData + n);
            room->m_nTableCount = static_cast<int>(n);
            // The table scene of the section this room left.
            GameScene* table = SceneGame::singleton();
            if (record) {
                room->m_sRoomName = record->name;
                room->m_nRate = record->rate;
                room->setSectionName("room");
                std::string name = list->tableSectionName(list->m_btSection);
                if (name.empty())
                    engine::log("room entry: section %d names no table layout; the table keeps its own",
                                list->m_btSection);
                else if (table)
                    table->setSectionName(name.c_str());
                // Calls the click handler directly, as if the box had been pressed, with an empty
                // point because there was no touch.
                room->onChkQueueClick(room->getQueueBox(), engine::Vec2());
            } else {
                // A room without a record has no name or rate to show yet; SCMatchInfoHandle
                // supplies the rate and, for ids above 99, the name.
                room->m_sRoomName.clear();
                room->m_nRate = 0;
                room->setSectionName("roomMatch");
                if (table) table->setSectionName("gameMatch");
            }
        }
        // The change of scene comes after the section names are set, so the room and table already
        // have their layouts chosen when the room opens.
        SceneManager::changeScene(room);
        if (record)
            if (SceneGame* table = SceneGame::tableScene()) table->showMatchInfo();
        // Computed in 64 bits, so that adding the offset cannot overflow a 32-bit time.
        const long long now = static_cast<long long>(TimeManager::singleton()->GetANSITime()) + 28800;
        MATCHINFO& m = room->matchInfo;
        // The label is shown for a match in state 2, or for an id above 100 in state 1 whose time
        // is still ahead. Id 150 in state 1 qualifies until matchTime is reached; id 50 in state 1
        // does not.
        bool show = (m.matchId != 0 && m.matchState == 2) ||
                    (m.matchId > 100 && m.matchState == 1 && m.matchTime > now);
        if (LLabelTTF* state = room->getMatchStateLabel()) {
            state->setVisible(show);
            if (show) {
                // Notes when the caption was set, so that time passed since then can be measured
                // from this tick.
                m.changeTick = static_cast<uint32_t>(TimeManager::singleton()->RunTick());
                state->setCaption(m.matchId <= 99 ? "剩余休息时间：" : m.matchState == 2 ? "比赛已进行：" : "报名剩余时间：");
            }
        }
        if (LLabelTTF* name = room->getRoomNameLabel()) name->setCaption(room->m_sRoomName.c_str());
        if (LLabelTTF* rate = room->getRoomRateLabel()) {
            char text[32];
            std::snprintf(text, sizeof text, "倍率: x%d", room->m_nRate);
            rate->setCaption(text);
        }
        // Ids up to 99, including 0 for no match, start with the queue box cleared;
        // SCMatchInfoHandle ticks it for higher ids.
        if (m.matchId <= 99)
            if (LCheckBox* box = room->getQueueBox()) box->setChecked(false);
        SceneGame::ChangeGameType();
    }
    NetManager::UnblockProcess(kEnterRoomId);
    return 2;
}

int SCQueueHandle::Execute(SCQueue* packet, Player*) {
    SceneRoom::singleton()->queueAnswered(packet->state);
    return 2;
}

int SCQueueLenHandle::Execute(SCQueueLen* packet, Player*) {
    SceneRoom::singleton()->setQueueLen(packet->length);
    return 2;
}

int SCQueryInputHandle::Execute(SCQueryInput*, Player*) {
    SceneRoom::singleton()->askGive();
    return 2;
}

int SCSayHandle::Execute(SCSay* packet, Player*) {
    // The field may be full without a terminator, so the length is bounded by its size.
    std::string text(packet->text, strnlen(packet->text, sizeof packet->text));
    if (text.empty()) return 2;
    // The low four bits are the kind and bit 0x80 asks for the banner whatever the kind. So 0x0D
    // gives room hint and banner, 0x0E the banner alone, 0x81 the banner because of the high bit,
    // and 0x01 shows nothing.
    const int kind = packet->kind & 0x0F;
    if (kind == 13) SceneRoom::singleton()->showRoomHint(text);
    if (kind == 13 || kind == 14 || (packet->kind & 0x80))
        if (CommonLayout* l = CommonLayout::singleton()) l->addBannerMsg(text);
    return 2;
}

int SCRoomNameChangedHandle::Execute(SCRoomNameChanged* packet, Player*) {
    SceneRoom* room = SceneRoom::singleton();
    // Name, rate and flags are all stored before the table is told to refresh, so it can't show a
    // mix of old and new values.
    room->m_sRoomName.assign(packet->name, strnlen(packet->name, sizeof packet->name));
    room->m_nRate = packet->rate;
    room->m_wRoomFlags = packet->roomFlags;
    if (SceneGame* table = SceneGame::tableScene()) table->showTableInfo();
    return 2;
}

// ---- tournaments: the room's state, the list, details, prizes, the diploma -------------------

namespace {
// The hold SCMatchInfoHandle passes to BlockProcess after it has rearranged the room.
constexpr int kMatchInfoHoldMs = 300;

// Gives the current scene as a GameScene pointer, to be compared with the room or the table.
GameScene* runningScene() { return SceneManager::scene(); }

// Copies a fixed-size packet field up to its first zero byte, or whole if it has none. The
// capacity must be the size of the array itself, which is why callers pass sizeof.
std::string fieldText(const char* field, size_t capacity) { return std::string(field, strnlen(field, capacity)); }
} // namespace

// Stores the match state first and then arranges the room around it: labels, description panel,
// ranking and queue box. Ids up to 99 and ids above 99 are treated as different sorts of match,
// and the branches below depend on that split together with the state.
int SCMatchInfoHandle::Execute(SCMatchInfo* packet, Player*) {
    SceneRoom* room = SceneRoom::singleton();
    MATCHINFO& m = room->matchInfo;
    m.matchId = packet->roomId;
    m.matchName = fieldText(packet->name, sizeof packet->name);
    room->m_nRate = packet->rate;
    // A span of seconds relative to now, kept in a local because matchTime is replaced by a point
    // in time further down.
    const int32_t time = packet->time;
    m.matchTime = time;
    m.matchState = packet->state;
    m.playerLimit = packet->value1;
    m.secondCount = packet->value2;
    m.spare = packet->value3;
    // Bit 0x08 is removed before the flags are kept, so 0x0B is stored as 0x03.
    m.matchFlags = static_cast<uint8_t>(packet->flags & ~0x08);

    bool playing = m.matchId != 0 && m.matchState == 2;
    LLabelTTF* state = room->getMatchStateLabel();
    bool showState = playing || (m.matchId > 100 && m.matchState == 1 && time > 0);
    if (state) {
        state->setVisible(showState);
        if (showState) {
            m.changeTick = static_cast<uint32_t>(TimeManager::singleton()->RunTick());
            state->setCaption(m.matchId > 99 ? (m.matchState == 2 ? "比赛已经进行：" : "报名剩余时间：") : "剩余休息时间：");
        }
    }
    // The description panel takes the place of the top bar and the rate label, so exactly one of
    // the two sets is made visible.
    bool desc = m.matchId > 100 || playing;
    if (LControl* panel = reinterpret_cast<LControl*>(room->getRoomDesc())) panel->setVisible(desc);
    if (room->getTop()) room->getTop()->setVisible(!desc);
    if (room->getRoomRateLabel()) room->getRoomRateLabel()->setVisible(!desc);
    if (desc) {
        if (room->getRoomNameLabel()) room->getRoomNameLabel()->setPosition(room->getRoomNamePoint());
        if (room->getTipsLabel()) room->getTipsLabel()->setPosition(room->getTipsPoint());
    }
    // Below 100 the room keeps the name it had on entry; the match name is kept in matchInfo
    // alone.
    if (m.matchId > 99) {
        room->m_sRoomName = m.matchName;
        if (room->getRoomNameLabel()) room->getRoomNameLabel()->setCaption(room->m_sRoomName.c_str());
    }
    const long long now = TimeManager::singleton()->GetANSITime();
    // Turns the span into a point in time that stays valid as the clock runs. With now at 10000
    // and a span of 600, state 2 gives the start at 9400 and state 1 the deadline at 10600; any
    // other state has no time and stores 0.
    if (m.matchState == 2)
        m.matchTime = static_cast<int32_t>(now - time);
    else if (m.matchState == 1)
        m.matchTime = static_cast<int32_t>(now + time);
    else
        m.matchTime = 0;
    // Comes after the conversion, so the table finds the finished matchTime in matchInfo.
    if (SceneGame* table = SceneGame::tableScene()) table->showMatchInfo();
    if (m.matchId > 99 && room->getQueueBox()) room->getQueueBox()->setChecked(true);

    CommonLayout* l = CommonLayout::singleton();
    WMatchPlayerList* ranking = l ? l->m_pMatchPlayerList : nullptr;
    // No match, or an id up to 99 that is not in state 2, uses the plain room arrangement. Id 50
    // is ordinary in state 1 but not in state 2, and id 150 is not ordinary in any state.
    bool ordinary = m.matchId == 0 || (m.matchId <= 99 && m.matchState != 2);
    if (ordinary) {
        if (ranking) ranking->setVisible(false);
        if (room->getRoomHintLabel()) room->getRoomHintLabel()->setPosition(room->getHintRoomPoint());
        if (room->getQueueBox()) room->getQueueBox()->setPosition(room->getQueueRoomPoint());
    } else {
        GameScene* table = SceneGame::tableScene();
        // The ranking stays hidden while the table is the current scene; without a table it is
        // shown.
        if (ranking) ranking->setVisible(!table || runningScene() != table);
        if (room->getRoomHintLabel()) room->getRoomHintLabel()->setPosition(room->getHintHome());
        if (room->getQueueBox()) room->getQueueBox()->setPosition(room->getQueueHome());
    }
    // The gold caption is refreshed here just for a room on screen.
    if (runningScene() == room) room->refreshGoldCaption();
    if (ranking) ranking->refreshTableOrd();
    room->needShowMatchPrize();
    NetManager::BlockProcess(kMatchInfoHoldMs);
    return 2;
}

int SCMatchRuleInfoHandle::Execute(SCMatchRuleInfo* packet, Player*) {
    SceneRoom* room = SceneRoom::singleton();
    MATCHINFO& m = room->matchInfo;
    m.ruleKind = packet->value;
    m.ruleText = fieldText(packet->text1, sizeof packet->text1);
    m.ruleText2 = fieldText(packet->text2, sizeof packet->text2);
    m.ruleNumber = packet->number;
    // matchName was stored by SCMatchInfoHandle, so the name shown here is that of the last match
    // info received.
    if (m.matchId > 99) room->m_sRoomName = m.matchName;
    if (room->getRoomNameLabel()) room->getRoomNameLabel()->setCaption(room->m_sRoomName.c_str());
    if (SceneGame* table = SceneGame::tableScene()) table->showRuleInfo();
    return 2;
}

int SCMatchTableInfoHandle::Execute(SCMatchTableInfo* packet, Player*) {
    SceneRoom* room = SceneRoom::singleton();
    // The round, rate and stage text go into the room first, because showMatchTableInfo is called
    // without arguments.
    room->matchInfo.tableRound = packet->value;
    room->m_nRate = packet->rate;
    room->matchInfo.stageText = fieldText(packet->text, sizeof packet->text);
    if (SceneGame* table = SceneGame::tableScene()) table->showMatchTableInfo();
    return 2;
}

int SCMatchPointHandle::Execute(SCMatchPoint* packet, Player*) {
    std::string nickname = fieldText(packet->nickname, sizeof packet->nickname);
    // Players are found by nickname; a score for someone not known here is dropped.
    Player* p = PlayerManager::Singleton()->getPlayer(nickname.c_str());
    if (!p) return 2;
    p->setMatchScore(packet->score);
    // The player's own score also takes over the room's gold caption.
    if (p == PlayerManager::Myself()) {
        char text[32];
        std::snprintf(text, sizeof text, "积分:%d", packet->score);
        SceneRoom::singleton()->setGoldCaption(text);
    }
    return 2;
}

int SCTitleMatchListHandle::Execute(SCTitleMatchList* packet, Player*) {
    // A missing array or a count that is not positive is passed on as an empty list, so the count
    // never promises records that are not there.
    WMatchList::shared()->setMatchList(packet->matches, packet->count > 0 && packet->matches ? packet->count : 0);
    return 2;
}

int SCUpdateMatchInfoHandle::Execute(SCUpdateMatchInfo* packet, Player*) {
    WMatchList::shared()->updateMatchInfo(packet->info);
    return 2;
}

int SCMatchRoomListHandle::Execute(SCMatchRoomList* packet, Player*) {
    CommonLayout* l = CommonLayout::singleton();
    // The window may not exist, and then the list is dropped. As with the match list, a missing
    // array counts as zero rooms.
    if (l && l->m_pMatchInfo)
        l->m_pMatchInfo->showMatchRoomList(packet->rooms && packet->count > 0 ? packet->count : 0, packet->rooms);
    return 2;
}

int SCMatchPrizeHandle::Execute(SCMatchPrize* packet, Player*) {
    std::vector<std::string> lines;
    lines.reserve(packet->lines.size());
    // Null entries are left out, so lines can be shorter than the packet's list. The strings are
    // copies and do not depend on the packet's memory.
    for (const char* line : packet->lines)
        if (line) lines.emplace_back(line);
    // Stored under the match id whether or not a window is there to show the prizes; the info
    // window and the room get the same lines.
    WMatchList::shared()->addMatchPrize(packet->matchId, lines);
    CommonLayout* l = CommonLayout::singleton();
    if (l && l->m_pMatchInfo) l->m_pMatchInfo->showMatchPrize(lines);
    SceneRoom* room = SceneRoom::singleton();
    // The room shows the prizes only while it is the current scene.
    if (runningScene() == room) room->showMatchPrize(lines);
    return 2;
}

int SCDiplomaHandle::Execute(SCDiploma* packet, Player*) {
    CommonLayout* l = CommonLayout::singleton();
    // A missing text becomes an empty one, so the diploma is shown either way.
    if (l && l->m_pDiploma) l->m_pDiploma->showDiploma(packet->flag, packet->text ? packet->text : "");
    return 2;
}

int SCMatchPlayerListHandle::Execute(SCMatchPlayerList* packet, Player*) {
    CommonLayout* l = CommonLayout::singleton();
    if (!l || !l->m_pMatchPlayerList) return 2;
    SceneRoom* room = SceneRoom::singleton();
    Player* me = PlayerManager::Myself();
    // For ids above 99, state 3 with the player away from the room means the list cannot be shown
    // yet. The whole packet is kept instead of its contents, which is why this path returns a
    // different code from the other handlers.
    if (me && room->matchInfo.matchId > 99 && room->matchInfo.matchState == 3 && runningScene() != room) {
        // Set aside for the room's next opening: the player's reference is the only one left,
        // and the pump keeps its hands off (3).
        me->sendMsg(packet);
        packet->release();
        return PACKET_EXE_NOTREMOVE;
    }
    // The list's own return value is handed on to the pump.
    return l->m_pMatchPlayerList->matchPlayerListHandle(packet->count, packet->ownRank, packet->value1, packet->entries);
}

int SCTableStateHandle::Execute(SCTableState* packet, Player*) {
    SceneRoom* room = SceneRoom::singleton();
    const int32_t table = packet->tableIndex;
    // The index comes from the packet, so negative values and those past the last table are
    // refused; with 20 tables, 0 to 19 are accepted.
    if (table >= 0 && table < static_cast<int32_t>(room->m_vTableStates.size())) {
        room->m_vTableStates[static_cast<size_t>(table)] = static_cast<uint8_t>(packet->state);
        CommonLayout* l = CommonLayout::singleton();
        // The list is updated only with the room on screen; the stored state above is kept up to
        // date regardless.
        if (l && l->m_pMatchPlayerList && runningScene() == room)
            l->m_pMatchPlayerList->setTalbeState(static_cast<int16_t>(table), packet->state);
    } else {
        engine::log("SCTableState: table %d is not one of the room's %d", table, room->m_nTableCount);
    }
    // Reached for valid and refused indexes alike, so a bad table number does not leave the hold
    // in place.
    NetManager::UnblockProcess(packet->GetPacketID());
    return 2;
}

// ---- star rooms and fan clubs ----------------------------------------------------------------

// The player's fan club and points; the panel and header show them.
int SCFSInfoHandle::Execute(SCFSInfo* packet, Player*) {
    WRoomList* list = SceneHall::singleton()->getRoomList();
    if (!list) return 2;
    // The three values are stored before showStarInfo, which takes no arguments and so depends on
    // them being in the list.
    list->myFstId = packet->starId;
    list->myCSPoint = packet->charityPoints;
    list->myMXPoint = packet->starPoints;
    list->showStarInfo();
    return 2;
}

// The stars; the first list also asks for the flowers.
int SCFSTListHandle::Execute(SCFSTList* packet, Player*) {
    WRoomList* list = SceneHall::singleton()->getRoomList();
    if (!list) return 2;
    // Must be tested before the star list is cleared and refilled, as it tells the first list from
    // later ones. Once either list has records, the flowers are not asked for again.
    if (list->starRecords.empty() && list->flowerRecords.empty()) {
        CSBuyFlower m;
        m.flowerId = 0;
        m.starId = 0;
        NetManager::SendPacket(&m);
    }
    list->starRecords.clear();
    // A null array ends the loop at once and leaves the list empty, since the old records are
    // already gone.
    for (int32_t i = 0; packet->records && i < packet->count; ++i)
        list->starRecords.push_back(WRoomList::starFromWire(packet->records[i]));
    // Redraws just when the star section, number 2, is open; otherwise the new records wait in the
    // list.
    if (list->isVisible() && list->m_btSection == 2) list->showStarRooms();
    return 2;
}

int SCFlowerListHandle::Execute(SCFlowerList* packet, Player*) {
    WRoomList* list = SceneHall::singleton()->getRoomList();
    if (!list) return 2;
    // The new list replaces the old one instead of adding to it. Nothing is redrawn here; the
    // records are kept for later use.
    list->flowerRecords.clear();
    for (int32_t i = 0; packet->records && i < packet->count; ++i)
        list->flowerRecords.push_back(WRoomList::flowerFromWire(packet->records[i]));
    return 2;
}

}  // namespace Packets

/*
 * Keeps the ranking of a match and shows it as a list, with a second list for the tables in play.
 * Ranking packets enter through matchPlayerListHandle(), which replaces, edits or clears
 * m_vPlayers, updates the match state shared through SceneRoom, and ends in refreshTableOrd() for
 * the captions and seat marks. Changes set dirty flags, and visit() later rebuilds the list that
 * is visible. setVisible() chooses place, height and switches from the current scene and match.
 * The layout has to be read before rows are built, since they take their places from m_rowLayout.
 */
#include "WMatchPlayerList.h"

#include <algorithm>
#include <cstdio>

#include "CommonLayout.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LPlistReader.h"
#include "NetManager.h"
#include "Packets/RoomPackets.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LayoutParts.h"
#include "Packets/MatchPackets.h"
#include "Packets/PacketCatalogue.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "SceneRoom.h"
#include "Table/SceneGame.h"
#include "TimeManager.h"

using namespace layoutparts;

namespace {

// In the own-rank field of a packet this value asks for a removal, so it has to be caught before
// the field is stored as a rank.
constexpr uint16_t kDeleteMarker = 0xFFFF;

uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }

// A table scene that exists but is not the current scene does not count.
bool atTable() {
    GameScene* table = SceneGame::tableScene();
    return table && SceneManager::scene() == table;
}

// strncpy() writes no terminator when the text fills the space, so the last byte is set by hand:
// an 8-byte field keeps at most 7 bytes of text. Null gives an empty text.
template <size_t N>
void copyText(char (&field)[N], const char* text) {
    std::strncpy(field, text ? text : "", N - 1);
    field[N - 1] = '\0';
}

} // namespace

WMatchPlayerList::~WMatchPlayerList() = default;

bool WMatchPlayerList::init() {
    if (!LWindow::init()) return false;
    setFitScreen(true);
    m_pBack = adopt(LWindow::create(), this);
    m_pLvPlayers = adopt(LListView::create(), this);
    m_pLbMyOrd = adopt(LLabelTTF::create(), this);
    m_pLvTables = adopt(LListView::create(), this);
    m_pLvTables->setVisible(false);
    m_pCbxOrd = adopt(LCheckBox::create(this, &WMatchPlayerList::onCbxOrdListClicked), this);
    m_pCbxTable = adopt(LCheckBox::create(this, &WMatchPlayerList::onCbxTableListClicked), this);
    m_pImgSplit = adopt(LImage::create(), this);
    m_pOrdTitle = adopt(LImage::create(), this);
    m_pOrdTitle->setVisible(false);
    m_pTableTitle = adopt(LImage::create(), this);
    m_pTableTitle->setVisible(false);
    LWindow::setVisible(false);
    return m_pLvPlayers && m_pLbMyOrd && m_pLvTables && m_pCbxOrd && m_pCbxTable;
}

void WMatchPlayerList::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    // Held as a copy, so rows can be built long after the caller's dictionary is gone.
    if (engine::ValueMap* rows = section(s, "listItem")) m_rowLayout = *rows;
    m_pBack->readFromPlist(s, "box9left");
    m_pLvPlayers->readFromPlist(s, "lvPlayers");
    m_pLvTables->readFromPlist(s, "lvTables");
    m_nInGameBottom = integer(s, "listInGameBottom");
    m_nInGameHeight = integer(s, "listInGameHeight");
    // Recorded here because setVisible() later changes the control itself, and these numbers are
    // then the way back to the layout's size.
    m_nListBottom = static_cast<int>(m_pLvPlayers->getPositionY());
    m_nListHeight = static_cast<int>(m_pLvPlayers->getContentSize().height);
    m_pCbxOrd->readFromPlist(s, "cbxOrd");
    m_pCbxTable->readFromPlist(s, "cbxTable");
    // Has to be taken before setVisible() can move the window to the other scene's place.
    m_roomScenePos = getPosition();
    LPlistReader::readPoint(*s, "ccpPlayScene", m_playScenePos);
    m_pLbMyOrd->readFromPlist(s, "lbMyOrd");
    m_pImgSplit->readFromPlist(s, "imgSplit");
    m_pOrdTitle->readFromPlist(s, "ordTitle");
    m_pTableTitle->readFromPlist(s, "tableTitle");
}

// Hiding needs just the base call. Showing works out the whole arrangement again, so a call with
// true on a visible window also refreshes it.
void WMatchPlayerList::setVisible(bool visible) {
    LWindow::setVisible(visible);
    if (!visible) return;
    // Read before the visibility changes below, so a chosen table list stays chosen as long as the
    // switches are still offered.
    const bool tablesShown = m_pLvTables->isVisible();
    SceneRoom* room = SceneRoom::singleton();
    const MATCHINFO& m = room->matchInfo;
    bool playingHere = false, myRank = false;
    if (SceneManager::scene() == room) {
        setPosition(m_roomScenePos);
        playingHere = m.matchId > 99 && m.matchState == 2;
    } else {
        setPosition(m_playScenePos);
        Player* me = PlayerManager::Myself();
        if (m.matchId <= 99 && m.matchState == 2)
            myRank = me && me->getMatchRank() < static_cast<int>(m_vPlayers.size());
        else
            myRank = m.matchId > 100;
    }
    // The layout's own list size applies when the switches or the own-rank line are shown;
    // otherwise the in-game bottom and height replace it.
    const bool full = playingHere || myRank;
    const int height = full ? m_nListHeight : m_nInGameHeight;
    const int bottom = full ? m_nListBottom : m_nInGameBottom;
    m_pCbxOrd->setVisible(playingHere);
    m_pCbxTable->setVisible(playingHere);
    // The players' list stands for both lists here, as the loop gives them the same height and
    // bottom.
    if (height != static_cast<int>(m_pLvPlayers->getContentSize().height)) {
        for (LListView* list : {m_pLvPlayers, m_pLvTables}) {
            list->setContentSize(engine::Size(list->getContentSize().width, static_cast<float>(height)));
            list->setPositionY(static_cast<float>(bottom));
            list->resize();
        }
    }
    const bool tables = tablesShown && playingHere;
    m_pLvTables->setVisible(tables);
    m_pLvPlayers->setVisible(!tables);
    m_pCbxTable->setChecked(tables);
    m_pCbxOrd->setChecked(!tables);
    m_pLbMyOrd->setVisible(myRank);
    m_pImgSplit->setVisible(myRank);
    m_btTablesDirty = 1;
}

void WMatchPlayerList::onControlNeedClose(LControl* control) {
    if (control == this) {
        // In the room scene the request is ignored and the window stays open; elsewhere it is
        // hidden.
        if (SceneManager::scene() != SceneRoom::singleton()) setVisible(false);
        return;
    }
    LWindow::onControlNeedClose(control);
}

void WMatchPlayerList::onCbxOrdListClicked(LControl*, const engine::Vec2&) {
    // The selected switch cannot be turned off.
    if (!m_pCbxOrd->isChecked()) {
        m_pCbxOrd->setChecked(true);
        return;
    }
    // Just the visibility is swapped here. If the list now shown is dirty, visit() fills it.
    m_pCbxTable->setChecked(false);
    m_pLvPlayers->setVisible(true);
    m_pLvTables->setVisible(false);
}

void WMatchPlayerList::onCbxTableListClicked(LControl*, const engine::Vec2&) {
    if (!m_pCbxTable->isChecked()) {
        m_pCbxTable->setChecked(true);
        return;
    }
    m_pCbxOrd->setChecked(false);
    m_pLvTables->setVisible(true);
    m_pLvPlayers->setVisible(false);
}

void WMatchPlayerList::showTables() {
    // Tick and flag are set before the early return, so with the switch hidden the list is emptied
    // once and not tried again on each visit.
    m_nTablesTick = runTick();
    m_btTablesDirty = 0;
    m_pLvTables->clean();
    if (!m_pCbxTable->isVisible()) return;
    m_pOrdTitle->setVisible(false);
    m_pTableTitle->setVisible(true);
    SceneRoom* room = SceneRoom::singleton();
    const engine::Size cell(346, m_pLvTables->getItemHeight());
    for (size_t i = 0; i < room->m_vTableStates.size(); ++i) {
        // Tables in state 0 get no row but keep their number: states 1, 0, 1 give the rows 001 and
        // 003.
        if (room->m_vTableStates[i] == 0) continue;
        const int number = static_cast<int>(i) + 1;
        LListItem* row = LListItem::create();
        m_pLvTables->addChild(row);
        LWindow* w = LWindow::create();
        w->readFromPlist(&m_rowLayout, "itemBg");
        char text[16];
        std::snprintf(text, sizeof text, "%.3d", number);
        LLabelTTF* id = adopt(LLabelTTF::create(text, "sans", 24), w);
        id->readFromPlist(&m_rowLayout, "txt1");
        // Set again once the layout entry is read, so the text holds whatever that entry contains.
        id->setCaption(text);
        LLabelTTF* state = adopt(LLabelTTF::create("进行中", "sans", 24), w);
        state->readFromPlist(&m_rowLayout, "txt2");
        state->setCaption("进行中");
        state->setContentSize(cell);
        // Both labels carry the number and the handler, so a touch on either one picks the table.
        for (LLabelTTF* l : {id, state}) {
            l->setCanTouch(true);
            l->setOnTouches(this, nullptr, nullptr, &WMatchPlayerList::onTableClicked);
            l->setTag(number);
        }
        row->addChild(w, number, number);
    }
    m_pLvTables->resize();
}

void WMatchPlayerList::onTableClicked(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    Packets::CSEnterTable m;
    // Takes back the 1 added in showTables(): the row 005 has tag 5 and asks for table index 4.
    m.tableIndex = static_cast<int16_t>(sender->getTag() - 1);
    m.seat = 0;
    NetManager::SendPacket(&m);
}

void WMatchPlayerList::visit() {
    if (!isVisible()) return;
    // Rebuilds at most every 1.5 s however often the ranking changes.
    if (m_pLvPlayers->isVisible() && m_btRankingDirty && runTick() - m_nRankingTick > kRebuildMs)
        showMatchPlayerToListview();
    // Each list has its own tick and flag, so rebuilding one does not delay the other, and a
    // hidden list stays dirty until it is shown.
    if (m_pLvTables->isVisible() && m_btTablesDirty && runTick() - m_nTablesTick > kRebuildMs) showTables();
    LWindow::visit();
}

// The count selects the action: 0 or less, or null entries, clears the ranking; 1 edits a single
// entry and leaves the others; more than 1 replaces the whole list. r is the own rank and t the
// total.
int WMatchPlayerList::matchPlayerListHandle(int n, uint16_t r, uint16_t t, const Packets::MATCHPLAYERORD* e) {
    SceneRoom* room = SceneRoom::singleton();
    MATCHINFO& m = room->matchInfo;
    if (r == kDeleteMarker) {
        // A removal returns before the own rank and total are stored, so the marker never ends up
        // as a rank.
        if (n > 0 && e) delMatchPlayer(e[0].nickname);
        refreshTableOrd();
        return 2;
    }
    // Taken before the list changes. The window opens by itself just on the step from empty to
    // filled, so later updates do not reopen one that was closed.
    const bool wasEmpty = m_vPlayers.empty();
    Player* me = PlayerManager::Myself();
    if (me) me->setMatchRank(r);
    m.rankTotal = t;
    if (n <= 0 || !e) {
        clearMatchPlayers();
        if (m.matchId <= 99) {
            m.matchId = 0;
            m.matchState = 3;
        }
        // Worked out after the reset above: an id up to 99 is now 0 and fails both halves, so the
        // label is hidden. An id above 99 keeps it in state 2, or in state 1 while the start still
        // lies ahead.
        bool show = (m.matchId != 0 && m.matchState == 2) ||
                    (m.matchState == 1 && m.matchId > 99 &&
                     m.matchTime > static_cast<long long>(TimeManager::singleton()->GetANSITime()));
        if (room->getMatchStateLabel()) room->getMatchStateLabel()->setVisible(show);
        if (SceneGame* table = SceneGame::tableScene()) table->showMatchInfo();
    } else if (n == 1) {
        addMatchPlayer(e[0].nickname, e[0].secondName, e[0].rank, e[0].score, e[0].flag);
    } else {
        m_vPlayers.assign(e, e + n);
        if (atTable())
            for (int slot = 0; slot < 5; ++slot)
                if (Player* p = PlayerManager::Singleton()->getSeat(slot))
                    if (Packets::MATCHPLAYERORD* entry = getMatchPlayer(p->getUserInfo().nickname)) {
                        // A seated player without an entry in the new list keeps the former score
                        // and rank.
                        p->setMatchScore(entry->score);
                        p->setMatchRank(entry->rank);
                    }
        if (me)
            if (Packets::MATCHPLAYERORD* own = getMatchPlayer(me->getUserInfo().nickname)) {
                // The own entry overrides the rank set from r at the top; without such an entry, r
                // stands.
                me->setMatchScore(own->score);
                me->setMatchRank(own->rank);
                char caption[32];
                std::snprintf(caption, sizeof caption, "积分:%d", own->score);
                room->setGoldCaption(caption);
            }
    }
    m_btRankingDirty = 1;
    if (wasEmpty && !m_vPlayers.empty() && !atTable()) setVisible(true);
    // Comes last because the captions and seat marks are built from the ranks and match state set
    // above.
    refreshTableOrd();
    return 2;
}

// Inserts, moves or, with rank 0, removes one player, and shifts the other ranks to keep the
// numbering closed. An unknown name with rank 0 adds nothing.
void WMatchPlayerList::addMatchPlayer(const char* k, const char* s, int a, int v, uint8_t u) {
    Packets::MATCHPLAYERORD* entry = getMatchPlayer(k);
    if (entry) {
        const int o = entry->rank;
        if (a == 0) {
            delMatchPlayer(k);
            return;
        }
        entry->rank = static_cast<uint16_t>(a);
        entry->flag = u;
        entry->score = v;
        for (Packets::MATCHPLAYERORD& other : m_vPlayers) {
            if (&other == entry) continue;
            // The entries between the old and new rank close the gap. A move from 2 to 5 turns 3,
            // 4, 5 into 2, 3, 4; a move from 5 to 2 turns 2, 3, 4 into 3, 4, 5.
            if (o < a && other.rank > o && other.rank <= a) --other.rank;
            else if (a < o && other.rank >= a && other.rank < o) ++other.rank;
        }
    } else if (a != 0) {
        // Done before the new entry is appended, so its own rank is not raised. For a newcomer at
        // 3 among ranks 1 to 4, the old 3 and 4 become 4 and 5.
        for (Packets::MATCHPLAYERORD& other : m_vPlayers)
            if (other.rank >= a) ++other.rank;
        Packets::MATCHPLAYERORD added{};
        copyText(added.nickname, k);
        copyText(added.secondName, s);
        added.rank = static_cast<uint16_t>(a);
        added.score = v;
        added.flag = u;
        m_vPlayers.push_back(added);
    }
    m_btRankingDirty = 1;
}

void WMatchPlayerList::delMatchPlayer(const char* k) {
    Packets::MATCHPLAYERORD* entry = getMatchPlayer(k);
    if (!entry) return;
    // Copied first, because after the erase the pointer no longer refers to this player. Removing
    // rank 2 of 1 to 4 turns 3 and 4 into 2 and 3.
    const int rank = entry->rank;
    m_vPlayers.erase(m_vPlayers.begin() + (entry - m_vPlayers.data()));
    for (Packets::MATCHPLAYERORD& other : m_vPlayers)
        if (other.rank > rank) --other.rank;
    m_btRankingDirty = 1;
}

// Orders the rows by rank, then lifts the seated players to the front, then the own entry above
// them. With ranks 1 to 6, seats held by 3 and 5, and 5 being the own one, the order goes from 3,
// 5, 1, 2, 4, 6 to 5, 3, 1, 2, 4, 6. The rank fields do not change.
void WMatchPlayerList::sortMatchPlayer() {
    std::stable_sort(m_vPlayers.begin(), m_vPlayers.end(),
                     [](const Packets::MATCHPLAYERORD& a, const Packets::MATCHPLAYERORD& b) { return a.rank < b.rank; });
    Player* me = PlayerManager::Myself();
    if (me)
        if (Packets::MATCHPLAYERORD* own = getMatchPlayer(me->getUserInfo().nickname)) me->setMatchRank(own->rank);
    auto seated = [](const Packets::MATCHPLAYERORD& e) {
        for (int slot = 0; slot < PlayerManager::kSlots; ++slot)
            if (Player* p = PlayerManager::Singleton()->getSeat(slot))
                if (std::strncmp(p->getUserInfo().nickname, e.nickname, sizeof e.nickname) == 0) return true;
        return false;
    };
    // Has to be stable, or the rank order within both groups would be lost.
    std::stable_partition(m_vPlayers.begin(), m_vPlayers.end(), seated);
    if (me) {
        auto own = std::find_if(m_vPlayers.begin(), m_vPlayers.end(), [me](const Packets::MATCHPLAYERORD& e) {
            return std::strncmp(me->getUserInfo().nickname, e.nickname, sizeof e.nickname) == 0;
        });
        if (own != m_vPlayers.end()) std::rotate(m_vPlayers.begin(), own, own + 1);
    }
    m_btRankingDirty = 1;
}

// A single space means there is nothing to show, and refreshTableOrd() compares with exactly that
// text. Rank 7 of 120 in a match above 99 ends in 7/120; a lower id in state 2 has no total and
// ends in 7/∞.
std::string WMatchPlayerList::ownRankText() const {
    const MATCHINFO& m = SceneRoom::singleton()->matchInfo;
    Player* me = PlayerManager::Myself();
    const int own = me ? me->getMatchRank() : 0;
    char text[64];
    if (m.matchId == 0) return " ";
    if (m.matchId <= 99 && own > static_cast<int>(m_vPlayers.size())) return " ";
    if (m.matchId > 99) {
        std::snprintf(text, sizeof text, "您的排名：%d/%d", own, m.rankTotal);
        return text;
    }
    if (m.matchState == 2 && own > 0) {
        std::snprintf(text, sizeof text, "您的排名：%d/∞", own);
        return text;
    }
    return " ";
}

void WMatchPlayerList::refreshTableOrd() {
    SceneRoom* room = SceneRoom::singleton();
    const MATCHINFO& m = room->matchInfo;
    const bool playing = m.matchId != 0 && m.matchState == 2;
    room->refreshGoldCaption();
    const std::string caption = ownRankText();
    bool mark = m.matchId != 0 && caption != " ";
    if (room->getRankLabel()) room->getRankLabel()->setCaption(caption.c_str());
    if (room->getRankBack()) room->getRankBack()->setVisible(mark);
    if (m_pLbMyOrd) m_pLbMyOrd->setCaption(caption.c_str());
    if (!atTable()) return;
    SceneGame* table = SceneGame::tableScene();
    for (int slot = 0; slot < 5; ++slot) {
        Player* p = PlayerManager::Singleton()->getSeat(slot);
        if (!p) continue;
        const int r = p->getMatchRank();
        // Ranks past the limit are passed as 0, like an unranked seat: rank 12 gives 0 for match
        // id 50 but 12 for id 150.
        const int limit = m.matchId > 99 ? 99998 : 10;
        table->setSeatMatchOrd(p->getRelativeSeat(), playing && r > 0 && r <= limit ? r : 0);
    }
}

// The arguments are not used: showTables() reads the states from the room, so marking the list
// dirty is enough.
void WMatchPlayerList::setTalbeState(int16_t, uint16_t) { m_btTablesDirty = 1; }

void WMatchPlayerList::clearMatchPlayers() {
    m_vPlayers.clear();
    m_btRankingDirty = 1;
}

// Removes the shown rows but neither the entries nor the flags, so rows return with the next
// rebuild that a ranking change asks for.
void WMatchPlayerList::clearNikenameCache() {
    if (m_pLvPlayers) m_pLvPlayers->clean();
}

void WMatchPlayerList::showMatchPlayerToListview() {
    m_pLvPlayers->clean();
    // Sorting also refreshes the own rank from the list, so it has to run before the limit below
    // is worked out.
    sortMatchPlayer();
    m_pOrdTitle->setVisible(true);
    m_pTableTitle->setVisible(false);
    SceneRoom* room = SceneRoom::singleton();
    const MATCHINFO& m = room->matchInfo;
    Player* me = PlayerManager::Myself();
    int limit = 99999;
    // When the own rank lies beyond the list, the limit drops to the number of entries: with 10
    // entries and own rank 25, ranks from 10 on are shown as "无".
    if (m.matchId <= 99 && me && me->getMatchRank() > static_cast<int>(m_vPlayers.size()))
        limit = static_cast<int>(m_vPlayers.size());
    const bool hidden = (room->m_wRoomFlags & 4) != 0;
    for (const Packets::MATCHPLAYERORD& e : m_vPlayers) {
        std::string name = e.nickname;
        if (e.secondName[0]) name += std::string("[") + e.secondName + "]";
        // Replaces the finished text, so the second name is hidden along with the nickname.
        if (hidden) name = "昵称已隐藏";
        char rank[16], score[16];
        if (e.rank >= limit) {
            std::snprintf(rank, sizeof rank, "无");
            std::snprintf(score, sizeof score, "%d", e.score);
        } else {
            std::snprintf(rank, sizeof rank, "%d", e.rank);
            // Flags above 2 show "出局" in place of the score.
            if (e.flag <= 2)
                std::snprintf(score, sizeof score, "%d", e.score);
            else
                std::snprintf(score, sizeof score, "出局");
        }
        LListItem* row = LListItem::create();
        m_pLvPlayers->addChild(row);
        LWindow* w = LWindow::create();
        w->readFromPlist(&m_rowLayout, "itemBg");
        const char* keys[] = {"txt1", "txt2", "txt3"};
        const std::string texts[] = {rank, name, score};
        for (int i = 0; i < 3; ++i) {
            LLabelTTF* label = adopt(LLabelTTF::create(), w);
            label->readFromPlist(&m_rowLayout, keys[i]);
            label->setCaption(texts[i].c_str());
            label->setTag(i + 1);
        }
        // The row is already in the list, so the count less 1 is its position, starting from 0.
        const int index = m_pLvPlayers->getCount() - 1;
        row->addChild(w, index, index);
    }
    // Cleared after sortMatchPlayer(), which sets the flag itself; clearing it earlier would make
    // every rebuild ask for another.
    m_btRankingDirty = 0;
    m_nRankingTick = runTick();
    m_pLvPlayers->resize();
}

void WMatchPlayerList::applyParked() {
    Player* me = PlayerManager::Myself();
    if (!me) return;
    // Each parked ranking carries the one reference the player held: released here, once.
    for (Packet* message : me->takeParkedMessages()) {
        // Messages with another id are not applied, but they are still released below.
        if (message->GetPacketID() == Packets::Id::SCMatchPlayerList) {
            auto* m = static_cast<Packets::SCMatchPlayerList*>(message);
            matchPlayerListHandle(m->count, m->ownRank, m->value1, m->entries);
        }
        message->release();
    }
}

// Gives up the held references without applying the rankings, the counterpart of applyParked().
void WMatchPlayerList::dropParked() {
    if (Player* me = PlayerManager::Myself())
        for (Packet* message : me->takeParkedMessages()) message->release();
}

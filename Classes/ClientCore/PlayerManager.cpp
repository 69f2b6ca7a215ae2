/*
 * Keeps three linked records in step: the player list, the slots indexed by relative seat, and the
 * own-player pointer. A message for the own player clears the others away, opens the table scene
 * and puts him in slot 0; a message for another user finds or makes that player and shows him at
 * his seat. Players join the list in addPlayer and leave it in delPlayer, which clears all three
 * records before dropping the reference. A relative seat is worked out from the own seat number
 * when a player is added, so the own player has to be seated first for the others to land around
 * him.
 */
#include "PlayerManager.h"

#include <algorithm>
#include <cstring>

#include "CommonLayout.h"
#include "Player.h"
#include "SceneManager.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WMatchPlayerList.h"
#include "Hall/WRoomList.h"
#include "Table/GamePlayer.h"
#include "Table/SceneGame.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

SceneGame* table() { return SceneGame::tableScene(); }

// The table scene can exist while another scene is on screen, so existence alone is not enough.
bool tableRunning() {
    SceneGame* t = table();
    return t && engine::Director::getInstance()->getRunningScene() == t;
}

WMatchPlayerList* ranking() {
    CommonLayout* layout = CommonLayout::singleton();
    return layout ? layout->m_pMatchPlayerList : nullptr;
}

void sortRanking() {
    if (WMatchPlayerList* list = ranking()) list->sortMatchPlayer();
}

bool runningTournament() {
    SceneRoom* room = SceneRoom::singleton();
    return room && room->m_nMatchId != 0 && room->m_nMatchState == 2;
}

// The table scene opened again, or switched to.
void openTable(bool reopen) {
    SceneGame* t = table();
    if (!t) {
        engine::log("PlayerManager: no table scene to open");
        return;
    }
    // With the table already on screen it is refreshed in place; otherwise the scene is switched
    // and reopen makes no difference.
    if (tableRunning()) {
        if (reopen) t->openScene();
        else t->showTableInfo();
    } else {
        SceneManager::changeScene(t);
    }
}

} // namespace

PlayerManager* PlayerManager::Singleton() {
    static PlayerManager* instance = new PlayerManager();
    return instance;
}

PlayerManager::PlayerManager() { m_vPlayers.reserve(8); }

Player* PlayerManager::Myself() { return Singleton()->m_pMyself; }

int PlayerManager::relativeSeat(int own, int n) {
    if (n == 0) return -1;
    // Own seat 4 and n 2 give -2, and adding 5 makes 3; own seat 2 and n 5 give 3 directly. With
    // no own seat, n 3 gives 2, while n 7 gives 6, which the range check turns into -1.
    int seat = own != 0 ? n - own : n - 1;
    if (own != 0 && seat < 0) seat += 5;
    return seat >= 0 && seat <= 4 ? seat : -1;
}

int PlayerManager::ownSeatNumber() const { return m_pMyself ? m_pMyself->getUserInfo().seat : 0; }

void PlayerManager::takeRoomRate() {
    SceneRoom* room = SceneRoom::singleton();
    SceneHall* hall = SceneHall::singleton();
    if (!room || !hall) return;
    // In the hall the id is -1 (the tutorial seats its table there): no room to read.
    int id = room->m_nCurRoomId;
    // Outside the list the rate keeps its earlier value; the check has to precede the cast, which
    // would turn -1 into a huge index.
    if (id < 0 || id >= hall->roomCount()) return;
    room->m_nRate = hall->getRoomList()->m_vRooms[static_cast<size_t>(id)].rate;
}

Player* PlayerManager::newPlayer(Packets::CLIENTUSER* user) {
    if (!user) return nullptr;
    GamePlayer* player = GamePlayer::create(*user);
    if (!player) return nullptr;
    // Set before addPlayer, which reads the own seat number: an own player at seat 3 then gets 3 -
    // 3 = 0 instead of the unseated result 2.
    if (!m_pMyself) m_pMyself = player;
    // Neither this method nor addPlayer retains, so the reference that came with the new player is
    // the one delPlayer releases.
    addPlayer(player);
    return player;
}

Player* PlayerManager::getPlayer(int userId) const {
    for (Player* p : m_vPlayers)
        if (p->getUserInfo().userId == userId) return p;
    return nullptr;
}

Player* PlayerManager::getPlayer(const char* nickname) const {
    if (!nickname) return nullptr;
    for (Player* p : m_vPlayers)
        if (std::strcmp(p->getUserInfo().nickname, nickname) == 0) return p;
    return nullptr;
}

void PlayerManager::addPlayer(Player* p) {
    if (!p) return;
    m_vPlayers.push_back(p);
    int seat = relativeSeat(ownSeatNumber(), p->getUserInfo().seat);
    p->setRelativeSeat(seat);
    // An unseated player stays in the list, where getPlayer finds him, but takes no slot.
    if (seat < 0) return;
    // The newcomer takes the slot regardless. The earlier player stays listed with the same
    // relative seat, which is why delPlayer compares the slot's occupant before clearing it.
    if (m_pSeats[seat]) engine::log("原来座位号有人:%d", p->getUserInfo().seat);
    m_pSeats[seat] = p;
    if (ownSeatNumber() != 0 && tableRunning()) p->showTimer(21);
}

void PlayerManager::delPlayer(Player* p) {
    if (!p) return;
    // 1: a slot that went to a later player stays with it.
    int seat = p->getRelativeSeat();
    if (seat >= 0 && seat < kSlots && m_pSeats[seat] == p) {
        m_pSeats[seat] = nullptr;
        if (SceneGame* t = table()) t->showPlayerFace(seat, false);
    }
    // 2
    for (Player*& slot : m_pSeats)
        if (slot == p) {
            // Covers a player held in a slot other than the one his relative seat names; no slot
            // may point to him after the release.
            slot = nullptr;
            break;
        }
    // 3, 4
    auto it = std::find(m_vPlayers.begin(), m_vPlayers.end(), p);
    // Noted before the erase invalidates the iterator; a player who was not in the list is not
    // released.
    bool listed = it != m_vPlayers.end();
    if (listed) m_vPlayers.erase(it);
    // With no own player left, the next one made by newPlayer takes that role.
    if (p == m_pMyself) m_pMyself = nullptr;
    // 5: the registry's reference.
    if (listed) p->release();
}

void PlayerManager::run() {
    // The size is read again on each pass, so a run that adds or removes players cannot invalidate
    // an iterator here.
    for (size_t i = 0; i < m_vPlayers.size(); ++i) m_vPlayers[i]->run();
}

void PlayerManager::clearOtherPlayer() {
    // Collected first because delPlayer erases from m_vPlayers, which would upset a loop running
    // over it.
    std::vector<Player*> others;
    for (Player* p : m_vPlayers)
        if (p != m_pMyself) others.push_back(p);
    for (Player* p : others) delPlayer(p);
    for (Player*& slot : m_pSeats) slot = nullptr;
    if (m_pMyself && m_pMyself->getRelativeSeat() >= 0) m_pSeats[0] = m_pMyself;
}

Player* PlayerManager::enterTable(short tableNumber, Packets::CLIENTUSER& user) {
    Player* player = nullptr;
    // While there is no own player, his first record takes the other branch, where newPlayer makes
    // him the own player.
    if (m_pMyself && user.userId == m_pMyself->getUserInfo().userId) {
        // 1.1 to 1.4
        clearOtherPlayer();
        if (SceneGame* t = table()) t->m_nTableNum = tableNumber;
        takeRoomRate();
        openTable(true);
        // 1.5, 1.6
        m_pMyself->setUserData(user);
        if (m_pMyself->getUserInfo().seat != 0) {
            // He is already listed, so addPlayer is not used and his place is set by hand; his
            // distance from himself is 0.
            m_pMyself->setRelativeSeat(0);
            m_pSeats[0] = m_pMyself;
            if (!m_pMyself->m_btReady) m_pMyself->showTimer(m_pMyself->m_btPlaying ? 11 : 21);
        } else {
            // Unseated: slot 0 (kept by the clear-out above) no longer holds it either.
            m_pMyself->setRelativeSeat(-1);
            m_pSeats[0] = nullptr;
        }
        // 1.7, 1.8
        bool show = m_pMyself->getRelativeSeat() == 0 && !m_pMyself->m_btReady;
        SceneGame* t = table();
        if (t) {
            t->showReadyBtn(show);
            // Calls the button's handler directly, so onBtnReady must cope with a null sender.
            if (show) t->onBtnReady(nullptr, engine::Vec2());
        } else {
            engine::log("PlayerManager::enterTable: no table scene for the ready button");
        }
        player = m_pMyself;
    } else {
        // 2
        player = getPlayer(user.userId);
        if (player) {
            player->setUserData(user);
        } else {
            player = newPlayer(&user);
            if (player) player->m_nHandCount = 0;
        }
    }
    if (!player) return nullptr;
    // 3
    int seat = player->getRelativeSeat();
    // A player without a place skips the seat display but is still returned.
    if (seat >= 0 && seat <= 4) {
        SceneGame* t = table();
        if (t) t->setSeatPlayer(seat, static_cast<GamePlayer*>(player));
        if (runningTournament()) {
            WMatchPlayerList* list = ranking();
            // Ranking entries are matched by nickname, not by user id.
            Packets::MATCHPLAYERORD* entry = list ? list->getMatchPlayer(player->getUserInfo().nickname) : nullptr;
            if (entry) {
                player->setMatchScore(entry->score);
                player->setMatchRank(entry->rank);
            } else {
                player->setMatchRank(Player::kNoMatchRank);
            }
            int rank = player->getMatchRank();
            // Ranks outside 1 to 99998 reach the seat as 0: 120 is passed on, 99999 becomes 0.
            if (t) t->setSeatMatchOrd(seat, rank >= 1 && rank <= 99998 ? rank : 0);
        }
    }
    // 4
    sortRanking();
    return player;
}

void PlayerManager::leaveTable(int userId) {
    // Each step that finds its scene or player missing is logged with its number; the others
    // still run, so the registry stays whole.
    auto fail = [](int step) { engine::log("PlayerManager::leaveTable exception code:%d", step); };
    Player* player = getPlayer(userId);
    if (!player) {
        engine::log("未找到要离开桌子玩家id:%d", userId);
        return;
    }
    player->leaveTable();
    if (player == m_pMyself) {
        SceneRoom* room = SceneRoom::singleton();
        if (room)
            SceneManager::changeScene(room);
        else
            fail(3);
        if (m_pMyself->getRelativeSeat() >= 0) {
            // Must come before clearOtherPlayer, which puts the own player back in slot 0 while
            // his relative seat is 0 or more. He stays registered as the own player and gives up
            // only his seat.
            m_pMyself->setRelativeSeat(-1);
            m_pSeats[0] = nullptr;
            if (SceneGame* t = table())
                t->showPlayerFace(0, false);
            else
                fail(4);
        }
        clearOtherPlayer();
    } else {
        delPlayer(player);
    }
    if (ranking())
        sortRanking();
    else
        fail(7);
}

void PlayerManager::changeTable(short tableNumber, unsigned char seat) {
    // 1
    clearOtherPlayer();
    if (!m_pMyself) {
        engine::log("PlayerManager::changeTable: no own player");
        return;
    }
    m_pMyself->tableChanging();
    // 2, 3
    if (SceneGame* t = table()) t->m_nTableNum = tableNumber;
    takeRoomRate();
    openTable(false);
    // 4
    m_pMyself->getUserInfo().seat = seat;
    // The relative seat must follow the seat number just stored, since addPlayer measures later
    // arrivals from that number.
    if (seat != 0) {
        m_pMyself->setRelativeSeat(0);
        m_pSeats[0] = m_pMyself;
    } else {
        m_pMyself->setRelativeSeat(-1);
        m_pSeats[0] = nullptr;
    }
    // 5
    sortRanking();
    m_pMyself->tableChanged();
}

void PlayerManager::changeNewTable(int userId, short tableNumber, unsigned char seat) {
    // Moves of other users are ignored.
    if (!m_pMyself || userId != m_pMyself->getUserInfo().userId) return;
    m_pMyself->tableChanging();
    changeTable(tableNumber, seat);
    m_pMyself->tableChanged();
}

// The handlers of the server messages that drive a five-seat round. Each reads its message,
// updates the seats, calls the table scene and holds the next blocking message for its
// animation (or releases the hold on its own id at once). A five-seat message that finds no
// five-seat table (another table is current) releases its hold and changes nothing.
#include "TableHandlers.h"

#include "CardParser.h"
#include "CommonLayout.h"
#include "GamePlayer.h"
#include "ImgFlag.h"
#include "LButton.h"
#include "LImage.h"
#include "TimeManager.h"
#include "LLabelBMFont.h"
#include "LWindow.h"
#include "Packets/AllPackets.h"
#include "PlayerManager.h"
#include "RandWheel.h"
#include "SceneManager.h"
#include "ScenePlay.h"
#include "Shop/WBag.h"
#include "TableNet.h"
#include "WAutoOutCard.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Log.h"

namespace Packets {

namespace {

// The casts here are unchecked and rely on the registry holding GamePlayer objects. A null result
// stays null, so callers must test for an empty seat or an unknown id.
GamePlayer* seatPlayer(int seat) { return static_cast<GamePlayer*>(PlayerManager::Singleton()->getSeat(seat)); }
GamePlayer* byId(int userId) { return static_cast<GamePlayer*>(PlayerManager::Singleton()->getPlayer(userId)); }
GamePlayer* myself() { return static_cast<GamePlayer*>(PlayerManager::Myself()); }

// The five-seat scene, or null after releasing the message's hold and clearing the watchdog.
ScenePlay* tableOr(Packet* packet) {
    ScenePlay* play = ScenePlay::singleton();
    if (play) return play;
    engine::log("five-seat message %d without the five-seat table", packet ? packet->GetPacketID() : 0);
    if (packet) TableNet::release(packet->GetPacketID());
    TableNet::clearWatchdog();
    return nullptr;
}

// A message about a player the table does not know: its hold ends, nothing changes.
int unknownPlayer(Packet* packet) {
    TableNet::release(packet->GetPacketID());
    TableNet::clearWatchdog();
    return 2;
}

void hideFlag(ScenePlay* play, int seat) {
    if (ImgFlag* f = play->getFlag(seat)) {
        // The typed null selects the setVisible that takes an image pointer.
        f->setVisible(static_cast<LImage*>(nullptr));
    }
}

void hideRoundButtons(ScenePlay* play) {
    // The list needs one element type, so each pointer is cast to Node.
    for (engine::Node* n : {static_cast<engine::Node*>(play->m_pBtnOutCard), static_cast<engine::Node*>(play->m_pBtnHintCard),
                            static_cast<engine::Node*>(play->m_pWCountNN)})
        if (n) n->setVisible(false);
}

// Reads exactly five cards. SCGroupCardHandle uses the answer to tell type 15 from type 0.
bool hasTenCard(const uint8_t* cards) {
    for (int i = 0; i < 5; ++i)
        if (CardParser::getTruePoint(cards[i]) == 10) return true;
    return false;
}

// The deferred-event protocol: the own decision shows at once, another seat's is queued; the
// hold of 1000 ms comes only once nothing more is awaited and the own player has decided.
void decided(ScenePlay* play, GamePlayer* p, uint8_t kind, uint16_t id, bool ownDecided, const char* ownLog,
             const char* otherLog) {
    // m_msgLeft counts only the other seats, so the own decision does not lower it. With 3 players
    // it starts at 2: the own decision and the first other one release, and the second other one
    // brings it to 0 and holds. If the own decision comes last, this branch holds instead.
    if (p == myself()) {
        if (play->m_msgLeft != 0) {
            TableNet::release(id);
            if (kind == MSG::kGroup) engine::log(" 解锁 ");
        } else {
            TableNet::hold(1000);
            engine::log("%s", ownLog);
        }
        return;
    }
    // The caller must have stored the decision in the player already, because serveEvent reads it
    // from there when the mark's turn comes.
    play->queueEvent(p, kind);
    play->m_msgLeft -= 1;
    if (play->m_msgLeft == 0 && ownDecided) {
        // The hold leaves time for visit to serve marks still in the queue before the next
        // blocking message is handled.
        TableNet::hold(1000);
        engine::log("%s", otherLog);
    } else {
        TableNet::release(id);
    }
}

} // namespace

// Marks as ready each player whose bit is set in the mask, after turning the server's seat into
// one counted from the own player.
int SCPlayerStartHandle::Execute(SCPlayerStart* packet, Player*) {
    Player* me = PlayerManager::Myself();
    if (!me) return 2;
    const int own = me->getUserInfo().seat;
    for (int i = 0; i < 5; ++i) {
        if (!(packet->mask & (1 << i))) continue;
        // Unless the own seat is 0, seats count from 1, so bit i stands for seat i + 1 and the own
        // seat becomes 0. With own = 3, bit 2 gives 0, bit 3 gives 1, and bit 0 gives -2, which
        // wraps to 3.
        int seat = own == 0 ? i : i + 1 - own;
        if (seat < 0) seat += 5;
        if (Player* p = PlayerManager::Singleton()->getSeat(seat))
            p->doReady();
        else
            engine::log("SCPlayerStartHandle::Execute error,座位号%d没有人。", seat);
    }
    TableNet::release(packet->GetPacketID());
    return 2;
}

int SCTurnHandle::Execute(SCTurn* packet, Player*) {
    SceneGame* table = SceneGame::tableScene();
    // The old turn ends before the new player is looked up, so it ends even when the user id is
    // unknown.
    if (table) table->curPlayerTurnOff();
    if (GamePlayer* p = byId(packet->userId)) {
        if (table) table->setCurPlayer(p);
        p->turnOutCard(packet->value);
    }
    TableNet::release(packet->GetPacketID());
    return 2;
}

// Clears what the last round left and puts every seated player into the new one with five
// face-down cards. The later handlers build on the values set here, above all m_roundPlayers and
// the -1 marks.
int SCStartGameHandle::Execute(SCStartGame* packet, Player*) {
    engine::log(" SCStartGameHandle ");
    ScenePlay* play = tableOr(packet);
    if (!play) return 2;
    // 2
    Player* me = PlayerManager::Myself();
    if (me && me->getUserInfo().seat == 0 && SceneManager::singleton()->scene() != play) SceneManager::changeScene(play);
    // 3
    SceneGame::killAllSprites();
    // 4
    play->setTableState(TABLE_GROUP);
    if (play->m_pAniStart) {
        play->m_pAniStart->setVisible(true);
        play->m_pAniStart->play(0);
    }
    // 5
    if (play->m_pImgLordFan) play->m_pImgLordFan->setVisible(false);
    // Phase 0 keeps visit from serving events until the first deal sets phase 1. Marks left from
    // the last round are dropped with their references.
    play->m_msgPhase = 0;
    play->m_roundPlayers = 0;
    play->clearEvents();
    play->clearPicks();
    // 6
    for (int seat = 0; seat < SceneGame::kSeatCount; ++seat) {
        GamePlayer* p = seatPlayer(seat);
        if (!p) continue;
        p->gameStart();
        p->m_btInRound = 1;
        p->m_btCardsShown = 1;
        // -1 means not decided yet. showJB, the own-decided tests and the repeat check in
        // SCGroupCardHandle all depend on it.
        p->m_nnType = p->m_jbMultiple = p->m_nnChosen = -1;
        p->m_nHandCount = 5;
        // The deal shows these backs for seats whose real cards are not known.
        for (int c = 0; c < 5; ++c) p->m_Hand[c] = GamePlayer::kBackCard;
        hideFlag(play, seat);
        // Counted afresh each round. The later phases work out from it how many decisions to wait
        // for.
        play->m_roundPlayers += 1;
    }
    // 7
    play->m_roundStart = play->m_msgTick = static_cast<unsigned>(TimeManager::singleton()->RunTick());
    // 8
    if (CommonLayout* common = CommonLayout::singleton())
        if (common->m_pBag) common->m_pBag->setVisible(false);
    engine::Audio::getInstance()->stopAllEffects();
    play->playEffect("startGame");
    // 9
    TableNet::hold(2000);
    TableNet::clearWatchdog();
    return 2;
}

// Serves two stages. The first deal starts the card animation and the rob, and a later message of
// this kind opens the grouping of the hand. The own cards are stored before either, as both draw
// from them.
int SCCompareCardHandle::Execute(SCCompareCard* packet, Player*) {
    engine::log(" SCCompareCardHandle : %d", packet->flag);
    ScenePlay* play = tableOr(packet);
    if (!play) return 2;
    GamePlayer* me = myself();
    // 2
    if (me) {
        me->m_nHandCount = 5;
        me->hideTimer();
        // When m_boShown is 1, SCShowCardsHandle has already stored the cards and they are kept. A
        // card of 0 is one not revealed yet and becomes a back.
        if (me->m_boShown != 1)
            for (int i = 0; i < 5; ++i) me->m_Hand[i] = packet->cards[i] == 0 ? GamePlayer::kBackCard : packet->cards[i];
    }
    if (packet->isFirstDeal()) {
        // 3
        for (int seat = 0; seat < SceneGame::kSeatCount; ++seat) hideFlag(play, seat);
        play->showDeal();
        // The own player is left out, because decided tracks it separately: 4 players give 3.
        play->m_msgLeft = play->m_roundPlayers - 1;
        play->m_msgPhase = 1;
        play->setTableState(TABLE_ROB);
        play->TuoGuan(0);
        play->clearEvents();
    } else {
        // 4
        if (me) me->makeCardSprites();
        play->m_pBtnHintCard->setVisible(true);
        play->m_pBtnOutCard->setVisible(true);
        // While this button is disabled in the grouping state, visit keeps stopping m_pMlOutCard.
        play->m_pBtnOutCard->setEnabled(false);
        play->m_pWCountNN->setVisible(true);
        play->clearPicks();
        for (LLabelBMFont* l : play->m_pLbNNNum) l->setCaption("");
        play->m_pLbNNType->setCaption("");
        // Needs the cards copied into m_Hand at the top of this handler.
        play->getMaxNN();
        // SCGroupCardHandle ignores a player whose type is not -1, so a type left standing here
        // would make it drop the new result.
        for (int seat = 0; seat < SceneGame::kSeatCount; ++seat)
            if (GamePlayer* p = seatPlayer(seat)) p->m_nnType = -1;
        play->m_pWJiaBei->setVisible(false);
        // The test for TABLE_OVER has to come before setTableState, which overwrites the state it
        // looks at.
        if (me && me->getUserInfo().seat != 0 && play->getTableState() != TABLE_OVER) me->showTimer(10);
        play->setTableState(TABLE_GROUP);
        // Any phase other than 0 lets visit serve the queue. The rob uses 1, the multiples 2 and
        // the grouping 3.
        play->m_msgPhase = 3;
        play->m_msgLeft = play->m_roundPlayers - 1;
        play->TuoGuan(2);
        play->playEffect("start");
    }
    // 5
    TableNet::hold(1000);
    TableNet::clearWatchdog();
    return 2;
}

int SCCallPointHandle::Execute(SCCallPoint* packet, Player*) {
    ScenePlay* play = tableOr(packet);
    if (!play) return 2;
    GamePlayer* p = byId(packet->userId);
    if (!p) return unknownPlayer(packet);
    engine::log(" %d SCCallPointHandle: %d ", p->getRelativeSeat(), packet->decision);
    // Stored before showQZ and decided, since the first reads it and the second is told from it
    // whether the own player has decided.
    p->m_qzDecision = packet->decision;
    if (packet->decision == 1) play->getWheel()->lightenDirect(p->getRelativeSeat());
    if (p == myself()) {
        play->m_pWQiang->setVisible(false);
        play->showQZ(p);
    }
    // Without an own player the test below is false, so another seat's decision then only
    // releases.
    GamePlayer* me = myself();
    decided(play, p, MSG::kRob, packet->GetPacketID(), me && me->m_qzDecision != -1, " 0 SCCallPointHandle: BlockProcess(1000)",
            " SCCallPointHandle: BlockProcess(1000)");
    TableNet::clearWatchdog();
    return 2;
}

// Ends the rob: stores the options and the banker, then sets up the wait for the multiples.
// placeMultipleLabels later writes these options on the buttons.
int SCCallPointResultHandle::Execute(SCCallPointResult* packet, Player*) {
    engine::log(" SCCallPointResultHandle Time = %d ", packet->time);
    ScenePlay* play = tableOr(packet);
    if (!play) return 2;
    GamePlayer* banker = byId(packet->bankerId);
    if (!banker) return unknownPlayer(packet);
    // 2
    for (int i = 0; i < 4; ++i) play->m_multiple[i] = packet->options[i];
    play->setTableState(TABLE_MULTIPLE);
    GamePlayer* me = myself();
    if (me) me->hideTimer();
    // 3
    banker->retain();
    if (play->m_banker) play->m_banker->release();
    play->m_banker = banker;
    play->m_bankerSeat = banker->getRelativeSeat();
    play->getWheel()->setLastDirect(play->m_bankerSeat);
    // 4
    play->m_msgLeft = banker == me ? play->m_roundPlayers - 1 : play->m_roundPlayers - 2;
    // 5
    play->m_pWQiang->setVisible(false);
    for (int seat = 0; seat < SceneGame::kSeatCount; ++seat)
        if (seatPlayer(seat)) hideFlag(play, seat);
    play->m_msgPhase = 2;
    // 6
    TableNet::hold(5000);
    TableNet::clearWatchdog();
    return 2;
}

int SCFollowHandle::Execute(SCFollow* packet, Player*) {
    ScenePlay* play = tableOr(packet);
    if (!play) return 2;
    GamePlayer* p = byId(packet->userId);
    if (!p) return unknownPlayer(packet);
    engine::log("%d  SCFollowHandle %d", p->getRelativeSeat(), packet->multiple);
    // Must be set before showJB, which gives up while the value is still -1.
    p->m_jbMultiple = packet->multiple;
    // Clears the marks at every taken seat on each such message, before the own bubble goes up.
    for (int seat = 0; seat < SceneGame::kSeatCount; ++seat)
        if (seatPlayer(seat)) hideFlag(play, seat);
    if (p == myself()) {
        play->m_pWJiaBei->setVisible(false);
        play->showJB(p);
    }
    GamePlayer* me = myself();
    decided(play, p, MSG::kMultiple, packet->GetPacketID(), me && me->m_jbMultiple != -1,
            " 0 SCFollowHandle: BlockProcess(1000)", " SCFollowHandle: BlockProcess(1000)");
    TableNet::clearWatchdog();
    return 2;
}

// Takes over one player's finished hand. The type and m_boNiu, which is 1 for types 1 to 10, are
// settled before showNN, because it places the badge by them.
int SCGroupCardHandle::Execute(SCGroupCard* packet, Player*) {
    ScenePlay* play = tableOr(packet);
    if (!play) return 2;
    GamePlayer* p = byId(packet->userId);
    // 1: an unknown player or a hand shown already.
    if (!p || p->m_nnType != -1) {
        TableNet::release(packet->GetPacketID());
        return 2;
    }
    // 2
    play->m_pWJiaBei->setVisible(false);
    // The server's type, which can still change below: a type 0 hand of a player other than the
    // banker becomes 15 if no card counts 10. Points 1, 1, 2, 3, 4 give 15, while a hand with a
    // ten stays 0.
    p->m_nnType = packet->cardType;
    for (int i = 0; i < 5; ++i) p->m_Hand[i] = packet->cards[i];
    p->m_nHandCount = 5;
    // 3
    if (p != play->m_banker && packet->cardType == 0 && !hasTenCard(packet->cards)) p->m_nnType = 15;
    // 4
    p->m_boNiu = p->m_nnType >= 1 && p->m_nnType <= 10 ? 1 : 0;
    // 5
    if (p == myself()) {
        hideRoundButtons(play);
        play->showNN(p, 0);
    }
    GamePlayer* me = myself();
    decided(play, p, MSG::kGroup, packet->GetPacketID(), me && me->m_nnType != -1,
            " 0 SCGroupCardHandle: BlockProcess(1000)", "  SCGroupCardHandle: BlockProcess(1000)");
    TableNet::clearWatchdog();
    return 2;
}

// Stores a player's real cards ahead of the normal course. Setting m_boShown keeps a later
// SCCompareCardHandle from overwriting the own ones.
int SCShowCardsHandle::Execute(SCShowCards* packet, Player*) {
    engine::log(" SCShowCardsHandle ");
    if (!tableOr(packet)) return 2;
    if (GamePlayer* p = byId(packet->userId)) {
        p->m_btCardsShown = 1;
        p->m_nHandCount = 5;
        for (int i = 0; i < 5; ++i) p->m_Hand[i] = packet->cards[i];
        p->m_boShown = 1;
    }
    TableNet::release(packet->GetPacketID());
    TableNet::clearWatchdog();
    return 2;
}

int SCReconnectHandle::Execute(SCReconnect* packet, Player*) {
    engine::log(" SCReconnectHandle ");
    ScenePlay* play = tableOr(packet);
    if (!play) return 2;
    GamePlayer* me = myself();
    // The table treats relative seat 0 as the own place, so this is put right before anything is
    // laid out by seat.
    if (me && me->getUserInfo().seat != 0) me->setRelativeSeat(0);
    play->setTableState(packet->state);
    if (packet->state != 0) {
        // A state other than 0 means a round is running, so all seated players count as taking
        // part and the deal as done.
        for (int seat = 0; seat < SceneGame::kSeatCount; ++seat)
            if (GamePlayer* p = seatPlayer(seat)) p->m_btInRound = 1;
        play->m_boDealt = 1;
    }
    // Comes after the state and the round marks, so the player is restored into a table that
    // already has them.
    if (me) me->reconnect(packet);
    TableNet::hold(1000);
    TableNet::clearWatchdog();
    return 2;
}

// Closes the round in a fixed order: the picks go first, then the result is shown, and only then
// are the seats' marks and flags reset.
int SCGameOverHandle::Execute(SCGameOver* packet, Player*) {
    engine::log(" SCGameOverHandle ");
    ScenePlay* play = tableOr(packet);
    if (!play) return 2;
    // 2
    play->onCancleAOCardClick(nullptr, engine::Vec2());
    play->clearPicks();
    // 3
    play->gameOver(packet->result);
    // 4
    GamePlayer* me = myself();
    for (int seat = 0; seat < SceneGame::kSeatCount; ++seat) {
        GamePlayer* p = seatPlayer(seat);
        if (!p) continue;
        if (ImgFlag* f = play->getFlag(seat)) f->m_pLbText->setCaption("");
        if (p == me) hideRoundButtons(play);
        // Reset after gameOver has run, so gameOver still sees the value of the round just played.
        p->m_boNiu = 0;
    }
    // 5
    engine::log("items  == %d", packet->result.count);
    // 6
    if (play->m_boAuto == 1) {
        engine::log("自动继续");
        // Runs only while automatic play is on.
        play->TuoGuan(3);
    }
    // 7
    play->m_msgPhase = 0;
    TableNet::clearWatchdog();
    return 2;
}

// Shows or hides the automatic-play overlay and passes the state on to whichever table is current.
// Neither has to exist.
int SCAutoOutCardHandle::Execute(SCAutoOutCard* packet, Player*) {
    CommonLayout* common = CommonLayout::singleton();
    WAutoOutCard* overlay = common ? common->m_pAutoOutCard : nullptr;
    if (overlay) {
        if (packet->state != 0) {
            overlay->setVisible(true);
            overlay->show();
        } else {
            overlay->hide();
        }
    }
    // The table gets the value turned round: 0 for state 1, and 1 for any other state.
    if (SceneGame* table = SceneGame::tableScene()) table->autoOutCardState(packet->state == 1 ? 0 : 1);
    return 2;
}

}  // namespace Packets

/*
 * Runs the room scene where a player waits for opponents or for a match, between the hall and a
 * table. initialize() makes the controls once, load() reads a layout section into them, and
 * openScene() needs that reading done before it picks the background and the ordinary or
 * tournament arrangement. m_nMatchId and m_nMatchState steer most branches: 0 means no match, and
 * ids from 100 on count as queued without an answer from the server. visit() renews countdown,
 * tips and clock on separate timers. The queue box and the return button just send packets;
 * queueAnswered() and setQueueLen() then set what the queue controls show.
 */
#include "SceneRoom.h"

#include <cstdio>
#include <cstdlib>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "Table/GamePlayer.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LSpriteEngine.h"
#include "LUIManager.h"
#include "LayoutParts.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "NetManager.h"
#include "Packets/RoomPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneHall.h"
#include "SceneManager.h"
#include "Shop/WBag.h"
#include "Shop/WShop.h"
#include "StringUtil.h"
#include "Table/SceneGame.h"
#include "Table/WPlayerFace.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMatchList.h"
#include "WMatchPlayerList.h"
#include "WMerchantDlg.h"
#include "WMsgBox.h"
#include "WMsgBoxInput.h"
#include "WNetBattery.h"
#include "WPlayerInfo.h"
#include "WRoomAnimation.h"
#include "WRoomDesc.h"
#include "WRoomList.h"
#include "engine/Log.h"

using namespace layoutparts;

namespace {

// The waits are tested with >, so 999 lets a refresh run from 1000 ms on, 4999 from 5000 ms and
// 19999 from 20000 ms.
constexpr uint32_t kCountdownMs = 999;
constexpr uint32_t kTipMs = 4999;
constexpr uint32_t kClockMs = 19999;
// Goes out as the room index of CSEnterRoom when the player wants the hall instead of a room.
constexpr uint16_t kToHall = 0xFFFF;

// Cut to 32 bits on purpose of subtraction: the difference of two such ticks stays right across
// the wrap, as 5 - 0xFFFFFFFB gives 10.
uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }

void place(LControl* c, const engine::Vec2& p) {
    if (c) c->setPosition(p);
}
// Without a section, out keeps the value it had.
void point(engine::ValueMap* s, const char* key, engine::Vec2& out) {
    if (s) LPlistReader::readPoint(*s, key, out);
}

CommonLayout* layout() { return CommonLayout::singleton(); }

// The ranking list is held by CommonLayout and not by this scene, so it can be null and callers
// test it on each use.
WMatchPlayerList* ranking() {
    CommonLayout* l = layout();
    return l ? l->m_pMatchPlayerList : nullptr;
}

} // namespace

SceneRoom* SceneRoom::create() { return createHeld<SceneRoom>(); }

// The initialised state is checked on each call, not just the first, so a room that has lost it is
// set up again while the same object stays in use.
SceneRoom* SceneRoom::singleton() {
    static SceneRoom* room = nullptr;
    if (!room) room = create();
    if (room && !room->isInitialized()) room->initialize();
    return room;
}

// The section name set here is what openScene() hands to load() until load() is called with
// another name.
SceneRoom::SceneRoom() {
    m_sSectionName = "room";
    m_nStatPageId = 2;
}

SceneRoom::~SceneRoom() = default;

void SceneRoom::onEnter() { GameScene::onEnter(); }
void SceneRoom::onExit() { GameScene::onExit(); }
void SceneRoom::finalize() {
    GameScene::finalize();
    // A later initialise lays the scene out again.
    m_bLoaded = false;
}

void SceneRoom::initialize() {
    LUIManager* manager = getUIManager();
    GameScene::initialize();
    if (manager) manager->setName("Room");
    if (m_pBack) return;  // the controls are made once; a later initialise only lays out again

    m_pBack = LWindow::create();
    if (manager) manager->addControl(m_pBack);
    m_pClock = adopt(LWindow::create(), m_pBack);
    m_pClock->setCanTouch(false);
    m_pNetBattery = adopt(WNetBattery::create(), m_pClock);
    if (m_pNetBattery && UIConfig::singeton()->verType == 1) m_pNetBattery->setVisible(false);
    m_pLbTime = adopt(LLabelTTF::create(), m_pClock);

    m_pTop = adopt(LWindow::create(), m_pBack);
    m_pMjTable = adopt(LWindow::create(), m_pBack);
    m_pMjTable->setVisible(false);
    m_pNextP = adopt(LImage::create(), m_pBack);
    m_pFrontP = adopt(LImage::create(), m_pBack);
    m_pTowordsP = adopt(LImage::create(), m_pBack);
    m_pImgState = adopt(LImage::create(), m_pBack);
    for (LImage* i : {m_pNextP, m_pFrontP, m_pTowordsP, m_pImgState}) i->setVisible(false);
    m_pRoomAnimation = adopt(WRoomAnimation::create(), m_pBack);
    if (m_pRoomAnimation) m_pRoomAnimation->setCanTouch(false);
    m_pRoomDesc = adopt(WRoomDesc::create(), m_pBack);
    m_pLbRoomName = adopt(LLabelTTF::create(), m_pBack);
    m_pLbRoomRate = adopt(LLabelTTF::create(), m_pBack);
    // The countdown label hangs under the state label, and that under the description, so hiding
    // m_pRoomDesc in applyMatchLayout() takes both texts off the screen.
    m_pLbMatchState = adopt(LLabelTTF::create(), m_pRoomDesc);
    m_pLbMatchDownTime = adopt(LLabelTTF::create(), m_pLbMatchState);
    m_pLbRoomHint = adopt(LLabelTTF::create(), m_pBack);
    m_pChkQueue = adopt(LCheckBox::create(this, &SceneRoom::onChkQueueClick), m_pBack);
    m_pBtnReturn = adopt(LButton::create(this, &SceneRoom::onToHallClick), m_pBack);
    // The list is shared, and a node can have one parent at a time, so it is attached here only
    // while it has none.
    if (WMatchPlayerList* list = ranking())
        if (!list->getParent()) m_pBack->addChild(list);
    m_pLbTips = adopt(LLabelTTF::create(), m_pBack);
    m_pLbTips->setVisible(false);
    m_pFace = adopt(WPKPlayerFace::create(), m_pBack);
    if (m_pFace) {
        // The touch handler sits on the head picture inside the face, so a tap beside the picture
        // does not reach onPlayerFaceClick through it.
        if (LImage* head = m_pFace->getHeadPic()) head->setOnTouches(this, nullptr, nullptr, &SceneRoom::onPlayerFaceClick);
        m_pFace->setLight(false, -1);
        m_pFace->setSeat(0);
        m_pFace->setOwnGold(true);
    }
    m_pHeadBox = adopt(LWindow::create(), m_pBack);
    m_pHeadBox->setCanTouch(false);
    m_pHeadBg = adopt(LImage::create(), m_pHeadBox);
    m_pHeadPic = adopt(LImage::create(), m_pHeadBox);
    m_pImgNameBg = adopt(LImage::create(), m_pHeadBox);
    m_pLbNickname = adopt(LLabelTTF::create(), m_pHeadBox);
    m_pImgGoldBg = adopt(LImage::create(), m_pHeadBox);
    m_pLbGold = adopt(LLabelTTF::create(), m_pHeadBox);
    m_pImgOrdBg = adopt(LImage::create(), m_pHeadBox);
    m_pLbOrd = adopt(LLabelTTF::create(), m_pHeadBox);
    if (Player* me = PlayerManager::Myself()) m_pLbNickname->setCaption(me->getUserInfo().nickname);

    m_pPlayerInfo = WPlayerInfo::create();
    if (manager) {
        if (m_pPlayerInfo && !manager->hasControl(m_pPlayerInfo)) manager->addControl(m_pPlayerInfo);
        if (CommonLayout* l = layout()) {
            // The cast gives null for a window that was not made, which passes it over. The
            // hasControl test keeps a shared window from being entered twice in this manager.
            auto add = [manager](engine::Node* w) {
                if (auto* c = dynamic_cast<LControl*>(w))
                    if (!manager->hasControl(c)) manager->addControl(c);
            };
            add(reinterpret_cast<engine::Node*>(l->m_pBag));
            add(l->m_pMerchantDlg);
            add(reinterpret_cast<engine::Node*>(l->m_pDiploma));
            add(reinterpret_cast<engine::Node*>(l->m_pTreasureBox));
            add(reinterpret_cast<engine::Node*>(l->m_pGiftBagCentre));
            add(reinterpret_cast<engine::Node*>(l->m_pReliefMsgBox));
            add(reinterpret_cast<engine::Node*>(l->m_pMall));
            add(reinterpret_cast<engine::Node*>(l->m_pQuickGift));
            add(l->m_pMsgBox);
        }
        manager->setOnKeypadClicked(this, &SceneRoom::onKeypadBackClicked, &SceneRoom::onKeypadMenuClicked);
    }
}

// Reads the section into the controls that initialize() made, so it must run after it. A name that
// is not null becomes m_sSectionName and is used again by the next openScene(). Positions are
// copied right after their control is read, because applyMatchLayout() later moves those controls
// between two places.
void SceneRoom::load(const char* name) {
    if (isLoaded(name)) return;
    if (name) m_sSectionName = name;
    if (WMatchPlayerList* list = ranking()) list->readFromPlist(UIConfig::sharedDict(), "wPlayerList");
    engine::ValueMap* s = section(UIConfig::sharedDict(), m_sSectionName.c_str());
    if (!s) engine::log("SceneRoom: the layout holds no \"%s\" section", m_sSectionName.c_str());
    m_pBack->setFitScreen(integer(s, "isFitScreen") != 1);
    if (m_pFace) m_pFace->readFromPlist(s, "playerFace0");
    if (m_pPlayerInfo) m_pPlayerInfo->readFromPlist(s, "wPlayerInfo");
    if (m_pNetBattery) m_pNetBattery->readFromPlist(s, "netbattery");
    m_pClock->readFromPlist(s, "timeback");
    m_pLbTime->readFromPlist(s, "time");
    m_pBack->readFromPlist(s, "back");
    // Two backgrounds are kept: openScene() takes index 0 for room section 0 or a missing room
    // list, and index 1 for the other sections.
    m_sBackFile[0] = text(s, "backFile0");
    m_sBackFile[1] = text(s, "backFile1");
    m_pTop->readFromPlist(s, "wtop");
    if (m_pRoomAnimation) m_pRoomAnimation->readFromPlist(s, "wRoomAnimation");

    // The table drawing is optional in a layout. With it the three player marks are shown, while
    // m_pImgState is read but stays hidden; without it all of them are hidden, which also undoes
    // what an earlier section showed.
    if (engine::ValueMap* mj = section(s, "mjtable")) {
        m_pMjTable->readFromPlist(s, "mjtable");
        m_pMjTable->setVisible(true);
        m_pNextP->readFromPlist(mj, "nextp");
        m_pFrontP->readFromPlist(mj, "frontp");
        m_pTowordsP->readFromPlist(mj, "towordsp");
        for (LImage* i : {m_pNextP, m_pFrontP, m_pTowordsP}) i->setVisible(true);
        m_pImgState->readFromPlist(mj, "imgstate");
        m_pImgState->setVisible(false);
    } else {
        m_pMjTable->setVisible(false);
        for (LImage* i : {m_pNextP, m_pFrontP, m_pTowordsP, m_pImgState}) i->setVisible(false);
    }

    m_pChkQueue->readFromPlist(s, "chkQueue");
    // For the queue box and the room hint the layout position is the tournament place, and
    // ccpQueueRoom and ccpHintRoom give the ordinary one.
    m_queueHome = m_pChkQueue->getPosition();
    point(s, "ccpQueueRoom", m_queueRoom);
    m_pLbRoomName->readFromPlist(s, "lbRoomName");
    m_pLbRoomRate->readFromPlist(s, "lbRoomRate");
    m_pLbTips->readFromPlist(s, "lbTips");
    // Here it is the other way round: the layout positions of name and tips serve while the
    // description is hidden, and ccpRoomName and ccpTips serve while it is shown.
    m_roomNameHome = m_pLbRoomName->getPosition();
    m_tipsHome = m_pLbTips->getPosition();
    if (m_pRoomDesc) m_pRoomDesc->readFromPlist(s, "imgDesc");
    m_pLbMatchState->readFromPlist(s, "lbMatchState");
    m_pLbMatchDownTime->readFromPlist(s, "lbMatchDownTime");
    m_pLbRoomHint->readFromPlist(s, "lbRoomHint");
    m_hintHome = m_pLbRoomHint->getPosition();
    point(s, "ccpHintRoom", m_hintRoom);
    point(s, "ccpRoomName", m_roomNamePoint);
    point(s, "ccpTips", m_tipsPoint);
    m_pBtnReturn->readFromPlist(s, "btnReturn");
    m_pHeadBox->readFromPlist(s, "headBox");

    LControl* headParts[] = {m_pHeadBg, m_pLbNickname, m_pLbOrd, m_pImgNameBg, m_pImgOrdBg, m_pHeadPic, m_pLbGold, m_pImgGoldBg};
    if (engine::ValueMap* box = section(s, "headBox")) {
        // The parts are shown again before reading, since a section without "headBox" loaded
        // earlier would have left them hidden.
        for (LControl* c : headParts) c->setVisible(true);
        // The frame is the one part tested for its own entry and hidden when that is missing; the
        // others are read in any case.
        if (hasDict(box, "headbg")) {
            m_pHeadBg->readFromPlist(box, "headbg");
            m_pHeadBg->setCanTouch(false);
        } else {
            m_pHeadBg->setVisible(false);
        }
        m_pLbNickname->readFromPlist(box, "nikename");
        m_pLbGold->readFromPlist(box, "gold");
        m_pLbOrd->readFromPlist(box, "lbOrd");
        m_pImgNameBg->readFromPlist(box, "imgNameBg");
        m_pImgGoldBg->readFromPlist(box, "imgGoldBg");
        m_pImgOrdBg->readFromPlist(box, "imgOrdBg");
        m_pHeadPic->readFromPlist(box, "headPic");
    } else {
        for (LControl* c : headParts) c->setVisible(false);
    }
    // Must follow the read of "headPic", or the picture named by the layout would replace the
    // player's own.
    if (Player* me = PlayerManager::Myself())
        if (!me->getHeadPath().empty()) m_pHeadPic->loadImage(me->getHeadPath().c_str());

    // Cleared first so that a second load does not double the tips. The keys count up from "0" and
    // reading ends at the first missing or empty one: with "0", "1" and "3" present, two tips are
    // taken.
    m_vTips.clear();
    if (engine::ValueMap* tips = section(UIConfig::sharedConfig(), "tips"))
        for (int i = 0;; ++i) {
            std::string tip = text(tips, std::to_string(i).c_str());
            if (tip.empty()) break;
            m_vTips.push_back(tip);
        }
    m_bLoaded = true;
}

// Moves the shared controls between the ordinary and the tournament places recorded by load(), so
// load() has to come first. The tournament branch leaves the visibility of the ranking list and of
// m_pTop alone; openScene() sets that of the list before calling here.
void SceneRoom::applyMatchLayout(bool tournament) {
    WMatchPlayerList* list = ranking();
    if (!tournament) {
        place(m_pLbRoomHint, m_hintRoom);
        place(m_pChkQueue, m_queueRoom);
        if (m_pRoomDesc) m_pRoomDesc->setVisible(false);
        if (list) list->setVisible(false);
        m_pTop->setVisible(true);
    } else {
        if (m_pRoomDesc) m_pRoomDesc->setVisible(true);
        place(m_pLbRoomHint, m_hintHome);
        place(m_pChkQueue, m_queueHome);
    }
    if (list) list->refreshTableOrd();
    // Asks whether the description is really shown instead of testing the flag again: if none
    // could be made, name and tips keep their home places and the rate stays visible even in a
    // tournament.
    if (m_pRoomDesc && m_pRoomDesc->isVisible()) {
        place(m_pLbRoomName, m_roomNamePoint);
        place(m_pLbTips, m_tipsPoint);
        m_pLbRoomRate->setVisible(false);
    } else {
        place(m_pLbRoomName, m_roomNameHome);
        place(m_pLbTips, m_tipsHome);
        m_pLbRoomRate->setVisible(true);
    }
}

void SceneRoom::openScene() {
    GameScene::openScene();
    // The queue state does not survive a reopening; for ids from 100 on it is set again further
    // down.
    m_bQueued = false;
    // Has to precede the lines below, which use the background files and the positions it reads.
    load(m_sSectionName.c_str());
    SceneHall* hall = SceneHall::singleton();
    WRoomList* rooms = hall ? hall->getRoomList() : nullptr;
    const std::string& back = m_sBackFile[rooms && rooms->m_btSection != 0 ? 1 : 0];
    // An empty entry leaves the background that "back" gave in the layout.
    if (!back.empty()) m_pBack->setFileName(back.c_str());

    Player* me = PlayerManager::Myself();
    if (m_pFace) m_pFace->setPlayer(me);
    if (me) {
        // initialize() set the nickname just once and load() may return early, so name and head
        // picture are renewed on each opening.
        m_pLbNickname->setCaption(me->getUserInfo().nickname);
        if (!me->getHeadPath().empty()) m_pHeadPic->loadImage(me->getHeadPath().c_str());
    }
    refreshGoldCaption();
    m_pLbOrd->setCaption("");
    m_pImgOrdBg->setVisible(false);

    if (WMatchPlayerList* list = ranking()) {
        list->setVisible(m_nMatchId != 0);
        list->applyParked();
    }
    // From id 100 on the player already takes part, so the box is checked without sending CSQueue.
    if (m_nMatchId >= 100) {
        m_pChkQueue->setChecked(true);
        m_bQueued = true;
    }
    // Id 0 is ordinary in any state. Id 50 is ordinary in state 1 but gets the tournament places
    // in state 2. Id 100 gets them in every state.
    bool ordinary = m_nMatchId == 0 || (m_nMatchId < 100 && m_nMatchState != 2);
    applyMatchLayout(!ordinary);
}

void SceneRoom::closeScene() {
    // The list is emptied only on the way to the hall. When another scene follows, such as a
    // table, it is just hidden below and keeps its players for the return.
    if (SceneManager::nextScene() == SceneHall::singleton())
        if (WMatchPlayerList* list = ranking()) {
            list->clearMatchPlayers();
            list->clearNikenameCache();
            list->dropParked();
        }
    if (WMatchPlayerList* list = ranking()) list->setVisible(false);
    GameScene::closeScene();
}

// A hidden room returns before touching its timers, so captions that fell due meanwhile are
// renewed on the first frame shown again. The sprite engine is updated before the controls are
// visited and visited after them, which puts its sprites on top.
void SceneRoom::visit() {
    if (!isVisible()) return;
    LSpriteEngine::singleton()->update();
    uint32_t now = runTick();
    // The timer advances only while the label is visible; once it appears after a longer pause,
    // the test passes at once and no stale time stays up.
    if (m_pLbMatchState && m_pLbMatchState->isVisible() && now - m_nCountdownTick > kCountdownMs) {
        m_nCountdownTick = now;
        updateMatchState();
    }
    if (m_pLbTips && m_pLbTips->isVisible() && now - m_nTipTick > kTipMs) {
        m_nTipTick = now;
        updateTips();
    }
    // m_bClockShown is false until the first updateTime(), so the clock is filled on the first
    // frame instead of after 20 seconds.
    if (!m_bClockShown || now - m_nClockTick > kClockMs) updateTime();
    GameScene::visit();
    LSpriteEngine::singleton()->visit();
    LSpriteEngine::singleton()->dead();
}

// ---- captions --------------------------------------------------------------------------------

void SceneRoom::setGoldCaption(const char* text) {
    if (m_pLbGold && text) m_pLbGold->setCaption(text);
}

void SceneRoom::refreshGoldCaption() {
    if (CommonLayout* l = layout()) setGoldCaption(l->roomGoldCaption().c_str());
}

// Days appear only from 86400 seconds on, and negative input counts as 0. For 93784: d is 1, h is
// 26 - 24 = 2, m is 1563 % 60 = 3 and sec is 4, giving "01天02:03:04"; 3661 gives "01:01:01".
std::string SceneRoom::countdownText(int s) {
    if (s < 0) s = 0;
    int d = s / 86400;
    int h = s / 3600 - 24 * d;
    int m = s / 60 % 60;
    int sec = s % 60;
    char buffer[40];
    if (d >= 1)
        std::snprintf(buffer, sizeof buffer, "%.2d天%.2d:%.2d:%.2d", d, h, m, sec);
    else
        std::snprintf(buffer, sizeof buffer, "%.2d:%.2d:%.2d", h, m, sec);
    return buffer;
}

void SceneRoom::updateMatchState() {
    long long s;
    // Two clocks are in use. Ids from 100 on measure against the match's calendar time; lower ids
    // count kRestSeconds down from the tick in matchInfo.changeTick, which does not depend on the
    // calendar clock.
    if (m_nMatchId >= 100)
        s = static_cast<long long>(matchInfo.matchTime) - TimeManager::singleton()->GetANSITime();
    else
        s = kRestSeconds - static_cast<long long>((runTick() - matchInfo.changeTick) / 1000);
    // In states 2 and 3 a match time that has passed is shown as time elapsed: matchTime 1000 at
    // time 1090 gives -90, shown as 00:01:30. In other states a negative value is cut to 0 below.
    if (m_nMatchId >= 100 && (m_nMatchState == 2 || m_nMatchState == 3)) s = std::llabs(s);
    if (s < 0) s = 0;
    // The bound keeps the cast to int below from changing the value.
    if (s > INT32_MAX) s = INT32_MAX;
    if (m_pLbMatchDownTime) m_pLbMatchDownTime->setCaption(countdownText(static_cast<int>(s)).c_str());
}

void SceneRoom::updateTips() {
    // The empty test also guards the modulo below against a division by zero. The pick is random,
    // so the same tip can come twice in a row.
    if (m_vTips.empty() || !m_pLbTips) return;
    m_pLbTips->setCaption(m_vTips[static_cast<size_t>(lrand48()) % m_vTips.size()].c_str());
}

void SceneRoom::updateTime() {
    // The last four decimal digits hold hour and minute: a value ending in 1405 gives hm 1405,
    // then 14 and 05, shown as "14:05".
    unsigned hm = TimeManager::singleton()->Time2DWORD() % 10000;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2u:%.2u", hm / 100, hm % 100);
    if (m_pLbTime) m_pLbTime->setCaption(buffer);
    // Stored here and not in visit(), so that a direct call restarts the wait as well.
    m_nClockTick = runTick();
    m_bClockShown = true;
}

// ---- queue -----------------------------------------------------------------------------------

void SceneRoom::onChkQueueClick(LControl* sender, const engine::Vec2&) {
    // The box shows only what the server confirms.
    if (auto* box = dynamic_cast<LCheckBox*>(sender)) box->setChecked(!box->isChecked());
    // No field is set to say join or leave; the click sends the same request either way, and the
    // state given to queueAnswered() tells which one holds.
    Packets::CSQueue m;
    NetManager::SendPacket(&m);
}

void SceneRoom::queueAnswered(uint8_t state) {
    // A match from id 100 on ignores state and stays queued. For the rest, state 1 means queued
    // and any other value means not, and the room animation follows it.
    if (m_nMatchId >= 100) {
        m_pChkQueue->setChecked(true);
        m_bQueued = true;
    } else {
        m_bQueued = state == 1;
        m_pChkQueue->setChecked(m_bQueued);
        if (m_pRoomAnimation) m_pRoomAnimation->Runing(m_bQueued);
    }
    m_pLbTips->setVisible(m_bQueued);
    updateTips();
    // Called with the length already stored, just to rebuild the hint, whose wording depends on
    // m_bQueued; the flag must therefore be set before this line.
    setQueueLen(m_nQueueLen);
}

void SceneRoom::setQueueLen(int n) {
    m_nQueueLen = n;
    // Below 100 the number is stored but not shown; the hint depends on the queue flag alone.
    if (m_nMatchId < 100) {
        m_pLbRoomHint->setCaption(m_bQueued ? "请稍候，正在为您寻找合适对手..." : "请点击【准备】开始游戏");
        return;
    }
    m_bQueued = true;
    m_pChkQueue->setChecked(true);
    // In state 2 the hint that stands is left untouched.
    if (m_nMatchState == 2) return;
    char counts[32];
    // With n 12 and a limit of 32 the hint reads "参赛人数：12 / 32(已参赛)".
    std::snprintf(counts, sizeof counts, "%d / %d", n, matchInfo.playerLimit);
    m_pLbRoomHint->setCaption((std::string("参赛人数：") + counts + "(已参赛)").c_str());
}

// ---- leaving ---------------------------------------------------------------------------------

void SceneRoom::onToHallClick(LControl*, const engine::Vec2&) {
    // Leaving is sent as a room entry with a special index. The scene is not changed here; the
    // player stays in the room for now.
    Packets::CSEnterRoom m;
    m.roomIndex = kToHall;
    NetManager::SendPacket(&m);
}

// Someone seated in a running game is asked first, and onAskLeavePlayReturn() carries on from the
// answer. Others leave at once by one of the two packets below.
void SceneRoom::askLeavePlay() {
    Player* me = PlayerManager::Myself();
    if (me && me->getUserInfo().seat != 0 && me->m_btPlaying) {
        if (CommonLayout* l = layout())
            if (l->m_pMsgBox)
                l->m_pMsgBox->showMsg("您当前正处于游戏中，离开游戏将会受到锁定账号一段时间或扣分处理。是否确定要离开游戏？",
                                      true, true, this, &SceneRoom::onAskLeavePlayReturn);
        return;
    }
    // Without a match, or when this room is the running scene, the way leads to the hall. In a
    // match at another scene only the table is left.
    if (m_nMatchId == 0 || SceneManager::scene() == this) {
        onToHallClick(nullptr, engine::Vec2());
    } else {
        Packets::CSLeaveTable m;
        NetManager::SendPacket(&m);
    }
}

void SceneRoom::onAskLeavePlayReturn(LControl* sender) {
    GameScene* table = SceneGame::tableScene();
    // The box may be answered after the table scene has gone, in which case the answer no longer
    // applies.
    if (!table || SceneManager::scene() != table) return;
    auto* box = dynamic_cast<WMsgBox*>(sender);
    if (!box || box->getModalResult() != 1) return;
    Player* me = PlayerManager::Myself();
    // Seat and playing state are tested again because the game may have ended while the box was
    // open. If it still runs, the connection is closed and the login scene follows; if it has
    // ended, the usual CSLeaveTable further down is enough.
    if (me && me->getUserInfo().seat != 0 && me->m_btPlaying) {
        if (SceneLogin* login = SceneLogin::singleton()) {
            if (WLogin* w = login->getLogin()) w->setConnected(false);
            NetManager::Singleton()->Close();
            SceneManager::changeScene(login);
        }
        return;
    }
    Packets::CSLeaveTable m;
    NetManager::SendPacket(&m);
}

// One press closes one window, the bag before the shop; with neither open the key acts like the
// return button.
void SceneRoom::onKeypadBackClicked(LUIManager*) {
    CommonLayout* l = layout();
    if (l && l->m_pBag && reinterpret_cast<engine::Node*>(l->m_pBag)->isVisible()) {
        reinterpret_cast<engine::Node*>(l->m_pBag)->setVisible(false);
        return;
    }
    if (l && l->getShop() && reinterpret_cast<engine::Node*>(l->getShop())->isVisible()) {
        reinterpret_cast<engine::Node*>(l->getShop())->setVisible(false);
        return;
    }
    onToHallClick(nullptr, engine::Vec2());
}

// Registered together with the back handler in initialize(); the menu key has no effect in this
// room.
void SceneRoom::onKeypadMenuClicked(LUIManager*) {}

void SceneRoom::onPlayerFaceClick(LControl* sender, const engine::Vec2&) {
    playEffect("mouseenter");
    if (!sender || !sender->getParent() || !m_pPlayerInfo) return;
    // Only an own player that is a GamePlayer can be shown; otherwise the tap plays its sound and
    // nothing opens.
    if (auto* me = dynamic_cast<GamePlayer*>(PlayerManager::Myself())) m_pPlayerInfo->showPlayer(me, engine::Vec2());
}

// ---- giving ----------------------------------------------------------------------------------

void SceneRoom::askGive() {
    CommonLayout* l = layout();
    if (!l) return;
    // The merchant window is hidden first so that it does not stay open along with the name input.
    if (l->m_pMerchantDlg) l->m_pMerchantDlg->setVisible(false);
    if (!l->m_pMsgBoxInput) return;
    // The input box lives in the hall's manager; the running scene needs it in its own.
    if (GameScene* running = SceneManager::scene())
        if (LUIManager* manager = running->getUIManager())
            if (!manager->hasControl(l->m_pMsgBoxInput)) manager->addControl(l->m_pMsgBoxInput);
    l->m_pMsgBoxInput->showMsg("请输入赠送人昵称：", this, &SceneRoom::onAskGive);
}

void SceneRoom::onAskGive(LControl*) {
    CommonLayout* l = layout();
    // Going on without isOK() would send a name the player had cancelled.
    if (!l || !l->m_pMsgBoxInput || !l->m_pMsgBoxInput->isOK()) return;
    Packets::CSInputData m;
    std::string gbk = u2g(l->m_pMsgBoxInput->getInputText());
    // The size limit cuts a name that is too long for the packet field and keeps the closing zero.
    std::snprintf(m.text, sizeof m.text, "%s", gbk.c_str());
    NetManager::SendPacket(&m);
}

void SceneRoom::showRoomHint(const std::string& text) {
    std::string lines = text;
    // Text arrives with a backslash where a line should break: "a\b" is shown as a over b. The
    // work is done on a copy, so the caller's string stays as it was.
    for (char& c : lines)
        if (c == '\\') c = '\n';
    if (m_pLbRoomHint) m_pLbRoomHint->setCaption(lines.c_str());
}

// ---- prizes ----------------------------------------------------------------------------------

void SceneRoom::needShowMatchPrize() {
    // Prizes are wanted in states 1 and 2 of a match only. Lines already held by WMatchList are
    // shown without a request; otherwise the server is asked, and the lines have to come in later
    // through showMatchPrize().
    if (m_nMatchId == 0 || (m_nMatchState != 1 && m_nMatchState != 2)) return;
    if (const std::vector<std::string>* lines = WMatchList::shared()->getMatchPrize(m_nMatchId)) {
        showMatchPrize(*lines);
        return;
    }
    Packets::CSMatchPrize m;
    m.matchId = m_nMatchId;
    NetManager::SendPacket(&m);
}

void SceneRoom::showMatchPrize(const std::vector<std::string>& lines) {
    if (m_pRoomDesc) m_pRoomDesc->showMatchPrize(lines);
}

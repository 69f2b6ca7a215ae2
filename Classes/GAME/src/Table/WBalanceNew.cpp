/*
 * Turns a stored round result into the settlement panel and leads the player on from it.
 * setResult() has to come before showBalance(), which decides win or loss, fills the panel and its
 * rows and notes the tick. From then on visit() drives the rest: the pending animation, the pop-up
 * scaling, the countdown and, when that runs out, the handler of the continue button. The layout
 * readers share readChildren(), which reads the whole entry, one child or the window's own keys.
 * m_btWon picks the panel picture, row picture, gold font and animation pair, so it is settled
 * before they are used.
 */
#include "WBalanceNew.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "CreateHeld.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WRoomList.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "PKCardSprite.h"
#include "Packets/BullLuckPackets.h"
#include "Packets/RoomPackets.h"
#include "PlayerManager.h"
#include "Reward/WNiuqiBox.h"
#include "ScenePlay.h"
#include "StringUtil.h"
#include "TableNet.h"
#include "TableRoomLink.h"
#include "TimeManager.h"
#include "WTableControlPanel.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Log.h"
#include "engine/Parse.h"

namespace {
const char* const kNiuNames[16] = {"没牛", "牛一", "牛二", "牛三", "牛四", "牛五", "牛六", "牛七",
                                   "牛八", "牛九", "牛牛", "银牛", "金牛", "五小牛", "炸弹", "免检"};

// Cut to unsigned, so the difference of two readings stays right even when the count wraps between
// them.
unsigned now() { return static_cast<unsigned>(TimeManager::singleton()->RunTick()); }

std::string str(engine::ValueMap* dict, const char* key) { return dict ? LPlistReader::getString(*dict, key) : ""; }

// Null while there is no hall; showBalance() then reports no low gold and boShowToHigher() offers
// no room.
WRoomList* roomList() {
    SceneHall* hall = SceneHall::singleton();
    return hall ? hall->getRoomList() : nullptr;
}
} // namespace

WBalanceNew* WBalanceNew::create() { return createHeld<WBalanceNew>(); }

WBalanceNew::WBalanceNew() = default;

WBalanceNew::~WBalanceNew() {
    for (engine::Armature* a : m_pAni)
        if (a) a->release();
    if (m_pBtnShare && !m_pBtnShare->getParent()) m_pBtnShare->giveUpCreationReference();
}

bool WBalanceNew::init() {
    if (!LWindow::init()) return false;
    m_btAction = 0;
    m_pBack = LWindow::create();
    // The panel sits at 10 so that the even armatures (1) are drawn behind it and the odd ones
    // (800) in front; the hint and the low-gold panel at 20 lie between.
    addChild(m_pBack, 10);
    for (LWindow*& t : m_pTitle) {
        t = LWindow::create();
        m_pBack->addChild(t);
    }
    m_pExp0 = LImage::create();
    m_pBack->addChild(m_pExp0);
    m_pExp1 = LImage::create();
    m_pBack->addChild(m_pExp1);
    m_pLbExp = LLabelTTF::create();
    m_pBack->addChild(m_pLbExp);
    m_pLbLevel = LLabelTTF::create();
    m_pBack->addChild(m_pLbLevel);
    m_pHeadFrame = LWindow::create();
    m_pBack->addChild(m_pHeadFrame);
    m_pHead = LImage::create();
    m_pBack->addChild(m_pHead);
    m_pMyGold = LLabelBMFont::create();
    m_pBack->addChild(m_pMyGold);
    m_pNNType = LLabelBMFont::create();
    m_pBack->addChild(m_pNNType);
    m_pList = LListView::create();
    m_pBack->addChild(m_pList);
    m_pBankerFlag = LWindow::create();
    m_pBack->addChild(m_pBankerFlag);
    m_pBtnReturn = LButton::create(this, &WBalanceNew::onBtnReturnClick);
    m_pBack->addChild(m_pBtnReturn);
    m_pBtnContinue = LButton::create(this, &WBalanceNew::onBtnContinueClick);
    m_pBack->addChild(m_pBtnContinue);
    m_pBtnByGold = LButton::create(this, &WBalanceNew::onBtnContinueClick);
    m_pBack->addChild(m_pBtnByGold);
    m_pBtnByNiuqi = LButton::create(this, &WBalanceNew::onBtnContinueClick);
    m_pBack->addChild(m_pBtnByNiuqi);
    m_pType0 = LWindow::create();
    m_pBtnByGold->addChild(m_pType0);
    m_pType1 = LWindow::create();
    m_pBtnByNiuqi->addChild(m_pType1);
    // The amounts only show: a tap on them is the button's.
    m_pType0->setCanTouch(false);
    m_pType1->setCanTouch(false);
    m_pLbCount0 = LLabelBMFont::create();
    m_pType0->addChild(m_pLbCount0);
    m_pLbCount1 = LLabelBMFont::create();
    m_pType1->addChild(m_pLbCount1);
    m_pLbTimer = LLabelBMFont::create();
    m_pBtnContinue->addChild(m_pLbTimer);
    m_pLbTimerNQ = LLabelBMFont::create();
    m_pBtnByNiuqi->addChild(m_pLbTimerNQ);
    m_pLbNQHint = LLabelTTF::create();
    // Added to the window, not to the panel, so the pop-up scaling in visit() leaves it alone.
    addChild(m_pLbNQHint, 20);
    m_pBtnToHigher = LButton::create(this, &WBalanceNew::onBtnToHigher);
    m_pBack->addChild(m_pBtnToHigher);
    m_pGoldLess = LImage::create();
    addChild(m_pGoldLess, 20);
    m_pBtnCZ = LButton::create(this, &WBalanceNew::onBtnCZClick);
    m_pGoldLess->addChild(m_pBtnCZ);
    for (LImage*& h : m_pHidden) {
        h = LImage::create();
        addChild(h, 20);
        h->setVisible(false);
    }
    m_pBtnShare = LButton::create();
    m_pBack->addChild(m_pBtnShare);
    m_pBtnByNiuqi->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.5f, 1.0f))));
    m_pLbTimer->setPosition(engine::Vec2(125, 15));
    m_pLbTimerNQ->setPosition(engine::Vec2(125, 15));
    for (int i = 0; i < 16; ++i) m_niuNames[i] = kNiuNames[i];
    setVisible(false);
    return true;
}

void WBalanceNew::readFromPlist(engine::ValueMap* dict, const char* key) { readLayout(dict, key); }

int WBalanceNew::readLayout(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return 0;
    // The visible flag is put back after the base read, so reading the layout again neither opens
    // nor closes the window.
    const bool shown = isVisible();
    LWindow::readFromPlist(dict, key);
    setVisible(shown);
    readChildren(s, nullptr);
    return 1;
}

bool WBalanceNew::readChild(engine::ValueMap* dict, const char* key, const char* child) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    // An empty child name is turned away here because readChildren() would take it as the request
    // for the own entries.
    if (!s || !child || !*child) return false;
    return readChildren(s, child);
}

void WBalanceNew::readOwn(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    const bool shown = isVisible();
    LWindow::readFromPlist(dict, key);
    setVisible(shown);
    readChildren(s, "");
}

// child: null for every entry, "" for the window's own entries alone, else that child entry.
bool WBalanceNew::readChildren(engine::ValueMap* s, const char* child) {
    bool read = false;
    const bool own = !child || !*child;
    // Names are distinct: once one child is read, or for the own entries alone, no other matches.
    // Their lengths sort most names out before their letters are compared.
    const std::string_view wanted = child ? child : "";
    // Answers whether an entry is to be read and records that one was. With the child btnShare it
    // refuses wBack and the other names, accepts btnShare and sets read; with an empty child it
    // accepts none, so the call from readOwn() returns false although the own keys are read.
    auto take = [&](std::string_view name) {
        if (!child) return read = true;
        if (wanted.empty() || read || wanted != name) return false;
        return read = true;
    };
    if (take("wBack")) m_pBack->readFromPlist(s, "wBack");
    if (take("wExpBack0")) m_pExp0->readFromPlist(s, "wExpBack0");
    if (take("wExpBack1")) {
        m_pExp1->readFromPlist(s, "wExpBack1");
        // showBalance() sets the width of the fill by the share of experience, so the picture must
        // neither size nor centre itself.
        m_pExp1->setAutoSize(false);
        m_pExp1->setCenter(false);
    }
    if (take("lbExp")) m_pLbExp->readFromPlist(s, "lbExp");
    if (take("lbLevel")) m_pLbLevel->readFromPlist(s, "lbLevel");
    if (take("headFrame")) m_pHeadFrame->readFromPlist(s, "headFrame");
    if (take("imgHead")) m_pHead->readFromPlist(s, "imgHead");
    if (take("myGoldFnt")) m_pMyGold->readFromPlist(s, "myGoldFnt");
    if (take("nnTypeFnt")) m_pNNType->readFromPlist(s, "nnTypeFnt");
    // 3
    if (take("imgBankerFlag")) {
        // The positions are rebuilt from scratch: pos0 is for the own player, pos1 for the first
        // row and so on. Reading stops at the first missing number, so a gap cuts off what
        // follows, and those past five are dropped.
        m_bankerPos.clear();
        if (engine::ValueMap* flag = getSectionByKey(s, "imgBankerFlag")) {
            m_pBankerFlag->readFromPlist(s, "imgBankerFlag");
            for (int i = 0; i < 64; ++i) {
                char k[16];
                std::snprintf(k, sizeof k, "pos%d", i);
                std::string p = LPlistReader::getString(*flag, k);
                if (p.empty()) break;
                if (static_cast<int>(m_bankerPos.size()) < kMaxBankerPos) m_bankerPos.push_back(engine::pointFromString(p));
            }
        }
    }
    // 4
    engine::ValueMap* ani = take("animation") ? getSectionByKey(s, "animation") : nullptr;
    if (ani) {
        for (int i = 0; i < 64; ++i) {
            engine::ValueMap* rec = getSectionByKey(ani, std::to_string(i).c_str());
            if (!rec) break;
            if (i >= kMaxArmatures) continue;
            engine::ArmatureDataManager* armatures = engine::ArmatureDataManager::getInstance();
            armatures->clearCache();
            armatures->addArmatureFiles(str(rec, "sPng"), str(rec, "sPlist"), str(rec, "sJson"));
            if (m_pAni[i]) {
                m_pAni[i]->removeFromParent();
                m_pAni[i]->release();
            }
            m_pAni[i] = engine::Armature::create(str(rec, "sName"));
            if (!m_pAni[i]) continue;
            // This is the array's own reference, besides the one the parent holds; the destructor
            // or the next read of this slot releases it.
            m_pAni[i]->retain();
            m_pAni[i]->setPosition(engine::pointFromString(str(rec, "pos")));
            m_pAni[i]->setVisible(false);
            addChild(m_pAni[i], i % 2 == 0 ? 1 : 800);
        }
    }
    // 5
    const bool rows = take("playerList");
    if (rows) m_pList->readFromPlist(s, "playerList");
    if (own) m_cardPos = engine::pointFromString(str(s, "cardPos"));
    std::string rowPattern = rows ? str(getSectionByKey(s, "playerList"), "itemBackFile") : "";
    static const char* const kBackFiles[2] = {"sBackFile0", "sBackFile1"};
    static const char* const kTitles[2] = {"wTitle0", "wTitle1"};
    for (int i = 0; i < 2; ++i) {
        // The pattern is filled with 0 for the win picture and 1 for the loss picture; one that
        // formatChecked() refuses leaves the name empty.
        if (rows && !formatChecked("itemBackFile", rowPattern, {i}, m_rowFile[i])) m_rowFile[i].clear();
        if (own) m_backFile[i] = str(s, kBackFiles[i]);
        if (take(kTitles[i])) {
            m_pTitle[i]->readFromPlist(s, kTitles[i]);
            m_pTitle[i]->setVisible(false);
        }
    }
    // 6
    if (take("btnReturn")) m_pBtnReturn->readFromPlist(s, "btnReturn");
    if (take("btnContinue")) m_pBtnContinue->readFromPlist(s, "btnContinue");
    if (take("btnByGold")) m_pBtnByGold->readFromPlist(s, "btnByGold");
    if (take("btnByNiuqi")) m_pBtnByNiuqi->readFromPlist(s, "btnByNiuqi");
    const bool type0 = take("wBalanceType0"), type1 = take("wBalanceType1");
    if (type0) m_pType0->readFromPlist(s, "wBalanceType0");
    if (type1) m_pType1->readFromPlist(s, "wBalanceType1");
    if (type0) m_pLbCount0->readFromPlist(getSectionByKey(s, "wBalanceType0"), "lbnCount");
    if (type1) m_pLbCount1->readFromPlist(getSectionByKey(s, "wBalanceType1"), "lbnCount");
    const bool hint = take("lbNQHint");
    if (hint) m_pLbNQHint->readFromPlist(s, "lbNQHint");
    if (hint || own) m_pLbNQHint->setCaption(str(s, "sNQHint").c_str());
    if (own) {
        m_winFnt = str(s, "winFnt");
        m_lostFnt = str(s, "lostFnt");
    }
    if (take("lbTimer")) m_pLbTimer->readFromPlist(s, "lbTimer");
    if (take("lbTimer_NQ")) m_pLbTimerNQ->readFromPlist(s, "lbTimer_NQ");
    const char* hidden[6] = {"winBg", "lostBg", "imgStarBg", "Stars1", "Stars2", "Stars3"};
    for (int i = 0; i < 6; ++i) {
        if (!take(hidden[i])) continue;
        m_pHidden[i]->readFromPlist(s, hidden[i]);
        m_pHidden[i]->setVisible(false);
    }
    // The charge button may sit in the low-gold panel's entry: read again with it.
    const bool lowGold = take("glodLess");
    if (lowGold) m_pGoldLess->readFromPlist(s, "glodLess");
    if (lowGold | take("btnCZ"))
        m_pBtnCZ->readFromPlist(getSectionByKey(s, "glodLess") && getSectionByKey(getSectionByKey(s, "glodLess"), "btnCZ")
                                    ? getSectionByKey(s, "glodLess")
                                    : s,
                                "btnCZ");
    if (take("btnToHigher")) m_pBtnToHigher->readFromPlist(s, "btnToHigher");
    if (take("btnShare")) {
        m_pBtnShare->readFromPlist(s, "btnShare");
        m_pBtnShare->setVisible(false);
    }
    if (own) {
        m_nHigher = 0;
        // 7
        for (int i = 0; i < 16; ++i) m_niuNames[i] = kNiuNames[i];
    }
    return read;
}

const char* WBalanceNew::niuName(int value) const {
    return value >= 0 && value < 16 ? m_niuNames[value].c_str() : "";
}

LButton* WBalanceNew::button(const char* key) const {
    std::string k = key ? key : "";
    if (k == "btnReturn") return m_pBtnReturn;
    if (k == "btnContinue") return m_pBtnContinue;
    if (k == "btnByGold") return m_pBtnByGold;
    if (k == "btnByNiuqi") return m_pBtnByNiuqi;
    if (k == "btnToHigher") return m_pBtnToHigher;
    if (k == "btnCZ") return m_pBtnCZ;
    if (k == "btnShare") return m_pBtnShare;
    return nullptr;
}

bool WBalanceNew::isChoiceShown() const { return m_pBtnByNiuqi->isVisible(); }

// Adds one line to the list; a null name makes an empty line as filler. The picture follows
// m_btWon, so that must be set first.
void WBalanceNew::addRow(const char* name, const char* niu, const char* gold) {
    LListItem* row = LListItem::create(m_rowFile[m_btWon ? 0 : 1].c_str());
    if (!row) return;
    m_pList->addChild(row);
    if (!name) return;
    const char* texts[3] = {name, niu, gold};
    for (const char* t : texts) {
        LLabelTTF* l = LLabelTTF::create(t, "HelveticaNeue-Bold", 22);
        if (!l) continue;
        l->setColor(engine::Color3B{255, 255, 255});
        row->addSubitem(l, 0);
        // A list without that column takes no label.
        if (!l->getParent()) l->giveUpCreationReference();
    }
}

void WBalanceNew::showBalance() {
    PlayerManager* players = PlayerManager::Singleton();
    ScenePlay* play = ScenePlay::instance();
    // 1
    m_nShownTick = now();
    m_pBtnShare->setVisible(false);
    m_pBtnReturn->setVisible(true);
    m_pList->clean();
    for (int i = 3; i < 6; ++i) m_pHidden[i]->setVisible(false);
    // 2
    const int count = m_result.count > Packets::kTableSeats ? static_cast<int>(Packets::kTableSeats) : m_result.count;
    m_btWon = 0;
    const Packets::GAMERESULTPLAYER* own = nullptr;
    for (int i = 0; i < count; ++i) {
        const Packets::GAMERESULTPLAYER& r = m_result.players[i];
        Player* p = players->getPlayer(r.userId);
        // Relative seat 0 is the own player. A change of exactly 0 counts as a loss, since only
        // more than 0 sets m_btWon.
        if (p && p->getRelativeSeat() == 0) {
            own = &r;
            if (r.gold > 0) m_btWon = 1;
        }
    }
    // 3
    m_pBtnToHigher->setVisible(boShowToHigher());
    // 4
    bool choice = false;
    if (m_btWon) {
        m_pBack->setFileName(m_backFile[0].c_str());
        m_pHeadFrame->setGrayScale(false);
        m_pTitle[0]->setVisible(false);
        m_pTitle[1]->setVisible(false);
        if (play) play->playEffect("sndwin");
        CommonLayout* common = CommonLayout::singleton();
        WNiuqiBox* box = common ? common->m_pNiuqiBox : nullptr;
        // The choice is offered only while the bull-luck bar has room: 90 of 100 points offers it,
        // 100 of 100 does not. Without a box there is no choice.
        choice = box && box->m_nPoints < box->m_nMax;
    } else {
        m_pBack->setFileName(m_backFile[1].c_str());
        m_pHeadFrame->setGrayScale(true);
        m_pTitle[0]->setVisible(false);
        m_pTitle[1]->setVisible(true);
        if (play) play->playEffect("sndlost");
    }
    // 5
    m_pBtnContinue->setVisible(!choice);
    // Continue and return give way to the two choice buttons, and the timers swap with them, so
    // just one of the two countdown labels is visible and visit() updates that one.
    m_pBtnReturn->setVisible(!choice);
    if (choice) m_pBtnToHigher->setVisible(false);
    m_pLbTimer->setVisible(!choice);
    m_pBtnByGold->setVisible(choice);
    m_pBtnByNiuqi->setVisible(choice);
    m_pLbTimerNQ->setVisible(choice);
    m_pLbNQHint->setVisible(choice);
    char text[64];
    if (choice && own) {
        std::snprintf(text, sizeof text, "+%d", own->gold);
        m_pLbCount0->setCaption(text);
        std::snprintf(text, sizeof text, "+%d", static_cast<int>(own->niuqi));
        m_pLbCount1->setCaption(text);
    } else {
        m_pLbCount0->setCaption(" ");
        m_pLbCount1->setCaption(" ");
    }
    // 6
    int rows = 0;
    for (int i = 0; i < count; ++i) {
        const Packets::GAMERESULTPLAYER& r = m_result.players[i];
        auto* p = static_cast<GamePlayer*>(players->getPlayer(r.userId));
        if (!p) continue;
        const bool banker = play && play->m_banker == p;
        if (p->getRelativeSeat() == 0) {
            engine::Size back = m_pExp0->getContentSize();
            // The share of the level, held to 1: 150 of 600 fills a quarter of the back's width. A
            // next level of 0 counts as full, which also avoids dividing by it.
            float rate = r.nextLevelExperience == 0 ? 1.0f
                                                    : static_cast<float>(r.experience) / static_cast<float>(r.nextLevelExperience);
            if (rate > 1.0f) rate = 1.0f;
            m_pExp1->setContentSize(engine::Size(back.width * rate, m_pExp1->getContentSize().height));
            m_pLbExp->setCaption(r.gainedExperience == 0 ? "+0" : getNumW(r.gainedExperience, true, false).c_str());
            std::snprintf(text, sizeof text, "Lv  %d", static_cast<int>(p->getUserInfo().level));
            m_pLbLevel->setCaption(text);
            if (!p->getHeadPath().empty()) m_pHead->loadImage(p->getHeadPath().c_str());
            m_pMyGold->setFontName((m_btWon ? m_winFnt : m_lostFnt).c_str());
            m_pMyGold->setCaption(getNumW(r.gold, false, false).c_str());
            // Centred by hand after font and caption are set, as they decide the width: a panel of
            // 600 and a text of 200 give x = 200.
            m_pMyGold->setPosition(engine::Vec2((m_pBack->getContentSize().width - m_pMyGold->getContentSize().width) / 2,
                                                m_pMyGold->getPosition().y));
            showHandCards(0);
            if (banker && !m_bankerPos.empty()) m_pBankerFlag->setPosition(m_bankerPos[0]);
        } else {
            addRow(p->getUserInfo().nickname, niuName(p->m_nnType), getNumW(r.gold, true, false).c_str());
            ++rows;
            // rows was just raised, so the second other player takes pos2, while pos0 stays the
            // own player's.
            if (banker && rows < static_cast<int>(m_bankerPos.size())) m_pBankerFlag->setPosition(m_bankerPos[rows]);
        }
    }
    // 7
    for (int i = count; i < 5; ++i) addRow(nullptr, nullptr, nullptr);
    // The filler lines bring the list to four when each player was found: a count of 3 gives two
    // rows and two fillers.
    m_pList->resize();
    // 8: the current room as the hall's room list holds it; the hall's -1 finds none.
    bool low = false;
    WRoomList* list = roomList();
    Player* me = PlayerManager::Myself();
    if (list && me && list->m_nRoomId >= 0 && list->m_nRoomId < static_cast<int>(list->m_vRooms.size())) {
        // Low means at most twice the room's minimum: with 1000, gold of 2000 shows the recharge
        // panel and 2001 does not.
        long long min = list->m_vRooms[list->m_nRoomId].mingold;
        low = !(min * 2 < me->getUserInfo().gold);
    }
    m_pGoldLess->setVisible(low);
    m_pBtnCZ->setVisible(low);
    // 9
    m_btAction = 1;
    // From here visit() runs in full; its first pass takes the m_btAction mark just set, starts
    // the animation and clears the mark.
    setVisible(true);
}

void WBalanceNew::showHandCards(int seat) {
    auto* p = static_cast<GamePlayer*>(PlayerManager::Singleton()->getSeat(seat));
    if (!p) return;
    CARDPOSDEF pos = PKCardSprite::getOutPos(static_cast<uint8_t>(seat));
    const int v = p->m_nnType;
    static const char* const kGlyph[6] = {"A", "B", "C", "D", "E", "F"};
    // Values 0 to 9 use the digit itself and 10 to 15 the letters A to F, so 12 gives C; outside
    // that range the label keeps its caption.
    if (v >= 0 && v < 10) {
        char t[8];
        std::snprintf(t, sizeof t, "%d", v);
        m_pNNType->setCaption(t);
    } else if (v >= 10 && v <= 15) {
        m_pNNType->setCaption(kGlyph[v - 10]);
    }
    int z = 0;
    for (int i = 0; i < p->m_nHandCount && i < 5; ++i) {
        PKCardSprite* s = PKCardSprite::create(p->m_Hand[i]);
        if (!s) continue;
        m_pBack->addChild(s);
        s->setScale(pos.scale);
        // For values 1 to 10 the last two cards stand 5 apart from the first three. With a start
        // of 100 and an interval of 30, the fourth card is at 100 + 90 + 5 = 195; for value 0 it
        // is at 190.
        const float gap = (i >= 3 && v >= 1 && v <= 10) ? 5.f : 0.f;
        s->setPosition(engine::Vec2(m_cardPos.x + static_cast<float>(i * pos.interval) + gap, m_cardPos.y));
        z = s->getLocalZOrder();
    }
    m_pNNType->setLocalZOrder(z + 1);
}

// Stops and hides the loaded armatures first, so that a pair from an earlier round cannot go on
// beside the new one; then plays 0 and 1 for a win, 2 and 3 for a loss.
void WBalanceNew::showBanlanceAction() {
    for (engine::Armature* a : m_pAni) {
        if (!a) continue;
        a->stopMovement();
        a->setVisible(false);
    }
    const int first = m_btWon ? 0 : 2;
    for (int i = first; i < first + 2; ++i) {
        if (!m_pAni[i]) continue;
        m_pAni[i]->setVisible(true);
        m_pAni[i]->play(0);
    }
}

// Finds the room with the largest minimum that the gold covers one and a half times, and says yes
// if it comes after the current one in the list. With 1600 gold and minimums of 500, 1000 and 2000
// the second is found: 1000 needs 1500, 2000 needs 3000. In room 0 that gives true, in room 1
// false.
bool WBalanceNew::boShowToHigher() {
    m_nHigher = 0;
    m_pBtnToHigher->setVisible(false);
    SceneRoom* room = SceneRoom::singleton();
    if (room && room->m_nMatchId >= 100) return false;
    WRoomList* list = roomList();
    Player* me = PlayerManager::Myself();
    if (!list || !me) return false;
    long long bestMin = 0;
    int bestId = -1;
    const double gold = me->getUserInfo().gold;
    for (size_t i = 0; i < list->m_vRooms.size(); ++i) {
        long long min = list->m_vRooms[i].mingold;
        // The strict comparison keeps the first of equal minimums, and a room with a minimum of 0
        // is never chosen.
        if (min > bestMin && gold >= 1.5 * static_cast<double>(min)) {
            bestMin = min;
            bestId = static_cast<int>(i);
        }
    }
    m_nHigher = list->m_nRoomId < bestId ? 1 : 0;
    return m_nHigher == 1;
}

void WBalanceNew::visit() {
    if (!isVisible()) return;
    ScenePlay* play = ScenePlay::instance();
    // 1
    if (play && play->m_banker &&
        PlayerManager::Singleton()->getSeat(play->m_bankerSeat) != play->m_banker) {
        // The seat now holds someone else or nobody, so the banker and his mark are dropped;
        // clearing the pointer after release() keeps later passes from using it.
        if (play->m_pImgLordFan) play->m_pImgLordFan->setVisible(false);
        play->m_banker->release();
        play->m_banker = nullptr;
    }
    // 2
    const unsigned elapsed = now() - m_nShownTick;
    // 3
    if (m_btAction) {
        showBanlanceAction();
        if (play) play->setTableState(0);
        m_btAction = 0;
    }
    // 4
    engine::Size size = m_pBack->getContentSize();
    const float scale = elapsed < 200 ? static_cast<float>(elapsed) / 200.f : 1.f;
    // The centre is taken from the old scale, so this has to come before setScale(); the new
    // position is then derived from it and the panel grows about its middle. At width 400 and x =
    // 100 the centre is 300; at scale 0.5 x becomes 200, and the next pass finds 200 + 100 = 300
    // again.
    const engine::Vec2 home = m_pBack->getPosition() +
                              engine::Vec2(size.width * m_pBack->getScaleX(), size.height * m_pBack->getScaleY()) * 0.5f;
    m_pBack->setScale(scale);
    m_pBack->setPosition(home - engine::Vec2(size.width * scale, size.height * scale) * 0.5f);
    // 5: a frame gap past the sixth second continues as well.
    const int remaining = 5 - static_cast<int>(elapsed / 1000);
    // The label runs from 05 to 00, one step per 1000 ticks: at 5999 the rest is 0, at 6000 it is
    // -1 and the window continues by itself.
    if (remaining <= -1) {
        // The window itself is the sender, so no CSNiuqi goes out when time runs out on a choice.
        // The handler hides the window, hence no drawing after it.
        onBtnContinueClick(this, engine::Vec2());
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", remaining);
    if (m_pLbTimerNQ->isVisible()) m_pLbTimerNQ->setCaption(text);
    if (m_pLbTimer->isVisible()) m_pLbTimer->setCaption(text);
    LWindow::visit();
}

void WBalanceNew::onBtnContinueClick(LControl* sender, const engine::Vec2& point) {
    // Only the bull-luck button sends this request; the gold button and the plain one go straight
    // on.
    if (sender && sender == m_pBtnByNiuqi) {
        Packets::CSNiuqi niuqi;
        niuqi.kind = 0;
        TableNet::send(&niuqi);
    }
    // Hidden first, so visit() cannot run out of time and call this handler a second time.
    setVisible(false);
    TableNet::release(29);
    Player* me = PlayerManager::Myself();
    // A player not marked as playing asks to return to the table before the ready call, which
    // follows in either case.
    if (me && me->m_btPlaying != 1) {
        Packets::CSReturnTable back;
        TableNet::send(&back);
    }
    if (ScenePlay* play = ScenePlay::instance()) play->onBtnReady(sender, point);
}

// Closes the window and hands over to the control panel's own return handler, so leaving takes the
// same path as from there; the panel is passed as the sender.
void WBalanceNew::onBtnReturnClick(LControl*, const engine::Vec2&) {
    setVisible(false);
    TableNet::release(29);
    ScenePlay* play = ScenePlay::instance();
    if (play && play->getControlPanel()) play->getControlPanel()->onBtnReturnRoomClick(play->getControlPanel(), engine::Vec2());
}

// The order counts: leave the table, then the hall, then the new room. That room is picked by
// autoEnterRoom(), not handed over from the search in boShowToHigher().
void WBalanceNew::onToHigherClick() {
    TableRoomLink::askLeavePlay();
    TableRoomLink::toHall();
    TableRoomLink::autoEnterRoom();
}

void WBalanceNew::onBtnToHigher(LControl*, const engine::Vec2&) { onToHigherClick(); }

void WBalanceNew::onBtnCZClick(LControl*, const engine::Vec2&) {
    if (CommonLayout* common = CommonLayout::singleton()) common->onBtnMallCLick(nullptr, engine::Vec2());
}

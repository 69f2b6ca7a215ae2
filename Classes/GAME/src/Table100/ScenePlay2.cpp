/*
 * Runs the hundred-player table's scene: builds its controls once, lays them out from the
 * "game100" section, and shows a round as the table state changes. setCards works out the hand
 * types and winners and must come before setTableState enters the deal, which reads them. visit
 * notices the deal half a second later and has showCallPoint make the five hands; later visits
 * start their type animations and, once the banker's hand is open, the result for a clean sweep.
 * gameOver brings up the balance window, and closing that window clears the table. The layout can
 * be read again by entry or by child while the scene lives.
 */
#include "ScenePlay2.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "CardChecker100.h"
#include "CommonLayout.h"
#include "CreateHeld.h"
#include "GameApplication.h"
#include "Hall/SceneRoom.h"
#include "Hall/WMatchPlayerList.h"
#include "LBaseSprite.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LUIManager.h"
#include "LWindow.h"
#include "LayoutParts.h"
#include "MoveLight.h"
#include "NNCardSprite.h"
#include "NetError.h"
#include "PKCardSprite100.h"
#include "Packets/RoomPackets.h"
#include "Packets/Table100Packets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "StringUtil.h"
#include "Table/CardDef.h"
#include "Table/GamePlayer.h"
#include "Table/TableNet.h"
#include "Table/WAutoOutCard.h"
#include "TimeManager.h"
#include "TimerSprite.h"
#include "UIConfig.h"
#include "WBalance.h"
#include "WBetSeat.h"
#include "WEmotion.h"
#include "WGetTheProps.h"
#include "WMsgBox.h"
#include "WNetBattery.h"
#include "WPlayerInfo.h"
#include "WReliefMsgBox.h"
#include "WMerchantDlg.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WTreasureBox.h"
#include "Hall/WDiploma.h"
#include "Shop/WMall.h"
#include "Shop/WQuickGift.h"
#include "Shop/WBag.h"
#include "LSpriteEngine.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Parse.h"

using namespace layoutparts;

namespace {

// readControls' child for the entry's own reads alone (compared by address).
const char kOwnValues[] = "";

int now() { return TimeManager::singleton()->RunTick(); }

void hide(engine::Node* n) {
    if (n) n->setVisible(false);
}
void showNode(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}

engine::Vec2 point(engine::ValueMap* dict, const char* key) {
    engine::Vec2 p;
    engine::parsePoint(text(dict, key), p);
    return p;
}

// An armature from a layout entry ("sJson", "sPlist", "sPng"), the data cache emptied first.
void registerArmature(engine::ValueMap* entry) {
    // Emptying the cache drops what the previous entry registered, so the callers create an
    // entry's armatures before they register the next entry.
    auto* data = engine::ArmatureDataManager::getInstance();
    data->clearCache();
    data->addArmatureFiles(text(entry, "sPng"), text(entry, "sPlist"), text(entry, "sJson"));
}

} // namespace

// ---- making -------------------------------------------------------------------------------------

ScenePlay2* ScenePlay2::create() { return createHeld<ScenePlay2>(); }

ScenePlay2* ScenePlay2::singleton() {
    // Only at a hundred-player type: a late message at another table must not reach its scene.
    int type = SceneGame::currentGameType();
    if (type != 1 && type != 2) return nullptr;
    // The cast also gives null when the table scene is of another class or there is none, so
    // callers have to test the result each time.
    return dynamic_cast<ScenePlay2*>(SceneGame::tableScene());
}

StarChoice& ScenePlay2::starChoice() {
    // A function static: made at the first call and kept while the process runs, so the choice
    // outlives the scene that made it.
    static StarChoice choice;
    return choice;
}

ScenePlay2::ScenePlay2() {
    m_sSectionName = "game100";
    // -1 stands for no chip chosen; openScene puts it back. m_btAutoChoice rests at 1, and
    // setTableState lowers it to 0 around the chip click it makes for the player.
    m_nChipPrice = -1;
    m_btAutoChoice = 1;
}

ScenePlay2::~ScenePlay2() {
    // A flying or resting chip holds a reference of the scene's own besides its parent's; this
    // gives up the scene's, and the parent's goes with the child tree.
    for (CHIPSPRITE& c : m_vChips)
        if (c.image) c.image->release();
    m_vChips.clear();
    // The window manager holds the scene's own windows; the references made for them go here.
    for (LControl* w : {static_cast<LControl*>(m_wBack), static_cast<LControl*>(m_wAppBanker),
                        static_cast<LControl*>(m_wHistory), static_cast<LControl*>(m_pBalance),
                        static_cast<LControl*>(m_pPlayerInfo)})
        if (w) w->giveUpCreationReference();
    removeAllChildren();
}

// Makes a button and enters it in three places that must stay in step: m_vButtons and
// m_vButtonParts share an index, and m_keyedOf files that index under the layout entry. "btnchip0"
// is filed under "wchipbtn", while "btnBack", which has no enclosing entry, is filed under its own
// key. Indices stay good when the vectors grow, where pointers into them would not. A null click
// makes a button without a handler.
LButton* ScenePlay2::makeButton(const char* key, LControl* parent,
                                void (ScenePlay2::*click)(LControl*, const engine::Vec2&)) {
    LButton* b = click ? LButton::create(this, click) : LButton::create();
    if (!b) return nullptr;
    adopt(b, parent);
    m_vButtons.emplace_back(key, b);
    const char* part = layoutPartOf(key);
    m_vButtonParts.push_back(part);
    m_keyedOf[*part ? part : key].buttons.push_back(m_vButtons.size() - 1);
    return b;
}

// The label counterpart of makeButton, with the same bookkeeping in m_vLabels, m_vLabelParts and
// the labels list of m_keyedOf. The index is taken after the push, hence size() - 1.
LLabelTTF* ScenePlay2::makeLabel(const char* key, LControl* parent) {
    LLabelTTF* l = LLabelTTF::create("", "sans", 20);
    if (!l) return nullptr;
    adopt(l, parent);
    m_vLabels.emplace_back(key, l);
    const char* part = layoutPartOf(key);
    m_vLabelParts.push_back(part);
    m_keyedOf[*part ? part : key].labels.push_back(m_vLabels.size() - 1);
    return l;
}

// The key is ignored, here and in makeFont: images and bitmap fonts are not filed anywhere, so
// readControls has to name each one it lays out. A new image needs a line there as well as here.
LImage* ScenePlay2::makeImage(const char*, LControl* parent) { return adopt(LImage::create(), parent); }

LLabelBMFont* ScenePlay2::makeFont(const char*, LControl* parent) { return adopt(LLabelBMFont::create(), parent); }

// Walks the list in order of making and returns the first button with the key, or null, which
// callers test for.
LButton* ScenePlay2::getButton(const char* key) const {
    for (const auto& b : m_vButtons)
        if (b.first == key) return b.second;
    return nullptr;
}

LLabelTTF* ScenePlay2::getLabel(const char* key) const {
    for (const auto& l : m_vLabels)
        if (l.first == key) return l.second;
    return nullptr;
}

// Makes every control the layout code later touches without a null test, so it has to run before
// load or openScene. Windows adopted by another window go with it; the few made at the top level
// are given up by the destructor.
void ScenePlay2::initialize() {
    LUIManager* manager = getUIManager();
    if (manager) manager->setName("Play");
    SceneGame::initialize();
    const int32_t counts[5] = {1, 2, 3, 3, 4};
    for (int i = 0; i < 5; ++i) m_chipSpriteCounts[i] = counts[i];

    m_wBack = LWindow::create();
    m_wBack->setOnTouches(this, &ScenePlay2::onBackTouchBegan, &ScenePlay2::onBackTouchMove,
                          &ScenePlay2::onBackTouchEnd);
    m_wBack->setOnVisit(this, &ScenePlay2::onWBackVisit);
    if (manager) manager->addControl(m_wBack);
    for (int i = 0; i < kAreas; ++i) {
        m_betSeat[i] = WBetSeat::create(m_wBack);
        if (m_betSeat[i]) m_betSeat[i]->recordCreationReference();  // the back window gives it up
    }
    m_pTimer = adopt(TimerSprite::create(), m_wBack);
    makeButton("btnBack", m_wBack, &ScenePlay2::onBtnReturnRoomClick);
    makeButton("btnTrend", m_wBack, &ScenePlay2::onBtnTrendClick);
    m_btnReady = makeButton("btnReady", m_wBack, &ScenePlay2::onBtnReady);
    m_lbLimit = makeLabel("limitvalue", m_wBack);
    m_lbSelfLast = makeLabel("selflastgold", m_wBack);
    hide(m_lbLimit);
    hide(m_lbSelfLast);
    // The index is the one showStateSign takes: setTableState uses 0 for the start, 1 for the
    // deal, 2 for the balance and 3 for idle. The four lie on the same spot and start hidden.
    for (int i = 0; i < 4; ++i) {
        m_imgState[i] = makeImage("state", m_wBack);
        char file[64];
        std::snprintf(file, sizeof file, "pic/iphone/game/time%d.png", i);
        m_imgState[i]->loadImage(file);
        m_imgState[i]->setCanTouch(false);
        hide(m_imgState[i]);
    }

    // The chip panel.
    m_wChipBtn = adopt(LWindow::create(), m_wBack);
    for (int i = 0; i < kChips; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "btnchip%d", i);
        m_btnChip[i] = makeButton(key, m_wChipBtn, &ScenePlay2::onBtnChipClick);
    }
    // This sixth button starts hidden, and readControls passes over it, so the layout needs no
    // entry for it.
    hide(m_btnChip[5]);
    m_imgHalo = makeImage("btnhalo", m_wChipBtn);
    m_imgHalo->setCanTouch(false);
    // The turn below goes round the anchor, so it has to be the centre, or the halo would swing
    // about a corner. readControls sets it again after it has read the halo's entry.
    m_imgHalo->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_imgHalo->setScale(0.95f);
    // One full turn a second, without end. It runs while the halo is hidden too, so showing the
    // halo is just a matter of visibility.
    m_imgHalo->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360)));
    hide(m_imgHalo);

    // The banker panel.
    m_wBankerInfo = adopt(LWindow::create(), m_wBack);
    m_lbBankerName = makeLabel("bankername", m_wBankerInfo);
    m_lbBankerGold = makeLabel("bankergold", m_wBankerInfo);
    makeButton("btnwappbanker", m_wBankerInfo, &ScenePlay2::onWAppBankerClick);
    makeButton("btnwoffbanker", m_wBankerInfo, &ScenePlay2::onWAppBankerClick);
    m_imgBanker = makeImage("imgbanker", m_wBankerInfo);
    m_imgBanker->setCanTouch(false);
    m_imgAutoBanker = makeImage("imgautobanker", m_wBankerInfo);
    m_imgAutoBanker->setCanTouch(false);
    hide(m_imgAutoBanker);
    m_chkAutoBanker = adopt(LCheckBox::create(this, &ScenePlay2::onBtnAppBankerClick), m_wBankerInfo);
    m_imgNoBanker = makeImage("imgnobanker", m_wBack);
    m_imgNoBanker->setOnTouches(this, &ScenePlay2::onWAppBankerClick, nullptr, nullptr);
    m_imgIsBanker = makeImage("imgisbanker", m_wBack);
    m_imgIsBanker->setCanTouch(false);
    hide(m_imgIsBanker);

    // Clock, my info, room and table info.
    m_wTimeBack = adopt(LWindow::create(), m_wBack);
    m_wTimeBack->setCanTouch(false);
    m_lbTime = makeLabel("time", m_wTimeBack);
    m_pNetBattery = adopt(WNetBattery::create(), m_wTimeBack);
    if (m_pNetBattery && UIConfig::singeton()->verType == 1) hide(m_pNetBattery);
    m_wMyInfo = adopt(LWindow::create(), m_wBack);
    m_imgHead = makeImage("myHeadPic", m_wMyInfo);
    m_imgHead->setOnTouches(this, nullptr, nullptr, &ScenePlay2::onPlayerFaceClick);
    m_pVip = adopt(MoveLight::create(), m_wMyInfo);
    if (m_pVip) m_pVip->release();  // not a control: my info window holds it
    m_imgLevelBack = makeImage("myLevelBack", m_wMyInfo);
    m_lbMyName = makeLabel("myname", m_wMyInfo);
    m_lbSelfGold = makeLabel("selfgold", m_wMyInfo);
    // The handler belongs to CommonLayout, not to this scene, so without a CommonLayout the label
    // simply takes no touch.
    if (CommonLayout* common = CommonLayout::singleton())
        m_lbSelfGold->setOnTouches(common, &CommonLayout::onBtnMallCLick, nullptr, nullptr);
    m_fntMyLevel = makeFont("myLevel", m_wMyInfo);
    makeButton("btnAddOnFace", m_wMyInfo, &ScenePlay2::quickBuyGold);
    makeButton("btnAddOnTable", m_wBack, &ScenePlay2::quickBuyGold);
    m_wRoomInfo = adopt(LWindow::create(), m_wBack);
    m_wRoomInfo->setCanTouch(false);
    makeLabel("tableName", m_wRoomInfo);
    m_wTableInfo = adopt(LWindow::create(), m_wBack);
    makeLabel("rate", m_wTableInfo);
    makeLabel("tableID", m_wTableInfo);
    makeLabel("matchHint", m_wTableInfo);
    m_fntBankerCount = makeFont("bankercount", m_wTableInfo);
    m_fntBankerLast = makeFont("bankerLastFnt", m_wTableInfo);
    m_fntBankerTotal = makeFont("bankerTotalFnt", m_wTableInfo);
    makeButton("btnOrdList", m_wBack, &ScenePlay2::onbtnOrdListClick);
    // Made without a click because its target is CommonLayout, while makeButton can bind methods
    // of this scene alone; the touch is attached below at its end rather than its beginning.
    LButton* addMoney = makeButton("btnaddmoney", m_wBack, nullptr);
    if (CommonLayout* common = CommonLayout::singleton())
        addMoney->setOnTouches(common, nullptr, nullptr, &CommonLayout::onBtnMallCLick);
    hide(addMoney);

    // The banker window.
    m_wAppBanker = LWindow::create();
    m_wAppBankerBack = adopt(LWindow::create(), m_wAppBanker);
    m_wMid = adopt(LWindow::create(), m_wAppBankerBack);
    m_wTitle = adopt(LWindow::create(), m_wAppBankerBack);
    m_lbGoldHint = makeLabel("goldhint", m_wAppBankerBack);
    m_lstBanker = adopt(LListView::create(), m_wAppBankerBack);
    makeButton("btnappbanker", m_wAppBankerBack, &ScenePlay2::onBtnAppBankerClick);
    makeButton("btnoffbanker", m_wAppBankerBack, &ScenePlay2::onBtnAppBankerClick);
    makeButton("btnclose", m_wAppBankerBack, &ScenePlay2::onWAppBankerClick);
    m_lbBankerTotal = makeLabel("bankertotal", m_wAppBankerBack);
    m_wPayHint = adopt(LWindow::create(), m_wAppBankerBack);
    m_imgPayHint = makeImage("imgPayHint", m_wPayHint);
    makeButton("btnPay", m_wPayHint, &ScenePlay2::onBtnTrendClick);
    makeButton("btnPayLater", m_wPayHint, &ScenePlay2::onBtnTrendClick);
    hide(m_wPayHint);
    hide(m_wAppBanker);

    // The history window.
    m_wHistory = LWindow::create();
    m_wHistory->setOnTouches(this, nullptr, nullptr, &ScenePlay2::onBtnTrendClick);
    m_wHistoryBack = adopt(LWindow::create(), m_wHistory);
    m_lstHistory = adopt(LListView::create(), m_wHistoryBack);
    makeButton("btnright", m_wHistory, &ScenePlay2::onBtnPageHistoryClick);
    makeButton("btnleft", m_wHistory, &ScenePlay2::onBtnPageHistoryClick);
    hide(m_wHistory);

    m_pBalance = WBalance::create();
    if (m_pBalance) m_pBalance->setOnVisible(this, &ScenePlay2::onBalanceVisible);
    m_pPlayerInfo = WPlayerInfo::create();
    hide(m_pPlayerInfo);

    // The hands take their frames, placements and the heap from these tables, so they have to be
    // loaded before the first deal. Once they are, another call returns at once.
    PKCardSprite100::loadResource(UIConfig::sharedDict(), "PKCard100");

    // The scene's windows, bottom first, then the shared ones.
    if (manager) {
        // The windows of CommonLayout outlast this scene and may be with the manager already, so
        // each is looked up before it is added. The order of the calls below is the stacking
        // order.
        auto add = [manager](LControl* w) {
            if (w && !manager->hasControl(w)) manager->addControl(w);
        };
        add(m_pPlayerInfo);
        add(m_pBalance);
        add(m_wHistory);
        add(m_wAppBanker);
        if (CommonLayout* c = CommonLayout::singleton()) {
            add(c->m_pReliefMsgBox);
            add(c->m_pGiftBagCentre);
            add(c->m_pTreasureBox);
            add(c->m_pMatchPlayerList);
            add(c->m_pEmotion);
            add(c->m_pBag);
            add(c->m_pAutoOutCard);
            add(c->m_pMerchantDlg);
            add(c->m_pDiploma);
            add(c->m_pMall);
            add(c->m_pQuickGift);
            add(c->m_pMsgBox);
            add(c->m_pGetTheProps);
        }
        manager->setOnKeypadClicked(this, &ScenePlay2::onKeypadBackClicked, &ScenePlay2::onKeypadMenuClicked);
    }
}

void ScenePlay2::finalize() { SceneGame::finalize(); }

// ---- layout ---------------------------------------------------------------------------------------

// The entry of the section a keyed control reads its layout under; "" for one at the top under its own key.
const char* ScenePlay2::layoutPartOf(const std::string& key) {
    // The layout does not follow the control tree: "btnAddOnFace" is a child of my info window but
    // has its entry at the top, and "tableName" sits in the room info window but is read from
    // "tableInfo". The results are string literals, so the part lists can keep the bare pointers.
    static const char* const top[] = {"btnBack", "btnTrend", "btnReady", "limitvalue", "selflastgold",
                                      "imgnobanker", "imgisbanker", "btnOrdList", "btnaddmoney",
                                      "btnAddOnFace", "btnAddOnTable", "imgbanker"};
    for (const char* k : top)
        if (key == k) return "";
    if (key.compare(0, 7, "btnchip") == 0 || key == "btnhalo") return "wchipbtn";
    if (key == "bankername" || key == "bankergold" || key == "btnwappbanker" || key == "btnwoffbanker" ||
        key == "imgautobanker" || key == "btnautoappbanker")
        return "wbankerinfo";
    if (key == "time") return "wTimeBack";
    if (key == "myHeadPic" || key == "myLevelBack" || key == "myname" || key == "selfgold" || key == "myLevel")
        return "wMyInfo";
    if (key == "rate" || key == "tableID" || key == "matchHint" || key == "tableName" || key == "bankercount" ||
        key == "bankerLastFnt" || key == "bankerTotalFnt")
        return "tableInfo";
    if (key == "btnright" || key == "btnleft") return "wHistory";
    // The fallback for a key that none of the lists above names. A new control of another window
    // must be added to its list, or it will be looked for under the banker window's entry.
    return "wAppBanker";
}

namespace {

// The entries readControls reads something of. A read of one entry finds its own once, by
// name, and passes over the others' reads by number.
enum class Entry {
    // kTimer is set kAreas past kBetSeat0, which leaves one number for each bet seat, so kBetSeat0
    // + i can be cast without running into the next entry.
    kOther, kBack, kBetSeat0, kTimer = kBetSeat0 + ScenePlay2::kAreas, kChips, kBankerInfo, kImgBanker,
    kNoBanker, kIsBanker, kTimeBack, kNetBattery, kMine, kRoomInfo, kTable, kAppBanker, kHistory,
    kBalance, kPlayerInfo, kStatePos
};

Entry entryOf(const char* part) {
    // Built at the first call. The keys are views of string literals, so nothing they point at can
    // go away.
    static const std::unordered_map<std::string_view, Entry> entries = [] {
        std::unordered_map<std::string_view, Entry> made{
            {"back", Entry::kBack}, {"timer", Entry::kTimer}, {"wchipbtn", Entry::kChips},
            {"wbankerinfo", Entry::kBankerInfo}, {"imgbanker", Entry::kImgBanker},
            {"imgnobanker", Entry::kNoBanker}, {"imgisbanker", Entry::kIsBanker},
            {"wTimeBack", Entry::kTimeBack}, {"netbattery", Entry::kNetBattery}, {"wMyInfo", Entry::kMine},
            {"wroominfo", Entry::kRoomInfo}, {"tableInfo", Entry::kTable}, {"wAppBanker", Entry::kAppBanker},
            {"wHistory", Entry::kHistory}, {"balance", Entry::kBalance}, {"wPlayerInfo", Entry::kPlayerInfo},
            {"tablestatepos", Entry::kStatePos}};
        static const char* const seats[ScenePlay2::kAreas] = {"betSeat0", "betSeat1", "betSeat2", "betSeat3"};
        for (int i = 0; i < ScenePlay2::kAreas; ++i)
            made.emplace(seats[i], static_cast<Entry>(static_cast<int>(Entry::kBetSeat0) + i));
        return made;
    }();
    auto it = entries.find(part);
    // kOther matches none of the reads by number. A top-level button such as "btnTrend" ends here
    // too and is still found, because readControls looks up m_keyedOf by the name itself.
    return it == entries.end() ? Entry::kOther : it->second;
}

} // namespace

// Reads the whole layout (no part), one entry (part), or one piece of an entry (part and child),
// and returns whether anything was read, which is how rereadLayoutChild knows to try something
// wider. For "wHistory" with "hwinfont", just the history section is looked up, the window's own
// read is refused because a child is named, and m_sWinFont alone is set.
bool ScenePlay2::readControls(engine::ValueMap* game, const char* part, const char* child) {
    const Entry only = part ? entryOf(part) : Entry::kOther;
    auto wants = [part, only](Entry entry) { return !part || only == entry; };
    // With a child named, only what reads that child of the window's entry; the window's own
    // reads and every other entry wait for a whole read. With kOwnValues, the entry's own reads
    // alone (its window or control), none of what it holds.
    bool read = false;
    const bool own = child == kOwnValues;
    const std::string_view childName = child && !own ? child : "";
    // The assignment at the end runs only after the name has matched, so asking is also what
    // records the read. It must therefore be the last condition before a read, after the test for
    // the entry.
    auto inside = [child, own, childName, &read](std::string_view name) {
        return (!child || (!own && name == childName)) && (read = true);
    };
    // Marks the read as inside does, so a control that may be null is tested before this is
    // called; otherwise a missing control would count as read.
    auto ownRead = [child, own, &read](bool wanted) { return (!child || own) && wanted && (read = true); };
    if (ownRead(wants(Entry::kBack))) m_wBack->readFromPlist(game, "back");
    for (int i = 0; i < kAreas && (!child || own); ++i) {
        if (!ownRead(wants(static_cast<Entry>(static_cast<int>(Entry::kBetSeat0) + i)))) continue;
        char key[16];
        std::snprintf(key, sizeof key, "betSeat%d", i);
        m_betSeat[i]->readFromPlist(game, key);
    }
    if (ownRead(wants(Entry::kTimer))) m_pTimer->readFromPlist(game, "timer");
    // The windows' entries, looked up only for a read that takes them.
    engine::ValueMap* chips = wants(Entry::kChips) ? section(game, "wchipbtn") : nullptr;
    engine::ValueMap* banker = wants(Entry::kBankerInfo) ? section(game, "wbankerinfo") : nullptr;
    engine::ValueMap* mine = wants(Entry::kMine) ? section(game, "wMyInfo") : nullptr;
    engine::ValueMap* table = wants(Entry::kTable) ? section(game, "tableInfo") : nullptr;
    engine::ValueMap* app = wants(Entry::kAppBanker) ? section(game, "wAppBanker") : nullptr;
    engine::ValueMap* history = wants(Entry::kHistory) ? section(game, "wHistory") : nullptr;
    // The keyed controls come from m_keyedOf for a read of one entry: all of them are its own.
    auto readKeyed = [&](LControl* control, const std::string& key, const char* entry) {
        if (!*entry) {
            if (ownRead(true)) control->readFromPlist(game, key.c_str());
        } else if (inside(key)) {
            control->readFromPlist(section(game, entry), key.c_str());
        }
    };
    auto readButton = [&](size_t i) {
        // The vectors' shared index brings button, key and entry together here; the sixth chip is
        // left out by comparing the pointer.
        if (m_vButtons[i].second != m_btnChip[5]) readKeyed(m_vButtons[i].second, m_vButtons[i].first, m_vButtonParts[i]);
    };
    auto readLabel = [&](size_t i) { readKeyed(m_vLabels[i].second, m_vLabels[i].first, m_vLabelParts[i]); };
    if (!part) {
        for (size_t i = 0; i < m_vButtons.size(); ++i) readButton(i);
        for (size_t i = 0; i < m_vLabels.size(); ++i) readLabel(i);
    } else if (auto keyed = m_keyedOf.find(part); keyed != m_keyedOf.end()) {
        for (size_t i : keyed->second.buttons) readButton(i);
        for (size_t i : keyed->second.labels) readLabel(i);
    }
    // Remembered because the anchor is put back at the end, and just when the halo has been read.
    const bool halo = wants(Entry::kChips) && inside("btnhalo");
    if (halo) m_imgHalo->readFromPlist(chips, "btnhalo");
    if (ownRead(wants(Entry::kChips))) m_wChipBtn->readFromPlist(game, "wchipbtn");
    if (ownRead(wants(Entry::kBankerInfo))) m_wBankerInfo->readFromPlist(game, "wbankerinfo");
    if (ownRead(wants(Entry::kImgBanker))) m_imgBanker->readFromPlist(game, "imgbanker");
    if (wants(Entry::kBankerInfo)) {
        if (inside("imgautobanker")) m_imgAutoBanker->readFromPlist(banker, "imgautobanker");
        if (inside("btnautoappbanker")) m_chkAutoBanker->readFromPlist(banker, "btnautoappbanker");
    }
    if (ownRead(wants(Entry::kNoBanker))) m_imgNoBanker->readFromPlist(game, "imgnobanker");
    if (ownRead(wants(Entry::kIsBanker))) m_imgIsBanker->readFromPlist(game, "imgisbanker");
    if (ownRead(wants(Entry::kTimeBack))) m_wTimeBack->readFromPlist(game, "wTimeBack");
    if (m_pNetBattery && ownRead(wants(Entry::kNetBattery))) m_pNetBattery->readFromPlist(game, "netbattery");
    if (wants(Entry::kMine)) {
        if (ownRead(true)) m_wMyInfo->readFromPlist(game, "wMyInfo");
        if (inside("myHeadPic")) m_imgHead->readFromPlist(mine, "myHeadPic");
        if (inside("VIP")) m_pVip->readFromPlist(mine, "VIP");
        if (inside("myLevelBack")) m_imgLevelBack->readFromPlist(mine, "myLevelBack");
        if (inside("myLevel")) m_fntMyLevel->readFromPlist(mine, "myLevel");
    }
    if (ownRead(wants(Entry::kRoomInfo))) m_wRoomInfo->readFromPlist(game, "wroominfo");
    if (wants(Entry::kTable)) {
        if (ownRead(true)) m_wTableInfo->readFromPlist(game, "tableInfo");
        if (inside("bankercount")) m_fntBankerCount->readFromPlist(table, "bankercount");
        if (inside("bankerLastFnt")) m_fntBankerLast->readFromPlist(table, "bankerLastFnt");
        if (inside("bankerTotalFnt")) m_fntBankerTotal->readFromPlist(table, "bankerTotalFnt");
    }
    if (wants(Entry::kAppBanker)) {
        if (ownRead(true)) m_wAppBanker->readFromPlist(game, "wAppBanker");
        if (inside("back")) m_wAppBankerBack->readFromPlist(app, "back");
        if (inside("wMid")) m_wMid->readFromPlist(app, "wMid");
        if (inside("wTitle")) m_wTitle->readFromPlist(app, "wTitle");
        if (inside("bankerlist")) m_lstBanker->readFromPlist(app, "bankerlist");
        if (inside("wPayHint")) {
            m_wPayHint->readFromPlist(app, "wPayHint");
            // These three lie one level deeper than the rest of the banker window. In a whole read
            // the two buttons have already been through the keyed pass under "wAppBanker"; this
            // read comes later, so its values are the ones that stay.
            m_imgPayHint->readFromPlist(section(app, "wPayHint"), "imgPayHint");
            for (const char* k : {"btnPay", "btnPayLater"})
                if (LButton* b = getButton(k)) b->readFromPlist(section(app, "wPayHint"), k);
        }
    }
    if (wants(Entry::kHistory)) {
        if (ownRead(true)) m_wHistory->readFromPlist(game, "wHistory");
        if (inside("wHistoryBack")) {
            m_wHistoryBack->readFromPlist(history, "wHistoryBack");
            m_lstHistory->readFromPlist(section(history, "wHistoryBack"), "historylist");
            // Set after the list's read, so the sideways scrolling and the missing scroll bar hold
            // whatever the layout gives.
            m_lstHistory->setScrollOrientation(SCROLL_HORIZONTAL);
            m_lstHistory->setScrollbarStyle(SCROLLBAR_NONE);
        }
        if (inside("hwinfont")) m_sWinFont = text(history, "hwinfont");
        if (inside("hlostfont")) m_sLostFont = text(history, "hlostfont");
    }
    if (m_pBalance && ownRead(wants(Entry::kBalance))) {
        // The balance window has contents of its own, so a read of its own values must not go on
        // to them; readOwn is used then, and the full read otherwise.
        if (own)
            m_pBalance->readOwn(game, "balance");
        else
            m_pBalance->readFromPlist(game, "balance");
    }
    if (m_pPlayerInfo && ownRead(wants(Entry::kPlayerInfo))) m_pPlayerInfo->readFromPlist(game, "wPlayerInfo");
    // readLayout fetches m_stateSignPos before it calls this, and that order is needed for the
    // signs to get the new place. One spot serves all four since showStateSign shows at most one.
    if (ownRead(wants(Entry::kStatePos)))
        for (int i = 0; i < 4; ++i) m_imgState[i]->setPosition(m_stateSignPos);
    // The layout is the centre of the halo's turn.
    if (halo) m_imgHalo->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return read;
}

// Replaces the type animations and the "animation" group, whole or by entry. The old ones are
// dropped before the section is looked up, so an entry that has gone leaves null pointers, which
// showAniCardType and showTongWin test for.
void ScenePlay2::readAnimations(engine::ValueMap* game, const char* part) {
    const std::string_view wanted = part ? part : "";
    auto wants = [part, wanted](std::string_view entry) { return !part || entry == wanted; };
    // A second read replaces what the first made.
    auto drop = [](engine::Armature*& a) {
        // Removal from the parent comes before the pointer is cleared, as there is no other hold
        // on the old armature here.
        if (a) a->removeFromParent();
        a = nullptr;
    };
    if (wants("AniNnType"))
        for (engine::Armature*& a : m_aniType) drop(a);
    engine::ValueMap* type = wants("AniNnType") ? section(game, "AniNnType") : nullptr;
    if (type) {
        registerArmature(type);
        engine::Vec2 pos = point(type, "pos");
        for (int i = 0; i < kHands; ++i) {
            engine::Armature* a = engine::Armature::create("winType");
            if (!a) continue;
            a->setPosition(pos);
            char key[16];
            std::snprintf(key, sizeof key, "anipos%d", i);
            a->setPosition(point(type, key));
            a->setVisible(false);
            // Order 800 puts the animation above the hands, which join the same window without an
            // order of their own.
            m_wBack->addChild(a, 800);
            m_aniType[i] = a;
        }
    }
    if (wants("animation")) readAnimation(section(game, "animation"), nullptr);
}

// Makes the animations of the "animation" group again, or just the one named. Those wanted are
// dropped first and then created from their entries, each right after its own registration.
void ScenePlay2::readAnimation(engine::ValueMap* animation, const char* only) {
    const std::string_view one = only ? only : "";
    auto wants = [only, one](std::string_view name) { return !only || name == one; };
    // A second read replaces what the first made.
    auto drop = [](engine::Armature*& a) {
        if (a) a->removeFromParent();
        a = nullptr;
    };
    if (wants("ying1")) drop(m_aniYing);
    for (int i = 0; i < 2; ++i)
        if (wants(i == 0 ? "aniTong0" : "aniTong1")) drop(m_aniTong[i]);
    if (wants("addGold")) drop(m_aniAddGold);
    if (engine::ValueMap* ying = wants("ying1") ? section(animation, "ying1") : nullptr) {
        registerArmature(ying);
        m_aniYing = engine::Armature::create("ying1");
        if (m_aniYing) {
            m_aniYing->setPosition(point(ying, "pos"));
            m_aniYing->setVisible(false);
            m_wMyInfo->addChild(m_aniYing, 800);
        }
    }
    for (int i = 0; i < 2; ++i) {
        const char* key = i == 0 ? "aniTong0" : "aniTong1";
        engine::ValueMap* tong = wants(key) ? section(animation, key) : nullptr;
        if (!tong) continue;
        registerArmature(tong);
        // The armature's name comes from the layout here, unlike "ying1" and "winType", which are
        // fixed in the code.
        m_aniTong[i] = engine::Armature::create(text(tong, "sName"));
        if (!m_aniTong[i]) continue;
        m_aniTong[i]->setPosition(point(tong, "pos"));
        m_aniTong[i]->setVisible(false);
        m_wBack->addChild(m_aniTong[i], 800);
    }
    if (engine::ValueMap* add = wants("addGold") ? section(animation, "addGold") : nullptr) {
        registerArmature(add);
        LButton* table = getButton("btnAddOnTable");
        m_aniAddGold = engine::Armature::create(text(add, "sName"));
        // Hung on the button, so its place is relative to the button and it moves and hides with
        // it. It starts playing at once, where the other animations wait hidden until they are
        // called for.
        if (m_aniAddGold && table) {
            m_aniAddGold->setPosition(point(add, "pos"));
            table->addChild(m_aniAddGold);
            m_aniAddGold->play(0);
        }
    }
}

// Returns false for a name it does not handle, and the caller then tries a wider read. The names
// in "animation" are remade; those in "AniNnType" just move armatures that exist, so one that is
// playing goes on.
bool ScenePlay2::readAnimationChild(engine::ValueMap* game, const char* part, const char* child) {
    const std::string_view entry = part, name = child;
    if (entry == "animation") {
        if (name != "ying1" && name != "aniTong0" && name != "aniTong1" && name != "addGold") return false;
        readAnimation(section(game, "animation"), child);
        return true;
    }
    if (entry != "AniNnType") return false;
    // Each type animation rests at its own place; "pos", which each of them overrides, moves none.
    int only = -1;
    // "anipos3" has seven characters and a digit below kHands, so only becomes 3 and one armature
    // moves. A digit past the last hand fails the test, is not "pos" either, and returns false.
    if (name.size() == 7 && name.compare(0, 6, "anipos") == 0 && name[6] >= '0' && name[6] < '0' + kHands)
        only = name[6] - '0';
    else if (name != "pos")
        return false;
    engine::ValueMap* type = section(game, "AniNnType");
    if (!type) return false;
    for (int i = 0; i < kHands; ++i) {
        if ((only >= 0 && i != only) || !m_aniType[i]) continue;
        char key[16];
        std::snprintf(key, sizeof key, "anipos%d", i);
        m_aniType[i]->setPosition(point(type, key));
    }
    return true;
}

// The argument is ignored; the section is "game100". It reads once, so a later opening keeps the
// layout it has, and changes come in through rereadLayout.
void ScenePlay2::load(const char*) {
    if (isLoaded(nullptr)) return;
    engine::ValueMap* game = section(UIConfig::sharedDict(), "game100");
    if (!game) engine::log("ScenePlay2: the layout holds no \"game100\" section");
    readLayout(game, nullptr);
    m_bLoaded = true;
}

void ScenePlay2::rereadLayout(const char* part) {
    // Before the first load there is nothing to renew, since load will read everything. A null
    // part is refused because readLayout would take it as a call for the whole layout.
    if (!m_bLoaded || !part) return;
    readLayout(section(UIConfig::sharedDict(), "game100"), part);
}

// Tries the narrowest read first and widens step by step: a child of the balance window, an
// animation's child, a control inside the entry, the entry's own values, and at last the whole
// entry. The narrow reads leave the neighbouring controls as they are, which matters when the
// scene is open and some of them have been moved or filled.
void ScenePlay2::rereadLayoutChild(const char* part, const char* child) {
    if (!m_bLoaded || !part) return;
    engine::ValueMap* game = section(UIConfig::sharedDict(), "game100");
    if (child && m_pBalance && std::strcmp(part, "balance") == 0 && m_pBalance->readChild(game, "balance", child)) return;
    if (child && readAnimationChild(game, part, child)) return;
    if (child && readControls(game, part, child)) {
        // The one home a child holds; the others are where their windows were read, not are.
        if (std::strcmp(part, "wbankerinfo") == 0 && std::strcmp(child, "btnautoappbanker") == 0)
            m_autoBoxHome = m_chkAutoBanker->getPosition();
        return;
    }
    // A child no control of the entry reads is one of the entry's own values (its place, size,
    // picture): its window or control alone is read again, and where it rests.
    if (child && readControls(game, part, kOwnValues)) {
        readHomes(part);
        return;
    }
    // Reached without a child, or when no narrower read took the name, as for an entry like "bgm"
    // that has no control.
    rereadLayout(part);
}

// The order matters: the plain values come first because readControls places the state signs by
// m_stateSignPos, and the homes come last because they are copied from the controls just laid out.
void ScenePlay2::readLayout(engine::ValueMap* game, const char* part) {
    const std::string_view wanted = part ? part : "";
    auto wants = [part, wanted](std::string_view entry) { return !part || entry == wanted; };
    if (wants("bgm")) {
        std::string bgm = text(game, "bgm");
        // An empty name keeps the music already set, and nothing is preloaded.
        if (!bgm.empty()) {
            m_sMusicName = bgm;
            engine::Audio::getInstance()->preloadMusic(bgm.c_str());
        }
    }
    if (wants("ccpDice")) m_ccpDice = point(game, "ccpDice");
    if (wants("tablestatepos")) m_stateSignPos = point(game, "tablestatepos");
    if (wants("someonePath")) m_sNoBankerPic = text(game, "someonePath");
    readControls(game, part);
    readAnimations(game, part);
    readHomes(part);
}

// Notes where movable controls rest. It has to follow a read of those controls directly: called
// later it would record wherever the code had moved them, such as the chip panel's place below the
// table.
void ScenePlay2::readHomes(const char* part) {
    const std::string_view wanted = part ? part : "";
    auto wants = [part, wanted](std::string_view entry) { return !part || entry == wanted; };
    if (wants("wchipbtn")) m_chipPanelHome = m_wChipBtn->getPosition();
    if (wants("wbankerinfo")) m_autoBoxHome = m_chkAutoBanker->getPosition();
    if (wants("imgbanker")) m_bankerPicHome = m_imgBanker->getPosition();
    if (wants("wroominfo")) m_roomInfoHome = m_wRoomInfo->getPosition();
}

// ---- opening and closing -------------------------------------------------------------------------

void ScenePlay2::applyGameTypeLayout() {
    LButton* app = getButton("btnwappbanker");
    LButton* off = getButton("btnwoffbanker");
    const bool star = m_gameType == 2;
    // In type 2 the three controls go to 750 and are disabled; otherwise they take the auto box's
    // height from the layout. y is set outright and x is kept, so going back and forth between the
    // types does not add up.
    const float y = star ? 750.f : m_autoBoxHome.y;
    for (LControl* c : {static_cast<LControl*>(m_chkAutoBanker), static_cast<LControl*>(app),
                        static_cast<LControl*>(off)}) {
        if (!c) continue;
        c->setEnabled(!star);
        c->setPosition(engine::Vec2(c->getPosition().x, y));
    }
}

// Puts the scene into its state at entry. load comes early because the homes used further down are
// set by it, and the game type layout comes last because it needs both the homes and m_gameType.
void ScenePlay2::openScene() {
    SceneGame::openScene();
    load("game100");
    SceneGame::killAllSprites();
    if (m_pBalance) m_pBalance->setVisible(false);
    m_nHintTick = now();
    hide(m_wHistory);
    m_wChipBtn->setTag(-1);
    m_nOnBankerList = 0;
    m_nChipPrice = -1;
    m_nMyLastResult = 0;
    m_chkAutoBanker->setChecked(false);
    m_bRobPending = false;
    // With -1 here the first start after entry chooses no chip for the player.
    m_nLastChosenChip = -1;
    showTableInfo();
    SceneRoom* room = SceneRoom::singleton();
    if (LButton* ord = getButton("btnOrdList")) ord->setVisible(room && room->m_nMatchState == 2);
    Player* me = PlayerManager::Myself();
    if (me) {
        m_imgHead->loadImage(me->getHeadPath().c_str());
        if (me->getVipLevel() != 0)
            m_pVip->play();
        else
            m_pVip->stop();
    }
    // Offered to a player whose seat is not 0 and who is neither playing nor ready.
    m_btnReady->setVisible(me && me->getUserInfo().seat != 0 && me->m_btPlaying == 0 && me->m_btReady == 0);
    setTableState(tsIdle);
    m_wChipBtn->setVisible(false);
    // x is the layout's and y is minus the panel's own height, so a panel 120 high waits at -120,
    // below the lower edge. It follows setTableState, which works on the same panel through
    // wChipsAction.
    m_wChipBtn->setPosition(engine::Vec2(m_chipPanelHome.x, -m_wChipBtn->getContentSize().height));
    updateSelfGold();
    if (me) {
        m_lbMyName->setCaption(me->getUserInfo().nickname);
        m_fntMyLevel->setCaption(std::to_string(me->getUserInfo().level).c_str());
    }
    if (!m_sMusicName.empty()) {
        engine::Audio::getInstance()->playMusic(m_sMusicName, true);
        // The music is started first and then paused, not skipped, so a later resume has a track
        // to go on with.
        if (!UIConfig::singeton()->playBgm) engine::Audio::getInstance()->pauseMusic();
    }
    // With these null, visit and showAniCardType find no hand until showCallPoint makes the next
    // five.
    for (NNCardSprite*& h : m_hands) h = nullptr;
    updateTime();
    m_wRoomInfo->stopAllActions();
    m_wRoomInfo->setPosition(m_roomInfoHome);
    m_wRoomInfo->setVisible(false);
    applyGameTypeLayout();
}

void ScenePlay2::closeScene() {
    SceneGame::closeScene();
    // Any slide of the chip panel is stopped before the table is cleared, so it does not go on
    // after the scene has closed.
    m_wChipBtn->stopAllActions();
    clearScene();
    engine::Audio::getInstance()->stopMusic();
    engine::Audio::getInstance()->stopAllEffects();
}

// ---- per frame ------------------------------------------------------------------------------------

void ScenePlay2::visit() {
    if (now() - m_nClockTick >= 20000) updateTime();
    LSpriteEngine* sprites = LSpriteEngine::singleton();
    // The sprites are advanced before the scene is drawn, drawn over it afterwards, and swept
    // last, when this frame has no more drawing to do with them.
    sprites->update();
    GameScene::visit();
    // showCallPoint raises m_nDealStarted, so the hands are made once, in the first frame at least
    // 500 ms after the state was set, and not again while the flag stays up.
    if (m_nDealStarted == 0 && m_tableState == tsDeal && now() - m_nStateTick >= 500) showCallPoint(0);
    sprites->visit();
    sprites->dead();
    // A hint stands for 8 seconds from m_nHintTick. A single space is the blank caption, and
    // comparing with it keeps the label from being set again in the following frames.
    if (now() - m_nHintTick > 8000 && m_lbBankerTotal && std::strcmp(m_lbBankerTotal->getCaption(), " ") != 0) {
        m_lbBankerTotal->setCaption(" ");
        m_nShortHintFor = -1;
    }
    appBankerContrl();
    btnHisControl();
    NNCardSprite* banker = m_hands[0];
    if (banker && banker->getState() == NNCARD_OPEN) {
        m_nBankerHandOpened = 1;
        // The banker's hand stays open for many frames, so the flag raised at the deal is lowered
        // here to make one timer a round. The timer is an empty sprite whose end, a second later,
        // calls onTongTimer.
        if (m_nTongPending) {
            LBaseSprite* timer = LBaseSprite::create(nullptr, nullptr, nullptr);
            if (timer) {
                timer->setLifeLen(1000);
                timer->setOnDead(this, &ScenePlay2::onTongTimer);
            }
            m_nTongPending = 0;
        }
    } else {
        m_nBankerHandOpened = 0;
    }
    showAniCardType(true);
    NetError::Singleton()->MyNetTick(m_gameType);
}

// The end of a timer's life and a kill arrive by the same handler, and the age tells them apart:
// one killed after 400 ms has not reached its 1000 and shows nothing.
void ScenePlay2::onTongTimer(LBaseSprite* timer) {
    // A table reset ends every timer at once; only one that ran its full second shows the result.
    if (!timer || static_cast<int>(TimeManager::singleton()->RunTick() - timer->getBirthTick()) < timer->getLifeLen())
        return;
    showTongWin(timer);
}

// ---- state ---------------------------------------------------------------------------------------------

void ScenePlay2::showStateSign(int index) {
    // Hiding all four first means that -1, or another index outside 0..3, leaves no sign showing.
    for (LImage* s : m_imgState) hide(s);
    if (index >= 0 && index < 4) showNode(m_imgState[index], true);
}

// Enters a table state and brings everything that depends on it into line: win marks, bet seats,
// chip panel, sign and sound. m_nStateTick is set here, and visit measures the pause before the
// deal from it.
void ScenePlay2::setTableState(int32_t state) {
    engine::log("setTableState--");
    m_tableState = state;
    m_nStateTick = now();
    // The win flags are read from m_roundCards, so setCards must have run for this round. In the
    // idle and start states the marks are taken off, whatever the last round left in the flags.
    for (int i = 0; i < kAreas; ++i)
        m_betSeat[i]->setBoWin((state == tsDeal || state == tsBalance) && m_roundCards[30 + i] == 1 ? 1 : 0);
    Player* me = PlayerManager::Myself();
    // Betting needs a banker (user id 0 is none), the start state, and a player who is not that
    // banker.
    const bool open = m_banker.userId != 0 && !(me && me->getUserId() == m_banker.userId) && state == tsStart;
    for (WBetSeat* s : m_betSeat) s->setEnabled(open);
    btnChipControl();
    wChipsAction(state == tsStart);
    showStateSign(-1);
    switch (state) {
    case tsIdle:
        showStateSign(3);
        break;
    case tsStart:
        showStateSign(0);
        playEffect("ok");
        btnChipControl();
        if (m_nLastChosenChip >= 0) {
            engine::log("自动选择筹码  -1");
            // Looks downward from the chip used last for one that is enabled: with 4 chosen last
            // and 4 and 3 disabled, 2 is clicked. If none is enabled, nothing is chosen.
            for (int n = m_nLastChosenChip; n >= 0; --n) {
                if (n >= kChips || !m_btnChip[n] || !m_btnChip[n]->isEnabled()) continue;
                // Lowered around the click so that the handler can tell it from the player's own,
                // and raised again straight after.
                m_btAutoChoice = 0;
                onBtnChipClick(m_btnChip[n], engine::Vec2());
                m_btAutoChoice = 1;
                engine::log("++++++++++++选择历史筹码 %d", n);
                break;
            }
        }
        break;
    case tsDeal:
        playEffect("deal");
        showStateSign(1);
        m_nDealTick = now();
        // Asks for the sweep result once in this round; visit takes the request up when the
        // banker's hand has opened.
        m_nTongPending = 1;
        break;
    case tsBalance:
        showStateSign(2);
        break;
    default:
        break;
    }
}

void ScenePlay2::setCards(const uint8_t* cards) {
    if (!cards) return;
    std::memcpy(m_roundCards, cards, 25);
    CardChecker100 checker;
    for (int h = 0; h < kHands; ++h) {
        checker.setCards(m_roundCards + h * 5, 5);
        m_roundCards[25 + h] = static_cast<uint8_t>(checker.cardType());
    }
    // After the loop the checker holds the last area's hand, so the banker's has to be set again
    // before the comparisons. canOut refuses a full tie, so a tie leaves the flag at 0, for the
    // banker.
    checker.setCards(m_roundCards, 5);
    for (int a = 0; a < kAreas; ++a) m_roundCards[30 + a] = checker.canOut(m_roundCards + (a + 1) * 5) ? 1 : 0;
}

void ScenePlay2::onOrderCardDead(LBaseSprite* sprite) {
    // An older card may end after a new one has taken its place; comparing the pointers keeps it
    // from clearing the new one.
    if (sprite == m_pOrderCard) m_pOrderCard = nullptr;
}

// Shows the order card for a second and makes the five hands with their timings; the argument is
// not used. The card decides which hand is dealt first, while the time at which a hand turns
// depends on its seat and m_nDealTime.
void ScenePlay2::showCallPoint(uint8_t) {
    m_nDealStarted = 1;
    if (m_pOrderCard) {
        m_pOrderCard->dead();
        m_pOrderCard = nullptr;
    }
    m_pOrderCard = PKCardSprite100::create(m_btOrderCard);
    if (m_pOrderCard) {
        m_wBack->addChild(m_pOrderCard);
        m_pOrderCard->setPosition(m_ccpDice);
        m_pOrderCard->setScale(0.6f);
        m_pOrderCard->setLifeLen(1000);
        m_pOrderCard->setOnDead(this, &ScenePlay2::onOrderCardDead);
    }
    const uint8_t p = getCardPoint(m_btOrderCard);
    // Points 1..11 become 3..13, and 12 and 13 become 1 and 2. The floor of 1 in the last case
    // keeps (v - 1) from going below zero and giving a negative hand index.
    int v;
    if (p >= 1 && p <= 11)
        v = p + 2;
    else if (p == 12)
        v = 1;
    else if (p == 13)
        v = 2;
    else
        v = std::max<int>(1, getSortPoint(m_btOrderCard));
    // A card of point 6 has v = 8, so start = 7 % 5 = 2 and the hands are dealt in the order 2, 3,
    // 4, 0, 1.
    const int start = (v - 1) % kHands;
    const int t = m_nDealTime;
    for (int i = 0; i < kHands; ++i) {
        const int hand = (start + i) % kHands;
        if (m_hands[hand]) {
            m_hands[hand]->removeFromParent();
            m_hands[hand]->dead();
        }
        NNCardSprite* s = NNCardSprite::create(m_wBack);
        m_hands[hand] = s;
        if (!s) continue;
        s->recordCreationReference();  // given up when the sprite engine sweeps it
        const int deal = 1000 + 200 * i;
        // The deal delay is taken off again because the sprite counts its open delay from the end
        // of the first wait, so the turn does not depend on the dealing order. With t = 15000,
        // hands 1 to 4 turn about 6300, 7600, 8900 and 10200 ms after this call and the banker
        // last at 11500. A delay under 4300 ms would turn a hand before its fifth card has landed.
        const int open = hand == 0 ? t - deal - 3500 : t + 1300 * hand - deal - 10000;
        s->setCard(static_cast<uint8_t>(hand), m_roundCards + hand * 5, deal, open, m_roundCards[25 + hand]);
    }
}

void ScenePlay2::showTimer(int seconds, bool sound) {
    if (!m_pTimer) return;
    m_pTimer->show(seconds);
    m_pTimer->setNeedSound(sound);
}

// Takes the round off the table: bets and totals to zero, chips gone, then the hands through
// clearChips.
void ScenePlay2::clearScene() {
    for (WBetSeat* s : m_betSeat) {
        s->setMyBetGold(0);
        s->setAllBetGold(0);
    }
    m_nMyBetsTotal = 0;
    m_nAllBetsTotal = 0;
    for (CHIPSPRITE& c : m_vChips) {
        if (!c.image) continue;
        // Both steps are needed: the first ends the parent's hold on the image, and the second the
        // scene's own.
        c.image->removeFromParent();
        c.image->release();
    }
    m_vChips.clear();
    for (int32_t& n : m_chipCount) n = 0;
    engine::log("clearScene ");
    clearChips();
}

// Clears the hands, their type animations, the order card and the free sprites. The chips are not
// touched here; clearScene has dealt with them.
void ScenePlay2::clearChips() {
    for (NNCardSprite*& h : m_hands) {
        if (h) h->removeFromParent();
        h = nullptr;
    }
    showAniCardType(false);
    SceneGame::killAllSprites();
    // Cleared after the kill, because the card is one of the sprites that it ends.
    m_pOrderCard = nullptr;
}

// With false it hides all the type animations. With true, as visit calls it each frame, it starts
// the animation of a hand that has just opened and leaves those already running alone.
void ScenePlay2::showAniCardType(bool show) {
    for (int h = 0; h < kHands; ++h) {
        engine::Armature* a = m_aniType[h];
        if (!show) {
            hide(a);
            continue;
        }
        NNCardSprite* s = m_hands[h];
        if (!s || !s->isJustOpened()) continue;
        if (a) {
            a->setVisible(true);
            // The card type is the number of the movement, and that includes the 15 that
            // NNCardSprite gives to some area hands.
            a->play(s->getCardType());
        }
        // Cleared even where the armature is missing; left set, it would restart the animation in
        // the next frame.
        s->clearJustOpened();
    }
}

void ScenePlay2::showTongWin(LBaseSprite*) {
    int won = 0;
    // Counts the areas that beat the banker. 4 of 4 shows animation 0 and none shows animation 1;
    // from 1 to 3 there is no sweep, shown stays -1 and nothing is played.
    for (int a = 0; a < kAreas; ++a) won += m_roundCards[30 + a] == 1 ? 1 : 0;
    int shown = -1;
    if (won == kAreas) {
        playEffect("tongpei");
        shown = 0;
    } else if (won == 0) {
        playEffect("tongchi");
        shown = 1;
    }
    if (shown < 0) return;
    if (engine::Armature* a = m_aniTong[shown]) {
        a->setVisible(true);
        a->play(0);
    }
    // The other one may still be standing from an earlier round.
    hide(m_aniTong[1 - shown]);
}

void ScenePlay2::gameOver(Packets::SCGameOver100* message) {
    // The state and the level are brought up to date even when there is no message or no balance
    // window to show.
    setTableState(tsBalance);
    if (Player* me = PlayerManager::Myself())
        m_fntMyLevel->setCaption(std::to_string(me->getUserInfo().level).c_str());
    if (!m_pBalance || !message) return;
    m_pBalance->setGameOver(*message);
    m_pBalance->showBalance();
}

void ScenePlay2::onBalanceVisible(LControl*, bool visible) {
    // The window's opening is of no interest; its closing is what ends the round on screen, so the
    // hands and chips stay visible behind it until then.
    if (visible) return;
    clearScene();
    SceneGame::killAllSprites();
}

void ScenePlay2::onPlayerFaceClick(LControl* sender, const engine::Vec2&) {
    engine::log("显示 玩家信息");
    playEffect("mouseenter");
    if (!sender || !sender->getParent() || !m_pPlayerInfo) return;
    // The cast gives null when there is no player or the object is not a GamePlayer, and then no
    // window opens.
    if (GamePlayer* me = dynamic_cast<GamePlayer*>(PlayerManager::Myself()))
        m_pPlayerInfo->showPlayer(me, engine::Vec2(200, 200));
}

void ScenePlay2::onBtnReady(LControl*, const engine::Vec2&) {
    Packets::CSPlayerStart start;
    TableNet::send(&start, true);
    // Hidden as soon as the message is sent, without waiting for an answer, so a second click
    // cannot send it again.
    if (m_btnReady) m_btnReady->setVisible(false);
}

void ScenePlay2::onbtnOrdListClick(LControl*, const engine::Vec2&) {
    CommonLayout* c = CommonLayout::singleton();
    if (c && c->m_pMatchPlayerList) c->m_pMatchPlayerList->setVisible(true);
}

// ---- table info ------------------------------------------------------------------------------------

void ScenePlay2::showTableInfo() {
    SceneRoom* room = SceneRoom::singleton();
    // Match ids above 99 take the match captions; in other rooms the name alone is shown and the
    // three match labels are hidden.
    if (room && room->m_nMatchId > 99) {
        showMatchTableInfo();
        return;
    }
    if (LLabelTTF* name = getLabel("tableName")) name->setCaption(room ? room->m_sRoomName.c_str() : "");
    hide(getLabel("rate"));
    hide(getLabel("tableID"));
    hide(getLabel("matchHint"));
}

void ScenePlay2::showMatchTableInfo() {
    SceneRoom* room = SceneRoom::singleton();
    // Tested again because this can also be called without going through showTableInfo.
    if (!room || room->m_nMatchId <= 99) return;
    if (LLabelTTF* name = getLabel("tableName")) name->setCaption(room->m_sRoomName.c_str());
    char buffer[128];
    if (LLabelTTF* rate = getLabel("rate")) {
        std::snprintf(buffer, sizeof buffer, "%s 倍率 %d", room->matchInfo.matchName.c_str(), room->m_nRate);
        rate->setCaption(buffer);
    }
    if (LLabelTTF* id = getLabel("tableID")) {
        // The stored table number counts from 0 and is padded to three digits, so table 0 is shown
        // as 001.
        std::snprintf(buffer, sizeof buffer, "第 %.3d 桌  第 %d 局", m_nTableNum + 1,
                      static_cast<int>(room->matchInfo.tableRound));
        id->setCaption(buffer);
        id->setVisible(true);
    }
    if (LLabelTTF* hint = getLabel("matchHint")) {
        hint->setCaption(room->matchInfo.stageText.c_str());
        hint->setVisible(true);
    }
}

void ScenePlay2::updateTime() {
    // The last four decimal digits are hour and minute: 905 gives "09:05" and 1345 gives "13:45".
    unsigned stamp = TimeManager::singleton()->Time2DWORD() % 10000;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2u:%.2u", stamp / 100, stamp % 100);
    if (m_lbTime) m_lbTime->setCaption(buffer);
    // Starts the 20 seconds after which visit calls this again.
    m_nClockTick = now();
}

void ScenePlay2::updateSelfGold() {
    Player* me = PlayerManager::Myself();
    if (!me || !m_lbSelfGold) return;
    m_lbSelfGold->setCaption(getNumW(me->getUserInfo().gold, true, true).c_str());
    if (LButton* add = getButton("btnaddmoney")) {
        engine::Vec2 p = m_lbSelfGold->getPosition();
        // Placed after the caption is set, because the label's width changes with the amount: a
        // label at 100 that is 80 wide puts the button at 180. Its height is left alone.
        add->setPosition(engine::Vec2(p.x + m_lbSelfGold->getContentSize().width, add->getPosition().y));
    }
}

// Puts a comma wherever the digits still to come are a multiple of group: 1234567 by 3 has commas
// before i = 1 and i = 4, giving 1,234,567. A group of 0 or less gives the plain digits.
std::string ScenePlay2::getNum(long long value, int group) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    if (group > 0) {
        const size_t n = digits.size();
        for (size_t i = 0; i < n; ++i) {
            // Without i > 0 a number such as 123456 would begin with a comma. The sign is put on
            // at the end for the same reason, so that it is not counted as a digit.
            if (i > 0 && (n - i) % static_cast<size_t>(group) == 0) out += ',';
            out += digits[i];
        }
    } else {
        out = digits;
    }
    return value < 0 ? "-" + out : out;
}

void ScenePlay2::onBackTouchMove(LControl*, const engine::Vec2&) { engine::log("move!!"); }

// Set as the back window's visit handler in initialize; it hands the visit straight back to the
// window through doVisit.
void ScenePlay2::onWBackVisit(LWindow* sender) {
    if (sender) sender->doVisit();
}

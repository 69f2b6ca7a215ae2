/*
 * Builds and runs the table of game type 0. initialize() makes the controls once, load() gives
 * them their places and pictures from a layout section, and openScene() brings them back to the
 * state of an idle table at each entry. The controls therefore exist before any layout is read,
 * and a layout can be read again without building them anew. Most of them hang under m_wBack; the
 * menu and the shared windows of CommonLayout go to the UI manager instead. The later methods show
 * the clock and the room, change tables behind a sliding picture of the old one, and handle the
 * keypad.
 */
#include "ScenePlay.h"

#include <cstdio>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "CreateHeld.h"
#include "Hall/SceneRoom.h"
#include "Hall/WDiploma.h"
#include "Hall/WMatchPlayerList.h"
#include "ImgFlag.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LSpriteEngine.h"
#include "LUIManager.h"
#include "LayoutParts.h"
#include "MoveLight.h"
#include "PKCardSprite.h"
#include "Packets/RoomPackets.h"
#include "PlayerManager.h"
#include "RandWheel.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WNiuqiBox.h"
#include "Reward/WTask.h"
#include "Reward/WTreasureBox.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "Shop/WBag.h"
#include "Shop/WMall.h"
#include "Shop/WQuickGift.h"
#include "Shop/WShop.h"
#include "TableNet.h"
#include "TableRoomLink.h"
#include "TimeManager.h"
#include "TimerSprite.h"
#include "UIConfig.h"
#include "WAutoOutCard.h"
#include "WBalanceNew.h"
#include "WEmotion.h"
#include "WFunctionPrompt.h"
#include "WGameGuidelines.h"
#include "WGetTheProps.h"
#include "WMerchantDlg.h"
#include "WMsgBanner.h"
#include "WMsgBox.h"
#include "WNetBattery.h"
#include "WPlayerFace.h"
#include "WPlayerInfo.h"
#include "WRedPoint.h"
#include "WReliefMsgBox.h"
#include "WSetup.h"
#include "WTableControlPanel.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Parse.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

using layoutparts::section;
using layoutparts::text;

namespace {
// Set by the first ScenePlay constructed and cleared when that same one is destroyed; a further
// scene does not replace it.
ScenePlay* g_play = nullptr;
// The scene whose initialize runs: its flags and wheel go under its own back window.
ScenePlay* g_building = nullptr;

// The windows of CommonLayout are shared, so a manager may hold one already, and some may be null;
// both cases are skipped.
void addOnce(LUIManager* manager, LControl* window) {
    if (manager && window && !manager->hasControl(window)) manager->addControl(window);
}

// Hands the control back, so that a member can be created, attached and assigned in one
// expression. A null control or parent skips the attaching.
template <class T>
T* made(engine::Node* parent, T* control, int z = 0) {
    if (control && parent) parent->addChild(control, z);
    return control;
}

// Null is accepted because some controls depend on CommonLayout or on a layout record and may not
// exist.
void hide(engine::Node* node) {
    if (node) node->setVisible(false);
}
void show(engine::Node* node) {
    if (node) node->setVisible(true);
}
} // namespace

ScenePlay* ScenePlay::create() {
    auto* scene = new ScenePlay();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    // The pool takes back one reference later; this one keeps the scene alive for the caller.
    scene->retain();
    return scene;
}

ScenePlay* ScenePlay::singleton() {
    // This path may make the scene, since tableScene() goes through the registry. Type 0 is then
    // required, because types 1 and 2 are tables too but of another class.
    SceneGame* table = SceneGame::tableScene();
    if (!table || SceneGame::currentGameType() != 0) return nullptr;
    return dynamic_cast<ScenePlay*>(table);
}

// Makes nothing and does not look at the current game type, unlike singleton().
ScenePlay* ScenePlay::instance() { return g_play; }

LWindow* ScenePlay::backWindow() {
    // A scene under construction comes first, so parts made during its initialize() do not end up
    // under another scene's window. The result is null until m_wBack exists.
    ScenePlay* scene = g_building ? g_building : g_play;
    return scene ? scene->m_wBack : nullptr;
}

bool ScenePlay::canLeavePlay() {
    Player* me = PlayerManager::Myself();
    // With no local player there is no round to protect, so leaving is allowed.
    return !(me && me->m_btInRound);
}

ScenePlay::ScenePlay() {
    m_sSectionName = "game";
    m_nStatPageId = 3;
    if (!g_play) g_play = this;
}

ScenePlay::~ScenePlay() {
    clearEvents();
    clearDeal();
    if (m_pReadyFlag) m_pReadyFlag->release();
    // These slots hold the references taken in loadArmature(); a slot whose record was never read
    // is null.
    for (engine::Armature* a : {m_pAniWin, m_pAniStart, m_pAniAddGold, m_pAniTong[0], m_pAniTong[1]})
        if (a) a->release();
    if (m_banker) m_banker->release();
    if (g_play == this) g_play = nullptr;
}

LWindow* ScenePlay::control(const char* key) const {
    // A null key becomes an empty string, matches nothing and gives null like an unknown key.
    std::string k = key ? key : "";
    if (k == "wqiangzhuang") return m_pWQiang;
    if (k == "wjiabei") return m_pWJiaBei;
    if (k == "wCountNN") return m_pWCountNN;
    if (k == "wMenu") return m_pWMenu;
    if (k == "wautoset") return m_pAutoSet;
    if (k == "wautosetback") return m_pAutoSetBack;
    if (k == "wCardType") return m_pWCardType;
    if (k == "tableInfo") return m_pTableInfo;
    if (k == "timeback") return m_pTimeBack;
    return nullptr;
}

void ScenePlay::initialize() {
    g_building = this;
    // 1
    if (m_pUIManager) m_pUIManager->setName("Play");
    SceneGame::initialize();
    CommonLayout* common = CommonLayout::singleton();
    // 2
    m_wBack = LWindow::create();
    m_wBack->setFitScreen(true);
    m_wBack->setOnTouches(this, &ScenePlay::onBackTouchBegan, &ScenePlay::onBackTouchMove, &ScenePlay::onBackTouchEnd);
    m_wBack->setOnVisit(this, &ScenePlay::onWBackVisit);
    if (m_pUIManager) m_pUIManager->addControl(m_wBack);
    // The battery and the clock are children of this window and so move and hide with it.
    m_pTimeBack = made(m_wBack, LWindow::create());
    m_pTimeBack->setCanTouch(false);
    m_pNetBattery = made(m_pTimeBack, WNetBattery::create());
    m_pLbTime = made(m_pTimeBack, LLabelTTF::create());
    m_pBtnTask = made(m_wBack, LButton::create(this, &ScenePlay::onbtnTaskClick));
    m_pTaskBadge = made(m_pBtnTask, WRedPoint::create());
    m_pTableInfo = made(m_wBack, LWindow::create());
    m_pLbTableName = made(m_pTableInfo, LLabelTTF::create());
    m_pLbTableID = made(m_pTableInfo, LLabelTTF::create());
    m_pLbMatchHint = made(m_pTableInfo, LLabelTTF::create());
    m_pLbRate = made(m_pTableInfo, LLabelBMFont::create());
    m_pWQiang = made(m_wBack, LWindow::create());
    m_pBtnQiang = made(m_pWQiang, LButton::create(this, &ScenePlay::onBtnQiangClick));
    m_pBtnBuQiang = made(m_pWQiang, LButton::create(this, &ScenePlay::onBtnBuQiangClick));
    // With m_wBack as the wheel's parent, the wheel's pointer also becomes a child of the back
    // window, and the faces it flies to share its coordinates.
    m_pRandWheel = RandWheel::create(m_wBack);
    // One level below the panel at 5000 and without touch, so that it lies behind the panel and
    // leaves taps to it.
    m_pAutoSetBack = made(m_wBack, LWindow::create(), 4999);
    m_pAutoSetBack->setCanTouch(false);
    m_pAutoSet = made(m_wBack, LWindow::create(), 5000);
    using AutoClick = void (ScenePlay::*)(LControl*, const engine::Vec2&);
    // The order must match kAutoKeys in load(): index p joins a handler to its layout key, so 0 is
    // onBtnautoQZclick with "btnautoqz" and 7 is onBtnautoSNclick with "btnautosn".
    const AutoClick autoClicks[kAutoPairs] = {&ScenePlay::onBtnautoQZclick,  &ScenePlay::onBtnautoBQZclick,
                                              &ScenePlay::onBtnautoJBclick,  &ScenePlay::onBtnauto1Bclick,
                                              &ScenePlay::onBtnauto2Bclick,  &ScenePlay::onBtnauto5Bclick,
                                              &ScenePlay::onBtnauto10Bclick, &ScenePlay::onBtnautoSNclick};
    for (int p = 0; p < kAutoPairs; ++p)
        for (int s = 0; s < 2; ++s) m_pBtnAuto[p][s] = made(m_pAutoSet, LButton::create(this, autoClicks[p]));
    m_pLbAutoState = made(m_wBack, LLabelTTF::create());
    m_pWJiaBei = made(m_wBack, LWindow::create(), 500);
    // Same rule as for the automatic buttons: the order has to agree with kJBKeys in load().
    const AutoClick jbClicks[4] = {&ScenePlay::onBtnBuJiaoClick, &ScenePlay::onBtn1fenClick, &ScenePlay::onBtn2fenClick,
                                   &ScenePlay::onBtn3fenClick};
    for (int i = 0; i < 4; ++i) {
        m_pBtnJB[i] = made(m_pWJiaBei, LButton::create(this, jbClicks[i]));
        m_pLbJB[i] = made(m_pBtnJB[i], LLabelBMFont::create());
        m_pLbJB[i]->setFontName("pic/iphone/game/btnjiabeifont.fnt");
    }
    m_pWCountNN = made(m_wBack, LWindow::create(), 500);
    m_pWCountNN->setVisible(false);
    for (LLabelBMFont*& l : m_pLbNNNum) l = made(m_pWCountNN, LLabelBMFont::create());
    m_pLbNNType = made(m_pWCountNN, LLabelBMFont::create());
    // Made without a parent, as it is handed to the UI manager further down and does not belong to
    // the back window.
    m_pWMenu = LWindow::create();
    m_pBtnAutoPlay = made(m_pWMenu, LButton::create(this, &ScenePlay::onBtnAOCardClick));
    m_pBtnMenuReturn = made(m_pWMenu, LButton::create(this, &ScenePlay::onBtnReturnClick));
    m_pBtnCtable = made(m_pWMenu, LButton::create(this, &ScenePlay::onBtnNextTable));
    // Without CommonLayout these three buttons stay null, which is why later code tests them or
    // uses show().
    if (common) {
        m_pBtnSetup = made(m_pWMenu, LButton::create(common, &CommonLayout::onBtnSetupClick));
        m_pBtnBag = made(m_pWMenu, LButton::create(common, &CommonLayout::onBtnBagClick));
        m_pBtnMall = made(m_pWMenu, LButton::create(common, &CommonLayout::onBtnMallCLick));
    }
    m_pImgLordFan = made(m_wBack, LImage::create());
    m_pImgLordFan->setCenter(true);
    m_pImgLordFan->setVisible(false);
    m_pImgLordFan->setCanTouch(false);
    m_btnReady = made(m_wBack, LButton::create(this, &ScenePlay::onBtnReady));
    m_pBtnOutCard = made(m_wBack, LButton::create(this, &ScenePlay::onBtnOutCardClick));
    m_pMlOutCard = made(m_pBtnOutCard, MoveLight::create());
    m_pMlOutCard->setVisible(false);
    m_pBtnHintCard = made(m_wBack, LButton::create(this, &ScenePlay::onBtnHintCardClick));
    // At 605 the button stays above its panel at 600 and can still be tapped while the panel is
    // open.
    m_pBtnCardType = made(m_wBack, LButton::create(this, &ScenePlay::onBtnCardTypeClick), 605);
    m_pWCardType = made(m_wBack, LWindow::create(), 600);
    m_pWCardType->setVisible(false);
    m_btnEmotion = made(m_wBack, LButton::create(this, &ScenePlay::onBtnEmotionClick));
    m_pBtnOpenMenu = made(m_wBack, LButton::create(this, &ScenePlay::onbtnOpenCtrlPngClick), 200);
    m_pCtrlPnl = WTableControlPanel::create();
    for (int i = 0; i < kSeatCount; ++i) {
        WPKPlayerFace* face = made(m_wBack, WPKPlayerFace::create());
        face->setSeat(i);
        face->setVisible(false);
        if (LImage* head = face->getHeadPic()) {
            // Only the end of a touch on the head picture is handled.
            head->setOnTouches(this, nullptr, nullptr, &ScenePlay::onPlayerFaceClick);
        }
        m_playerFace[i] = face;
    }
    for (int i = 0; i < kSeatCount; ++i) {
        m_pFlags[i] = ImgFlag::create();
        // Seats 1 and 2 get the other side value before load() reads the flags' layout and places
        // them.
        if (m_pFlags[i] && (i == 1 || i == 2)) m_pFlags[i]->m_nSide = 1;
    }
    m_pImgNotMax = made(m_wBack, LImage::create());
    m_pImgNotMax->setVisible(false);
    m_pTimer = TimerSprite::create(m_wBack);
    if (m_pTimer) {
        m_pTimer->setLocalZOrder(1500);
        m_pTimer->setVisible(false);
        // It sits beside the buttons and over part of them; a tap there is the button's.
        m_pTimer->setCanTouch(false);
    }
    m_pPlayerInfo = WPlayerInfo::create();
    if (m_pPlayerInfo) m_pPlayerInfo->setVisible(false);
    m_pBalance = WBalanceNew::create();
    if (m_pBalance) m_pBalance->setOnVisible(this, &ScenePlay::onBalanceVisible);
    // 5: the scene's card sheet.
    PKCardSprite::m_boLoad = false;
    // The flag was cleared just before because another scene may have loaded its own sheet; with
    // the flag set this call would return at once.
    PKCardSprite::loadResource(UIConfig::sharedDict(), "PKCard");
    // 4
    if (common && common->m_pAutoOutCard) common->m_pAutoOutCard->setOnClose(this, &ScenePlay::onCancleAOCardClick);
    // 6
    LUIManager* manager = m_pUIManager;
    addOnce(manager, m_pCtrlPnl);
    // The order of these calls is the order in which the manager receives the windows.
    if (common) {
        addOnce(manager, common->m_pNiuqiBox);
        addOnce(manager, m_pBalance);
        addOnce(manager, m_pPlayerInfo);
        addOnce(manager, common->m_pFunctionPrompt);
        addOnce(manager, common->m_pTask);
        addOnce(manager, m_pWMenu);
        addOnce(manager, common->m_pReliefMsgBox);
        addOnce(manager, common->m_pGiftBagCentre);
        addOnce(manager, common->m_pTreasureBox);
        addOnce(manager, common->m_pMatchPlayerList);
        addOnce(manager, common->m_pEmotion);
        addOnce(manager, common->m_pBag);
        addOnce(manager, common->m_pAutoOutCard);
        addOnce(manager, common->m_pMerchantDlg);
        addOnce(manager, common->m_pDiploma);
        if (common->m_pGameGuidelines) addOnce(manager, common->m_pGameGuidelines);
        addOnce(manager, common->m_pSetup);
        addOnce(manager, common->m_pMall);
        addOnce(manager, common->m_pMsgHint);
        addOnce(manager, common->m_pGetTheProps);
        addOnce(manager, common->m_pQuickGift);
        addOnce(manager, common->m_pMsgBox);
        addOnce(manager, common->m_pMsgBanner);
    } else {
        addOnce(manager, m_pBalance);
        addOnce(manager, m_pWMenu);
    }
    // 7
    if (manager) manager->setOnKeypadClicked(this, &ScenePlay::onKeypadBackClicked, &ScenePlay::onKeypadMenuClicked);
    // The layout comes with the first opening (or now, for the default section).
    load(m_sSectionName.c_str());
    // Cleared only after load(), so that whatever the layout reading asks of backWindow() still
    // refers to this scene.
    g_building = nullptr;
}

void ScenePlay::finalize() { SceneGame::finalize(); }

void ScenePlay::loadArmature(engine::Armature*& slot, engine::ValueMap* record, const char* name, engine::Node* parent,
                             int z) {
    // A missing record leaves the slot as it was, including an armature from an earlier layout.
    if (!record) return;
    engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(record, "sPng"), text(record, "sPlist"),
                                                               text(record, "sJson"));
    // The old armature leaves the tree and loses the slot's reference before the new one is made,
    // so a second layout does not leave two on screen.
    if (slot) {
        slot->removeFromParent();
        slot->release();
        slot = nullptr;
    }
    // A given name wins over the record: "ying1" is used as it stands, while the add-gold
    // animation passes null and takes "sName".
    std::string armature = name ? std::string(name) : text(record, "sName");
    slot = engine::Armature::create(armature);
    if (!slot) return;
    // The slot's own reference, separate from the parent's; the next load or the destructor
    // releases it.
    slot->retain();
    slot->setPosition(engine::pointFromString(text(record, "pos")));
    if (parent) parent->addChild(slot, z);
}

// Has to run after load() has made m_pBtnAddOnTable, since the add-gold animation hangs on that
// button. This one plays at once, while the others wait hidden.
void ScenePlay::placeAnimations(engine::ValueMap* game) {
    engine::ValueMap* ani = section(game, "animation");
    if (!ani) return;
    loadArmature(m_pAniWin, section(ani, "ying1"), "ying1", m_playerFace[0], 800);
    hide(m_pAniWin);
    loadArmature(m_pAniStart, section(ani, "startGame"), "startGame", m_wBack, 800);
    hide(m_pAniStart);
    loadArmature(m_pAniAddGold, section(ani, "addGold"), nullptr, m_pBtnAddOnTable, 0);
    if (m_pAniAddGold) m_pAniAddGold->play(0);
    for (int i = 0; i < 2; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "aniTong%d", i);
        loadArmature(m_pAniTong[i], section(ani, key), nullptr, m_wBack, 990);
        hide(m_pAniTong[i]);
    }
}

void ScenePlay::load(const char* name) {
    // A layout already read is not read again, so openScene() can call this at each entry.
    // relayout() clears m_bLoaded to force a new reading.
    if (isLoaded(name)) return;
    m_sSectionName = name && *name ? name : "game";
    engine::ValueMap* dict = UIConfig::sharedDict();
    engine::ValueMap* game = section(dict, m_sSectionName.c_str());
    // A missing section is only logged; the method goes on with a null map and still marks the
    // layout as loaded.
    if (!game) engine::log("ScenePlay::load: no layout section %s", m_sSectionName.c_str());
    std::string bgm = text(game, "bgm");
    // An empty entry keeps the music name of the previous layout.
    if (!bgm.empty()) {
        m_sMusicName = bgm;
        engine::Audio::getInstance()->preloadMusic(bgm);
    }
    m_pNetBattery->readFromPlist(section(game, "timeback"), "netbattery");
    m_pTimeBack->readFromPlist(game, "timeback");
    m_pBtnTask->readFromPlist(game, "btnTask");
    m_pBtnCardType->readFromPlist(game, "btnCardType");
    m_pWCardType->readFromPlist(game, "wCardType");
    // The layout's place is remembered before the panel is moved out to the left by its whole
    // width: a width of 300 gives x = -300 at the same height.
    m_cardTypePos = m_pWCardType->getPosition();
    m_pWCardType->setPosition(engine::Vec2(-m_pWCardType->getContentSize().width, m_cardTypePos.y));
    if (engine::ValueMap* count = section(game, "wCountNN")) {
        m_pWCountNN->readFromPlist(game, "wCountNN");
        // All digit labels read the same entry, so its settings are common to them.
        for (LLabelBMFont* l : m_pLbNNNum) l->readFromPlist(count, "nnNum");
        m_pLbNNType->readFromPlist(count, "nnTypeFnt");
    }
    m_pRandWheel->readLayout(game, "randWheel");
    // Made at the first load and reused by later ones. They must exist before placeAnimations(),
    // which uses the second as a parent.
    if (!m_pBtnAddOnFace) {
        m_pBtnAddOnFace = made(m_playerFace[0], LButton::create(this, &ScenePlay::quickBuyGold));
        m_pBtnAddOnTable = made(m_playerFace[0], LButton::create(this, &ScenePlay::quickBuyGold));
    }
    m_pBtnAddOnFace->readFromPlist(game, "btnAddOnFace");
    m_pBtnAddOnTable->readFromPlist(game, "btnAddOnTable");
    placeAnimations(game);
    // One pattern gives three file names, filled with 0, 1 and 2. A name whose check fails is left
    // empty.
    std::string nnFile = text(game, "nnTypeFile");
    // A layout format is checked before it is filled: one integer conversion only.
    for (int i = 0; i < 3; ++i)
        if (!formatChecked("nnTypeFile", nnFile, {i}, m_nnFile[i])) m_nnFile[i].clear();
    m_pImgLordFan->readFromPlist(game, "imglordfan");
    m_pImgLordFan->setCenter(true);
    m_pAutoSet->readFromPlist(game, "wautoset");
    m_pAutoSetBack->readFromPlist(game, "wautosetback");
    static const char* const kAutoKeys[kAutoPairs] = {"btnautoqz", "btnautobqz", "btnautojb", "btnauto1b",
                                                      "btnauto2b", "btnauto5b",  "btnauto10b", "btnautosn"};
    engine::ValueMap* autoSet = section(game, "wautoset");
    for (int p = 0; p < kAutoPairs; ++p)
        for (int s = 0; s < 2; ++s) {
            // The state is appended to the key: pair 0 reads "btnautoqz0" and "btnautoqz1".
            std::string key = std::string(kAutoKeys[p]) + (s ? "1" : "0");
            // The panel's buttons may sit in the panel's own section or beside it.
            m_pBtnAuto[p][s]->readFromPlist(section(autoSet, key.c_str()) ? autoSet : game, key.c_str());
            // Both buttons of a pair run the same handler; the one of state 0 is shown at first
            // and the other waits hidden.
            m_pBtnAuto[p][s]->setVisible(s == 0);
        }
    // 3 of initialize: the multiple pairs lie above the automatic-multiple button of their state.
    for (int p = kAuto1B; p <= kAuto10B; ++p)
        for (int s = 0; s < 2; ++s)
            m_pBtnAuto[p][s]->setLocalZOrder(m_pBtnAuto[kAutoJB][s]->getLocalZOrder() + (s ? 200 : 100));
    m_pLbAutoState->readFromPlist(game, "autostate0");
    m_wBack->readFromPlist(game, "back");
    if (engine::ValueMap* info = section(game, "tableInfo")) {
        m_pTableInfo->readFromPlist(game, "tableInfo");
        m_pLbRate->readFromPlist(info, "rate");
        m_pLbTableID->readFromPlist(info, "tableID");
        m_pLbMatchHint->readFromPlist(info, "matchHint");
        m_pLbTableName->readFromPlist(info, "tableName");
    }
    // The label looks inside "timeback" first; the next line falls back to the scene's section
    // when there is no "time" entry there.
    m_pLbTime->readFromPlist(section(game, "timeback"), "time");
    if (!section(section(game, "timeback"), "time")) m_pLbTime->readFromPlist(game, "time");
    m_pWJiaBei->readFromPlist(game, "wjiabei");
    static const char* const kJBKeys[4] = {"btnbujiao", "btn1fen", "btn2fen", "btn3fen"};
    engine::ValueMap* jiabei = section(game, "wjiabei");
    // The choice is made for each button, so a layout may keep some inside the panel's section and
    // others beside it.
    for (int i = 0; i < 4; ++i) m_pBtnJB[i]->readFromPlist(section(jiabei, kJBKeys[i]) ? jiabei : game, kJBKeys[i]);
    if (engine::ValueMap* menu = section(game, "wMenu")) {
        // Half the menu's width is taken off 480, so a width of 200 gives x = 380. It is set
        // before the menu's own entries are read.
        m_pWMenu->setPosition(engine::Vec2(480 - m_pWMenu->getContentSize().width / 2, 472));
        m_pWMenu->readFromPlist(game, "wMenu");
        m_pBtnAutoPlay->readFromPlist(menu, "btnAutoPlay");
        m_pBtnAutoPlay->setVisible(false);
        m_pBtnMenuReturn->readFromPlist(menu, "btnReturn");
        m_pBtnCtable->readFromPlist(menu, "btnCtable");
        if (m_pBtnSetup) m_pBtnSetup->readFromPlist(menu, "btnSetup");
        // Dividers of an earlier layout are dropped first, since their number can differ from one
        // layout to the next.
        for (LWindow* w : m_vSplits) {
            w->giveUpCreationReference();
            w->removeFromParent();
        }
        m_vSplits.clear();
        for (int i = 0;; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "split%d", i);
            // The count is open and ends at the first gap: with split0, split1 and split3 only the
            // first two are made.
            if (!section(menu, key)) break;
            LWindow* split = made(m_pWMenu, LWindow::create());
            split->readFromPlist(menu, key);
            split->setCanTouch(false);
            m_vSplits.push_back(split);
        }
    }
    m_btnEmotion->readFromPlist(game, "btnTopChat");
    m_pWQiang->readFromPlist(game, "wqiangzhuang");
    engine::ValueMap* qiang = section(game, "wqiangzhuang");
    // Same fallback as for the other panels: the panel's own section first, then the scene's.
    m_pBtnBuQiang->readFromPlist(section(qiang, "btnbuqiangzhuang") ? qiang : game, "btnbuqiangzhuang");
    m_pBtnQiang->readFromPlist(section(qiang, "btnqiangzhuang") ? qiang : game, "btnqiangzhuang");
    m_btnReady->readFromPlist(game, "btnReady");
    m_pBtnOutCard->readFromPlist(game, "btnOutCard");
    m_pMlOutCard->readFromPlist(game, "mlBtnOutCard");
    m_pMlOutCard->setVisible(false);
    m_pBtnHintCard->readFromPlist(game, "btnHintCard");
    m_pBtnOpenMenu->readFromPlist(game, "btnOpenMenu");
    // The control panel's layout comes from the common section and not from this scene's, so it
    // does not depend on m_sSectionName.
    if (m_pCtrlPnl) m_pCtrlPnl->readFromPlist(section(dict, "CommonBox"), "ctrlPnl");
    for (int i = 0; i < kSeatCount; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "playerFace%d", i);
        m_playerFace[i]->readFromPlist(game, key);
        // The faces stay hidden until showFace() finds a player for the seat.
        m_playerFace[i]->setVisible(false);
    }
    for (int i = 0; i < kSeatCount; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "imgflag%d", i);
        if (m_pFlags[i]) m_pFlags[i]->readLayout(game, key);
    }
    // Placed only now, when both the faces and the flags have been read.
    for (int i = 0; i < kSeatCount; ++i) setImgPos(i);
    m_pImgNotMax->readFromPlist(game, "imgnotmax");
    m_pImgNotMax->setVisible(false);
    if (m_pReadyFlag) {
        m_pReadyFlag->release();
        m_pReadyFlag = nullptr;
    }
    std::string ready = text(game, "readyFlag");
    // Without a file name, or when the file gives no sprite, an empty sprite takes its place. It
    // is attached to nothing here, so the retain below is what keeps it alive.
    m_pReadyFlag = ready.empty() ? engine::Sprite::create() : engine::Sprite::create(ready);
    if (!m_pReadyFlag) m_pReadyFlag = engine::Sprite::create();
    if (m_pReadyFlag) m_pReadyFlag->retain();
    if (m_pTimer) {
        m_pTimer->readFromPlist(game, "timer");
        m_pTimer->setVisible(false);
    }
    if (m_pBalance) m_pBalance->readLayout(game, "balancenew");
    if (m_pPlayerInfo) {
        m_pPlayerInfo->readFromPlist(game, "wPlayerInfo");
        m_pPlayerInfo->setVisible(false);
    }
    // Set last, after all the controls have been read.
    m_bLoaded = true;
}

void ScenePlay::relayout() {
    // Both flags must be cleared, or load() and loadResource() would return without reading
    // anything. Cards on the table keep their old frames, as each holds its own reference.
    m_bLoaded = false;
    PKCardSprite::m_boLoad = false;
    PKCardSprite::loadResource(UIConfig::sharedDict(), "PKCard");
    load(m_sSectionName.c_str());
}

void ScenePlay::hideNNDisplays() {
    for (ImgFlag* f : m_pFlags) {
        if (!f) continue;
        hide(f->m_pNNBack);
        hide(f->m_pLbNN);
        hide(f->m_pNNAni);
        // The text label is emptied and not hidden, so a later caption shows without another call.
        f->m_pLbText->setCaption("");
    }
}

void ScenePlay::openScene() {
    // Back from a campaign visit the sheet is the campaign's: take the table's own again.
    if (PKCardSprite::loadedSection() != "PKCard") {
        PKCardSprite::m_boLoad = false;
        PKCardSprite::loadResource(UIConfig::sharedDict(), "PKCard");
    }
    // 1
    show(m_pNetBattery);
    SceneGame::openScene();
    // Returns at once when the section is already loaded; otherwise the controls are filled here,
    // before the steps below hide and reset them.
    load(m_sSectionName.c_str());
    // 2
    SceneGame::killAllSprites();
    // The same handler that closing the shared m_pAutoOutCard window runs, called here without a
    // sender.
    onCancleAOCardClick(nullptr, engine::Vec2());
    // 3
    hide(m_pBalance);
    hide(m_pBtnHintCard);
    hide(m_pBtnOutCard);
    hide(m_pAutoSet);
    hide(m_pAutoSetBack);
    hide(m_pWQiang);
    hide(m_pLbAutoState);
    // Also empties the wheel's lists, so robbers collected during an earlier visit do not count in
    // the next run.
    m_pRandWheel->Hide();
    // 4
    m_msgPhase = 0;
    m_boAuto = 0;
    m_autoJB = m_autoQZ = m_autoSN = 0;
    // Gives up the reference to the banker of the last visit before the pointer is cleared.
    if (m_banker) m_banker->release();
    m_banker = nullptr;
    clearEvents();
    clearDeal();
    engine::log("openScene   ======11111");
    // 5
    hideNNDisplays();
    // 6
    hide(m_pWCountNN);
    hide(m_pImgNotMax);
    hide(m_pImgLordFan);
    hide(m_pWMenu);
    if (m_pTimer) m_pTimer->hide();
    hide(m_pWJiaBei);
    // The mall, setup and bag buttons may be null here, which show() allows.
    for (LButton* b : {m_pBtnMall, m_pBtnSetup, m_pBtnMenuReturn, m_btnEmotion, m_pBtnBag, m_pBtnAutoPlay}) show(b);
    show(m_pLbRate);
    // Starts at 1: only the three "fen" buttons are enabled again, and "btnbujiao" is left as it
    // is.
    for (int i = 1; i < 4; ++i) m_pBtnJB[i]->setEnabled(true);
    // 7
    if (m_pWCardType->isVisible()) onBtnCardTypeClick(nullptr, engine::Vec2());
    hide(m_pCtrlPnl);
    showTableInfo();
    // 8
    Player* me = PlayerManager::Myself();
    // Offered only to a local player who has a seat number other than 0, is not in a round and has
    // not reported ready yet.
    bool ready = me && me->getUserInfo().seat != 0 && !me->m_btInRound && !me->m_btReady;
    m_btnReady->setVisible(ready);
    // 9
    setTableState(0);
    // 10
    for (int seat = 0; seat < kSeatCount; ++seat) showFace(seat);
    for (WPlayerFace* face : m_playerFace) {
        face->setMatchOrd(0);
        // The cast holds because initialize() fills all the seats with WPKPlayerFace objects.
        static_cast<WPKPlayerFace*>(face)->setLight(false, -1);
    }
    // 11
    hide(m_pCtrlPnl);
    if (!m_sMusicName.empty()) {
        engine::Audio* audio = engine::Audio::getInstance();
        // Started even with the music setting off and then paused, so that there is a track to
        // resume when the setting is turned on.
        audio->playMusic(m_sMusicName, true);
        if (!UIConfig::singeton()->playBgm) audio->pauseMusic();
    }
    // 12
    updateTime();
    // 13
    CommonLayout* common = CommonLayout::singleton();
    // The prompt gets the mall button's tag only when WShop reports no channel and the button
    // exists, and 0 otherwise.
    if (common && UIConfig::singeton()->functionPrompt)
        common->showPrompt(4, !WShop::hasShopChannel() && m_pBtnMall ? m_pBtnMall->getQVTag() : 0);
    // 14
    if (common) hide(common->m_pTask);
}

void ScenePlay::showFace(int seat) {
    // The seat is not checked here: callers must pass 0..4, as the loop in openScene() does.
    WPlayerFace* face = m_playerFace[seat];
    Player* p = PlayerManager::Singleton()->getSeat(seat);
    if (!p) {
        face->setVisible(false);
        return;
    }
    p->m_btCardsShown = 1;
    face->setVisible(true);
    face->setPlayer(p);
}

void ScenePlay::closeScene() {
    FlyGoldBinClean();
    onCancleAOCardClick(nullptr, engine::Vec2());
    SceneGame::closeScene();
    hide(m_pCtrlPnl);
    // The music is stopped and not paused; openScene() starts it again from m_sMusicName.
    engine::Audio::getInstance()->stopMusic();
    engine::Audio::getInstance()->stopAllEffects();
    if (CommonLayout* common = CommonLayout::singleton()) hide(common->m_pTask);
}

void ScenePlay::setTableState(int state) {
    // Stored before the panel is told, so that a panel which asks the scene back finds the new
    // state.
    m_tableState = state;
    if (m_pCtrlPnl) m_pCtrlPnl->onGameStateChanged(state);
}

unsigned ScenePlay::updateTime() {
    // The last four decimal digits are hour and minute: a value ending in 0905 leaves 905, which
    // is split into 9 and 5 and padded to "09:05".
    unsigned hm = TimeManager::singleton()->Time2DWORD() % 10000;
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d", static_cast<int>(hm / 100), static_cast<int>(hm % 100));
    if (m_pLbTime) m_pLbTime->setCaption(text);
    // The tick of this update is kept and also returned, so a caller can tell how old the shown
    // time is.
    m_clockTick = static_cast<unsigned>(TimeManager::singleton()->RunTick());
    return m_clockTick;
}

void ScenePlay::showTableInfo() {
    SceneRoom* room = SceneRoom::singleton();
    if (!room) return;
    // Room ids from 100 up are match rooms, which have a caption of their own.
    if (room->m_nCurRoomId >= 100) {
        showMatchTableInfo();
        return;
    }
    char caption[256];
    // The table number is stored from 0 and shown from 1 with three digits: 6 appears as 007. A
    // caption too long for the buffer is cut by snprintf.
    std::snprintf(caption, sizeof caption, "%s  第 %.3d 桌  倍率  %d", room->m_sRoomName.c_str(), m_nTableNum + 1,
                  room->m_nRate);
    m_pLbTableName->setCaption(caption);
    // In an ordinary room the name label is filled but stays hidden; the player sees only the
    // rate.
    m_pLbTableName->setVisible(false);
    char rate[16];
    std::snprintf(rate, sizeof rate, "%d", room->m_nRate);
    m_pLbRate->setCaption(rate);
    m_pLbTableID->setVisible(false);
    m_pLbMatchHint->setVisible(false);
}

void ScenePlay::showMatchTableInfo() {
    SceneRoom* room = SceneRoom::singleton();
    // Repeated here because this hook can also be called directly and not only from
    // showTableInfo().
    if (!room || room->m_nCurRoomId < 100) return;
    char caption[256];
    std::snprintf(caption, sizeof caption, "%s  第 %.3d 桌  倍率 %d  第 %d 局", room->m_sRoomName.c_str(),
                  m_nTableNum + 1, room->m_nRate, static_cast<int>(room->matchInfo.tableRound));
    m_pLbTableName->setCaption(caption);
    m_pLbTableName->setVisible(true);
    // Measured after the caption is set, since the width depends on the text. The x position is 75
    // minus half the width, so a width of 100 gives 25.
    engine::Size s = m_pLbTableName->getContentSize();
    m_pLbTableName->setPosition(engine::Vec2(480 - s.width / 2 - 405, 230));
    m_pLbMatchHint->setCaption(room->matchInfo.stageText.c_str());
    engine::Size h = m_pLbMatchHint->getContentSize();
    m_pLbMatchHint->setPosition(engine::Vec2(480 - h.width / 2 - 405, 200));
    m_pLbMatchHint->setVisible(true);
}

void ScenePlay::onBtnNextTable(LControl*, const engine::Vec2&) {
    if (!canLeavePlay()) {
        if (CommonLayout* common = CommonLayout::singleton())
            if (common->m_pMsgBox) common->m_pMsgBox->showMsg("您当前正处于游戏中，请等待当局游戏结束再换桌", true, false);
        return;
    }
    SceneRoom* room = SceneRoom::singleton();
    int count = room ? room->m_nTableCount : 0;
    // Goes to the next table and wraps after the last: of 10 tables, 3 leads to 4 and 9 leads to
    // 0. Without a room the count is 0 and the target is table 0.
    int target = m_nTableNum < count - 1 ? m_nTableNum + 1 : 0;
    Packets::CSChangeNewTable change;
    change.tableIndex = static_cast<int16_t>(target);
    TableNet::send(&change, true);
    engine::log("下一桌");
    // The animation starts right after the request is sent and does not wait for an answer.
    changeTableAction(0);
}

void ScenePlay::changeTableAction(int direction) {
    // A picture still sliding from an earlier change is removed first, so only one exists at a
    // time and the new capture does not contain it.
    cleanScShot();
    engine::Director* director = engine::Director::getInstance();
    engine::Size size = director->getWinSize();
    engine::RenderTexture* texture =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    m_pScShot = LImage::create();
    if (texture && m_pScShot) {
        // Held while the scene is drawn into it and until the image has taken the sprite, then
        // released.
        texture->retain();
        if (texture->begin()) {
            // The new image is not in the tree yet, so the picture shows just the table being
            // left.
            if (engine::Scene* running = director->getRunningScene()) running->visit();
            texture->end();
        }
        // The picture reads upright already: no flip is needed.
        if (engine::Sprite* shot = texture->getSprite()) m_pScShot->setSprite(shot);
        texture->release();
    }
    if (m_pScShot) {
        m_pScShot->setContentSize(size);
        m_pScShot->setPosition(engine::Vec2(0, 0));
        if (m_pUIManager) m_pUIManager->addControl(m_pScShot);
        // One second of sliding by 960 points, to the right for direction 1 and else to the left,
        // then one second of rest before cleanScShot() removes the picture.
        m_pScShot->runAction(engine::Sequence::create(
            engine::MoveBy::create(1.0f, engine::Vec2(direction == 1 ? 960.f : -960.f, 0)), engine::Delay::create(1.0f),
            engine::Callback::create(this, &ScenePlay::cleanScShot)));
    }
    // Blocks another change during the animation; cleanScShot() enables the button again when the
    // sequence ends, about two seconds later.
    m_pBtnCtable->setEnabled(false);
    engine::log("换桌动画!!!");
}

void ScenePlay::cleanScShot() {
    if (m_pScShot) {
        LImage* shot = m_pScShot;
        // The member is cleared before the image is taken apart, so a nested call finds nothing
        // left to do. The local pointer stays usable until the creation reference is given up,
        // which is therefore the last step.
        m_pScShot = nullptr;
        // When the cleanup comes early, this stops the slide and its pending callback.
        shot->stopAllActions();
        if (m_pUIManager && m_pUIManager->hasControl(shot)) m_pUIManager->delControl(shot);
        shot->giveUpCreationReference();
    }
    if (m_pBtnCtable) m_pBtnCtable->setEnabled(true);
}

void ScenePlay::onKeypadBackClicked(LUIManager*) {
    CommonLayout* common = CommonLayout::singleton();
    // One press deals with one thing, in this order: a visible guide swallows the key, then the
    // bag closes, then the emotion window. Only when none of them is open does the key ask to
    // return to the room.
    if (common) {
        LWindow* guide = common->getGuideWindow();
        if (guide && guide->isVisible()) return;
        if (common->m_pBag && common->m_pBag->isVisible()) {
            common->m_pBag->setVisible(false);
            return;
        }
        if (common->m_pEmotion && common->m_pEmotion->isVisible()) {
            common->m_pEmotion->setVisible(false);
            return;
        }
    }
    if (m_pCtrlPnl) m_pCtrlPnl->onBtnReturnRoomClick(m_pCtrlPnl, engine::Vec2());
}

// The menu key takes the same path as the button on screen, so both toggle the same window.
void ScenePlay::onKeypadMenuClicked(LUIManager*) { onbtnOpenCtrlPngClick(nullptr, engine::Vec2()); }

void ScenePlay::onbtnOpenCtrlPngClick(LControl*, const engine::Vec2&) {
    if (!m_pWMenu) return;
    // Switches on the window's present state, so it stays right when openScene() has hidden the
    // menu in the meantime.
    m_pWMenu->setVisible(!m_pWMenu->isVisible());
}

void ScenePlay::onBtnReturnClick(LControl*, const engine::Vec2&) {
    // The menu's return button and the back key end in the same panel method, with the panel
    // itself as sender, so a change to leaving the table belongs there.
    if (m_pCtrlPnl) m_pCtrlPnl->onBtnReturnRoomClick(m_pCtrlPnl, engine::Vec2());
}

/*
 * Runs the fight screen from the opening to the reveal of the hands. loadUI builds the widgets
 * once; startGame clears the table and fills the faces, the runner's cover gives way to a story
 * page or the splash, showDeal queues the cards and dealCards flies them one by one. The player
 * then picks three cards by touch, and onBtnTestClick submits them and times the reveals that
 * showNN plays in order. Figures come from FigureManager, gate and boss from SinggleDataControl.
 * The deal queue and the reveal order hold retained figures, so stopping a round means stopping
 * the actions first and emptying both lists after.
 */
#include "SceneSinggleGame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "FigureManager.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LSpriteEngine.h"
#include "LUIManager.h"
#include "LWindow.h"
#include "LayoutParts.h"
#include "NetError.h"
#include "NetManager.h"
#include "Packets/CampaignPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Plot.h"
#include "PriceText.h"
#include "SceneManager.h"
#include "SceneSinggleHall.h"
#include "SinggleBalance.h"
#include "SinggleDataControl.h"
#include "SinggleFigure.h"
#include "SinggleSkill.h"
#include "SingglePlayerFace.h"
#include "SkillManager.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "UnlockHeroAndSkill.h"
#include "VS.h"
#include "WMsgBox.h"
#include "WRedPoint.h"
#include "WSetup.h"
#include "Reward/WTask.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "Table/CardParser.h"
#include "Table/PKCardSprite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

SinggleDataControl* hub() { return SinggleDataControl::singeton(); }
FigureManager* figures() { return FigureManager::Singleton(); }
CommonLayout* layout() { return CommonLayout::singleton(); }

// A missing node counts as not visible, so widgets and shared windows can be tested before they
// have been made.
bool visible(const engine::Node* n) { return n && n->isVisible(); }
void hide(engine::Node* n) {
    if (n) n->setVisible(false);
}
void showNode(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}
void enable(LControl* c, bool on) {
    if (c) c->setEnabled(on);
}
void caption(LLabelBMFont* l, const std::string& text) {
    if (l) l->setCaption(text.c_str());
}
std::string num(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return buf;
}
long long myDiamonds() {
    Player* me = PlayerManager::Myself();
    return me ? me->getUserInfo().diamonds : 0;
}
// loadUI and every openScene offer the story layer to the manager; the hasControl test keeps it
// from being added twice.
void addOnce(LUIManager* manager, LControl* window) {
    if (manager && window && !manager->hasControl(window)) manager->addControl(window);
}
void send(Packet& packet) { NetManager::SendPacket(&packet); }
bool isVsUp(VS* vs) { return vs && vs->isVisible(); }
bool isPlotUp() {
    Plot* plot = layout() ? layout()->m_pPlot : nullptr;
    return plot && plot->isVisible();
}

// Asked before leaving in mid-round: a forced exit resets the data of this attempt.
constexpr const char* kLeaveText = "强制退出该关卡会使本次闯关数据重置！确定强退？";
// Tells the player that clearing a gate with three stars earns a mystery chest; showDeal limits
// how often it appears.
constexpr const char* kChestHint = "三星通关可以获得神秘宝箱哦！";

} // namespace

// ---- making -------------------------------------------------------------------------------------

SceneSinggleGame* SceneSinggleGame::create() { return createHeld<SceneSinggleGame>(); }

namespace {
// While this is set, singleton() gives null even if the scene already exists, so callers must test
// the result.
bool fightDetached = false;
}

void SceneSinggleGame::setDetached(bool detached) { fightDetached = detached; }

// Built on first use and kept in a function static. The detached test comes first, so a detached
// fight is neither created nor initialized by asking for it.
SceneSinggleGame* SceneSinggleGame::singleton() {
    static SceneSinggleGame* fight = nullptr;
    if (fightDetached) return nullptr;
    if (!fight) fight = create();
    if (fight && !fight->isInitialized()) fight->initialize();
    if (fight) fight->setTag(kTag);
    return fight;
}

SceneSinggleGame::SceneSinggleGame() {
    m_sSectionName = "singgleGame";
    setTag(kTag);
}

// Both lists own one retain per entry, which has to be given back here if a round was cut short.
SceneSinggleGame::~SceneSinggleGame() {
    clearDealQueue();
    clearRevealOrder();
}

void SceneSinggleGame::onEnter() { GameScene::onEnter(); }
void SceneSinggleGame::onExit() { GameScene::onExit(); }
void SceneSinggleGame::finalize() { GameScene::finalize(); }

void SceneSinggleGame::initialize() {
    GameScene::initialize();
    // The section is passed already opened, and loadUI opens a "singgleGame" inside it, so the
    // layout nests two sections of that name.
    if (!m_isLoaded) loadUI(section(UIConfig::sharedDict(), "singgleGame"), "singgleGame");
    // The hub writes the round's result here even when the layout had none.
    if (!wBalance) wBalance = SinggleBalance::create();
}

// A null click makes a button without a handler. The result is null only when the button could not
// be made.
LButton* SceneSinggleGame::makeButton(engine::ValueMap* dict, const char* key, engine::Node* parent,
                                      void (SceneSinggleGame::*click)(LControl*, const engine::Vec2&), int z) {
    LButton* b = click ? LButton::create(this, click) : LButton::create();
    if (!b) return nullptr;
    b->readFromPlist(dict, key);
    adopt(b, parent, z);
    return b;
}

// Builds the whole widget tree, parents before children because adopt hangs each child on its
// parent. m_isLoaded is set before the section is looked up, so a layout without it is logged once
// and not tried again by initialize.
void SceneSinggleGame::loadUI(engine::ValueMap* dict, const char* key) {
    // 1
    m_isLoaded = true;
    engine::ValueMap* sec = section(dict, key);
    if (!sec) {
        engine::log("SceneSinggleGame: the layout holds no \"%s\" section", key ? key : "");
        return;
    }
    std::string bgm = text(sec, "bgm");
    // An empty entry keeps the music name the scene already had.
    if (!bgm.empty()) m_sMusicName = bgm;

    // 2
    LUIManager* manager = getUIManager();
    wback = LWindow::create();
    wback->setFitScreen(true);
    wback->readFromPlist(sec, "wback");
    wback->setReleaseAnywhere(true);
    if (manager) manager->addControl(wback);
    wback->setOnTouches(this, &SceneSinggleGame::onBackTouchBegan, &SceneSinggleGame::onBackTouchMove,
                        &SceneSinggleGame::onBackTouchEnd);

    // 3
    btnTask = makeButton(sec, "btnTask", wback, &SceneSinggleGame::onbtnTaskClick);
    m_redPoint = adopt(WRedPoint::create(), btnTask);
    if (m_redPoint) m_redPoint->readFromPlist(sec, "redPoint");
    btnTest = makeButton(sec, "btnTest", wback, &SceneSinggleGame::onBtnTestClick);
    btnHintCard = makeButton(sec, "btnHintCard", wback, &SceneSinggleGame::onBtnHintCardClick);

    // 4
    tableInfo = adopt(LWindow::create(), wback);
    tableInfo->readFromPlist(sec, "tableInfo");
    engine::ValueMap* info = section(sec, "tableInfo");
    lvTableName = adopt(LLabelTTF::create(), tableInfo);
    lvTableName->readFromPlist(info, "lvTableName");
    wRound = adopt(LWindow::create(), tableInfo);
    wRound->readFromPlist(info, "wRound");
    engine::ValueMap* round = section(info, "wRound");
    lvRound = adopt(LLabelBMFont::create(), wRound);
    lvRound->readFromPlist(round, "lvRound");
    lbCurrGate = adopt(LLabelBMFont::create(), wRound);
    lbCurrGate->readFromPlist(round, "lbCurrGate");

    // 5
    wCountNN = adopt(LWindow::create(), wback);
    wCountNN->readFromPlist(sec, "wCountNN");
    wCountNN->setVisible(false);
    engine::ValueMap* count = section(sec, "wCountNN");
    // The labels share one layout entry and so start at the same place; onTouchCard moves them
    // apart. Labels 0 to 2 show the picked values and label 3 their sum. The loop variable is a
    // reference to the pointer, which is what fills the array.
    for (LLabelBMFont*& label : nnNum) {
        label = adopt(LLabelBMFont::create(), wCountNN);
        label->readFromPlist(count, "nnNum");
    }
    nnTypeFnt = adopt(LLabelBMFont::create(), wCountNN);
    nnTypeFnt->readFromPlist(count, "nnTypeFnt");

    // 6
    engine::ValueMap* players = section(sec, "playerList");
    // The seat number is both the array index and the key suffix: seat 2 reads "playerFace2".
    // Faces stay hidden until startGame finds a figure for the seat.
    for (int i = 0; i < kSeats; ++i) {
        m_faces[i] = adopt(SingglePlayerFace::create(), wback);
        m_faces[i]->m_seat = i;
        char faceKey[16];
        std::snprintf(faceKey, sizeof faceKey, "playerFace%d", i);
        m_faces[i]->readFromPlist(players, faceKey);
        m_faces[i]->setVisible(false);
    }

    // 7
    wBalance = adopt(SinggleBalance::create(), wback, 200);
    wBalance->readFromPlist(sec, "wBalance");
    wBalance->setVisible(false);

    // 8
    btnOpenMenu = makeButton(sec, "btnOpenMenu", wback, &SceneSinggleGame::onBtnMenuClick);
    wMenu = adopt(LWindow::create(), wback, 100);
    // The setup button reports to CommonLayout, not to this scene. Both menu buttons are made even
    // when the layout has no "wMenu", so the pointers are valid either way.
    btnSetup = LButton::create(layout(), &CommonLayout::onBtnSetupClick);
    adopt(btnSetup, wMenu);
    btnReturn = LButton::create(this, &SceneSinggleGame::onBtnCloseClick);
    adopt(btnReturn, wMenu);
    if (engine::ValueMap* menu = section(sec, "wMenu")) {
        wMenu->readFromPlist(sec, "wMenu");
        btnReturn->readFromPlist(menu, "btnReturn");
        btnSetup->readFromPlist(menu, "btnSetup");
        // Reads split0, split1 and so on up to the first missing key; a gap in the numbering ends
        // the list.
        for (int i = 0;; ++i) {
            char splitKey[16];
            std::snprintf(splitKey, sizeof splitKey, "split%d", i);
            if (!section(menu, splitKey)) break;
            LWindow* split = adopt(LWindow::create(), wMenu);
            split->readFromPlist(menu, splitKey);
        }
    }

    // 9
    engine::ValueMap* skills = section(sec, "wSkillShow");
    btnskillCshow = makeButton(skills, "btnskillCshow", wback, &SceneSinggleGame::onBtnSkillShowClick, 99);
    btnskillCshow->setEnabled(true);
    btnskillComDi = adopt(LImage::create(), wback, 98);
    btnskillComDi->readFromPlist(skills, "btnskillComDi");
    btnskillComDi->setVisible(false);
    engine::ValueMap* panel = section(skills, "btnskillComDi");
    // The skill button and its diamond button share a handler, here and for the second skill, so a
    // tap on either one acts the same.
    btnskillCom1 = makeButton(panel, "btnskillCom1", btnskillComDi, &SceneSinggleGame::onBtnDoubleHurtClick);
    btnskillCom1->setTag(0);
    btnskillCom2 = makeButton(panel, "btnskillCom2", btnskillComDi, &SceneSinggleGame::onBtnDTouTianClick);
    btnskillCom2->setTag(0);
    btnDHDiamond = makeButton(panel, "btnDHDiamond", btnskillComDi, &SceneSinggleGame::onBtnDoubleHurtClick);
    btnTTDiamond = makeButton(panel, "btnTTDiamond", btnskillComDi, &SceneSinggleGame::onBtnDTouTianClick);
    eriDHDiamond = adopt(LLabelTTF::create(), btnskillComDi);
    eriDHDiamond->readFromPlist(panel, "eriDHDiamond");
    // The price is read once, while building; a price changed later would not reach this label.
    eriDHDiamond->setCaption(num(hub()->getHeroSkillEntry(SKILL_DOUBLEHURT).price).c_str());
    eriTTDiamond = adopt(LLabelTTF::create(), btnskillComDi);
    eriTTDiamond->readFromPlist(panel, "eriTTDiamond");
    eriTTDiamond->setCaption(num(hub()->getHeroSkillEntry(SKILL_TOUTIAN).price).c_str());
    btnskillBoss1 = makeButton(skills, "btnskillBoss1", wback, &SceneSinggleGame::onBtnSkillBossClick1);
    btnskillBoss2 = makeButton(skills, "btnskillBoss2", wback, &SceneSinggleGame::onBtnSkillBossClick2);
    btnskillBossKuipai = makeButton(skills, "btnskillBossKuipai", wback, &SceneSinggleGame::onBtnSkillBossClickKuiPai);
    btnskillBossToupai = makeButton(skills, "btnskillBossToupai", wback, &SceneSinggleGame::onBtnSkillBossClickTouPai);
    for (LButton* b : {btnskillBoss1, btnskillBoss2, btnskillBossKuipai, btnskillBossToupai}) b->setTag(0);
    // Pairs each skill button with the skill whose name it shows. The name sits on a plate that is
    // a child of the button, so it hides and moves along with it.
    const std::pair<LButton*, int> plates[] = {{btnskillCom1, SKILL_DOUBLEHURT}, {btnskillCom2, SKILL_TOUTIAN},
                                               {btnskillBoss1, SKILL_CHANGECARD}, {btnskillBoss2, SKILL_SHARKING},
                                               {btnskillBossKuipai, SKILL_KUIPAI}, {btnskillBossToupai, SKILL_TOUPAI}};
    for (const auto& [button, id] : plates) {
        LImage* plate = adopt(LImage::create(), button);
        plate->readFromPlist(skills, "imgSkillback");
        LLabelTTF* name = adopt(LLabelTTF::create(hub()->getHeroSkillEntry(id).name, "Arial", 18), plate);
        name->setColor(engine::Color3B(255, 255, 0));
    }

    // 10
    SinggleSkill* made[] = {SkillChangeCard::create(), SkillDoubleHurt::create(), SkillSharking::create(),
                            SkillTouTian::create(),    SkillKuiPai::create(),     SkillTouPai::create()};
    // Draw orders, index by index, for the six skills above; the last two share a layer.
    const int zs[] = {100, 101, 102, 103, 104, 104};
    for (int i = 0; i < 6; ++i) {
        made[i]->readFromPlist(sec, "singgleAnimation");
        // The manager's list is what closeScene walks to end displays still running, so a skill
        // left out here would not be stopped there.
        SkillManager::Singleton()->Push(made[i]);
        adopt(made[i], wback, zs[i]);
    }

    // 11
    m_vs = adopt(VS::create(), wback, 5000);
    // The splash sits at 5000 and the runner's cover at 5001, so the cover hides the splash while
    // both are up.
    m_vs->setVisible(false);
    m_vs->readFromPlist(sec, "VS");

    // 12
    if (CommonLayout* l = layout()) {
        LControl* shared[] = {reinterpret_cast<LControl*>(l->m_pTask), reinterpret_cast<LControl*>(l->m_pPlot),
                              reinterpret_cast<LControl*>(l->m_pSetup), l->m_pMsgHint,
                              reinterpret_cast<LControl*>(l->m_pMall), reinterpret_cast<LControl*>(l->m_pMsgBox),
                              reinterpret_cast<LControl*>(l->m_pGetTheProps)};
        // A window that does not exist yet is passed over by addOnce; openScene offers the story
        // layer again for that reason.
        for (LControl* w : shared) addOnce(manager, w);
    }
    if (manager) manager->setOnKeypadClicked(this, &SceneSinggleGame::onKeypadBackClicked, nullptr);

    // 13
    m_hurtSound = text(sec, "bloodingsound");
    playediamond = adopt(LImage::create(), wback);
    playediamond->readFromPlist(sec, "playediamond");
    // The amount last drawn; visit compares against it to know when the caption is out of date.
    m_shownDiamonds = myDiamonds();
    m_lbDiamond = adopt(LLabelTTF::create(formatMoney(m_shownDiamonds, true).c_str(), "Arial", 20), playediamond);
    m_lbDiamond->setPosition(engine::Vec2(37, 7));
    m_sectionCopy = *sec;
    // Points at the scene's own copy, so later reads do not depend on the dictionary passed to
    // loadUI.
    m_section = &m_sectionCopy;
    m_lbDeduction = adopt(LLabelTTF::create("50", "Arial", 30), wback);
    // The label exists from the start but stays transparent until its opacity is raised.
    m_lbDeduction->setOpacity(0);

    // 14
    m_unlock = adopt(UnlockHeroAndSkill::create(), wback, 101);
    // Read from the outer "singgleGame" section, beside the inner one that the other widgets use.
    m_unlock->readFromPlist(section(UIConfig::sharedDict(), "singgleGame"), "unlockHeroAndSkill");

    // 15
    m_cover = adopt(LWindow::create(), wback, 5001);
    // Takes the background's own layout entry, then is fitted to the screen so that it covers
    // everything below it.
    m_cover->readFromPlist(sec, "wback");
    m_cover->setFitScreen(true);
    m_cover->setEnabled(true);
    m_cover->setVisible(false);
    wRunNL = adopt(LWindow::create(), m_cover);
    wRunNL->readFromPlist(sec, "wRunNL");
    wRunNL->setVisible(true);
    engine::ValueMap* runner = section(section(section(UIConfig::sharedDict(), "hall"), "Ani"), "aniRunR");
    // The runner's art belongs to the hall's section. Without it m_runner stays null, and
    // RunNAnimotionBegin falls back to a plain timer.
    if (runner && !text(runner, "name").empty()) {
        engine::ArmatureDataManager* cache = engine::ArmatureDataManager::getInstance();
        cache->clearCache();
        cache->addArmatureFiles(text(runner, "pic"), text(runner, "plist"), text(runner, "ExportJson"));
        m_runner = engine::Armature::create(text(runner, "name"));
        m_runner->setVisible(true);
        wRunNL->addChild(m_runner);
        engine::Vec2 pos;
        if (engine::ValueMap* spot = section(section(sec, "wRunNL"), "m_aRunNL")) LPlistReader::readPoint(*spot, "pos", pos);
        m_runner->setPosition(pos);
        m_runner->setMovementCallback(this, &SceneSinggleGame::runnerEvent);
    }
}

// Uses the armature's tag as a counter: each movement event other than START adds one.
void SceneSinggleGame::runnerEvent(engine::Armature* armature, engine::MovementEventType type, const std::string&) {
    if (armature && type != engine::MovementEventType::START) armature->setTag(armature->getTag() + 1);
}

// ---- lifecycle ---------------------------------------------------------------------------------

void SceneSinggleGame::openScene() {
    GameScene::openScene();
    // The flag belongs to the class, not to a sprite, so it is cleared before this scene asks for
    // its own card set.
    PKCardSprite::m_boLoad = false;
    PKCardSprite::loadResource(UIConfig::sharedDict(), "PKCardSinggle");
    hide(wMenu);
    CommonLayout* l = layout();
    if (l && visible(l->m_pSetup)) hide(l->m_pSetup);
    if (l) hide(l->m_pTask);
    // The hall makes the story layer; this scene may have been built before it.
    if (l) addOnce(getUIManager(), l->m_pPlot);
    if (!m_sMusicName.empty()) engine::Audio::getInstance()->playMusic(m_sMusicName, true);
}

// A figure stands in the queue once per card still to come, with one retain each time, so it is
// released once per entry and not once per figure.
void SceneSinggleGame::clearDealQueue() {
    for (SinggleFigure* f : m_dealQueue) f->release();
    m_dealQueue.clear();
}

// The index is the reading position of showNN and must go back to 0 together with the list.
void SceneSinggleGame::clearRevealOrder() {
    for (SinggleFigure* f : m_revealOrder) f->release();
    m_revealOrder.clear();
    m_revealIndex = 0;
}

// Actions stop before the lists are emptied. A card flight left running would call dealNext, which
// takes an empty queue for a finished deal and would show the picking controls. The reveal timers
// run on the scene itself and end with its own actions.
void SceneSinggleGame::stopRound() {
    stopAllActions();
    for (SinggleFigure* f : figures()->m_players)
        for (PKCardSprite* s : f->m_cardSprites) s->stopAllActions();
    clearDealQueue();
    clearRevealOrder();
}

// Cuts the opening short at whatever stage it is in. When nothing of it is up it returns early, so
// a hold set by the deal or the reveal is not lifted by mistake.
void SceneSinggleGame::endOpening() {
    const bool up = m_openingUp || visible(m_cover) || isVsUp(m_vs) || isPlotUp();
    if (!up) return;
    m_openingUp = false;
    // Also cancels the timer that stands in for a missing runner. With no cover that timer runs on
    // the scene, where stopRound ends it.
    if (m_cover) m_cover->stopAllActions();
    if (m_runner) {
        m_runner->stopAllActions();
        m_runner->stopMovement();
    }
    hide(m_cover);
    if (m_vs) m_vs->finish();
    if (CommonLayout* l = layout()) hide(l->m_pPlot);
    // The opening's own end would have set or lifted the hold; since it will not come any more,
    // the hold is lifted here.
    NetManager::BlockProcess(0);
}

// The opening and the round are stopped before the figures are destroyed, so no pending action or
// queue entry still refers to them.
void SceneSinggleGame::closeScene() {
    endOpening();
    stopRound();
    // A display still running ends as its own end would, handing nothing over.
    for (SinggleSkill* skill : SkillManager::Singleton()->m_skills)
        if (skill->isPlaying()) skill->EndDisplay();
    // A zero m_sendExit skips the heartbeat and the exit packet for one closing only; the other
    // branch sets it back to 1.
    if (m_sendExit != 0) {
        NetError::Singleton()->SendMyHeartBeat();
        Packets::CSExitScreen exit;
        send(exit);
    } else {
        m_sendExit = 1;
    }
    for (SinggleFigure* f : figures()->m_players) f->Destroy(0);
    LSpriteEngine::singleton()->deadAll();
    GameScene::closeScene();
    if (CommonLayout* l = layout()) hide(l->m_pTask);
    engine::Audio::getInstance()->stopMusic();
}

// Draws the scene, then does the work due on each pass: the diamond caption is formatted again
// only when the amount has changed, and the network check gets its tick.
void SceneSinggleGame::visit() {
    visitWithSprites();
    long long diamonds = myDiamonds();
    if (m_lbDiamond && diamonds != m_shownDiamonds) {
        m_shownDiamonds = diamonds;
        m_lbDiamond->setCaption(formatMoney(diamonds, true).c_str());
    }
    NetError::Singleton()->MyNetTick(3);
}

void SceneSinggleGame::pauseSound() {
    GameScene::pauseSound();
    engine::Audio::getInstance()->pauseMusic();
    engine::Audio::getInstance()->pauseAllEffects();
}

void SceneSinggleGame::resumeSound() { GameScene::resumeSound(); }

// Only hides things: the faces and the result window stay allocated and are used again by the next
// fight.
void SceneSinggleGame::Destroy() {
    for (SingglePlayerFace* face : m_faces) {
        if (!face) continue;
        hide(face->m_winType);
        hide(face);
    }
    hide(wBalance);
}

// Hides the result marks but leaves the faces on show, unlike Destroy.
void SceneSinggleGame::deleteNNtype() {
    for (SingglePlayerFace* face : m_faces)
        if (face) hide(face->m_winType);
    hide(wBalance);
}

void SceneSinggleGame::setPlayer(int seat, PlayerData data) {
    if (SingglePlayerFace* face = getPlayerFace(seat)) face->setPlayer(data);
}

// A seat outside 0 to kSeats - 1 gives null, and so does one whose face has not been built;
// callers test for both at once.
SingglePlayerFace* SceneSinggleGame::getPlayerFace(int index) {
    if (index < 0 || index >= kSeats) return nullptr;
    return m_faces[index];
}

// The player's own figure is the one with ord 0, and may be null when no such figure is in the
// list.
SinggleFigure* SceneSinggleGame::me() { return figures()->getPlayerByOrd(0); }

// ---- leaving ------------------------------------------------------------------------------------

void SceneSinggleGame::onBtnCloseClick(LControl*, const engine::Vec2&) {
    if (m_inRound) {
        onReturnHint();
        return;
    }
    SceneManager::changeScene(SceneSinggleHall::singleton());
    Destroy();
}

void SceneSinggleGame::onReturnHint() {
    if (WMsgBox* box = layout() ? layout()->m_pMsgBox : nullptr)
        box->showMsg(kLeaveText, true, false, this, &SceneSinggleGame::onReturnHintMsgResult);
}

void SceneSinggleGame::onReturnHintMsgResult(LControl*) {
    WMsgBox* box = layout() ? layout()->m_pMsgBox : nullptr;
    // Only result 1 confirms; any other answer leaves the round running.
    if (!box || box->getModalResult() != 1) return;
    // Must be cleared before the call below, which would otherwise put the same question again.
    m_inRound = false;
    onBtnCloseClick(nullptr, engine::Vec2());
}

// Takes the first case that fits: ignored while a wait screen is up, closes an open message box,
// asks for confirmation during the opening or once a game is counted, and otherwise leaves as the
// return button does.
void SceneSinggleGame::onKeypadBackClicked(LUIManager*) {
    if (hub()->m_waitScreen) return;
    WMsgBox* box = layout() ? layout()->m_pMsgBox : nullptr;
    if (visible(box)) {
        box->setVisible(false);
        return;
    }
    if (visible(m_cover) || isVsUp(m_vs) || isPlotUp() || hub()->m_gameCount > 0) {
        onReturnHint();
        return;
    }
    onBtnCloseClick(nullptr, engine::Vec2());
}

void SceneSinggleGame::onBtnMenuClick(LControl*, const engine::Vec2&) {
    if (wMenu) wMenu->setVisible(!wMenu->isVisible());
}

void SceneSinggleGame::onbtnTaskClick(LControl*, const engine::Vec2&) {
    if (CommonLayout* l = layout()) showNode(l->m_pTask, true);
    hide(m_redPoint);
}

void SceneSinggleGame::updateUnlockHeroAndSkill(int heroId, bool hero, bool secondText) {
    if (m_unlock) m_unlock->updateUnlockHeroAndSkill(heroId, hero, secondText);
}

void SceneSinggleGame::ShowPrize(const int32_t prizes[4]) {
    if (wBalance) wBalance->ShowPrize(prizes);
}

// Silent when the layout names no sound or when effects are switched off in the settings.
void SceneSinggleGame::PlayerSoundHurt() {
    if (!m_hurtSound.empty() && UIConfig::singeton()->playEffect) engine::Audio::getInstance()->playEffect(m_hurtSound);
}

// ---- opening ------------------------------------------------------------------------------------

void SceneSinggleGame::startGame() {
    stopRound();
    ClearSkillState();
    resetCountNN();
    hide(wCountNN);
    hide(btnTest);
    hide(btnskillCshow);
    for (LButton* b : {btnskillBoss1, btnskillBoss2, btnskillBossKuipai, btnskillBossToupai}) hide(b);
    setTable();
    // Faces are matched by the figure's ord and not by its place in the list, so the list may be
    // in any order.
    for (int seat = 0; seat < kSeats; ++seat)
        for (SinggleFigure* f : figures()->m_players) {
            if (f->m_playerData.ord != seat) continue;
            if (SingglePlayerFace* face = getPlayerFace(seat)) {
                face->setPlayer(f->m_playerData);
                face->setVisible(true);
            }
        }
}

// Raises the cover and starts the clock of the opening; both ways through end in RunNAnimotionOver
// after 2.5 seconds.
void SceneSinggleGame::RunNAnimotionBegin() {
    m_openingUp = true;
    if (m_cover) m_cover->setVisible(true);
    if (m_runner) {
        m_runner->play(0);
        // From -350 to 840 the runner covers 1190 units in 2.5 seconds, or 476 a second. It always
        // starts from the left edge, wherever the last run or a cut-short opening left it.
        m_runner->setPositionX(-350);
        m_runner->runAction(engine::Sequence::create(
            engine::MoveTo::create(2.5f, engine::Vec2(840, m_runner->getPositionY())),
            engine::Callback::create(this, &SceneSinggleGame::RunNAnimotionOver)));
        return;
    }
    // No runner: the cover still ends after its time.
    engine::Node* clock = m_cover ? static_cast<engine::Node*>(m_cover) : this;
    // Run on the cover when there is one, because endOpening stops the cover's actions and so
    // cancels this timer too.
    clock->runAction(engine::Sequence::create(engine::Delay::create(2.5f),
                                              engine::Callback::create(this, &SceneSinggleGame::RunNAnimotionOver)));
}

// Picks what follows the runner: the gate's story if there is one, else the splash, else nothing
// but lifting the hold.
void SceneSinggleGame::RunNAnimotionOver() {
    SinggleDataControl* data = hub();
    Plot* plot = layout() ? layout()->m_pPlot : nullptr;
    // Has to come before show, because speaker 0 of a story is filled in from the current hero.
    if (plot) plot->setMyFigure(data->m_currPeopleID);
    if (m_runner) m_runner->stopMovement();
    hide(m_cover);
    // A story page up holds the opening itself (its end shows the splash and sets the hold).
    m_openingUp = false;
    if (plot && plot->show(static_cast<unsigned>(data->m_currScreenId), PLOT_FIGHT_START)) return;

    FigureManager* list = figures();
    SinggleFigure* boss = nullptr;
    // An ord below 1 means no boss is named, and the second figure in the list stands in for it.
    // With fewer than two figures boss stays null and the splash is skipped.
    if (data->m_bossOrd < 1) boss = list->m_players.size() > 1 ? list->m_players[1] : nullptr;
    else boss = list->getMonster(data->m_bossOrd);
    SinggleFigure* hero = list->Myself;
    m_openingUp = false;
    if (hero && boss && m_vs) {
        m_vs->show(hero->m_playerData, boss->m_playerData);
        // The hold lasts as long as the splash is shown.
        NetManager::BlockProcess(static_cast<int>(m_vs->getShowDuration()));
    } else {
        NetManager::BlockProcess(0);
    }
}

void SceneSinggleGame::setTable() {
    SinggleDataControl* data = hub();
    // The round sign is hidden while the game count is 0, though its captions are still written.
    showNode(wRound, data->m_gameCount != 0);
    caption(lvRound, num(data->m_gameCount));
    caption(lbCurrGate, num(data->m_currScreenId));
    resetCountNN();
}

// Frees the three value slots and opens the hand for picking. A slot value of 0 means free, and
// m_commitNN at -1 means nothing is submitted yet, which the touch handlers check before they
// react.
void SceneSinggleGame::resetCountNN() {
    for (int& v : m_countValues) v = 0;
    for (LLabelBMFont* l : nnNum) caption(l, "");
    caption(nnTypeFnt, "");
    if (SinggleFigure* f = me()) f->m_commitNN = -1;
    // Comes last: unchecking each card also clears the slot number it holds, which zeroing the
    // values alone would leave behind.
    cancelSelCards();
}

void SceneSinggleGame::cancelSelCards() {
    SinggleFigure* f = me();
    if (!f) return;
    // Cards already unchecked return at once from onTouchCard, so only the picked ones change.
    for (PKCardSprite* s : f->m_cardSprites) onTouchCard(s, false);
}

void SceneSinggleGame::setCountNN(bool show) {
    showNode(wCountNN, show);
    showNode(btnHintCard, show);
    showNode(btnTest, show);
    // The submit button appears disabled; onTouchCard enables it when exactly three cards are
    // checked.
    if (show) enable(btnTest, false);
    engine::log(show ? "显示 算牛 true" : "显示 算牛 false");
}

// ---- deal ---------------------------------------------------------------------------------------

void SceneSinggleGame::showDeal(int skill) {
    hide(btnTest);
    hide(getCurBossClick());
    if (visible(btnskillComDi)) hide(btnskillComDi);
    // From here until deleteFaceBlood the return button asks before leaving.
    m_inRound = true;
    clearDealQueue();
    // One queue entry is one card, laid round the table: with three figures the queue holds 15
    // entries and each gets a first card before anyone gets a second. Every entry takes its own
    // retain, returned when the entry is used or the queue is cleared.
    for (int pass = 0; pass < 5; ++pass)
        for (SinggleFigure* f : figures()->m_players) {
            f->m_dealtCount = 0;
            f->retain();
            m_dealQueue.push_back(f);
        }
    setTable();
    // The tag carries the skill through the whole deal, because the callback at the end of a
    // flight passes no argument.
    if (btnTest) btnTest->setTag(skill);
    dealCards(skill);

    int today = TimeManager::singleton()->GetDayTime();
    // The last value shown is stored, so the hint returns only after GetDayTime has grown. It is
    // flushed at once, and later deals with the same value skip it.
    if (UIConfig::readInt("shMsg", 0) < today) {
        if (CommonLayout* l = layout()) l->showMsgHint(kChestHint, 4.0f, 0.0f, true);
        UIConfig::writeInt("shMsg", today);
        UIConfig::flush();
    }
    // A fixed hold of 3000 milliseconds, whatever the number of cards in the queue.
    NetManager::BlockProcess(3000);
}

// Finds where card k of n comes to rest for a seat. ownY matters only for seat 0: when true the
// seat's own height is kept, otherwise 4 is used.
engine::Vec2 SceneSinggleGame::handTarget(int seat, int k, int n, bool ownY) {
    CARDPOSDEF p = PKCardSprite::getHandPos(static_cast<uint8_t>(seat));
    engine::Size frame = PKCardSprite::getOrignSize();
    float w = frame.width * p.scale;
    float x = 0, y = p.point.y;
    if (seat == 0) {
        // W is the width of the whole fanned hand. With a card 80 wide, an interval of 30 and five
        // cards, W is 4 * 30 + 80 = 200, so card 0 lands 140 left of the seat's point and card 4
        // lands 20 left of it.
        int W = static_cast<int>((n - 1) * p.interval + w);
        x = p.point.x - W / 2 - w / 2 + k * p.interval;
        if (!ownY) y = 4;
    } else if (seat == 1 || seat == 2) {
        // Aligned to the right: the last card always lies one card width left of the seat's point
        // and the earlier ones extend leftwards. With the same numbers, card 0 is 200 left and
        // card 4 is 80 left.
        x = p.point.x - w - (n - k - 1) * p.interval;
    } else {
        x = p.point.x + k * p.interval;
    }
    // Both coordinates lose their fraction, so cards rest on whole units.
    return engine::Vec2(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)));
}

void SceneSinggleGame::dealNext() { dealCards(btnTest ? btnTest->getTag() : 0); }

// Takes queue entries until one card is in the air, then returns; the end of that flight calls
// dealNext and so this method again, which makes the cards fly one after another. Entries that get
// no card are used up within the loop. The argument is ignored in favour of the submit button's
// tag.
void SceneSinggleGame::dealCards(int) {
    const int s = btnTest ? btnTest->getTag() : 0;
    SinggleDataControl* data = hub();
    for (;;) {
        // An empty queue means the deal is finished, so the picking controls and skill buttons
        // appear. CommonSkillDisplayer runs only after a plain deal.
        if (m_dealQueue.empty()) {
            setCountNN(true);
            showNode(getCurBossClick(), true);
            showNode(btnskillCshow, true);
            if (!visible(btnskillComDi) && s == 0) CommonSkillDisplayer();
            return;
        }
        SinggleFigure* c = m_dealQueue.front();
        if (!c) {
            m_dealQueue.pop_front();
            return;
        }
        const bool hero = c->m_playerData.isHero == 1;
        // The dead get nothing. Tags 1 and 5 deal to heroes only, and tag 2 to heroes and the
        // boss.
        const bool skip = c->m_dead || ((s == 1 || s == 5) && !hero) ||
                          (s == 2 && !hero && c->m_playerData.ord != data->m_bossOrd);
        if (skip) {
            ++c->m_dealtCount;
            m_dealQueue.pop_front();
            c->release();
            continue;
        }
        // With tag 1 the hero's entries fly no cards. HWSharkCardsAction takes over while the
        // dealt count is still 0, and the entries are used up.
        if (s == 1 && hero) {
            m_dealQueue.pop_front();
            if (c->m_dealtCount == 0) HWSharkCardsAction(c);
            c->release();
            continue;
        }
        const int seat = c->m_playerData.ord;
        const int k = c->m_dealtCount;
        CARDPOSDEF p = PKCardSprite::getHandPos(static_cast<uint8_t>(seat));
        engine::Size frame = PKCardSprite::getOrignSize();
        engine::Vec2 target = handTarget(seat, k, c->m_cardCount, false);
        // Only seat 0 is dealt its real cards; the sprites of all other seats are made with 15.
        // The index stops at 4, so a longer queue cannot read past the five cards.
        uint8_t byte = seat == 0 ? c->m_cards[k < 5 ? k : 4] : 15;
        PKCardSprite* sprite = PKCardSprite::create(byte);
        if (!sprite) {
            m_dealQueue.pop_front();
            c->release();
            continue;
        }
        sprite->setScale(p.scale);
        engine::Size design = engine::Director::getInstance()->getWinSize();
        // A sprite's position is its left edge, so half of the scaled card is taken off. On a
        // design 960 wide, a card 100 wide at scale 0.5 starts at 455 and spans 455 to 505.
        sprite->setPosition(engine::Vec2((design.width - frame.width * p.scale) / 2,
                                         (design.height - frame.height * p.scale) / 2));
        c->addCardSprite(sprite);
        if (wback) wback->addChild(sprite);
        // The callback is what keeps the deal going; a flight that is stopped early ends the deal
        // there.
        sprite->runAction(engine::Sequence::create(engine::MoveTo::create(kDealFlight, target),
                                                   engine::Callback::create(this, &SceneSinggleGame::dealNext)));
        playEffect("deal");
        // The count is also the index of the figure's next card, so it rises only after the target
        // and card value were worked out from k.
        ++c->m_dealtCount;
        m_dealQueue.pop_front();
        // Last, because c is used up to here and the queue's retain may be what keeps it alive.
        c->release();
        return;
    }
}

// ---- picking ------------------------------------------------------------------------------------

std::string SceneSinggleGame::typeCaption(int type) {
    if (type >= 10 && type <= 14) return std::string(1, static_cast<char>('A' + type - 10));
    return num(type);
}

void SceneSinggleGame::onBackTouchBegan(LControl*, const engine::Vec2& point) {
    // Kept even when picking is locked; highlightCards uses it as the fixed end of a drag.
    m_touchStart = point;
    SinggleFigure* f = me();
    if (!f || f->m_commitNN != -1) return;
    if (PKCardSprite* card = f->getCardAt(point)) card->setHighLight(true);
}

void SceneSinggleGame::onBackTouchMove(LControl*, const engine::Vec2& point) {
    SinggleFigure* f = me();
    // Off the cards the highlight stays as it was, so a finger that slides away does not lose the
    // cards it has swept.
    if (!f || f->m_commitNN != -1 || !f->getCardAt(point)) return;
    highlightCards(point);
}

// Marks the cards that overlap the stretch between the first touch and the finger, judged by x
// alone. For a drag from 300 to 420, a card 80 wide at 250 is marked because it reaches 330, while
// one at 430 is not. Each call sets every card, so moving back unmarks cards again.
void SceneSinggleGame::highlightCards(const engine::Vec2& point) {
    SinggleFigure* f = me();
    if (!f) return;
    int a = static_cast<int>(std::min(m_touchStart.x, point.x));
    int b = static_cast<int>(std::max(m_touchStart.x, point.x));
    for (size_t i = f->m_cardSprites.size(); i-- > 0;) {
        PKCardSprite* s = f->m_cardSprites[i];
        float x = s->getPositionX();
        float width = s->getContentSize().width;
        s->setHighLight(!(a > x + width || x > b));
    }
}

// The picks are made on release: each highlighted card is toggled, and a touch that marked no card
// clears the selection. Open panels are closed even after the hand was submitted.
void SceneSinggleGame::onBackTouchEnd(LControl*, const engine::Vec2&) {
    if (visible(btnskillComDi)) hide(btnskillComDi);
    SinggleFigure* f = me();
    if (f && f->m_commitNN == -1) {
        bool any = false;
        for (size_t i = f->m_cardSprites.size(); i-- > 0;) {
            PKCardSprite* s = f->m_cardSprites[i];
            if (!s->isHighLight()) continue;
            any = true;
            s->setHighLight(false);
            onTouchCard(s, !s->isChecked());
        }
        if (!any) cancelSelCards();
    }
    if (visible(wMenu)) hide(wMenu);
    CommonLayout* l = layout();
    if (l && visible(l->m_pSetup)) hide(l->m_pSetup);
}

// The one place where a card's checked state, its value slot and the captions change together. A
// checked card stores its slot plus one in QVTag, and 0 means none. With 10, 7 and 3 picked the
// sum shows 20; unchecking the 7 frees the middle slot and shows 13, and the next pick goes into
// that slot.
void SceneSinggleGame::onTouchCard(PKCardSprite* card, bool check) {
    SinggleFigure* f = me();
    if (!card || !f || card->isChecked() == check) return;
    if (check) {
        // The count is refreshed before the test, since it may be out of date; a fourth card is
        // refused.
        f->getCheckCards();
        if (f->m_checkCount >= 3) return;
    }
    card->setChecked(check);
    f->getCheckCards();
    if (check) {
        int v = CardParser::getTruePoint(card->getCard());
        for (int i = 0; i < 3; ++i) {
            if (m_countValues[i] != 0) continue;
            caption(nnNum[i], num(v));
            // Takes off half the text width, so the values are centred on 36, 118 and 200 whatever
            // their number of digits.
            if (nnNum[i]) nnNum[i]->setPositionX(i * 82 + 36 - nnNum[i]->getContentSize().width / 2);
            m_countValues[i] = v;
            card->setQVTag(i + 1);
            break;
        }
        // The picked three are laid first and the other two after them, so the parser judges the
        // player's own grouping and not the best possible one.
        if (f->m_checkCount == 3) {
            enable(btnTest, true);
            uint8_t laid[5] = {};
            int n = 0;
            for (PKCardSprite* s : f->m_cardSprites)
                if (s->isChecked() && n < 5) laid[n++] = s->getCard();
            for (PKCardSprite* s : f->m_cardSprites)
                if (!s->isChecked() && n < 5) laid[n++] = s->getCard();
            CardParser parser;
            parser.setCards(laid, 5);
            int type = parser.NnCount();
            // A result of 15 is turned into 0 before it is stored and shown.
            if (type == 15) type = 0;
            f->m_countNN = type;
            caption(nnTypeFnt, typeCaption(type));
            engine::log("当前牛数:%d", type);
        } else {
            enable(btnTest, false);
        }
    } else {
        int j = card->getQVTag();
        if (j == 0) return;
        if (j >= 1 && j <= 3) {
            caption(nnNum[j - 1], "");
            m_countValues[j - 1] = 0;
        }
        card->setQVTag(0);
        // The sum is cleared first because the lines below write it only when it is above 0;
        // otherwise the old sum would stay after the last card is unchecked.
        caption(nnNum[3], "");
        caption(nnTypeFnt, "");
        enable(btnTest, false);
    }
    int sum = m_countValues[0] + m_countValues[1] + m_countValues[2];
    if (sum > 0) caption(nnNum[3], num(sum));
    if (nnNum[3]) nnNum[3]->setPositionX(285 - nnNum[3]->getContentSize().width / 2);
}

// Finds the best result the hand allows and keeps the parser's arrangement in m_mainCards, whose
// first three cards the hint picks. Hands short of five sprites are filled up with zeros.
void SceneSinggleGame::getMaxNN() {
    SinggleFigure* f = me();
    if (!f) return;
    uint8_t cards[5] = {};
    int n = 0;
    for (PKCardSprite* s : f->m_cardSprites)
        if (n < 5) cards[n++] = s->getCard();
    CardParser parser;
    parser.setCards(cards, 5);
    f->m_maxNN = parser.CheckNNCount();
    std::memcpy(f->m_mainCards, parser.bestCards, 5);
}

void SceneSinggleGame::onBtnHintCardClick(LControl*, const engine::Vec2&) {
    // The old picks must go first: with slots still taken, onTouchCard would refuse some of the
    // hinted cards.
    cancelSelCards();
    getMaxNN();
    SinggleFigure* f = me();
    if (!f) return;
    for (PKCardSprite* s : f->m_cardSprites)
        for (int i = 0; i < 3; ++i)
            if (s->getCard() == f->m_mainCards[i]) {
                onTouchCard(s, true);
                break;
            }
    engine::log("==手牌数：%d", static_cast<int>(f->m_cardSprites.size()));
}

// ---- submit and reveal --------------------------------------------------------------------------

void SceneSinggleGame::onBtnTestClick(LControl*, const engine::Vec2&) {
    hide(btnskillComDi);
    setCountNN(false);
    hide(getCurBossClick());
    SinggleFigure* f = me();
    if (f) {
        uint8_t cards[5] = {};
        int front = 0, back = 4;
        for (PKCardSprite* s : f->m_cardSprites)
            if (s->isChecked() && front < 3) cards[front++] = s->getCard();
        // The unpicked cards fill the last two places from the back. With a, c and e picked out of
        // a, b, c, d, e, the hand becomes a, c, e, d, b.
        for (PKCardSprite* s : f->m_cardSprites)
            if (!s->isChecked() && back >= 3) cards[back--] = s->getCard();
        std::memcpy(f->m_cards, cards, 5);
        f->m_nnType = f->m_countNN;
        f->m_commitNN = f->m_countNN;
    }

    clearRevealOrder();
    int k = 0, S = 0;
    for (SinggleFigure* c : figures()->m_players) {
        if (c->m_dead) continue;
        ++k;
        // The player adds no extra wait and every other figure adds 1 to 5 steps. If the player is
        // first and the next two draw 3 and 1, the reveals come at 0.3, 1.5 and 2.1 seconds. The
        // delays always rise, so the timers fire in the order of m_revealOrder, on which showNN
        // relies.
        int r = c == figures()->Myself ? 0 : static_cast<int>(lrand48() % 5) + 1;
        S += r;
        c->retain();
        m_revealOrder.push_back(c);
        runAction(engine::Sequence::create(engine::Delay::create((k + S) * 0.3f),
                                           engine::Callback::create(this, &SceneSinggleGame::showNN)));
    }
    // In milliseconds, growing with the step count of the last reveal.
    const int hold = (k + S) * kRevealStepMs + kRevealHoldBase;
    Packets::CSCardData msg;
    msg.value = 1;
    // The value 2 reports a result lower than m_maxNN; 1 stands for any other.
    if (f && f->m_countNN < f->m_maxNN) {
        engine::log(" %d 小于 最大牛 %d", f->m_countNN, f->m_maxNN);
        msg.value = 2;
    }
    // Sends a heartbeat one second before the hold runs out: a hold of 5000 puts it at 4 seconds.
    runAction(engine::Sequence::create(engine::Delay::create((hold - 1000) / 1000.0f),
                                       engine::Callback::create(this, &SceneSinggleGame::CallNetErrorSendMyHeartBeat)));
    send(msg);
    NetManager::BlockProcess(hold);
    engine::log("算牛timeblock = %d ", hold);
}

void SceneSinggleGame::CallNetErrorSendMyHeartBeat() { NetError::Singleton()->SendMyHeartBeat(); }

void SceneSinggleGame::showNN() {
    // A timer that fires after the list was cleared or used up finds nothing to show and does no
    // harm.
    if (m_revealIndex < 0 || m_revealIndex >= static_cast<int>(m_revealOrder.size())) return;
    SinggleFigure* c = m_revealOrder[m_revealIndex++];
    c->showCard();
    if (SingglePlayerFace* face = getPlayerFace(c->m_playerData.ord)) face->showNN(c->m_nnType);
    if (c == figures()->Myself)
        for (PKCardSprite* s : c->m_cardSprites)
            if (!s->isChecked()) s->setPositionY(s->getPositionY() + 20);
}

// Marks the round as over, so leaving no longer asks, and takes the damage from the figure in that
// seat. The figure is changed first because the face is then given its updated data.
void SceneSinggleGame::deleteFaceBlood(int seat, int damage) {
    m_inRound = false;
    for (SinggleFigure* f : figures()->m_players) {
        if (f->m_playerData.ord != seat) continue;
        f->deleteLife(damage);
        if (SingglePlayerFace* face = getPlayerFace(seat)) face->deleteLife(f->m_playerData);
    }
}

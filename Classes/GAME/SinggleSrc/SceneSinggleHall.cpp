/*
 * Builds and runs the campaign's map screen: two scrolling pages of gate buttons, the hero's panel
 * with stamina and diamonds, a drop-down menu and a drifting sky. singleton() makes the scene, and
 * initialize() loads the layout once and fills the control pointers the other methods work on.
 * openScene() then refreshes the panel and the gates from SinggleDataControl, which holds the
 * campaign's state, and updateGate() also restarts the sky. While the scene is drawn, visit()
 * keeps the stamina countdown current. showVit() redraws the stamina row and can send an icon
 * flying to the entered gate.
 */
#include "SceneSinggleHall.h"

#include <cstdio>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LUIManager.h"
#include "LWindow.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/CampaignPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Plot.h"
#include "PriceText.h"
#include "Hall/SceneHall.h"
#include "SceneManager.h"
#include "SelectHero.h"
#include "SinggleDataControl.h"
#include "SpriteGate.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "UnlockHeroAndSkill.h"
#include "Shop/WMall.h"
#include "WMsgBox.h"
#include "WSetup.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"

using namespace layoutparts;

namespace {

constexpr const char* kParticle = "pic/iphone/game/animation/NewParticle2.plist";
constexpr float kDesignWidth = 960.f;
constexpr float kSkyStep = 0.05f;

SinggleDataControl* hub() { return SinggleDataControl::singeton(); }
CommonLayout* layout() { return CommonLayout::singleton(); }

long long myDiamonds() {
    Player* me = PlayerManager::Myself();
    return me ? me->getUserInfo().diamonds : 0;
}
// Skips a window the manager already has, so a shared CommonLayout window is not listed twice.
void addOnce(LUIManager* manager, LControl* window) {
    if (manager && window && !manager->hasControl(window)) manager->addControl(window);
}
// A null node counts as hidden, so callers need no null test of their own.
bool visible(const engine::Node* n) { return n && n->isVisible(); }

// Makes a control, hands it to its parent and only then reads its layout entry. A null from adopt
// is passed on unread.
template <class C>
C* made(engine::ValueMap* dict, const char* key, engine::Node* parent) {
    C* c = adopt(C::create(), parent);
    if (c) c->readFromPlist(dict, key);
    return c;
}

} // namespace

SceneSinggleHall* SceneSinggleHall::create() { return createHeld<SceneSinggleHall>(); }

namespace {
bool hallDetached = false;
}

// While set, singleton() returns null and neither makes nor initialises the scene. Once it is
// cleared, a scene made earlier is returned again.
void SceneSinggleHall::setDetached(bool detached) { hallDetached = detached; }

SceneSinggleHall* SceneSinggleHall::singleton() {
    static SceneSinggleHall* hall = nullptr;
    if (hallDetached) return nullptr;
    if (!hall) hall = create();
    // Also covers a scene that exists but is no longer initialised. Its controls are not built
    // again, because initialize() tests m_isLoaded.
    if (hall && !hall->isInitialized()) hall->initialize();
    return hall;
}

SceneSinggleHall::SceneSinggleHall() { m_sSectionName = "singgleHall"; }

SceneSinggleHall::~SceneSinggleHall() {
    // Pairs with the retain in loadUI.
    if (m_marker) m_marker->release();
}

void SceneSinggleHall::onEnter() { GameScene::onEnter(); }
void SceneSinggleHall::onExit() { GameScene::onExit(); }
void SceneSinggleHall::finalize() { GameScene::finalize(); }

void SceneSinggleHall::initialize() {
    // 1
    if (LUIManager* manager = getUIManager()) manager->setName("SinggleHall");
    // 2
    GameScene::initialize();
    // 3
    if (!m_isLoaded) loadUI(section(UIConfig::sharedDict(), "singgleGame"), "singgleHall");
}

void SceneSinggleHall::loadUI(engine::ValueMap* dict, const char* key) {
    // Set before the section is looked up, so a missing section is logged once and not tried
    // again; the control pointers then stay unset.
    m_isLoaded = true;
    LUIManager* manager = getUIManager();
    engine::ValueMap* sec = section(dict, key);
    if (!sec) {
        engine::log("SceneSinggleHall: the layout holds no \"%s\" section", key ? key : "");
        return;
    }
    const std::string bgm = text(sec, "bgm");
    engine::log("%s", bgm.c_str());
    // Without an entry the name set earlier stays, and openScene plays that.
    if (!bgm.empty()) m_sMusicName = bgm;

    wback = LWindow::create();
    wback->setFitScreen(true);
    wback->readFromPlist(sec, "wback");
    if (manager) manager->addControl(wback);

    // The map: two pages, gates 0-9 on the first, 10-19 on the second.
    m_list = made<LListView>(sec, "list", wback);
    m_list->setScrollbarStyle(SCROLLBAR_NONE);
    m_list->setScrollOrientation(SCROLL_HORIZONTAL);
    engine::ValueMap* items = section(sec, "listItem");
    LImage* pages[2] = {};
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    for (int i = 0; i < 2; ++i) {
        LListItem* row = LListItem::create();
        m_list->addChild(row);
        LImage* page = LImage::create();
        char bgKey[8];
        std::snprintf(bgKey, sizeof bgKey, "bg%d", i);
        const std::string file = text(items, bgKey);
        // Stretched and then given the window's size, so the background fills the page whatever
        // the picture's own size.
        page->setStretch(true);
        if (!file.empty()) page->loadImage(file.c_str());
        page->setContentSize(design);
        row->addSubitem(page, i);
        // The page must hang in the tree to be drawn; it is added here only if addSubitem left it
        // without a parent.
        if (!page->getParent()) row->addChild(page, i, i);
        page->setPosition(engine::Vec2(0, 0));
        pages[i] = page;
    }
    engine::ValueMap* gateView = section(sec, "gateView");
    engine::ValueMap* gatePos = section(sec, "gateListPos");
    for (int d = 0; d < kGateButtons; ++d) {
        SpriteGate* gate = SpriteGate::create();
        gate->readFromPlist(gateView);
        // Gate 12, for example, goes to the second page and takes its place from the key "pos12".
        pages[d < 10 ? 0 : 1]->addChild(gate, 100);
        char posKey[8];
        std::snprintf(posKey, sizeof posKey, "pos%d", d);
        engine::Vec2 at;
        // A missing or unreadable point leaves the gate where gateView put it.
        if (!text(gatePos, posKey).empty() && LPlistReader::readPoint(*gatePos, posKey, at)) gate->setPosition(at);
        m_gateButtons.push_back(gate);
    }
    imgGateTree = made<LImage>(sec, "imgGateTree", pages[1]);

    m_sky = adopt(LWindow::create(), wback);
    // The sky is added after the map, so it must not take the touches meant for the gates.
    m_sky->setCanTouch(false);

    engine::ValueMap* menu = section(sec, "wMenu");
    wMenu = made<LWindow>(sec, "wMenu", wback);
    // Kept because the menu itself is moved about: onBtnMenuClick works out its slides from this
    // resting place, not from the current one.
    m_menuRest = wMenu->getPosition();

    bgAccCenter = made<LWindow>(sec, "bgAccCenter", wback);
    wSelectHero = made<LWindow>(sec, "wSelectHero", bgAccCenter);
    headPic = made<LImage>(sec, "headPic", bgAccCenter);
    headPic->setOnTouches(this, nullptr, nullptr, &SceneSinggleHall::onbtnAvatarClick);
    lbName = made<LLabelTTF>(sec, "lbName", bgAccCenter);
    lbBloodName = made<LLabelTTF>(sec, "lbBloodName", bgAccCenter);
    lbBloodName->setCaption("生命值:");
    lbSkillName = made<LLabelTTF>(sec, "lbSkillName", bgAccCenter);
    lbBlood = made<LLabelTTF>(sec, "lbBlood", bgAccCenter);
    bloodBar0 = made<LImage>(sec, "bloodBar0", bgAccCenter);
    bloodBar1 = made<LImage>(sec, "bloodBar1", bgAccCenter);

    // Stamina.
    wVit = made<LWindow>(sec, "wVit", bgAccCenter);
    engine::ValueMap* vit = section(sec, "wVit");
    // A layout without its own stamina section has these entries looked up in the screen's
    // section. The diamond strip below falls back the same way.
    if (!vit) vit = sec;
    vitSprite = made<LWindow>(vit, "vitSprite", wVit);
    // Only the picture names are kept here; showVit loads them for each icon it draws.
    m_vitEmpty = text(vit, "imgVit0");
    m_vitFull = text(vit, "imgVit1");
    imgVitMax = made<LImage>(vit, "imgVitMax", wVit);
    btnAddVit = adopt(LButton::create(this, &SceneSinggleHall::onBtnAddVit), wVit);
    btnAddVit->readFromPlist(vit, "btnAddVit");
    lbAddVITTime = made<LLabelTTF>(vit, "lbAddVITTime", wVit);

    // Diamonds.
    wSilverBack = made<LWindow>(sec, "wSilverBack", bgAccCenter);
    wSilverBack->setOnTouches(layout(), nullptr, nullptr, &CommonLayout::onBtnMallCLick);
    engine::ValueMap* silver = section(sec, "wSilverBack");
    if (!silver) silver = sec;
    btnPay = adopt(LButton::create(layout(), &CommonLayout::onBtnMallCLick), wSilverBack);
    btnPay->readFromPlist(silver, "btnPay");
    imgSilver = made<LImage>(silver, "imgSilver", wSilverBack);
    // The picture lies on the strip and would otherwise take taps meant to open the mall.
    imgSilver->setCanTouch(false);
    lbSilver = made<LLabelTTF>(silver, "lbSilver", wSilverBack);
    lbSilver->setCaption(formatMoney(myDiamonds(), true).c_str());

    if (menu) {
        // The button hangs beside wMenu, not inside it, so it stays in reach while the menu is
        // hidden. Without a menu section the three buttons stay null, and openScene and
        // onBtnMenuClick test for that.
        btnMenu = adopt(LCheckBox::create(this, &SceneSinggleHall::onBtnMenuClick), bgAccCenter);
        btnMenu->readFromPlist(menu, "btnMenu");
        btnMenu->setChecked(true);
        btnBack = adopt(LButton::create(this, &SceneSinggleHall::onBtnCloseClick), wMenu);
        btnBack->readFromPlist(menu, "btnBack");
        btnSetup = adopt(LButton::create(layout(), &CommonLayout::onBtnSetupClick), wMenu);
        btnSetup->readFromPlist(menu, "btnSetup");
    }

    // The sky: each cloud's tag keeps its starting x, the sunshine's its opacity target.
    imgSunshine = made<LWindow>(sec, "imgSunshine", m_sky);
    imgSunshine->setEnabled(false);
    // Starts at the low end, so the first step of RunHallSpriteActon sets the light rising.
    imgSunshine->setTag(1);
    imgClound1 = made<LWindow>(sec, "imgClound1", m_sky);
    imgClound1->setEnabled(false);
    // A tag is an integer, so a start at 120.5 comes back as 120 after the first wrap.
    imgClound1->setTag(static_cast<int>(imgClound1->getPosition().x));
    imgClound2 = made<LWindow>(sec, "imgClound2", m_sky);
    imgClound2->setEnabled(false);
    imgClound2->setTag(static_cast<int>(imgClound2->getPosition().x));

    engine::ValueMap* marker = section(sec, "aniGateIndicator");
    if (marker && !text(marker, "name").empty()) {
        // The files must be registered before the armature can be created by its name.
        engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(marker, "pic"), text(marker, "plist"),
                                                                     text(marker, "ExportJson"));
        m_marker = engine::Armature::create(text(marker, "name"));
        // It gets no parent here, so this reference is what keeps it alive; the destructor
        // releases it.
        m_marker->retain();
        m_marker->play(0);
        LPlistReader::readPoint(*marker, "pos", m_markerOffset);
        m_marker->setPosition(m_markerOffset);
        m_marker->setVisible(true);
    }

    // After the table.
    CommonLayout* l = layout();
    // The story window belongs to the shared layout and is made here only if nobody has made it
    // yet.
    if (l && !l->m_pPlot) {
        l->m_pPlot = Plot::create();
        l->m_pPlot->setVisible(false);
    }
    if (l) addOnce(manager, reinterpret_cast<LControl*>(l->m_pPlot));
    showMyInfo();
    showVit(false);
    if (l) {
        addOnce(manager, reinterpret_cast<LControl*>(l->m_pSetup));
        addOnce(manager, reinterpret_cast<LControl*>(l->m_pMall));
        addOnce(manager, reinterpret_cast<LControl*>(l->m_pMsgBox));
    }
    if (manager) manager->setOnKeypadClicked(this, &SceneSinggleHall::onKeypadBackClicked, nullptr);
    m_unlock = UnlockHeroAndSkill::create();
    m_unlock->readFromPlist(section(UIConfig::sharedDict(), "singgleGame"), "unlockHeroAndSkill");
    wback->addChild(m_unlock, 1);
}

// ---- lifecycle ---------------------------------------------------------------------------------

void SceneSinggleHall::openScene() {
    CommonLayout* l = layout();
    // 1
    if (visible(m_selectHero)) m_selectHero->showSelectLayer(false);
    // 2
    if (l && l->justRegistered) onbtnAvatarClick(nullptr, engine::Vec2());
    // 3
    if (l && visible(reinterpret_cast<engine::Node*>(l->m_pMall))) reinterpret_cast<engine::Node*>(l->m_pMall)->setVisible(false);
    // 4
    showMyInfo();
    updateGate(hub()->m_gates);
    // 5
    if (wMenu) wMenu->setVisible(false);
    // The handler is called by hand after unchecking, so with no slide running it takes its
    // closing branch and moves the hidden menu up to y 720, ready for the next opening.
    if (btnMenu) {
        btnMenu->setChecked(false);
        onBtnMenuClick(btnMenu, engine::Vec2());
    }
    // 6
    GameScene::openScene();
    if (!m_sMusicName.empty()) engine::Audio::getInstance()->playMusic(m_sMusicName, true);
    // 7
    if (m_marker && hub()->m_screenId >= hub()->m_gateCount) m_marker->setVisible(false);
}

void SceneSinggleHall::closeScene() {
    GameScene::closeScene();
    engine::Audio::getInstance()->stopMusic();
}

void SceneSinggleHall::pauseSound() {
    GameScene::pauseSound();
    engine::Audio::getInstance()->pauseMusic();
    engine::Audio::getInstance()->pauseAllEffects();
}

void SceneSinggleHall::resumeSound() { GameScene::resumeSound(); }

void SceneSinggleHall::visit() {
    visitWithSprites();
    // Runs after the children are drawn, so a new caption shows from the next frame. The label is
    // visible only while stamina is below its maximum, as showVit sets it, and at full stamina
    // nothing is counted.
    if (visible(lbAddVITTime)) updateAddVITTime();
}

// ---- hero panel and map ------------------------------------------------------------------------

void SceneSinggleHall::showMyInfo() {
    // Each control is tested by itself, so the panel can be refreshed with part of the layout
    // absent. For hero 3 the portrait is "hw3.png" under facePath.
    SinggleDataControl* data = hub();
    // 1
    const FigureData hero = data->getCurrAvatarData();
    // 2
    if (headPic) headPic->loadImage((layout()->facePath + "hw" + std::to_string(hero.id) + ".png").c_str());
    // 3
    if (lbSilver) lbSilver->setCaption(formatMoney(myDiamonds(), true).c_str());
    // 4
    engine::log("名字 id = %d", hero.id);
    if (lbName) lbName->setCaption(data->getNativeDataHero(hero.id).name);
    // 5
    if (lbSkillName) {
        // Below full stars the line is a hint that the skill is still locked; from full stars on
        // it names the skill.
        if (hero.stars < hero.maxStars) lbSkillName->setCaption("满星解锁技能");
        else lbSkillName->setCaption((std::string("技能: ") + data->getSkillData(hero.skillId, 0).name).c_str());
    }
    // 6
    if (lbBlood) lbBlood->setIntCaption(data->getFigureData(hero.id).life);
}

void SceneSinggleHall::updateGate(std::vector<GateData> gates) {
    for (size_t i = 0; i < m_gateButtons.size(); ++i) {
        // A button beyond the data gets index -1. With 12 gates the buttons from 12 on are blanked
        // this way, and a search for a real gate index passes them by.
        GateData g{-1, 0, 0, 0};
        if (i < gates.size()) g = gates[i];
        m_gateButtons[i]->setValue(g);
    }
    // One sky chain: the running one stops before the new one starts.
    StopAllSpriteAction();
    RunHallSpriteActon();
}

SpriteGate* SceneSinggleHall::getCurrSpriteGate(int index) {
    // Matches the index in the gate's data, not the button's place in the list. No match gives
    // null, which callers must test.
    for (SpriteGate* gate : m_gateButtons)
        if (gate->getData().index == index) return gate;
    return nullptr;
}

void SceneSinggleHall::doTouchMoveTo(int index, int currentIndex) {
    SpriteGate* first = getCurrSpriteGate(index);
    SpriteGate* current = getCurrSpriteGate(currentIndex);
    if (!first || !current || !m_list) return;
    // Both gates scroll together, so their distance does not depend on how far the map is
    // scrolled. With the first at x 200 and the current at 1100 the list is moved by -900. The y
    // part is dropped because the map only scrolls sideways.
    engine::Vec2 diff = first->getWorldPosition() - current->getWorldPosition();
    diff.y = 0;
    m_list->doTouchMove(diff);
    engine::log("x = %f", diff.x);
}

void SceneSinggleHall::UpdateSelectHeroInfo() {
    // A selection window that is hidden or not yet made is left alone.
    if (visible(m_selectHero)) m_selectHero->upDateCurSelectData(-1);
}

void SceneSinggleHall::updateUnlockHeroAndSkill(int heroId, bool hero, bool secondText) {
    if (m_unlock) m_unlock->updateUnlockHeroAndSkill(heroId, hero, secondText);
}

void SceneSinggleHall::StopAllSpriteAction() {
    for (engine::Node* n : {static_cast<engine::Node*>(imgSunshine), static_cast<engine::Node*>(imgClound1),
                            static_cast<engine::Node*>(imgClound2)})
        if (n) n->stopAllActions();
}

// One link of an endless chain: it moves the sky one step, and the first cloud's action calls it
// again at the end. A second call while a link is running would start another chain beside it and
// speed up the sky, so callers stop the old one first.
void SceneSinggleHall::RunHallSpriteActon() {
    if (!imgClound1 || !imgClound2 || !imgSunshine) return;
    // 1
    if (!isVisible()) {
        // A hidden scene ends the chain here, since no new link is started; updateGate begins it
        // again.
        StopAllSpriteAction();
        return;
    }
    // 2
    const float x1 = imgClound1->getPositionX(), x2 = imgClound2->getPositionX();
    // As soon as one cloud is past the right edge by its own width, both return to their starting
    // x, which keeps their spacing. A cloud 200 wide wraps beyond 1160.
    if (x1 > imgClound1->getContentSize().width + kDesignWidth || x2 > imgClound2->getContentSize().width + kDesignWidth) {
        imgClound1->setPositionX(static_cast<float>(imgClound1->getTag()));
        imgClound2->setPositionX(static_cast<float>(imgClound2->getTag()));
    }
    // 3
    if (imgSunshine->getTag() > 239) m_sunRising = 0;
    else if (imgSunshine->getTag() <= 1) m_sunRising = 1;
    // 4
    const engine::Vec2 p1 = imgClound1->getPosition(), p2 = imgClound2->getPosition();
    // Half a point each 0.05 seconds, about 10 points a second. Only this cloud carries the
    // callback; one on the second as well would double the chain at each link.
    imgClound1->runAction(engine::Sequence::create(engine::MoveTo::create(kSkyStep, engine::Vec2(p1.x + 0.5f, p1.y)),
                                                   engine::Callback::create(this, &SceneSinggleHall::RunHallSpriteActon)));
    imgClound2->runAction(engine::MoveTo::create(kSkyStep, engine::Vec2(p2.x + 0.5f, p2.y)));
    // 5
    imgSunshine->setTag(imgSunshine->getTag() + (m_sunRising ? 5 : -5));
    // A little shorter than the clouds' step, so the fade is over before the next link starts
    // another.
    imgSunshine->runAction(engine::FadeTo::create(0.04f, static_cast<uint8_t>(imgSunshine->getTag() & 255)));
}

// ---- stamina -----------------------------------------------------------------------------------

void SceneSinggleHall::showVit(bool decreased) {
    // Rebuilds the whole icon row, then the label and the panel. Pass true only when stamina has
    // just gone down, since that starts the flying icon.
    if (!vitSprite) return;
    // 1
    vitSprite->removeAllChildren();
    // The icon kept from the last drawing left the row with it.
    m_emptiedIcon = nullptr;
    // 2
    SinggleDataControl* data = hub();
    // Only the low seven bits are counted, so a stored 133 draws 5 full icons.
    const int n = data->m_vit & 0x7F;
    const int m = data->m_maxVit;
    // 3
    float x = 0;
    for (int i = 0; i < m; ++i) {
        LImage* icon = LImage::create();
        icon->loadImage(i < n ? m_vitFull.c_str() : m_vitEmpty.c_str());
        // The first empty icon is the one just used up: after a drop from 5 to 4 it is the icon at
        // place 4, where the flight starts. With a full row no icon matches and the pointer stays
        // null.
        if (i == n) m_emptiedIcon = icon;
        icon->setPosition(engine::Vec2(x, 0));
        vitSprite->addChild(icon);
        // The row now holds the only reference, so removeAllChildren frees the icons at the next
        // drawing. That is why m_emptiedIcon is reset there first.
        icon->giveUpCreationReference();
        // Icons 30 wide stand at x 0, 32, 64 and so on.
        x += icon->getContentSize().width + 2;
    }
    // 4
    const bool full = n >= m;
    if (imgVitMax) imgVitMax->setVisible(full);
    if (lbAddVITTime) lbAddVITTime->setVisible(!full);
    // 5
    if (decreased) showDecreaseAct();
    // 6
    showMyInfo();
}

unsigned SceneSinggleHall::countdownSeconds(uint32_t elapsedMs, unsigned intervalSeconds) {
    const uint32_t period = intervalSeconds * 1000u;
    // No period, no countdown.
    if (period == 0) return 0;
    // Time left in the running period: 65000 ms with an interval of 60 leaves 55 seconds. Exactly
    // at the end of a period the result is the full 60, not 0.
    return (period - elapsedMs % period) / 1000u;
}

std::string SceneSinggleHall::countdownText(uint32_t elapsedMs, unsigned intervalSeconds) {
    const unsigned seconds = countdownSeconds(elapsedMs, intervalSeconds);
    char buf[16];
    // 125 seconds read "02:05". Minutes are taken modulo 100 to keep two digits, so 6000 seconds
    // read "00:00".
    std::snprintf(buf, sizeof buf, "%.2d:%.2d", static_cast<int>(seconds / 60 % 100), static_cast<int>(seconds % 60));
    return buf;
}

void SceneSinggleHall::updateAddVITTime() {
    if (!lbAddVITTime) return;
    // Unsigned 32-bit subtraction stays right when the clock wraps: a start of 4294967000 and a
    // tick of 200 give 496 ms.
    const uint32_t elapsed = static_cast<uint32_t>(TimeManager::singleton()->RunTime()) - m_vitStartTick;
    // Runs every frame: the caption is rebuilt only when its second changes.
    const unsigned seconds = countdownSeconds(elapsed, hub()->m_vitInterval);
    if (seconds == m_shownSeconds) return;
    m_shownSeconds = seconds;
    lbAddVITTime->setCaption(countdownText(elapsed, hub()->m_vitInterval).c_str());
}

// Sends a stamina icon from the row to the entered gate. showVit must have rebuilt the row first,
// because the start is the position of the icon it marked as emptied.
void SceneSinggleHall::showDecreaseAct() {
    LUIManager* manager = getUIManager();
    // 1
    if (m_flyingIcon) {
        // The last flight only hid its icon, so it is removed here. The particle effect was its
        // child, and that pointer is dropped with it.
        if (manager) manager->delControl(m_flyingIcon);
        m_flyingIcon = nullptr;
        m_particle = nullptr;
    }
    // No icon was emptied (stamina at or above the bar), or no gate to fly to: nothing flies.
    SpriteGate* gate = getCurrSpriteGate(hub()->m_enterScreenId);
    if (!m_emptiedIcon || !gate || !manager) return;
    // 2
    const engine::Vec2 start = m_emptiedIcon->getWorldPosition();
    const engine::Vec2 target = gate->getWorldPosition() + engine::Vec2(12, 12);
    // 3
    LImage* icon = LImage::create();
    manager->addControl(icon);
    // From here the manager keeps the icon alive; m_flyingIcon serves to find it again at the next
    // call.
    icon->giveUpCreationReference();
    icon->loadImage(m_vitFull.c_str());
    icon->setPosition(start);
    m_flyingIcon = icon;
    // 4
    m_particle = engine::ParticleSystem::create(kParticle);
    // If the effect cannot be loaded, the icon flies without it.
    if (m_particle) {
        icon->addChild(m_particle);
        m_particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const engine::Size s = icon->getContentSize();
        m_particle->setPosition(engine::Vec2(s.width / 2, s.height / 2));
    }
    // 5
    icon->runAction(engine::Sequence::create(engine::MoveTo::create(0.6f, target), engine::ScaleTo::create(0.3f, 0.f),
                                             engine::Hide::create()));
}

// Takes two currencies: the stamina price in diamonds and the goods' price in fen, which is shown
// in yuan.
std::string SceneSinggleHall::vitOfferText(int priceDiamonds, int priceFen, const std::string& goodsName) {
    return "购买体力需要" + std::to_string(priceDiamonds) + "钻石！您的钻石不够！请购买钻石！\n现在充<C=$0000FF>" +
           yuanText(priceFen) + "元</>马上获得<C=$0000FF>" + goodsName + "</>。";
}

void SceneSinggleHall::onBtnAddVit(LControl*, const engine::Vec2&) {
    SinggleDataControl* data = hub();
    // 1
    const int price = data->getVitPrice();
    // The offer opens only if stamina is below its maximum and the diamonds fall short, as with 3
    // of 5 and 10 diamonds for a price of 20. Otherwise the request is sent, also at full stamina,
    // and nothing is changed here.
    const int n = data->m_vit, m = data->m_maxVit;
    // 2
    if (n < m && myDiamonds() < price) {
        const std::string text1 = "购买体力需要" + std::to_string(price) + "钻石！您的钻石不够！请购买钻石！";
        WMsgBox* box = layout()->m_pMsgBox;
        PAYSHOPITEM goods;
        bool ask = true;
        // No fitting goods: the message names the stamina price alone and its answer goes to
        // doChoosePay.
        if (!QuickPayment::singleton()->selQuickPayGoods(QPP_CAMPAIGN_VIT, &ask, price, &goods, true)) {
            if (box) box->showMsg(text1, true, false, layout(), &CommonLayout::doChoosePay);
            return;
        }
        // Asked first whatever the point says: only OK buys.
        if (box) box->showMsg(vitOfferText(price, goods.price, goods.name), true, false, layout(),
                              &CommonLayout::doChooseQuickPay);
        return;
    }
    // 3
    Packets::CSGoBuy msg;
    msg.value = 0;
    NetManager::SendPacket(&msg);
}

// ---- touches -----------------------------------------------------------------------------------

void SceneSinggleHall::onbtnAvatarClick(LControl*, const engine::Vec2&) {
    // Made at the first use and kept under wback, so later calls only show it again. openScene
    // also comes here, without a sender, for a newly registered player.
    if (!m_selectHero) {
        m_selectHero = SelectHero::create();
        m_selectHero->readFromPlist(section(UIConfig::sharedDict(), "singgleGame"), "selectHero");
        if (wback) wback->addChild(m_selectHero, 50);
    }
    m_selectHero->showSelectLayer(true);
}

void SceneSinggleHall::onBtnMenuClick(LControl*, const engine::Vec2&) {
    if (!wMenu || !btnMenu) return;
    // 1
    if (wMenu->getNumberOfRunningActions() > 0) {
        // The tap has already flipped the box, so it is flipped back: the check must go on
        // matching the slide under way, and the tap has no effect.
        btnMenu->setChecked(!btnMenu->isChecked());
        return;
    }
    if (btnMenu->isChecked()) {
        // 2
        wMenu->setVisible(true);
        // Drops in from y 720 and overshoots a little: with a resting y of 500 it runs to 490, up
        // to 510 and back to 500. Closing only slides it up to 720 and leaves it visible.
        wMenu->setPositionY(720);
        wMenu->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.3f, engine::Vec2(m_menuRest.x, m_menuRest.y - 10)),
            engine::MoveBy::create(0.1f, engine::Vec2(0, 20)), engine::MoveBy::create(0.1f, engine::Vec2(0, -10))));
    } else {
        // 3
        wMenu->runAction(engine::MoveTo::create(0.4f, engine::Vec2(m_menuRest.x, 720)));
    }
}

void SceneSinggleHall::onBtnCloseClick(LControl*, const engine::Vec2&) {
    // Ends the sky chain before leaving; updateGate starts it again when the map is next opened.
    StopAllSpriteAction();
    SceneManager::changeScene(SceneHall::singleton());
}

void SceneSinggleHall::onKeypadBackClicked(LUIManager*) {
    WMsgBox* box = layout()->m_pMsgBox;
    // An open message box takes the back key first, so leaving the map then needs a second press.
    if (visible(box)) {
        box->setVisible(false);
        return;
    }
    onBtnCloseClick(nullptr, engine::Vec2());
}

/*
 * Builds and runs the hall screen from the "hall" section of the layout. singleton() makes the
 * scene and has initialize() build the controls; read() records what was read so that the layout
 * can be applied again, and finalize() takes the tree down while the room list and the shared
 * windows live on. openScene() fills in the player's data and starts the entrance slides, and
 * visit() then does the timed work of a frame. Back presses pass through onReLoginClick(), which
 * closes one window or goes on to leaveHall(), and that may open the phone-binding panel and its
 * HTTP requests.
 */
#include "SceneHall.h"

#include "LayoutParts.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "CreateHeld.h"
#include "GameApplication.h"
#include "GameTool.h"
#include "Firefly.h"
#include "LBaseSprite.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "LWindow.h"
#include "MoveLight.h"
#include "NetManager.h"
#include "Packets/ItemPackets.h"
#include "Packets/RoomPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WFunctionPrompt.h"
#include "WGetTheProps.h"
#include "WMatchInfo.h"
#include "WDiploma.h"
#include "WMerchantDlg.h"
#include "WMsgBanner.h"
#include "WMsgBox.h"
#include "WMsgBoxInput.h"
#include "WRedPoint.h"
#include "WReliefMsgBox.h"
#include "WRoomList.h"
#include "SceneRoom.h"
#include "WHallCircular.h"
#include "WHallContent.h"
#include "WMatchList.h"
#include "WOtherGame.h"
#include "WSetup.h"
#include "Reward/WActivity.h"
#include "Reward/WDonateFlower.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WTask.h"
#include "WRedPoint.h"
#include "Reward/WLeaderboard.h"
#include "Reward/WLoginGift.h"
#include "Reward/WNotice.h"
#include "Reward/WTask.h"
#include "Reward/WTreasureBox.h"
#include "Shop/QuickPayment.h"
#include "Shop/WBag.h"
#include "Shop/WExchange.h"
#include "Shop/WGameShop.h"
#include "Shop/WMall.h"
#include "Shop/WQuickGift.h"
#include "Shop/WShop.h"
#include "SideGame/WBlackJack.h"
#include "SideGame/WEntertainment.h"
#include "SideGame/WTiger.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WMyInfoBar.h"
#include "Login/WRegister.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Ticks are used as milliseconds here: the code countdown divides their difference by 1000, and
// the leaderboard wait compares it with 10000.
int now() { return TimeManager::singleton()->RunTick(); }


// May give null, so callers test the result before they use it.
CommonLayout* layout() { return CommonLayout::singleton(); }
bool visible(engine::Node* n) { return n && n->isVisible(); }
// Takes null, so that optional controls and the result of getButton() can be passed without a
// test.
void hide(engine::Node* n) {
    if (n) n->setVisible(false);
}

void hideWaiting() {
    if (CommonLayout* l = layout()) l->hideWaiting();
}

// Appended to the text that is signed in HttpRequest(). It is read from the config at each request
// and not kept.
std::string salt() { return text(UIConfig::sharedConfig(), "requestSalt"); }

// The address without its query: the part after "?" carries the phone number.
std::string pathOnly(const std::string& url) { return url.substr(0, url.find('?')); }

// Each armature gets a fresh data cache: the files of the entry are loaded just before it.
engine::Armature* makeArmature(engine::ValueMap* dict, const char* key, engine::Node* parent, int z = 0) {
    // A missing section or parent gives no armature and no message. This is what makes the
    // animations optional: a layout simply leaves the key out.
    engine::ValueMap* a = section(dict, key);
    if (!a || !parent) return nullptr;
    engine::ArmatureDataManager* data = engine::ArmatureDataManager::getInstance();
    data->clearCache();
    data->addArmatureFiles(text(a, "pic"), text(a, "plist"), text(a, "ExportJson"));
    engine::Armature* armature = engine::Armature::create(text(a, "name"));
    engine::Vec2 pos;
    LPlistReader::readPoint(*a, "pos", pos);
    armature->setPosition(pos);
    parent->addChild(armature, z);
    armature->play(0);
    return armature;
}

// Takes null, so the result of makeButton() can be handed straight in; a button that was not made
// then gets no badge.
WRedPoint* makeBadge(engine::Node* button) {
    if (!button) return nullptr;
    WRedPoint* badge = WRedPoint::create();
    if (!badge) return nullptr;
    button->addChild(badge);
    badge->setScalPosition(engine::Vec2(0.9f, 0.8f));
    return badge;
}

// The falling leaves of every hall start one after another.
float leafDelay = 0;

constexpr const char* kGetCode = "获取验证码";
// The conversion letters a format must hold, in this order, to match the arguments HttpRequest()
// passes: number, account, phone, number, signature. A change to those arguments has to be made
// here too.
constexpr const char* kCodeFormat = "dssds";
// The same for binding: three numbers, then code, phone, token and signature.
constexpr const char* kBindFormat = "dddssss";
// A leaderboard request that never answers does not keep the waiting indicator up.
constexpr unsigned kLeaderboardWaitMs = 10000;

} // namespace

// ---- reply and format readers -----------------------------------------------------------------

bool parseBindReply(const std::string& body, BindReply& out) {
    // Splits "flag|text", with an optional further part that is dropped. For "1|done|x" the bars
    // are at 1 and 6, so the text is the 4 characters from 2, "done", and ok is true. Flags other
    // than "1" give ok false but still return true, since the reply was readable. Without a bar
    // the result is false and out is left in its reset state.
    out = BindReply();
    size_t bar = body.find('|');
    if (bar == std::string::npos) return false;
    std::string first = body.substr(0, bar);
    size_t next = body.find('|', bar + 1);
    out.text = body.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    out.ok = first == "1";
    return true;
}

// Collects the conversion letters of a printf format so that it can be compared with the arguments
// before it is used. "a=%d&b=%5.2f" gives "df". On false the letters may be partly filled and must
// not be used.
bool formatConversions(const std::string& format, std::string& letters) {
    letters.clear();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        // "%%" prints a percent sign and takes no argument, so it adds no letter.
        if (i < format.size() && format[i] == '%') continue;
        // Flags, width, one precision: a length modifier or odd spelling would change what is read.
        auto digits = [&] {
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        };
        while (i < format.size() && std::strchr("-+ #0", format[i])) ++i;
        digits();
        if (i < format.size() && format[i] == '.') {
            ++i;
            digits();
        }
        // The format ended inside a conversion, as in "50%".
        if (i >= format.size()) return false;
        char c = format[i];
        // "*" would take an extra argument for the width and "n" would write through a pointer, so
        // a format with either is turned down.
        if (c == '*' || c == 'n') return false;
        // Length modifiers fail here as well: in "%ld" the character after the percent sign is
        // "l", which is not in the list.
        if (!std::strchr("diouxXeEfFgGaAcsp", c)) return false;
        letters += c;
    }
    return true;
}

// ---- making -------------------------------------------------------------------------------------

SceneHall* SceneHall::create() { return createHeld<SceneHall>(); }

namespace {
SceneHall* g_hall = nullptr;
}

// Gives the hall as it is, possibly null, without creating or building it. Use this where asking
// must not bring the scene to life.
SceneHall* SceneHall::made() { return g_hall; }

// Creates the hall on the first call and builds its controls whenever it is not initialized, so a
// caller after finalize() gets a rebuilt one. The object itself stays the same; its controls do
// not, so pointers to them must not be kept across a rebuild.
SceneHall* SceneHall::singleton() {
    SceneHall*& hall = g_hall;
    if (!hall) hall = create();
    if (hall && !hall->isInitialized()) hall->initialize();
    return hall;
}

SceneHall::SceneHall() {
    m_sSectionName = "hall";
    m_nStatPageId = 1;
}

// finalize() leaves the room list alive, so the reference taken in getRoomList() is given back
// here.
SceneHall::~SceneHall() {
    removeAllChildren();
    if (m_pRoomList) m_pRoomList->release();
}

void SceneHall::onEnter() { GameScene::onEnter(); }
void SceneHall::onExit() { GameScene::onExit(); }

// Makes the list on demand, so it can be filled before the hall has been built. initialize() then
// takes up the same object.
WRoomList* SceneHall::getRoomList() {
    if (!m_pRoomList) m_pRoomList = WRoomList::create();
    return m_pRoomList;
}

// Creates the list if there is none yet, and counts 0 if that fails.
int SceneHall::roomCount() {
    WRoomList* list = getRoomList();
    return list ? static_cast<int>(list->m_vRooms.size()) : 0;
}

// Looks the button up by the name it was stored under. Optional buttons may be absent from the
// layout, so null is an ordinary result. Buttons of the wShouChong window are stored with that
// name and a dot in front.
LButton* SceneHall::getButton(const std::string& key) const {
    for (const auto& b : m_vButtons)
        if (b.first == key) return b.second;
    return nullptr;
}

// The key serves both as the layout key directly under "hall" and as the name for getButton(). A
// null click makes a button without a handler. Buttons whose handler belongs to CommonLayout can't
// be made here, because the handler is a SceneHall method; they are built by hand and must be
// added to m_vButtons there.
LButton* SceneHall::makeButton(const char* key, LControl* parent,
                               void (SceneHall::*click)(LControl*, const engine::Vec2&)) {
    LButton* b = click ? LButton::create(this, click) : LButton::create();
    if (!b) return nullptr;
    read(b, nullptr, key);
    adopt(b, parent);
    m_vButtons.emplace_back(key, b);
    return b;
}

void SceneHall::initialize() {
    // 1
    LUIManager* manager = getUIManager();
    if (manager) manager->setName("Hall");
    GameScene::initialize();
    engine::ValueMap* hall = section(UIConfig::sharedDict(), "hall");
    if (!hall) engine::log("SceneHall: the layout holds no \"hall\" section");
    // 2
    std::string bgm = text(hall, "bgm");
    // Loaded ahead so that openScene() can start it at once. Without a name in the layout
    // openScene() plays nothing.
    if (!bgm.empty()) {
        m_sMusicName = bgm;
        engine::Audio::getInstance()->preloadMusic(bgm.c_str());
    }

    // 3: the controls in creation order.
    m_pBack = LWindow::create();
    m_pBack->setFitScreen(true);
    read(m_pBack, nullptr, "back");
    if (manager) manager->addControl(m_pBack);
    m_pAniBack = adopt(LWindow::create(), m_pBack);
    m_pMidBack = adopt(LWindow::create(), m_pBack);
    m_pMidBack->setFitScreen(true);
    read(m_pMidBack, nullptr, "midBack");

    engine::ValueMap* shouChong = section(hall, "wShouChong");
    // A root window of its own, not a child of m_pBack. registerSharedWindows() hands it to the
    // manager, and finalize() has to take it out separately.
    m_pShouChong = LWindow::create();
    read(m_pShouChong, nullptr, "wShouChong");
    m_pShouChong->setVisible(false);
    m_pShouChongBack = adopt(LWindow::create(), m_pShouChong);
    read(m_pShouChongBack, "wShouChong", "wback");
    m_pShouChongPic = adopt(LWindow::create(), m_pShouChongBack);
    read(m_pShouChongPic, "wShouChong", "wShouChong");
    // Both buttons share one handler, which tells them apart by the names stored here.
    for (const char* key : {"btnPick", "btnclose"}) {
        LButton* b = adopt(LButton::create(this, &SceneHall::onBtnCloseClick), m_pShouChongBack);
        read(b, "wShouChong", key);
        m_vButtons.emplace_back(std::string("wShouChong.") + key, b);
    }
    // Reads aniShouChong0 to aniShouChong2; a number missing from the layout is passed over.
    for (int i = 0; i < 3; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "aniShouChong%d", i);
        makeArmature(shouChong, key, m_pShouChongBack);
    }

    m_pContentRoot = adopt(LWindow::create(), m_pBack);
    m_pContentRoot->setContentSize(m_pBack->getContentSize());
    m_pHallContent = adopt(WHallContent::create(), m_pContentRoot, 0);
    // The same object under two names: m_pContent is what the scene moves and hides,
    // m_pHallContent is what gives access to its buttons.
    m_pContent = m_pHallContent;
    read(m_pContent, nullptr, "hallContent");
    // The place from the layout is kept because showEnterAct() moves the control off the screen
    // and the slide needs to know where to end. The other home positions below serve the same
    // purpose, so they must be taken right after the read and before a scene opens.
    m_contentHome = m_pContent->getPosition();
    m_pQuickStartTree = adopt(LWindow::create(), m_pBack);
    read(m_pQuickStartTree, nullptr, "quickStartTree");
    m_quickStartHome = m_pQuickStartTree->getPosition();
    makeButton("btnShouChong", m_pBack, &SceneHall::onBtnCloseClick)->setVisible(false);
    makeButton("btnNotice", m_pBack, &SceneHall::onNoticeClick);
    m_pMenu = adopt(LWindow::create(), m_pBack);
    read(m_pMenu, nullptr, "wMenu");
    m_pMenu->setVisible(false);
    m_menuHome = m_pMenu->getPosition();
    m_pAccCenter = adopt(LWindow::create(), m_pBack);
    read(m_pAccCenter, nullptr, "bgAccCenter");
    m_accCenterHome = m_pAccCenter->getPosition();
    m_pBgDown = adopt(LWindow::create(), m_pBack);
    read(m_pBgDown, nullptr, "bgdown");
    m_bgdownHome = m_pBgDown->getPosition();
    m_pChkMenu = adopt(LCheckBox::create(this, &SceneHall::onBtnMenuClick), m_pAccCenter);
    engine::ValueMap* menu = section(hall, "wMenu");
    // The layout may keep this entry inside "wMenu" or directly under "hall"; the nested one wins
    // when it is there.
    read(m_pChkMenu, hasDict(menu, "btnMenu") ? "wMenu" : nullptr, "btnMenu");
    m_pChkMenu->setChecked(true);
    m_pBgDown->setVisible(true);
    m_pRedMenu = makeBadge(m_pChkMenu);

    getRoomList();
    if (m_pRoomList) {
        read(m_pRoomList, nullptr, "roomlist");
        m_pRoomList->setVisible(false);
        // The list may already have a parent, since it is older than this build. finalize()
        // detaches it so that a rebuilt hall can add it again.
        if (!m_pRoomList->getParent()) m_pBack->addChild(m_pRoomList);
    }
    if (hasDict(hall, "imgright1")) {
        m_pImgRight1 = adopt(LImage::create(), m_pContentRoot);
        read(m_pImgRight1, nullptr, "imgright1");
    }
    // The one tournament list of the run: the list handlers and the details window fill it too.
    m_pMatchList = WMatchList::shared();
    if (m_pMatchList) {
        // The list is shared, so it is added just when nobody hosts it. finalize() detaches it
        // again.
        if (!m_pMatchList->getParent()) m_pContentRoot->addChild(m_pMatchList);
        read(m_pMatchList, nullptr, "matchlist");
        m_pMatchList->setVisible(false);
    }
    m_pOtherGame = adopt(WOtherGame::create(), m_pContentRoot, 3);
    if (m_pOtherGame) read(m_pOtherGame, nullptr, "gamelist");
    if (CommonLayout* common = layout())
        if (common->m_pMatchInfo && !common->m_pMatchInfo->getParent()) m_pBack->addChild(common->m_pMatchInfo);
    m_pLightHW = adopt(LImage::create(), m_pBack);
    read(m_pLightHW, nullptr, "lightHW");
    m_pLightHW->setScale(0.7f);
    // A glow over the rooms' quick start: the tap is the button's.
    m_pLightHW->setCanTouch(false);
    m_pLightDownShop = adopt(LImage::create(), m_pBgDown);
    read(m_pLightDownShop, nullptr, "lightdownshop");

    if (CommonLayout* l = layout()) {
        // The handler belongs to CommonLayout, so makeButton() does not fit and the button is
        // stored by hand. Without the entry in m_vButtons, getButton("btnBag") would not find it
        // and actSecond() would skip it.
        LButton* bag = adopt(LButton::create(l, &CommonLayout::onBtnBagClick), m_pBgDown);
        read(bag, nullptr, "btnBag");
        m_vButtons.emplace_back("btnBag", bag);
    }
    makeButton("btnExchange", m_pBgDown, &SceneHall::onBtnExchangeClicked);
    // Hangs on the room list, which outlives the hall's controls. finalize() therefore has to
    // remove this button and btnquickstart one by one, or a rebuilt hall would add a second pair.
    makeButton("btnHelp", m_pRoomList, &SceneHall::onbtnHelpClick);
    m_pRedTask = makeBadge(makeButton("btnTask", m_pBgDown, &SceneHall::onbtnTaskClick));
    m_pRedActivity = makeBadge(makeButton("btnActivity", m_pMenu, &SceneHall::onbtnActivityClick));
    // Tasks listed before the hall was made.
    if (CommonLayout* pending = layout(); m_pRedTask && pending && pending->m_pTask && pending->m_pTask->m_nPendingBadge > 0) {
        // The waiting count is moved to the badge and then set to 0, so that a later rebuild does
        // not show the same tasks as new again.
        m_pRedTask->show(pending->m_pTask->m_nPendingBadge);
        pending->m_pTask->m_nPendingBadge = 0;
    }
    // Shares its handler with btnquickstart in the room list; the handler picks the game kind by
    // which of the two was pressed.
    makeButton("btnquickstarthall", m_pQuickStartTree, &SceneHall::onbtnQuickStartClick);
    if (hasDict(hall, "btnGame")) makeButton("btnGame", m_pBgDown, &SceneHall::onbtnGameClick);
    if (hasDict(hall, "btnEntertainment"))
        makeButton("btnEntertainment", m_pBgDown, &SceneHall::onbtnEntertainmentClick);
    if (hasDict(hall, "headbg")) {
        m_pHeadBg = adopt(LImage::create(), m_pAccCenter);
        read(m_pHeadBg, nullptr, "headbg");
        m_pHeadBg->setCanTouch(false);
    }
    makeButton("btnLeaderboard", m_pMenu, &SceneHall::onbtnLeaderboardClick);
    if (hasDict(hall, "imgtxtname")) {
        m_pImgTxtName = adopt(LImage::create(), m_pAccCenter);
        read(m_pImgTxtName, nullptr, "imgtxtname");
    }
    CommonLayout* l = layout();
    m_pGoldBack = adopt(LWindow::create(), m_pAccCenter);
    read(m_pGoldBack, nullptr, "wGoldBack");
    m_pGoldBack->setTag(1);
    if (l) m_pGoldBack->setOnTouches(l, nullptr, nullptr, &CommonLayout::onBtnMallCLick);
    if (l) {
        LButton* pay = adopt(LButton::create(l, &CommonLayout::QuickPay), m_pAccCenter);
        read(pay, nullptr, "btnPay");
        pay->setQVTag(7);
        m_vButtons.emplace_back("btnPay", pay);
    }
    m_pImgTxtGold = adopt(LImage::create(), m_pAccCenter);
    read(m_pImgTxtGold, nullptr, "imgtxtgold");
    m_pImgTxtGold->setCanTouch(false);
    m_pImgGoldIcon = adopt(LImage::create(), m_pAccCenter);
    read(m_pImgGoldIcon, nullptr, "imggoldIcon");
    m_pImgGoldIcon->setCanTouch(false);
    m_pLbNickname = adopt(LLabelTTF::create(), m_pAccCenter);
    read(m_pLbNickname, nullptr, "nikename");
    m_pLbGold = adopt(LLabelTTF::create(), m_pAccCenter);
    read(m_pLbGold, nullptr, "lbGold");
    m_pSilverBack = adopt(LWindow::create(), m_pAccCenter);
    read(m_pSilverBack, nullptr, "wSilverBack");
    if (l) {
        m_pSilverBack->setOnTouches(l, nullptr, nullptr, &CommonLayout::onBtnMallCLick);
        LButton* buy = adopt(LButton::create(l, &CommonLayout::onBtnMallCLick), m_pAccCenter);
        read(buy, nullptr, "btnBuy");
        m_vButtons.emplace_back("btnBuy", buy);
    }
    m_pImgSilver = adopt(LImage::create(), m_pAccCenter);
    read(m_pImgSilver, nullptr, "imgSilver");
    m_pImgSilver->setCanTouch(false);
    m_pLbSilver = adopt(LLabelTTF::create(), m_pAccCenter);
    read(m_pLbSilver, nullptr, "lbSilver");
    m_pLbLv = adopt(LLabelTTF::create(), m_pAccCenter);
    read(m_pLbLv, nullptr, "lbLv");
    if (integer(hall, "boHasFrame") == 1) {
        m_pHeadPicFrame = adopt(LImage::create(), m_pAccCenter);
        read(m_pHeadPicFrame, nullptr, "headPicFrame");
        m_pHeadPicFrame->setCanTouch(false);
    }
    m_pHeadPic = adopt(LImage::create(), m_pAccCenter);
    read(m_pHeadPic, nullptr, "headPic");
    m_pHeadPic->setOnTouches(this, nullptr, nullptr, &SceneHall::onbtnAccCenterClick);
    if (hasDict(hall, "accCenterSign")) {
        m_pAccCenterSign = adopt(LImage::create(), m_pAccCenter);
        read(m_pAccCenterSign, nullptr, "accCenterSign");
        m_pAccCenterSign->setCanTouch(false);
    }
    // Made without adopt(), so its creation reference stays with the hall. finalize() removes it
    // and releases it explicitly, as it does with the firefly.
    m_pVip = MoveLight::create();
    if (m_pVip) {
        read(m_pVip, nullptr, "VIP");
        m_pVip->setVisible(false);
        m_pAccCenter->addChild(m_pVip);
    }
    makeButton("relogin", m_pAccCenter, &SceneHall::onReLoginClick);
    if (l) {
        // The layout chooses the bar: ShopUpDown of 1 puts the shop button into the account bar,
        // other values into the lower bar.
        LButton* shop = adopt(LButton::create(l, &CommonLayout::onBtnMallCLick),
                              integer(hall, "ShopUpDown") == 1 ? m_pAccCenter : m_pBgDown);
        read(shop, nullptr, "btnShop");
        shop->setTag(1);
        m_vButtons.emplace_back("btnShop", shop);
    }
    // Has to exist before buildAnimationLayer(), which finds it by name to hang an armature on it.
    // Made later, the armature would be left out without a message.
    makeButton("btnquickstart", m_pRoomList, &SceneHall::onbtnQuickStartClick);

    // 53: the decorations.
    if (engine::ValueMap* ani = section(hall, "Ani")) buildAnimationLayer(ani);
    makeButton("btnGift", m_pMenu, &SceneHall::onbtnGiftClick);
    m_pBindHint = adopt(LWindow::create(), m_pAccCenter);
    read(m_pBindHint, nullptr, "wBindHint");
    m_pBindHint->setVisible(true);
    makeButton("btnSet", m_pMenu, &SceneHall::onbtnSetClick);
    // Decides in closeTopWindow() whether a back press closes the lists one by one or turns the
    // wheel back to the game types.
    m_bNoCircular = integer(hall, "boNoCircular") == 1;
    // 5 early: the wheel reads the content windows while it lays itself out.
    m_pContentWindows[kContentGameTypes] = m_pContent;
    m_pContentWindows[kContentMatches] = m_pMatchList;
    m_pContentWindows[kContentRooms] = m_pRoomList;
    m_pContentWindows[kContentOtherGames] = m_pOtherGame;
    m_pCircular = adopt(WHallCircular::create(), m_pBack);
    if (UIConfig::singeton()->isHaveMatch()) {
        // No wheel layout: the rooms are the content.
        m_pContent->setVisible(false);
        if (m_pRoomList) m_pRoomList->setVisible(true);
    } else if (m_pCircular) {
        read(m_pCircular, nullptr, "hallCircular");
    }
    if (hasDict(hall, "imgGameTitle")) {
        m_pImgGameTitle = adopt(LImage::create(), m_pBack);
        read(m_pImgGameTitle, nullptr, "imgGameTitle");
    }
    // Must come before registerSharedWindows(), which passes over null windows: a panel built
    // after it would not reach the manager.
    buildBindPanel(hall);
    // One info bar for the run: a rebuilt hall takes the same one back.
    if (!m_pInfoBar) m_pInfoBar = WMyInfoBar::create();
    if (m_pInfoBar) {
        // The bar is detached in finalize(), so it has no parent here even when it comes from an
        // earlier build.
        m_pBack->addChild(m_pInfoBar);
        m_pInfoBar->setVisible(false);
    }

    // 4
    if (!WShop::hasShopChannel(nullptr)) {
        engine::log("WShop::hasShopChannel() == false");
        // The controls are hidden and not removed, because other code goes on using them: visit()
        // still turns both glows.
        hide(getButton("btnShop"));
        hide(getButton("btnPay"));
        hide(m_pLightDownShop);
        hide(m_pLightHW);
    }

    // 6 to 8
    if (manager) registerSharedWindows(manager);
}

// Builds the decorations named in the "Ani" section, most of them optional. It relies on the
// quick-start buttons and the hall content having been made already, since they are the parents of
// some armatures.
void SceneHall::buildAnimationLayer(engine::ValueMap* ani) {
    m_pAniQuickstart = makeArmature(ani, "aniQuickstart", getButton("btnquickstart"));
    m_pAniQuickstarthall = makeArmature(ani, "aniQuickstarthall", getButton("btnquickstarthall"));
    // The third game type carries the hall's own figure.
    if (m_pHallContent && m_pHallContent->getButtons().size() > 2)
        makeArmature(ani, "aniHWDB", m_pHallContent->getButtons()[2]);
    read(m_pAniBack, "Ani", "wAniBack");
    // Kept so that showEnterAct() can start the run from the same place each time the scene opens.
    m_aniBackHome = m_pAniBack->getPosition();
    m_pRunR = makeArmature(ani, "aniRunR", m_pAniBack);
    m_pRunL = makeArmature(ani, "aniRunL", m_pAniBack);
    // Both figures start hidden; aniRunNiu() shows the one that fits the direction of the run.
    hide(m_pRunR);
    hide(m_pRunL);
    if (hasDict(ani, "Firefly")) {
        m_pFirefly = Firefly::create();
        if (m_pFirefly) {
            // Like the VIP light it is made without adopt(), so finalize() removes and releases
            // it.
            m_pBack->addChild(m_pFirefly, 1000);
            read(m_pFirefly, "Ani", "Firefly");
            m_pFirefly->play();
        }
    }
    std::string leaf = text(ani, "leaf");
    if (!leaf.empty()) {
        SceneLogin* loginScene = SceneLogin::singleton();
        WLogin* login = loginScene ? loginScene->getLogin() : nullptr;
        // The middle leaf takes number 0 and the outer two number 1: a format "leaf%d.png" gives
        // leaf1, leaf0, leaf1. The middle one is also placed at depth 1100, above the firefly's
        // 1000, and carries tag 1.
        for (int i = 0; i < 3; ++i) {
            std::string file;
            // A format that does not take one number names no picture.
            if (!formatChecked("hall/Ani/leaf", leaf, {FormatArg(i == 1 ? 0 : 1)}, file)) break;
            LImage* image = LImage::create();
            if (!image) break;
            image->loadImage(file.c_str());
            if (i == 1) {
                m_pBack->addChild(image, 1100);
                image->setTag(1);
            } else {
                m_pBack->addChild(image);
            }
            image->setCanTouch(false);
            // Parked outside the corner until its delay has run and WLogin::setNewLeaf takes it
            // over. Without a login window no action is started and the leaf stays here.
            image->setPosition(engine::Vec2(-40, -40));
            m_pLeaves[i] = image;
            // Adds 0 to 2.9 s to a running sum. Draws of 12, 5 and 27 start the leaves after 1.2,
            // 1.7 and 4.4 s. The sum is not reset, so the leaves of a rebuilt hall start from the
            // last value onwards.
            leafDelay += static_cast<float>(lrand48() % 30) / 10.f;
            if (login)
                image->runAction(engine::Sequence::create(engine::Delay::create(leafDelay),
                                                          engine::Callback::create(login, &WLogin::setNewLeaf)));
        }
    }
    if (hasDict(ani, "imgSunlight")) {
        m_pSunlight = LImage::create();
        read(m_pSunlight, "Ani", "imgSunlight");
        // Mirrors the picture from left to right. Negating the value just read keeps the size
        // given by the layout.
        m_pSunlight->setScaleX(-m_pSunlight->getScaleX());
        m_pMidBack->addChild(m_pSunlight, 8);
        m_pSunlight->setCanTouch(false);
        m_pSunlight->setBlendFunc(engine::BlendFunc::Additive);
        // One cycle lasts 8 s: 4 s up to an opacity of 220 and 4 s back to 0. With additive
        // blending the picture adds nothing at 0, so the loop has no visible jump.
        m_pSunlight->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeTo::create(4, 220), engine::FadeTo::create(4, 0))));
    }
}

// Puts the windows that open over the hall into its manager. Windows that are null or already
// registered are passed over, so the call can be repeated for a rebuilt hall. It also sets the
// handler of the back key.
void SceneHall::registerSharedWindows(LUIManager* manager) {
    CommonLayout* l = layout();
    if (!l) return;
    auto add = [manager](LControl* w) {
        if (w && !manager->hasControl(w)) manager->addControl(w);
    };
    // These open only through the hall's buttons: none of them is open when the hall is built.
    // The notice board is left as it is: the login notices open it for the hall.
    for (LWindow* w : {static_cast<LWindow*>(l->m_pExchange), static_cast<LWindow*>(l->m_pActivity),
                       static_cast<LWindow*>(l->m_pTask), static_cast<LWindow*>(l->m_pDonateFlower)})
        if (w && !manager->hasControl(w)) w->setVisible(false);
    add(l->m_pGiftBagCentre);
    add(l->m_pFunctionPrompt);
    if (l->hasLeaderboard) add(l->m_pLeaderboard);
    add(l->m_pEntertainment);
    add(l->m_pDonateFlower);
    add(l->m_pExchange);
    add(l->m_pDiploma);
    add(l->m_pActivity);
    add(l->m_pTask);
    // The settings window is made here if CommonLayout has none yet. It is stored there and not in
    // the hall, so it survives finalize() and is found again by the next build.
    if (!l->m_pSetup) {
        l->m_pSetup = WSetup::create();
        if (l->m_pSetup) l->m_pSetup->setVisible(false);
    }
    add(l->m_pSetup);
    // This window and m_pBindPanel belong to the hall; finalize() takes both out of the manager
    // before it gives them up.
    add(m_pShouChong);
    add(l->m_pNotice);
    add(l->m_pLoginGift);
    add(l->m_pBag);
    add(l->m_pTreasureBox);
    add(l->m_pReliefMsgBox);
    add(m_pBindPanel);
    add(l->m_pMall);
    add(l->m_pMerchantDlg);
    add(l->m_pQuickGift);
    add(l->m_pMsgBox);
    add(l->m_pMsgBoxInput);
    // 7
    manager->setOnKeypadClicked(this, &SceneHall::onKeypadBackClicked, nullptr);
    // 8
    add(l->m_pGetTheProps);
    // The banner is a guest under m_pBack. finalize() detaches it, but only if m_pBack is still
    // its parent.
    if (l->m_pMsgBanner && !l->m_pMsgBanner->getParent()) m_pBack->addChild(l->m_pMsgBanner);
}

// Nearly everything hangs below m_pBindBack, so that the whole form can be moved at once when the
// keyboard opens. The panel and its edit boxes start hidden; onBtnBindClick() shows them.
void SceneHall::buildBindPanel(engine::ValueMap* hall) {
    engine::ValueMap* bind = section(hall, "wBindPhone");
    m_pBindPanel = LWindow::create();
    read(m_pBindPanel, nullptr, "wBindPhone");
    m_pBindPanel->setVisible(false);
    m_pBindBack = adopt(LWindow::create(), m_pBindPanel);
    read(m_pBindBack, "wBindPhone", "wback");
    for (const char* key : {"wtop", "wmiddle", "wbottom", "winName", "wpattern"}) {
        LWindow* w = adopt(LWindow::create(), m_pBindBack);
        read(w, "wBindPhone", key);
    }
    LWindow* pattern = adopt(LWindow::create(), m_pBindBack);
    // A second copy of the pattern made in the loop above. Both read the same entry and would lie
    // on top of each other, so this one is turned by half a circle and moved after the read.
    read(pattern, "wBindPhone", "wpattern");
    pattern->setRotation(180);
    pattern->setPosition(engine::Vec2(665, 70));
    LWindow* titles[2] = {nullptr, nullptr};
    const char* titleKeys[2] = {"titlePhone", "titleAuthCode"};
    for (int i = 0; i < 2; ++i) {
        titles[i] = adopt(LWindow::create(), m_pBindBack);
        read(titles[i], "wBindPhone", titleKeys[i]);
    }
    read(adopt(LWindow::create(), m_pBindBack), "wBindPhone", "titleAcc");
    for (LWindow* t : titles) read(adopt(LWindow::create(), t), "wBindPhone", "boxBack");

    m_pBtnBindClose = adopt(LButton::create(this, &SceneHall::onWBindClick), m_pBindBack);
    read(m_pBtnBindClose, "wBindPhone", "btnclose");
    m_pBtnBindOk = adopt(LButton::create(this, &SceneHall::onWBindClick), m_pBindBack);
    read(m_pBtnBindOk, "wBindPhone", "btnok");
    // Pairs each member with its texts and limit, so that one loop can fill both. HttpRequest()
    // asks for more than 10 characters in the phone box and exactly 6 in the code box, which the
    // limits of 11 and 10 leave room for.
    struct Box {
        LEditBox** box;
        const char* placeholder;
        int max;
    } boxes[2] = {{&m_pEdPhone, "请输入手机号码", 11}, {&m_pEdCode, "请输入验证码", 10}};
    for (int i = 0; i < 2; ++i) {
        LEditBox* e = adopt(LEditBox::create(this), titles[i]);
        read(e, "wBindPhone", "edBox");
        e->setPlaceHolder(boxes[i].placeholder);
        e->setMaxLength(boxes[i].max);
        e->setKeyboardType(engine::KEYBOARD_PHONE);
        e->setOnImeShow(this, &SceneHall::onEdboxShow);
        e->setOnImeHide(this, &SceneHall::onEdboxHide);
        if (i == 0) e->setOnChanged(this, &SceneHall::onEdboxChange);
        // The edit boxes are shown and hidden on their own, apart from the panel. Code that closes
        // the panel has to hide both boxes as well, as the closing paths below do.
        e->setVisible(false);
        *boxes[i].box = e;
    }
    // The caption is a separate label inside the button, so that it can change to a countdown and
    // be centred again.
    m_pBtnAuthCode = adopt(LButton::create(this, &SceneHall::onWBindClick), m_pBindBack);
    read(m_pBtnAuthCode, "wBindPhone", "btnAuthCode");
    m_pLbAuthCode = adopt(LLabelTTF::create(), m_pBtnAuthCode);
    read(m_pLbAuthCode, "wBindPhone", "lbauthcode");
    m_pBindText = adopt(LRichText::create(), m_pBindBack);
    read(m_pBindText, "wBindPhone", "lbhint");
    m_pLbOpHint = adopt(LLabelTTF::create(), m_pBindBack);
    read(m_pLbOpHint, "wBindPhone", "lbophint");
    m_pLbAccount = adopt(LLabelTTF::create(), m_pBindBack);
    read(m_pLbAccount, "wBindPhone", "lbaccount");
    readBindTexts(bind);
    // Set last, because the centring needs the sizes of both the button and the label.
    showAuthCodeHint(kGetCode);
}

// These three texts do not go through read(), so the recorded reads do not cover them. Every
// rereadLayout variant has to refresh them itself.
void SceneHall::readBindTexts(engine::ValueMap* bind) {
    m_pBindText->setCaption(text(bind, "strhint"));
    m_sBindUrl = text(bind, "url");
    m_sAuthCodeUrl = text(bind, "authcodeurl");
}

// Fills a control from an entry under "hall", or from the section sub inside it, and records the
// read so that a changed layout can be applied later. Controls filled without this method are not
// updated by rereadLayout(). Null is passed through, so the result of a failed creation can be
// handed in.
template <class C>
C* SceneHall::read(C* control, const char* sub, const char* key) {
    if (!control) return nullptr;
    engine::ValueMap* hall = section(UIConfig::sharedDict(), "hall");
    control->readFromPlist(sub ? section(hall, sub) : hall, key);
    m_vLayoutReads.add(control, sub, key);
    return control;
}

// Repeats all recorded reads on the existing controls and then the binding texts; nothing is
// created or removed.
void SceneHall::rereadLayout() {
    engine::ValueMap* hall = section(UIConfig::sharedDict(), "hall");
    m_vLayoutReads.reread(hall);
    readBindTexts(section(hall, "wBindPhone"));
}

// Repeats just the reads whose entries the test reports as changed. The three binding texts are
// read together, so the first changed one is enough and the loop stops there.
void SceneHall::rereadLayout(const LayoutReads::Changed& changed) {
    engine::ValueMap* hall = section(UIConfig::sharedDict(), "hall");
    m_vLayoutReads.reread(hall, changed);
    for (const char* key : {"strhint", "url", "authcodeurl"})
        if (changed("wBindPhone", key)) {
            readBindTexts(section(hall, "wBindPhone"));
            break;
        }
}

void SceneHall::rereadLayoutUnder(const char* top, const char* sub, bool own) {
    engine::ValueMap* hall = section(UIConfig::sharedDict(), "hall");
    m_vLayoutReads.rereadUnder(hall, top, sub, own);
    // The rest concerns the binding texts, which are touched only if own is set and the change
    // lies in "wBindPhone".
    if (!own || !top || std::strcmp(top, "wBindPhone") != 0) return;
    // No sub names the whole section, so all three texts are read again.
    if (!sub) {
        readBindTexts(section(hall, "wBindPhone"));
        return;
    }
    // One text: the hint's caption is laid out again only for the hint.
    engine::ValueMap* bind = section(hall, "wBindPhone");
    if (std::strcmp(sub, "strhint") == 0) m_pBindText->setCaption(text(bind, "strhint"));
    else if (std::strcmp(sub, "url") == 0) m_sBindUrl = text(bind, "url");
    else if (std::strcmp(sub, "authcodeurl") == 0) m_sAuthCodeUrl = text(bind, "authcodeurl");
}

// Undoes initialize() in a fixed order: first everything that must survive is detached, then the
// three root windows are given up with what still hangs on them. Swapping the two would take the
// room list, the match list and the info bar down along with m_pBack. The stored pointers are
// cleared at the end, since null is how the other methods recognise a missing control.
void SceneHall::finalize() {
    // The windows go with their children; the room list stays, emptied of the hall's buttons.
    LUIManager* manager = getUIManager();
    if (m_pRoomList) {
        m_pRoomList->removeFromParent();
        for (const char* key : {"btnHelp", "btnquickstart"})
            if (LButton* b = getButton(key)) {
                // The button leaves its parent first and then loses its creation reference. The
                // room list stays behind without it, ready for the buttons of the next build.
                b->removeFromParent();
                b->giveUpCreationReference();
            }
    }
    if (m_pMatchList) m_pMatchList->removeFromParent();
    // Shared windows the hall only hosts go back to their holder.
    if (CommonLayout* l = layout())
        for (LWindow* w : {static_cast<LWindow*>(l->m_pMatchInfo), static_cast<LWindow*>(l->m_pMsgBanner)})
            if (w && m_pBack && w->getParent() == m_pBack) w->removeFromParent();
    if (m_pInfoBar) m_pInfoBar->removeFromParent();
    for (engine::Node* n : {static_cast<engine::Node*>(m_pVip), static_cast<engine::Node*>(m_pFirefly)})
        if (n) {
            // These two were not adopted, so removing them from the parent is not enough: the
            // creation reference is still held here.
            n->removeFromParent();
            n->release();
        }
    m_pVip = nullptr;
    m_pFirefly = nullptr;
    for (LWindow* w : {m_pBack, m_pShouChong, m_pBindPanel}) {
        if (!w) continue;
        // Taken out of the manager before the reference goes, so that the manager does not keep a
        // window the hall has given up.
        if (manager) manager->delControl(w);
        w->giveUpCreationReference();
    }
    // Both containers point to controls that are gone now. A rereadLayout() with old records would
    // write into them.
    m_vButtons.clear();
    m_vLayoutReads.clear();
    // Optional controls are made again only when the layout holds them.
    m_pImgRight1 = m_pImgTxtName = m_pHeadBg = m_pImgGameTitle = m_pSunlight = nullptr;
    m_pRunR = m_pRunL = m_pAniQuickstart = m_pAniQuickstarthall = nullptr;
    m_pHeadPicFrame = m_pAccCenterSign = nullptr;
    for (LImage*& leaf : m_pLeaves) leaf = nullptr;
    for (LWindow*& w : m_pContentWindows) w = nullptr;
    m_pHallContent = nullptr;
    m_pCircular = nullptr;
    m_pMatchList = nullptr;
    m_pOtherGame = nullptr;
    m_pRedTask = m_pRedActivity = m_pRedMenu = nullptr;
    m_pBack = m_pShouChong = m_pBindPanel = m_pContent = nullptr;
    // visit() uses the code button and its label while this is set, so the countdown must not run
    // on after they are gone.
    m_bAuthCodeCounting = false;
    m_nBindFromButton = 0;
    GameScene::finalize();
}

// ---- opening, closing, frames ------------------------------------------------------------------

void SceneHall::openScene() {
    // 1, 2
    GameScene::openScene();
    // Moves the bars and the content off the screen and starts their slides, so the hall comes in
    // anew each time it opens.
    showEnterAct(1);
    // 3
    m_pMenu->setVisible(false);
    m_pChkMenu->setChecked(false);
    // With the box unchecked this sends the hidden menu to its closed place, from where the next
    // press lets it slide in. The null sender keeps the check mark as it is if a slide is still
    // running.
    onBtnMenuClick(nullptr, engine::Vec2());
    Player* me = PlayerManager::Myself();
    CommonLayout* l = layout();
    // 4 waits for the task window's count of new tasks.
    // 5
    if (!m_sMusicName.empty()) {
        engine::Audio::getInstance()->playMusic(m_sMusicName.c_str(), true);
        // The music is started and then paused, not left out, so that a later resume has something
        // to go on with.
        if (!UIConfig::singeton()->playBgm) engine::Audio::getInstance()->pauseMusic();
    }
    // 6, 7
    m_pBindHint->setVisible(!me || me->m_sBoundPhone.empty());
    if (me) {
        m_pLbNickname->setCaption(me->getUserInfo().nickname, true);
        // An empty path leaves the picture from the layout in place.
        if (!me->getHeadPath().empty()) m_pHeadPic->loadImage(me->getHeadPath().c_str());
    }
    // 8
    if (l) {
        hide(l->m_pBag);
        hide(l->m_pGameShop);
    }
    // 9
    if (SceneRoom* room = SceneRoom::singleton()) {
        room->m_nCurRoomId = -1;
        room->m_nMatchId = 0;
    }
    // 10
    bool fromLogin = SceneManager::lastScene() && SceneManager::lastScene() == SceneLogin::existing();
    if (fromLogin && l) hide(l->m_pMatchInfo);
    // 11
    if (me) {
        // Stored together with the caption, so that visit() does not format the same amount again
        // in the next frame.
        m_nShownGold = me->getUserInfo().gold;
        m_pLbGold->setCaption(formatMoney(m_nShownGold, true).c_str());
        m_pLbSilver->setCaption(formatMoney(me->getUserInfo().diamonds, true).c_str());
        char lv[24];
        std::snprintf(lv, sizeof lv, "Lv %u", static_cast<unsigned>(me->getUserInfo().level));
        m_pLbLv->setCaption(lv);
    }
    // 12
    if (SceneLogin* login = SceneLogin::existing()) login->noticesPending = false;
    // 13
    if (l) l->updateGoldShow();
    // 14
    if (l) {
        hide(l->m_pLeaderboard);
        hide(l->m_pEntertainment);
    }
    // 15
    if (l && UIConfig::singeton()->functionPrompt && !visible(l->m_pMatchInfo)) l->showPrompt(3, 0);
    // 16
    if (m_pVip) {
        if (me && me->getVipLevel() != 0) m_pVip->play();
        else m_pVip->stop();
    }
    // 17: the shop and the quick-pay points are ready before the first payment of the run.
    QuickPayment* quick = QuickPayment::singleton();
    // Runs on arrival from the login scene and is skipped once the configuration is loaded.
    // fromLogin also requires a last scene that is not null; otherwise two null pointers would
    // compare equal.
    if (fromLogin && quick && !quick->isConfigLoaded()) {
        if (l && l->m_pShop) {
            // Shown and hidden within the same call, so no frame is drawn with the shop open.
            l->m_pShop->setVisible(true);
            l->m_pShop->setVisible(false);
        }
        quick->loadQuickPayConfig();
        if (l && l->m_pShop) l->m_pShop->loadChanelsGoodsForUrl();
    }
    // 18
    updateForTheCasino();
    // 19: one automatic quick game for an account registered in this run.
    if (WRegister::s_bAutoQuickStart && !UIConfig::singeton()->showGuidelines) {
        // The null sender makes the handler choose game kind 0, as for the hall's own button. The
        // flag is cleared right after, so the next opening does not start another game.
        onbtnQuickStartClick(nullptr, engine::Vec2());
        WRegister::s_bAutoQuickStart = false;
    }
}

// Closes what would otherwise still be open when the scene is shown again, and stops the music
// that openScene() started.
void SceneHall::closeScene() {
    CommonLayout* l = layout();
    if (l && visible(reinterpret_cast<engine::Node*>(l->m_pSetup))) hide(reinterpret_cast<engine::Node*>(l->m_pSetup));
    // A sign-up leaves the hall for the tournament room: the details stay behind.
    if (l && visible(l->m_pMatchInfo)) hide(l->m_pMatchInfo);
    GameScene::closeScene();
    if (l && UIConfig::singeton()->functionPrompt) l->hidePrompt(0, true);
    engine::Audio::getInstance()->stopMusic();
}

// Runs with the drawing, frame after frame. The steps around visitWithSprites() therefore compare
// with a stored tick or value first and touch the controls only when something has changed.
void SceneHall::visit() {
    // 1
    unsigned tick = static_cast<unsigned>(now());
    // Turns the glows by 5 degrees at most every 70 ms. A full turn is 72 steps, so it takes about
    // 5 s or longer at a low frame rate.
    if (m_pLightHW && tick - m_nLightTick > 69) {
        // The step that would reach 360 goes to 0 instead. The second glow is set to 0 with it,
        // which brings the two back into step.
        if (m_pLightHW->getRotation() + 5 == 360) {
            m_pLightHW->setRotation(0);
            m_pLightDownShop->setRotation(0);
        } else {
            m_pLightHW->setRotation(m_pLightHW->getRotation() + 5);
            m_pLightDownShop->setRotation(m_pLightDownShop->getRotation() + 5);
        }
        m_nLightTick = tick;
    }
    // 2 and 3
    // The caption is rebuilt only when the gold changed.
    if (Player* me = PlayerManager::Myself()) {
        long long gold = me->getUserInfo().gold;
        // setGoldCaption() stores LLONG_MIN in m_nShownGold, so this test also succeeds in the
        // frame after it.
        if (m_pLbGold && gold != m_nShownGold) {
            m_nShownGold = gold;
            m_pLbGold->setCaption(formatMoney(gold, true).c_str());
        }
    }
    visitWithSprites();
    if (SceneLogin* login = SceneLogin::existing())
        if (WLogin* w = login->getLogin()) w->testConnectState();
    // 4
    if (m_bAuthCodeCounting) {
        // After 0.9 s this gives 60, after 59.5 s it gives 1 and after 60 s it gives 0. The value
        // turns negative at 61 s, and only then is the counting switched off. If no frame ran for
        // 200 s the result is -140, which is raised to 0, so the button is still released.
        int remaining = 60 - (now() - m_nAuthCodeTick) / 1000;
        if (remaining < 0) {
            remaining = 0;
            m_bAuthCodeCounting = false;
        }
        // Limits the work to one caption a second. The start value of -1 set in httpResponse()
        // makes the first frame differ.
        if (remaining != m_nShownCountdown) {
            m_nShownCountdown = remaining;
            if (remaining == 0) {
                showAuthCodeHint(kGetCode);
                // httpResponse() locked the button when the code was sent; this is where it is
                // released.
                m_pBtnAuthCode->setEnabled(true);
            } else {
                char t[16];
                std::snprintf(t, sizeof t, "%d秒", remaining);
                showAuthCodeHint(t);
            }
        }
    }
    // 5
    CommonLayout* l = m_pLeaderboardLayout;
    // onbtnLeaderboardClick() sets the flag, the tick and the layout pointer tested here. After
    // the wait just the indicator goes; the leaderboard window stays. Clearing the flag keeps this
    // from hiding the indicator of a later request.
    if (l && l->m_pLeaderboard && l->m_pLeaderboard->opened &&
        tick - l->m_pLeaderboard->openTick > kLeaderboardWaitMs) {
        l->hideWaiting();
        l->m_pLeaderboard->opened = false;
    }
}

void SceneHall::pauseSound() {
    GameScene::pauseSound();
    engine::Audio::getInstance()->pauseMusic();
    engine::Audio::getInstance()->pauseAllEffects();
}

// The playBgm setting decides about the effects as well: while it is off, neither music nor
// effects are resumed.
void SceneHall::resumeSound() {
    GameScene::resumeSound();
    if (UIConfig::singeton()->playBgm) {
        engine::log("Will resume Sound!");
        engine::Audio::getInstance()->resumeMusic();
        engine::Audio::getInstance()->resumeAllEffects();
        engine::log("Sound resumed!");
    }
}

// ---- enter animation ------------------------------------------------------------------------------

void SceneHall::showEnterAct(int animate) {
    // The starting places lie outside the picture: the account bar at the window height, the
    // content 100 above it, and the lower controls below 0 by their own height. Only y is changed.
    // With animate 0 they stay there until something else moves them.
    float H = engine::Director::getInstance()->getWinSize().height;
    m_pAccCenter->setPositionY(H);
    m_pBgDown->setPositionY(-m_pBgDown->getContentSize().height - 10);
    m_pQuickStartTree->setPositionY(-m_pQuickStartTree->getContentSize().height);
    m_pContent->setPositionY(H + 100);
    if (!animate) return;
    if (m_pRunR && m_pRunL) {
        // The run is made of relative moves, so breaking it off can leave the window up to 1200
        // units away. It is put back to its home before a new run starts, or the offsets would add
        // up.
        m_pAniBack->stopAllActions();
        m_pAniBack->setPosition(m_aniBackHome);
        m_pAniBack->runAction(aniRunNiu());
    }
    // Slides left from an earlier opening would pull against the new ones.
    for (engine::Node* n : {static_cast<engine::Node*>(m_pAccCenter), static_cast<engine::Node*>(m_pBgDown),
                            static_cast<engine::Node*>(m_pQuickStartTree), static_cast<engine::Node*>(m_pContent)})
        n->stopAllActions();
    // Puts half a second before a shake. The cast relies on getActShake() returning a finite
    // action.
    auto delayed = [this](const engine::Vec2& home, int a, int down) {
        return engine::Sequence::create(engine::Delay::create(0.5f),
                                        static_cast<engine::FiniteTimeAction*>(getActShake(home, a, down)));
    };
    m_pAccCenter->runAction(delayed(m_accCenterHome, 10, 1));
    m_pBgDown->runAction(delayed(m_bgdownHome, 16, 0));
    m_pQuickStartTree->runAction(delayed(m_quickStartHome, 30, 0));
    LBaseSprite* timer = LBaseSprite::create(nullptr, nullptr, nullptr);
    if (timer) {
        // 500 ms of waiting plus 400 ms. The bars start at 500 ms and reach their first stop at
        // 800 ms, so the content sets off at 900 ms, while they are swinging back.
        timer->setLifeLen(static_cast<int>(0.5 * 1000 + 400));
        timer->setOnDead(this, &SceneHall::actSecond);
    }
}

// Overshoots the home position, swings back past it and settles. With home y 100, a 10 and
// downward set, y goes to 90, then 107.5, then 100; the offsets -1, 1.75 and -0.75 times a add up
// to 0. The first move is absolute, so the end does not depend on where the control starts. The
// whole takes 0.75 s.
engine::Action* SceneHall::getActShake(const engine::Vec2& home, int a, int downward) {
    float d = downward ? 1.f : -1.f;
    float fa = static_cast<float>(a);
    return engine::Sequence::create(engine::MoveTo::create(0.3f, engine::Vec2(home.x, home.y - d * fa)),
                                    engine::Delay::create(0.05f),
                                    engine::MoveBy::create(0.2f, engine::Vec2(0, d * 1.75f * fa)),
                                    engine::MoveBy::create(0.2f, engine::Vec2(0, -d * 0.75f * fa)));
}

void SceneHall::actSecond(LBaseSprite*) {
    // The timer may outlive a rebuilt hall: the new controls are the ones to move.
    if (!isInitialized() || !m_pContent) return;
    m_pContent->stopAllActions();
    m_pContent->runAction(getActShake(m_contentHome, 30, 1));
    for (const char* key : {"btnShop", "btnTask", "btnExchange", "btnBag"}) {
        LButton* b = getButton(key);
        if (!b) continue;
        // Each button hops by its own height of 2 to 14 units and comes back by the same amount,
        // so its place does not drift.
        float r = static_cast<float>(lrand48() % 13 + 2);
        b->runAction(engine::Sequence::create(engine::MoveBy::create(0.2f, engine::Vec2(0, r)),
                                              engine::MoveBy::create(0.2f, engine::Vec2(0, -r))));
    }
}

// Moves the parent of both figures 1200 to the right and 50 down, waits, and brings it back. One
// round takes 5 + 10 + 5 + 7 = 27 s and ends where it began. The callbacks use both figures
// without a test, so the caller must make sure that both exist.
engine::Action* SceneHall::aniRunNiu() {
    hide(m_pRunR);
    hide(m_pRunL);
    engine::Node* r = m_pRunR;
    engine::Node* l = m_pRunL;
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::Callback::create([r, l] {
            r->setVisible(true);
            l->setVisible(false);
        }),
        engine::MoveBy::create(5, engine::Vec2(1200, -50)), engine::Delay::create(10),
        engine::Callback::create([r, l] {
            r->setVisible(false);
            l->setVisible(true);
        }),
        engine::MoveBy::create(5, engine::Vec2(-1200, 50)), engine::Delay::create(7)));
}

// Not symmetric: true shows the gift button and leaves quick start alone, while false hides the
// gift button and sets quick start by the listed section, hidden for section 2 or without a room
// list.
void SceneHall::setBtnsVisible(bool v) {
    if (LButton* gift = getButton("btnGift")) gift->setVisible(v);
    if (v) return;
    if (LButton* quick = getButton("btnquickstart")) quick->setVisible(m_pRoomList && m_pRoomList->m_btSection != 2);
}

void SceneHall::updateForTheCasino() {
    if (UIConfig::singeton()->storeReview) hide(getButton("btnLeaderboard"));
}

// The text stands until the next visit(). LLONG_MIN differs from a real amount, so visit() then
// writes the player's gold again.
void SceneHall::setGoldCaption(const char* t) {
    if (m_pLbGold && t) m_pLbGold->setCaption(t);
    m_nShownGold = LLONG_MIN;
}
// Unlike the gold, the diamonds are not followed in visit(). The caption stays until the next call
// or until openScene() sets it.
void SceneHall::setDiamondCaption(const char* t) {
    if (m_pLbSilver && t) m_pLbSilver->setCaption(t);
}

// ---- buttons --------------------------------------------------------------------------------------

void SceneHall::onbtnQuickStartClick(LControl* sender, const engine::Vec2&) {
    Packets::CSDoFastPlay m;
    // Without a sender, as in the automatic start from openScene(), the call counts as the hall's
    // button and sends kind 0. The button in the room list sends the section being listed.
    bool hallButton = !sender || sender == getButton("btnquickstarthall");
    m.gameKind = hallButton || !m_pRoomList ? 0 : m_pRoomList->m_btSection;
    NetManager::SendPacket(&m);
}

void SceneHall::onbtnGiftClick(LControl* sender, const engine::Vec2&) {
    CommonLayout* l = layout();
    if (l && l->hasLeaderboard && l->m_pLeaderboard) l->m_pLeaderboard->queryCanPickGift();
    WGiftBagCentre* centre = l ? l->m_pGiftBagCentre : nullptr;
    if (centre && centre->m_nPostLogin == 0) centre->httpRequest(2, 1, 0);
    if (l && l->m_pReliefMsgBox) l->m_pReliefMsgBox->setPickedFlag(2);
    // 1 and 2 wait for the leaderboard's prize query and the reward centre's request.
    Packets::CSRelief m;
    m.take = 0;
    NetManager::SendPacket(&m);
    // 4
    if (l && l->m_pGiftBagCentre) l->m_pGiftBagCentre->setVisible(true);
    // The prompt to hide is found through the sender's tag, so a call without a sender leaves the
    // prompts alone.
    if (l && sender && UIConfig::singeton()->functionPrompt) l->hidePrompt(sender->getQVTag(), false);
}

void SceneHall::onbtnHelpClick(LControl*, const engine::Vec2&) {
    CommonLayout* l = layout();
    if (!l) return;
    // Opens the settings window, which is then switched to showing help alone.
    l->onBtnSetupClick(nullptr, engine::Vec2());
    if (!l->m_pSetup) return;
    WSetup* setup = l->m_pSetup;
    setup->setHelpOnly(true);
    setup->onBtnHelp(nullptr, engine::Vec2());
    // The rules of the section listed; other sections have no tab and keep the description.
    int section = m_pRoomList ? m_pRoomList->m_btSection : -1;
    // Sections 0 to 2 belong to tabs 1 to 3, since tab 0 is the description: section 1 opens tab
    // 2. Without a room list the section is -1 and the description stays.
    if (section < 0 || section > 2) return;
    LCheckBox* tab = setup->getHelpTab(section + 1);
    if (!tab) return;
    // No tap took place, so both check marks are set by hand before the handler is called for the
    // new tab.
    if (LCheckBox* description = setup->getHelpTab(0)) description->setChecked(false);
    tab->setChecked(true);
    setup->onChkHelpClick(tab, engine::Vec2());
}

void SceneHall::onBtnExchangeClicked(LControl* sender, const engine::Vec2&) {
    CommonLayout* l = layout();
    if (l && l->m_pExchange) l->m_pExchange->showExchangeItems();
    if (l && sender && UIConfig::singeton()->functionPrompt) l->hidePrompt(sender->getQVTag(), false);
}

void SceneHall::onbtnGameClick(LControl*, const engine::Vec2&) {
    if (m_pOtherGame && !m_pOtherGame->isVisible()) m_pOtherGame->setVisible(true);
}

void SceneHall::onbtnEntertainmentClick(LControl*, const engine::Vec2&) {
    // The setting is tested at the press as well, so a button that was built before it changed
    // disappears now and opens nothing.
    if (UIConfig::singeton()->closeTheCasino) {
        hide(getButton("btnEntertainment"));
        return;
    }
    if (CommonLayout* l = layout()) l->showEntertainment();
}

void SceneHall::onbtnLeaderboardClick(LControl*, const engine::Vec2&) {
    CommonLayout* l = layout();
    if (!l) return;
    // Taken before the leaderboard is asked for, so the wait in visit() counts from the press.
    if (l->m_pLeaderboard) l->m_pLeaderboard->openTick = static_cast<unsigned>(now());
    l->showLeaderboard();
    if (l->m_pLeaderboard) {
        l->m_pLeaderboard->opened = true;
        // visit() watches for a missing answer only once this is set.
        m_pLeaderboardLayout = l;
    }
    if (UIConfig::singeton()->functionPrompt) l->hidePrompt(0, true);
}

void SceneHall::onbtnAccCenterClick(LControl*, const engine::Vec2&) {
    if (!m_pInfoBar) return;
    m_pInfoBar->setVisible(!m_pInfoBar->isVisible());
    CommonLayout* l = layout();
    if (l && m_pInfoBar->isVisible() && UIConfig::singeton()->functionPrompt) l->hidePrompt(0, true);
}

void SceneHall::onbtnSetClick(LControl*, const engine::Vec2&) {
    if (CommonLayout* l = layout()) l->onBtnSetupClick(nullptr, engine::Vec2());
}

void SceneHall::onNoticeClick(LControl*, const engine::Vec2&) {
    CommonLayout* l = layout();
    if (l && l->m_pNotice) l->m_pNotice->showFreeGift();
}

void SceneHall::onbtnTaskClick(LControl*, const engine::Vec2&) {
    CommonLayout* l = layout();
    if (l && l->m_pTask) l->m_pTask->setVisible(true);
    if (m_pRedTask) m_pRedTask->hide();
}

void SceneHall::onbtnActivityClick(LControl*, const engine::Vec2&) {
    CommonLayout* l = layout();
    if (l && l->m_pActivity) l->m_pActivity->setVisible(true);
    if (m_pRedActivity) {
        // The menu badge holds a sum that includes the activities. With 5 on the menu and 2
        // activities it goes down to 3; the count is read before the activity badge is hidden.
        if (m_pRedMenu) m_pRedMenu->addCount(-m_pRedActivity->getCount());
        m_pRedActivity->hide();
    }
}

void SceneHall::onBtnMenuClick(LControl* sender, const engine::Vec2&) {
    // 1: a press during the slide is taken back.
    if (m_pMenu->getNumberOfRunningActions() > 0) {
        // The box has already changed its mark by the time this runs, so a refused press has to
        // turn it back. Calls from code pass null and changed nothing.
        if (sender) m_pChkMenu->setChecked(!m_pChkMenu->isChecked());
        return;
    }
    if (m_pChkMenu->isChecked()) {
        m_pMenu->setVisible(true);
        // The slide starts at 720 wherever the menu was, drops to 10 below its home, rises 20 and
        // settles by 10: -10 + 20 - 10 = 0.
        m_pMenu->setPositionY(720);
        m_pMenu->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.3f, engine::Vec2(m_menuHome.x, m_menuHome.y - 10)),
            engine::MoveBy::create(0.1f, engine::Vec2(0, 20)), engine::MoveBy::create(0.1f, engine::Vec2(0, -10))));
    } else {
        // The menu is moved away but not hidden, so its visible flag does not tell whether it is
        // open; the check box does.
        m_pMenu->runAction(engine::MoveTo::create(0.4f, engine::Vec2(m_menuHome.x, 720)));
    }
}

void SceneHall::onBtnCloseClick(LControl* sender, const engine::Vec2&) {
    // Needed for more than safety of the pointer: getButton() returns null for a missing key, and
    // a null sender would match it.
    if (!sender) return;
    if (sender == getButton("wShouChong.btnclose")) m_pShouChong->setVisible(false);
    else if (sender == getButton("btnShouChong")) m_pShouChong->setVisible(true);
    else if (sender == getButton("wShouChong.btnPick")) {
        CommonLayout* l = layout();
        WGiftBagCentre* centre = l ? l->m_pGiftBagCentre : nullptr;
        if (centre && centre->m_nHasFirstCharge) centre->httpRequest(1, 1, 10002);
    }
}

// ---- back chain -------------------------------------------------------------------------------------

void SceneHall::onKeypadBackClicked(LUIManager*) { onReLoginClick(nullptr, engine::Vec2()); }

// One press does one step: it closes a single window or, if none is left, leaves the hall. The
// relogin button, the back key and the close button of the binding panel come through here, the
// last two with a null sender. While the guide or the waiting indicator shows, the press has no
// closing effect.
void SceneHall::onReLoginClick(LControl* sender, const engine::Vec2&) {
    engine::log("SceneHall::onReLoginClick");
    CommonLayout* l = layout();
    // 1
    if (l && visible(l->getGuideWindow())) return;
    // 2
    setBtnsVisible(true);
    // 3
    if (l && l->isWaiting()) return;
    // 4
    if (!m_pContent->isVisible() && !UIConfig::singeton()->isHaveMatch()) m_pContent->setVisible(true);
    // The line before may just have shown the content again; under an open details window it has
    // to stay hidden.
    if (l && visible(l->m_pMatchInfo)) m_pContent->setVisible(false);
    // 5
    if (closeTopWindow(sender)) return;
    leaveHall();
}

// Closes at most one thing and returns true if the press has been used up. The order of the tests
// is the order of closing, so a new window must be placed before those it covers. The sender
// matters only for the settings window, whose exit button is let through to leave the hall.
bool SceneHall::closeTopWindow(LControl* sender) {
    CommonLayout* l = layout();
    WHallCircular* wheel = m_pCircular;
    // The wheel or one of its pictures may be missing. Both cases give null, which show() and
    // hide() accept.
    auto wheelImage = [wheel](const char* key) { return wheel ? wheel->getImage(key) : nullptr; };
    auto show = [](engine::Node* n) {
        if (n) n->setVisible(true);
    };
    // 1
    if (getButton("btnGame") && visible(m_pOtherGame)) return hide(m_pOtherGame), true;
    if (l) {
        // 2 to 6
        for (engine::Node* n : {static_cast<engine::Node*>(l->m_pMsgBox), static_cast<engine::Node*>(l->m_pMerchantDlg),
                                static_cast<engine::Node*>(l->m_pBag), static_cast<engine::Node*>(l->m_pExchange)})
            if (visible(n)) return hide(n), true;
        if (visible(l->m_pShop)) {
            hide(l->m_pShop);
            engine::log(" 返回键 ===");
            return true;
        }
        // 7
        if (visible(l->m_pMatchInfo)) {
            // The picture comes back together with the closing of the window. The branches for the
            // lists below likewise restore the title that belongs to the view beneath.
            show(wheelImage("imgDown"));
            hide(l->m_pMatchInfo);
            return true;
        }
    }
    // In this mode the lists are closed like windows. Otherwise the wheel is turned back to the
    // game types further down.
    if (m_bNoCircular) {
        // 8 to 10
        if (visible(m_pMatchList)) {
            hide(m_pMatchList);
            show(m_pImgGameTitle);
            hide(wheelImage("imgMatchName"));
            hide(wheelImage("imgMoreGameName"));
            return true;
        }
        if (visible(m_pRoomList)) {
            // The flower window and the star panel are tested before the room list, so that the
            // list does not close underneath them.
            if (l && visible(l->m_pDonateFlower)) return hide(l->m_pDonateFlower), true;
            if (m_pRoomList->getStarPanel() && visible(m_pRoomList->getStarPanel()))
                return hide(m_pRoomList->getStarPanel()), true;
            hide(m_pRoomList);
            show(wheelImage("imgGameTitle"));
            hide(wheelImage("imgOrdinaryName"));
            hide(wheelImage("imgMoreGameName"));
            return true;
        }
        if (visible(m_pOtherGame)) {
            hide(m_pOtherGame);
            show(wheelImage("imgGameTitle"));
            hide(wheelImage("imgMoreGameName"));
            return true;
        }
    }
    if (l) {
        // 11 to 19: the reward centre and the sign-in gift close through their own buttons
        // once they are built; until then hiding is what closing does.
        for (engine::Node* n :
             {static_cast<engine::Node*>(l->m_pGiftBagCentre), static_cast<engine::Node*>(l->m_pLoginGift),
              static_cast<engine::Node*>(l->m_pTreasureBox), static_cast<engine::Node*>(l->m_pNotice),
              static_cast<engine::Node*>(l->m_pActivity), static_cast<engine::Node*>(l->m_pTask),
              static_cast<engine::Node*>(m_pShouChong), static_cast<engine::Node*>(l->m_pLeaderboard),
              static_cast<engine::Node*>(l->m_pGameShop)})
            if (visible(n)) return hide(n), true;
    } else if (visible(m_pShouChong)) {
        // Without a common layout the hall's own window still has to react to the back press.
        return hide(m_pShouChong), true;
    }
    // 20
    if (visible(m_pBindPanel) && m_nBindFromButton == 1) return onWBindClick(m_pBtnBindClose, engine::Vec2()), true;
    // 21 to 23
    if (m_pInfoBar) {
        // The two inner windows close first, one per press. The bar goes only when neither is
        // open.
        LWindow* pic = m_pInfoBar->getPicModiWindow();
        LWindow* psd = m_pInfoBar->getPsdModiWindow();
        if (visible(pic)) return m_pInfoBar->onBtnCloseClick(pic, engine::Vec2()), true;
        if (visible(psd)) return m_pInfoBar->onBtnPsdCloseClick(nullptr, engine::Vec2()), true;
        if (m_pInfoBar->isVisible()) {
            m_pInfoBar->setVisible(false);
            // Hiding the bar also closes what belongs to it, including the nickname box, so
            // nothing of it is still open next time.
            m_pInfoBar->onBtnPsdCloseClick(m_pInfoBar->getPsdCloseButton(), engine::Vec2());
            hide(m_pInfoBar->getNicknameBox());
            return true;
        }
    }
    // 24
    if (backFromSmallGames()) return true;
    if (l && l->m_pSetup) {
        // 25, 26
        WSetup* setup = l->m_pSetup;
        // The inner panels go before the settings window itself, which is tested a few steps
        // later.
        if (visible(setup->getChangeAccountPanel())) return setup->onCloseChangeAccount(nullptr, engine::Vec2()), true;
        if (visible(setup->getHelpPanel())) return setup->onCloseHelp(nullptr, engine::Vec2()), true;
    }
    // 27
    if (l && l->m_pQuickGift && l->m_pQuickGift->m_nRetainGift == 1) {
        // Cleared before the call, so the gift uses up one back press and the next one goes on
        // down the chain.
        l->m_pQuickGift->m_nRetainGift = 0;
        l->m_pQuickGift->doRetainGift();
        return true;
    }
    // 28
    if (l && l->m_pSetup && l->m_pSetup->isVisible() && sender != l->m_pSetup->getExitButton() && !visible(m_pBindPanel))
        return l->m_pSetup->setVisible(false), true;
    // 29
    if (wheel && wheel->getCurrentIndex() != kContentGameTypes) {
        // The wheel has to stand on the game types before the hall can be left; from another index
        // the press only turns it.
        wheel->setRotationIndex(kContentGameTypes, true);
        return true;
    }
    // 30
    if (l && l->m_pNotice && l->m_pNotice->m_nShowType == 3) {
        l->m_pNotice->showFreeGift();
        // Reset after the call, so that the notice board takes one press and the one after it
        // reaches leaveHall().
        l->m_pNotice->m_nShowType = 0;
        return true;
    }
    return false;
}

// Takes a back press while the entertainment menu is open. A running game stays and a message is
// shown, an idle game closes to the menu, and without a game the menu itself closes. All three
// return true, so the hall is not left from here.
bool SceneHall::backFromSmallGames() {
    CommonLayout* common = layout();
    WEntertainment* menu = common ? common->m_pEntertainment : nullptr;
    if (!menu || !menu->isVisible()) return false;
    LWindow* game = nullptr;
    bool running = false;
    if (common->m_pTiger && common->m_pTiger->isVisible()) {
        game = common->m_pTiger;
        running = common->m_pTiger->isSpinning();
    } else if (common->m_pBlackJack && common->m_pBlackJack->isVisible()) {
        game = common->m_pBlackJack;
        running = common->m_pBlackJack->isBusy();
    }
    if (!game) {
        menu->setVisible(false);
    } else if (running) {
        if (common->m_pMsgBox) common->m_pMsgBox->showMsg("游戏进行中", true, false);
    } else {
        game->setVisible(false);
        // The menu window stayed visible behind the game; its background has to be shown again.
        menu->getBack()->setVisible(true);
    }
    return true;
}

// A player with a bound phone leaves at once. Without one the first press opens the binding panel,
// and the second finds it open and leaves. Code that closes the panel beforehand therefore changes
// what this method does.
void SceneHall::leaveHall() {
    Player* me = PlayerManager::Myself();
    bool bound = me && !me->m_sBoundPhone.empty();
    // 6
    if (bound || visible(m_pBindPanel)) {
        m_pEdCode->setVisible(false);
        m_pEdPhone->setVisible(false);
        m_pBindPanel->setVisible(false);
        // The panel was opened by a button and not by leaving, so closing it is all that was asked
        // for.
        if (m_nBindFromButton == 1 && !bound) return;
        SceneLogin* loginScene = SceneLogin::singleton();
        WLogin* login = loginScene ? loginScene->getLogin() : nullptr;
        if (UIConfig::singeton()->launchGameCenter) {
            // The password goes to the game centre, which hands it back; it is never logged.
            char params[512];
            std::snprintf(params, sizeof params, "%s|%s|%s|%d|%d|%d", login ? login->getUserID().c_str() : "",
                          login ? login->getPassword().c_str() : "", me ? me->getUserInfo().nickname : "",
                          me ? me->m_nLovePoints : 0, me ? me->getUserInfo().gold : 0,
                          me ? me->getUserInfo().diamonds : 0);
            if (GameApplication* app = GameApplication::getInstance()) app->launchGameCenter(params);
            // The run ends here, which is why this way out skips the scene change and the closing
            // of the connection below.
            engine::Director::getInstance()->end();
            return;
        }
        CommonLayout* l = layout();
        if (l && l->m_pMsgBanner) l->m_pMsgBanner->clearMsg();
        SceneManager::changeScene(loginScene);
        // The login window is told first, so its state already says unconnected when the
        // connection is closed.
        if (login) login->setConnected(false);
        NetManager::Singleton()->Close();
        return;
    }
    // 7
    if (UIConfig::singeton()->verType == 7) {
        GameTool::andGameOutGame();
        return;
    }
    // The null sender marks the panel as opened on the way out, so m_nBindFromButton becomes 0 and
    // the next back press leaves.
    onBtnBindClick(nullptr, engine::Vec2());
}

// ---- bind-phone panel ----------------------------------------------------------------------------------

void SceneHall::onBtnBindClick(LControl* sender, const engine::Vec2&) {
    // 1
    m_pBindPanel->setVisible(true);
    // The edit boxes have their own visible flag and are emptied, so that nothing from an earlier
    // attempt remains.
    m_pEdCode->setVisible(true);
    m_pEdPhone->setVisible(true);
    m_pEdCode->setInputText("");
    m_pEdPhone->setInputText("");
    showPsdHint(" ");
    Player* me = PlayerManager::Myself();
    m_pLbAccount->setCaption(me ? me->getAccount() : "");
    showAuthCodeHint(kGetCode);
    // 3
    if (!sender) {
        // 0 stands for a panel opened while leaving; closing it or binding successfully then goes
        // on with leaving. The number of the device is not filled in on this path.
        m_nBindFromButton = 0;
        return;
    }
    // 4
    const char* number = GameTool::getPhoneNum();
    if (number) {
        std::string n = number;
        size_t at = n.find("+86");
        // Cuts the country code and whatever follows a second one: "+86123" gives "123", and
        // "+86123+86456" gives "123" too, since the second code is at 6 and 6 - 0 - 3 = 3. Without
        // a second code the length is larger than the string, and substr stops at its end.
        m_pEdPhone->setInputText(at == std::string::npos ? n : n.substr(at + 3, n.find("+86", at + 3) - at - 3));
    }
    m_nBindFromButton = 1;
}

void SceneHall::onWBindClick(LControl* sender, const engine::Vec2&) {
    if (sender == m_pBtnBindClose) {
        m_pEdCode->setVisible(false);
        m_pEdPhone->setVisible(false);
        // On the leaving path the panel is left visible on purpose: leaveHall() takes the open
        // panel as the sign to leave. Hidden here, it would just be opened again for a player
        // without a bound phone.
        if (m_nBindFromButton) m_pBindPanel->setVisible(false);
        else onReLoginClick(nullptr, engine::Vec2());
    } else if (sender == m_pBtnBindOk) {
        HttpRequest(1);
    } else if (sender == m_pBtnAuthCode) {
        HttpRequest(0);
    }
}

// Asks the service for a code with way 0 and binds the phone with way 1. It returns 1 if the
// request was handed to the client and 0 if the input, the address format or the client stopped
// it. The answer arrives later in httpResponse().
int SceneHall::HttpRequest(int way) {
    const std::string& phone = m_pEdPhone->getInputText();
    if (phone.size() <= 10) {
        showPsdHint("请输入正确的手机号码");
        return 0;
    }
    const std::string& code = m_pEdCode->getInputText();
    // The code is tested only for binding; when one is being asked for, the box is normally still
    // empty.
    if (way == 1 && code.size() != 6) {
        showPsdHint("请输入6位验证码");
        return 0;
    }
    std::string phoneEnc, codeEnc, letters;
    URLEncode(phone, phoneEnc);
    URLEncode(code, codeEnc);
    char buf[2048];
    std::string url, tag;
    if (way == 0) {
        // The address comes from the layout and is used as a printf format, so its conversions
        // must match the arguments below exactly. Otherwise nothing is sent.
        if (!formatConversions(m_sAuthCodeUrl, letters) || letters != kCodeFormat) {
            engine::log("SceneHall: the code address format does not take \"%%d %%s %%s %%d %%s\"; nothing sent");
            return 0;
        }
        std::string account = m_pLbAccount->getCaption();
        std::string accountEnc;
        URLEncode(account, accountEnc);
        // The signature covers the plain values, here "2abc" plus the salt for account "abc",
        // while the address carries the encoded ones. Signing the encoded account would give
        // another hash as soon as it holds a special character.
        std::snprintf(buf, sizeof buf, "%d%s", 2, account.c_str());
        std::string sig = StatisticalData::md5Hex(std::string(buf) + salt());
        std::snprintf(buf, sizeof buf, m_sAuthCodeUrl.c_str(), 2, accountEnc.c_str(), phoneEnc.c_str(), 2,
                      sig.c_str());
        url = buf;
        tag = "Code";
        // Kept because the binding reply does not bring the number back; httpResponse() stores
        // this one as the player's phone.
        m_sCodePhone = phone;
    } else {
        if (!formatConversions(m_sBindUrl, letters) || letters != kBindFormat) {
            engine::log("SceneHall: the bind address format does not take \"%%d %%d %%d %%s %%s %%s %%s\"; nothing sent");
            return 0;
        }
        Player* me = PlayerManager::Myself();
        int chr = me ? me->getChrId() : 0;
        char token[48];
        // The time in seconds and a random number up to 999999, for example "1000_42". It is made
        // once per request, because the same token has to appear in the signed text and in the
        // address.
        std::snprintf(token, sizeof token, "%ld_%d", static_cast<long>(std::time(nullptr)),
                      static_cast<int>(lrand48() % 1000000));
        // The signed text joins the plain values with bars in this order: 1001, character id, 2,
        // code, phone, token. The order and the missing encoding are part of the signature, so a
        // change here changes the hash.
        std::snprintf(buf, sizeof buf, "%d|%d|%d|%s|%s|%s", 1001, chr, 2, code.c_str(), phone.c_str(), token);
        std::string sig = StatisticalData::md5Hex(std::string(buf) + salt());
        std::snprintf(buf, sizeof buf, m_sBindUrl.c_str(), 1001, chr, 2, codeEnc.c_str(), phoneEnc.c_str(), token,
                      sig.c_str());
        url = buf;
        tag = "bind";
        showAuthCodeHint(kGetCode);
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    // The one thing by which httpResponse() tells the two kinds of answer apart, since both use
    // the same callback.
    request->setTag(tag);
    request->setResponseCallback(this, &SceneHall::httpResponse);
    // If the client refuses, the method returns before the waiting indicator is shown, as there
    // may be no answer to take it down.
    if (!engine::HttpClient::getInstance()->send(request)) {
        engine::log("SceneHall: the %s request was refused: %s", tag.c_str(), pathOnly(url).c_str());
        return 0;
    }
    if (way == 0) engine::log("地址：%s", pathOnly(url).c_str());
    if (CommonLayout* l = layout()) l->showWaiting("请稍后。。。", true);
    return 1;
}

void SceneHall::httpResponse(engine::HttpClient*, engine::HttpResponse* response) {
    // Done before any test, so that none of the early returns leaves the indicator standing.
    hideWaiting();
    if (!response || !response->getRequest()) return;
    if (response->getResponseCode() != 200) {
        engine::log(" ERROR %ld = %s", response->getResponseCode(), response->getErrorBuffer().c_str());
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    if (data.empty()) return;
    BindReply reply;
    if (!parseBindReply(std::string(data.begin(), data.end()), reply)) {
        engine::log("SceneHall: the bind service's reply holds no \"|\"");
        return;
    }
    // Every tag other than "bind" is treated as the answer to a code request.
    if (response->getRequest()->getTag() != "bind") {
        if (reply.ok) {
            m_nAuthCodeTick = now();
            m_bAuthCodeCounting = true;
            // No real count is -1, so the next visit() writes the first caption, "60秒", at once.
            m_nShownCountdown = -1;
            m_pBtnBindOk->setEnabled(true);
            // Stays locked for the countdown, which keeps a second code from being asked for in
            // that time; visit() unlocks it.
            m_pBtnAuthCode->setEnabled(false);
        }
        showPsdHint(reply.text.c_str());
        return;
    }
    if (reply.ok) {
        if (CommonLayout* l = layout())
            if (l->m_pMsgBox) l->m_pMsgBox->showMsg(reply.text, true, false);
        m_pBindPanel->setVisible(false);
        m_pEdCode->setVisible(false);
        m_pEdPhone->setVisible(false);
        m_pLbAccount->setCaption(" ");
        // Must come before leaveHall(): the panel is hidden by now, so the bound phone is what
        // lets that method leave. Without it the binding panel would open again.
        if (Player* me = PlayerManager::Myself()) me->m_sBoundPhone = m_sCodePhone;
        showPsdHint(reply.text.c_str());
        // Opened by the leaving chain: go on leaving. The chain itself would stop at the
        // message box just shown, and the player would stay.
        if (!m_nBindFromButton) return leaveHall();
        onWBindClick(m_pBtnBindClose, engine::Vec2());
    }
    // A refused binding arrives here directly. The panel stays open with its input and the
    // service's text, so the player can correct it and try again.
    showPsdHint(reply.text.c_str());
}

void SceneHall::showPsdHint(const char* t) {
    if (m_pLbOpHint) m_pLbOpHint->setCaption(t ? t : "");
}

// The new text has a new width, so the label is centred after each change.
void SceneHall::showAuthCodeHint(const char* t) {
    if (!m_pLbAuthCode) return;
    m_pLbAuthCode->setCaption(t ? t : "");
    centreAuthCodeLabel();
}

void SceneHall::centreAuthCodeLabel() {
    // Half of the free width goes to the left: a button 120 wide with a label 80 wide gives 20.
    // This counts on the label being placed by its left edge.
    float x = (m_pBtnAuthCode->getContentSize().width - m_pLbAuthCode->getContentSize().width) / 2;
    m_pLbAuthCode->setPositionX(x);
}

// Puts the code held in m_sBindAuthCode into the box. The log line notes the event without the
// code itself.
void SceneHall::setBindAuthCode(LControl*) {
    if (m_pEdCode) m_pEdCode->setInputText(m_sBindAuthCode);
    engine::log("SceneHall::setBindAuthCode: code put in");
}

// Lifts the form by 50 while the keyboard is up. The move is relative and onEdboxHide() takes the
// same 50 back, so the two amounts must be changed together and the calls must come in pairs.
void SceneHall::onEdboxShow(QVTextFieldTTF*) { m_pBindBack->setPositionY(m_pBindBack->getPositionY() + 50); }
void SceneHall::onEdboxHide(QVTextFieldTTF*) { m_pBindBack->setPositionY(m_pBindBack->getPositionY() - 50); }
void SceneHall::onEdboxChange(QVTextFieldTTF*) {}

/*
 * Runs the login screen from its opening to the moment the start button is pressed, by the player
 * or by the scene itself. Opening resets the shared windows, asks once for the notices, fills the
 * boxes from the launch arguments and then decides whether to log in at once; that order matters,
 * since the decision reads the boxes. Web replies come back through two callbacks, one for notices
 * and one that sorts the rest by request tag. The version answer is kept in members, which the
 * update offer reads again when the player answers it.
 */
#include "SceneLogin.h"

#include <tinyxml2.h>

#include <cstdio>
#include <ctime>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "GameApplication.h"
#include "GameTool.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LComboBox.h"
#include "LEditBox.h"
#include "LLabelTTF.h"
#include "LUIManager.h"
#include "SceneManager.h"
#include "SplashScene.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WFunctionPrompt.h"
#include "WLogin.h"
#include "WMerchantDlg.h"
#include "Shop/WBag.h"
#include "Shop/WQuickGift.h"
#include "WMsgBox.h"
#include "WRegister.h"
#include "WWaiting.h"
#include "Reward/WNotice.h"
#include "Reward/WNiuqiBox.h"
#include "Reward/WTask.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace {

// Set by singleton() alone and cleared by the destructor, so existing() does not hand out a
// destroyed scene. A scene made directly through create() is not recorded here.
SceneLogin* g_sceneLogin = nullptr;

UIConfig* config() { return UIConfig::singeton(); }

bool isShown(const LControl* control) { return control && control->isVisible(); }

// The game id is part of the key, so games sharing one settings store keep separate notice marks.
std::string noticeIdKey() {
    char key[32];
    std::snprintf(key, sizeof key, "lastNoticeId_%d", GameScene::kGameId);
    return key;
}

// The host downloads only web addresses.
bool isWebAddress(const std::string& address) {
    return address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0;
}

} // namespace

SceneLogin* SceneLogin::create() { return createHeld<SceneLogin>(); }

SceneLogin* SceneLogin::singleton() {
    if (!g_sceneLogin) g_sceneLogin = create();
    if (g_sceneLogin && !g_sceneLogin->isInitialized()) g_sceneLogin->initialize();
    return g_sceneLogin;
}

SceneLogin* SceneLogin::existing() { return g_sceneLogin; }

SceneLogin::SceneLogin() {
    m_sSectionName = "login";
    m_nStatPageId = 0;
}

SceneLogin::~SceneLogin() {
    // Gives back the scene's own reference to the login window, which initialize() obtained from
    // WLogin::create().
    if (m_pLogin) m_pLogin->release();
    // The comparison matters for a scene that is not the recorded one: its end must not clear the
    // pointer to the other.
    if (g_sceneLogin == this) g_sceneLogin = nullptr;
}

void SceneLogin::initialize() {
    GameScene::initialize();
    engine::ValueMap* layout = LControl::getSectionByKey(UIConfig::sharedDict(), "Login");
    if (layout) {
        auto bgm = layout->find("bgm");
        // The type is checked before the text is read, as the layout may hold another kind of
        // value under "bgm". Without a usable name m_sMusicName is left alone, and openScene()
        // plays nothing while it is empty.
        if (bgm != layout->end() && bgm->second.getType() == engine::Value::Type::STRING &&
            !bgm->second.asString().empty()) {
            m_sMusicName = bgm->second.asString();
            engine::Audio::getInstance()->preloadMusic(m_sMusicName);
        }
    }
    // This test and the hasControl() tests below let initialize() run again without making a
    // second window or adding a control twice.
    if (!m_pLogin) m_pLogin = WLogin::create();
    LUIManager* manager = getUIManager();
    if (manager) {
        if (m_pLogin && !manager->hasControl(m_pLogin)) manager->addControl(m_pLogin);
        if (CommonLayout* common = CommonLayout::singleton()) {
            // These windows belong to the common layout and are only lent to this scene's manager;
            // any of them may be null.
            LControl* shared[] = {common->m_pMerchantDlg, common->m_pMsgBox, common->m_pFunctionPrompt};
            for (LControl* window : shared)
                if (window && !manager->hasControl(window)) manager->addControl(window);
        }
        manager->setName("Login");
        manager->setOnKeypadClicked(this, &SceneLogin::onKeypadBackClicked, nullptr);
    }
    checkFirstRun();
}

std::string SceneLogin::markerFile() {
    char name[64];
    std::snprintf(name, sizeof name, "Statistical_%d.dat", kGameId);
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

bool SceneLogin::CreateXmlFile(const std::string& path) {
    tinyxml2::XMLDocument doc;
    // tinyxml2 adds the surrounding "<?" and "?>" itself, so the text holds only what stands
    // between them.
    doc.InsertFirstChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"GB2312\""));
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // The printer counts its closing zero.
    size_t size = printer.CStrSize() > 0 ? static_cast<size_t>(printer.CStrSize() - 1) : 0;
    return engine::FileUtils::getInstance()->writeFileAtomic(path, printer.CStr(), size);
}

bool SceneLogin::checkFirstRun() {
    std::string path = markerFile();
    tinyxml2::XMLDocument doc;
    // The marker's content is not looked at, only whether it loads as XML. A missing or damaged
    // file therefore counts as a first run.
    if (doc.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS) return false;
    // A failed write is only logged and the record is still sent; with no marker on disk the next
    // check counts as a first run again.
    if (!CreateXmlFile(path)) engine::log("SceneLogin: the first-run marker could not be written");
    GameApplication* app = GameApplication::getInstance();
    const char* imei = app->getIMEI();
    char record[256];
    // The fields are a fixed code, game id, time in seconds, build, device id and platform. A null
    // device id is sent as empty text, because "%s" must not be given null. snprintf cuts an
    // overlong record to fit the buffer.
    std::snprintf(record, sizeof record, "10002|%d|%d|%d|%s|%d", kGameId, static_cast<int>(std::time(nullptr)),
                  UIConfig::singeton()->versionBuild, imei ? imei : "", app->getTargetPlatform());
    if (StatisticalData* stats = StatisticalData::singeton()) stats->sendData(record);
    return true;
}

// ---- opening and closing -----------------------------------------------------------------------

void SceneLogin::openScene() {
    GameScene::openScene();
    CommonLayout* common = CommonLayout::singleton();
    if (common) {
        // These flags and lists may still hold values from an earlier login, since the common
        // layout outlives a single opening of this scene.
        common->singgleReady = false;
        common->justRegistered = false;
        if (common->m_pTask) common->m_pTask->clearTaskList();
        if (common->m_pNiuqiBox) common->m_pNiuqiBox->initializeData();
        // Each login arms one retain offer for the first time the player leaves the hall.
        if (common->m_pQuickGift) common->m_pQuickGift->m_nRetainGift = 1;
        if (common->m_pMerchantDlg) common->m_pMerchantDlg->setVisible(false);
    }
    if (m_pLogin) {
        // The screen starts with its panels and hint closed, and the box that opens the panel is
        // unticked to match.
        if (LWindow* panel = m_pLogin->getLoginPanel()) panel->setVisible(false);
        if (LLabelTTF* hint = m_pLogin->getHintLabel()) hint->setVisible(false);
        if (LWindow* drop = m_pLogin->getDropPanel()) drop->setVisible(false);
        if (LCheckBox* open = m_pLogin->getOpenPanelBox()) open->setChecked(false);
        m_pLogin->setLightClock(static_cast<unsigned>(TimeManager::singleton()->RunTick()));
    }
    if (config()->playBgm && !m_sMusicName.empty()) engine::Audio::getInstance()->playMusic(m_sMusicName, true);
    // The flag is raised before sending, whatever the outcome, so reopening the scene does not ask
    // again after a failed request.
    if (!noticeRequested) {
        noticeRequested = true;
        sendNoticeRequest();
    }
    // Must come before the start decisions below, because it can fill the account and password
    // boxes they test.
    applyLaunchArguments();
    // The call above may have handed over to the game center and ended the director; nothing
    // should log in after that.
    if (engine::Director::getInstance()->isEnded()) return;

    // The cast gives null both for another kind of scene and for no last scene, so either one
    // counts as not coming from the splash.
    if (dynamic_cast<SplashScene*>(SceneManager::lastScene())) {
        firstOpenAfterSplash = true;
        // An empty box after the splash leads to a press of start whatever the autoLogin setting
        // says. With both boxes filled, doAutoLogin() decides by the settings.
        if (m_pLogin && (m_pLogin->getUserID().empty() || m_pLogin->getPassword().empty())) autoStartPending = true;
    } else {
        firstOpenAfterSplash = false;
    }
    if (autoStartPending) {
        // Lowered before the press, so one request gives one press even if the click leads back
        // here.
        autoStartPending = false;
        if (m_pLogin) m_pLogin->onBtnStartClicked(m_pLogin->getStartButton(), engine::Vec2());
    } else {
        doAutoLogin();
    }

    // The prompt gives way to the waiting window, the login panel and the register window. This
    // runs after the start press, so windows opened by that press are taken into account.
    if (config()->functionPrompt && common && !isShown(common->m_pWaiting) && m_pLogin &&
        !isShown(m_pLogin->getLoginPanel()) && !isShown(m_pLogin->getRegister()))
        common->showPrompt(0, 0);
}

void SceneLogin::applyLaunchArguments() {
    GameApplication* app = GameApplication::getInstance();
    const char* args = app->getArgs();
    std::vector<std::string> fields;
    if (args && *args) {
        split(args, "|", fields);
        // The arguments are used up by the first reading; otherwise every later opening would
        // overwrite what the player typed.
        app->setArgs("");
    }
    // The size test stands first because fields is empty when there were no arguments, and
    // fields[0] must not be touched then. Six fields are required although only the first two are
    // used here.
    bool accepted = fields.size() > 5 && fields[0].find(".3") == std::string::npos &&
                    fields[0].find(".b") == std::string::npos;
    if (!accepted) {
        // Reached without usable arguments: with this setting on, the game hands over to the game
        // center and ends itself, which openScene() checks for on return.
        if (config()->launchGameCenter) {
            app->launchGameCenter("");
            engine::Director::getInstance()->end();
        }
        return;
    }
    if (!m_pLogin) return;
    LComboBox* types = m_pLogin->getIdTypes();
    std::string account = fields[0];
    // The marker picks the account type and is then cut off with all that follows: "bob.r" selects
    // entry 1 and leaves "bob", while plain "bob" selects entry 0.
    size_t marker = account.find(".r");
    if (types) types->setItemIndex(marker == std::string::npos ? 0 : 1);
    if (marker != std::string::npos) account.erase(marker);
    if (LEditBox* box = m_pLogin->getAccountBox()) box->setInputText(account);
    if (LEditBox* box = m_pLogin->getPasswordBox()) box->setInputText(fields[1]);
}

int SceneLogin::doAutoLogin() {
    if (!firstOpenAfterSplash || !config()->autoLogin || !m_pLogin) return 0;
    int type = config()->verType;
    bool filled = !m_pLogin->getUserID().empty() && !m_pLogin->getPassword().empty();
    // Types 4 and 5 go ahead with empty boxes; other types need both account and password. A
    // filled pair with type 1 presses start, a missing password with type 1 returns 0.
    if (type != 4 && type != 5 && !filled) return 0;
    m_pLogin->onBtnStartClicked(m_pLogin->getStartButton(), engine::Vec2());
    return 1;
}

void SceneLogin::closeScene() {
    GameScene::closeScene();
    engine::Audio::getInstance()->stopMusic();
    if (config()->functionPrompt)
        if (CommonLayout* common = CommonLayout::singleton()) common->hidePrompt(0, true);
}

// ---- per frame and keys --------------------------------------------------------------------------

void SceneLogin::visit() {
    visitWithSprites();
    if (!m_pLogin) return;
    LEditBox* account = m_pLogin->getAccountBox();
    LEditBox* password = m_pLogin->getPasswordBox();
    if (!account || !password) return;
    bool hiddenByChannel = config()->verType == 7;
    // Three states: -1 leaves the boxes as they are, 0 hides them and 1 shows them.
    int show = -1;
    CommonLayout* common = CommonLayout::singleton();
    if (common && common->m_pNotice && !common->m_pNotice->isVisible()) show = hiddenByChannel ? 0 : 1;
    // Once the register window exists it overrules the notice board's answer. With the board
    // hidden and the register window open, show goes from 1 to 0, so the boxes do not show through
    // the form.
    if (WRegister* reg = m_pLogin->getRegister()) show = reg->isVisible() || hiddenByChannel ? 0 : 1;
    if (show < 0) return;
    // Set only on a change, since this runs every frame.
    if (account->isVisible() != (show == 1)) account->setVisible(show == 1);
    if (password->isVisible() != (show == 1)) password->setVisible(show == 1);
}

void SceneLogin::onKeypadBackClicked(LUIManager*) {
    // One press closes one layer: the tests run in a fixed order and the first match returns. The
    // game is left only when none of these windows is showing.
    CommonLayout* common = CommonLayout::singleton();
    // The password recovery's panels come first once that window exists.
    if (m_pLogin && isShown(m_pLogin->getInputPhoneWindow())) {
        m_pLogin->onBtnCloseClick(m_pLogin->getInputCloseButton(), engine::Vec2());
        return;
    }
    if (m_pLogin && isShown(m_pLogin->getFindPwdPanel())) {
        // The recovery panel stands in for the login panel, so closing it has to bring that panel
        // back.
        m_pLogin->getFindPwdPanel()->setVisible(false);
        if (LWindow* panel = m_pLogin->getLoginPanel()) panel->setVisible(true);
        return;
    }
    if (common && isShown(common->m_pNotice)) {
        common->m_pNotice->setVisible(false);
        return;
    }
    if (m_pLogin && isShown(m_pLogin->getLoginPanel())) {
        // An open register form is closed first and the login panel stays; the next press then
        // acts on the panel itself.
        if (WRegister* reg = m_pLogin->getRegister(); isShown(reg)) reg->setVisible(false);
        else m_pLogin->onMyAccountBtnReturnClicked(nullptr, engine::Vec2());
        return;
    }
    // Types 4 and 7 leave through their channel's own exit call instead of ending the director
    // directly.
    switch (config()->verType) {
    case 4: GameTool::quitAccount360(); break;
    case 7: GameTool::andGameOutGame(); break;
    default: engine::Director::getInstance()->end(); break;
    }
}

void SceneLogin::pauseSound() {
    GameScene::pauseSound();
    engine::Audio::getInstance()->pauseMusic();
    engine::Audio::getInstance()->pauseAllEffects();
}

void SceneLogin::resumeSound() {}

// ---- web replies ---------------------------------------------------------------------------------

void SceneLogin::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || !response->getRequest()) {
        engine::log("SceneLogin::onHttpRequestCompleted, response is null");
        return;
    }
    const std::string tag = response->getRequest()->getTag();
    engine::log("SceneLogin::onHttpRequestCompleted - %s", tag.c_str());
    long status = response->getResponseCode();
    // Both tests are needed: a transfer can succeed and still bring an error page with another
    // status.
    bool ok = response->isSucceeded() && status == 200;
    if (tag == "version") {
        if (!ok) {
            engine::log("获取最新版本号失败，错误码：%ld", status);
            // Where and why; the address without its query.
            const std::string& url = response->getRequest()->getUrl();
            const std::string& error = response->getErrorBuffer();
            engine::log("SceneLogin: version reply failed from %s (%s), status %ld", url.substr(0, url.find('?')).c_str(),
                        error.empty() ? "no error text" : error.c_str(), status);
            return;
        }
        const std::vector<char>& body = response->getResponseData();
        VersionAnswer answer;
        if (!readVersionAnswer(body.data(), body.size(), answer)) {
            engine::log("SceneLogin: the version reply holds no version (%zu bytes)", body.size());
            return;
        }
        applyVersionAnswer(answer);
        return;
    }
    // The tags of the channel login exchanges. They share the failure path with "itemdesc", but
    // only they have a login in progress to call off.
    bool channel = tag == "360" || tag == "baidu" || tag == "qifan" || tag == "andgame";
    if (tag == "itemdesc" || channel) {
        if (!ok) {
            engine::log("获取最新%s失败，错误码：%ld，信息：%s", tag.c_str(), status, response->getErrorBuffer().c_str());
            // A failed exchange does not leave the screen locked.
            if (channel && m_pLogin) m_pLogin->onChannelExchangeFailed();
            return;
        }
        if (tag == "itemdesc") onItemDescReply(response);
        else if (m_pLogin) {
            const std::vector<char>& body = response->getResponseData();
            // The body is a run of bytes with no promised closing zero, so the string is built
            // from its two ends.
            m_pLogin->onChannelExchangeReply(tag, std::string(body.begin(), body.end()));
        }
        return;
    }
    // sendNoticeRequest() gives its requests a callback of their own, so a notice that does arrive
    // here is dropped without the unknown-tag log.
    if (tag == "notice") return;
    engine::log("SceneLogin::onHttpRequestCompleted,unknow reqTag:%s", tag.c_str());
}

void SceneLogin::applyVersionAnswer(const VersionAnswer& answer) {
    UIConfig* cfg = config();
    lowestBuild = answer.lowcode;
    currentBuild = answer.curcode;
    newVersionName = answer.name;
    newVersionUrl = answer.url;
    cfg->payList = answer.pay;
    cfg->closeTheCasino = answer.closeTheCasino == 1;
    cfg->showGuidelines = answer.showGuidelines == 1;
    newVersionSize = answer.size;
    int build = cfg->versionBuild;
    // Stands after the answer's own switch has been read, so it overrides a 0 there: build 120
    // against curcode 110 sets both flags.
    if (cfg->channelCode == "apple" && build > currentBuild) {
        cfg->storeReview = true;
        cfg->closeTheCasino = true;
    }
    // Another scene runs: the hall takes the switches now; it reads them again on opening.
    if (SceneManager::scene() != this) SceneHall::singleton()->updateForTheCasino();
    // Saved after the override above, so the stored value is the one in force.
    UIConfig::writeBool("closeTheCasino", cfg->closeTheCasino);

    // The member moves up as soon as the file is asked for, so a repeated version answer does not
    // start a second download. The saved number changes only in onItemDescReply(), once the file
    // is on disk.
    if (answer.itemdesc > itemDescVersion && !cfg->commonFileUrl.empty()) {
        itemDescVersion = answer.itemdesc;
        engine::HttpRequest* request = engine::HttpRequest::create();
        request->setUrl(cfg->commonFileUrl + "itemdesc.plist?v=" + cfg->versionName);
        request->setMaxReplySize(engine::HttpRequest::kFileReplyLimit);
        request->setRequestType(engine::HttpRequest::Type::GET);
        request->setTag("itemdesc");
        request->setResponseCallback(this, &SceneLogin::onHttpRequestCompleted);
        if (!engine::HttpClient::getInstance()->send(request))
            engine::log("SceneLogin: the item description request was refused");
    }

    // With build 100, a curcode of 100 offers nothing and 120 makes the offer; a lowcode above 100
    // also adds the line saying that the update is required.
    if (currentBuild <= build) return;
    newVersionNotes = answer.msg;
    std::string text = "<C=255>" + cfg->myName + newVersionName + "</>有新的版本可更新，是否立即下载？";
    if (!newVersionSize.empty()) text += "(大小：" + newVersionSize + ")";
    if (!newVersionNotes.empty()) text += "\n<C=255>更新内容：</>" + newVersionNotes;
    if (lowestBuild > build) text += "\n<C=255>注意：必须更新才能继续游戏。</>";
    CommonLayout* common = CommonLayout::singleton();
    // The answer arrives later in onUpdateMsgbox(), which reads the name, address, size and notes
    // from the members set here.
    if (common && common->m_pMsgBox) common->m_pMsgBox->showMsg(text, true, true, this, &SceneLogin::onUpdateMsgbox);
}

void SceneLogin::onItemDescReply(engine::HttpResponse* response) {
    // Only a whole plist replaces the file the bag loads at each start.
    const std::vector<char>& body = response->getResponseData();
    std::string error;
    engine::Value root = engine::tryParsePlistData(body.data(), body.size(), error);
    // The top level must be a map; a body that parses to another type is rejected as well, and the
    // file on disk is left untouched.
    if (body.empty() || root.getType() != engine::Value::Type::MAP) {
        engine::log("SceneLogin: the item description reply is no plist (%zu bytes), the old file stays", body.size());
        return;
    }
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + "itemdesc.plist";
    if (!engine::FileUtils::getInstance()->writeFileAtomic(path, body.data(), body.size())) {
        engine::log("SceneLogin: itemdesc.plist could not be written");
        return;
    }
    CommonLayout* common = CommonLayout::singleton();
    // The bag reloads only after the write, since it reads the descriptions from the file.
    if (common && common->m_pBag) common->m_pBag->loadItemDesc();
    // Written last, so the saved number does not run ahead of the file when parsing or writing
    // fails.
    UIConfig::writeInt("itemdesc", itemDescVersion);
}

void SceneLogin::onUpdateMsgbox(LControl* sender) {
    WMsgBox* box = dynamic_cast<WMsgBox*>(sender);
    // If the sender is not the message box itself, the shared box is asked for the result. With no
    // box at all the answer counts as a refusal.
    if (!box) {
        CommonLayout* common = CommonLayout::singleton();
        box = common ? common->m_pMsgBox : nullptr;
    }
    UIConfig* cfg = config();
    if (box && box->getModalResult() == 1) {
        std::string title = cfg->myName + newVersionName;
        if (!newVersionSize.empty()) title += ",大小：" + newVersionSize;
        std::string notes = newVersionNotes;
        // The notes mark line ends with a backslash: "A\B" is shown on two lines. The change is
        // made on a copy, so newVersionNotes keeps its original form.
        for (char& c : notes)
            if (c == '\\') c = '\n';
        std::string address = newVersionUrl + "?v=" + cfg->versionName;
        if (!isWebAddress(newVersionUrl)) {
            engine::log("SceneLogin: the update address is not a web address, nothing is downloaded");
            return;
        }
        GameApplication::getInstance()->startDownload(title.c_str(), notes.c_str(), address.c_str());
        return;
    }
    // Refusing an optional update simply returns to the login screen. With lowcode 110 and build
    // 100 the update is required, so refusing ends the game.
    if (lowestBuild > cfg->versionBuild) engine::Director::getInstance()->end();
}

// ---- notices -------------------------------------------------------------------------------------

void SceneLogin::sendNoticeRequest() {
    UIConfig* cfg = config();
    if (cfg->noticeUrl.empty()) {
        engine::log("SceneLogin: no notice address");
        return;
    }
    char query[32];
    // Times 120 to 179 all give "?v=2", so the address changes once in 60 counts and a cache keyed
    // by address cannot serve an old list for long.
    std::snprintf(query, sizeof query, "?v=%u", TimeManager::singleton()->GetANSITime() / 60u);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(cfg->noticeUrl + query);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag("notice");
    request->setResponseCallback(this, &SceneLogin::onHttpGetNoticeCompleted);
    if (!engine::HttpClient::getInstance()->send(request)) engine::log("SceneLogin: the notice request was refused");
}

void SceneLogin::onHttpGetNoticeCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    long status = response->getResponseCode();
    if (!response->isSucceeded() || status != 200) {
        engine::log("获取最新版公告失败，错误码：%ld", status);
        return;
    }
    const std::vector<char>& body = response->getResponseData();
    std::vector<NOTICEITEM> list;
    // The reply is read into a local list first, so a broken one changes neither the kept notices
    // nor the saved marks.
    if (!readNoticeList(body.data(), body.size(), list)) {
        engine::log("SceneLogin: the notice reply is no XML list (%zu bytes)", body.size());
        return;
    }
    UIConfig* cfg = config();
    int today = TimeManager::singleton()->GetDayTime();
    CommonLayout* common = CommonLayout::singleton();
    WNotice* board = common ? common->m_pNotice : nullptr;
    for (NOTICEITEM& item : list) {
        engine::log("notice showtype = %d  time = %s", item.type, item.time.c_str());
        if (board) {
            // Overwritten on each pass, so the board ends with the type of the last notice in the
            // list.
            board->m_nShowType = item.type;
            if (item.type == 4) {
                board->m_nShownByTimer = 0;
                board->setShowTime(item.time);
            }
        }
        // Three ways to be announced: an id above the saved one, type 2 at any time, or type 1
        // when the saved day is not today. With 10 saved, id 12 is announced, while id 9 of type 0
        // is only stored.
        bool announce = item.id > cfg->lastNoticeId || item.type == 2 || (item.type == 1 && cfg->lastNoticeTime != today);
        if (announce) {
            noticesPending = true;
            cfg->lastNoticeId = item.id;
            cfg->lastNoticeTime = today;
        }
        // emplace() leaves an existing entry alone, so when an id comes twice the first notice is
        // kept.
        notices.emplace(item.id, std::move(item));
    }
    // Without an announcement nothing is saved and the board does not open; the notices stay in
    // the map all the same.
    if (!noticesPending || notices.empty()) return;
    UIConfig::writeInt(noticeIdKey().c_str(), cfg->lastNoticeId);
    UIConfig::writeInt("lastNoticeTime", cfg->lastNoticeTime);
    // Flushed after both marks are written, so the id and the day go out together.
    UIConfig::flush();
    if (board) {
        board->m_nNoticeBuilt = 0;
        board->showFreeGift();
    }
}

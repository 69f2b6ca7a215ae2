/*
 * Builds the icon grid of the other games, and launches a clicked one or offers its download. The
 * first visible visit() runs loadGames(), which fills m_vGames from the configuration and then
 * from the day's cached XML or an HTTP answer; both of these pass through loadGameListFromXML().
 * Loading never touches the controls: it sets m_bShowNeeded, and a later visible visit() rebuilds
 * the grid through showGames(). Clicks lead back to a game by its index in m_vGames, and
 * m_nPending holds that index while the download question is open.
 */
#include "WOtherGame.h"

#include <cstdio>
#include <tinyxml2.h>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "LButton.h"
#include "LImage.h"
#include "LListItem.h"
#include "LListView.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Reward/WGiftBagCentre.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Part of the cache file name and of the settings key, giving "gamelist53.xml" and
// "gamelist_time53".
constexpr int kGameId = 53;

// GetText() returns null for an element without text, and a std::string must not be built from
// null, so a missing child and an empty one both become "".
std::string childText(const tinyxml2::XMLElement* e, const char* name) {
    const tinyxml2::XMLElement* c = e->FirstChildElement(name);
    const char* t = c ? c->GetText() : nullptr;
    return t ? t : "";
}

// compare() clips its range to the string's length, so an address shorter than the prefix, even an
// empty one, is simply unequal. The match is case-sensitive.
bool downloadable(const std::string& url) {
    return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0;
}

// A picture name from the list stays inside the icon folder.
bool insideFolder(const std::string& name) {
    // A leading slash would make the name absolute, and a backslash would escape the split at '/'
    // below.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // Walks the parts between slashes. "a/../b.png" splits into "a", ".." and is refused, while
    // "a..b/c.png" passes because a part must equal ".." as a whole. A trailing slash leaves start
    // equal to size(), which compare() still accepts; one further would throw, hence the loop's
    // bound.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// Null as long as there is no common layout, so callers test the result before showing a message.
WMsgBox* msgBox() {
    CommonLayout* l = CommonLayout::singleton();
    return l ? l->m_pMsgBox : nullptr;
}

} // namespace

WOtherGame* WOtherGame::create() { return createHeld<WOtherGame>(); }

WOtherGame::WOtherGame() { LWindow::setVisible(false); }

// m_vGames owns its entries as raw pointers; clearGames() is what deletes them.
WOtherGame::~WOtherGame() { clearGames(); }

std::string WOtherGame::cachePath() {
    char path[512];
    std::snprintf(path, sizeof path, "%sgamelist%d.xml", engine::FileUtils::getInstance()->getWritablePath().c_str(),
                  kGameId);
    return path;
}

bool WOtherGame::isIconName(const std::string& name) { return insideFolder(name); }

std::string WOtherGame::dayKey() {
    char key[32];
    std::snprintf(key, sizeof key, "gamelist_time%d", kGameId);
    return key;
}

// The window starts hidden, and visit() does nothing while it is hidden, so neither the
// configuration nor the network is asked for games before it is first shown.
bool WOtherGame::init() {
    if (!LWindow::init()) return false;
    LWindow::setVisible(false);
    m_pLeft = adopt(LImage::create(), this);
    m_pRight = adopt(LImage::create(), this);
    m_pDown = adopt(LImage::create(), this);
    m_pTitlebar = adopt(LWindow::create(), this);
    m_pContent = adopt(LWindow::create(), this);
    m_pList = adopt(LListView::create(), this);
    return m_pList != nullptr;
}

void WOtherGame::setVisible(bool v) {
    if (v != isVisible()) LWindow::setVisible(v);
}

void WOtherGame::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    LWindow::readFromPlist(dict, key);
    // An empty function in place of changed makes readParts() read every entry.
    readParts(sec, nullptr);
}

void WOtherGame::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    if (changed(nullptr, nullptr)) LWindow::readFromPlist(dict, key);
    readParts(sec, changed);
}

void WOtherGame::readParts(engine::ValueMap* sec, const LayoutReads::Changed& changed) {
    // True for every entry on a full read, otherwise for those the caller reports as changed.
    auto read = [&changed](const char* entry) { return !changed || changed(nullptr, entry); };
    if (read("titlebar") && hasDict(sec, "titlebar")) m_pTitlebar->readFromPlist(sec, "titlebar");
    if (read("left") && hasDict(sec, "left")) m_pLeft->readFromPlist(sec, "left");
    if (read("right") && hasDict(sec, "right")) m_pRight->readFromPlist(sec, "right");
    if (read("down") && hasDict(sec, "down")) m_pDown->readFromPlist(sec, "down");
    if (read("content") && hasDict(sec, "content")) m_pContent->readFromPlist(sec, "content");
    if (read("list")) {
        m_pList->readFromPlist(sec, "list");
        m_pList->setScrollbarStyle(SCROLLBAR_ALWAYS);
        // showGames() starts a new row by a remainder over this count, so it has to be at least 1.
        if (m_pList->getColumnCount() < 1) m_pList->setColumnCount(1);
    }
    // An unchanged or absent "icon" section leaves the three values as they are. They are applied
    // while showGames() creates the buttons, so new values show at the next rebuild.
    if (engine::ValueMap* icon = read("icon") ? section(sec, "icon") : nullptr) {
        LPlistReader::readSize(*icon, "size", m_iconSize);
        LPlistReader::readPoint(*icon, "pos", m_iconPos);
        LPlistReader::readPoint(*icon, "recommendPos", m_recommendPos);
    }
}

// Loading comes before the rebuild so that the configured games already appear in the first
// visible frame, and the rebuild comes before the base visit so that the new rows are drawn in the
// same frame.
void WOtherGame::visit() {
    if (!isVisible()) return;
    if (!m_bLoaded) loadGames();
    GameScene* scene = SceneManager::scene();
    if (m_bShowNeeded || (scene && scene->getWaitCount() == 1)) showGames();
    LWindow::visit();
}

void WOtherGame::clearGames() {
    for (OTHERGAMEINFO* g : m_vGames) delete g;
    m_vGames.clear();
}

// m_bLoaded is set before anything can return early; otherwise an absent section would make
// visit() repeat the load in every frame. The configured games go in first and stay in the list
// until a cached or downloaded one replaces them.
void WOtherGame::loadGames() {
    // 1
    m_bLoaded = true;
    clearGames();
    m_bShowNeeded = true;
    // 2
    engine::ValueMap* update = section(UIConfig::sharedConfig(), "update");
    if (!update) return;
    // Put directly in front of picture names, so the configured path has to end with its
    // separator.
    m_sIconPath = text(update, "gameIconPath");
    // 3
    engine::ValueMap* channel = section(update, UIConfig::singeton()->channelCode.c_str());
    engine::ValueMap* other = section(channel, "otherGame");
    if (!other) return;
    // 4
    std::string url = text(other, "url");
    // Entries are keyed "0", "1", "2" and so on, and the first gap ends the list: with "0", "1"
    // and "3" present, two games are read. The key also becomes the game's id.
    for (int n = 0;; ++n) {
        engine::ValueMap* g = section(other, std::to_string(n).c_str());
        if (!g) break;
        OTHERGAMEINFO* info = new OTHERGAMEINFO;
        info->id = n;
        info->name = text(g, "name");
        info->downUrl = text(g, "downUrl");
        info->package = text(g, "package");
        info->pic = text(g, "pic");
        m_vGames.push_back(info);
    }
    // Without a list address the configured games are final.
    if (url.empty()) return;
    // 5
    if (UIConfig::readInt(dayKey().c_str(), 0) == TimeManager::singleton()->GetDayTime()) {
        // Today's file counts if it loads and has a root element; in any other case the code falls
        // through to the request.
        tinyxml2::XMLDocument cached;
        if (cached.LoadFile(cachePath().c_str()) == tinyxml2::XML_SUCCESS && loadGameListFromXML(&cached)) return;
    }
    std::string version;
    // Encoded because the version becomes part of the address's query, where reserved characters
    // would change its meaning.
    URLEncode(UIConfig::singeton()->versionName, version);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url + "?v=" + version);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag("gamelist");
    request->setResponseCallback(this, &WOtherGame::onHttpRequestCompleted);
    if (!engine::HttpClient::getInstance()->send(request)) engine::log("WOtherGame: the games list request was refused");
}

// Shared by the cached file and the fresh download. The texts are copied into the entries, so the
// document may be destroyed afterwards.
bool WOtherGame::loadGameListFromXML(tinyxml2::XMLDocument* document) {
    const tinyxml2::XMLElement* root = document ? document->RootElement() : nullptr;
    if (!root) return false;
    // The first "game" starts the list; every later element is a game whatever its name.
    if (const tinyxml2::XMLElement* first = root->FirstChildElement("game")) {
        // Cleared only once a game has been found: a document whose root holds no "game" keeps the
        // present entries and still returns true.
        clearGames();
        for (const tinyxml2::XMLElement* e = first; e; e = e->NextSiblingElement()) {
            OTHERGAMEINFO* info = new OTHERGAMEINFO;
            info->id = e->IntAttribute("id", 0);
            info->name = childText(e, "name");
            // All lower case here, unlike the configuration's "downUrl".
            info->downUrl = childText(e, "downurl");
            info->package = childText(e, "package");
            info->pic = childText(e, "pic");
            info->size = childText(e, "size");
            m_vGames.push_back(info);
        }
    }
    m_bShowNeeded = true;
    return true;
}

// On a failure neither the file nor the stored day is touched, and the games already listed stay.
void WOtherGame::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    // A cut transfer can still carry 200.
    if (!response->isSucceeded() || response->getResponseCode() != 200) {
        engine::log("获取游戏列表失败，错误码：%d", static_cast<int>(response->getResponseCode()));
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    std::string body(data.begin(), data.end());
    tinyxml2::XMLDocument document;
    document.Parse(body.c_str(), body.size());
    std::string path = cachePath();
    engine::FileUtils::getInstance()->writeFileAtomic(path, body.data(), body.size());
    engine::log("保存文件：%s", path.c_str());
    // loadGames() compares this day with the current one to decide whether the saved file may
    // stand in for a request.
    UIConfig::writeInt(dayKey().c_str(), TimeManager::singleton()->GetDayTime());
    UIConfig::flush();
    loadGameListFromXML(&document);
}

// Rebuilds all rows from m_vGames. The recommendation marks are created hidden again, so
// addRecommendGame() has to follow a rebuild to show.
void WOtherGame::showGames() {
    // 1
    m_bShowNeeded = false;
    m_pList->clean();
    GameApplication* app = GameApplication::getInstance();
    int columns = m_pList->getColumnCount() < 1 ? 1 : m_pList->getColumnCount();
    LListItem* row = nullptr;
    // 2
    for (size_t i = 0; i < m_vGames.size(); ++i) {
        OTHERGAMEINFO* game = m_vGames[i];
        // The host is asked until it once answers yes; the flag then lasts as long as the entry,
        // and a replaced list starts with it cleared.
        if (!game->installed && app && app->canOpenApp(game->package.c_str())) game->installed = true;
        // With 3 columns, games 0, 3 and 6 open a row, so 7 games take three rows, the last
        // holding one.
        if (i % static_cast<size_t>(columns) == 0) {
            row = LListItem::create();
            m_pList->addChild(row);
        }
        LButton* button = LButton::create(this, &WOtherGame::onBtnGmeClicked);
        if (!button || !row) continue;
        button->setPosition(engine::Vec2(0, 0));
        button->setContentSize(m_iconSize);
        row->addSubitem(button, static_cast<int>(i));
        LImage* icon = adopt(LImage::create(), button);
        if (icon) {
            icon->setPosition(m_iconPos);
            icon->setContentSize(m_iconSize);
            icon->setStretch(true);
            icon->setCanTouch(false);
            // The name is checked before it is joined to the path; a refused name and a picture
            // that fails to load both end in the default one.
            if (!insideFolder(game->pic) || !icon->loadImage((m_sIconPath + game->pic).c_str()))
                icon->loadImage((m_sIconPath + "default.png").c_str());
            // Repeated so that the size holds whatever the loading did to it.
            icon->setContentSize(m_iconSize);
            // Coloured only when a click would launch the game: it is installed and has a download
            // address. onBtnGmeClicked() turns down a game without an address even if it is
            // installed.
            icon->setGrayScale(!(game->installed && !game->downUrl.empty()));
        }
        LImage* mark = adopt(LImage::create(), button);
        if (mark) {
            mark->setPosition(m_recommendPos);
            mark->loadImage((m_sIconPath + "recommend.png").c_str());
            mark->setCanTouch(false);
            mark->setVisible(false);
            // The mark carries the game's id, not its list index, since addRecommendGame()
            // searches by id.
            mark->setTag(game->id);
        }
    }
    // 3
    m_pList->resize();
    // 4 waits for the reward centre's recommended game.
}

// Descends from rows to buttons to the buttons' children, where the marks sit. An id that matches
// nothing changes nothing.
void WOtherGame::addRecommendGame(int gameId) {
    for (engine::Node* row : m_pList->getChildren())
        for (engine::Node* control : row->getChildren())
            for (engine::Node* child : control->getChildren())
                if (child->getTag() == gameId) child->setVisible(true);
}

void WOtherGame::onBtnGmeClicked(LControl* sender, const engine::Vec2&) {
    // 1
    if (!sender) return;
    int i = sender->getTag();
    // The list may have been replaced since the buttons were built: a button numbered 9 is ignored
    // when only 5 games remain.
    if (i < 0 || i >= static_cast<int>(m_vGames.size())) return;
    OTHERGAMEINFO* game = m_vGames[static_cast<size_t>(i)];
    WMsgBox* box = msgBox();
    GameApplication* app = GameApplication::getInstance();
    // 2
    if (game->downUrl.empty()) {
        char t[512];
        std::snprintf(t, sizeof t, "亲！【%s】还没有正式发布，我们正在努力开发中，敬请期待。", game->name.c_str());
        if (box) box->showMsg(t, false, true);
        return;
    }
    // 3
    if (game->installed) {
        SceneLogin* loginScene = SceneLogin::singleton();
        WLogin* login = loginScene ? loginScene->getLogin() : nullptr;
        SceneManager::changeScene(loginScene);
        if (login) login->setConnected(false);
        // The connection is closed before the other game is started with the same account.
        NetManager::Singleton()->Close();
        // The other games read all eight fields; the password is never logged.
        Player* me = PlayerManager::Myself();
        const Packets::CLIENTUSER* u = me ? &me->getUserInfo() : nullptr;
        char params[512];
        // Fields are joined by '|' in a fixed order: account, password, nickname, love points,
        // gold, diamonds, flags and a constant 0. Without a player and a login window the result
        // is "|||0|0|0|0|0", so the count of fields stays the same.
        std::snprintf(params, sizeof params, "%s|%s|%s|%d|%d|%d|%d|%d", u ? u->account : "",
                      login ? login->getPassword().c_str() : "", u ? u->nickname : "", me ? me->m_nLovePoints : 0,
                      u ? u->gold : 0, u ? u->diamonds : 0, u ? u->flags : 0, 0);
        // No download address here, but the parameters; onMsgOpenApp() passes the address and no
        // parameters.
        if (app) app->openApp(game->name.c_str(), game->package.c_str(), nullptr, params);
        engine::Audio::getInstance()->stopAllEffects();
        engine::Director::getInstance()->end();
        return;
    }
    // 4: only web addresses go to the host's downloader.
    if (!downloadable(game->downUrl)) {
        char t[512];
        std::snprintf(t, sizeof t, "亲！【%s】还没有正式发布，我们正在努力开发中，敬请期待。", game->name.c_str());
        if (box) box->showMsg(t, false, true);
        return;
    }
    // The message box hands its callback just a control, so the chosen index is kept here until
    // the answer.
    m_nPending = i;
    char sizePart[128];
    // A size of "20M" gives "(大小：20M)"; without one a single blank fills the place in the
    // sentence.
    if (!game->size.empty()) std::snprintf(sizePart, sizeof sizePart, "(大小：%s)", game->size.c_str());
    else std::snprintf(sizePart, sizeof sizePart, " ");
    char t[768];
    std::snprintf(t, sizeof t, "您还未安装“%s”，是否立即下载并安装%s？", game->name.c_str(), sizePart);
    if (box) box->showMsg(t, true, true, this, &WOtherGame::onMsgOpenApp);
}

void WOtherGame::onMsgOpenApp(LControl*) {
    WMsgBox* box = msgBox();
    // A list that arrived while the question was open may be shorter, so the index is checked
    // again. Any modal result other than 1 leaves things as they are.
    if (m_nPending < 0 || m_nPending >= static_cast<int>(m_vGames.size()) || !box || box->getModalResult() != 1) return;
    OTHERGAMEINFO* game = m_vGames[static_cast<size_t>(m_nPending)];
    // The rebuild asks the host again about games not yet known as installed, so a finished
    // installation can turn the icon coloured.
    m_bShowNeeded = true;
    if (GameApplication* app = GameApplication::getInstance())
        app->openApp(game->name.c_str(), game->package.c_str(), game->downUrl.c_str(), nullptr);
}

/*
 * Fetches an XML feed of activities over HTTP and shows it as a grid, one cell for each record.
 * httpRequest queues the GET, httpResponse checks the answer and passes the parsed document to
 * loadGoodsListFromXML, which fills m_vActs, sets the hall's badges and calls showList.
 * readFromPlist has to run before a request, since it makes the list control and reads the two
 * address patterns. A cell's button carries its index in m_vActs, from which onBtnActivityClick
 * builds the page address. The records stay between feeds and are drawn again whenever the window
 * is shown.
 */
#include "WActivity.h"

#include "Hall/SceneHall.h"
#include "WRedPoint.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstring>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "GameTool.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "PlayerManager.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "XmlText.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Attaches a new control to its parent and then reads its layout from the given section. A control
// that could not be made gives null, so callers can nest the children inside an if on the result.
template <class T>
T* placed(T* control, engine::Node* parent, engine::ValueMap* dict, const char* key) {
    if (!control) return nullptr;
    adopt(control, parent);
    control->readFromPlist(dict, key);
    return control;
}

// The provider's name is matched exactly; a missing or different name gives 3.
int carrierCode() {
    const char* name = GameTool::getProviderName();
    std::string n = name ? name : "";
    if (n == "中国移动") return 0;
    if (n == "中国联通") return 1;
    if (n == "中国电信") return 2;
    return 3;
}

// Query values go into the address escaped.
std::string urlEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works byte by byte, so a space becomes "%20" and a three-byte UTF-8 character becomes three
    // groups, such as "%E4%B8%AD". The unsigned type matters: a negative char would break both
    // isalnum and the index into hex.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The match is case-sensitive and at the very start. An address shorter than the prefix simply
// compares unequal.
bool isWebAddress(const std::string& a) { return a.compare(0, 7, "http://") == 0 || a.compare(0, 8, "https://") == 0; }

} // namespace

// The list is cleared only after the text has parsed, so a broken feed keeps the old records. A
// root without any "act" is a valid feed: the list becomes empty, loaded is false and the result
// is true. loaded may be null.
bool readActivityFeed(const char* data, size_t size, std::vector<ACTINFO>& list, bool* loaded) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS || !doc.RootElement()) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    list.clear();
    if (loaded) *loaded = root->FirstChildElement("act") != nullptr;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("act"); e; e = e->NextSiblingElement("act")) {
        ACTINFO a;
        a.id = strToInt(getXmlItemText(e, "id"));
        a.title = getXmlItemText(e, "title");
        a.date = getXmlItemText(e, "tdate");
        a.description = getXmlItemText(e, "desc");
        a.op = strToInt(getXmlItemText(e, "op"));
        a.picture = getXmlItemText(e, "pic");
        a.status = strToInt(getXmlItemText(e, "status"));
        a.page = getXmlItemText(e, "url");
        a.best = strToInt(getXmlItemText(e, "isbest"));
        list.push_back(a);
    }
    return true;
}

bool WActivity::init() {
    if (!LWindow::init()) return false;
    // Calls the base version, because the class's own setVisible does more than change the flag.
    LWindow::setVisible(false);
    readFromPlist(section(UIConfig::sharedDict(), "CommonBox"), "wActivity");
    return true;
}

void WActivity::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    // The controls are made once; a second call would add them all again. A missing section
    // returns before the flag is set, so a later call can still lay the window out.
    if (!s || m_bLaidOut) return;
    m_bLaidOut = true;
    LWindow::readFromPlist(dict, key);
    m_pBack = placed(LWindow::create(), this, s, "wBack");
    m_pBtnClose = placed(LButton::create(this, &WActivity::onBtnClick), m_pBack, s, "btnClose");
    placed(LWindow::create(), m_pBack, s, "midBack");
    if (LWindow* title = placed(LWindow::create(), m_pBack, s, "wTitleBack")) placed(LWindow::create(), title, s, "wTitle");
    m_pList = placed(LListView::create(), m_pBack, s, "list");
    if (m_pList) m_pList->setScrollbarStyle(0);
    m_sXmlUrl = text(s, "xmlurl");
    m_sLoginUrl = text(s, "loginurl");
    m_pLbHint = placed(LLabelTTF::create(), m_pBack, s, "lbhint");
    if (m_pLbHint) {
        m_pLbHint->setVisible(true);
        m_pLbHint->setCaption("正在获取活动列表...");
    }
}

void WActivity::setVisible(bool on) {
    // Filled before the window appears, so the old contents are not shown first.
    if (on) showList();
    LWindow::setVisible(on);
}

void WActivity::onBtnClick(LControl* sender, const engine::Vec2&) {
    if (sender && sender == m_pBtnClose) setVisible(false);
}

void WActivity::httpRequest(int operation, int showWaiting) {
    CommonLayout* layout = CommonLayout::singleton();
    // The feed answer counts the open activities onto the menu badge afresh.
    if (SceneHall* hall = SceneHall::made())
        if (WRedPoint* menu = hall->getMenuBadge()) menu->hide();
    const int carrier = carrierCode();
    if (operation != 3) return;
    std::string url;
    // If the pattern does not fit these arguments, no request is made.
    if (!formatChecked("xmlurl", m_sXmlUrl, {FormatArg(urlEncoded(UIConfig::singeton()->channelCode)), FormatArg(53), FormatArg(carrier)},
                       url))
        return;
    engine::log("activity:url ==  %s", url.c_str());
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    // httpResponse accepts only answers whose request carries this tag.
    request->setTag("xml");
    request->setResponseCallback(this, &WActivity::httpResponse);
    if (!engine::HttpClient::getInstance()->send(request)) {
        engine::log("WActivity: the feed request was not sent");
        return;
    }
    // Only a queued request answers and takes the indicator down.
    if (showWaiting && layout) layout->showWaiting("正在连接。。。。。", false);
}

void WActivity::httpResponse(engine::HttpClient*, engine::HttpResponse* response) {
    engine::log("antivity  返回!");
    m_nInFlight = 0;
    // Taken down before the checks below, so a failed or unusable answer does not leave the
    // indicator standing.
    if (CommonLayout* layout = CommonLayout::singleton()) layout->hideWaiting();
    if (!response) return;
    if (response->getResponseCode() != 200 || !response->isSucceeded()) {
        engine::log(" ERROR %d = %s", static_cast<int>(response->getResponseCode()), response->getErrorBuffer().c_str());
        return;
    }
    if (!response->getRequest() || response->getRequest()->getTag() != "xml") return;
    const std::vector<char>& data = response->getResponseData();
    std::string body(data.begin(), data.end());
    tinyxml2::XMLDocument doc;
    // The parse result is not looked at here: a body without a root element is turned away by
    // loadGoodsListFromXML.
    doc.Parse(body.c_str(), body.size());
    loadGoodsListFromXML(&doc);
}

void WActivity::loadGoodsListFromXML(tinyxml2::XMLDocument* doc) {
    if (!doc || !doc->RootElement()) {
        engine::log("WActivity: the feed has no root element");
        return;
    }
    // The document is printed back to text so that readActivityFeed stays the one place that turns
    // a feed into records. If it returns false, the records, counts and badges stay as they were.
    tinyxml2::XMLPrinter printer;
    doc->Print(&printer);
    bool loaded = false;
    if (!readActivityFeed(printer.CStr(), std::strlen(printer.CStr()), m_vActs, &loaded)) return;
    m_nLoaded = loaded ? 1 : 0;
    if (!loaded) engine::log("暂无活动!");
    // Counted from 0 for each feed: five records of which three have status 1 give 3. The activity
    // badge is set to that number, while the menu badge has it added, which is why httpRequest
    // hides the menu badge beforehand.
    m_nOpen = 0;
    for (const ACTINFO& a : m_vActs)
        if (a.status == 1) ++m_nOpen;
    if (SceneHall* hall = SceneHall::made()) {
        if (WRedPoint* badge = hall->getActivityBadge()) badge->show(m_nOpen);
        if (WRedPoint* menu = hall->getMenuBadge()) menu->addCount(m_nOpen);
    }
    showList();
}

void WActivity::showList() {
    if (!m_pList) return;
    m_pList->clean();
    // The layout section is looked up at each rebuild instead of being kept from readFromPlist.
    engine::ValueMap* item = section(section(section(UIConfig::sharedDict(), "CommonBox"), "wActivity"), "list");
    // Before the first usable feed, and after one without activities, only the hint is shown.
    if (!m_nLoaded) {
        if (m_pLbHint) {
            m_pLbHint->setCaption("暂无活动！");
            m_pLbHint->setVisible(true);
        }
        return;
    }
    if (m_pLbHint) m_pLbHint->setVisible(false);
    // At least 1, since the column count is used as a divisor below.
    const int columns = std::max(1, m_pList->getColumnCount());
    LListItem* row = nullptr;
    CommonLayout* layout = CommonLayout::singleton();
    for (size_t i = 0; i < m_vActs.size(); ++i) {
        const ACTINFO& a = m_vActs[i];
        // Records fill the rows from left to right: with 3 columns, record 4 starts no new row and
        // goes to column 1 of the second row.
        if (i % columns == 0 || !row) {
            row = LListItem::create();
            if (!row) return;
            m_pList->addChild(row);
        }
        LWindow* bar = LWindow::create();
        if (!bar) return;
        row->addSubitem(bar, static_cast<int>(i % columns));
        bar->readFromPlist(item, "wBar");
        if (LWindow* nameBack = placed(LWindow::create(), bar, item, "nameBack"))
            if (LLabelTTF* l = placed(LLabelTTF::create(), nameBack, item, "lbitemname")) l->setCaption(a.title.c_str());
        if (LWindow* timeBack = placed(LWindow::create(), bar, item, "timeBack"))
            if (LLabelTTF* l = placed(LLabelTTF::create(), timeBack, item, "lbTime")) l->setCaption(a.date.c_str());
        if (LRichText* d = placed(LRichText::create(), bar, item, "lbDetails")) {
            d->setClipped(false);
            d->setCanTouch(false);
            d->setCaption(a.description);
        }
        if (LWindow* iconBack = placed(LWindow::create(), bar, item, "iconBack"))
            if (LImage* icon = placed(LImage::create(), iconBack, item, "imgIcon"))
                if (layout && !a.picture.empty()) layout->loadImgFromUrl(a.picture.c_str(), icon, "actpic");
        // Only status 1 gets a button; other records show the finished mark in its place. The tag
        // is the record's index, so it holds only as long as m_vActs is unchanged, and loading a
        // feed therefore ends with showList.
        if (a.status == 1) {
            if (LButton* b = placed(LButton::create(this, &WActivity::onBtnActivityClick), bar, item, "btnActivity"))
                b->setTag(static_cast<int>(i));
        } else {
            placed(LWindow::create(), bar, item, "stateOver");
        }
    }
    m_pList->resize();
}

// Only the letters A to Z are lowered, and before u2g converts the text, so "Abc" and "abc" give
// the same token. The credential is appended unchanged, and its case counts.
std::string WActivity::pageToken(const std::string& account, const std::string& credential) {
    std::string lower = account;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return StatisticalData::md5Hex(u2g(lower) + credential);
}

void WActivity::onBtnActivityClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    const int index = sender->getTag();
    // The tag is checked against the present list before it is used as an index.
    if (index < 0 || index >= static_cast<int>(m_vActs.size())) return;
    const ACTINFO& a = m_vActs[index];
    SceneLogin* scene = SceneLogin::singleton();
    WLogin* login = scene ? scene->getLogin() : nullptr;
    std::string token = pageToken(login ? login->getUserID() : std::string(), login ? login->getPasswordDigest() : std::string());
    std::string address;
    if (!formatChecked("loginurl", m_sLoginUrl, {FormatArg(PlayerManager::Singleton()->getChrId()), FormatArg(token)}, address))
        return;
    // The record's page text is the tail of the address, joined without a separator, so the
    // pattern and the page have to fit together. The web address check below looks at the joined
    // result.
    address += a.page;
    if (a.op != 0) return;
    // The address holds the token: it is never logged.
    if (!isWebAddress(address)) {
        engine::log("WActivity: an activity page that is no web address is not opened");
        return;
    }
    GameTool::WebBrowser(address.c_str(), "活动中心", true);
}

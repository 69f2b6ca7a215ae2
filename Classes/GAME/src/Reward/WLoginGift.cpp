/*
 * Runs a month's sign-in calendar: it asks a service for the day and the month state, loads the
 * gift list, draws a tile for each day and sends the picks. A query reply sets m_nToday and the
 * state digits and then asks for the gift list, which comes from the day's cached document or from
 * the network and ends in showList. A pick reply brings a new state and draws the list again. The
 * order matters, because the gift list is filtered by the month length that analyzeState takes
 * from the state. Replies share one callback and are told apart by the request tag.
 */
#include "WLoginGift.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tinyxml2.h>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LayoutParts.h"
#include "Player.h"
#include "PlayerManager.h"
#include "RequestSign.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WNotice.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WGameGuidelines.h"
#include "WMsgBox.h"
#include "XmlText.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Goes into the request texts, the signed text and the cache key, so a new value also makes the
// window look for another cached list.
constexpr int kGameId = 53;
constexpr int kPlatform = 2;

// A reply that is plainly a web page (or nothing) rather than the service's text.
bool isPage(const std::string& body) {
    size_t at = body.find_first_not_of(" \t\r\n");
    return at == std::string::npos || body[at] == '<';
}

// The armature a section describes ("name", "ExportJson", "plist", "pic", "pos"), made on
// parent; null when the section is missing or its files do not register.
engine::Armature* makeArmature(engine::ValueMap* a, engine::Node* parent) {
    if (!a || !parent) return nullptr;
    if (!engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(a, "pic"), text(a, "plist"),
                                                                      text(a, "ExportJson")))
        return nullptr;
    engine::Armature* armature = engine::Armature::create(text(a, "name"));
    if (!armature) return nullptr;
    engine::Vec2 pos;
    LPlistReader::readPoint(*a, "pos", pos);
    armature->setPosition(pos);
    parent->addChild(armature);
    return armature;
}

// Picks the tile picture from the reward kind. Kind 2 takes it from the item number, so windex 204
// gives "Items/204.png", except for 10001, which has a picture of its own. Unknown kinds fall back
// to the picture of the bare day tile.
std::string iconFor(const GOODS& g) {
    char file[96];
    switch (g.goldtype) {
    case 0: return "pic/iphone/common/wLoginGift/giftimg0.png";
    case 1: return "pic/iphone/common/wLoginGift/giftimg1.png";
    case 2:
        if (g.windex == 10001) return "pic/iphone/common/wLoginGift/giftimg3.png";
        std::snprintf(file, sizeof file, "pic/iphone/common/Items/%d.png", g.windex);
        return file;
    case 4: return "pic/iphone/common/wLoginGift/giftimg2.png";
    default: return "pic/iphone/common/wLoginGift/imgDay0.png";
    }
}

} // namespace

WLoginGift::WLoginGift() = default;
WLoginGift::~WLoginGift() = default;

std::string WLoginGift::cacheKey() {
    char key[32];
    std::snprintf(key, sizeof key, "%s_%d", "loginxml", kGameId);
    return key;
}

// The panels are made before the section is read, because readFromPlist uses them without a null
// check.
bool WLoginGift::init() {
    if (!LWindow::init()) return false;
    LWindow::setVisible(false);
    m_pBack = adopt(LWindow::create(), this);
    if (!m_pBack) return false;
    m_pCover = adopt(LWindow::create(), m_pBack);
    m_pTop = adopt(LWindow::create(), m_pBack);
    m_pRight = adopt(LWindow::create(), m_pBack);
    m_pWinName = m_pTop ? adopt(LWindow::create(), m_pTop) : nullptr;
    if (!m_pCover || !m_pTop || !m_pRight || !m_pWinName) return false;
    readFromPlist(section(UIConfig::sharedDict(), "CommonBox"), "wLoginGift");
    return true;
}

void WLoginGift::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    // Kept as an own copy, and renewed even when the controls already exist: the request addresses
    // and the tile templates are read from it long after this call.
    m_section = *s;
    m_bHasSection = true;
    if (m_bBuilt) return;
    m_bBuilt = true;
    // From here on the controls are read from the member copy, not from the caller's dictionary.
    s = &m_section;
    LWindow::readFromPlist(dict, key);
    m_pBack->readFromPlist(s, "back");
    m_pPerson = adopt(LImage::create(), m_pBack);
    if (m_pPerson) m_pPerson->readFromPlist(s, "imgPerson");
    m_pCover->readFromPlist(s, "imgcover");
    m_pTop->readFromPlist(s, "wintop");
    m_pWinName->readFromPlist(section(s, "wintop"), "winName");
    m_pRight->readFromPlist(s, "winRight");
    m_pBtnClose = adopt(LButton::create(this, &WLoginGift::onBtnCloseClick), m_pBack);
    if (m_pBtnClose) m_pBtnClose->readFromPlist(s, "btnClose");
    m_pList = adopt(LListView::create(), m_pBack);
    if (m_pList) {
        m_pList->readFromPlist(s, "list");
        m_pList->setScrollbarStyle(0);
        if (m_pList->getColumnCount() < 1) m_pList->setColumnCount(1);
    }
    m_pBtnPay = adopt(LButton::create(CommonLayout::singleton(), &CommonLayout::onBtnMallCLick), m_pBack);
    if (m_pBtnPay) m_pBtnPay->readFromPlist(s, "btnPay");
    m_pLbHint = adopt(LLabelTTF::create(), m_pRight);
    if (m_pLbHint) {
        m_pLbHint->readFromPlist(s, "lbbottomhint0");
        m_pLbHint->setCaption(text(s, "bottomhint0").c_str());
    }
    m_pBtnPick = adopt(LButton::create(this, &WLoginGift::onBtnPickClick), m_pRight);
    if (m_pBtnPick) {
        m_pBtnPick->readFromPlist(s, "btnPick");
        // Stays off until showContinuous finds an accumulated reward that has been reached.
        m_pBtnPick->setEnabled(false);
    }
    m_pAniBox = makeArmature(section(s, "aniBox"), m_pRight);
    engine::ValueMap* right = section(s, "winRight");
    m_pMark = LImage::create();
    if (m_pMark) {
        m_pMark->readFromPlist(right, "wContinuousMark");
        m_pMark->setAnchorPoint(engine::Vec2(0, 0));
        if (m_pAniBox) {
            // An armature is no control: it never gives up the creation reference, so the
            // child list's own reference is the only one kept.
            m_pAniBox->addChild(m_pMark);
            m_pMark->giveUpCreationReference();
        } else {
            m_pRight->addChild(m_pMark);
        }
        // One second by -20 degrees and one second back, so each round ends at the starting angle
        // and the swing does not drift.
        auto* rock = engine::RotateBy::create(1.0f, -20);
        m_pMark->runAction(engine::RepeatForever::create(engine::Sequence::create(rock, rock->reverse())));
    }
    m_pLbContinuous = adopt(LLabelTTF::create(), m_pRight);
    if (m_pLbContinuous) m_pLbContinuous->readFromPlist(right, "lbContinuous");
}

// The early return keeps a repeated call from scrolling the list again. Under a visible guide
// window the base method takes the window down in the same call, and the flag on the guidelines
// leaves the showing to them.
void WLoginGift::setVisible(bool visible) {
    if (visible == isVisible()) return;
    LWindow::setVisible(visible);
    if (!visible) return;
    goToToday();
    CommonLayout* layout = CommonLayout::singleton();
    LWindow* guide = layout ? layout->getGuideWindow() : nullptr;
    if (guide && guide->isVisible()) {
        LWindow::setVisible(false);
        if (layout->m_pGameGuidelines) layout->m_pGameGuidelines->m_bShowLoginGift = true;
    }
}

void WLoginGift::visit() {
    if (!isVisible()) return;
    engine::Size s = engine::Director::getInstance()->getWinSize();
    // Drawn before the base visit, so the half-black veil lies under the window's own content and
    // over what was drawn earlier.
    engine::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(s.width, s.height), engine::Color4F(0, 0, 0, 0.5f));
    LWindow::visit();
}

// Builds the address and signs it. The time and random parts come in as arguments, so the same
// input gives the same text. Without a section, or for an operation other than 0, 1 and 3, the
// result is empty and httpRequest sends nothing.
std::string WLoginGift::requestText(int operation, int pickKind, const std::string& rndTime, int rnd) const {
    if (!m_bHasSection) return std::string();
    // The dictionary helpers take a non-const section, hence the cast in a const method.
    engine::ValueMap* s = const_cast<engine::ValueMap*>(&m_section);
    Player* me = PlayerManager::Myself();
    const int chrid = me ? me->getChrId() : 0;
    const char* imei = GameApplication::getInstance() ? GameApplication::getInstance()->getIMEI() : nullptr;
    const std::string mac = imei ? imei : "";
    std::string macText;
    URLEncode(mac, macText);
    const std::string token = rndTime + "_" + std::to_string(rnd);
    // The signed text joins the values without separators, in this fixed order, and uses the
    // device id as it is, while the query carries it URL-encoded. For operation 1, player 1001 and
    // token "T_5" it is "11001532T_5" followed by the device id. A change of order or encoding
    // here gives another signature.
    std::string head = std::to_string(operation) + std::to_string(chrid) + std::to_string(kGameId) +
                       std::to_string(kPlatform) + token + mac;
    char query[256];
    if (operation == 0) {
        std::snprintf(query, sizeof query, "?op=%d&chrid=%d&gid=%d&plat=%d&rnd=%s_%d&mac=", operation, chrid, kGameId,
                      kPlatform, rndTime.c_str(), rnd);
        return text(s, "signAddr") + query + macText + "&auth=" + signRequest(head);
    }
    if (operation == 1) {
        std::snprintf(query, sizeof query, "?op=%d&chrid=%d&gid=%d&plat=%d&rnd=%s_%d&mac=", operation, chrid, kGameId,
                      kPlatform, rndTime.c_str(), rnd);
        // A pick signs its kind as well, as the last part, so the type in the query and the one in
        // the signature must stay the same value.
        return text(s, "pickAddr") + query + macText + "&type=" + std::to_string(pickKind) + "&auth=" +
               signRequest(head + std::to_string(pickKind));
    }
    if (operation == 3) return text(s, "xmlAddr");
    return std::string();
}

void WLoginGift::httpRequest(int operation, int showWaiting, int pickKind) {
    if (!m_bHasSection) return;
    // The gift list takes its own way, because it may be answered from the cache without a
    // request.
    if (operation == 3) {
        sendGiftList();
        return;
    }
    const char* tag = operation == 0 ? "query" : operation == 1 ? "pick" : operation == 3 ? "xml" : nullptr;
    if (!tag) return;
    std::string url = requestText(operation, pickKind, rndTimeText(), std::rand() % 1000000);
    if (url.empty()) return;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    // The tag is what httpResponse uses to choose the handler, so the names here and there must
    // match.
    request->setTag(tag);
    request->setResponseCallback(this, &WLoginGift::httpResponse);
    if (!engine::HttpClient::getInstance()->send(request)) {
        engine::log("WLoginGift: the %s request could not be sent", tag);
        return;
    }
    // Shown only for a request under way, so that its reply always takes it down.
    if (showWaiting) CommonLayout::singleton()->showWaiting("正在领取。。。。。", true);
}

void WLoginGift::httpResponse(engine::HttpClient*, engine::HttpResponse* response) {
    // Comes before all checks, so that failed and empty replies take the waiting box down too.
    CommonLayout::singleton()->hideWaiting();
    if (!response) return;
    if (response->getResponseCode() != 200) {
        engine::log(" ERROR %d = %s", static_cast<int>(response->getResponseCode()), response->getErrorBuffer().c_str());
        return;
    }
    if (!response->isSucceeded()) return;
    const std::vector<char>& data = response->getResponseData();
    std::string body(data.begin(), data.end());
    const std::string tag = response->getRequest() ? response->getRequest()->getTag() : std::string();
    engine::log("HTTP WLoginGift Request data = %s", body.c_str());
    // Handled before the page check, because an XML document also starts with '<' and would be
    // thrown away as a web page.
    if (tag == "xml") {
        onListReply(body);
        return;
    }
    if (tag != "query" && tag != "pick") return;
    if (isPage(body)) {
        engine::log("WLoginGift: the %s reply is no service reply; ignored", tag.c_str());
        return;
    }
    std::vector<std::string> fields;
    split(body, "|", fields);
    if (tag == "query")
        onQueryReply(fields);
    else
        onPickReply(fields);
}

// The first field is the day still open for signing, or 0 when today is already taken; then the
// second field holds the day. "0|12|<state>" gives m_nToday 12 and m_bPickedToday true, while
// "12|..." gives 12 and leaves the flag alone.
void WLoginGift::onQueryReply(const std::vector<std::string>& fields) {
    m_nToday = static_cast<uint8_t>(strToInt(fields.empty() ? std::string() : fields[0]));
    if (fields.size() >= 3) analyzeState(fields[2]);
    if (m_nToday == 0) {
        m_bPickedToday = true;
        m_nToday = static_cast<uint8_t>(fields.size() >= 2 ? strToInt(fields[1]) : 0);
        // With day 0 no tile counts as today, since showList compares the index with m_nToday - 1,
        // which is then -1.
        if (m_nToday > 31) m_nToday = 0;
        if (WGiftBagCentre* centre = CommonLayout::singleton()->m_pGiftBagCentre) {
            centre->updataHintPoint();
            centre->showGiftList();
        }
    }
    // Asked for after the state is read: a cached list is loaded within this very call, and
    // loading and drawing both need m_nDays and the digits.
    httpRequest(3, 0, 0);
}

// A first field other than "0" means the pick was accepted. The new state is drawn before the
// message opens, and closing the message leads to onPickComplete. A refusal shows its text without
// that callback and leaves state and tiles as they were.
void WLoginGift::onPickReply(const std::vector<std::string>& fields) {
    CommonLayout* layout = CommonLayout::singleton();
    if (layout->m_pGiftBagCentre) layout->m_pGiftBagCentre->updataHintPoint();
    if (fields.empty()) return;
    if (fields[0] != "0") {
        m_bPickedToday = true;
        if (fields.size() < 4) return;
        analyzeState(fields[2]);
        showList();
        if (layout->m_pMsgBox) layout->m_pMsgBox->showMsg(fields[3], true, false, this, &WLoginGift::onPickComplete);
        if (layout->m_pNotice) layout->m_pNotice->refreshLoginGift();
        return;
    }
    if (fields.size() >= 4 && layout->m_pMsgBox) layout->m_pMsgBox->showMsg(fields[3], true, false);
}

void WLoginGift::sendGiftList() {
    const std::string key = cacheKey();
    // The cache counts when the stored day number equals today's and the file still parses with a
    // root element. Otherwise control falls through to the network request.
    if (UIConfig::readInt(key.c_str(), 0) == TimeManager::singleton()->GetDayTime()) {
        std::string path = engine::FileUtils::getInstance()->getWritablePath() + key + ".dat";
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS && doc.RootElement()) {
            engine::log("读取本地保存的 签到列表: ");
            loadGoodsListFromXML(&doc);
            showList();
            m_bListLoaded = true;
            if (WNotice* notice = CommonLayout::singleton()->m_pNotice) notice->showFreeGift();
            return;
        }
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(requestText(3, 0, std::string(), 0));
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag("xml");
    request->setResponseCallback(this, &WLoginGift::httpResponse);
    if (!engine::HttpClient::getInstance()->send(request)) engine::log("WLoginGift: the xml request could not be sent");
}

// Takes a list from the network: load, draw, store for the day, then tell the notice window. A
// document without a root element leaves the earlier rewards and the stored day unchanged.
void WLoginGift::onListReply(const std::string& body) {
    tinyxml2::XMLDocument doc;
    doc.Parse(body.data(), body.size());
    if (!loadGoodsListFromXML(&doc)) {
        // A broken list is not kept for the day: the next login asks again.
        engine::log("WLoginGift: the gift list is no XML document");
        return;
    }
    showList();
    const std::string key = cacheKey();
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + key + ".dat";
    // The document is stored whole, with the entries that loading left out, so that the filter
    // runs again on each load from the cache.
    if (doc.SaveFile(path.c_str()) == tinyxml2::XML_SUCCESS)
        engine::log("签到列表已保存：%s", path.c_str());
    else
        engine::log("保存签到列表失败：%s", path.c_str());
    UIConfig::writeInt(key.c_str(), TimeManager::singleton()->GetDayTime());
    UIConfig::flush();
    m_bListLoaded = true;
    setVisible(false);
    if (WNotice* notice = CommonLayout::singleton()->m_pNotice) {
        if (!m_bPickedToday)
            notice->showFreeGift();
        else
            notice->refreshLoginGift();
    }
}

int WLoginGift::loadGoodsListFromXML(const tinyxml2::XMLDocument* doc) {
    const tinyxml2::XMLElement* root = doc ? doc->RootElement() : nullptr;
    if (!root) return 0;
    // The old rewards go only when the new document brings at least one "goods" element; a
    // document with another content keeps them and still returns 1.
    if (root->FirstChildElement("goods")) m_vGoods.clear();
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("goods"); e; e = e->NextSiblingElement("goods")) {
        GOODS g;
        g.inday = strToInt(getXmlItemText(e, "inday"));
        g.goldtype = strToInt(getXmlItemText(e, "goldtype"));
        g.num = strToInt(getXmlItemText(e, "num"));
        g.windex = strToInt(getXmlItemText(e, "windex"));
        // Drops the days this month does not have: with m_nDays 30 an entry for day 31 is left
        // out, while day 30 stays and so does any number above 31. showList matches rewards to
        // tiles by position, not by inday, so the order in the document decides the tile.
        if (g.inday <= m_nDays || g.inday > 31) m_vGoods.push_back(g);
    }
    return 1;
}

// Reads the day digits into the front of m_vState and the level digits behind them, and finds the
// longest unbroken run of signed days. "1101110,1000" gives 7 days, a longest run of 3 and the
// level digits at indexes 7 to 10. With fewer than two parts the digits are gone, but the month
// length and the run keep their earlier values.
bool WLoginGift::analyzeState(const std::string& state) {
    m_vState.clear();
    std::vector<std::string> parts;
    split(state, ",", parts);
    if (parts.size() < 2) return false;
    m_nDays = static_cast<int>(parts[0].size());
    m_nMaxRun = 0;
    int run = 0;
    for (char c : parts[0]) {
        int digit = c - '0';
        m_vState.push_back(digit);
        if (digit == 1) {
            m_nMaxRun = std::max(m_nMaxRun, ++run);
        } else {
            // Any digit other than 1 ends the run, so signed days on both sides of a gap are not
            // added up.
            run = 0;
        }
    }
    for (char c : parts[1]) m_vState.push_back(c - '0');
    return true;
}

// The index counts from 0, while m_nToday counts from 1, so callers pass m_nToday - 1.
int WLoginGift::dayDigit(int dayIndex) const {
    // Missing digits (a state without its day part) read as not signed.
    if (dayIndex < 0 || dayIndex >= m_nDays || dayIndex >= static_cast<int>(m_vState.size())) return 0;
    return m_vState[dayIndex];
}

int WLoginGift::levelDigit(int level) const {
    // The level digits start right after the day digits: with 30 days, level 2 is at index 32. A
    // missing digit reads as taken, so a broken state cannot switch the pick button on.
    size_t at = static_cast<size_t>(m_nDays + level);
    return at < m_vState.size() ? m_vState[at] : 1;
}

// Finds the row by counting list items and passing over other children. With 7 columns, day index
// 9 is row 1, column 2. Null comes back for a day beyond the drawn rows.
LWindow* WLoginGift::tileAt(int dayIndex) const {
    if (!m_pList || dayIndex < 0) return nullptr;
    const int cols = std::max(1, m_pList->getColumnCount());
    int r = 0;
    for (engine::Node* child : m_pList->getChildren()) {
        auto* row = dynamic_cast<LListItem*>(child);
        if (!row) continue;
        if (r == dayIndex / cols) return dynamic_cast<LWindow*>(row->getSubitem(dayIndex % cols));
        ++r;
    }
    return nullptr;
}

// Rebuilds all tiles from m_vGoods, m_vState and m_nToday, so it is called again after each change
// of state. Days without a reward entry still get a tile, but no icon and no amount.
void WLoginGift::showList() {
    if (!m_pList) return;
    // The animation is a child of one of the tiles, so it is taken off and its pointer cleared
    // before the list is emptied; otherwise the pointer could outlive its tile.
    if (m_pTodayAni) {
        m_pTodayAni->removeFromParent();
        m_pTodayAni = nullptr;
    }
    m_pList->clean();
    engine::ValueMap* s = &m_section;
    const int cols = std::max(1, m_pList->getColumnCount());
    LListItem* row = nullptr;
    for (int i = 0; i < m_nDays; ++i) {
        // A new row starts at each multiple of the column count; with 7 columns these are the
        // indexes 0, 7, 14 and so on.
        if (i % cols == 0 || !row) {
            row = LListItem::create();
            if (!row) return;
            m_pList->addChild(row);
        }
        LWindow* tile = LWindow::create();
        if (!tile) continue;
        tile->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        row->addSubitem(tile, i);
        tile->setFileName("pic/iphone/common/wLoginGift/imgDay0.png");
        tile->setCanTouch(false);
        const engine::Size size = tile->getContentSize();
        if (i < static_cast<int>(m_vGoods.size())) {
            const GOODS& g = m_vGoods[i];
            if (LImage* icon = LImage::create()) {
                icon->readFromPlist(s, "imgIcon");
                icon->setCanTouch(false);
                icon->loadImage(iconFor(g).c_str());
                tile->addChild(icon);
            }
            if (LLabelBMFont* amount = LLabelBMFont::create()) {
                amount->readFromPlist(s, "giftnumFnt");
                amount->setCanTouch(false);
                amount->setCaption(g.num != 0 ? std::to_string(g.num).c_str() : "");
                engine::Vec2 p = amount->getPosition();
                // Centred by hand after the caption is set, because the width depends on the
                // digits. The height from the section is kept.
                p.x = size.width / 2 - amount->getContentSize().width / 2;
                amount->setPosition(p);
                tile->addChild(amount);
            }
        }
        const int digit = dayDigit(i);
        // Only today's unsigned tile reacts to touch. Its handler is the one of the pick button,
        // which tells the two apart by the sender.
        if (i == m_nToday - 1 && digit == 0) {
            tile->setCanTouch(true);
            tile->setOnCheckInRange(CommonLayout::singleton(), &CommonLayout::checkUsefulRange);
            tile->setOnTouches(this, nullptr, nullptr, &WLoginGift::onBtnPickClick);
            if (engine::ValueMap* ani = section(s, "aniToday")) {
                engine::ArmatureDataManager::getInstance()->clearCache();
                m_pTodayAni = makeArmature(ani, tile);
                if (m_pTodayAni) m_pTodayAni->play(0);
            }
        }
        // Grey marks what can no longer be taken: all days before today, signed or missed, and
        // today once it is signed. With m_nToday 5, indexes 0 to 3 are grey and index 4 only if
        // its digit is 1. The check mark below tells signed days from missed ones.
        if (i < m_nToday - 1 || (i == m_nToday - 1 && digit == 1)) tile->setColor(engine::Color3B(128, 128, 128));
        if (digit == 1) {
            if (LImage* checked = LImage::create()) {
                checked->readFromPlist(s, "checked");
                checked->setCanTouch(false);
                tile->addChild(checked);
                engine::Size c = checked->getContentSize();
                checked->setPosition(engine::Vec2((size.width - c.width) / 2, (size.height - c.height) / 2));
            }
        }
        if (i < static_cast<int>(m_vGoods.size()) && m_vGoods[i].goldtype == 0) {
            if (LWindow* vip = LWindow::create()) {
                vip->readFromPlist(s, "vipDouble");
                vip->setCanTouch(false);
                tile->addChild(vip);
            }
        }
    }
    // Done after the last tile, when the list has all its rows.
    m_pList->resize();
    showContinuous();
}

// Shows the first accumulated level not yet taken and switches the pick button on when the longest
// run reaches its threshold. With level digits "1000" and a run of 9, level 1 is shown as "9/14"
// and the button stays off; a run of 14 turns it on.
void WLoginGift::showContinuous() {
    if (m_pBtnPick) m_pBtnPick->setEnabled(false);
    m_bAccumAvailable = false;
    // The last level asks for the whole month, so its threshold follows the month length instead
    // of the initial 30.
    m_nThresholds[3] = m_nDays;
    int shown = 0;
    for (int k = 0; k < 4; ++k) {
        if (levelDigit(k) != 0) continue;
        shown = k;
        if (m_nMaxRun >= m_nThresholds[k]) {
            if (m_pAniBox) m_pAniBox->play(0);
            if (m_pBtnPick) m_pBtnPick->setEnabled(true);
            if (m_pMark) m_pMark->setVisible(false);
            m_bAccumAvailable = true;
            engine::log("可领取 %d 天的 累计签到", m_nThresholds[k]);
        }
        // Later levels are not looked at, so the rewards are offered one after another even when
        // the run is long enough for several.
        break;
    }
    char caption[48];
    std::snprintf(caption, sizeof caption, "%d/%d 天", m_nMaxRun, m_nThresholds[shown]);
    if (m_pLbContinuous) m_pLbContinuous->setCaption(caption);
    if (m_pMark) {
        std::snprintf(caption, sizeof caption, "pic/iphone/common/wLoginGift/accum%d.png", shown);
        m_pMark->loadImage(caption);
        m_pMark->setAnchorPoint(engine::Vec2(0, 0));
    }
    // Playing first and then pausing at frame 0 holds the box still in its first picture. The
    // swinging mark is shown on it again, as it is hidden while a reward waits.
    if (!m_bAccumAvailable) {
        if (m_pAniBox) {
            m_pAniBox->play(0);
            m_pAniBox->gotoFrameAndPause(0);
        }
        if (m_pMark) m_pMark->setVisible(true);
    }
}

// Scrolls when today lies beyond the first three rows and leaves one row above the target where it
// can. With 7 columns, day 23 scrolls by 23 / 7 - 1 = 2 rows, so its own row, the fourth, comes
// second from the top; day 21 does not scroll.
void WLoginGift::goToToday() {
    if (!m_pList) return;
    const int cols = std::max(1, m_pList->getColumnCount());
    if (m_nToday > 3 * cols) {
        m_pList->setScrollPos((m_nToday / cols - 1) * m_pList->getItemHeight());
        m_pList->resize();
    }
}

void WLoginGift::onBtnPickClick(LControl* sender, const engine::Vec2&) {
    // Kind 1 is sent for the pick button and kind 0 for today's tile. The null check keeps a
    // missing sender from matching a pick button that was not created.
    httpRequest(1, 1, sender && sender == m_pBtnPick ? 1 : 0);
}

void WLoginGift::onBtnCloseClick(LControl*, const engine::Vec2&) {
    if (isVisible()) setVisible(false);
}

// Goes on to the hall's quick start once today is signed and no accumulated reward is waiting. If
// one is, the window stays as it is so that the player can take it first.
void WLoginGift::onPickComplete(LControl*) {
    if (m_nToday == 0) return;
    if (dayDigit(m_nToday - 1) == 1 && !m_bAccumAvailable)
        if (SceneHall* hall = SceneHall::singleton()) hall->onbtnQuickStartClick(nullptr, engine::Vec2());
}

/*
 * Shows a row of prizes that can be had for gift coupons and sends the chosen one to the server as
 * a command. Showing the window or finishing a web request only raises m_bRefresh; visit() then
 * rebuilds the list. The prizes come from the channel's configuration, and while no prize is
 * listed a web list is asked for, with m_nFetchState 0 for not asked, 1 for read, 2 for under way
 * and 3 for failed. The prize records are shared by the cells and the buy click, which finds its
 * record by position. Coupon counts are read from the bag, never stored by the server's packets
 * here.
 */
#include "WExchange.h"

#include <algorithm>
#include <tinyxml2.h>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "GameTool.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WBag.h"
#include "WMsgBox.h"
#include "WShop.h"
#include "XmlText.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Set as the tag of the list request, where the failure log reads it back, and also handed to
// WebBrowser with the page address.
constexpr const char* kTag = "奖品兑换";
// The least time between a failed list request and the next one, measured in ticks of now().
constexpr int kRefetchDelayMs = 5000;

int now() { return TimeManager::singleton()->RunTick(); }

// A picture name from the web or the configuration becomes a file path: no way out of the
// picture folder.
bool safePictureName(const std::string& name) {
    // A leading slash would make the name an absolute path, so it is refused before the parts are
    // looked at.
    if (!name.empty() && name[0] == '/') return false;
    size_t start = 0;
    for (;;) {
        size_t end = name.find('/', start);
        // Compares one whole part between slashes, so "a/../b.png" and "icons/.." are refused
        // while "a..b/c.png" passes. An empty name passes too.
        if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// Lets a description carry markup inside XML, where a bare "<" would start an element: "{b}" in
// the web list becomes "<b>".
std::string braces(std::string text) {
    std::replace(text.begin(), text.end(), '{', '<');
    std::replace(text.begin(), text.end(), '}', '>');
    return text;
}

int xmlInt(const tinyxml2::XMLElement* e, const char* name) { return strToInt(getXmlItemText(e, name)); }

} // namespace

WExchange::WExchange() = default;

// m_vItems holds plain pointers made with new, and this class owns them; a record taken out of the
// list anywhere else must be deleted there.
WExchange::~WExchange() {
    for (EXCHANGEITEM* item : m_vItems) delete item;
}

bool WExchange::init() {
    if (!LWindow::init()) return false;
    m_pBack = adopt(LWindow::create(), this);
    m_pHelp = adopt(LWindow::create(), this);
    if (!m_pBack || !m_pHelp) return false;
    m_pContent = adopt(LWindow::create(), m_pBack);
    m_pTitleBack = adopt(LWindow::create(), m_pBack);
    // m_pTitle stays null when its parent could not be made, so the check below covers
    // m_pTitleBack through it.
    m_pTitle = m_pTitleBack ? adopt(LImage::create(), m_pTitleBack) : nullptr;
    m_pShopInfo = adopt(LWindow::create(), m_pBack);
    m_pBtnToShop = adopt(LButton::create(CommonLayout::singleton(), &CommonLayout::QuickPay), m_pBack);
    m_pBtnHelp = adopt(LButton::create(this, &WExchange::onBtnHelpClick), m_pBack);
    m_pBtnMyPrizes = adopt(LButton::create(this, &WExchange::showMyPrizes), m_pBack);
    m_pBtnClose = adopt(LButton::create(this, &WExchange::onBtnCloseClick), m_pBack);
    m_pList = adopt(LListView::create(), m_pBack);
    m_pLbGold = adopt(LLabelTTF::create(), m_pBack);
    m_pLbSilver = adopt(LLabelTTF::create(), m_pBack);
    m_pHelpBack = adopt(LWindow::create(), m_pHelp);
    if (!m_pContent || !m_pTitle || !m_pShopInfo || !m_pBtnToShop || !m_pBtnHelp || !m_pBtnMyPrizes || !m_pBtnClose ||
        !m_pList || !m_pLbGold || !m_pLbSilver || !m_pHelpBack)
        return false;
    m_pBtnToShop->setQVTag(7);
    m_pList->setScrollOrientation(SCROLL_HORIZONTAL);
    m_pList->setScrollbarStyle(1);
    // One column until the layout is read, so a rebuild before that already has a usable count.
    m_pList->setColumnCount(1);
    // A touch on the help window runs the same toggle as the help button, which closes it again.
    m_pHelp->setOnTouches(this, nullptr, nullptr, &WExchange::onBtnHelpClick);
    m_pHelp->setVisible(false);
    m_pHelpBack->setCanTouch(false);
    // The base version is enough, since the override adds work only when showing.
    LWindow::setVisible(false);
    return true;
}

// Brings loading, fetching and layout back to their first state, so the next show reads both the
// layout and the configuration again. The controls themselves stay.
void WExchange::resetForTest() {
    for (EXCHANGEITEM* item : m_vItems) delete item;
    m_vItems.clear();
    m_bLoaded = false;
    m_sListUrl.clear();
    m_sHistoryUrl.clear();
    m_sPicPath.clear();
    m_nFetchState = 0;
    m_nFailTick = 0;
    m_bLayoutRead = false;
    m_bRefresh = false;
    m_bRetryPending = false;
}

// Without its section the window keeps what it had. The controls must exist already, so init() has
// to have succeeded first.
void WExchange::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    m_pBack->readFromPlist(s, "back");
    if (hasDict(s, "content")) m_pContent->readFromPlist(s, "content");
    m_pBtnMyPrizes->readFromPlist(s, "btnMyPrizes");
    m_pBtnHelp->readFromPlist(s, "btnHelp");
    m_pBtnToShop->readFromPlist(s, "btnToShop");
    m_pTitleBack->readFromPlist(s, "wTitleBack");
    m_pTitle->readFromPlist(s, "titlebar");
    m_pShopInfo->readFromPlist(s, "shopInfo");
    m_pList->readFromPlist(s, "list");
    m_pList->setScrollbarStyle(1);
    // A list without "columns" has none; it still holds one cell per item.
    if (m_pList->getColumnCount() < 1) m_pList->setColumnCount(1);
    m_pBtnClose->readFromPlist(s, "btnClose");
    m_pLbGold->readFromPlist(s, "lbGold");
    m_pLbSilver->readFromPlist(s, "lbSilver");
    if (engine::ValueMap* help = section(s, "wTicketHeip")) {
        m_pHelp->readFromPlist(s, "wTicketHeip");
        m_pHelpBack->readFromPlist(help, "wBack");
        // Made on the first read that has a help section and kept, so reading the layout again
        // refills the same text control instead of adding another.
        if (!m_pRtHelp) m_pRtHelp = adopt(LRichText::create(), m_pHelpBack);
        if (m_pRtHelp) {
            m_pRtHelp->readFromPlist(help, "rtHelp");
            m_pRtHelp->setCaption(text(help, "sHelp"));
        }
    }
    // Runs after the button's own layout has been read, so that nothing read above can show the
    // button again.
    onIOSAudit();
}

void WExchange::onIOSAudit() {
    if (UIConfig::singeton()->storeReview) m_pBtnMyPrizes->setVisible(false);
}

void WExchange::setVisible(bool visible) {
    LWindow::setVisible(visible);
    Player* me = PlayerManager::Myself();
    // The layout waits for a player and for the "CommonBox" section; while either is missing the
    // flag stays false and the next show tries again.
    if (visible && me && !m_bLayoutRead) {
        if (engine::ValueMap* box = section(UIConfig::sharedDict(), "CommonBox")) {
            readFromPlist(box, "exchange");
            m_bLayoutRead = true;
        }
    }
    if (!visible) return;
    CommonLayout* layout = CommonLayout::singleton();
    if (layout->m_pBag) layout->m_pBag->setVisible(false);
    if (layout->m_pShop) layout->m_pShop->setVisible(false);
    if (me) m_pLbGold->setCaption(formatMoney(me->getUserInfo().gold, true).c_str());
    // Only marks the list as old; the rebuild waits for the next visit().
    m_bRefresh = true;
}

void WExchange::visit() {
    if (!isVisible()) return;
    // Picks up the retry that fetchList() put off. With a failure at tick 10000 and a refresh at
    // 12000, the request waits until the first visit at 15000 or later.
    if (m_bRetryPending && now() - m_nFailTick >= kRefetchDelayMs) m_bRefresh = true;
    if (m_bRefresh) {
        // Cleared before the rebuild, so a refresh asked for during it is kept for the next visit.
        m_bRefresh = false;
        showExchangeItems();
    }
    updateGold();
    LWindow::visit();
}

void WExchange::updateGold() {
    if (!isVisible()) return;
    if (Player* me = PlayerManager::Myself()) m_pLbGold->setCaption(formatMoney(me->getUserInfo().gold, true).c_str());
    WBag* bag = CommonLayout::singleton()->m_pBag;
    // The count is that of one record, the first with exactly this name, not a sum over several.
    // Without a bag or a coupon it shows 0. The pointer is used at once because it holds only
    // until the bag's list changes.
    m_nCouponId = bag ? bag->getItemId("礼券") : 0;
    const Packets::CLIENTITEM* coupon = bag ? bag->findItem(m_nCouponId) : nullptr;
    m_nCouponCount = coupon ? coupon->count : 0;
    m_pLbSilver->setIntCaption(m_nCouponCount);
}

// Returns how many numbered entries were passed, or -1 when there is no configuration to read.
// Entries run from "0" up to the first gap: "0", "1" and "3" give 2, and "3" is not read.
int WExchange::loadExchangeItems(const char* channel) {
    engine::ValueMap* prizes = section(UIConfig::sharedConfig(), "prizes");
    if (!prizes) return -1;
    m_sPicPath = text(prizes, "picpath");
    engine::ValueMap* entry = section(prizes, channel ? channel : "");
    // A channel without its own entry uses this one, including its list and history addresses.
    if (!entry) entry = section(prizes, "68tqv");
    if (!entry) return -1;
    m_sListUrl = text(entry, "listUrl");
    m_sHistoryUrl = text(entry, "historyUrl");
    int n = 0;
    for (;; ++n) {
        engine::ValueMap* p = section(entry, std::to_string(n).c_str());
        if (!p) break;
        int id = strToInt(text(p, "id"));
        // The first record with an id wins; a repeat is left out but still counts in the returned
        // number.
        if (getExchangeItem(id)) continue;
        auto* item = new EXCHANGEITEM();
        item->id = id;
        item->name = text(p, "name");
        item->price = strToInt(text(p, "price"));
        item->ptype = static_cast<uint8_t>(strToInt(text(p, "ptype")));
        item->desc = text(p, "desc");
        item->pic = text(p, "pic");
        item->minlevel = strToInt(text(p, "minlevel"));
        item->mingold = strToInt(text(p, "mingold"));
        item->stock = strToInt(text(p, "stock"));
        m_vItems.push_back(item);
    }
    return n;
}

EXCHANGEITEM* WExchange::getExchangeItem(int id) {
    for (EXCHANGEITEM* item : m_vItems)
        if (item->id == id) return item;
    return nullptr;
}

void WExchange::showExchangeItems() {
    // Showing also raises m_bRefresh, so a call on a hidden window builds the list now and once
    // more at the next visit.
    if (!isVisible()) setVisible(true);
    if (!m_bLoaded) {
        const std::string& code = UIConfig::singeton()->channelCode;
        engine::log("Channel Name:%s", code.c_str());
        // A result of 0 counts as loaded; after -1 the flag stays false and the next rebuild reads
        // the configuration again.
        m_bLoaded = loadExchangeItems(code.c_str()) >= 0;
    }
    m_pList->clean();
    engine::ValueMap* s = section(section(UIConfig::sharedDict(), "CommonBox"), "exchange");
    const int cols = std::max(1, m_pList->getColumnCount());
    const bool review = UIConfig::singeton()->storeReview;
    LListItem* row = nullptr;
    for (size_t i = 0; i < m_vItems.size(); ++i) {
        const EXCHANGEITEM* item = m_vItems[i];
        // A new row starts at each multiple of the column count: five prizes in two columns start
        // rows at 0, 2 and 4.
        if (static_cast<int>(i) % cols == 0 || !row) {
            row = LListItem::create();
            if (!row) break;
            m_pList->addChild(row);
        }
        // In store review only prizes with "金币" in the name get a cell. The index still counts the
        // skipped ones, so tags keep matching m_vItems.
        if (review && item->name.find("金币") == std::string::npos) continue;
        LWindow* cell = LWindow::create();
        if (!cell) continue;
        cell->readFromPlist(s, "itemBack");
        row->addSubitem(cell, static_cast<int>(i));
        if (LImage* icon = cellPart<LImage>(cell, s, "icon")) {
            if (safePictureName(item->pic))
                icon->loadImage((m_sPicPath + item->pic).c_str());
            else
                engine::log("WExchange: prize picture name refused");
        }
        if (LLabelTTF* name = cellPart<LLabelTTF>(cell, s, "name")) name->setCaption(item->name.c_str());
        if (LLabelTTF* desc = cellPart<LLabelTTF>(cell, s, "desc")) desc->setCaption(item->desc.c_str());
        if (LButton* buy = LButton::create(this, &WExchange::onBtnExchangeItemClick)) {
            buy->readFromPlist(s, "btnBuy");
            // The position in m_vItems, not the prize id; onBtnExchangeItemClick() looks the
            // record up with it, so the order must not change under a built list.
            buy->setTag(static_cast<int>(i));
            cell->addChild(buy);
        }
        if (LLabelTTF* price = cellPart<LLabelTTF>(cell, s, "price")) price->setIntCaption(item->price);
    }
    if (m_pList->getCount() == 0) {
        LListItem* empty = LListItem::create();
        if (empty) {
            m_pList->addChild(empty);
            if (LLabelTTF* label = LLabelTTF::create()) {
                label->setCaption(m_sListUrl.empty() ? "（没有可供兑换的商品）" : "正在获取奖品列表...");
                empty->addChild(label);
            }
        }
        // A request under way (2) or a list already read (1) is not asked for again, however often
        // the list is rebuilt.
        if (!m_sListUrl.empty() && (m_nFetchState == 0 || m_nFetchState == 3)) fetchList();
    }
    m_pList->resize();
}

void WExchange::fetchList() {
    // A fast failure would otherwise be asked again every frame or two.
    if (m_nFetchState == 3 && now() - m_nFailTick < kRefetchDelayMs) {
        m_bRetryPending = true;
        return;
    }
    m_bRetryPending = false;
    // Set before sending, so a rebuild that comes before the answer does not send a second
    // request.
    m_nFetchState = 2;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(m_sListUrl);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag(kTag);
    request->setResponseCallback(this, &WExchange::onHttpGetListCompleted);
    if (!engine::HttpClient::getInstance()->send(request)) {
        CommonLayout* layout = CommonLayout::singleton();
        if (layout->m_pMsgBox) layout->m_pMsgBox->showMsg("获取奖品列表失败：无法创建网络连接，请稍候再试。", true, false);
        layout->hideWaiting();
        m_nFetchState = 3;
        m_nFailTick = now();
    }
}

// Appends new records to out and leaves their ownership to the caller. A document without a root
// element gives false; a root without "goods" gives true and adds nothing.
bool WExchange::readPrizeList(const tinyxml2::XMLDocument& doc, std::vector<EXCHANGEITEM*>& out) {
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("goods"); e; e = e->NextSiblingElement()) {
        auto* item = new EXCHANGEITEM();
        item->id = xmlInt(e, "id");
        item->name = getXmlItemText(e, "name");
        int silver = xmlInt(e, "silver");
        int lovegold = xmlInt(e, "lovegold");
        // "lovegold" goes before "silver": 5 and 3 give type 2, 0 and 3 give type 1, and 0 and 0
        // give type 0.
        item->ptype = lovegold > 0 ? 2 : silver > 0 ? 1 : 0;
        item->price = xmlInt(e, "price");
        item->desc = braces(getXmlItemText(e, "desc"));
        item->pic = getXmlItemText(e, "pic");
        item->stock = xmlInt(e, "stock");
        item->mingold = xmlInt(e, "mingold");
        item->minlevel = xmlInt(e, "minlevel");
        out.push_back(item);
    }
    return true;
}

void WExchange::onHttpGetListCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) {
        m_nFetchState = 3;
        m_nFailTick = now();
        return;
    }
    const std::string tag = response->getRequest() ? response->getRequest()->getTag() : std::string();
    if (response->getResponseCode() != 200) {
        engine::log("获取%s商品列表失败，错误码：%d", tag.c_str(), static_cast<int>(response->getResponseCode()));
        m_nFetchState = 3;
    } else {
        const std::vector<char>& body = response->getResponseData();
        tinyxml2::XMLDocument doc;
        doc.Parse(body.data(), body.size());
        m_nFetchState = readPrizeList(doc) ? 1 : 3;
    }
    // The tick must be set by the time visit() rebuilds, because fetchList() measures its delay
    // from it.
    if (m_nFetchState == 3) m_nFailTick = now();
    // Raised on failure as well: the rebuild then reaches fetchList(), which notes the retry for
    // visit() to start once the delay is over.
    m_bRefresh = true;
}

void WExchange::onBtnExchangeItemClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    int index = sender->getTag();
    if (index < 0 || index >= static_cast<int>(m_vItems.size())) return;
    Packets::CSMerchantDlgSelect select;
    select.dialogId = -1;
    // The prize id follows the word directly, so id 12 gives "@礼券12", converted by u2g before it
    // is put in the packet.
    std::string command = u2g("@礼券" + std::to_string(m_vItems[index]->id));
    select.setCommand(command.c_str());
    NetManager::SendPacket(&select);
}

void WExchange::onBtnHelpClick(LControl*, const engine::Vec2&) { m_pHelp->setVisible(!m_pHelp->isVisible()); }

void WExchange::onBtnCloseClick(LControl*, const engine::Vec2&) { setVisible(false); }

void WExchange::showMyPrizes(LControl*, const engine::Vec2&) {
    SceneLogin* scene = SceneLogin::singleton();
    WLogin* login = scene ? scene->getLogin() : nullptr;
    Player* me = PlayerManager::Myself();
    if (!login || !me) return;
    std::string account = login->getUserID();
    // Only the letters A to Z are lowered, so "AbC1" becomes "abc1" and other bytes stay. It must
    // happen before hashing, since a different case would give a different key.
    for (char& c : account)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::string key = StatisticalData::md5Hex(u2g(account) + login->getPasswordDigest());
    std::string address;
    // The key is the page's; nothing of it goes to the log.
    if (!formatChecked("historyUrl", m_sHistoryUrl, {me->getChrId(), key}, address)) return;
    GameTool::WebBrowser(address.c_str(), kTag, true);
}

/*
 * Turns a numbered pay point into one channel key and one goods id and hands that pair to the
 * shop. loadQuickPayConfig works out the SIM operator, fills m_vPoints with defaults and fetches
 * an XML body, which readQuickPayConfig then merges into those points. selQuickPayGoods tries the
 * operator's own channel, then the generic one, and leaves its result in m_sSelChannelKey,
 * m_nSelGoodsId and m_bCanDoPay. doQuickPay takes nothing but those three, so a selection has to
 * come before it.
 */
#include "QuickPayment.h"

#include <tinyxml2.h>

#include <cstring>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "LControl.h"
#include "LPlistReader.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "WShop.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

// A missing parent, a missing child and an element without text each give "", so callers can hand
// the result straight to strToInt or strcmp.
const char* childText(const tinyxml2::XMLElement* parent, const char* name) {
    const tinyxml2::XMLElement* e = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = e ? e->GetText() : nullptr;
    return text ? text : "";
}

// Slots are zeroed first, so ids of an earlier read do not linger: "5,8" gives 5, 8 and then
// fourteen zeros. A null parent just clears the list, and pieces past the sixteenth are dropped.
void readIds(const tinyxml2::XMLElement* parent, const char* name, int* slots) {
    for (int i = 0; i < qpPayPointStruct::kMaxIds; ++i) slots[i] = 0;
    std::vector<std::string> pieces;
    split(childText(parent, name), ",", pieces);
    int n = 0;
    for (const std::string& p : pieces) {
        if (n >= qpPayPointStruct::kMaxIds) break;
        slots[n++] = strToInt(p);
    }
}

// Points that no tap of the player's asked to pay money for: an offer is always shown first.
bool mustAsk(int point) {
    switch (point) {
    case QPP_HALL_RETAIN:
    case QPP_NO_ROOM:
    case QPP_BROKE:
    case QPP_FIRST_CHARGE:
    case QPP_ROOM_REMOVED:
    case QPP_LOGIN_OFFER:
        return true;
    default:
        // Relies on the campaign points and the flower donation being numbered consecutively, 15
        // to 20; a point renumbered into or out of that range changes whether it asks.
        return point >= QPP_CAMPAIGN_VIT && point <= QPP_FLOWER_DONATE;
    }
}

WShop* theShop() { return CommonLayout::singleton() ? CommonLayout::singleton()->getShop() : nullptr; }

} // namespace

bool readQuickPayConfig(const char* data, size_t size, int simOperator, std::vector<qpPayPointStruct>& points) {
    tinyxml2::XMLDocument document;
    document.Parse(data ? data : "", data ? size : 0);
    return readQuickPayConfig(document, simOperator, points);
}

// Merges into points instead of replacing them: an act with a matching isp overwrites that point's
// fields, while points the body does not mention keep what they had.
bool readQuickPayConfig(const tinyxml2::XMLDocument& document, int simOperator, std::vector<qpPayPointStruct>& points) {
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) return false;
    for (const tinyxml2::XMLElement* act = root->FirstChildElement("act"); act; act = act->NextSiblingElement("act")) {
        int id = strToInt(childText(act, "actid"));
        if (id < 0) continue;
        if (id > QuickPayment::kMaxActId) {
            engine::log("QuickPayment: actid %d is out of range, skipped", id);
            continue;
        }
        // Act 30 on a list of 23 makes it 31 long. Resizing can move the elements, so the
        // reference is taken only afterwards.
        if (id >= static_cast<int>(points.size())) points.resize(id + 1);
        qpPayPointStruct& point = points[id];
        point.actid = id;
        for (const tinyxml2::XMLElement* isp = act->FirstChildElement("isp"); isp; isp = isp->NextSiblingElement("isp")) {
            // Isp 3 is the generic entry and is tested first, so with simOperator 3 the carrier
            // entry stays unfilled. Blocks of other operators are passed over.
            int ispid = strToInt(childText(isp, "ispid"));
            int entry;
            if (ispid == 3) entry = 1;
            else if (ispid == simOperator) entry = 0;
            else continue;
            (entry == 0 ? point.carrierKey : point.genericKey) = childText(isp, "payclass");
            // goodsmode, notify and payjudge exist once per point, so when both entries match, the
            // later isp block sets them. Only the channel keys and goods ids are kept per entry.
            point.goodsmode = strToInt(childText(isp, "goodsmode"));
            const tinyxml2::XMLElement* notify = isp->FirstChildElement("notify");
            // With no notify element the carrier entry asks the player and the generic one does
            // not; with one, just the text "1" means ask.
            point.notify = notify ? std::strcmp(childText(isp, "notify"), "1") == 0 : entry == 0;
            const tinyxml2::XMLElement* judge = isp->FirstChildElement("payjudge");
            const char* judgeId = judge ? judge->Attribute("id") : nullptr;
            point.payjudge = judgeId && std::strcmp(judgeId, "1") == 0;
            readIds(judge, "goodsid", point.goods[entry][0]);
            if (point.payjudge) readIds(judge, "goodsidpay", point.goods[entry][1]);
            else readIds(nullptr, "goodsidpay", point.goods[entry][1]);
        }
    }
    return true;
}

QuickPayment* QuickPayment::singleton() {
    // Held for the whole run.
    static QuickPayment* payment = [] {
        QuickPayment* p = new QuickPayment();
        p->init();
        return p;
    }();
    return payment;
}

void QuickPayment::resetForTest() {
    m_bShopReady = m_bPayingUser = m_bCanDoPay = m_bConfigLoaded = m_bRequested = false;
    m_nSimOperator = 3;
    m_vPoints.clear();
    m_sSelChannelKey.clear();
    m_nSelGoodsId = -1;
}

// Does nothing while a request is out or once a body has been read. The default points are built
// before the address is looked up, so the list has its 23 entries even when no request can be
// made.
void QuickPayment::loadQuickPayConfig() {
    if (m_bConfigLoaded || m_bRequested) return;
    const char* provider = GameApplication::getInstance()->getProviderName();
    std::string name = provider ? provider : "";
    // An unknown or null provider name gives 3, which selQuickPayGoods takes as having no carrier
    // channel to try.
    m_nSimOperator = name == "中国移动" ? 0 : name == "中国联通" ? 1 : name == "中国电信" ? 2 : 3;
    m_vPoints.assign(kPointCount, qpPayPointStruct());
    for (int i = 0; i < kPointCount; ++i) m_vPoints[i].actid = i;
    engine::ValueMap* section = LControl::getSectionByKey(UIConfig::sharedConfig(), "quickpay");
    std::string url = section ? LPlistReader::getString(*section, "configurl") : std::string();
    if (url.empty()) {
        engine::log("QuickPayment: no quick-pay configuration address");
        return;
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    if (!request) return;
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setResponseCallback(this, &QuickPayment::onLoadConfigCompleted);
    m_bRequested = engine::HttpClient::getInstance()->send(request);
}

void QuickPayment::onLoadConfigCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    // Cleared before the checks, so each failure exit below leaves a later loadQuickPayConfig free
    // to ask again.
    m_bRequested = false;
    if (!response) return;
    if (response->getResponseCode() != 200) {
        engine::log(" ERROR %d = %s", static_cast<int>(response->getResponseCode()), response->getErrorBuffer().c_str());
        return;
    }
    if (!response->isSucceeded()) return;
    const std::vector<char>& body = response->getResponseData();
    bool hasRoot = readQuickPayConfig(body.data(), body.size(), m_nSimOperator, m_vPoints);
    // Set even for a body without a root, so that answer is not requested again; the points then
    // keep their defaults, whose empty keys name no channel.
    m_bConfigLoaded = true;
    if (!hasRoot) {
        engine::log("QuickPayment: the configuration has no root element");
        return;
    }
    // The paying mark must have arrived before this reply to hold the login offer back.
    if (!m_bPayingUser) {
        if (CommonLayout* layout = CommonLayout::singleton()) layout->QuickPay(QPP_LOGIN_OFFER, 0, false);
        engine::log("未付费弹登录优惠礼包");
    }
}

bool QuickPayment::isReady() {
    if (!m_bConfigLoaded) {
        engine::log("showQuickPay --- config not be ready");
        return false;
    }
    if (m_bShopReady) return true;
    // Asked again on each call until a channel exists; after that the yes is kept.
    m_bShopReady = WShop::hasShopChannel(nullptr);
    if (!m_bShopReady) engine::log("showQuickPay --- shop list not be ready");
    return m_bShopReady;
}

bool QuickPayment::selQuickPayGoods(int payPoint, bool* needConfirm, int need, PAYSHOPITEM* goods, bool second) {
    int verType = UIConfig::singeton()->verType;
    if (!isReady() || (verType != 0 && verType != 7)) return false;
    // Cleared before the range check, so a pay point outside the list leaves nothing for
    // doQuickPay to buy.
    m_bCanDoPay = false;
    if (payPoint < 0 || payPoint >= static_cast<int>(m_vPoints.size())) return false;
    qpPayPointStruct* point = &m_vPoints[payPoint];
    bool notify = point->notify || mustAsk(payPoint);
    // Written before the goods search, so past the checks above the caller gets it even when no
    // goods are found.
    if (needConfirm) *needConfirm = notify;
    WShop* shop = theShop();
    if (shop) shop->loadPayItems();
    if (m_nSimOperator != 3) {
        m_sSelChannelKey = point->carrierKey;
        PAYCHANNEL* channel = shop && !m_sSelChannelKey.empty() ? shop->getPayChannel(m_sSelChannelKey.c_str()) : nullptr;
        if (channel) m_bCanDoPay = getChannelGoods(point, 0, channel, need, second);
        engine::log("showQuickPay11 --- m_bCanDoPay  %d---- %s %d", m_bCanDoPay, m_sSelChannelKey.c_str(), m_nSelGoodsId);
    }
    // Reached with operator 3 or when the carrier channel gave nothing. m_nSelGoodsId changes only
    // on success, so after a failed try it may hold an older id; m_bCanDoPay tells whether the
    // pair counts.
    if (!m_bCanDoPay) {
        m_sSelChannelKey = point->genericKey;
        PAYCHANNEL* channel = shop && !m_sSelChannelKey.empty() ? shop->getPayChannel(m_sSelChannelKey.c_str()) : nullptr;
        if (channel) m_bCanDoPay = getChannelGoods(point, 1, channel, need, second);
        engine::log("showQuickPay22 --- m_bCanDoPay  %d---- %s %d", m_bCanDoPay, m_sSelChannelKey.c_str(), m_nSelGoodsId);
    }
    // Mode 2 takes its id from the configuration without looking it up, so this lookup is what
    // turns an id the channel lacks into a refusal.
    if (goods) {
        PAYCHANNEL* channel = shop ? shop->getPayChannel(m_sSelChannelKey.c_str()) : nullptr;
        PAYSHOPITEM* item = m_bCanDoPay ? WShop::getPayShopItem(channel, m_nSelGoodsId) : nullptr;
        if (item) *goods = *item;
        else m_bCanDoPay = false;
        engine::log("showQuickPay --- m_bCanDoPay  %d---- %s %d", m_bCanDoPay, m_sSelChannelKey.c_str(), m_nSelGoodsId);
    }
    return m_bCanDoPay;
}

bool QuickPayment::getChannelGoods(qpPayPointStruct* point, int entry, PAYCHANNEL* channel, int need, bool second) {
    if (!point || !channel || entry < 0 || entry > 1) return false;
    int id = 0;
    switch (point->goodsmode) {
    case 0: {
        // Finds the smallest amount that covers the need: for 5000, goods of 2000, 10000 and 6000
        // end with 6000. On equal amounts the earlier goods stay.
        const PAYSHOPITEM* best = nullptr;
        for (const PAYSHOPITEM* g : channel->goods) {
            int amount = second ? g->diamond : g->gold;
            if (amount < need) continue;
            int bestAmount = best ? (second ? best->diamond : best->gold) : 0;
            // A goods item without an amount only stands in until one with an amount qualifies.
            if (!best || bestAmount == 0 || (amount > 0 && amount < bestAmount)) best = g;
        }
        if (!best) return false;
        id = best->id;
        break;
    }
    case 1:
        // The need and the paying mark play no part here: slot 0 of the first list is the goods,
        // provided the channel has it.
        id = point->goods[entry][0][0];
        if (!WShop::getPayShopItem(channel, id)) return false;
        break;
    case 2: {
        // Here need is a slot number from 0 to 15, not an amount. A paying user gets the second
        // list, but only where the point has payjudge set.
        if (need < 0 || need >= qpPayPointStruct::kMaxIds) return false;
        int list = point->payjudge && m_bPayingUser ? 1 : 0;
        id = point->goods[entry][list][need];
        break;
    }
    default:
        return false;
    }
    m_nSelGoodsId = id;
    return true;
}

// The choice is not used up: another call without a new selection passes the shop the same pair
// again.
bool QuickPayment::doQuickPay() {
    if (!m_bCanDoPay) {
        engine::log(" QuickPayment::doQuickPay --- can not do");
        return false;
    }
    engine::log(" QuickPayment::doQuickPay --- %s , %d", m_sSelChannelKey.c_str(), m_nSelGoodsId);
    if (WShop* shop = theShop()) shop->QuickPayWithGoods(m_sSelChannelKey.c_str(), m_nSelGoodsId);
    return true;
}

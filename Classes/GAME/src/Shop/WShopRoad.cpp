// The recharge shop's purchase road: one goods item of one channel becomes a web pay page, a
// server order handed to the host's payment kit, the kit at once, or carrier billing.
#include <cstdio>
#include <ctime>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "GameTool.h"
#include "LButton.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LControl.h"
#include "LPlistReader.h"
#include "Packets/LoginPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "PriceText.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "WShop.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

// Sent as the last value of the order address, for the channels whose names buyPayItem() singles
// out.
constexpr int kGameId = 53;
// The verType under which a created order goes to the choice panel instead of straight to a kit.
constexpr int kQifanBuild = 6;

const char* const kPayFailedBox =
    "尊敬的玩家：\n       由于未知原因，您本次充值未完成，建议您使用其它支付方式，或者登录游戏官网进行充值。\n       本次充值未完成，不会扣费。";
const char* const kOrderSendFailedBox = "尊敬的玩家：\n       您目前的网络信号不佳，充值没有完成，请设置好网络后再次尝试。";
const char* const kTelecomAsk = "您是否要购买：<C=$00FFFF>%s</>\n价格：<C=$00FFFF>%.2f元</>(由%s代收)";
// JNI form of a kit's entry: one Java string in, a boolean out. Both kit calls on this road use
// it, so each channel's method must have exactly this shape.
const char* const kKitSignature = "(Ljava/lang/String;)Z";

// One per process, shared by every order number the client makes.
int g_orderCounter = 0;

// Keeps the values carried in a query out of the log. Without a question mark find() gives npos,
// and substr() then returns the whole address.
std::string withoutQuery(const std::string& address) { return address.substr(0, address.find('?')); }

std::string encoded(const std::string& text) {
    std::string out;
    URLEncode(text, out);
    return out;
}

// A std::string must not be built from a null pointer, so a null text becomes an empty one here.
std::string hostText(const char* text) { return text ? text : ""; }

// With two keys this reads value k2 of section k1; with three it reads value k3 of section k2
// inside section k1. An absent section yields an empty string.
std::string configText(const char* k1, const char* k2, const char* k3 = nullptr) {
    engine::ValueMap* section = LControl::getSectionByKey(UIConfig::sharedConfig(), k1);
    if (k3) section = LControl::getSectionByKey(section, k2);
    return section ? LPlistReader::getString(*section, k3 ? k3 : k2) : std::string();
}

WMsgBox* msgBox() { return CommonLayout::singleton() ? CommonLayout::singleton()->m_pMsgBox : nullptr; }

// Channels with these keys stay off the carrier road in onBuyPayItem(), even when the carrier
// index points at them.
bool isAggregator(const std::string& key) {
    return key == "llpay" || key == "ddpay" || key == "joloplay" || key == "zimon";
}

// The answer holds two separate things: whether the host found the method, and what the method
// returned. With a null channel or goods item no call is made and a default answer comes back.
HostBridge::KitAnswer runKit(const std::string& order, PAYCHANNEL* channel, PAYSHOPITEM* goods) {
    if (!channel || !goods) return HostBridge::KitAnswer{};
    engine::log("channel->m_sName%s_______________channel->m_sJniClassName_______%s:%s", channel->m_sName.c_str(),
                channel->m_sJniClassName.c_str(), channel->jniMethod.c_str());
    std::string text = WShop::kitHandOff(order, channel, goods);
    return GameTool::callKit(channel->m_sJniClassName.c_str(), channel->jniMethod.c_str(), kKitSignature, {text.c_str()},
                             true);
}

} // namespace

// Calls the channel's kit with the hand-off text; false when the host lacks its class or method.
bool doBuyPayItem(const std::string& order, PAYCHANNEL* channel, PAYSHOPITEM* goods) {
    // False can also mean that the kit was found and itself answered false.
    HostBridge::KitAnswer answer = runKit(order, channel, goods);
    return answer.found && answer.value;
}

// A kit the host lacks would end the tap in silence: say so and end a quick purchase.
void WShop::handToKit(const std::string& order, PAYCHANNEL* channel, PAYSHOPITEM* goods) {
    // Only found decides here; the boolean the kit returned is not looked at.
    if (runKit(order, channel, goods).found) return;
    showPayFailed();
    doQuickPayFinish();
}

std::string WShop::md5Text(const std::string& text) {
    // An MD5 digest is 32 hex digits, plus one byte for the closing zero.
    char out[33];
    Packets::md5Hex(text.c_str(), out);
    return out;
}

std::string WShop::makeOrderNumber() {
    Player* me = PlayerManager::Myself();
    char order[64];
    // Character id padded to 8 digits, the last 7 digits of the clock in seconds, then the
    // counter. Id 1234 at second 1700000123 with counter 0 gives 00001234, 0000123 and 0, joined
    // as 0000123400001230. The counter keeps two orders made within the same second apart.
    std::snprintf(order, sizeof order, "%.8d%.7d%d", me ? me->getChrId() : 0,
                  static_cast<int>(std::time(nullptr) % 10000000), g_orderCounter++);
    return order;
}

// Builds the one string a kit receives: ten parts, each closed by a bar, then the goods id without
// a bar. A kit can tell the parts only by position, so their order is fixed and an empty part
// still keeps its place. Both pointers are read unchecked; the callers here test them first.
std::string WShop::kitHandOff(const std::string& order, const PAYCHANNEL* channel, const PAYSHOPITEM* goods) {
    Player* me = PlayerManager::Myself();
    std::string myName = configText("update", UIConfig::singeton()->channelCode.c_str(), "myName");
    std::string company = configText("update", "company");
    char id[16];
    // At least two digits: id 5 becomes 05, id 12 stays 12.
    std::snprintf(id, sizeof id, "%.2d", goods->id);
    std::string text;
    for (const std::string& part :
         {channel->softCode, channel->keys, company, hostText(me ? me->getAccount() : nullptr), goods->name,
          std::to_string(goods->price), myName, std::string("青石湾"),
          std::string(me ? me->getUserInfo().nickname : ""), order}) {
        text += part;
        text += '|';
    }
    return text + id;
}

void WShop::showPayFailed() {
    // The box reports its closing to doChangePayChannel(). Before the common layout exists there
    // is no box, and the failure passes without a message.
    if (WMsgBox* box = msgBox()) box->showMsg(kPayFailedBox, true, true, this, &WShop::doChangePayChannel);
}

// Buys one item without showing the shop's back panel. The selection is stored first because
// doSureSmsPay() looks channel and goods up again from it. The return value is 0 whether or not
// the channel was found.
int WShop::QuickPayWithGoods(const char* channelKey, int goodsId) {
    m_sSelChannelKey = channelKey ? channelKey : "";
    m_nSelGoodsId = goodsId;
    PAYCHANNEL* channel = getPayChannel(channelKey);
    if (!channel) return 0;
    setVisible(true);
    // Must be set before onBuyPayItem(): a missing kit leads to doQuickPayFinish(), which leaves
    // the window open unless quick mode is on.
    m_bQuickMode = true;
    if (m_pBack) m_pBack->setVisible(false);
    onBuyPayItem(channel, goodsId);
    return 0;
}

void WShop::doQuickPayFinish() {
    // The carrier panel is closed in either mode; the rest concerns quick purchases only.
    if (m_bMallShownForPanel) hideCarrierPanel();
    if (!m_bQuickMode) return;
    // Hiding clears quick mode and shows the back panel again.
    setVisible(false);
    if (m_pBack) m_pBack->setVisible(true);
}

// Decides between carrier billing and the general road. The carrier branch needs a valid carrier
// index, the same key as that channel, a key outside isAggregator(), and an existing goods item;
// whatever does not match one of its cases falls through to buyPayItem().
void WShop::onBuyPayItem(PAYCHANNEL* channel, int goodsId) {
    if (!channel) return;
    PAYSHOPITEM* goods = getPayShopItem(channel, goodsId);
    const bool carrier = m_nCarrierIdx >= 0 && m_nCarrierIdx < static_cast<int>(m_vChannels.size()) &&
                         m_vChannels[m_nCarrierIdx]->key == channel->key && !isAggregator(channel->key);
    if (carrier && goods) {
        if (m_spName == 0 && channel->key == "CMCC") {
            onBuyCMCCItem(channel, goods);
            return;
        }
        if (m_spName == 2) {
            char text[512];
            // The price is held in hundredths of a yuan: 600 is shown as 6.00.
            std::snprintf(text, sizeof text, kTelecomAsk, goods->name.c_str(), goods->price / 100.0, "中国电信");
            if (WMsgBox* box = msgBox()) box->showMsg(text, true, true, this, &WShop::doSureSmsPay);
            return;
        }
        if (m_spName == 1) {
            onBuyCMCCItem(channel, goods);
            return;
        }
    }
    // An empty order text makes buyPayItem() number the order itself.
    buyPayItem("", channel, goods);
}

// Answer to the confirmation box of onBuyPayItem(). It goes on only when the sender is the shared
// message box and its result is 1. The box carries no goods, so the stored selection must still
// name the item it asked about.
void WShop::doSureSmsPay(LControl* sender) {
    WMsgBox* box = msgBox();
    if (!sender || sender != box || box->getModalResult() != 1) return;
    PAYCHANNEL* channel = getPayChannel(m_sSelChannelKey.c_str());
    buyPayItem("", channel, getPayShopItem(channel, m_nSelGoodsId));
}

// Picks one of three roads from the channel's settings, tested in this order: a method without a
// class name is the template of a web page address; otherwise an order address means asking the
// server for an order first; otherwise the kit is called at once. A null channel or goods item
// ends it without effect.
void WShop::buyPayItem(const std::string& given, PAYCHANNEL* channel, PAYSHOPITEM* goods) {
    if (!channel || !goods) return;
    std::string order = given.empty() ? makeOrderNumber() : given;
    Player* me = PlayerManager::Myself();
    std::string account = hostText(me ? me->getAccount() : nullptr);
    if (channel->m_sJniClassName.empty() && !channel->jniMethod.empty()) {
        engine::log("WShop::buyPayItem ---%s  %s-", channel->m_sJniClassName.c_str(), withoutQuery(channel->jniMethod).c_str());
        // The signature is over the raw values; the address carries them encoded.
        char plain[64];
        // A zero is always put in front: id 5 gives 05 and id 12 gives 012, unlike the two-digit
        // form in kitHandOff().
        std::snprintf(plain, sizeof plain, "0%d", goods->id);
        std::string sign = md5Text(plain + order + account + channel->keys);
        std::string address;
        if (!formatChecked("jniMothed", channel->jniMethod,
                           {channel->softCode, goods->id, order, encoded(account), sign,
                            encoded(hostText(GameTool::getDeviceId()))},
                           address))
            return;
        engine::log("购买地址：%s", withoutQuery(address).c_str());
        GameTool::WebBrowser(address.c_str(), channel->m_sName.c_str(), true);
        return;
    }
    if (!channel->createOrderUrl.empty()) {
        const std::string& n = channel->m_sName;
        std::string imsi = encoded(hostText(GameTool::getIMSI()));
        std::vector<FormatArg> args;
        // The argument list must fit the channel's template in order and type. The five names
        // listed here take the goods id in fourth place and the game id at the end; the others
        // take the encoded goods name and no game id.
        if (n == "llpay" || n == "weichat" || n == "ddpay" || n == "joloplay" || n == "zimon")
            args = {order, imsi, encoded(account), goods->id, goods->price, channel->softCode, kGameId};
        else
            args = {order, imsi, encoded(account), encoded(goods->name), goods->price, channel->softCode};
        std::string address;
        // A template that does not accept the arguments ends the purchase before anything is sent.
        if (!formatChecked("createOrderURL", channel->createOrderUrl, args, address)) {
            showPayFailed();
            return;
        }
        engine::log("----请求订单地址：%s", withoutQuery(address).c_str());
        CommonLayout* layout = CommonLayout::singleton();
        // Shown before sending; either the failed send below or onHttpCreateOrderCompleted() takes
        // it down again.
        layout->showWaiting("正在创建订单，请稍候...", true);
        char tag[256];
        // The tag is the purchase's only memory while the request runs: the completion handler
        // splits it at the bars and finds channel and goods again by key and id, so no pointer has
        // to outlive the wait.
        std::snprintf(tag, sizeof tag, "createOrd|%s|%d|%s", channel->key.c_str(), goods->id, order.c_str());
        engine::HttpRequest* request = engine::HttpRequest::create();
        bool sent = false;
        if (request) {
            request->setUrl(address);
            request->setRequestType(engine::HttpRequest::Type::GET);
            request->setTag(tag);
            request->setResponseCallback(this, &WShop::onHttpCreateOrderCompleted);
            sent = engine::HttpClient::getInstance()->send(request);
        }
        // The request did not go out, so the waiting sign is removed here.
        if (!sent) {
            layout->hideWaiting();
            if (WMsgBox* box = msgBox()) box->showMsg(kOrderSendFailedBox, true, false);
        }
        return;
    }
    engine::log("支付渠道：%s，商品编码：%d", channel->key.c_str(), goods->id);
    handToKit(order, channel, goods);
}

// Reads the server's bar-separated reply. One field alone is a text to show; a first field other
// than 0 is a refusal with its message second; 0 is followed by the order number and, for some
// channels, a third value. Only the last form goes on to a kit.
void WShop::onHttpCreateOrderCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    CommonLayout::singleton()->hideWaiting();
    if (!response) return;
    const std::string tag = response->getRequest() ? response->getRequest()->getTag() : std::string();
    if (response->getResponseCode() != 200 || !response->isSucceeded()) {
        showPayFailed();
        engine::log("创建订单失败，错误码：%d,标记：%s", static_cast<int>(response->getResponseCode()), tag.c_str());
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    std::string body(data.begin(), data.end());
    std::vector<std::string> parts;
    split(body, "|", parts);
    // Guarantees a first field, so an empty body takes the single-text branch below.
    if (parts.empty()) parts.push_back("");
    WMsgBox* box = msgBox();
    if (parts.size() == 1) {
        clearCardBoxes();
        if (box) box->showMsg(parts[0], true, false);
        return;
    }
    if (parts[0] != "0") {
        if (box) box->showMsg(parts[1], true, false);
        return;
    }
    std::vector<std::string> fields;
    split(tag, "|", fields);
    // The reply must name the very order that was asked for. A request tagged
    // createOrd|k|12|0000123400001230 matches only a reply starting 0|0000123400001230; a key
    // containing a bar would yield more than four fields and fail too.
    if (fields.size() != 4 || fields[0] != "createOrd" || fields[3] != parts[1]) {
        showPayFailed();
        return;
    }
    PAYCHANNEL* channel = getPayChannel(fields[1].c_str());
    PAYSHOPITEM* goods = getPayShopItem(channel, strToInt(fields[2]));
    if (!channel || !goods) return;
    // Here the kit call waits for the player's choice of payment mode, made on the panel that
    // onDoBuyQifanItem() opens.
    if (UIConfig::singeton()->verType == kQifanBuild) {
        onDoBuyQifanItem(parts[1], channel, goods);
        return;
    }
    // This channel's kit gets the reply's third field in place of the order number, so a reply
    // without one counts as failed.
    if (channel->m_sName == "weichat") {
        if (parts.size() < 3) showPayFailed();
        else handToKit(parts[2], channel, goods);
    } else if (channel->m_sName == "ddpay") {
        // Order number and third field joined by a hash sign; the hash stays even when the third
        // field is absent.
        handToKit(parts[1] + "#" + (parts.size() > 2 ? parts[2] : std::string()), channel, goods);
    } else {
        handToKit(parts[1], channel, goods);
    }
}

void WShop::clearCardBoxes() {
    // The card boxes exist once the prepaid-card panel was opened.
    if (m_pCardNo) m_pCardNo->setInputText("");
    if (m_pCardPwd) m_pCardPwd->setInputText("");
}

void WShop::onDoBuyQifanItem(const std::string& order, PAYCHANNEL* channel, PAYSHOPITEM* goods) {
    if (!channel || !goods) return;
    // Kept until a button of the choice panel calls doQifanPay(), which adds the mode to it.
    m_sQifanText = kitHandOff(order, channel, goods);
    // The coin count is a whole-number division: a price of 650 gives 6 coins.
    m_sQifanHint = "您将购买：" + goods->name + "  价格：" + yuanText(goods->price) + "元   起凡币：" +
                   std::to_string(goods->price / 100) + "个";
    engine::log("WShop: Qifan choice for goods %d", goods->id);
    if (m_pLbHintCP) m_pLbHintCP->setCaption(m_sQifanHint.c_str());
    if (m_pChoosePay) m_pChoosePay->setVisible(true);
}

void WShop::initQifanPay(engine::ValueMap* panel) {
    // The hint label doubles as the mark that the panel is built, so a second call adds nothing.
    if (!m_pChoosePay || !panel || m_pLbHintCP) return;
    // Above the carrier panel.
    m_pChoosePay->setLocalZOrder(1001);
    LWindow* back = LWindow::create();
    if (!back) return;
    m_pChoosePay->addChild(back);
    back->readFromPlist(panel, "wBack");
    // Attaches a control to the back window and then reads its layout; a control that could not be
    // created is skipped.
    auto add = [&](LControl* c, const char* key) {
        if (!c) return;
        back->addChild(c);
        c->readFromPlist(panel, key);
    };
    add(LWindow::create(), "wTitleBackCP");
    add(LImage::create(), "imgTitleCP");
    add(LImage::create(), "imgWndNameCP");
    add(LButton::create(this, &WShop::onWCPClose), "btnCloseCP");
    add(LWindow::create(), "wContentCP");
    // Kept as a member because onDoBuyQifanItem() writes the text of each purchase into it.
    m_pLbHintCP = LLabelTTF::create();
    add(m_pLbHintCP, "lbHintCP");
    add(LButton::create(this, &WShop::onCPDirectPay), "btnDirectPay");
    add(LButton::create(this, &WShop::onCPQFExchange), "btnQFExchange");
}

void WShop::onCPDirectPay(LControl*, const engine::Vec2&) {
    doQifanPay(0);
    if (m_pChoosePay) m_pChoosePay->setVisible(false);
}

void WShop::onCPQFExchange(LControl*, const engine::Vec2&) {
    doQifanPay(1);
    if (m_pChoosePay) m_pChoosePay->setVisible(false);
}

// Closing without a choice also ends a quick purchase, which would otherwise leave the shop window
// open with its back panel hidden.
void WShop::onWCPClose(LControl*, const engine::Vec2&) {
    if (m_pChoosePay) m_pChoosePay->setVisible(false);
    doQuickPayFinish();
}

void WShop::doQifanPay(int mode) {
    PAYCHANNEL* qifan = getPayChannel("qifan");
    if (!qifan) return;
    // The mode becomes one more field after the goods id: a text ending in |05 ends in |05|0 for
    // direct payment and |05|1 for the exchange.
    std::string text = m_sQifanText + "|" + std::to_string(mode);
    // The text carries the channel's keys: only the mode is logged.
    engine::log("doQifanPay ------%d", mode);
    // The class and method come from this fixed channel, while the text still carries the code and
    // keys of the channel the item was bought through.
    GameTool::callKit(qifan->m_sJniClassName.c_str(), qifan->jniMethod.c_str(), kKitSignature, {text.c_str()}, true);
}

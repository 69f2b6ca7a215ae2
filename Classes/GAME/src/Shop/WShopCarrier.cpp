// Carrier billing: the player confirms the account, gives the phone number, asks for a code
// (the carrier sends it by SMS; for Unicom the client first sends a payment SMS through the
// host) and confirms it; the order service creates and then verifies the carrier order.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "GameTool.h"
#include "LButton.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LayoutParts.h"
#include "Player.h"
#include "PlayerManager.h"
#include "QVTextFieldTTF.h"
#include "WGameShop.h"
#include "WMall.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "WShop.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

// Compared byte for byte with the channel's m_sName to tell the carriers apart. A channel with any
// other name gets no price hint in the panel, and neither button sends a request for it.
const char* const kCmccName = "中国移动";
const char* const kUnicomName = "中国联通";
const char* const kCodeCaption = "获取验证码";
const char* const kNetworkBox = "尊敬的玩家：\n       您目前的网络信号不佳，充值没有完成，请设置好网络后再次尝试。";

// The back window's y before the on-screen keyboard moved it; whether it was moved.
float g_fCmccBackPosY = 0;
// While this is false, the saved y above has no meaning and onEdboxHide must not use it.
bool g_bCmccBackMoved = false;

std::string encoded(const std::string& text) {
    std::string out;
    URLEncode(text, out);
    return out;
}

std::string withoutQuery(const std::string& address) { return address.substr(0, address.find('?')); }

// Gives an empty string when there is no configuration, so callers can join the result into longer
// texts without a test.
std::string topConfigText(const char* key) {
    engine::ValueMap* config = UIConfig::sharedConfig();
    return config ? LPlistReader::getString(*config, key) : std::string();
}

// Null until the common layout exists, hence the test at each call.
WMsgBox* msgBox() { return CommonLayout::singleton() ? CommonLayout::singleton()->m_pMsgBox : nullptr; }

// The response data is a plain run of chars without a closing zero, so the string is built from
// the range and not from a pointer.
std::string bodyOf(engine::HttpResponse* response) {
    const std::vector<char>& data = response->getResponseData();
    return std::string(data.begin(), data.end());
}

// A label 60 wide in a width of 200 lands at x 70. The result depends on the current caption, so
// it has to be called again after each caption change.
void centreIn(LControl* label, float width) {
    if (!label) return;
    label->setPositionX((width - label->getContentSize().width) / 2);
}

} // namespace

// May run again for a later layout: the addresses and pictures are then replaced, while the
// existing back window ends the method before a second set of controls is made. The first section
// is not used.
void WShop::initCMCCPay(engine::ValueMap*, engine::ValueMap* panel) {
    if (!m_pCMCCPay || !panel) return;
    // The addresses and pictures follow the layout read last; the controls are made once.
    m_sCmccVerifyUrl = layoutparts::text(panel, "mverifyurl");
    m_sUnicomVerifyUrl = layoutparts::text(panel, "UnicomMverifyurl");
    m_sCmccPic = layoutparts::text(panel, "sCmccWndName");
    m_sUnicomPic = layoutparts::text(panel, "sUnicomWndName");
    if (m_pCmccBack) return;
    // Above the prepaid-card panel, under the Qifan choice.
    m_pCMCCPay->setLocalZOrder(1000);
    m_pCmccBack = layoutparts::adopt(LWindow::create(), m_pCMCCPay);
    if (!m_pCmccBack) return;
    m_pCmccBack->readFromPlist(panel, "wback");
    // Attaches a control to the back window and then reads its layout section. Null is passed
    // through, so the result of create() can be handed in directly.
    auto add = [&](LControl* c, const char* key) -> LControl* {
        if (!c) return nullptr;
        m_pCmccBack->addChild(c);
        c->readFromPlist(panel, key);
        return c;
    };
    add(LWindow::create(), "wtop");
    add(LWindow::create(), "wmiddle");
    m_pCmccTitle = LImage::create();
    add(m_pCmccTitle, "winName");
    add(LWindow::create(), "wpattern");
    // The same section is read a second time for the opposite ornament. Rotation and position are
    // set after add() has read the section, so that they have the last word.
    if (LControl* turned = add(LWindow::create(), "wpattern")) {
        turned->setRotation(180);
        turned->setPosition(engine::Vec2(665, 43));
    }
    add(LButton::create(this, &WShop::onWCmccClose), "btnclose");
    add(LButton::create(this, &WShop::onSurePay), "btnok");
    add(LImage::create(), "cmccpal");
    add(LImage::create(), "imgPatternMid");
    engine::Node* top = engine::Director::getInstance()->getRunningScene();
    // This order fixes the indexes used everywhere else: 0 and 1 are compared with each other, 2
    // is the phone number, 3 the code.
    const char* boxKeys[4] = {"edAcc", "edAccReview", "edPhoneNumber", "edAuthCode"};
    for (int i = 0; i < 4; ++i) {
        LEditBox* box = LEditBox::create(top);
        m_pCmccBoxes[i] = box;
        if (!box) return;
        add(box, boxKeys[i]);
        box->setOnImeShow(this, &WShop::onEdboxShow);
        box->setOnImeHide(this, &WShop::onEdboxHide);
    }
    // The limit leaves room above the 11 characters that onGetAuthCode asks for at least.
    m_pCmccBoxes[2]->setMaxLength(15);
    m_pCmccBoxes[2]->setPlaceHolder("请输入手机号");
    m_pCmccBoxes[2]->setKeyboardType(engine::KEYBOARD_PHONE);
    // Up to 20 characters can be typed, but onSurePay accepts a code of exactly 6.
    m_pCmccBoxes[3]->setMaxLength(20);
    m_pCmccBoxes[3]->setPlaceHolder("请输入验证码");
    m_pCmccBoxes[3]->setKeyboardType(engine::KEYBOARD_PHONE);
    m_pLbOpHint = LLabelTTF::create();
    add(m_pLbOpHint, "lbophint");
    m_pLbCmccPayHint = LLabelTTF::create();
    add(m_pLbCmccPayHint, "lbCmccPayHint");
    m_pBtnAuthCode = LButton::create(this, &WShop::onGetAuthCode);
    add(m_pBtnAuthCode, "btnAuthCode");
    m_pLbAuthCode = LLabelTTF::create();
    if (m_pBtnAuthCode && m_pLbAuthCode) {
        m_pBtnAuthCode->addChild(m_pLbAuthCode);
        m_pLbAuthCode->readFromPlist(panel, "lbauthcode");
        // The caption lies on the button, so it must leave the touches to it.
        m_pLbAuthCode->setCanTouch(false);
        showAuthCodeHint(kCodeCaption);
    }
    // The panel starts hidden, by the same road as its close button; that handler ignores both
    // arguments.
    onWCmccClose(nullptr, engine::Vec2());
}

// Only opens and fills the panel; nothing is sent yet. The purchase goes on in onGetAuthCode and
// onSurePay, which look up the channel and goods again from m_sSelChannelKey and m_nSelGoodsId, so
// those must already name the same purchase as the arguments.
void WShop::onBuyCMCCItem(PAYCHANNEL* channel, PAYSHOPITEM* goods) {
    if (!channel || !goods) return;
    if (!m_pCmccBack) {
        // A layout without the panel: the purchase cannot go on.
        engine::log("WShop: no carrier panel in the layout for %s", channel->key.c_str());
        showPayFailed();
        doQuickPayFinish();
        return;
    }
    engine::Node* top = engine::Director::getInstance()->getRunningScene();
    m_pCMCCPay->setVisible(true);
    Player* me = PlayerManager::Myself();
    std::string account = me && me->getAccount() ? me->getAccount() : "";
    for (LEditBox* box : m_pCmccBoxes) {
        // The boxes were made with the scene that ran at that time; another one may be running
        // now, so they are given the current scene at each opening.
        box->setTopNode(top);
        box->setVisible(true);
    }
    // Both boxes start with the player's own account, so the comparison in onGetAuthCode passes
    // unless one of them is edited.
    m_pCmccBoxes[0]->setInputText(account);
    m_pCmccBoxes[1]->setInputText(account);
    // Anything shorter than 11 characters counts as no number yet. A number used earlier in this
    // run is kept.
    if (m_sPayPhone.size() <= 10) m_sPayPhone = getPayPhoneNum();
    m_pCmccBoxes[2]->setInputText(m_sPayPhone);
    // Hint and picture are set together, so a hint that is not null also means the picture may be
    // dereferenced. For other channel names the old caption and title stay.
    const char* hint = nullptr;
    const std::string* picture = nullptr;
    if (channel->m_sName == kCmccName) {
        hint = "购买%s,将花费%.2f元,由中国移动代扣";
        picture = &m_sCmccPic;
    } else if (channel->m_sName == kUnicomName) {
        hint = "购买%s,将花费%.2f元,由中国联通代扣,并需要发送一条验证短信";
        picture = &m_sUnicomPic;
    }
    if (hint) {
        if (m_pCmccTitle && !picture->empty()) m_pCmccTitle->loadImage(picture->c_str());
        char text[512];
        // Prices are in hundredths of a yuan: 1250 shows as 12.50. Both hint formats must take the
        // goods name first and the amount second; a text too long for the buffer is cut.
        std::snprintf(text, sizeof text, hint, goods->name.c_str(), goods->price / 100.0);
        if (m_pLbCmccPayHint) m_pLbCmccPayHint->setCaption(text);
    }
    centreIn(m_pLbCmccPayHint, m_pCmccBack->getContentSize().width);
    // In quick mode the shop sits in the hidden mall: show the mall (not through WMall::show,
    // which would end quick mode) with its goods shop hidden, so that the panel draws.
    CommonLayout* layout = CommonLayout::singleton();
    if (m_bQuickMode && layout && layout->m_pMall && !layout->m_pMall->isVisible()) {
        layout->m_pMall->LWindow::setVisible(true);
        if (layout->m_pGameShop) layout->m_pGameShop->setVisible(false);
        // hideCarrierPanel hides the mall again only when this is set, so a mall that was already
        // open stays open.
        m_bMallShownForPanel = true;
    }
}

// A stored number of two or more characters wins over the phone's own. The phone's own is stored
// at once, so later calls take the first branch.
std::string WShop::getPayPhoneNum() {
    UIConfig* config = UIConfig::singeton();
    if (config->sPayMoblleNum.size() >= 2) return config->sPayMoblleNum;
    const char* own = GameTool::getPhoneNum();
    if (!own) return config->sPayMoblleNum;
    std::string number = own;
    size_t at = number.find("+86");
    // Everything up to and including the prefix is dropped: "+86123" becomes "123".
    config->sPayMoblleNum = at == std::string::npos ? number : number.substr(at + 3);
    UIConfig::writeStr("sPayMoblleNum", config->sPayMoblleNum);
    UIConfig::flush();
    return config->sPayMoblleNum;
}

// The new caption changes the label's width, so it is centred on the button again. Null clears the
// caption.
void WShop::showAuthCodeHint(const char* text) {
    if (!m_pLbAuthCode) return;
    m_pLbAuthCode->setCaption(text ? text : "");
    if (m_pBtnAuthCode) centreIn(m_pLbAuthCode, m_pBtnAuthCode->getContentSize().width);
}

void WShop::showPsdHint(const char* text) {
    if (m_pLbOpHint) m_pLbOpHint->setCaption(text ? text : "");
}

// Checks the wait, the two accounts and the number's length in that order, each failure leaving a
// hint and sending nothing. Then the carrier's own method builds the order request.
void WShop::onGetAuthCode(LControl*, const engine::Vec2&) {
    if (!m_pCmccBack) return;
    const int now = TimeManager::singleton()->RunTick();
    const std::string& phone = m_pCmccBoxes[2]->getInputText();
    // Refuses a second request for the same number within 60000 ticks: last at 100000, a press at
    // 130000 is turned away, one at 160000 passes. Another number need not wait. The starting
    // value of -60000 lets the first press through even at tick 0.
    if (now - m_nLastCodeTick <= 59999 && phone == m_sPayPhone) {
        showPsdHint("请休息一下，稍后再获取验证码");
        return;
    }
    if (m_pCmccBoxes[0]->getInputText() != m_pCmccBoxes[1]->getInputText()) {
        showPsdHint("2次输入账号不一致，请重新输入！");
        return;
    }
    if (phone.size() <= 10) {
        showPsdHint("请输入正确的手机号码");
        return;
    }
    // Must come after the comparison above, which needs the previous number. From here on this is
    // the number the order belongs to; onSurePay and carrierVerify rely on it.
    m_sPayPhone = phone;
    PAYCHANNEL* channel = getPayChannel(m_sSelChannelKey.c_str());
    if (channel && channel->m_sName == kCmccName) onCmccGetAuthCode();
    else if (channel && channel->m_sName == kUnicomName) onUnicomGetAuthCode();
    // The wait counts from the press, not from the reply.
    m_nLastCodeTick = now;
    m_bCountdown = true;
    m_nShownSeconds = -1;
}

// Shared by the order and the verify requests. The waiting notice goes up first; if the request
// cannot be sent it is taken down here with a network message, otherwise the reply handlers take
// it down as their first step.
void WShop::sendCarrierRequest(const std::string& address, const char* waiting, const std::string& tag,
                               void (WShop::*done)(engine::HttpClient*, engine::HttpResponse*)) {
    CommonLayout* layout = CommonLayout::singleton();
    layout->showWaiting(waiting, true);
    engine::HttpRequest* request = engine::HttpRequest::create();
    bool sent = false;
    if (request && !address.empty()) {
        request->setUrl(address);
        request->setRequestType(engine::HttpRequest::Type::GET);
        if (!tag.empty()) request->setTag(tag);
        request->setResponseCallback(this, done);
        sent = engine::HttpClient::getInstance()->send(request);
    }
    if (!sent) {
        layout->hideWaiting();
        if (WMsgBox* box = msgBox()) box->showMsg(kNetworkBox, true, false);
    }
}

// Here the client sends a one-time token and the service's reply brings the order number, unlike
// the Unicom request, which carries a number made by the client.
void WShop::onCmccGetAuthCode() {
    PAYCHANNEL* channel = getPayChannel(m_sSelChannelKey.c_str());
    PAYSHOPITEM* goods = getPayShopItem(channel, m_nSelGoodsId);
    if (!channel || !goods) return;
    const std::string& phone = m_pCmccBoxes[2]->getInputText();
    // The encoded forms go into the address only; the signature below is built from the phone
    // number as typed.
    std::string account = encoded(m_pCmccBoxes[0]->getInputText()), number = encoded(phone);
    char token[48];
    // Seconds since 1970 and a random part between 100000 and 999999, so the second part has six
    // digits.
    std::snprintf(token, sizeof token, "%d_%d", static_cast<int>(std::time(nullptr)), std::rand() % 900000 + 100000);
    // Whole yuan by integer division, 600 giving 6. Address and signature must use the same value.
    const int yuan = goods->price / 100;
    char head[64];
    std::snprintf(head, sizeof head, "%d", yuan);
    // The parts are joined without separators, so their order is part of the agreement with the
    // order service and cannot be changed on this side alone.
    std::string sign = md5Text(phone + head + channel->softCode + "2" + token + topConfigText("requestSalt"));
    std::string address;
    // The address pattern comes from the channel, and the values must be listed in the order of
    // its placeholders. When the formatting fails, nothing is sent.
    if (!formatChecked("createOrderURL", channel->createOrderUrl, {account, number, yuan, channel->softCode, token, sign},
                       address)) {
        showPayFailed();
        return;
    }
    // The query carries account, number and signature.
    engine::log("请求 CMCC 订单地址：%s", withoutQuery(address).c_str());
    char tag[256];
    // onCarrierOrderReply uses the tag only in its failure log.
    std::snprintf(tag, sizeof tag, "createOrd|%s|%d|%s", channel->key.c_str(), goods->id, "");
    sendCarrierRequest(address, "正在创建订单，请稍候...", tag, &WShop::onHttpCreateOrderCMCCCompleted);
}

void WShop::onUnicomGetAuthCode() {
    PAYCHANNEL* channel = getPayChannel(m_sSelChannelKey.c_str());
    PAYSHOPITEM* goods = getPayShopItem(channel, m_nSelGoodsId);
    if (!channel || !goods) return;
    const std::string& phone = m_pCmccBoxes[2]->getInputText();
    std::string account = encoded(m_pCmccBoxes[0]->getInputText()), number = encoded(phone);
    std::string order = makeOrderNumber();
    engine::log("softcode = %s", channel->softCode.c_str());
    engine::log("ordNo = %s", order.c_str());
    const int yuan = goods->price / 100;
    char middle[64];
    // Goods id and whole yuan run together: id 12 at 6 yuan gives "126".
    std::snprintf(middle, sizeof middle, "%d%d", goods->id, yuan);
    std::string sign = md5Text(order + phone + middle + channel->softCode + topConfigText("requestSalt"));
    std::string address;
    // The Unicom pattern takes seven values in an order of its own, beginning with the order
    // number, so the two carriers' patterns are not interchangeable.
    if (!formatChecked("createOrderURL", channel->createOrderUrl,
                       {order, account, number, goods->id, yuan, channel->softCode, sign}, address)) {
        showPayFailed();
        return;
    }
    engine::log("请求 unicom 订单地址：%s", withoutQuery(address).c_str());
    char tag[256];
    std::snprintf(tag, sizeof tag, "createOrd|%s|%d|%s", channel->key.c_str(), goods->id, "");
    sendCarrierRequest(address, "正在创建订单，请稍候...", tag, &WShop::onHttpCreateOrderUnicomCompleted);
}

void WShop::onHttpCreateOrderCMCCCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    onCarrierOrderReply(response, false);
}

void WShop::onHttpCreateOrderUnicomCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    onCarrierOrderReply(response, true);
}

// The body is "1|order number" on success, or another first field followed by a message for the
// player. For China Mobile the number is just kept until the code is confirmed; for Unicom the
// payment SMS is sent as well.
void WShop::onCarrierOrderReply(engine::HttpResponse* response, bool unicom) {
    CommonLayout::singleton()->hideWaiting();
    if (!response) return;
    const std::string tag = response->getRequest() ? response->getRequest()->getTag() : std::string();
    if (response->getResponseCode() != 200 || !response->isSucceeded()) {
        showPayFailed();
        engine::log("创建订单失败，错误码：%d,标记：%s", static_cast<int>(response->getResponseCode()), tag.c_str());
        return;
    }
    std::string body = bodyOf(response);
    engine::log("返回内容：%s", body.c_str());
    std::vector<std::string> parts;
    split(body, "|", parts);
    // Both fields are read below, so a body without a separator ends here.
    if (parts.size() < 2) return;
    if (parts[0] != "1") {
        if (WMsgBox* box = msgBox()) box->showMsg(parts[1], true, false);
        return;
    }
    if (!unicom) {
        m_sCmccOrderNo = parts[1];
        engine::log("CMCC ORDERNO --- %s", m_sCmccOrderNo.c_str());
        return;
    }
    m_sUnicomOrderNo = parts[1];
    engine::log("Unicom ORDERNO --- %s", m_sUnicomOrderNo.c_str());
    // Looked up again because the reply arrives later; without a channel the SMS text keeps its
    // shape with an empty soft code.
    PAYCHANNEL* channel = getPayChannel(m_sSelChannelKey.c_str());
    // Not logged: it names the application and the order.
    std::string sms = "wo&" + topConfigText("unicomAppId") + "&" + (channel ? channel->softCode : std::string()) + "&" +
                      m_sUnicomOrderNo;
    GameTool::smsUnicom(sms.c_str());
}

// Does nothing until initCMCCPay has made the code box.
void WShop::setCMCCAuthCode(LControl*) {
    if (m_pCmccBoxes[3]) m_pCmccBoxes[3]->setInputText(m_sCMCCAuthCode);
}

void WShop::onSurePay(LControl*, const engine::Vec2&) {
    if (!m_pCmccBack) return;
    if (m_pCmccBoxes[3]->getInputText().size() != 6) {
        showPsdHint("请输入6位验证码");
        return;
    }
    // The order was made for m_sPayPhone, so a number edited since then needs a new code first.
    if (m_pCmccBoxes[2]->getInputText() != m_sPayPhone) {
        showPsdHint("手机号码已更改，请重新获取验证码。");
        return;
    }
    PAYCHANNEL* channel = getPayChannel(m_sSelChannelKey.c_str());
    if (channel && channel->m_sName == kCmccName) onCmccSurePay();
    else if (channel && channel->m_sName == kUnicomName) onUnicomSurePay();
}

void WShop::onCmccSurePay() { carrierVerify(false); }

void WShop::onUnicomSurePay() { carrierVerify(true); }

// Fills the carrier's verify address with phone, order number and code, in this order. The order
// number is the one the last successful order reply left behind.
void WShop::carrierVerify(bool unicom) {
    std::string address;
    if (!formatChecked(unicom ? "UnicomMverifyurl" : "mverifyurl", unicom ? m_sUnicomVerifyUrl : m_sCmccVerifyUrl,
                       {encoded(m_sPayPhone), encoded(unicom ? m_sUnicomOrderNo : m_sCmccOrderNo),
                        encoded(m_pCmccBoxes[3]->getInputText())},
                       address)) {
        showPayFailed();
        return;
    }
    engine::log(unicom ? "验证 ---Unicom 订单地址：%s" : "验证 ---CMCC 订单地址：%s", withoutQuery(address).c_str());
    // With an empty tag, sendCarrierRequest sets none on the request.
    sendCarrierRequest(address, "正在验证订单，请稍候...", "",
                       unicom ? &WShop::onHttpUnicomMverifyCompleted : &WShop::onHttpCMCCmverifyCompleted);
}

void WShop::onHttpCMCCmverifyCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    onCarrierVerifyReply(response, false);
}

void WShop::onHttpUnicomMverifyCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    onCarrierVerifyReply(response, true);
}

// Only a first field of "1" closes the panel and reports success. The failure branches show the
// failure box and do not close the panel themselves.
void WShop::onCarrierVerifyReply(engine::HttpResponse* response, bool unicom) {
    CommonLayout::singleton()->hideWaiting();
    if (!response) return;
    if (response->getResponseCode() != 200 || !response->isSucceeded()) {
        showPayFailed();
        const std::string tag = response->getRequest() ? response->getRequest()->getTag() : std::string();
        engine::log(unicom ? "Unicommverify 验证码核对 ，错误码：%d,标记：%s" : "CMCCmverify 验证码核对 ，错误码：%d,标记：%s",
                    static_cast<int>(response->getResponseCode()), tag.c_str());
        return;
    }
    std::vector<std::string> parts;
    split(bodyOf(response), "|", parts);
    if (parts.size() < 2) return;
    if (parts[0] != "1") {
        showPayFailed();
        engine::log(unicom ? "Unicom订单验证失败-- %s" : "CMCC订单验证失败-- %s", parts[1].c_str());
        return;
    }
    // Closing comes before the message and also ends a quick purchase.
    onWCmccClose(nullptr, engine::Vec2());
    if (WMsgBox* box = msgBox()) box->showMsg("充值成功", true, false);
    UIConfig* config = UIConfig::singeton();
    // A typed number is remembered only after a payment went through, and written only when it
    // differs from the stored one.
    if (m_sPayPhone != config->sPayMoblleNum) {
        config->sPayMoblleNum = m_sPayPhone;
        UIConfig::writeStr("sPayMoblleNum", m_sPayPhone);
        UIConfig::flush();
    }
}

// Also runs while the panel is being set up, so each control is tested. The boxes are hidden one
// by one besides the panel, as they were given the scene as their top node.
void WShop::hideCarrierPanel() {
    if (m_pCMCCPay) m_pCMCCPay->setVisible(false);
    for (LEditBox* box : m_pCmccBoxes)
        if (box) box->setVisible(false);
    // A code belongs to one order and must not wait in the box at the next opening; the other
    // three boxes are filled again then.
    if (m_pCmccBoxes[3]) m_pCmccBoxes[3]->setInputText("");
    if (m_bMallShownForPanel) {
        // Cleared first, so a second call leaves the mall alone.
        m_bMallShownForPanel = false;
        CommonLayout* layout = CommonLayout::singleton();
        if (layout && layout->m_pMall) layout->m_pMall->LWindow::setVisible(false);
    }
}

void WShop::onWCmccClose(LControl*, const engine::Vec2&) {
    hideCarrierPanel();
    doQuickPayFinish();
}

// Finds the box that owns the text field and shifts the whole panel, so that the field stays clear
// of the on-screen keyboard. Boxes at y 500 or above need no shift.
void WShop::onEdboxShow(QVTextFieldTTF* sender) {
    if (!m_pCmccBack) return;
    for (LEditBox* box : m_pCmccBoxes) {
        if (!box || box->getTextField() != sender) continue;
        const float y = box->getPositionY();
        if (y >= 500) return;
        // This is the panel's resting place only if the last shift has been undone, so a show
        // relies on the hide before it.
        g_fCmccBackPosY = m_pCmccBack->getPositionY();
        g_bCmccBackMoved = true;
        // With the box at 200 and the panel at 40 the panel goes to 260, which puts the box at
        // 460, that is 500 less the old panel y. A result above 500 is not applied.
        const float moved = 500 - y - g_fCmccBackPosY;
        if (moved <= 500) m_pCmccBack->setPositionY(moved);
        return;
    }
}

void WShop::onEdboxHide(QVTextFieldTTF*) {
    // A box that did not move the panel leaves it where it is.
    if (!m_pCmccBack || !g_bCmccBackMoved) return;
    // Cleared so that a second hide without a show in between changes nothing.
    g_bCmccBackMoved = false;
    m_pCmccBack->setPositionY(g_fCmccBackPosY);
}

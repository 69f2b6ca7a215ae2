// Carrier billing against the local HTTP server: the panel, the code request's refusals and
// countdown on the fixture's clock, both signatures, the Unicom SMS at the host, verification,
// the remembered number, and the panel on screen in quick mode.
#include "ShopFixture.h"

#include <cstdio>
#include <cstdlib>

#include "CommonLayout.h"
#include "LButton.h"
#include "LEditBox.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "Packets/LoginPackets.h"
#include "Screenshot.h"
#include "Shop/WGameShop.h"
#include "TimeManager.h"
#include "Shop/WMall.h"
#include "Shop/WShop.h"
#include "UIConfig.h"
#include "WMsgBox.h"

namespace corewin_test {
// Declared here by hand instead of through a header, so a change to its signature has to be
// repeated on this line. boxText() uses it to turn the message box's rich text into a plain
// string.
std::string shownText(LRichText* text);
}

namespace shop_test {
namespace {

// Both signature checks append this text last before hashing, so it must equal the salt the shop
// signs with during the tests.
const char* const kSalt = "salt-for-tests16";
// Compared as a whole with the text on screen, so the runs of spaces belong to the expected value.
const char* const kFailedBox =
    "尊敬的玩家：       由于未知原因，您本次充值未完成，建议您使用其它支付方式，或者登录游戏官网进行充值。       本次充值未完成，不会扣费。";

// An MD5 digest has 32 hex digits. The 33rd place holds the terminating zero, which the conversion
// to std::string on return relies on.
std::string md5(const std::string& text) {
    char out[33];
    Packets::md5Hex(text.c_str(), out);
    return out;
}

// A missing key and an empty value both give "". A test that needs the parameter to be present
// must therefore compare with a non-empty text or check for emptiness, as the Unicom test does for
// the order number.
std::string param(const std::multimap<std::string, std::string>& q, const std::string& key) {
    auto it = q.find(key);
    return it == q.end() ? std::string() : it->second;
}

// Puts the shared shop into a known state and drives it through its own handlers: open() shows the
// panel, askCode() requests a code, waitFor() lets the reply arrive, and onSurePay() in the tests
// confirms. The local server's carrier replies must be set before the request they answer; the
// ones set in the constructor are successes, which a test overrides to get a refusal.
class CarrierTest : public ShopTest {
protected:
    explicit CarrierTest(int height = 540, bool pixels = false) : ShopTest(height, pixels) {
        // The shop outlives a test, and so does its last code request, while each test's clock
        // starts at 0: every test starts further on than the one before.
        static int runs = 0;
        // The counter is shared by the tests of this process: the first starts at 300000 ms, the
        // second at 600000 ms. A request made early in one test is then far outside the 60 s limit
        // when the next one asks.
        advance(300000 * ++runs);
        // Both the value in memory and the stored one are cleared, because either could put an
        // earlier test's number into the phone box.
        UIConfig::singeton()->sPayMoblleNum.clear();
        UIConfig::writeStr("sPayMoblleNum", "");
        useChannels({"web", "cmccbill", "wobill"});
        setFeed("web", feed({"1:一:100:1"}));
        // The verification addresses are rewritten in the shared dictionary, so this must happen
        // before open(). The three %s are filled with phone, order number and code in that order,
        // which TheHostCodeIsVerifiedAndTheNumberRemembered checks.
        engine::ValueMap* panel = LControl::getSectionByKey(
            LControl::getSectionByKey(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "shop"), "wCMCCPay");
        if (panel) {
            (*panel)["mverifyurl"] = engine::Value(web_.url("/carrier/cmccverify") + "?phone=%s&orderid=%s&code=%s");
            (*panel)["UnicomMverifyurl"] = engine::Value(web_.url("/carrier/woverify") + "?phone=%s&orderid=%s&code=%s");
        }
        // A reply is split at "|". A leading 1 means success and the second field is the order
        // number, so "1|cm-42|x" yields "cm-42" and the trailing field does not become part of it.
        setCarrierReply("cmccorder", "1|cm-42|x");
        setCarrierReply("woorder", "1|wo-77");
        setCarrierReply("cmccverify", "1|ok");
        setCarrierReply("woverify", "1|ok");
    }
    // The shop shown with the panel open for the channel's only goods.
    void open(const std::string& key) {
        // Through the mall, so that the shop is drawn (and counts down).
        mall()->show(WMall::kRecharge);
        // ASSERT_NE returns from the enclosing function, which is why this helper has to stay
        // void. It also guards the goods[0] access below against a channel that was not loaded.
        PAYCHANNEL* c = channel(key);
        ASSERT_NE(c, nullptr);
        // The selection is set before the call so that the shop's selected channel and goods agree
        // with the arguments it gets.
        shop()->m_sSelChannelKey = key;
        shop()->m_nSelGoodsId = c->goods[0]->id;
        shop()->onBuyCMCCItem(c, c->goods[0]);
    }
    // Boxes 0 and 1 take the account and its repetition, box 2 the phone number, box 3 the code.
    LEditBox* box(int i) { return shop()->getCmccBox(i); }
    std::string hint() { return shop()->getCmccOpHint()->getCaption(); }
    void askCode() { shop()->onGetAuthCode(nullptr, engine::Vec2()); }
    // Two waits in a row: first the server must have seen n requests, then the layout must have
    // stopped waiting, which means the reply was handled. With the first alone a test could read
    // the order number too early. The count runs from the start of the test, so a second request
    // needs n = 2.
    bool waitFor(const std::string& name, size_t n) {
        return until([&] { return carrierQueries(name).size() >= n; }) && until([&] { return !layout()->isWaiting(); });
    }
    std::string boxText() { return corewin_test::shownText(layout()->m_pMsgBox->getMsg()); }
};

TEST_F(CarrierTest, OpeningFillsTheAccountNumberAndHint) {
    provider_.phone = "+8613800138000";
    open("cmccbill");
    EXPECT_TRUE(shop()->getCMCCPanel()->isVisible());
    EXPECT_EQ(box(0)->getInputText(), "shopper");
    EXPECT_EQ(box(1)->getInputText(), "shopper");
    // The host's number without "+86", remembered.
    EXPECT_EQ(box(2)->getInputText(), "13800138000");
    EXPECT_EQ(UIConfig::singeton()->sPayMoblleNum, "13800138000");
    EXPECT_EQ(UIConfig::readStr("sPayMoblleNum", ""), "13800138000");
    EXPECT_STREQ(shop()->getCmccPayHint()->getCaption(), "购买2万金币,将花费2.00元,由中国移动代扣");
    // The edit boxes are checked next to the panel, so a close that hid the panel but left a box
    // on screen would fail here.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(box(i)->isVisible());
    shop()->onWCmccClose(nullptr, engine::Vec2());
    EXPECT_FALSE(shop()->getCMCCPanel()->isVisible());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(box(i)->isVisible());
}

// A stored "1" is too short to be a number and gives way to the host's 13900139000. A full stored
// number, 13700137000, wins over the host's. The stored value is set again before the second half
// because the first call may have replaced it.
TEST_F(CarrierTest, ARememberedDigitIsReplacedByTheHostNumber) {
    UIConfig::singeton()->sPayMoblleNum = "1";
    provider_.phone = "13900139000";
    EXPECT_EQ(shop()->getPayPhoneNum(), "13900139000");
    UIConfig::singeton()->sPayMoblleNum = "13700137000";
    provider_.phone = "13900139000";
    EXPECT_EQ(shop()->getPayPhoneNum(), "13700137000");
}

// account2 goes into the repetition box and is compared with "shopper", which opening the panel
// puts into the first box.
struct RefusalCase {
    const char* name;
    const char* account2;
    const char* phone;
    const char* hint;
};

class CodeRefusals : public CarrierTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CodeRefusals, NothingIsSent) {
    const RefusalCase& c = GetParam();
    open("cmccbill");
    box(1)->setInputText(c.account2);
    box(2)->setInputText(c.phone);
    askCode();
    EXPECT_EQ(hint(), c.hint);
    // A few frames are run before counting, so a request started in spite of the hint would have
    // time to reach the server.
    frames(5);
    EXPECT_EQ(hits("/carrier/cmccorder"), 0);
}

// Each case breaks one rule and keeps the other: the first has a valid 11-digit number, the second
// has equal accounts but ten digits. A wrong hint therefore shows which check failed.
INSTANTIATE_TEST_SUITE_P(Carrier, CodeRefusals,
                         ::testing::Values(RefusalCase{"AccountsDiffer", "other", "13800138000", "2次输入账号不一致，请重新输入！"},
                                           RefusalCase{"TenDigitNumber", "shopper", "1380013800", "请输入正确的手机号码"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

TEST_F(CarrierTest, CmccOrderIsSignedAndCountsDown) {
    open("cmccbill");
    box(2)->setInputText("13800138000");
    // The first request after start is never refused for time.
    const int asked = TimeManager::singleton()->RunTick();
    // The time is read before this call, so the request cannot be older than the span measured
    // further down.
    askCode();
    ASSERT_TRUE(waitFor("cmccorder", 1));
    auto q = carrierQueries("cmccorder")[0];
    EXPECT_EQ(param(q, "account"), "shopper");
    EXPECT_EQ(param(q, "phone"), "13800138000");
    EXPECT_EQ(param(q, "price"), "2");
    EXPECT_EQ(param(q, "soft"), "soft-cmccbill");
    std::string token = param(q, "token");
    // The token has the form "seconds_nonce" with a six-digit nonce. Both parts vary from run to
    // run, so the test checks the shape and reuses the received token in the expected signature.
    int seconds = 0, nonce = 0;
    ASSERT_EQ(std::sscanf(token.c_str(), "%d_%d", &seconds, &nonce), 2);
    EXPECT_GE(nonce, 100000);
    EXPECT_LE(nonce, 999999);
    // The fields are joined without separators, so their order is the whole contract: phone,
    // price, soft code, "2", token, salt. The std::string around the price is needed because two
    // string literals cannot be added.
    EXPECT_EQ(param(q, "sign"), md5("13800138000" + std::string("2") + "soft-cmccbill" + "2" + token + kSalt));
    EXPECT_EQ(shop()->getCmccOrderNo(), "cm-42");
    // The caption is refreshed when the shop is drawn, so one frame has to pass before it is read.
    frame();
    // 60 s from the request; waiting for a slow reply may have taken whole seconds of the clock.
    const int waited = (TimeManager::singleton()->RunTick() - asked) / 1000;
    // atoi reads the leading digits of the caption and stops at the first other character. If 2 s
    // went by while waiting, 58 to 60 is accepted.
    const int shown = std::atoi(shop()->getAuthCodeCaption()->getCaption());
    EXPECT_LE(shown, 60);
    EXPECT_GE(shown, 60 - waited);

    // Same number within 60 s: refused; another number: sent at once.
    askCode();
    EXPECT_EQ(hint(), "请休息一下，稍后再获取验证码");
    box(2)->setInputText("13900139000");
    askCode();
    // The refused attempt did not reach the server, so this request is the second one counted. Had
    // the refusal been sent too, the count would be reached too early and the phone check below
    // would be unreliable.
    ASSERT_TRUE(waitFor("cmccorder", 2));
    EXPECT_EQ(shop()->getPaymentPhone(), "13900139000");

    // A full 60 s passes after the second request, so the countdown is over whatever time the
    // replies took, and the button's normal caption returns.
    advance(60000);
    frame();
    EXPECT_STREQ(shop()->getAuthCodeCaption()->getCaption(), "获取验证码");
}

// Unlike the other carrier, the order number in the request is made by the client, while the reply
// brings a second one, "wo-77", which is the one kept and sent in the SMS.
TEST_F(CarrierTest, UnicomOrderIsSignedAndSendsTheSms) {
    open("wobill");
    EXPECT_STREQ(shop()->getCmccPayHint()->getCaption(), "购买5万金币,将花费5.50元,由中国联通代扣,并需要发送一条验证短信");
    box(2)->setInputText("13800138000");
    askCode();
    ASSERT_TRUE(waitFor("woorder", 1));
    auto q = carrierQueries("woorder")[0];
    std::string order = param(q, "orderid");
    EXPECT_FALSE(order.empty());
    EXPECT_EQ(param(q, "goods"), "210");
    // Whole yuan: 550 fen is 5.
    EXPECT_EQ(param(q, "price"), "5");
    // The order is client order number, phone, goods id, price, soft code, salt. There is no token
    // here; the order number varies instead and is taken from the request.
    EXPECT_EQ(param(q, "sign"), md5(order + "13800138000" + "210" + "5" + "soft-wobill" + kSalt));
    EXPECT_EQ(shop()->getUnicomOrderNo(), "wo-77");
    // Calling back() on an empty vector is undefined, so the test has to stop here if the host was
    // not called.
    ASSERT_FALSE(provider_.voidCalls.empty());
    // The text ends in the server's order number, so the SMS can go out only after the reply has
    // been read.
    EXPECT_EQ(provider_.voidCalls.back(), "smsUnicom:wo&11111111-2222-3333-4444-555555555555&soft-wobill&wo-77");
}

TEST_F(CarrierTest, ARefusedOrderShowsTheServerTextAndKeepsNothing) {
    setCarrierReply("cmccorder", "0|暂不支持");
    open("cmccbill");
    // The shop outlives a test and may still hold an earlier order number, so the check is for
    // "unchanged" and not for "empty".
    const std::string before = shop()->getCmccOrderNo();
    box(2)->setInputText("13800138000");
    askCode();
    ASSERT_TRUE(waitFor("cmccorder", 1));
    EXPECT_EQ(boxText(), "暂不支持");
    EXPECT_EQ(shop()->getCmccOrderNo(), before);
}

// changePhone replaces the number after the code was requested, so the confirmation no longer
// matches the order.
struct ConfirmCase {
    const char* name;
    const char* code;
    bool changePhone;
    const char* hint;
};

class ConfirmRefusals : public CarrierTest, public ::testing::WithParamInterface<ConfirmCase> {};

// A code is requested first in each case, so a refusal comes from the confirmation checks and not
// from a missing order.
TEST_P(ConfirmRefusals, NothingIsVerified) {
    const ConfirmCase& c = GetParam();
    open("cmccbill");
    box(2)->setInputText("13800138000");
    askCode();
    ASSERT_TRUE(waitFor("cmccorder", 1));
    box(3)->setInputText(c.code);
    if (c.changePhone) box(2)->setInputText("13900139000");
    shop()->onSurePay(nullptr, engine::Vec2());
    EXPECT_EQ(hint(), c.hint);
    frames(5);
    EXPECT_EQ(hits("/carrier/cmccverify"), 0);
}

// The third case has a valid six-digit code, which leaves the changed number as the reason for its
// refusal. Five and seven digits cover both sides of the required length.
INSTANTIATE_TEST_SUITE_P(Carrier, ConfirmRefusals,
                         ::testing::Values(ConfirmCase{"FiveDigits", "12345", false, "请输入6位验证码"},
                                           ConfirmCase{"SevenDigits", "1234567", false, "请输入6位验证码"},
                                           ConfirmCase{"NumberChanged", "123456", true, "手机号码已更改，请重新获取验证码。"}),
                         [](const ::testing::TestParamInfo<ConfirmCase>& i) { return std::string(i.param.name); });

TEST_F(CarrierTest, TheHostCodeIsVerifiedAndTheNumberRemembered) {
    open("cmccbill");
    box(2)->setInputText("13800138000");
    askCode();
    ASSERT_TRUE(waitFor("cmccorder", 1));
    // The code is placed in the member first and the call then moves it into box 3, as the next
    // check shows. The order matters because the call itself carries no code.
    shop()->m_sCMCCAuthCode = "654321";
    shop()->setCMCCAuthCode(nullptr);
    EXPECT_EQ(box(3)->getInputText(), "654321");
    shop()->onSurePay(nullptr, engine::Vec2());
    ASSERT_TRUE(waitFor("cmccverify", 1));
    auto q = carrierQueries("cmccverify")[0];
    EXPECT_EQ(param(q, "phone"), "13800138000");
    EXPECT_EQ(param(q, "orderid"), "cm-42");
    EXPECT_EQ(param(q, "code"), "654321");
    EXPECT_EQ(boxText(), "充值成功");
    EXPECT_FALSE(shop()->getCMCCPanel()->isVisible());
    // Success clears the code box, so a used code is not offered again when the panel reopens, and
    // stores the phone number.
    EXPECT_EQ(box(3)->getInputText(), "");
    EXPECT_EQ(UIConfig::readStr("sPayMoblleNum", ""), "13800138000");
}

// The server's own text, "验证码错误", is not shown; the fixed failure text is. A refused order behaves
// the other way round. The panel stays open so the player can try again.
TEST_F(CarrierTest, AFailedVerificationShowsTheFailureBox) {
    setCarrierReply("woverify", "0|验证码错误");
    open("wobill");
    box(2)->setInputText("13800138000");
    askCode();
    ASSERT_TRUE(waitFor("woorder", 1));
    box(3)->setInputText("111111");
    shop()->onSurePay(nullptr, engine::Vec2());
    ASSERT_TRUE(waitFor("woverify", 1));
    EXPECT_EQ(boxText(), kFailedBox);
    EXPECT_TRUE(shop()->getCMCCPanel()->isVisible());
}

// Showing the keyboard moves the panel's back to 500 - box y - back y, and hiding it restores the
// old position. For a box at 212 that is 288 - y; for a box at 500 the back is left where it is.
// The starting y is read first because each step is compared with it.
TEST_F(CarrierTest, AKeyboardForAHighBoxLeavesThePanel) {
    open("cmccbill");
    LWindow* back = shop()->getCMCCBack();
    const float y = back->getPositionY();
    box(2)->setPositionY(500);
    shop()->onEdboxShow(box(2)->getTextField());
    EXPECT_EQ(back->getPositionY(), y);
    shop()->onEdboxHide(box(2)->getTextField());
    EXPECT_EQ(back->getPositionY(), y);
    box(2)->setPositionY(212);
    shop()->onEdboxShow(box(2)->getTextField());
    EXPECT_EQ(back->getPositionY(), 500 - 212 - y);
    shop()->onEdboxHide(box(2)->getTextField());
    EXPECT_EQ(back->getPositionY(), y);
}

// The parameter is the screen height. GoogleTest sets it before it constructs the fixture, so
// GetParam() can be used in the constructor. Pixels are switched on because the test takes a
// screenshot.
class CarrierPixels : public CarrierTest, public ::testing::WithParamInterface<int> {
protected:
    CarrierPixels() : CarrierTest(GetParam(), true) {}
};

TEST_P(CarrierPixels, TheQuickModePanelIsSeen) {
    // A quick purchase keeps the mall hidden; the panel shows it (goods shop hidden).
    shop()->loadPayItems();
    shop()->QuickPayWithGoods("web", 1);
    ASSERT_TRUE(shop()->m_bQuickMode);
    ASSERT_FALSE(mall()->isVisible());
    // The selection is made by hand and not with open(), which would show the mall; here the mall
    // has to be hidden until onBuyCMCCItem() brings it up.
    PAYCHANNEL* c = channel("cmccbill");
    ASSERT_NE(c, nullptr);
    shop()->m_sSelChannelKey = "cmccbill";
    shop()->m_nSelGoodsId = 200;
    shop()->onBuyCMCCItem(c, c->goods[0]);
    EXPECT_TRUE(mall()->isVisible());
    EXPECT_FALSE(gameShop()->isVisible());
    frames(2);
    std::string path = dir_.file("carrier.png");
    ASSERT_TRUE(director_->screenshot(path));
    support::PngImage image;
    ASSERT_TRUE(image.load(path));
    // The panel's back covers (130, 60) to (830, 480) of the centred design area, the mall's
    // back shows at its left.
    const float oy = (height_ - 540) / 2.0f;
    // The extra height is split evenly above and below the design area: oy is 0, 50 and 90 for
    // heights 540, 640 and 720. The first sample lies 10 units inside the panel's corner, the
    // second 30 units to the left of its edge.
    engine::Color4B inside = image.atDesign(140, 70 + oy, 960, height_);
    engine::Color4B outside = image.atDesign(100, 300 + oy, 960, height_);
    EXPECT_TRUE(support::colorNear(inside, engine::Color4B(60, 40, 30, 255), 12)) << support::describe(inside);
    EXPECT_TRUE(support::colorNear(outside, engine::Color4B(40, 60, 90, 255), 12)) << support::describe(outside);
    // Closing the panel in quick mode also hides the mall and the shop, since both were shown just
    // for the panel.
    shop()->onWCmccClose(nullptr, engine::Vec2());
    EXPECT_FALSE(mall()->isVisible());
    EXPECT_FALSE(shop()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Carrier, CarrierPixels, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
} // namespace shop_test

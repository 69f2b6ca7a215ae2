// The holder and its common actions: creation, links (nothing dials or texts before OK), banner
// texts, quick pay without goods, the mall's tabs, prices, revive texts, the waiting indicator
// and pictures by URL from a local HTTP server.
#include "SharedWindowsFixture.h"

#include <fstream>

#include <functional>

#include "COMMANDITEM.h"
#include "CommonLayout.h"
#include "FileAPI.h"
#include "GameScene.h"
#include "HttpServer.h"
#include "LButton.h"
#include "LImage.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "Login/SceneLogin.h"
#include "PriceText.h"
#include "Shop/WMall.h"
#include "Shop/WShop.h"
#include "UIConfig.h"
#include "WMsgBanner.h"
#include "WMsgBox.h"
#include "WWaiting.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"

namespace corewin_test {

// Every run's text of a rich text, in order.
std::string shownText(LRichText* text) {
    // Runs and lines are joined with nothing between them, so a text that wrapped in the box still
    // compares equal to its one-line source string.
    std::string out;
    for (const auto& line : text->getLines())
        for (const COMMANDITEM* item : line) out += item->text;
    return out;
}

namespace {

// Works on the shared holder: click() starts an action as a rich text would, box() gives the
// confirmation it may raise, and press() answers that through a real tap.
class Actions : public SharedWindowsTest {
protected:
    WMsgBox* box() const { return layout()->m_pMsgBox; }
    // The item lives on the stack and goes straight to the holder's handler with a null sender, so
    // a link can be tried without laying out or tapping any rich text.
    void click(uint8_t type, const std::string& command) {
        COMMANDITEM item;
        item.type = type;
        item.command = command;
        layout()->onRichTextItemClicked(nullptr, &item);
    }
    // The frames run before the centre is read, so a button whose window has just been shown or is
    // still moving is tapped where it stands after them.
    void press(LButton* button) {
        frames(8);
        engine::Vec2 c = centreOf(button);
        tap(c.x, c.y);
    }
};

TEST_F(Actions, TheHolderIsMadeOnceWithItsStartupWindows) {
    CommonLayout* again = CommonLayout::singleton();
    EXPECT_EQ(again, layout());
    EXPECT_NE(layout()->m_pMsgBox, nullptr);
    EXPECT_NE(layout()->m_pMsgBoxInput, nullptr);
    EXPECT_NE(layout()->m_pMerchantDlg, nullptr);
    // Still null right after start-up, unlike its neighbours, so code that reaches for this window
    // has to expect null.
    EXPECT_EQ(layout()->m_pRelive, nullptr);
    // "boHasLeaderboard" is 1 in every layout.
    EXPECT_TRUE(layout()->hasLeaderboard);
    EXPECT_NE(layout()->m_pLeaderboard, nullptr);
    EXPECT_EQ(layout()->goldName, "金币");
    EXPECT_EQ(layout()->loveName, "爱心点");
    // The shipped head pictures: ten a sex, the first two VIP.
    EXPECT_EQ(layout()->facePath, "pic/iphone/face/");
    EXPECT_EQ(layout()->faceCount, 10);
    EXPECT_EQ(layout()->vipFaceCount, 2);
    // The shops are drawn inside the mall's panel.
    ASSERT_NE(layout()->m_pMall, nullptr);
    EXPECT_EQ(layout()->getShop()->getParent(), layout()->m_pMall->getPanel());
    EXPECT_FALSE(layout()->m_pMall->isVisible());
}

// ---- links ----------------------------------------------------------------------------------

struct LinkCase {
    const char* name;
    uint8_t type;
    // What the link carries: an address, a number, or for an SMS the number and the body with an
    // ampersand between them.
    const char* command;
    // What the confirmation shows (empty: no confirmation).
    const char* asks;
    // Read only when asks is not empty; rows without a confirmation leave it false.
    bool pressOK;
    // The complete list of host calls expected at the end, written as kind:payload, with
    // number|body as the payload of an SMS. Empty means that the host must not be called.
    std::vector<std::string> calls;
};

class Links : public Actions, public ::testing::WithParamInterface<LinkCase> {};

// An SMS command is cut at the ampersand: "10086&CXYE" must reach the host as sms:10086|CXYE,
// while a bare "10086" leaves nothing after the bar. The row with <C=255 in its number expects the
// whole question, so a number taken for markup and dropped from the shown text would fail.
const LinkCase kLinks[] = {
    {"UrlWithoutSchemeGetsHttp", RICH_URL, "www.example.com/a?b=1", "", false, {"url:http://www.example.com/a?b=1"}},
    {"HttpsUrlOpensUnchanged", RICH_URL, "https://example.com/x", "", false, {"url:https://example.com/x"}},
    {"HttpUrlOpensUnchanged", RICH_URL, "http://example.com", "", false, {"url:http://example.com"}},
    {"TelDialsOnlyAfterOk", RICH_TEL, "4008001234", "4008001234", true, {"tel:4008001234"}},
    {"TelCancelledDialsNothing", RICH_TEL, "4008001234", "4008001234", false, {}},
    {"TelNumberWithATagOpenerShowsAsText", RICH_TEL, "12<C=255", "拨打电话12<C=255？", true, {"tel:12<C=255"}},
    {"SmsSendsTheBodyAfterOk", RICH_SMS, "10086&CXYE", "10086", true, {"sms:10086|CXYE"}},
    {"SmsWithoutAmpersandHasAnEmptyBody", RICH_SMS, "10086", "10086", true, {"sms:10086|"}},
    {"SmsCancelledSendsNothing", RICH_SMS, "10086&CXYE", "CXYE", false, {}},
    {"OtherTypesDoNothing", RICH_TEXT, "x", "", false, {}},
};

TEST_P(Links, ActOnlyAsTheUserSays) {
    const LinkCase& c = GetParam();
    click(c.type, c.command);
    // An empty asks marks the links that act at once or do nothing; for these the box must stay
    // closed.
    if (*c.asks) {
        // Nothing reaches the host before the answer.
        EXPECT_TRUE(host_.calls.empty());
        ASSERT_TRUE(box()->isVisible());
        // A substring is enough here, because most rows give just the part of the question that
        // comes from the command.
        EXPECT_NE(shownText(box()->getMsg()).find(c.asks), std::string::npos) << shownText(box()->getMsg());
        press(c.pressOK ? box()->getOKButton() : box()->getCancelButton());
        EXPECT_FALSE(box()->isVisible());
    } else {
        EXPECT_FALSE(box()->isVisible());
    }
    // Comparing the whole vector also catches a call made twice or an extra one of another kind.
    EXPECT_EQ(host_.calls, c.calls);
}

// GoogleTest builds the test names from these strings, so each row needs a unique name made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RichTextLinks, Links, ::testing::ValuesIn(kLinks),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// The same box serves both questions. The link is clicked while the first is still open, so the OK
// that follows must answer the confirmation: the number is dialled and the first asker hears
// nothing.
TEST_F(Actions, ATelLinkInsideTheMessageBoxGivesWayToTheConfirmation) {
    struct Asker {
        int calls = 0;
        void onAnswer(LControl*) { ++calls; }
    } asker;
    box()->showMsg("<TEL=95555>客服</>", true, true, &asker, &Asker::onAnswer);
    click(RICH_TEL, "95555");
    press(box()->getOKButton());
    EXPECT_EQ(asker.calls, 0);
    EXPECT_EQ(host_.calls, std::vector<std::string>{"tel:95555"});
}

// ---- banner ---------------------------------------------------------------------------------

struct BannerCase {
    const char* name;
    const char* in;
    const char* out;
};

// Derives from GoogleTest's class directly: cleanBannerText is called without an object, so these
// cases need no windows.
class Banner : public ::testing::TestWithParam<BannerCase> {};

// Times are seconds. 3600 gives 1 hour 00 minutes 00 seconds, and -90 loses its sign and gives 1
// minute 30. 59 still shows 00 minutes, and 86400 shows one day followed by minutes and seconds,
// with no hours part. Other attributes inside a time tag go with it. " 5" counts as no digits, so
// that tag vanishes without leaving a time.
const BannerCase kBanners[] = {
    {"ColourBeforeTimeTag", "<C=255>冠军赛</>将在<TIME=3600 C=65280>后开始", "<C=255>冠军赛</>将在1小时00分00秒后开始"},
    {"NegativeTimeBecomesADuration", "剩余<TIME=-90>", "剩余01分30秒"},
    {"TwoTimeTags", "<TIME=59>和<TIME=86400>", "00分59秒和1天00分00秒"},
    {"TimeTagWithoutCloseStopsOnlyThatStep", "<MATCH=7>决赛</>开始\\<TIME=30", "赛</>开始<TIME=30"},
    {"TimeTagWithoutDigitsIsRemoved", "a<TIME=>b<TIME= 5>c<TIME=x>d", "abcd"},
    {"BackslashesGo", "一\\二\\\\三", "一二三"},
    {"PlainTextStays", "欢迎光临", "欢迎光临"},
};

TEST_P(Banner, CleansServerTexts) {
    EXPECT_EQ(CommonLayout::cleanBannerText(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(BannerTexts, Banner, ::testing::ValuesIn(kBanners),
                         [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

TEST_F(Actions, BannerMessagesAreQueuedCleaned) {
    // Emptied first, so that the message added next is the current one.
    layout()->m_pMsgBanner->clearMsg();
    layout()->addBannerMsg("今日\\<TIME=-60>");
    ASSERT_NE(layout()->m_pMsgBanner, nullptr);
    EXPECT_EQ(layout()->m_pMsgBanner->getCurrentMsg(), "今日01分00秒");
    layout()->m_pMsgBanner->clearMsg();
}

// Here the replacement contains the pattern: a search that started again at the inserted "XX"
// would find X forever. An empty pattern would match at every position, so it must leave the text
// as it is.
TEST(StringReplace, GoesOnAfterEachInsertedText) {
    std::string text = "aXbXc";
    CommonLayout::string_replace(text, "X", "XX");
    EXPECT_EQ(text, "aXXbXXc");
    CommonLayout::string_replace(text, "", "y");
    EXPECT_EQ(text, "aXXbXXc");
}

// ---- prices ---------------------------------------------------------------------------------

TEST(Price, FenShowAsYuanWithTwoDecimals) {
    // Amounts below one yuan keep their leading zeros (5 becomes 0.05), a negative one carries a
    // single sign in front (-150 becomes -1.50), and the last is the largest 32-bit signed value.
    const std::pair<long long, const char*> cases[] = {
        {199, "1.99"}, {600, "6.00"}, {5, "0.05"}, {0, "0.00"}, {-150, "-1.50"}, {2147483647, "21474836.47"}};
    for (const auto& c : cases) EXPECT_EQ(yuanText(c.first), c.second) << c.first;
}

// ---- quick pay and the mall -----------------------------------------------------------------

constexpr const char* kOfficialOffer = "您目前游戏版本不包含支付功能，需要更新至官方版本进行游戏么？";

TEST_F(Actions, QuickPayWithoutGoodsFallsBackToTheOfficialOfferOnlyWhenAsked) {
    sellNothing();
    // With false as the last argument nothing may open: neither the box nor the mall, and the
    // hall's action must not be logged either.
    layout()->QuickPay(3, 0, false);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_FALSE(layout()->m_pMall->isVisible());
    EXPECT_EQ(log_.countContaining("SceneHall::onReLoginClick"), 0u);

    layout()->QuickPay(3, 0, true);
    ASSERT_TRUE(box()->isVisible());
    EXPECT_EQ(shownText(box()->getMsg()), kOfficialOffer);
    // The offer also leaves the download address with the login scene, taken from the
    // configuration.
    EXPECT_EQ(SceneLogin::singleton()->newVersionUrl, UIConfig::configText("update", "officialDownUrl"));
    // Without this the comparison above would also pass with both sides empty.
    EXPECT_FALSE(SceneLogin::singleton()->newVersionUrl.empty());
    // Both calls log their pay point, the one that showed nothing included.
    EXPECT_EQ(log_.countContaining("qpid = 3"), 2u);
}

// Point 0 takes a path of its own: even with false as the last argument the hall's action runs,
// exactly once, and no box opens.
TEST_F(Actions, QuickPayPointZeroWithoutGoodsRunsTheHallsBackAction) {
    layout()->QuickPay(0, 0, false);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(log_.countContaining("SceneHall::onReLoginClick"), 1u);
}

TEST_F(Actions, QuickPayButtonTaggedHundredNeverFallsBack) {
    sellNothing();
    LButton* buy = LButton::create();
    // This tag stays at 14 for both presses, so the engine tag alone makes the difference: 100
    // keeps the box closed, 0 lets the offer appear.
    buy->setQVTag(14);
    buy->setTag(100);
    layout()->QuickPay(buy, engine::Vec2());
    EXPECT_FALSE(box()->isVisible());
    buy->setTag(0);
    layout()->QuickPay(buy, engine::Vec2());
    EXPECT_TRUE(box()->isVisible());
    buy->release();
}

TEST_F(Actions, MallTabComesFromTheEngineTag) {
    sellNothing();
    LButton* button = LButton::create();
    button->setTag(2);
    layout()->onBtnMallCLick(button, engine::Vec2());
    EXPECT_TRUE(layout()->m_pMall->isVisible());
    EXPECT_EQ(layout()->m_pMall->getTab(), 2);
    layout()->m_pMall->setVisible(false);
    // Outside 0 to 2: past the pay-channel check, then tab 0.
    button->setTag(5);
    layout()->onBtnMallCLick(button, engine::Vec2());
    EXPECT_EQ(layout()->m_pMall->getTab(), 0);
    // The mall's own recharge tab then finds no channel and offers the official build.
    EXPECT_TRUE(layout()->m_pMall->isVisible());
    EXPECT_TRUE(box()->isVisible());
    // Box and mall are hidden again so that the checks after the next click show what that click
    // did.
    box()->setVisible(false);
    layout()->m_pMall->setVisible(false);
    // No sender, or tag -1: tab 0 in a build that cannot sell.
    button->setTag(-1);
    layout()->onBtnMallCLick(button, engine::Vec2());
    EXPECT_FALSE(layout()->m_pMall->isVisible());
    EXPECT_TRUE(box()->isVisible());
    button->release();
}

TEST_F(Actions, ReviveResultsShowTheirTexts) {
    // Result 9 is tried first and 0 second; each call must replace the text in the same box. After
    // the success there is nothing to refuse, so the cancel button is hidden.
    layout()->hideReliveMsg(9);
    EXPECT_EQ(shownText(box()->getMsg()), "复活失败，您被淘汰了！");
    layout()->hideReliveMsg(0);
    EXPECT_EQ(shownText(box()->getMsg()), "复活成功，请等待系统配桌后继续游戏。");
    EXPECT_FALSE(box()->getCancelButton()->isVisible());
}

// ---- waiting indicator ----------------------------------------------------------------------

TEST_F(Actions, WaitingJoinsTheRunningSceneOnceAndKeepsItsPopIn) {
    EXPECT_FALSE(layout()->isWaiting());
    LUIManager* manager = scene()->getUIManager();
    // Counted before the first call: after two calls the manager may hold just one control more.
    size_t before = manager->getControls().size();
    layout()->showWaiting("正在连接", true);
    ASSERT_NE(layout()->m_pWaiting, nullptr);
    EXPECT_TRUE(manager->hasControl(layout()->m_pWaiting));
    EXPECT_TRUE(layout()->isWaiting());
    EXPECT_EQ(LControl::getModalWindow(), layout()->m_pWaiting);
    // Read before three more frames pass and compared after the second call. A second call that
    // started the window anew would change it, while the text and the dimming do have to follow
    // that call.
    int shown = layout()->m_pWaiting->getShowTime();
    frames(3);
    layout()->showWaiting("请稍候", false);
    EXPECT_EQ(manager->getControls().size(), before + 1);
    EXPECT_EQ(layout()->m_pWaiting->getShowTime(), shown);
    EXPECT_FALSE(layout()->m_pWaiting->isDim());
    EXPECT_EQ(shownText(layout()->m_pWaiting->getMsg()), "请稍候");
    // A message box over the indicator stays modal when the indicator goes.
    box()->showMsg("x", true, false);
    layout()->hideWaiting();
    EXPECT_FALSE(layout()->isWaiting());
    EXPECT_EQ(LControl::getModalWindow(), box());
    manager->delControl(layout()->m_pWaiting);
}

// ---- slide-in hint and range test ----------------------------------------------------------

TEST_F(Actions, TheHintSlidesInFromTheBottomStaysAndGoesBack) {
    LWindow* hint = layout()->m_pMsgHint;
    ASSERT_NE(hint, nullptr);
    // A table scene holds it in its window manager.
    scene()->getUIManager()->addControl(hint);
    EXPECT_FALSE(hint->isVisible());
    // Arguments as the steps below show them: held for 4 s, after a delay of 3 s, from the bottom.
    // With a second for each slide the whole run takes 3 + 1 + 4 + 1 = 9 s.
    layout()->showMsgHint("金币不足", 4, 3, false);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FLOAT_EQ(hint->getPositionY(), -45);
    // Frames of 100 ms, so the checks fall at 2.9 s (still waiting), 4.1 s (just arrived), 8.0 s
    // (end of the hold) and 9.2 s (back again). Changing one count shifts all the checks after it.
    frames(29, 100);  // the 3 s delay
    EXPECT_NEAR(hint->getPositionY(), -45, 1);
    frames(12, 100);  // in for 1 s
    EXPECT_NEAR(hint->getPositionY(), -5, 1);
    frames(39, 100);  // held 4 s
    EXPECT_NEAR(hint->getPositionY(), -5, 1);
    frames(12, 100);  // out for 1 s
    EXPECT_NEAR(hint->getPositionY(), -45, 1);
    // Sliding out only moves the window; it stays visible below the screen's edge.
    EXPECT_TRUE(hint->isVisible());
    // From the top it starts just above the screen.
    layout()->showMsgHint("x", 4, 0, true);
    EXPECT_FLOAT_EQ(hint->getPositionY(), height_ + 5);
    // The second hint has just begun its run, so its actions are stopped before the window is
    // hidden and leaves the manager.
    hint->stopAllActions();
    hint->setVisible(false);
    scene()->getUIManager()->delControl(hint);
}

TEST_F(Actions, RangeTestAroundTheAnchor) {
    LButton* node = LButton::create();
    node->setContentSize(engine::Size(100, 40));
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Points are relative to the anchor, here the middle of a 100 by 40 node, so the range is 50
    // to either side and 20 up or down. The edges tried are outside: (49, 19) is in, (50, 0) and
    // (0, -20) are not.
    const std::pair<engine::Vec2, bool> cases[] = {
        {{0, 0}, true}, {{49, 19}, true}, {{-49, -19}, true}, {{50, 0}, false}, {{0, -20}, false}, {{-60, 0}, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that left it unwritten would
        // fail.
        bool inside = !c.second;
        layout()->checkUsefulRange(node, c.first, &inside);
        EXPECT_EQ(inside, c.second) << c.first.x << "," << c.first.y;
    }
    node->release();
}

// ---- pictures by URL ------------------------------------------------------------------------

const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b,
    0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Serves one good picture and one missing one from a local server and counts the requests, which
// lets a test tell a download from a read of the cached file.
class Pictures : public Actions {
protected:
    Pictures() {
        // Both routes are registered before the server starts.
        server_.server().Get("/pics/red.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            // The length is passed explicitly because the bytes contain zeros, at which a plain C
            // string would end.
            res.set_content(std::string(reinterpret_cast<const char*>(kPng), sizeof kPng), "image/png");
        });
        server_.server().Get("/pics/gone.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.status = 404;
        });
        server_.start();
        image_ = LImage::create();
    }
    ~Pictures() override { image_->release(); }
    // Delivers the answers of the requests in flight.
    void settle() {
        // Waiting and dispatching repeat until nothing is pending, so a request started by an
        // answer's own handler is waited for too.
        engine::HttpClient* http = engine::HttpClient::getInstance();
        while (http->getPendingCount() > 0) {
            http->waitForResponses(5000);
            http->dispatchResponses();
        }
    }
    support::HttpServer server_;
    // Atomic because the server's handlers count on their own threads while the test reads it.
    std::atomic<int> hits_{0};
    LImage* image_ = nullptr;
};

TEST_F(Pictures, AFetchedPictureIsCachedAndThenReadFromDisk) {
    std::string url = server_.url("/pics/red.png");
    // The cached name is the prefix followed by the last part of the address: "actpic" and
    // "red.png" give actpicred.png.
    std::string local = dir_.file("actpicred.png");
    EXPECT_EQ(CommonLayout::getLocalPathByUrl(url, "actpic"), local);
    layout()->loadImgFromUrl(url.c_str(), image_, "actpic");
    settle();
    EXPECT_EQ(hits_.load(), 1);
    EXPECT_EQ(dir_.read("actpicred.png"), std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    EXPECT_EQ(image_->getTextureSize().width, 3);
    LImage* second = LImage::create();
    // Same address and prefix with a fresh image: the hit count must stay at 1 while the picture
    // still gets its size, so it came from the file.
    layout()->loadImgFromUrl(url.c_str(), second, "actpic");
    settle();
    EXPECT_EQ(hits_.load(), 1);
    EXPECT_EQ(second->getTextureSize().height, 2);
    second->release();
}

TEST_F(Pictures, AMissingPictureIsIgnored) {
    layout()->loadImgFromUrl(server_.url("/pics/gone.png").c_str(), image_, "actpic");
    settle();
    // One hit shows that the request really went out, so the absent file is due to the 404 and not
    // to a refused address.
    EXPECT_EQ(hits_.load(), 1);
    EXPECT_FALSE(FileAPI::fileExists(dir_.file("actpicgone.png").c_str()));
}

TEST_F(Pictures, UnfitAddressesAreRefused) {
    EXPECT_EQ(CommonLayout::getLocalPathByUrl("no-slash.png", "actpic"), "");
    EXPECT_EQ(CommonLayout::getLocalPathByUrl("http://h/dir/", "actpic"), "");
    // Refused even with an empty prefix, where the name would otherwise be the parent directory
    // itself.
    EXPECT_EQ(CommonLayout::getLocalPathByUrl("http://h/..", ""), "");
    // The limit from both sides: with the six letters of "actpic", 94 more make a name of 100
    // characters, which is refused, and 93 make 99, which is accepted.
    EXPECT_EQ(CommonLayout::getLocalPathByUrl("http://h/" + std::string(94, 'a'), "actpic"), "");
    EXPECT_NE(CommonLayout::getLocalPathByUrl("http://h/" + std::string(93, 'a'), "actpic"), "");
    // A null address and an unfit one must both return before a request is queued, hence the
    // pending count of zero.
    layout()->loadImgFromUrl(nullptr, image_, "actpic");
    layout()->loadImgFromUrl("no-slash.png", image_, "actpic");
    EXPECT_EQ(engine::HttpClient::getInstance()->getPendingCount(), 0u);
}

} // namespace
} // namespace corewin_test

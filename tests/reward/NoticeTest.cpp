// The notice board: the notice tab built from the login scene's notices, the operation button,
// the gift tab's buttons and activity row, the announced show times on the client's clock, the
// login scene's notice answer, and the once-a-day first-charge offer when it closes in the hall.
#include <gtest/gtest.h>

#include <ctime>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "Login/SceneLogin.h"
#include "Packets/AllPackets.h"
#include "Reward/WActivity.h"
#include "Reward/WLoginGift.h"
#include "Reward/WNotice.h"
#include "RewardFixture.h"
#include "SceneManager.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "Shop/WBag.h"
#include "WMsgBox.h"
#include "engine/HttpClient.h"

namespace corewin_test {
// Declared here without a header; the definition has to come from another source of the same test
// program at link time.
std::string shownText(LRichText* text);
}

namespace reward_test {
namespace {

// Stands in for the platform side and keeps each page request as "address|title|flag", with the
// flag written as 1 or 0, so a test can compare a whole request as one string.
class NoticeHost : public shop_test::ProviderHost {
public:
    void WebBrowser(const char* address, const char* title, bool flag) override {
        pages.push_back(std::string(address) + "|" + title + "|" + (flag ? "1" : "0"));
    }
    std::vector<std::string> pages;
};

// The two views come out differently in the board's text: view 1 gives a coloured title, view 0 a
// title that links to url. op is what the operation button does when this notice is the last one.
NOTICEITEM notice(int id, int view, int op, const std::string& title, const std::string& text, const std::string& url) {
    NOTICEITEM n;
    n.id = id;
    n.view = view;
    n.op = op;
    n.title = title;
    n.text = text;
    n.url = url;
    return n;
}

// The board, the login scene and its notices are shared by the tests, so they are cleared both
// before and after each one. A test may switch scenes or move the clock; the destructor returns to
// the fixture's scene.
class Notice : public RewardTest {
protected:
    Notice() {
        HostBridge::install(&host_);
        reset();
        login()->notices.clear();
    }
    ~Notice() override {
        reset();
        login()->notices.clear();
        if (SceneManager::scene() != scene()) show(scene());
        // host_ is a member and dies right after this body, so the bridge must be handed back here
        // or it would keep a pointer to a destroyed host.
        HostBridge::install(&provider_);
    }
    void reset() {
        WNotice* b = board();
        b->setShowTime("");
        b->setVisible(false);
        // With 0 the next showNotice() builds its text from the login scene's notices; a value
        // left by an earlier test would keep that test's text and button.
        b->m_nNoticeBuilt = 0;
        b->m_nOperate = 0;
        b->m_nShowType = 0;
        b->m_nShownByTimer = 0;
        b->m_sUrl.clear();
        layout()->m_pBag->setVisible(false);
        layout()->m_pLoginGift->setVisible(false);
    }
    WNotice* board() const { return layout()->m_pNotice; }
    static SceneLogin* login() { return SceneLogin::singleton(); }
    // Calls the handler the button belongs to: the operation and close buttons share
    // onBtnCloseClick, the others go to onBtnClicked. As no touch is simulated, a disabled or
    // hidden button still reaches its handler, which is why tests check isEnabled() separately.
    void press(LControl* c) {
        ASSERT_NE(c, nullptr);
        if (c == board()->getOpButton() || c == board()->getCloseButton()) board()->onBtnCloseClick(c, engine::Vec2());
        else board()->onBtnClicked(c, engine::Vec2());
    }
    // Today's local date at a time of day, as seconds since the epoch, and the clock set to it.
    std::time_t today(int hour, int minute, int second = 0) {
        // The date is taken from the simulated clock, not the system's, so the result agrees with
        // what the board sees.
        std::time_t base = static_cast<std::time_t>(now_.tv_sec);
        std::tm t = *std::localtime(&base);
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        // -1 lets mktime work out daylight saving for the new time of day; the flag copied from
        // the base time could shift the result by an hour.
        t.tm_isdst = -1;
        return std::mktime(&t);
    }
    // Microseconds are zero, so 10-second ticks fall on whole seconds and the window limits can be
    // worked out exactly.
    void setClockTo(std::time_t t) { now_ = timeval{static_cast<time_t>(t), 0}; }
    // "y.m.d.h.min" of today.
    std::string showTime(int hour, int minute) {
        // tm_year counts from 1900 and tm_mon from 0, hence the additions: 20:00 on 1 January 2030
        // becomes "2030.1.1.20.0". Nothing is padded and seconds are left out.
        std::time_t t = today(hour, minute);
        std::tm c = *std::localtime(&t);
        char text[40];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d.%d", c.tm_year + 1900, c.tm_mon + 1, c.tm_mday, hour, minute);
        return text;
    }

    NoticeHost host_;
};

// Notices are listed by id, not in the order they were added: 3 comes before 7. Each gives a title
// line and a text line, so the empty text of 7 leaves the blank line at the end. As 7 is the last,
// its op 2 becomes the button's.
TEST_F(Notice, TheNoticeTabListsColouredAndLinkNoticesAndTheLastDecidesTheButton) {
    login()->notices[7] = notice(7, 0, 2, "新活动", "", "http://example.invalid/7");
    login()->notices[3] = notice(3, 1, 0, "维护", "今晚<C=$FF0000>维护</>", "");
    board()->showNotice();
    EXPECT_EQ(board()->noticeMarkup(),
              "<C=$00FFFF>维护</>\n今晚<C=$FF0000>维护</>\n<URL=http://example.invalid/7>新活动</>\n\n");
    EXPECT_EQ(board()->m_nOperate, 2);
    EXPECT_EQ(board()->m_nShowType, 0);
    EXPECT_TRUE(board()->isVisible());
    EXPECT_TRUE(board()->getNoticeTab()->isChecked());
    EXPECT_FALSE(board()->getGiftTab()->isChecked());
    EXPECT_TRUE(board()->getNoticeBack()->isVisible());
    EXPECT_FALSE(board()->getGiftPanel()->isVisible());
    // The text stays as built until the login scene announces new notices.
    login()->notices[9] = notice(9, 1, 1, "later", "", "");
    board()->showNotice();
    // A rebuilt text would end with notice 9 and give 1, so 2 shows that the earlier text was
    // kept.
    EXPECT_EQ(board()->m_nOperate, 2);
    press(board()->getOpButton());
    // Operation 2 opens the bag and leaves the board open behind it.
    EXPECT_TRUE(layout()->m_pBag->isVisible());
    EXPECT_TRUE(board()->isVisible());
}

// With nothing to list, no notice sets an operation; m_nOperate stays at the 0 from reset(), and
// the button merely closes the board.
TEST_F(Notice, WithoutNoticesTheTabSaysSoAndTheButtonCloses) {
    board()->showNotice();
    EXPECT_EQ(board()->noticeMarkup(), "    暂无公告");
    EXPECT_EQ(corewin_test::shownText(board()->getNoticeText()), "    暂无公告");
    press(board()->getOpButton());
    EXPECT_FALSE(board()->isVisible());
    EXPECT_FALSE(layout()->m_pBag->isVisible());
}

struct AddressCase {
    // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
    // or underscores.
    const char* name;
    std::string url;
    bool opens;
};

class NoticeAddress : public Notice, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(NoticeAddress, OnlyWebAddressesAreOpened) {
    // Operation 3 makes the button open the notice's own address, and as the single notice it is
    // also the last one.
    login()->notices[1] = notice(1, 0, 3, "链接", "", GetParam().url);
    board()->showNotice();
    // Emptied after the board is shown, so the comparison covers the press alone.
    host_.calls.clear();
    press(board()->getOpButton());
    if (GetParam().opens)
        EXPECT_EQ(host_.calls, std::vector<std::string>{"url:" + GetParam().url});
    else
        EXPECT_TRUE(host_.calls.empty());
    // Whether the address is opened or refused, the board stays up.
    EXPECT_TRUE(board()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Board, NoticeAddress,
                         ::testing::Values(AddressCase{"Http", "http://example.invalid/news", true},
                                           AddressCase{"Https", "https://example.invalid/news", true},
                                           AddressCase{"Script", "javascript:alert(1)", false},
                                           AddressCase{"File", "file:///etc/passwd", false},
                                           AddressCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<AddressCase>& i) { return i.param.name; });

TEST_F(Notice, TheGiftTabButtonsOutsideTheLoginScene) {
    board()->showFreeGift();
    EXPECT_TRUE(board()->getGiftTab()->isChecked());
    EXPECT_FALSE(board()->getNoticeTab()->isChecked());
    EXPECT_TRUE(board()->getGiftPanel()->isVisible());
    EXPECT_FALSE(board()->getNoticeBack()->isVisible());
    // Pressing this button later logs the same number as "qpid = 8", which ties the log line to
    // the tag.
    EXPECT_EQ(board()->getPickButton(0)->getQVTag(), 8);
    EXPECT_FALSE(board()->getLoginGiftText()->isVisible());

    press(board()->getPickButton(1));
    EXPECT_TRUE(layout()->m_pLoginGift->isVisible());
    std::vector<uint8_t> body;
    press(board()->getPickButton(2));
    ASSERT_TRUE(sent(Packets::Id::CSDoFastPlay, body));
    EXPECT_EQ(body, std::vector<uint8_t>{0});
    press(board()->getPickButton(0));
    EXPECT_EQ(startup_test::countLines(log_, "qpid = 8"), 1u);
    // The same button asks for a login in the login scene; here, in the fixture's scene, that
    // message must not come.
    EXPECT_FALSE(msgText() == "请先登录游戏!");
    // The tabs switch the board.
    board()->onCbTabClick(board()->getNoticeTab(), engine::Vec2());
    EXPECT_TRUE(board()->getNoticeBack()->isVisible());
    board()->onCbTabClick(board()->getGiftTab(), engine::Vec2());
    EXPECT_TRUE(board()->getGiftPanel()->isVisible());
}

TEST_F(Notice, InTheLoginSceneQuickPayAndQuickStartAskForALogin) {
    show(login());
    ASSERT_EQ(SceneManager::scene(), login());
    // Operation 2 would open the bag in another scene, so a closed board and a hidden bag at the
    // end show that the login scene overrides it.
    login()->notices[1] = notice(1, 0, 2, "包裹", "", "");
    board()->showNotice();
    for (int i : {0, 2}) {
        // Hidden before each press, so the message box left by the first button cannot pass for
        // the second one's.
        layout()->m_pMsgBox->setVisible(false);
        press(board()->getPickButton(i));
        EXPECT_TRUE(msgShown()) << i;
        EXPECT_EQ(msgText(), "请先登录游戏!") << i;
    }
    layout()->m_pMsgBox->setVisible(false);
    std::vector<uint8_t> body;
    EXPECT_FALSE(sent(Packets::Id::CSDoFastPlay, body, 100));
    EXPECT_EQ(startup_test::countLines(log_, "qpid = 8"), 0u);
    // The operation button only closes here.
    press(board()->getOpButton());
    EXPECT_FALSE(board()->isVisible());
    EXPECT_FALSE(layout()->m_pBag->isVisible());
}

// ---- the activity row ------------------------------------------------------------------------

std::string act(int id, int best, int status) {
    // The url element holds just "p" and the id; it ends up behind "&page=" in the login address,
    // so activity 2 opens page=p2.
    return "<act><id>" + std::to_string(id) + "</id><title>活动" + std::to_string(id) + "</title><tdate>今天</tdate><desc>说明" +
           std::to_string(id) + "</desc><op>0</op><pic></pic><status>" + std::to_string(status) + "</status><url>p" +
           std::to_string(id) + "</url><isbest>" + std::to_string(best) + "</isbest></act>";
}

// Puts a fresh activity window with addresses on the test web server in place of the layout's own,
// so feeds and opened pages stay within the test.
class NoticeActivity : public Notice {
protected:
    NoticeActivity() {
        engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
        // The addresses are written before create(), so the new window finds them even if it reads
        // its section while being built. The login address ends in "page=" and is completed by the
        // activity's url.
        engine::ValueMap* s = LControl::getSectionByKey(box, "wActivity");
        (*s)["xmlurl"] = engine::Value(rewardWeb_.url("/activity/feed") + "?channel=%s&game=%d&carrier=%d");
        (*s)["loginurl"] = engine::Value(rewardWeb_.url("/activity/login") + "?chrid=%d&token=%s&page=");
        centre_ = WActivity::create();
        saved_ = layout()->m_pActivity;
        layout()->m_pActivity = centre_;
    }
    ~NoticeActivity() override {
        // The layout gets its own window back before the fixture gives up its reference, so it is
        // not left pointing to a released one.
        layout()->m_pActivity = saved_;
        centre_->release();
    }
    // Prepares the answer, requests it, waits for it to arrive and then opens the gift tab, which
    // fills the row from the new list. If the wait fails, the tab is not opened and the test goes
    // on with the old row.
    void feed(const std::string& body) {
        answer("/activity/feed", body);
        centre_->httpRequest(3, 0);
        ASSERT_TRUE(settle());
        board()->showFreeGift();
    }
    WActivity* centre_ = nullptr;
    WActivity* saved_ = nullptr;
};

TEST_F(NoticeActivity, TheRowShowsTheFirstBestActivityAndOpensIt) {
    feed("<acts>" + act(1, 0, 1) + act(2, 1, 1) + act(3, 1, 1) + "</acts>");
    EXPECT_STREQ(board()->getActivityTitle()->getCaption(), "活动2");
    EXPECT_EQ(corewin_test::shownText(board()->getActivityDetail()), "说明2");
    // The tag is the activity's position in the feed, counted from 0, not its id: activity 2 is
    // second, so 1. Activity 3 is also marked best but comes later.
    EXPECT_EQ(board()->getActivityButton()->getTag(), 1);
    EXPECT_TRUE(board()->getActivityButton()->isEnabled());
    press(board()->getActivityButton());
    // ASSERT rather than EXPECT, since the next lines read pages[0].
    ASSERT_EQ(host_.pages.size(), 1u);
    EXPECT_NE(host_.pages[0].find("/activity/login?chrid=7001&token="), std::string::npos);
    EXPECT_NE(host_.pages[0].find("&page=p2|活动中心|1"), std::string::npos);

    // A feed without a best activity leaves the row as it was.
    feed("<acts>" + act(4, 0, 1) + "</acts>");
    EXPECT_STREQ(board()->getActivityTitle()->getCaption(), "活动2");
    EXPECT_TRUE(board()->getActivityButton()->isEnabled());

    // No activity at all: the row says so and its button is off.
    feed("<acts></acts>");
    EXPECT_EQ(corewin_test::shownText(board()->getActivityDetail()), "暂无活动，敬请期待!");
    EXPECT_FALSE(board()->getActivityButton()->isEnabled());
}

// The row is filled before the scene changes, so there is a best activity to open and the scene
// alone makes the press do nothing.
TEST_F(NoticeActivity, InTheLoginSceneTheActivityButtonOpensNothing) {
    feed("<acts>" + act(1, 1, 1) + "</acts>");
    show(login());
    press(board()->getActivityButton());
    EXPECT_TRUE(host_.pages.empty());
}

// ---- show times ------------------------------------------------------------------------------

struct TimeCase {
    const char* name;
    // The clock when the times are set.
    int hour, minute, second;
    // Hour and minute of today, in the order they are joined with "-" into one show time text.
    std::vector<std::pair<int, int>> times;
    // Whether a timer runs straight after setShowTime(), before the first tick.
    bool scheduled;
    // The 10-second tick (from 1) at which the board opens, 0 for never.
    int opensAt;
};

class ShowTime : public Notice, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(ShowTime, TheBoardOpensOnceInItsWindow) {
    const TimeCase& c = GetParam();
    // The clock is set before the times are given, as setShowTime() decides by the current time
    // whether to start a timer.
    setClockTo(today(c.hour, c.minute, c.second));
    std::string text;
    for (const auto& t : c.times) text += (text.empty() ? "" : "-") + showTime(t.first, t.second);
    board()->setShowTime(text);
    EXPECT_EQ(board()->isTimerScheduled(), c.scheduled);
    int opened = 0, openings = 0;
    // 40 ticks of 10 s cover 400 s, well past the latest expected opening at tick 13. Each frame
    // moves the clock as well as the timer.
    for (int tick = 1; tick <= 40; ++tick) {
        frame(10000);
        if (board()->isVisible()) {
            if (!opened) opened = tick;
            ++openings;
            EXPECT_TRUE(board()->getNoticeTab()->isChecked());
            // Hidden again at once, so that a second opening would be counted in openings instead
            // of blending into the first.
            board()->setVisible(false);
        }
    }
    EXPECT_EQ(opened, c.opensAt);
    EXPECT_EQ(openings, c.opensAt ? 1 : 0);
    // Whatever happened, the timer has ended.
    EXPECT_FALSE(board()->isTimerScheduled());
}

// One time opens within 59 s before it: at tick 12, 19:59:00, 60 s remain, and at tick 13 there
// are 50. Two times open anywhere between them, so 21:00:10 fits 20:00 to 22:00 on the first tick.
// In the last case 21:59:55 is inside the window and starts the timer, but the first tick at
// 22:00:05 is already past it.
INSTANTIATE_TEST_SUITE_P(
    Board, ShowTime,
    ::testing::Values(
        // 19:57:00 + 13 ticks = 19:59:10, the first tick within 59 s of 20:00.
        TimeCase{"OneTime", 19, 57, 0, {{20, 0}}, true, 13},
        TimeCase{"TwoTimesInside", 21, 0, 0, {{20, 0}, {22, 0}}, true, 1},
        TimeCase{"ThreeTimesNeverStart", 21, 0, 0, {{20, 0}, {21, 30}, {22, 0}}, false, 0},
        TimeCase{"OneTimePast", 20, 5, 0, {{20, 0}}, false, 0},
        // The window passes before the first tick: the timer then ends unopened.
        TimeCase{"TwoTimesPassedBeforeTheFirstTick", 21, 59, 55, {{21, 59}, {22, 0}}, true, 0}),
    [](const ::testing::TestParamInfo<TimeCase>& i) { return i.param.name; });

TEST_F(Notice, AMissedWindowEndsTheTimer) {
    setClockTo(today(19, 58, 0));
    board()->setShowTime(showTime(20, 0));
    ASSERT_TRUE(board()->isTimerScheduled());
    // The device slept past the window.
    setClockTo(today(20, 5, 0));
    frame(10000);
    EXPECT_FALSE(board()->isVisible());
    EXPECT_FALSE(board()->isTimerScheduled());
    EXPECT_EQ(startup_test::countLines(log_, "timer"), 1u);
}

TEST_F(Notice, ShortItemsAreSkippedAndANewPlanReplacesTheOld) {
    setClockTo(today(19, 0, 0));
    board()->setShowTime(showTime(20, 0) + "-2030.1.1.20");
    EXPECT_EQ(board()->m_vShowTimes.size(), 1u);
    // The second item has four parts instead of five and is not stored, yet it still keeps a timer
    // from starting: the same 20:00 given alone below does start one.
    EXPECT_FALSE(board()->isTimerScheduled());
    // Values that are no calendar date are skipped too.
    std::vector<long long> times;
    // Month 13 does not exist, and the next text has a year so low that taking 1900 from it would
    // overflow an int. Neither leaves a usable time, hence false; in the third text the good item
    // is kept despite the bad one.
    EXPECT_FALSE(WNotice::readShowTimes("2030.13.1.20.0", times));
    EXPECT_FALSE(WNotice::readShowTimes("-2147483648.1.1.20.0", times));
    EXPECT_TRUE(WNotice::readShowTimes("x.1.1.1-2030.1.1.20.0", times));
    EXPECT_EQ(times.size(), 1u);
    board()->setShowTime(showTime(20, 0));
    ASSERT_TRUE(board()->isTimerScheduled());
    board()->setShowTime(showTime(21, 0));
    EXPECT_TRUE(board()->isTimerScheduled());
    EXPECT_EQ(board()->m_vShowTimes, std::vector<long long>{static_cast<long long>(today(21, 0))});
    frame(10000);
    // One frame gives one "timer" line, so a single timer is running; one left over from the 20:00
    // plan would have added a second.
    EXPECT_EQ(startup_test::countLines(log_, "timer"), 1u);
}

// ---- the login scene's notices ---------------------------------------------------------------

TEST_F(Notice, NewNoticesFromTheLoginSceneOpenTheGiftTabAndPlanTheTimedOne) {
    setClockTo(today(12, 0, 0));
    // Ids 5 and 6 must count as new, so the last id seen is put back to 0.
    UIConfig::singeton()->lastNoticeId = 0;
    // Marks the text as already built. That notice 6 appears further down shows that the login
    // scene's answer cleared this mark.
    board()->m_nNoticeBuilt = 1;
    setFeed("notices", "<?xml version=\"1.0\"?><notices>"
                       "<notice><id>5</id><type>4</type><time>" + showTime(20, 0) + "</time><title>定时</title><url></url>"
                       "<view>1</view><text>t</text><op>0</op></notice>"
                       "<notice><id>6</id><type>3</type><time></time><title>礼包</title><url></url>"
                       "<view>1</view><text>g</text><op>1</op></notice></notices>");
    // The request goes through the real client to the test server and comes back to the login
    // scene's own callback, so parsing and the board's reaction are tested together. The answer
    // arrives later, hence the wait for the board to show.
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(web_.url("/feed/notices"));
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setResponseCallback(login(), &SceneLogin::onHttpGetNoticeCompleted);
    ASSERT_TRUE(engine::HttpClient::getInstance()->send(request));
    ASSERT_TRUE(until([this] { return board()->isVisible(); }));
    EXPECT_TRUE(board()->getGiftTab()->isChecked());
    // The type comes from notice 6, while the timed notice 5 does not open the board now but
    // starts the timer for 20:00, eight hours ahead.
    EXPECT_EQ(board()->m_nShowType, 3);
    EXPECT_TRUE(board()->isTimerScheduled());
    // The new notices are built at the next notice tab.
    board()->showNotice();
    EXPECT_NE(board()->noticeMarkup().find("礼包"), std::string::npos);
    // Both notices are listed, and 6 is last by id, so its op decides the button.
    EXPECT_EQ(board()->m_nOperate, 1);
}

// ---- closing in the hall ---------------------------------------------------------------------

struct CloseCase {
    const char* name;
    bool inHall;
    bool buttonShown;
    // First-charge panels seen after two closes.
    int panels;
};

class NoticeClose : public Notice, public ::testing::WithParamInterface<CloseCase> {};

// Two closes on the same day may bring the offer once at most. It needs both the hall as the
// current scene and its first-charge button visible; the stored day then blocks the second close.
TEST_P(NoticeClose, TheFirstChargeOfferComesOnceADay) {
    const CloseCase& c = GetParam();
    // 0 stands for no offer yet, so the first close is free to show it.
    UIConfig::writeInt("lastShouChong", 0);
    SceneHall* hall = SceneHall::singleton();
    if (c.inHall) show(hall);
    LButton* firstCharge = hall->getButton("btnShouChong");
    ASSERT_NE(firstCharge, nullptr);
    firstCharge->setVisible(c.buttonShown);
    int panels = 0;
    for (int i = 0; i < 2; ++i) {
        // Hidden before each close, so a panel left open by the first is not counted again.
        hall->getShouChong()->setVisible(false);
        board()->showFreeGift();
        press(board()->getCloseButton());
        EXPECT_FALSE(board()->isVisible());
        if (hall->getShouChong()->isVisible()) ++panels;
    }
    EXPECT_EQ(panels, c.panels);
    // The day is stored when the offer was shown; in the other cases it stays 0, so a close
    // elsewhere does not use up the day's offer.
    EXPECT_EQ(UIConfig::readInt("lastShouChong", 0), c.panels ? TimeManager::singleton()->GetDayTime() : 0);
    hall->getShouChong()->setVisible(false);
    // The hall outlives the test, so its button and panel are left hidden for the next one.
    firstCharge->setVisible(false);
}

INSTANTIATE_TEST_SUITE_P(Board, NoticeClose,
                         ::testing::Values(CloseCase{"InTheHall", true, true, 1},
                                           CloseCase{"ButtonHidden", true, false, 0},
                                           CloseCase{"AnotherScene", false, true, 0}),
                         [](const ::testing::TestParamInfo<CloseCase>& i) { return i.param.name; });

} // namespace
} // namespace reward_test

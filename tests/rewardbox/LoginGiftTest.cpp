// The sign-in window against a local HTTP server in a temporary writable directory: the
// signed request texts, the month state and the accumulated-days panel, the query, list and
// pick replies (including pages and failures), the day cache, the tutorial, and a month on
// screen at three heights.
#include "SharedWindowsFixture.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>
#include <tinyxml2.h>

#include "COMMANDITEM.h"
#include "CommonLayout.h"
#include "GameScene.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "Md5.h"
#include "Player.h"
#include "PlayerManager.h"
#include "LCheckBox.h"
#include "Reward/WLoginGift.h"
#include "Reward/WNotice.h"
#include "Screenshot.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WGameGuidelines.h"
#include "WMsgBox.h"
#include "engine/FileUtils.h"

namespace rewardbox_test {
namespace {

// Every run's text of a rich text, in order.
std::string shownText(LRichText* text) {
    std::string out;
    for (const auto& line : text->getLines())
        for (const COMMANDITEM* item : line) out += item->text;
    return out;
}

// The ampersand and the space both need escaping in a URL, so this id shows whether the request is
// encoded while its signature is taken over the raw text.
const char* kDevice = "dev&1 x";

class DeviceHost : public corewin_test::RecordingHost {
public:
    Text getDeviceId() override { return std::string(kDevice); }
};

// params holds the decoded values, target the request line's path and query as they were sent; the
// encoding can only be checked on the latter.
struct Seen {
    std::string path;
    std::multimap<std::string, std::string> params;
    std::string target;
};

// The state text is one digit per day of the month, a comma, then one digit per accumulated-days
// level. The number of day digits sets the length of the month.
std::string month(const std::string& days, const std::string& levels) { return days + "," + levels; }

class LoginGift : public corewin_test::SharedWindowsTest {
protected:
    // The window belongs to the shared layout and outlives each test, so everything a test depends
    // on is set here: the device id, the routes, the day cache, the player and the service
    // addresses.
    explicit LoginGift(int height = 540, bool pixels = false) : SharedWindowsTest(height, pixels) {
        HostBridge::install(&device_);
        for (const char* path : {"/q", "/p", "/l"}) {
            // The handler runs on a thread of the server while the test runs frames on its own, so
            // seen_ and replies_ are touched only under the mutex. The request is recorded before
            // the reply is chosen.
            web_.server().Get(path, [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back({req.path, req.params, req.target});
                // A path without a prepared reply gets an empty entry here and so answers with an
                // empty body. The text "404" is a marker for the status and is not sent as a body.
                const std::string& body = replies_[req.path];
                if (body == "404") res.status = 404;
                else res.set_content(body, "text/plain");
            });
        }
        web_.start();
        // Clears the stored day of the list; otherwise a list saved by an earlier test on the same
        // day would be read and the expected list request would not come.
        UIConfig::writeInt(WLoginGift::cacheKey().c_str(), 0);
        PlayerManager* players = PlayerManager::Singleton();
        players->clearOtherPlayer();
        // A player left by an earlier test is removed first, so that the new one with character id
        // 4321 is the one whose id the requests carry.
        if (Player* me = PlayerManager::Myself()) players->delPlayer(me);
        Packets::CLIENTUSER user{};
        user.userId = 9;
        user.gold = 1000;
        players->newPlayer(&user)->setChrId(4321);
        point(web_.url("/q"), web_.url("/p"), web_.url("/l"));
        gift()->setVisible(false);
        // The window may still be registered from an earlier test, so it is added only when
        // absent. The message box is raised after it and therefore lies on top.
        if (!scene()->getUIManager()->hasControl(gift())) scene()->getUIManager()->addControl(gift());
        scene()->getUIManager()->bringToFront(gift());
        scene()->getUIManager()->bringToFront(layout()->m_pMsgBox);
    }
    // Puts the shared window back to a hidden, unsigned month of 28 days with no level taken, so
    // that the next test does not inherit a signed day.
    ~LoginGift() override {
        gift()->setVisible(false);
        gift()->m_bPickedToday = false;
        gift()->analyzeState(month(std::string(28, '0'), "0000"));
        // The bridge holds a pointer to device_, which is destroyed with this object, so it must
        // be detached here.
        HostBridge::install(nullptr);
    }
    // The shipped section with the service addresses given.
    void point(const std::string& q, const std::string& p, const std::string& l) {
        // The section is copied by value and changed in the copy; the shared dictionary keeps the
        // shipped addresses. The window then reads the copy through a dictionary of its own.
        engine::ValueMap section = *LControl::getSectionByKey(
            LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "wLoginGift");
        section["signAddr"] = engine::Value(q);
        section["pickAddr"] = engine::Value(p);
        section["xmlAddr"] = engine::Value(l);
        engine::ValueMap dict;
        dict["wLoginGift"] = engine::Value(section);
        gift()->readFromPlist(&dict, "wLoginGift");
    }
    void reply(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = body;
    }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    int hits(const std::string& path) {
        int n = 0;
        for (const Seen& s : seen()) n += s.path == path;
        return n;
    }
    // Runs at least one frame before the first check, then keeps going for up to five seconds of
    // real time. The short sleep gives the server and network threads time to run.
    bool until(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            frame();
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Frames until the request count of the path reached n and its reply was handled.
    bool answered(const std::string& path, int n) {
        // The count rises when the server gets the request, which is before the client has the
        // reply. The 20 further frames, with at least 40 ms of sleep between them, leave time for
        // the reply to arrive and be handled.
        if (!until([&] { return hits(path) >= n; })) return false;
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frame();
        }
        return true;
    }
    static std::string param(const Seen& s, const char* key) {
        auto it = s.params.find(key);
        return it == s.params.end() ? std::string("<none>") : it->second;
    }
    static std::string salt() { return LPlistReader::getString(*UIConfig::sharedConfig(), "requestSalt"); }
    // The values follow from the day so that entries differ: day 6 gets goldtype 1 (6 % 5) and num
    // 600.
    static std::string giftList(const std::vector<int>& days) {
        std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
        for (int d : days)
            x += "<goods><inday>" + std::to_string(d) + "</inday><goldtype>" + std::to_string(d % 5) + "</goldtype><num>" +
                 std::to_string(d * 100) + "</num><windex>10001</windex></goods>";
        return x + "</list>";
    }
    WLoginGift* gift() { return layout()->m_pLoginGift; }

    DeviceHost device_;
    support::HttpServer web_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::map<std::string, std::string> replies_;
};

TEST_F(LoginGift, TheQueryIsSignedOverTheRawDeviceId) {
    reply("/q", "0|3|" + month("1100" + std::string(24, '0'), "0000"));
    gift()->httpRequest(0, 0, 0);
    ASSERT_TRUE(answered("/q", 1));
    const Seen q = seen()[0];
    EXPECT_EQ(param(q, "op"), "0");
    EXPECT_EQ(param(q, "chrid"), "4321");
    EXPECT_EQ(param(q, "gid"), "53");
    EXPECT_EQ(param(q, "plat"), "2");
    EXPECT_EQ(param(q, "mac"), kDevice);
    EXPECT_EQ(param(q, "type"), "<none>");
    const std::string rnd = param(q, "rnd");
    ASSERT_EQ(rnd.size(), 14u + 1 + rnd.substr(15).size()) << rnd;
    // The value is a head of 14 characters, an underscore at index 14 and a tail of free length.
    EXPECT_EQ(rnd[14], '_');
    // The four literals join into "04321532": operation, character, gid and plat without
    // separators. Then follow rnd, the unescaped device id and the salt; a query has no type, so
    // none is signed.
    EXPECT_EQ(param(q, "auth"), test_md5::hex("0" "4321" "53" "2" + rnd + kDevice + salt()));
    // Encoded on the way: the "&" of the device id does not split the query.
    EXPECT_EQ(q.target.find("dev&1"), std::string::npos) << q.target;
    // Cutting off the length of the base address leaves the path "/q". A result of 0 from rfind
    // with position 0 means the target starts with this text, which also fixes the order of the
    // parameters.
    EXPECT_EQ(q.target.rfind(web_.url("/q").substr(web_.url("").size()) + "?op=0&chrid=4321&gid=53&plat=2&rnd=", 0), 0u)
        << q.target;
    // Neither the salt nor the finished signature may show up in the log.
    for (const std::string& line : log_.lines()) {
        EXPECT_EQ(line.find(salt()), std::string::npos) << line;
        EXPECT_EQ(line.find(param(q, "auth")), std::string::npos) << line;
    }
}

// The sender decides the kind of pick: the pick button gives type 1, a null sender type 0. Unlike
// in a query, the type is part of the signed text, between the device id and the salt.
TEST_F(LoginGift, PickKindsAndTheWaitingIndicator) {
    gift()->analyzeState(month("0" + std::string(27, '0'), "0000"));
    reply("/p", "0|x|" + month(std::string(28, '0'), "0000") + "|还不能领取");
    gift()->onBtnPickClick(gift()->getPickButton(), engine::Vec2());
    EXPECT_TRUE(layout()->isWaiting());
    ASSERT_TRUE(answered("/p", 1));
    EXPECT_FALSE(layout()->isWaiting());
    Seen p = seen()[0];
    EXPECT_EQ(param(p, "type"), "1");
    const std::string rnd = param(p, "rnd");
    EXPECT_EQ(param(p, "auth"), test_md5::hex("1" "4321" "53" "2" + rnd + kDevice + "1" + salt()));
    // The first reply carried a message and opened the box; it is put away before the second pick.
    // The server's count goes on, so the second request is number 2.
    layout()->m_pMsgBox->setVisible(false);
    gift()->onBtnPickClick(nullptr, engine::Vec2());
    ASSERT_TRUE(answered("/p", 2));
    EXPECT_EQ(param(seen()[1], "type"), "0");
}

TEST_F(LoginGift, OnlyTodaysOpenTileTakesTouches) {
    // The query reply is a flag, the day of the month and the month state. A flag of 0 means
    // today's reward is already taken; here it is 5, so day 5 is still open.
    reply("/q", "5|5|" + month("1111" + std::string(24, '0'), "0000"));
    reply("/l", giftList({1, 2, 3, 4, 5, 6}));
    gift()->httpRequest(0, 0, 0);
    ASSERT_TRUE(answered("/l", 1));
    EXPECT_EQ(gift()->getToday(), 5);
    // Tiles count from 0, so index 4 is day 5. Day 4 is signed and past and turns grey, while day
    // 6 keeps its full colour although it cannot be touched yet.
    EXPECT_TRUE(gift()->tileAt(4)->isCanTouch());
    EXPECT_FALSE(gift()->tileAt(3)->isCanTouch());
    EXPECT_FALSE(gift()->tileAt(5)->isCanTouch());
    EXPECT_EQ(gift()->tileAt(3)->getColor(), engine::Color3B(128, 128, 128));
    EXPECT_EQ(gift()->tileAt(4)->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(gift()->tileAt(5)->getColor(), engine::Color3B(255, 255, 255));
}

struct StateCase {
    const char* name;
    std::string state;
    bool parsed;
    int days, run;
    std::string counter;
    bool pick;
    int mark;
};

class MonthState : public LoginGift, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MonthState, SetsTheCounterAndThePickButton) {
    const StateCase& c = GetParam();
    // Starts from a month of 30 days with only the first signed. The rejected text in the last
    // case expects exactly these values, 30 days and a run of 1.
    gift()->analyzeState(month("1" + std::string(29, '0'), "0000"));
    EXPECT_EQ(gift()->analyzeState(c.state), c.parsed);
    gift()->showList();
    EXPECT_EQ(gift()->getDays(), c.days);
    EXPECT_EQ(gift()->getLongestRun(), c.run);
    EXPECT_STREQ(gift()->getContinuousLabel()->getCaption(), c.counter.c_str());
    // The button, the availability flag and the mark have to agree: while a level can be picked
    // the button is enabled and the mark hidden, otherwise the reverse.
    EXPECT_EQ(gift()->getPickButton()->isEnabled(), c.pick);
    EXPECT_EQ(gift()->isAccumAvailable(), c.pick);
    EXPECT_EQ(gift()->getContinuousMark()->isVisible(), !c.pick);
    // The fourth level has no fixed number of days: its threshold is the length of the month, 4
    // for "1101" and 31 for a full month of 31 digits.
    EXPECT_EQ(gift()->getThreshold(3), c.days);
    (void)c.mark;
}

// The counter shows the longest run against the threshold of the first level not yet taken. "1101"
// has three signed days but a run of 2, so 2/7; "0111111100" has a run of 7, which opens the first
// level. With "1110" only the fourth level is left, so 31 signed days show 31/31. Once no level is
// left the counter falls back to 7 and the button is off, however long the run.
INSTANTIATE_TEST_SUITE_P(
    Reward, MonthState,
    ::testing::Values(StateCase{"FourDaysRunOfTwo", month("1101", "0000"), true, 4, 2, "2/7 天", false, 0},
                      StateCase{"TheFourthLevelIsTheWholeMonth", month(std::string(31, '1'), "1110"), true, 31, 31,
                                "31/31 天", true, 3},
                      StateCase{"EveryLevelTakenShowsLevelZero", month(std::string(9, '1'), "1111"), true, 9, 9, "9/7 天",
                                false, 0},
                      StateCase{"AMissingLevelDigitCountsAsTaken", month(std::string(14, '1'), "1"), true, 14, 14,
                                "14/7 天", false, 0},
                      StateCase{"SevenDaysOfferTheFirstLevel", month("0111111100", "0000"), true, 10, 7, "7/7 天", true, 0},
                      // No comma: the digits are gone, the days stay; missing digits read as 0.
                      StateCase{"WithoutACommaIgnored", "1111", false, 30, 1, "1/7 天", false, 0}),
    [](const ::testing::TestParamInfo<StateCase>& i) { return std::string(i.param.name); });

// Day 45 lies outside the 28 days, so today becomes 0 and no tile matches it. The flag of 0 still
// counts as taken, and the tiles stay white and closed, even the two signed ones.
TEST_F(LoginGift, AQueryOfATakenDayOutsideTheMonthLeavesNoToday) {
    reply("/q", "0|45|" + month("11" + std::string(26, '0'), "0000"));
    reply("/l", giftList({1, 2}));
    gift()->httpRequest(0, 0, 0);
    ASSERT_TRUE(answered("/l", 1));
    EXPECT_TRUE(gift()->m_bPickedToday);
    EXPECT_EQ(gift()->getToday(), 0);
    for (int i = 0; i < 28; ++i) {
        EXPECT_EQ(gift()->tileAt(i)->getColor(), engine::Color3B(255, 255, 255)) << i;
        EXPECT_FALSE(gift()->tileAt(i)->isCanTouch()) << i;
    }
}

TEST_F(LoginGift, DaysPastTheMonthAreDroppedButNotPast31) {
    gift()->analyzeState(month(std::string(28, '0'), "0000"));
    tinyxml2::XMLDocument doc;
    doc.Parse(giftList({1, 28, 29, 30, 31, 32}).c_str());
    // In a month of 28 days the entries for 29, 30 and 31 are dropped. Day 32 stays, because the
    // cut covers only the days up to 31.
    EXPECT_EQ(gift()->loadGoodsListFromXML(&doc), 1);
    std::vector<int> days;
    for (const GOODS& g : gift()->getGoods()) days.push_back(g.inday);
    EXPECT_EQ(days, (std::vector<int>{1, 28, 32}));
    // No goods element keeps the rewards; no root gives 0.
    tinyxml2::XMLDocument none;
    none.Parse("<list><item/></list>");
    // A document with a root but no goods still returns 1 and leaves the three rewards loaded
    // before; only the document without a root returns 0.
    EXPECT_EQ(gift()->loadGoodsListFromXML(&none), 1);
    EXPECT_EQ(gift()->getGoods().size(), 3u);
    tinyxml2::XMLDocument empty;
    EXPECT_EQ(gift()->loadGoodsListFromXML(&empty), 0);
}

TEST_F(LoginGift, TheListIsCachedForTheDay) {
    reply("/q", "3|3|" + month(std::string(28, '0'), "0000"));
    reply("/l", giftList({1, 2, 3}));
    gift()->httpRequest(0, 0, 0);
    ASSERT_TRUE(answered("/l", 1));
    // The file name and the settings key share the stem "loginxml_53", whose number is the gid
    // sent in the requests. The setting holds the day on which the list was saved, and that day
    // decides whether the file is still used.
    const std::string file = engine::FileUtils::getInstance()->getWritablePath() + "loginxml_53.dat";
    EXPECT_TRUE(std::ifstream(file).good());
    EXPECT_EQ(UIConfig::readInt("loginxml_53", 0), TimeManager::singleton()->GetDayTime());
    EXPECT_TRUE(gift()->m_bListLoaded);
    EXPECT_EQ(log_.countContaining("签到列表已保存："), 1u);
    // A second login the same day: the cache, no list request.
    gift()->httpRequest(0, 0, 0);
    // The query goes out on each login, cached list or not; only the list request is saved.
    ASSERT_TRUE(answered("/q", 2));
    EXPECT_EQ(hits("/l"), 1);
    EXPECT_EQ(log_.countContaining("读取本地保存的 签到列表: "), 1u);
    // The next day asks again.
    advance(24 * 3600 * 1000);
    gift()->httpRequest(0, 0, 0);
    ASSERT_TRUE(answered("/l", 2));
}

// The notice board's gift tab after the list: a cached list of the day always opens it; a list
// from the network hides the sign-in window and opens it only while today's reward is open.
struct GiftTabCase {
    const char* name;
    std::string query;
    bool cached;
    bool opens;
};

class GiftTab : public LoginGift, public ::testing::WithParamInterface<GiftTabCase> {};

TEST_P(GiftTab, OpensAfterTheList) {
    const GiftTabCase& c = GetParam();
    WNotice* board = layout()->m_pNotice;
    reply("/q", c.query + month(std::string(28, '0'), "0000"));
    reply("/l", giftList({1, 2, 3}));
    // A first login fills the cache. It also acts on the windows, so both are set again afterwards
    // and the checks see only the effect of the second login.
    if (c.cached) {
        gift()->httpRequest(0, 0, 0);
        ASSERT_TRUE(answered("/l", 1));
    }
    board->setVisible(false);
    gift()->setVisible(true);
    gift()->httpRequest(0, 0, 0);
    ASSERT_TRUE(answered("/q", c.cached ? 2 : 1));
    if (!c.cached) {
        ASSERT_TRUE(answered("/l", 1));
    }
    // One list request in either case: for the cached one it is the request of the login that
    // filled the cache.
    EXPECT_EQ(hits("/l"), 1);
    EXPECT_EQ(board->isVisible(), c.opens);
    if (c.opens) {
        EXPECT_TRUE(board->getGiftTab()->isChecked());
    }
    // Only a list from the network hides the sign-in window, so nothing is claimed about it in the
    // cached case.
    if (!c.cached) {
        EXPECT_FALSE(gift()->isVisible());
    }
    board->setVisible(false);
}

INSTANTIATE_TEST_SUITE_P(Notice, GiftTab,
                         ::testing::Values(GiftTabCase{"NetworkListTodayOpen", "3|3|", false, true},
                                           GiftTabCase{"NetworkListTodayTaken", "0|3|", false, false},
                                           GiftTabCase{"CachedList", "0|3|", true, true}),
                         [](const ::testing::TestParamInfo<GiftTabCase>& i) { return i.param.name; });

// An empty message means that the message box has to stay closed.
struct ReplyCase {
    const char* name;
    std::string pickReply;
    bool signedToday;
    std::string message;
};

class PickReply : public LoginGift, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PickReply, IsReadAsTheServiceMeansIt) {
    const ReplyCase& c = GetParam();
    const std::string before = month("1" + std::string(27, '0'), "0000");
    // Day 1 is signed beforehand, so a reply that is wrongly read as a state would show in its
    // digit.
    gift()->analyzeState(before);
    reply("/p", c.pickReply);
    gift()->onBtnPickClick(nullptr, engine::Vec2());
    EXPECT_TRUE(layout()->isWaiting());
    ASSERT_TRUE(answered("/p", 1));
    EXPECT_FALSE(layout()->isWaiting());
    EXPECT_EQ(gift()->m_bPickedToday, c.signedToday);
    EXPECT_EQ(layout()->m_pMsgBox->isVisible(), !c.message.empty());
    if (!c.message.empty()) {
        EXPECT_EQ(shownText(layout()->m_pMsgBox->getMsg()), c.message);
    }
    if (c.message.empty() && !c.signedToday) {
        // Nothing read: the month stays as it was.
        EXPECT_EQ(gift()->dayDigit(0), 1);
    }
}

// A reply is split at the bars into result, a second field, month state and message. Only the
// result "0" is a failure; "ok" signs the day just as "1" does. With two fields the day is signed
// but there is no message to show. The page contains bars too and begins with blanks, yet it must
// not be taken for a reply, and neither may an empty body or a 404.
INSTANTIATE_TEST_SUITE_P(
    Reward, PickReply,
    ::testing::Values(ReplyCase{"Success", "1|x|" + month("11" + std::string(26, '0'), "0000") + "|领取成功", true, "领取成功"},
                      ReplyCase{"AnyOtherTextIsSuccess", "ok|x|" + month("11" + std::string(26, '0'), "0000") + "|好", true, "好"},
                      ReplyCase{"FailureWithItsMessage", "0|x|" + month("1" + std::string(27, '0'), "0000") + "|明天再来", false,
                                "明天再来"},
                      ReplyCase{"TwoFieldsSignButShowNothing", "1|x", true, ""},
                      ReplyCase{"AnHtmlPageIsNoReply", "  <html><body>0|x|y|z</body></html>", false, ""},
                      ReplyCase{"AnEmptyBodyIsNoReply", "", false, ""},
                      ReplyCase{"NotFound", "404", false, ""}),
    [](const ::testing::TestParamInfo<ReplyCase>& i) { return std::string(i.param.name); });

TEST_F(LoginGift, ARefusedPortChangesNothingAndClosesTheIndicator) {
    // Only the query address points to a port on which nothing listens, so the connection fails
    // without any reply. The waiting indicator must close on that path as well.
    point("http://127.0.0.1:" + std::to_string(support::unusedLoopbackPort()) + "/q", web_.url("/p"), web_.url("/l"));
    gift()->httpRequest(0, 1, 0);
    EXPECT_TRUE(layout()->isWaiting());
    ASSERT_TRUE(until([this] { return !layout()->isWaiting(); }));
    EXPECT_FALSE(gift()->m_bPickedToday);
    EXPECT_EQ(hits("/l"), 0);
}

TEST_F(LoginGift, AQueryPageDoesNotSignToday) {
    reply("/q", "<!DOCTYPE html><html></html>");
    gift()->httpRequest(0, 0, 0);
    ASSERT_TRUE(answered("/q", 1));
    EXPECT_FALSE(gift()->m_bPickedToday);
    // The list is asked for only after a readable query reply, so a page in its place also stops
    // the second request.
    EXPECT_EQ(hits("/l"), 0);
    EXPECT_EQ(log_.countContaining("reply is no service reply"), 1u);
}

TEST_F(LoginGift, UnderTheTutorialItStaysHiddenAndAsksToBeShownLater) {
    WGameGuidelines* guide = WGameGuidelines::create();
    ASSERT_NE(guide, nullptr);
    // The layout's two guide pointers are swapped for the test's own window and put back before
    // that window is released. The checks in between are EXPECTs, which do not return early and so
    // cannot skip the restore.
    WGameGuidelines* kept = layout()->m_pGameGuidelines;
    LWindow* keptGuide = layout()->getGuideWindow();
    layout()->m_pGameGuidelines = guide;
    layout()->setGuideWindow(guide);
    guide->setVisible(true);
    gift()->setVisible(true);
    EXPECT_FALSE(gift()->isVisible());
    // A request to show the sign-in window while the guide is visible is not lost: the guide keeps
    // it in this flag. Once the guide is hidden the same call shows the window.
    EXPECT_TRUE(guide->m_bShowLoginGift);
    guide->setVisible(false);
    gift()->setVisible(true);
    EXPECT_TRUE(gift()->isVisible());
    layout()->m_pGameGuidelines = kept;
    layout()->setGuideWindow(keptGuide);
    guide->release();
}

TEST_F(LoginGift, WithoutItsSectionNothingIsSent) {
    // A window of its own rather than the layout's, so that the shared one keeps the addresses of
    // the test server.
    WLoginGift* bare = WLoginGift::create();
    ASSERT_NE(bare, nullptr);
    // The shipped layout has the section: a window given none keeps quiet.
    engine::ValueMap none;
    WLoginGift* other = bare;
    other->readFromPlist(&none, "wLoginGift");
    bare->release();
    EXPECT_TRUE(seen().empty());
}

class MonthPixels : public LoginGift, public ::testing::WithParamInterface<int> {
protected:
    // GetParam is static in googletest, so it can be read here although the WithParamInterface
    // base is constructed after LoginGift.
    MonthPixels() : LoginGift(GetParam(), true) {}
};

TEST_P(MonthPixels, TwoSignedDays) {
    // A month of 30 days with days 1 and 2 signed and day 3 open as today. Day 4 is thus neither
    // signed nor today, which makes it the plain tile.
    reply("/q", "3|3|" + month("11" + std::string(28, '0'), "0000"));
    reply("/l", giftList({1, 2, 3, 4, 5, 6, 7, 8}));
    gift()->httpRequest(0, 0, 0);
    ASSERT_TRUE(answered("/l", 1));
    gift()->setVisible(true);
    frames(3);
    const std::string path = dir_.file("month.png");
    ASSERT_TRUE(director_->screenshot(path));
    support::PngImage image;
    ASSERT_TRUE(image.load(path));
    const float h = static_cast<float>(GetParam());
    // Tiles are anchored at their centres.
    auto origin = [](LControl* c) {
        // The world position is that of the anchor point, so the anchor's share of the size is
        // taken off to get the lower left corner: a tile 100 wide with anchor 0.5 starts 50 to the
        // left of its position.
        engine::Vec2 p = c->getWorldPosition();
        engine::Size s = c->getContentSize();
        engine::Vec2 a = c->getAnchorPoint();
        return engine::Vec2(p.x - s.width * a.x, p.y - s.height * a.y);
    };
    auto centre = [&](LControl* c) {
        engine::Size s = c->getContentSize();
        return origin(c) + engine::Vec2(s.width / 2, s.height / 2);
    };
    // Signed days 1 and 2 carry the green mark; day 4 shows the plain tile.
    for (int i : {0, 1}) {
        engine::Vec2 p = centre(gift()->tileAt(i));
        // The point is given in design units, 960 wide and as high as the parameter, so the same
        // code serves all three heights.
        engine::Color4B c = image.atDesign(p.x, p.y, 960, h);
        EXPECT_GT(c.g, c.r) << i << " " << support::describe(c);
    }
    // Sampled 8 units in from the corner, away from the centre of the tile.
    engine::Vec2 plain = origin(gift()->tileAt(3)) + engine::Vec2(8, 8);
    engine::Color4B tile = image.atDesign(plain.x, plain.y, 960, h);
    EXPECT_TRUE(support::colorNear(tile, engine::Color4B(250, 236, 205, 255), 20)) << support::describe(tile);
    // Outside the window the veil darkens the backdrop.
    engine::Color4B veil = image.atDesign(10, 5, 960, h);
    EXPECT_TRUE(support::colorNear(veil, engine::Color4B(102, 102, 102, 255), 12)) << support::describe(veil);
}

INSTANTIATE_TEST_SUITE_P(Reward, MonthPixels, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
} // namespace rewardbox_test

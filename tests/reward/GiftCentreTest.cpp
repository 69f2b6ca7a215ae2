// The reward centre against the local HTTP server and the loopback game server: list and pick
// requests and replies, the fixed rows, their actions and the first-charge offer.
#include <gtest/gtest.h>

#include <functional>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "Md5.h"
#include "Packets/PacketCatalogue.h"
#include "Player.h"
#include "PlayerManager.h"
#include "RewardFixture.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WLeaderboard.h"
#include "Reward/WLoginGift.h"
#include "Reward/WTreasureBox.h"
#include "Shop/QuickPayment.h"
#include "Shop/WShop.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "WReliefMsgBox.h"
#include "WWaiting.h"

namespace corewin_test {
// Runs the reward centre's window against canned server replies and checks what it sends, lists
// and shows. A test registers a reply for a path, calls the window's request or button handler,
// then waits in settle() until the traffic has been handled before it reads the result. The
// fixture holds state that outlives a request, such as the layout dictionary, the relief box and
// the build type, so a test changes these before the list is fetched, because the rows are made
// from them. Larger groups of replies and row layouts run as parameter tables.
std::string shownText(LRichText* text);
}

namespace reward_test {
namespace {

// Also takes the relief box, which converts to WMsgBox, so both kinds of box are read through one
// helper.
std::string corewin_test_shown(WMsgBox* box) { return corewin_test::shownText(box->getMsg()); }

// Compared character for character, including the half-width comma and the full-width exclamation
// mark.
const char* kFailed = "加载失败,请确认网络通畅后重试！";

// A host that records the pay pages it is asked to open.
class PageHost : public shop_test::ProviderHost {
public:
    // Stores address and title as one string with a space between them. A null pointer becomes
    // empty text, since building a std::string from null is undefined.
    void WebBrowser(const char* address, const char* title, bool) override {
        pages.push_back(std::string(address ? address : "") + " " + (title ? title : ""));
    }
    // In the order they were opened, so the size tells whether a purchase has started.
    std::vector<std::string> pages;
};

// Replaces the host bridge for the length of a test and puts the shared singletons back
// afterwards, so one test's relief state or build type does not reach the next.
class GiftCentre : public RewardTest {
protected:
    // The base fixture is already built here, so this install replaces its host. A zero threshold
    // keeps the relief row out of the list until a test sets one, as the NoReliefThreshold case
    // shows.
    GiftCentre() {
        HostBridge::install(&pages_);
        saved_ = UIConfig::singeton()->verType;
        relief()->m_nThreshold = 0;
        relief()->m_btLeftToday = 0;
    }
    // The body runs while pages_ and the base's provider_ both still exist. Handing the bridge
    // back to provider_ here keeps it from pointing at pages_ once that member is destroyed.
    ~GiftCentre() override {
        UIConfig::singeton()->verType = saved_;
        relief()->m_nThreshold = 0;
        relief()->m_btLeftToday = 0;
        // The relief tests leave this flag at 1 or 2.
        relief()->setPickedFlag(0);
        QuickPayment::singleton()->resetForTest();
        HostBridge::install(&provider_);
    }
    WReliefMsgBox* relief() const { return layout()->m_pReliefMsgBox; }
    // Walks CommonBox, wGiftBagCentre, list and item in the shared dictionary. The result points
    // into that dictionary and is not a copy, so a change made through it is seen by the window
    // when it builds its rows.
    engine::ValueMap* item() const {
        engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
        return LControl::getSectionByKey(LControl::getSectionByKey(LControl::getSectionByKey(box, "wGiftBagCentre"), "list"),
                                         "item");
    }
    // Hides the fixed rows of these functions.
    void hideRows(const std::vector<std::string>& funcs) {
        // The rows are keyed gift0 to gift9. They are matched by their "func" text and not by
        // index, so a test does not depend on a row's position. Call this before list(), because a
        // list that is already built is not changed here.
        for (int i = 0; i < 10; ++i) {
            engine::ValueMap* row = LControl::getSectionByKey(item(), ("gift" + std::to_string(i)).c_str());
            // A key without a section gives an empty function name, which matches none of the
            // names the tests pass, so the null row is not written to.
            std::string f = row ? LPlistReader::getString(*row, "func") : "";
            for (const std::string& g : funcs)
                if (f == g) (*row)["boshow"] = engine::Value("0");
        }
    }
    // Operation 2 fetches the list. The reply is registered before the request goes out. A failed
    // ASSERT leaves just this helper, so the calling test carries on with its own checks.
    void list(const std::string& body) {
        answer("/giftbag/query", body);
        centre()->httpRequest(2, 1, 0);
        ASSERT_TRUE(settle());
    }
    // Operation 1 picks a bag, whose id is the third argument. As in list(), the call returns
    // after the reply has been handled.
    void pick(int bag, const std::string& body) {
        answer("/giftbag/pick", body);
        centre()->httpRequest(1, 1, bag);
        ASSERT_TRUE(settle());
    }
    // Keeps the window's own order, so comparing with an expected vector checks the sequence as
    // well as the content.
    std::vector<int> ids() {
        std::vector<int> out;
        for (const GIFTBAG& b : centre()->giftBags()) out.push_back(b.id);
        return out;
    }
    // Quick pay for point 12: goods 3 at 1.99 yuan on the web channel, notify as given.
    void quickPayFirstCharge(const std::string& notify) { quickPayGoods(12, "首充大礼包", notify); }
    // The bridge holds this object's address, which is why the destructor has to install another
    // host before the member goes.
    PageHost pages_;
    int saved_ = 0;
};

// The signature is the MD5 of the values joined without separators, then rnd, then the salt. For
// the list that is 2, 7001, 53 and 2, giving "27001532". A pick adds the bag id before rnd: 1,
// 7001, 53, 2 and 2001 give "170015322001". A changed order gives another hash.
TEST_F(GiftCentre, RequestsAreSignedOverTheirValues) {
    list("0");
    pick(2001, "1|0-1-x");
    auto q = queries("/giftbag/query");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(value(q[0], "op"), "2");
    EXPECT_EQ(value(q[0], "chrid"), "7001");
    EXPECT_EQ(value(q[0], "gid"), "53");
    EXPECT_EQ(value(q[0], "plat"), "2");
    std::string rnd = value(q[0], "rnd");
    // rnd differs from run to run, so the test checks its shape, fourteen characters before the
    // underscore, and reads the value back to compute the hash.
    ASSERT_EQ(rnd.find('_'), 14u);
    EXPECT_EQ(value(q[0], "auth"), test_md5::hex("27001532" + rnd + "salt-for-tests16"));
    auto p = queries("/giftbag/pick");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(value(p[0], "bagid"), "2001");
    EXPECT_EQ(value(p[0], "auth"), test_md5::hex("170015322001" + value(p[0], "rnd") + "salt-for-tests16"));
    // Bag 2001 leaves the mark at 0; picking bag 10002 sets it to 1.
    EXPECT_EQ(centre()->m_nFirstChargePick, 0);
}

// Operations 0 and 3 lie just outside the two known ones. Settling first gives a wrongly sent
// request time to arrive before the logs are checked.
TEST_F(GiftCentre, OtherOperationsSendNothing) {
    centre()->httpRequest(0, 1, 0);
    centre()->httpRequest(3, 1, 0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(queries("/giftbag/query").empty());
    EXPECT_TRUE(queries("/giftbag/pick").empty());
    EXPECT_FALSE(layout()->isWaiting());
}

// One reply body and what the window must hold after it. The ids and states run in parallel, and
// recommended is -1 when no entry names a game.
struct ListCase {
    const char* name;
    const char* body;
    int verType;
    std::vector<int> ids;
    std::vector<int> states;
    int recommended;
    int firstCharge;
};

class ListReplies : public GiftCentre, public ::testing::WithParamInterface<ListCase> {};

// The build type is set before the reply is handled because it decides whether the first-charge
// bag is kept. The hall's button has to follow the same flag as the window, so both are checked.
TEST_P(ListReplies, BagsAndFirstCharge) {
    const ListCase& c = GetParam();
    UIConfig::singeton()->verType = c.verType;
    list(c.body);
    EXPECT_EQ(ids(), c.ids);
    std::vector<int> states;
    for (const GIFTBAG& b : centre()->giftBags()) states.push_back(b.state);
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(centre()->m_nRecommendGame, c.recommended);
    EXPECT_EQ(centre()->m_nHasFirstCharge, c.firstCharge);
    EXPECT_EQ(SceneHall::singleton()->getButton("btnShouChong")->isVisible(), c.firstCharge == 1);
    EXPECT_FALSE(layout()->isWaiting());
    EXPECT_EQ(centre()->giftCount(), static_cast<int>(c.ids.size()));
}

// Entries are split at "|" and fields at "#". In States, "2:7" gives state 2 and game 7, then
// "2:9" replaces the game with 9. A "2" without a game counts as state 0, the same as an unknown
// state or a missing fourth field. An entry needs at least three fields to be listed.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ListReplies,
    ::testing::Values(ListCase{"NoBags", "0", 0, {}, {}, -1, 0},
                      ListCase{"States", "10002#首充#d|2001#a#b#1|2002#c#d#2:7|2003#e#f#2:9", 0, {10002, 2001, 2002, 2003},
                               {0, 1, 2, 2}, 9, 1},
                      ListCase{"CarrierBuildDropsFirstCharge", "10002#首充#d|2001#a#b", 7, {2001}, {0}, -1, 0},
                      ListCase{"TwoFieldEntriesIgnored", "2001#a|2002#b#c", 0, {2002}, {0}, -1, 0},
                      ListCase{"OtherStateIsPickable", "2001#a#b#x|2002#a#b#2", 0, {2001, 2002}, {0, 0}, -1, 0}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

class FailedReplies : public GiftCentre, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailedReplies, HideTheWindowWithTheNetworkMessage) {
    std::string body = GetParam();
    // "refused" is a marker and not a reply: the query address is moved to a port nobody listens
    // on, so the connection itself fails.
    if (body == "refused") {
        engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
        (*LControl::getSectionByKey(box, "wGiftBagCentre"))["queryaddr"] =
            engine::Value("http://127.0.0.1:" + std::to_string(support::unusedLoopbackPort()) + "/q");
    }
    // In the cases that reach the server, a good list comes first, so the failure is tested on a
    // window that has already loaded.
    list("0");
    centre()->setVisible(true);
    list(body);
    EXPECT_FALSE(centre()->isVisible());
    EXPECT_TRUE(msgShown());
    EXPECT_EQ(msgText(), kFailed);
    EXPECT_FALSE(layout()->isWaiting());
}

// Names come from the position in the value list, so both orders must stay in step. The bodies
// cannot serve as names because a test name may hold just letters, digits and underscores.
std::string failedName(const ::testing::TestParamInfo<const char*>& info) {
    static const char* const names[] = {"HtmlPage", "XmlPage", "NotFound", "EmptyBody", "RefusedPort"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Bodies, FailedReplies,
                         ::testing::Values("<html><body>502</body></html>", "  <?xml version=\"1.0\"?><a/>", "404", "",
                                           "refused"),
                         failedName);

// The state before the list is fetched and the rows expected after it. An empty string in kinds
// stands for a filler row: four real rows get one filler, three get two, and five or more get
// none.
struct RowCase {
    const char* name;
    int threshold;
    int leftToday;
    bool boardPickable;
    int mobileData;
    std::vector<std::string> hidden;
    const char* bags;
    std::vector<std::string> kinds;
    // Has a default so that the cases which don't need it can leave it out.
    bool signInListLoaded = false;
};

class FixedRows : public GiftCentre, public ::testing::WithParamInterface<RowCase> {};

// Everything the rows depend on is in place before list() builds them, so the board's reply has to
// be settled first. The relief row leads with a threshold of 200000 and 2 draws left, but moves to
// the end with 0 draws left or a threshold of 5000.
TEST_P(FixedRows, Listed) {
    const RowCase& c = GetParam();
    relief()->m_nThreshold = c.threshold;
    relief()->m_btLeftToday = static_cast<uint8_t>(c.leftToday);
    centre()->m_btMobileData = static_cast<uint8_t>(c.mobileData);
    // The seventh field says whether the weekly prize can be picked; 1 brings the wkgold row into
    // the list.
    answer("wkgold:own", std::string("12,7001,买家,0,0,0,") + (c.boardPickable ? "1" : "0"));
    layout()->queryLeaderboard();
    ASSERT_TRUE(settle());
    layout()->m_pLoginGift->m_bListLoaded = c.signInListLoaded;
    hideRows(c.hidden);
    list(c.bags);
    EXPECT_EQ(centre()->rowKinds(), c.kinds);
    // EXPECT does not leave the test on a mismatch, so this reset runs even when the rows differ.
    layout()->m_pLoginGift->m_bListLoaded = false;
}

// The shipped rows: relief, vip, play, lott, wkgold, wingold, task, guidelines, bind, login.
INSTANTIATE_TEST_SUITE_P(
    Layout, FixedRows,
    ::testing::Values(
        RowCase{"NoReliefThreshold", 0, 2, false, 0, {}, "0", {"vip", "play", "task", "guidelines", ""}},
        RowCase{"ReliefOpen", 200000, 2, false, 0, {}, "0", {"relief", "vip", "play", "task", "guidelines"}},
        RowCase{"ReliefUsedUpMovesLast", 200000, 0, false, 0, {}, "2001#a#b", {"bag", "vip", "play", "task", "guidelines", "relief"}},
        RowCase{"ReliefAboveGoldMovesLast", 5000, 2, false, 0, {}, "0", {"vip", "play", "task", "guidelines", "relief"}},
        RowCase{"WeeklyPrizePickable", 0, 0, true, 0, {}, "0", {"vip", "play", "wkgold", "task", "guidelines"}},
        RowCase{"BindWithMobileData", 0, 0, false, 1, {}, "0", {"vip", "play", "task", "guidelines", "bind"}},
        RowCase{"ThreeRowsTwoFillers", 0, 0, false, 0, {"guidelines"}, "0", {"vip", "play", "task", "", ""}},
        RowCase{"FiveRowsNoFiller", 0, 0, false, 0, {}, "2001#a#b", {"bag", "vip", "play", "task", "guidelines"}},
        RowCase{"SignInListLoaded", 0, 0, false, 0, {}, "0", {"vip", "play", "task", "guidelines", "login"}, true}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// The play row takes the treasure box's state: ready (1) offers the pick button.
TEST_F(GiftCentre, AReadyTreasureBoxOffersItsPickOnThePlayRow) {
    for (int state : {0, 1, 2}) {
        SCOPED_TRACE(state);
        // Set before list(), which builds the play row from it.
        layout()->m_pTreasureBox->m_nBoxState = static_cast<uint8_t>(state);
        list("0");
        int picks = 0;
        // A std::function, because the lambda has to call itself by name. It searches the whole
        // tree below the list and counts buttons with tag 1, so a second pick button on another
        // row would also fail the test.
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            if (auto* b = dynamic_cast<LButton*>(n)) picks += b->getQVTag() == 1;
            for (engine::Node* c : n->getChildren()) walk(c);
        };
        walk(centre()->getList());
        EXPECT_EQ(picks, state == 1 ? 1 : 0);
    }
    layout()->m_pTreasureBox->m_nBoxState = 0;
}

// The same three rows get two fillers in the ThreeRowsTwoFillers case; with boNoExitem set to 1
// they stay at three.
TEST_F(GiftCentre, FillersTurnOffWithTheLayoutSwitch) {
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    (*LControl::getSectionByKey(box, "wGiftBagCentre"))["boNoExitem"] = engine::Value(1);
    hideRows({"guidelines"});
    list("0");
    EXPECT_EQ(centre()->rowKinds(), (std::vector<std::string>{"vip", "play", "task"}));
}

// The fixture's own reply puts the player 12th with a prize to pick. The click must close this
// window and go out on the board's pick path with gwkgold, not as a gift bag pick.
TEST_F(GiftCentre, TheWeeklyRowPrintsTheOwnRankAndPicksThroughTheBoard) {
    layout()->queryLeaderboard();
    ASSERT_TRUE(settle());
    list("0");
    auto kinds = centre()->rowKinds();
    // If the row is missing, find returns the end and the index equals the size, which the next
    // assertion stops before rows.at() uses it.
    auto at = std::find(kinds.begin(), kinds.end(), "wkgold") - kinds.begin();
    ASSERT_LT(at, static_cast<long>(kinds.size()));
    auto rows = texts(centre()->getList());
    EXPECT_EQ(rows.at(at), (std::vector<std::string>{"周排行奖励", "上周总金币第12名，奖励可领取"}));
    centre()->setVisible(true);
    centre()->onBtnWkgoldClick(nullptr, engine::Vec2());
    EXPECT_FALSE(centre()->isVisible());
    ASSERT_TRUE(settle());
    auto picks = queries("/rank/pick");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(value(picks[0], "op"), "gwkgold");
}

// The draw goes to the game server as a packet and not over HTTP. Its single byte is 1, while a
// plain question about the relief state carries 0. The picked flag likewise becomes 1 here and 2
// after a question.
TEST_F(GiftCentre, TheReliefRowDrawsTheReliefAtTheGameServer) {
    relief()->m_nThreshold = 200000;
    relief()->m_btLeftToday = 2;
    list("0");
    ASSERT_NE(centre()->getReliefButton(), nullptr);
    EXPECT_TRUE(centre()->getReliefButton()->isVisible());
    centre()->onBtnReliefClick(centre()->getReliefButton(), engine::Vec2());
    std::vector<uint8_t> body;
    ASSERT_TRUE(sent(Packets::Id::CSRelief, body));
    EXPECT_EQ(body, std::vector<uint8_t>{1});
    EXPECT_EQ(relief()->getPickedFlag(), 1);
    EXPECT_EQ(centre()->m_nReliefAvailable, 1);
}

// The post-login mark stays at 1 while the request is under way and returns to 0 with the reply.
// No waiting indicator may appear, since the player did not ask for anything.
TEST_F(GiftCentre, TheAfterLoginStartAsksQuietlyAndForTheReliefState) {
    centre()->RequestHintPoint();
    EXPECT_EQ(centre()->m_nPostLogin, 1);
    EXPECT_FALSE(layout()->isWaiting());
    std::vector<uint8_t> body;
    ASSERT_TRUE(sent(Packets::Id::CSRelief, body));
    EXPECT_EQ(body, std::vector<uint8_t>{0});
    EXPECT_EQ(relief()->getPickedFlag(), 2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(centre()->m_nPostLogin, 0);
    EXPECT_EQ(queries("/giftbag/query").size(), 1u);
}

struct PickCase {
    const char* name;
    const char* body;
    const char* shown;
};

class Picks : public GiftCentre, public ::testing::WithParamInterface<PickCase> {};

// A reply is a code, a bar and then either prizes or a text. Prizes are split at "#" and their
// fields at "-", so "0-2000-金币" is shown as "金币x2000".
TEST_P(Picks, Message) {
    centre()->setVisible(true);
    pick(2001, GetParam().body);
    EXPECT_TRUE(msgShown());
    EXPECT_EQ(msgText(), GetParam().shown);
    EXPECT_FALSE(layout()->isWaiting());
}

// Code 0 shows the text after the bar, while "ok" is handled like 1. A prize with two fields adds
// nothing, yet the box still opens, with an empty message.
INSTANTIATE_TEST_SUITE_P(
    Replies, Picks,
    ::testing::Values(PickCase{"TwoPrizes", "1|0-2000-金币#0-1-喇叭", "金币x2000,喇叭x1"},
                      PickCase{"AnyOtherCodeIsSuccess", "ok|0-5-钻石", "钻石x5"},
                      PickCase{"ShortPrizeIsEmpty", "1|0-5", ""},
                      PickCase{"Failure", "0|礼包已经领取过了", "礼包已经领取过了"},
                      PickCase{"HtmlPage", "<html>error</html>", "加载失败,请确认网络通畅后重试！"}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST_F(GiftCentre, OkOnThePrizeMessageAsksForTheListAgain) {
    pick(2001, "1|0-2000-金币");
    // Clears the log so that the count below covers just what the OK button causes.
    forgetQueries();
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getOKButton(), engine::Vec2());
    std::vector<uint8_t> body;
    ASSERT_TRUE(sent(Packets::Id::CSRelief, body));
    EXPECT_EQ(body, std::vector<uint8_t>{0});
    ASSERT_TRUE(settle());
    EXPECT_EQ(queries("/giftbag/query").size(), 1u);
}

// With no goods set up for quick pay, the refusal goes to the relief box with the service's text
// alone and the quick pay flag off. The ordinary message box must stay closed, or two boxes would
// show.
TEST_F(GiftCentre, AFailedFirstChargePickWithoutGoodsOffersTheMall) {
    centre()->setVisible(true);
    pick(10002, "0|首次充值后即可领取");
    EXPECT_EQ(centre()->m_nFirstChargePick, 1);
    EXPECT_FALSE(centre()->isVisible());
    EXPECT_FALSE(msgShown());
    EXPECT_TRUE(relief()->isVisible());
    EXPECT_EQ(corewin_test_shown(relief()), "首次充值后即可领取");
    EXPECT_FALSE(relief()->getQuickPayFlag());
}

class FirstChargeOffer : public GiftCentre, public ::testing::WithParamInterface<const char*> {};

// The goods must be known before the pick fails, because the offer is built while that reply is
// handled.
TEST_P(FirstChargeOffer, ShowsThePriceAndBuysOnlyOnBuy) {
    quickPayFirstCharge(GetParam());
    centre()->setVisible(true);
    pick(10002, "0|首次充值后即可领取");
    EXPECT_FALSE(centre()->isVisible());
    ASSERT_TRUE(relief()->isVisible());
    // Two lines: the service's text, then the offer.
    EXPECT_EQ(corewin_test_shown(relief()), "首次充值后即可领取现在充1.99元马上获得首充大礼包。");
    EXPECT_EQ(relief()->getMsg()->getLines().size(), 2u);
    EXPECT_TRUE(relief()->getQuickPayFlag());
    // Gives a delayed pay page time to open, so the empty log proves that showing the offer buys
    // nothing.
    frames(3);
    EXPECT_TRUE(pages_.pages.empty());
    relief()->onReliefBtnClicked(relief()->getBuyButton(), engine::Vec2());
    frames(3);
    ASSERT_EQ(pages_.pages.size(), 1u);
    // The "&" ends the number, so goods 30 or 31 would not match.
    EXPECT_NE(pages_.pages[0].find("goods=3&"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Notify, FirstChargeOffer, ::testing::Values("1", "0"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == '1' ? "NoticeOn" : "NoticeOff");
                         });

// The button's tag carries the bag id. Bag 10002 opens the hall's offer over the centre and sends
// no pick, unlike the other bag in the next test.
TEST_F(GiftCentre, TheFirstChargeRowOpensTheHallOffer) {
    list("10002#首充#d");
    centre()->setVisible(true);
    LButton* b = LButton::create();
    b->setQVTag(10002);
    centre()->onBtnEXgiftClick(b, engine::Vec2());
    // Drops the reference held by the test; the handler needs the button just for the length of
    // the call.
    b->release();
    EXPECT_TRUE(SceneHall::singleton()->getShouChong()->isVisible());
    EXPECT_TRUE(centre()->isVisible());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(queries("/giftbag/pick").empty());
    // The hall is a singleton, so its window would stay open for later tests.
    SceneHall::singleton()->getShouChong()->setVisible(false);
}

// The indicator is checked between the click and settle(), the one moment when the request is out
// and its reply is not yet handled.
TEST_F(GiftCentre, AnOtherBagRowPicksWithTheWaitingIndicator) {
    list("2001#a#b");
    LButton* b = LButton::create();
    b->setQVTag(2001);
    answer("/giftbag/pick", "1|0-1-喇叭");
    centre()->onBtnEXgiftClick(b, engine::Vec2());
    b->release();
    EXPECT_TRUE(layout()->isWaiting());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(layout()->isWaiting());
    EXPECT_EQ(msgText(), "喇叭x1");
}

// The send fails at once on an ftp address, so no reply would come to take an indicator down
// again.
TEST_F(GiftCentre, ARefusedSendShowsNoWaitingIndicator) {
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    (*LControl::getSectionByKey(box, "wGiftBagCentre"))["queryaddr"] = engine::Value("ftp://127.0.0.1/q");
    centre()->httpRequest(2, 1, 0);
    EXPECT_FALSE(layout()->isWaiting());
}

TEST_F(GiftCentre, TheTaskRowPromisesTasksInTheMessageBox) {
    centre()->setVisible(true);
    centre()->onBtnToTaskClick(nullptr, engine::Vec2());
    EXPECT_FALSE(centre()->isVisible());
    EXPECT_EQ(msgText(), "任务系统即将开放！");
    // The centre is placed 100 below the message box so that the box is drawn above it.
    EXPECT_EQ(centre()->getLocalZOrder(), layout()->m_pMsgBox->getLocalZOrder() - 100);
}

} // namespace
} // namespace reward_test

// The bag at a game server over a real loopback connection: the four bag messages and their
// notices, what the bag holds, the detail texts, the use button and what it sends, paging, the
// usage record, and descriptions from the writable directory first.
#include "ShopFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "CommonLayout.h"
#include "GameScene.h"
#include "LButton.h"
#include "LUIManager.h"
#include "LCheckBox.h"
#include "LListView.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "LoopbackServer.h"
#include "NetManager.h"
#include "PacketTestUtil.h"
#include "Packets/PacketCatalogue.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Shop/WBag.h"
#include "Shop/WExchange.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WGetTheProps.h"
#include "WMsgBanner.h"
#include "engine/FileUtils.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace shop_test {
namespace {

// One record as the server writes it.
struct Rec {
    // Sent as eight bytes, lowest first.
    int64_t id;
    std::string name;
    // A record with a place up to 99 is taken in by an add message, one with 100 is ignored.
    uint8_t place = 0;
    // Decides which state line the details show and whether the use button appears. The list keeps
    // kinds up to 199.
    uint8_t kind = 1;
    // When it is not 0 the count is a quantity, and growth of a held item is announced.
    uint16_t countShown = 1;
    // The meaning follows the kind: a quantity, the uses left (kind 20 or 21), or for kind 30 the
    // expiry in seconds since 1970, with 0 for a pass not yet started.
    int32_t count = 1;
    // The total number of uses for kinds 20 and 21. For kind 30 a negative number of seconds gives
    // how long the pass is valid: -86400 is one day.
    int32_t uses = 0;
    uint16_t icon = 1;
};

// Builds the 65 bytes of one record, numbers with the lowest byte first. The name must fit 16
// bytes in GBK; the longest used here has six characters and takes 12.
Bytes wire(const Rec& r) {
    // A fixed field: its length byte, then 16 bytes.
    Bytes name = gbk(r.name);
    // Taken before the name is padded, as it would otherwise read 16 for every name.
    Bytes field = {static_cast<uint8_t>(name.size())};
    name.resize(16, 0);
    Bytes out = cat({{r.place}, le64(static_cast<uint64_t>(r.id)), field, name, {r.kind, 0, 0}, le16(r.icon), le16(r.countShown)});
    // Six fields of four bytes that these tests leave at 0; they have to be there so that the
    // count and the uses land at their places.
    for (int i = 0; i < 6; ++i) out = cat({out, le32(0)});
    return cat({out, le32(static_cast<uint32_t>(r.count)), le32(static_cast<uint32_t>(r.uses))});
}

// Joins the shop's scene to a loopback server: a test sends a message as the server, lets the
// client run some frames and looks at the bag, or taps a control and reads what arrived at the
// server.
class BagServer : public ShopTest {
protected:
    void SetUp() override {
        registerCatalogue();
        ASSERT_GT(server_.port(), 0);
        net_->ConnectToServer("127.0.0.1", server_.port());
        ASSERT_TRUE(server_.waitForClient());
        // Connecting runs on while frames are pumped, so the test goes on only when the client
        // itself reports the connected state.
        ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
        WBag::forgetLayoutForTest();
        bag()->setVisible(false);
        if (!scene()->getUIManager()->hasControl(bag())) scene()->getUIManager()->addControl(bag());
        if (!scene()->getUIManager()->hasControl(layout()->m_pExchange)) scene()->getUIManager()->addControl(layout()->m_pExchange);
        // No notice left playing from an earlier test: the show runs its actions in the scene.
        if (!scene()->getUIManager()->hasControl(props())) scene()->getUIManager()->addControl(props());
        // Each turn moves the client's clock by 500 ms to play the notices out. The bound of 200
        // keeps a stuck queue from hanging the test.
        for (int i = 0; i < 200 && props()->queued() > 0; ++i) frame(500);
        scene()->getUIManager()->bringToFront(layout()->m_pExchange);
        scene()->getUIManager()->bringToFront(bag());
        // Empties the bag by way of a real message, so each test starts from no items whatever the
        // bag held before.
        list({});
    }
    void TearDown() override {
        bag()->setVisible(false);
        scene()->getUIManager()->delControl(bag());
        net_->Close();
        // The net manager is shared by all tests, so the close is waited out; the next SetUp()
        // would otherwise connect over one still ending.
        until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
    }
    WBag* bag() { return layout()->m_pBag; }
    WGetTheProps* props() { return layout()->m_pGetTheProps; }
    // Sends a frame and pumps until the client has run it (the bag changed or 5 frames).
    void send(uint16_t id, const Bytes& body) {
        server_.sendFrame(id, body, 0x21);
        // A failed ASSERT leaves only this helper. The test itself goes on and fails at its own
        // checks.
        ASSERT_TRUE(server_.waitSent());
        // The socket needs a little real time; each frame is 33 ms on the client's clock.
        for (int i = 0; i < 8; ++i) {
            // All eight rounds run whatever the message does, so one that should change nothing
            // gets the same time as one that should. Together they are at least 16 ms of real
            // time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frame();
        }
    }
    void list(const std::vector<Rec>& records) {
        // The number of records is a single byte, so a list can hold 255 at most.
        Bytes body = {static_cast<uint8_t>(records.size()), 0, 0};
        for (const Rec& r : records) body = cat({body, wire(r)});
        send(Id::SCBagItems, body);
    }
    // Writes the items as id:count in the order of the bag, for example "5:3,8:2", so one
    // comparison covers which items are held, how many and in what order.
    std::string held() {
        std::string out;
        for (const CLIENTITEM& i : bag()->getItems())
            out += (out.empty() ? "" : ",") + std::to_string(i.itemId) + ":" + std::to_string(i.count);
        return out;
    }
    // Alternates a client frame with a short read, up to 100 times, and gives false when nothing
    // arrived.
    bool nextFrame(LoopbackServer::Frame& f) {
        for (int i = 0; i < 100; ++i) {
            frame();
            if (server_.readFrame(f, 20)) return true;
        }
        return false;
    }
    // Any frame at all breaks the quiet, so what came earlier has to be cleared before the action
    // under test.
    bool quiet() {
        LoopbackServer::Frame f;
        for (int i = 0; i < 5; ++i) {
            frame();
            if (server_.readFrame(f, 10)) return false;
        }
        return true;
    }
    // Selects by a tap, as a player would, so the bag has to be visible first.
    void select(int index) {
        LCheckBox* cell = bag()->cellAt(index);
        ASSERT_NE(cell, nullptr);
        tapControl(cell);
    }
    LoopbackServer server_;
    NetManager* net_ = NetManager::Singleton();
};

// ---- the bag messages --------------------------------------------------------------------

enum class Msg { Add, Update, Del };

struct MessageCase {
    const char* name;
    // Sent as a list ahead of the message, which itself announces nothing.
    std::vector<Rec> before;
    Msg msg;
    // For a delete only the id is used; the other fields are not sent.
    Rec record;
    // In the form held() gives.
    std::string held;
    // Notices queued by the message, and the first one's caption when the queue was empty.
    size_t notices;
    std::string caption;
    bool banner;
};

class BagMessages : public BagServer, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(BagMessages, FollowTheServer) {
    const MessageCase& c = GetParam();
    list(c.before);
    const size_t queued = props()->queued();
    // The notices are counted absolutely and only the first one's caption is read, so a leftover
    // would spoil both checks.
    ASSERT_EQ(queued, 0u);
    // The banner's queue is not emptied beforehand, so its growth is measured from here.
    const size_t banners = layout()->m_pMsgBanner->getQueue().size();
    // A delete carries just the eight bytes of the id, while the other two messages carry a whole
    // record.
    if (c.msg == Msg::Del) send(Id::SCDelItem, le64(static_cast<uint64_t>(c.record.id)));
    else send(c.msg == Msg::Add ? Id::SCAddItem : Id::SCUpdateItem, wire(c.record));
    EXPECT_EQ(held(), c.held);
    EXPECT_EQ(props()->queued(), c.notices);
    if (c.notices > 0) {
        EXPECT_STREQ(props()->getNameLabel()->getCaption(), c.caption.c_str());
    }
    const auto& q = layout()->m_pMsgBanner->getQueue();
    // The banner may have left the queue and be on show already, since several frames have run, so
    // the current message counts as well.
    bool bannered = q.size() > banners || layout()->m_pMsgBanner->getCurrentMsg() == "恭喜您获得皆欢颜抽奖卡！";
    if (c.banner) {
        EXPECT_TRUE(bannered);
    } else {
        // Compares the queue alone, so an earlier case's banner that is still on show does not
        // count against this one.
        EXPECT_EQ(q.size(), banners);
    }
}

// The starting item of most cases: id 5, a quantity of 3, icon 4. Growing to 5 announces "x 2",
// growing to 8 announces "x 5".
const Rec kGem{5, "宝石", 0, 1, 1, 3, 0, 4};

// A held id announces the difference and a new id its own count, even with countShown 0, as the 4
// of item 6 shows. A held item with countShown 0 grows from 3 to 9 without a notice. Places 99 and
// 100 stand on either side of the limit, and the lottery card gets its banner from an add but not
// from an update.
INSTANTIATE_TEST_SUITE_P(
    Bag, BagMessages,
    ::testing::Values(
        MessageCase{"GrownQuantityAnnouncesTheDifference", {kGem}, Msg::Add, {5, "宝石", 0, 1, 1, 5, 0, 4}, "5:5", 1,
                    "宝石 x 2", false},
        MessageCase{"SameCountNoNotice", {kGem}, Msg::Add, {5, "宝石", 0, 1, 1, 3, 0, 4}, "5:3", 0, "", false},
        MessageCase{"UseCountItemNoNotice", {kGem}, Msg::Add, {5, "宝石", 0, 1, 0, 9, 0, 4}, "5:9", 0, "", false},
        MessageCase{"NewIdAnnouncesItsOwnCount", {kGem}, Msg::Add, {6, "喇叭", 0, 12, 0, 4, 9, 2}, "5:3,6:4", 1,
                    "喇叭 x 4", false},
        MessageCase{"PlaceAbove99IsIgnoredEvenForTheCard", {kGem}, Msg::Add, {7, "皆欢颜抽奖卡", 100, 1, 1, 1}, "5:3", 0,
                    "", false},
        MessageCase{"TheLotteryCardGetsTheBanner", {}, Msg::Add, {7, "皆欢颜抽奖卡", 99, 1, 1, 1}, "7:1", 1,
                    "皆欢颜抽奖卡 x 1", true},
        MessageCase{"UpdateGrownAnnounces", {kGem}, Msg::Update, {5, "宝石", 0, 1, 1, 8, 0, 4}, "5:8", 1, "宝石 x 5",
                    false},
        MessageCase{"UpdateOfAnUnheldIdAddsNothing", {kGem}, Msg::Update, {9, "宝石", 0, 1, 1, 8}, "5:3", 0, "", false},
        MessageCase{"UpdateOfTheCardHasNoBanner", {{7, "皆欢颜抽奖卡", 0, 1, 1, 1}}, Msg::Update,
                    {7, "皆欢颜抽奖卡", 0, 1, 1, 1}, "7:1", 0, "", false},
        MessageCase{"DeleteKeepsTheOrder", {kGem, {6, "a", 0, 1, 1, 1}, {8, "b", 0, 1, 1, 2}}, Msg::Del, {6, ""},
                    "5:3,8:2", 0, "", false},
        MessageCase{"DeleteOfAnUnheldIdChangesNothing", {kGem}, Msg::Del, {77, ""}, "5:3", 0, "", false}),
    [](const ::testing::TestParamInfo<MessageCase>& i) { return std::string(i.param.name); });

TEST_F(BagServer, TheListKeepsTypesUpTo199AndAnnouncesNothing) {
    // Sets the kinds 199 and 200 side by side: the second record is dropped and those around it
    // keep their order.
    list({{1, "a", 0, 199, 1, 2}, {2, "b", 0, 200, 1, 2}, {3, "c", 0, 20, 1, 2}});
    EXPECT_EQ(held(), "1:2,3:2");
    EXPECT_EQ(props()->queued(), 0u);
}

// ---- what the bag holds ----------------------------------------------------------------------

struct HaveCase {
    const char* name;
    const char* item;
    int count;
    bool held;
};

class BagHolds : public BagServer, public ::testing::WithParamInterface<HaveCase> {};

// Asks for an amount by name. Gold and diamonds are answered from the player, other names by
// adding up the records that carry them.
TEST_P(BagHolds, Answers) {
    // Gold 120000 and 50 diamonds (the fixture's player); 3 + 4 keys, one time-limited pass.
    list({{1, "钥匙", 0, 1, 1, 3}, {2, "金币", 0, 1, 1, 999999}, {3, "钥匙", 0, 1, 1, 4}, {4, "通行证", 0, 30, 0, 0, -86400}});
    const HaveCase& c = GetParam();
    EXPECT_EQ(bag()->haveItem(c.item, c.count), c.held);
}

// The amounts come in pairs around the limit: 7 keys are held (3 + 4) but not 8. The bag's own
// record of 999999 gold does not help, as 120001 is refused. The pass has a count of 0 and still
// counts as one, and a name with a trailing space matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Bag, BagHolds,
    ::testing::Values(HaveCase{"GoldIsThePlayers", "金币", 120000, true}, HaveCase{"GoldOverThePlayers", "金币", 120001, false},
                      HaveCase{"DiamondsAreThePlayers", "钻石", 50, true}, HaveCase{"DiamondsOver", "钻石", 51, false},
                      HaveCase{"TwoRecordsAddUp", "钥匙", 7, true}, HaveCase{"NotEight", "钥匙", 8, false},
                      HaveCase{"TimeLimitedCountsOne", "通行证", 1, true}, HaveCase{"NotTwo", "通行证", 2, false},
                      HaveCase{"ZeroIsAlwaysHeld", "不存在", 0, true}, HaveCase{"NoRecord", "不存在", 1, false},
                      HaveCase{"ExactBytesOnly", "钥匙 ", 1, false}),
    [](const ::testing::TestParamInfo<HaveCase>& i) { return std::string(i.param.name); });

// ---- details and the use button -----------------------------------------------------------------

struct DetailCase {
    const char* name;
    Rec record;
    std::string line;
    bool useButton;
};

class BagDetails : public BagServer, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(BagDetails, ShowTheLineAndTheButton) {
    const DetailCase& c = GetParam();
    list({c.record});
    bag()->setVisible(true);
    select(0);
    const std::string text = bag()->getDetailText();
    // rfind() from position 0 tests the beginning only, so the description behind the state line
    // may be anything.
    EXPECT_EQ(text.rfind("<C=$2121AB>" + c.record.name + "</>    " + c.line, 0), 0u) << text;
    EXPECT_EQ(bag()->getUseButton()->isVisible(), c.useButton);
}

// The validity of 86400 s reads as 1:00:00:00, one day. An expiry of 86400 * 365 s is the first
// day of 1971, since 1970 had 365 days. The use button appears for the kinds 1, 10 and 20 here and
// stays away for 0, 11, 21 and 30, so having a quantity or uses left is not enough.
INSTANTIATE_TEST_SUITE_P(
    Bag, BagDetails,
    ::testing::Values(DetailCase{"QuantityType", {1, "喇叭", 0, 10, 0, 6}, "数量:6\n", true},
                      DetailCase{"NotStarted", {1, "通行证", 0, 30, 0, 0, -86400}, "未开启(有效期:1:00:00:00)\n", false},
                      DetailCase{"ExpiryInUtc", {1, "通行证", 0, 30, 0, 86400 * 365, -86400}, "有效期至:1971-01-01 00:00:00\n",
                                 false},
                      DetailCase{"UsesLeft", {1, "卡", 0, 20, 0, 2, 5}, "可用次数:2/5\n", true},
                      DetailCase{"QuantityFlag", {1, "礼盒", 0, 11, 1, 3}, "数量:3\n", false},
                      DetailCase{"TypeOne", {1, "a", 0, 1, 1, 1}, "数量:1\n", true},
                      DetailCase{"TypeZero", {1, "a", 0, 0, 1, 1}, "数量:1\n", false},
                      DetailCase{"TypeTwentyOne", {1, "a", 0, 21, 0, 1, 2}, "可用次数:1/2\n", false}),
    [](const ::testing::TestParamInfo<DetailCase>& i) { return std::string(i.param.name); });

TEST_F(BagServer, TheDescriptionFollowsTheStateLine) {
    list({{1, "礼券", 0, 1, 1, 12}});
    bag()->setVisible(true);
    select(0);
    // The whole text is compared this time. The description is taken from the bag's own table, so
    // new wording in the resources does not break the test.
    EXPECT_EQ(bag()->getDetailText(), "<C=$2121AB>礼券</>    数量:12\n" + bag()->getDescriptions().at("礼券").asString());
}

TEST_F(BagServer, OneSelectionAtATimeAndAMessageClearsIt) {
    list({{1, "a", 0, 1, 1, 1}, {2, "b", 0, 1, 1, 1}, {3, "c", 0, 1, 1, 1}});
    bag()->setVisible(true);
    select(0);
    select(2);
    EXPECT_FALSE(bag()->cellAt(0)->isChecked());
    EXPECT_TRUE(bag()->cellAt(2)->isChecked());
    // Tapped again, still the only one.
    select(2);
    EXPECT_TRUE(bag()->cellAt(2)->isChecked());
    EXPECT_TRUE(bag()->getUseButton()->isVisible());
    // A new item rebuilds the cells, and the selection is not carried over. Four records are held
    // now, hence the four cells checked.
    send(Id::SCAddItem, wire({9, "d", 0, 1, 1, 1}));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(bag()->cellAt(i)->isChecked());
    EXPECT_FALSE(bag()->getUseButton()->isVisible());
    EXPECT_EQ(bag()->getDetailText(), "请点击选择一个道具以查看详情");
    list({});
    EXPECT_EQ(bag()->getDetailText(), "您还没有相关道具");
}

TEST_F(BagServer, UseSendsTheItemIdAndZero) {
    // Eight different bytes in the id reveal a wrong byte order or a cut to 32 bits, which a small
    // id would hide.
    list({{0x0102030405060708LL, "喇叭", 0, 10, 1, 6}});
    bag()->setVisible(true);
    select(0);
    server_.clearReceived();
    tapControl(bag()->getUseButton());
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextFrame(f));
    EXPECT_EQ(f.id, Id::CSUseItem);
    // Twelve bytes: the id from 08 down to 01, then four zero bytes.
    EXPECT_EQ(hex(f.body), hex(cat({le64(0x0102030405060708ULL), le32(0)})));
    EXPECT_FALSE(bag()->getUseButton()->isVisible());
    // The list changes only with the server's answer.
    EXPECT_EQ(bag()->getItems().size(), 1u);
}

TEST_F(BagServer, ACouponOpensTheExchangeAndSendsNothing) {
    list({{4, "礼券", 0, 1, 1, 12}});
    bag()->setVisible(true);
    select(0);
    ASSERT_TRUE(bag()->getUseButton()->isVisible());
    server_.clearReceived();
    tapControl(bag()->getUseButton());
    EXPECT_TRUE(layout()->m_pExchange->isVisible());
    // Opening the exchange hides the bag.
    EXPECT_FALSE(bag()->isVisible());
    // Checked after the exchange has opened, so a use message sent on the way would be found here.
    EXPECT_TRUE(quiet());
    EXPECT_EQ(held(), "4:12");
    // SetUp() does not hide the exchange, so the test does it itself.
    layout()->m_pExchange->setVisible(false);
}

TEST_F(BagServer, PagingMovesThreeRowsWithinTheList) {
    std::vector<Rec> many;
    for (int i = 0; i < 30; ++i) many.push_back({i + 1, "x", 0, 1, 1, 1});
    list(many);
    bag()->setVisible(true);
    LListView* grid = bag()->getGrid();
    const float row = grid->getItemHeight();
    const int rows = grid->getCount();
    // The list must exceed the view by more than three rows, or the first step forward would be
    // cut short and the check for exactly three rows would fail.
    ASSERT_GT(rows * row, grid->getContentSize().height + 3 * row);
    tapControl(bag()->getPrevButton());
    // Already at the top, so going back changes nothing.
    EXPECT_EQ(grid->getScrollPos(), 0);
    tapControl(bag()->getNextButton());
    EXPECT_EQ(grid->getScrollPos(), 3 * row);
    for (int i = 0; i < 10; ++i) tapControl(bag()->getNextButton());
    // Ten more steps run past the end and stop where the last row touches the lower edge of the
    // view.
    EXPECT_EQ(grid->getScrollPos(), rows * row - grid->getContentSize().height);
    list({{1, "x", 0, 1, 1, 1}});
    grid->setScrollPos(0);
    tapControl(bag()->getNextButton());
    // A list shorter than its view has nowhere to scroll; the limit is 0 and not a negative
    // position.
    EXPECT_EQ(grid->getScrollPos(), 0);
}

TEST_F(BagServer, TheUsageRecordGoesOnlyWhenAVisibleBagHides) {
    bag()->setVisible(false);
    EXPECT_TRUE(records().empty());
    bag()->setVisible(true);
    // Lets 2.5 s pass on the client's clock while the bag is open, without waiting for them.
    frame(2500);
    bag()->setVisible(false);
    // The record arrives some time after the bag hides, so it is waited for.
    ASSERT_TRUE(until([this] { return records().size() == 1; }));
    const std::string r = records()[0];
    EXPECT_EQ(r.rfind("10008|53|", 0), 0u) << r;
    EXPECT_NE(r.find("|7001|0|"), std::string::npos) << r;
    EXPECT_NE(r.find("-2|2|1"), std::string::npos) << r;
    bag()->setVisible(false);
    // Signed out: no record.
    Player* me = PlayerManager::Myself();
    // A copy, made before the player is deleted, because he is built again from it at the end.
    Packets::CLIENTUSER user = me->getUserInfo();
    PlayerManager::Singleton()->delPlayer(me);
    LWindow* base = bag();
    // The qualified call skips WBag's own setVisible(), so the bag counts as visible without its
    // opening steps having run, and the next line hides it with nobody signed in.
    base->LWindow::setVisible(true);
    bag()->setVisible(false);
    // Gives a record sent by mistake the time to arrive before they are counted.
    frames(5);
    EXPECT_EQ(records().size(), 1u);
    // Puts the signed-in player back for the tests that follow, with the character id the record
    // was checked for.
    PlayerManager::Singleton()->newPlayer(&user)->setChrId(7001);
}

TEST_F(BagServer, TheGoldCaptionAndTheBuyButtonsPayPoint) {
    bag()->setVisible(true);
    EXPECT_STREQ(bag()->getGoldLabel()->getCaption(), getNumW(120000, true, true).c_str());
    EXPECT_EQ(bag()->getBuyButton()->getQVTag(), 7);
}

TEST_F(BagServer, DescriptionsComeFromTheWritableCopyFirst) {
    const std::string copy = engine::FileUtils::getInstance()->getWritablePath() + "itemdesc.plist";
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before it is loaded.
    std::ofstream(copy) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                           "<key>礼券</key><string>新的说明</string></dict></plist>";
    bag()->loadItemDesc();
    EXPECT_EQ(bag()->getDescriptions().at("礼券").asString(), "新的说明");
    EXPECT_EQ(log_.countContaining(("loadItemDesc " + copy).c_str()), 1u);
    // The copy would be preferred in later tests too, so it is removed. The second load shows that
    // the bag falls back to its other source, and it replaces the text put in here.
    std::remove(copy.c_str());
    bag()->loadItemDesc();
    EXPECT_NE(bag()->getDescriptions().at("礼券").asString(), "新的说明");
}

} // namespace
} // namespace shop_test

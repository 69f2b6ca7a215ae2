// The prize exchange: prizes from the configuration (channel entry, fallback, gaps, duplicates),
// the prize list from a local HTTP server (its reading, final state, the 5 s wait after a
// failure), store review, the exchange command at a loopback game server, the coupon caption
// and the my-prizes page.
#include "ShopFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "CommonLayout.h"
#include "GameScene.h"
#include "LButton.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LUIManager.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "LEditBox.h"
#include "LoopbackServer.h"
#include "Md5.h"
#include "NetManager.h"
#include "PacketTestUtil.h"
#include "Packets/PacketCatalogue.h"
#include "Shop/WBag.h"
#include "Shop/WExchange.h"
#include "Shop/WShop.h"
#include "UIConfig.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace shop_test {
namespace {

// Neither part is escaped, so a caller must write XML's special characters as entities, as entry()
// does with the ampersand in its address.
std::string kv(const std::string& k, const std::string& v) { return "<key>" + k + "</key><string>" + v + "</string>"; }

// One configured prize "<n>" of id and name.
std::string prize(int n, int id, const std::string& name) {
    // Derived values make mix-ups visible: a prize with id 12 costs 120 and is described as "d12".
    return "<key>" + std::to_string(n) + "</key><dict>" + kv("id", std::to_string(id)) + kv("name", name) +
           kv("price", std::to_string(id * 10)) + kv("ptype", "1") + kv("desc", "d" + std::to_string(id)) +
           kv("pic", "p.png") + kv("minlevel", "3") + kv("mingold", "100") + kv("stock", "9") + "</dict>";
}

// Builds one channel's dictionary. An empty prizes argument leaves just the addresses, which is
// what makes the window fetch its list. The history address takes a number for %d and the signed
// key for %s.
std::string entry(const std::string& key, const std::string& listUrl, const std::string& prizes) {
    return "<key>" + key + "</key><dict>" + kv("listUrl", listUrl) + kv("historyUrl", "http://prizes.test/h?c=%d&amp;k=%s") +
           prizes + "</dict>";
}

// Runs the shared exchange window against a list server of its own. A test first sets the reply
// with setBody(), then the configuration with configure(), then shows the window and lets frames
// run until the fetch state changes.
class Exchange : public ShopTest {
protected:
    Exchange() {
        // The handler runs on the server's thread. It counts the request, copies the reply under
        // the lock and answers after letting go of it, so a test changing the reply is not held up
        // by the sending.
        list_.server().Get("/list", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            std::string body;
            {
                std::lock_guard<std::mutex> lock(m_);
                body = body_;
            }
            // "404" is a marker for a failed request and is not sent as a body.
            if (body == "404") res.status = 404;
            else res.set_content(body, "text/xml");
        });
        // Started after the handler is registered, so a request cannot arrive before there is an
        // answer for it.
        list_.start();
        UIConfig::singeton()->channelCode = "chan";
        UIConfig::singeton()->storeReview = false;
        // The window outlives a test, so its prizes and fetch state are cleared both here and in
        // the destructor.
        ex()->resetForTest();
        // The scene is shared as well and may still hold the window from the test before, hence
        // the check before adding it.
        if (!scene()->getUIManager()->hasControl(ex())) scene()->getUIManager()->addControl(ex());
        scene()->getUIManager()->bringToFront(ex());
    }
    ~Exchange() override {
        ex()->setVisible(false);
        ex()->resetForTest();
        UIConfig::singeton()->channelCode = "68tqv";
        UIConfig::singeton()->storeReview = false;
    }
    // The text has to be set before useChannels(), which brings it into the configuration.
    void configure(const std::string& entries) {
        prizesXml_ = "<dict>" + kv("picpath", "pic/iphone/common/exchange/") + entries + "</dict>";
        useChannels({"web"});
    }
    // The lock is needed because the server's thread may be reading the text at the same moment.
    void setBody(const std::string& body) {
        std::lock_guard<std::mutex> lock(m_);
        body_ = body;
    }
    WExchange* ex() { return layout()->m_pExchange; }
    std::vector<int> ids() {
        std::vector<int> out;
        for (EXCHANGEITEM* i : ex()->getItems()) out.push_back(i->id);
        return out;
    }
    // Each row's cells, by their buttons' tags (a label row: -1).
    std::vector<std::vector<int>> cells() {
        // Goes down three levels: list, row, cell, and then the buttons in the cell. A button's
        // tag is the prize's index in getItems(), so {{0, 1}, {2}} means two rows with three
        // prizes.
        std::vector<std::vector<int>> out;
        for (engine::Node* child : ex()->getList()->getChildren()) {
            auto* row = dynamic_cast<LListItem*>(child);
            if (!row) continue;
            std::vector<int> tags;
            for (engine::Node* cell : row->getChildren()) {
                for (engine::Node* part : cell->getChildren())
                    if (auto* b = dynamic_cast<LButton*>(part)) tags.push_back(b->getTag());
                if (dynamic_cast<LLabelTTF*>(cell)) tags.push_back(-1);
            }
            out.push_back(tags);
        }
        return out;
    }
    // Gives the first label that sits directly in a row, which is how the window shows a message
    // in place of prizes, or "" if there is none.
    std::string rowLabel() {
        for (engine::Node* child : ex()->getList()->getChildren())
            for (engine::Node* cell : child->getChildren())
                if (auto* l = dynamic_cast<LLabelTTF*>(cell)) return l->getCaption();
        return "";
    }
    support::HttpServer list_;
    // Atomic because the server's thread raises it while the test reads it.
    std::atomic<int> hits_{0};
    std::mutex m_;
    std::string body_;
};

// looked is what loadExchangeItems() returns, ids what ends up in the list. They can differ, so
// both are checked.
struct ConfigCase {
    const char* name;
    std::string entries;
    int looked;
    std::vector<int> ids;
};

class ExchangeConfig : public Exchange, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ExchangeConfig, LoadsTheChannelsPrizes) {
    const ConfigCase& c = GetParam();
    configure(c.entries);
    EXPECT_EQ(ex()->loadExchangeItems("chan"), c.looked);
    EXPECT_EQ(ids(), c.ids);
}

// Prizes are read from number 0 upwards. With 0, 1 and 3 present, reading stops at the missing 2
// and returns 2. A duplicate id is counted but not added, so ids 5, 5, 6 return 3 and leave {5,
// 6}. Without the channel's entry or the fallback "68tqv" the result is -1.
INSTANTIATE_TEST_SUITE_P(
    Shop, ExchangeConfig,
    ::testing::Values(
        ConfigCase{"TheChannelsOwnEntry", entry("chan", "", prize(0, 1, "a") + prize(1, 2, "b")) + entry("68tqv", "", prize(0, 9, "z")), 2,
                   {1, 2}},
        ConfigCase{"TheFallbackEntry", entry("other", "", prize(0, 1, "a")) + entry("68tqv", "", prize(0, 9, "z")), 1, {9}},
        ConfigCase{"NeitherEntry", entry("other", "", prize(0, 1, "a")), -1, {}},
        ConfigCase{"TheListEndsAtTheFirstGap", entry("chan", "", prize(0, 1, "a") + prize(1, 2, "b") + prize(3, 4, "d")), 2, {1, 2}},
        ConfigCase{"ADuplicateIdKeepsTheFirst", entry("chan", "", prize(0, 5, "a") + prize(1, 5, "b") + prize(2, 6, "c")), 3, {5, 6}}),
    [](const ::testing::TestParamInfo<ConfigCase>& i) { return std::string(i.param.name); });

// Without an entry there is no list address either, so nothing can be fetched and the final text
// appears at once.
TEST_F(Exchange, NoEntryAndNoAddressShowsTheEmptyText) {
    configure(entry("other", "", prize(0, 1, "a")));
    ex()->showExchangeItems();
    frame();
    EXPECT_FALSE(ex()->isConfigLoaded());
    EXPECT_EQ(rowLabel(), "（没有可供兑换的商品）");
    EXPECT_EQ(log_.countContaining("Channel Name:chan"), 2u);
}

// The entry has a list address, but one configured prize is enough to keep the window from using
// it. The fetch state stays at its starting value of 0.
TEST_F(Exchange, ConfiguredPrizesNeverFetch) {
    configure(entry("chan", list_.url("/list"), prize(0, 1, "a")));
    ex()->showExchangeItems();
    frames(5);
    EXPECT_EQ(hits_.load(), 0);
    EXPECT_EQ(ex()->getFetchState(), 0);
}

TEST_F(Exchange, AFetchedListIsReadAsTheListSays) {
    // Reading starts at the first goods element and then takes any element name, so 99 is skipped
    // and 13 is read. The repeated id 12 is kept, unlike in the configuration, where a duplicate
    // is dropped.
    setBody("<?xml version=\"1.0\"?><r><skip><id>99</id></skip>"
            "<goods><id>12</id><name>一万金币</name><silver>5</silver><lovegold>1</lovegold><price>10</price>"
            "<desc>{C=255}好{/}</desc><pic>a.png</pic><stock>3</stock><mingold>4</mingold><minlevel>5</minlevel></goods>"
            "<other><id>13</id><name></name><silver>5</silver></other>"
            "<goods><id>12</id><lovegold>0</lovegold><silver>0</silver></goods></r>");
    configure(entry("chan", list_.url("/list"), ""));
    ex()->showExchangeItems();
    // The tests meet four fetch states: 0 before any fetch, 2 while one runs, 1 after a list was
    // read and 3 after a failure. The 2 is seen here at once because no frame has run yet to
    // deliver the reply.
    EXPECT_EQ(ex()->getFetchState(), 2);
    EXPECT_EQ(rowLabel(), "正在获取奖品列表...");
    ASSERT_TRUE(until([this] { return ex()->getFetchState() == 1; }));
    frame();
    ASSERT_EQ(ids(), (std::vector<int>{12, 13, 12}));
    const EXCHANGEITEM* a = ex()->getItems()[0];
    EXPECT_EQ(a->name, "一万金币");
    // The type comes from two fields, and lovegold has priority: lovegold 1 with silver 5 gives 2,
    // silver 5 without lovegold gives 1, and zero in both gives 0.
    EXPECT_EQ(a->ptype, 2);
    EXPECT_EQ(a->price, 10);
    EXPECT_EQ(a->desc, "<C=255>好</>");
    EXPECT_EQ(a->stock, 3);
    EXPECT_EQ(a->mingold, 4);
    EXPECT_EQ(a->minlevel, 5);
    EXPECT_EQ(ex()->getItems()[1]->name, "");
    EXPECT_EQ(ex()->getItems()[1]->price, 0);
    EXPECT_EQ(ex()->getItems()[1]->ptype, 1);
    EXPECT_EQ(ex()->getItems()[2]->ptype, 0);
    EXPECT_EQ(cells(), (std::vector<std::vector<int>>{{0, 1}, {2}}));
    // Hiding and showing the window again must reuse the list already read, so the server still
    // counts one request.
    ex()->setVisible(false);
    ex()->showExchangeItems();
    frames(3);
    EXPECT_EQ(hits_.load(), 1);
}

// A well-formed reply without prizes counts as a finished fetch, not a failure, so neither waiting
// nor reopening asks again. The row keeps the fetching text, since nothing came to replace it.
TEST_F(Exchange, AListWithoutPrizesIsFinal) {
    setBody("<prizes/>");
    configure(entry("chan", list_.url("/list"), ""));
    ex()->showExchangeItems();
    ASSERT_TRUE(until([this] { return ex()->getFetchState() == 1; }));
    frames(5);
    ex()->setVisible(false);
    ex()->showExchangeItems();
    frames(5);
    EXPECT_EQ(hits_.load(), 1);
    EXPECT_EQ(rowLabel(), "正在获取奖品列表...");
}

TEST_F(Exchange, AFailedFetchWaitsFiveSeconds) {
    setBody("404");
    configure(entry("chan", list_.url("/list"), ""));
    ex()->showExchangeItems();
    ASSERT_TRUE(until([this] { return ex()->getFetchState() == 3; }));
    // The wait is measured on the fixture's clock from here, once the failure has been handled.
    const int failedAt = tick();
    EXPECT_EQ(log_.countContaining("获取奖品兑换商品列表失败，错误码：404"), 1u);
    // Many frames within the 5 s: no new request.
    while (tick() - failedAt < 4800) {
        // Steps of 100 ms end the loop at about 4800 ms, just short of the 5 s after which a new
        // request is due.
        frame(100);
        // The fixture's clock moves without real time passing, so the pause gives the server's
        // thread a chance to count a request that should not have been sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(hits_.load(), 1);
    setBody("<r><goods><id>7</id></goods></r>");
    // Four more frames bring the wait to about 5200 ms. The window asks again by itself, without
    // being shown anew, and gets the good list set just before.
    frames(4, 100);
    ASSERT_TRUE(until([this] { return ex()->getFetchState() == 1; }));
    EXPECT_EQ(hits_.load(), 2);
    EXPECT_EQ(ids(), (std::vector<int>{7}));
}

TEST_F(Exchange, PictureNamesThatLeaveTheFolderAreNotLoaded) {
    auto withPic = [](int n, int id, const std::string& pic) {
        return "<key>" + std::to_string(n) + "</key><dict>" + kv("id", std::to_string(id)) + kv("name", "p") +
               kv("pic", pic) + "</dict>";
    };
    // The first three names leave the picture folder in different ways: climbing at the start, an
    // absolute path, and climbing from inside a subfolder. The fourth is an ordinary name and is
    // not refused.
    configure(entry("chan", "", withPic(0, 1, "../x.png") + withPic(1, 2, "/etc/x.png") + withPic(2, 3, "a/../../x.png") +
                                    withPic(3, 4, "ok.png")));
    ex()->showExchangeItems();
    // One line per refused name and build.
    EXPECT_EQ(log_.countContaining("prize picture name refused"), 3u);
    // A refused picture does not remove its prize, so all four ids are still listed.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Exchange, StoreReviewShowsOnlyGoldPrizes) {
    UIConfig::singeton()->storeReview = true;
    // The names decide: the two with "金币" stay and the others are left out of the rows. The kept
    // cells still carry tags 0 and 2, the prizes' places in the full list, so a tap would pick the
    // right prize.
    configure(entry("chan", "", prize(0, 1, "1万金币") + prize(1, 2, "话费卡") + prize(2, 3, "5万金币") + prize(3, 4, "手机")));
    ex()->showExchangeItems();
    frame();
    // Two columns in the layout: four prizes make two rows of one cell each.
    EXPECT_EQ(cells(), (std::vector<std::vector<int>>{{0}, {2}}));
    EXPECT_FALSE(ex()->getMyPrizesButton()->isVisible());
}

TEST_F(Exchange, TheCouponCaptionFollowsTheBag) {
    configure(entry("chan", "", prize(0, 1, "a")));
    // The bag outlives a test, so it is emptied first and again at the end.
    layout()->m_pBag->addItems(nullptr, 0);
    ex()->showExchangeItems();
    frame();
    EXPECT_STREQ(ex()->getCouponLabel()->getCaption(), "0");
    // Zeroing the items gives the fields not set below a defined value.
    CLIENTITEM items[2] = {};
    std::snprintf(items[0].name, sizeof items[0].name, "%s", "礼券");
    items[0].itemId = 3;
    items[0].count = 17;
    std::snprintf(items[1].name, sizeof items[1].name, "%s", "礼券");
    items[1].itemId = 4;
    items[1].count = 5;
    layout()->m_pBag->addItems(items, 2);
    frame();
    // Both stacks have the same name, with 17 of id 3 and 5 of id 4. The caption shows 17, so
    // stacks are not added up to 22.
    EXPECT_STREQ(ex()->getCouponLabel()->getCaption(), "17");
    layout()->m_pBag->addItems(nullptr, 0);
}

TEST_F(Exchange, HelpTogglesAndShowingHidesTheBagAndTheShop) {
    configure(entry("chan", "", prize(0, 1, "a")));
    // The qualified call runs the base class's version and goes past any override in the bag, so
    // just its visibility is set.
    layout()->m_pBag->LWindow::setVisible(true);
    ex()->showExchangeItems();
    EXPECT_FALSE(layout()->m_pBag->isVisible());
    EXPECT_FALSE(ex()->getHelpPanel()->isVisible());
    // The same handler serves the button and the panel: a tap on the button opens the help, and a
    // tap on the open panel closes it again.
    ex()->onBtnHelpClick(ex()->getHelpButton(), engine::Vec2());
    EXPECT_TRUE(ex()->getHelpPanel()->isVisible());
    ex()->onBtnHelpClick(ex()->getHelpPanel(), engine::Vec2());
    EXPECT_FALSE(ex()->getHelpPanel()->isVisible());
    EXPECT_EQ(ex()->getQuickPayButton()->getQVTag(), 7);
}

// A host that records the in-app browser calls.
class BrowserHost : public ProviderHost {
public:
    void WebBrowser(const char* address, const char* title, bool flag) override {
        // Joins the three arguments into one string, so that a test can compare a whole call at
        // once.
        pages.push_back(std::string(address) + "|" + title + "|" + (flag ? "1" : "0"));
    }
    std::vector<std::string> pages;
};

TEST_F(Exchange, MyPrizesOpensTheSignedPageAndLogsNothingOfIt) {
    BrowserHost browser;
    HostBridge::install(&browser);
    configure(entry("chan", "", prize(0, 1, "a")));
    WLogin* login = SceneLogin::singleton()->getLogin();
    ASSERT_NE(login, nullptr);
    login->getAccountBox()->setInputText("ShopPer");
    login->getPasswordBox()->setInputText("secret");
    // Logging in comes before the page is opened, because the page's key is made from the account
    // and password.
    login->sendLogin();
    ex()->showExchangeItems();
    frame();
    ex()->showMyPrizes(ex()->getMyPrizesButton(), engine::Vec2());
    // The account is typed as "ShopPer" but signed in lower case. The key is the MD5 of "shopper"
    // followed by the hex MD5 of the password.
    const std::string key = test_md5::hex("shopper" + test_md5::hex("secret"));
    ASSERT_EQ(browser.pages.size(), 1u);
    EXPECT_EQ(browser.pages[0], "http://prizes.test/h?c=7001&k=" + key + "|奖品兑换|1");
    // Neither the key nor the password's hash may appear in the log, since the address that holds
    // the key is handed to the browser.
    for (const std::string& line : log_.lines()) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find(test_md5::hex("secret")), std::string::npos) << line;
    }
    // browser is a local object, so the fixture's host has to be back in place before it is
    // destroyed.
    HostBridge::install(&provider_);
}

// ---- exchanging at a game server ---------------------------------------------------------

class ExchangeServer : public Exchange {
protected:
    // The packets are registered before connecting. The server seeing the client is not enough:
    // the client must also reach state 3, its connected state, before a test sends anything.
    void SetUp() override {
        registerCatalogue();
        ASSERT_GT(server_.port(), 0);
        net_->ConnectToServer("127.0.0.1", server_.port());
        ASSERT_TRUE(server_.waitForClient());
        ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
    }
    // The connection manager is a singleton, so the test lets frames run until it is back in state
    // 0 and the next test starts unconnected.
    void TearDown() override {
        net_->Close();
        until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
    }
    // Each round runs a frame, so that the client can send, and then waits up to 20 for a packet.
    // After 100 rounds it gives up and returns false instead of hanging.
    bool nextFrame(LoopbackServer::Frame& f) {
        for (int i = 0; i < 100; ++i) {
            frame();
            if (server_.readFrame(f, 20)) return true;
        }
        return false;
    }
    LoopbackServer server_;
    NetManager* net_ = NetManager::Singleton();
};

TEST_F(ExchangeServer, EachTapSendsOneCommandInGbk) {
    configure(entry("chan", "", prize(0, 12, "一万金币") + prize(1, 13, "b")));
    ex()->showExchangeItems();
    frame();
    // The buttons are searched by tag, as tag 0 stands for the first configured prize.
    LButton* buy = nullptr;
    for (engine::Node* child : ex()->getList()->getChildren())
        for (engine::Node* cell : child->getChildren())
            for (engine::Node* part : cell->getChildren())
                if (auto* b = dynamic_cast<LButton*>(part))
                    if (b->getTag() == 0) buy = b;
    ASSERT_NE(buy, nullptr);
    // Drops what arrived while connecting, so the frames read below come from the taps.
    server_.clearReceived();
    tapControl(buy);
    tapControl(buy);
    // The body is a 32-bit little-endian 0xFFFFFFFF followed by the command in GBK. The command
    // names the prize by its id, 12, and not by its index, 0.
    const Bytes expected = cat({le32(0xFFFFFFFFu), str(gbk("@礼券12"))});
    // Two taps in a row must give two equal frames; neither is held back or merged.
    for (int i = 0; i < 2; ++i) {
        LoopbackServer::Frame f;
        ASSERT_TRUE(nextFrame(f)) << i;
        EXPECT_EQ(f.id, Id::CSMerchantDlgSelect);
        EXPECT_EQ(hex(f.body), hex(expected));
    }
    // A tag outside the prizes sends nothing.
    buy->setTag(9);
    tapControl(buy);
    LoopbackServer::Frame f;
    EXPECT_FALSE(server_.readFrame(f, 100));
}

} // namespace
} // namespace shop_test

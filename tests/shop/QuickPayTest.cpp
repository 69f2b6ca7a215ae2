// Quick payment with its configuration from the local HTTP server: which channel and goods a
// pay point offers, when the player is asked first, and the shop's quick entry.
#include "ShopFixture.h"

#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LLabelTTF.h"
#include "Packets/AllPackets.h"
#include "Shop/QuickPayment.h"
#include "Shop/ShopHandlers.h"
#include "Shop/WMall.h"
#include "Shop/WQuickGift.h"
#include "Shop/WShop.h"
#include "UIConfig.h"
#include "WMsgBox.h"

// Runs quick payment from configuration text to the moment a kit, web page or order server would
// receive the purchase. Small builders write the goods feeds and the act and isp entries, load()
// brings channels, goods and configuration in, and pick() or a layout entry point then chooses
// goods. KitHost records the hand-offs, so a test can tell an offer that was merely shown from one
// that bought. PayRoad starts instead from a goods row and follows the order reply, and CardPanel
// does the same for typed card numbers. Goods must be loaded before a pay point can be matched to
// them.
class LRichText;
namespace corewin_test {
std::string shownText(LRichText* text);
}

namespace shop_test {
namespace {

// Goods of a feed as "id:gold:silver" (price 600 fen each).
std::string amountFeed(const std::vector<std::string>& goods) {
    // Each entry needs both colons. "1:10000:0" has them at 1 and 7, which gives id 1, gold 10000
    // and silver 0.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><shop>";
    for (const std::string& g : goods) {
        size_t a = g.find(':'), b = g.find(':', a + 1);
        xml += "<goods><id>" + g.substr(0, a) + "</id><price>600</price><desc>x</desc><name>g" + g.substr(0, a) +
               "</name><pic>goods.png</pic><gold>" + g.substr(a + 1, b - a - 1) + "</gold><silver>" + g.substr(b + 1) +
               "</silver><show>1</show></goods>";
    }
    return xml + "</shop>";
}

// One isp entry; notify "-" leaves the element out, judge "-" the payjudge element.
std::string isp(int ispid, const std::string& key, int mode, const std::string& notify = "-", const std::string& judge = "-",
                const std::string& ids = "", const std::string& payIds = "") {
    // ids and payIds are written inside payjudge, so they have no effect while judge is "-". In
    // the cases below goodsmode 0 compares amounts, 1 takes a fixed item and 2 uses the need as an
    // index into an id list.
    std::string x = "<isp><ispid>" + std::to_string(ispid) + "</ispid><payclass>" + key + "</payclass><goodsmode>" +
                    std::to_string(mode) + "</goodsmode>";
    if (notify != "-") x += "<notify>" + notify + "</notify>";
    if (judge != "-") x += "<payjudge id=\"" + judge + "\"><goodsid>" + ids + "</goodsid><goodsidpay>" + payIds + "</goodsidpay></payjudge>";
    return x + "</isp>";
}

// Several isp entries can be joined in isps; their order matters to some cases.
std::string act(int id, const std::string& isps) { return "<act><actid>" + std::to_string(id) + "</actid>" + isps + "</act>"; }

// A host that has the payment kits and records their hand-off texts.
class KitHost : public ProviderHost {
public:
    // A call is kept as class.method(first argument). The first argument holds the whole hand-off
    // text, its fields separated by "|".
    KitAnswer callKit(const char* className, const char* method, const char*, const std::vector<const char*>& args,
                      bool) override {
        // Kits are set up as their channels load; only payments are kept.
        if (std::string(method) == "init") return KitAnswer{haveKits, true};
        kits.push_back(std::string(className) + "." + method + "(" + (args.empty() ? "" : args[0]) + ")");
        return KitAnswer{haveKits, true};
    }
    void WebBrowser(const char* address, const char* title, bool flag) override {
        // The flag is written as a trailing 1 or 0, so one string comparison covers the address,
        // the title and the flag.
        pages.push_back(std::string(address) + " " + title + (flag ? " 1" : " 0"));
    }
    // The space here and the "&" in the device id would break a query string if they were not
    // escaped.
    Text getIMSI() override { return std::string("4600 7"); }
    Text getDeviceId() override { return std::string("imei&1"); }
    // Returned as the first value of every kit answer, init included. Set to false, it plays a
    // build without the kit.
    bool haveKits = true;
    std::vector<std::string> kits;
    std::vector<std::string> pages;
};

class QuickPay : public ShopTest {
protected:
    // The amounts are chosen for the pick cases: goods 2 and 3 tie at 30000 gold, goods 21 has no
    // gold, and the silver of web2 ranks its goods differently from their gold.
    QuickPay() {
        HostBridge::install(&host_);
        QuickPayment::singleton()->resetForTest();
        setFeed("web", amountFeed({"1:10000:0", "2:30000:0", "3:30000:0", "4:50000:0"}));
        setFeed("web2", amountFeed({"21:0:0", "22:8000:5", "23:4000:9", "24:6000:1"}));
    }
    // host_ is destroyed right after this body, so the bridge has to point back at the fixture's
    // provider_ first.
    ~QuickPay() override {
        QuickPayment::singleton()->resetForTest();
        HostBridge::install(&provider_);
    }

    // Loads channels, their feeds and the configuration (with the given acts) as the hall does.
    void load(const std::string& acts, const std::string& provider = "未知",
              const std::vector<std::string>& channels = {"web", "web2", "CMCC", "conf", "kit"}) {
        // The provider text is set before the channels and carrier lists are built. A failed
        // ASSERT in this helper leaves only the helper, not the test that called it.
        host_.provider = provider;
        useChannels(channels);
        shop()->fillCarrierLists();
        setFeed("qp", "<?xml version=\"1.0\"?><quickpay>" + acts + "</quickpay>");
        shop()->loadPayItems();
        shop()->loadChanelsGoodsForUrl();
        // Waits until every channel that has a goods address reports loadState 1. Channels without
        // an address are skipped, since there is no feed to wait for.
        ASSERT_TRUE(until([&] {
            for (PAYCHANNEL* c : shop()->getChannels())
                if (!c->goodsUrl.empty() && c->loadState != 1) return false;
            return true;
        }));
        // The configuration comes last because the login offer can be made as soon as it arrives,
        // and that offer needs the goods.
        QuickPayment::singleton()->loadQuickPayConfig();
        bool loaded = until([] { return QuickPayment::singleton()->isConfigLoaded(); });
        ASSERT_TRUE(loaded);
        // The login offer of a player who has not paid.
        if (layout()->m_pMsgBox->isVisible()) layout()->m_pMsgBox->setVisible(false);
    }

    // What one selection produced: the goods' id and the notify flag, with the channel key it left
    // in QuickPayment.
    struct Pick {
        bool ok;
        std::string key;
        int id;
        bool notify;
    };
    // The key is read after the call because selQuickPayGoods leaves it in the singleton. When
    // nothing was chosen the id is 0 rather than whatever goods holds.
    Pick pick(int point, int need, bool second = false) {
        bool notify = false;
        PAYSHOPITEM goods;
        bool ok = QuickPayment::singleton()->selQuickPayGoods(point, &notify, need, &goods, second);
        return {ok, QuickPayment::singleton()->getSelChannelKey(), ok ? goods.id : 0, notify};
    }

    KitHost host_;
};

// need is an amount in goodsmode 0 and a list index in goodsmode 2. second compares silver instead
// of gold. key, id and notify count only when ok is true.
struct PickCase {
    const char* name;
    std::string acts;
    std::string provider;
    int point;
    int need;
    bool second;
    bool paying;
    bool ok;
    std::string key;
    int id;
    bool notify;
};

class QuickPayPick : public QuickPay, public ::testing::WithParamInterface<PickCase> {};

// The paying mark is set before load(), so the configuration already arrives for a paying player.
TEST_P(QuickPayPick, ChoosesChannelAndGoods) {
    const PickCase& c = GetParam();
    if (c.paying) QuickPayment::singleton()->setPayingUser(1);
    load(c.acts, c.provider);
    Pick p = pick(c.point, c.need, c.second);
    EXPECT_EQ(p.ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(p.key, c.key);
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.notify, c.notify);
    }
}

// Seventeen ids, one more than a pay point keeps: index 15 is 46, and 47 at index 16 is cut.
const std::string kIds = "31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47";
// None of these ids is in the web feed, so a pick from the wrong list would find no goods and fail
// its case.
const std::string kPayIds = "51,52,53,54";

// Examples: a need of 20000 in web leaves 30000, 30000 and 50000, and the earlier tie, goods 2,
// wins. Need 0 in web2 skips the goods without gold and takes 4000, goods 23. A silver need of 6
// leaves just the 9 of goods 23. The paying list is used when the player pays and payjudge is 1;
// otherwise the first list is. A known carrier tries its own entry first, wherever it stands, then
// the generic ispid 3. In the last case the final isp's notify of 0 replaces the 1 before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickPayPick,
    ::testing::Values(
        PickCase{"SmallestCoveringAmountEarlierOnTies", act(3, isp(3, "web", 0)), "未知", 3, 20000, false, false, true, "web", 2, false},
        PickCase{"NothingCoversTheNeed", act(3, isp(3, "web", 0)), "未知", 3, 60000, false, false, false, "", 0, false},
        PickCase{"NeedZeroTakesTheSmallestPositive", act(3, isp(3, "web2", 0)), "未知", 3, 0, false, false, true, "web2", 23, false},
        PickCase{"SecondCurrencyCompared", act(15, isp(3, "web2", 0)), "未知", 15, 6, true, false, true, "web2", 23, true},
        PickCase{"FixedItem", act(7, isp(3, "web", 1, "1", "0", "3,1")), "未知", 7, 0, false, false, true, "web", 3, true},
        PickCase{"FixedItemTheChannelLacks", act(7, isp(3, "web", 1, "1", "0", "9")), "未知", 7, 0, false, false, false, "", 0, false},
        PickCase{"IndexFromTheFirstList", act(3, isp(3, "web", 2, "0", "1", "1,2,3,4", kPayIds)), "未知", 3, 3, false, false, true, "web", 4, false},
        PickCase{"IndexFromThePayingList", act(3, isp(3, "web2", 2, "0", "1", "1,2,3,4", "21,22,23,24")), "未知", 3, 3, false, true, true, "web2", 24, false},
        PickCase{"PayingListNeedsPayjudge", act(3, isp(3, "web", 2, "0", "0", "1,2,3,4", "21,22,23,24")), "未知", 3, 3, false, true, true, "web", 4, false},
        PickCase{"IndexSixteenRefused", act(3, isp(3, "web", 2, "0", "1", kIds)), "未知", 3, 16, false, false, false, "", 0, false},
        PickCase{"IndexMinusOneRefused", act(3, isp(3, "web", 2, "0", "1", kIds)), "未知", 3, -1, false, false, false, "", 0, false},
        PickCase{"OtherSimUsesOnlyTheGenericEntry", act(3, isp(0, "CMCC", 0) + isp(3, "web", 0)), "未知", 3, 20000, false, false, true, "web", 2, false},
        PickCase{"OwnCarrierEntryFirstAndAsks", act(3, isp(3, "web", 0) + isp(0, "CMCC", 0)), "中国移动", 3, 0, false, false, true, "CMCC", 70, true},
        PickCase{"CarrierChannelMissingFallsBack", act(3, isp(0, "nothere", 0) + isp(3, "web", 0, "0")), "中国移动", 3, 20000, false, false, true, "web", 2, false},
        PickCase{"ConfiguredNotifyAtPointSeven", act(7, isp(3, "web", 0, "1")), "未知", 7, 0, false, false, true, "web", 1, true},
        PickCase{"ReliefAlwaysAsks", act(11, isp(3, "web", 0, "0")), "未知", 11, 0, false, false, true, "web", 1, true},
        PickCase{"RoomRemovedAlwaysAsks", act(14, isp(3, "web", 0)), "未知", 14, 0, false, false, true, "web", 1, true},
        PickCase{"RetainGiftAlwaysAsks", act(0, isp(3, "web", 0)), "未知", 0, 0, false, false, true, "web", 1, true},
        PickCase{"NoRoomAffordableAlwaysAsks", act(6, isp(3, "web", 0)), "未知", 6, 0, false, false, true, "web", 1, true},
        PickCase{"FirstChargeAlwaysAsks", act(12, isp(3, "web", 0)), "未知", 12, 0, false, false, true, "web", 1, true},
        PickCase{"CampaignBuyAlwaysAsks", act(19, isp(3, "web", 0)), "未知", 19, 0, false, false, true, "web", 1, true},
        PickCase{"FlowerDonationAlwaysAsks", act(20, isp(3, "web", 0)), "未知", 20, 0, false, false, true, "web", 1, true},
        PickCase{"LoginOfferAlwaysAsks", act(22, isp(3, "web", 0)), "未知", 22, 0, false, true, true, "web", 1, true},
        PickCase{"UndescribedPoint", act(3, isp(3, "web", 0)), "未知", 9, 0, false, false, false, "", 0, false},
        PickCase{"ActidGrowsTheList", act(30, isp(3, "web", 0)), "未知", 30, 0, false, false, true, "web", 1, false},
        PickCase{"HugeActidSkipped", act(5000, isp(3, "web", 0)), "未知", 5000, 0, false, false, false, "", 0, false},
        PickCase{"LastIspSetsTheMode", act(3, isp(3, "web", 2, "1", "1", "4") + isp(0, "CMCC", 1, "0", "0", "999")), "中国移动", 3, 0, false, false, true, "web", 4, false}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// Channels alone are not enough, a pick needs the configuration too. With both loaded, verType 6
// still refuses and 7 allows, and the check is made at each pick, not at load time.
TEST_F(QuickPay, RefusedBeforeTheConfigurationAndInOtherBuilds) {
    useChannels({"web"});
    EXPECT_FALSE(pick(3, 0).ok);
    load(act(3, isp(3, "web", 0)));
    EXPECT_TRUE(pick(3, 0).ok);
    UIConfig::singeton()->verType = 6;
    EXPECT_FALSE(pick(3, 0).ok);
    UIConfig::singeton()->verType = 7;
    EXPECT_TRUE(pick(3, 0).ok);
}

TEST_F(QuickPay, MoreThanSixteenIdsAreCut) {
    load(act(3, isp(3, "web", 2, "0", "1", kIds)));
    const qpPayPointStruct& p = QuickPayment::singleton()->getPoints().at(3);
    // In goods the middle index is 0 for the first list and 1 for the paying list. The last slot,
    // 15, holds the sixteenth id.
    EXPECT_EQ(p.goods[1][0][15], 46);
    // The paying list was empty in the document.
    EXPECT_EQ(p.goods[1][1][0], 0);
}

// A bill of 1 marks the player as paying, and the later bill of 0 leaves the mark in place.
TEST_F(QuickPay, APayingMarkIsNeverCleared) {
    Packets::SCMoneyBill bill;
    bill.value = 1;
    EXPECT_EQ(Packets::SCMoneyBillHandle::Execute(&bill, nullptr), 2);
    bill.value = 0;
    Packets::SCMoneyBillHandle::Execute(&bill, nullptr);
    EXPECT_TRUE(QuickPayment::singleton()->isPayingUser());
}

// Need 0 picks the smallest positive amount, goods 1 with 10000 gold, and its 600 fen are shown as
// 6.00.
TEST_F(QuickPay, TheLoginOfferAsksWithItsPrice) {
    load(act(22, isp(3, "web", 0)));
    // load() closed the box; the offer was there with price and both buttons.
    QuickPayment::singleton()->resetForTest();
    // Only the configuration is fetched again; the channels and goods from load() are still there.
    // The root element is named q this time, and the entries are read all the same.
    setFeed("qp", "<q>" + act(22, isp(3, "web", 0)) + "</q>");
    QuickPayment::singleton()->loadQuickPayConfig();
    ASSERT_TRUE(until([] { return QuickPayment::singleton()->isConfigLoaded(); }));
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    EXPECT_EQ(corewin_test::shownText(layout()->m_pMsgBox->getMsg()), "仅需6.00元获得10000 金币! 点击确定直接购买。");
    EXPECT_TRUE(layout()->m_pMsgBox->getCancelButton()->isVisible());
    // Cancel buys nothing.
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getCancelButton(), engine::Vec2());
    EXPECT_FALSE(shop()->m_bQuickMode);
    EXPECT_TRUE(host_.pages.empty());
}

// The configuration says notify 0 for this point, yet QuickPay asks. No kit call may exist before
// OK, and exactly one after it, starting with the channel's soft and keys texts.
TEST_F(QuickPay, AReliefOfferBuysOnlyAfterOK) {
    load(act(11, isp(3, "kit", 1, "0", "0", "110")));
    layout()->QuickPay(QPP_BROKE, 0, false);
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    EXPECT_TRUE(host_.kits.empty());
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getOKButton(), engine::Vec2());
    ASSERT_EQ(host_.kits.size(), 1u);
    EXPECT_EQ(host_.kits[0].rfind("org/example/MissingKit.pay(soft-kit|keys-kit|", 0), 0u) << host_.kits[0];
}

// A pay button whose point the configuration marks "no notice" still shows the priced offer
// first, and buys only on OK.
TEST_F(QuickPay, APressedPayButtonShowsThePricedOfferWhateverNotifySays) {
    load(act(7, isp(3, "kit", 1, "0", "0", "110")));
    LButton* pay = LButton::create(layout(), &CommonLayout::QuickPay);
    ASSERT_NE(pay, nullptr);
    // The button's tag carries the pay point, so the handler needs nothing else from it.
    pay->setQVTag(7);
    layout()->QuickPay(pay, engine::Vec2());
    // Released before the assertions, since a failing ASSERT returns at once. The offer no longer
    // needs the button.
    pay->release();
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    EXPECT_EQ(corewin_test::shownText(layout()->m_pMsgBox->getMsg()), "仅需2.00元获得k! 点击确定直接购买。");
    EXPECT_TRUE(host_.kits.empty());
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getOKButton(), engine::Vec2());
    EXPECT_EQ(host_.kits.size(), 1u);
}

// The gift box shows the price even when the goods' description names none.
TEST_F(QuickPay, TheGiftOfferAddsThePriceToADescriptionWithout) {
    // Point 12 opens the gift box, not the message box. The priced sentence goes first and the
    // goods' own description, here just "d", on the next line.
    load(act(12, isp(3, "kit", 1, "0", "0", "110")));
    layout()->QuickPay(12, 0, false);
    ASSERT_TRUE(layout()->m_pQuickGift->isVisible());
    EXPECT_STREQ(layout()->m_pQuickGift->getMsgLabel()->getCaption(), "仅需2.00元购买该礼包！\nd");
    EXPECT_TRUE(host_.kits.empty());
    // A null sender is not the OK button, so this closes the offer without buying.
    layout()->m_pQuickGift->onBtnClicked(nullptr, engine::Vec2());
    EXPECT_TRUE(host_.kits.empty());
}

// The return is 0 and no shop appears, but the requested key is stored all the same.
TEST_F(QuickPay, AnUnknownChannelLeavesTheShopHidden) {
    load("");
    EXPECT_EQ(shop()->QuickPayWithGoods("nothere", 1), 0);
    EXPECT_FALSE(shop()->isVisible());
    EXPECT_EQ(shop()->m_sSelChannelKey, "nothere");
}

// pick() leaves the chosen channel and goods in QuickPayment, and doQuickPay() buys those. The
// shop is shown without its back panel while the kit works. The pay result, even a null one, ends
// quick mode, hides the shop and restores the panel for the next normal opening.
TEST_F(QuickPay, AKitPurchaseEndsAtThePayResult) {
    load(act(3, isp(3, "kit", 1, "0", "0", "110")));
    ASSERT_TRUE(pick(QPP_TABLE_GOLD, 0).ok);
    EXPECT_TRUE(QuickPayment::singleton()->doQuickPay());
    EXPECT_TRUE(shop()->isVisible());
    EXPECT_TRUE(shop()->m_bQuickMode);
    EXPECT_FALSE(shop()->getBackPanel()->isVisible());
    EXPECT_EQ(host_.kits.size(), 1u);
    shop()->onPayResponse(nullptr);
    EXPECT_FALSE(shop()->isVisible());
    EXPECT_FALSE(shop()->m_bQuickMode);
    EXPECT_TRUE(shop()->getBackPanel()->isVisible());
}

TEST_F(QuickPay, AMissingKitShowsTheFailureBoxAndEndsTheQuickPurchase) {
    // Set before load() because the kit's init call during loading gets the same answer.
    host_.haveKits = false;
    load(act(3, isp(3, "kit", 1, "0", "0", "110")));
    // Choosing goods does not depend on the kit. Its absence shows up first in doQuickPay(), which
    // must leave neither the shop nor quick mode behind.
    ASSERT_TRUE(pick(QPP_TABLE_GOLD, 0).ok);
    QuickPayment::singleton()->doQuickPay();
    EXPECT_FALSE(shop()->isVisible());
    EXPECT_FALSE(shop()->m_bQuickMode);
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    EXPECT_EQ(corewin_test::shownText(layout()->m_pMsgBox->getMsg()).rfind("尊敬的玩家：", 0), 0u);
}

// No pick was made, so there is no selection to buy and doQuickPay() returns false.
TEST_F(QuickPay, WithoutCanPayNothingIsBought) {
    load("");
    EXPECT_FALSE(QuickPayment::singleton()->doQuickPay());
    EXPECT_TRUE(host_.kits.empty());
}

} // namespace
} // namespace shop_test

namespace shop_test {
namespace {

// The purchase road from a goods row's buy button.
class PayRoad : public QuickPay {
protected:
    // These feeds have to exist before load() fetches them. The order channel has a second item
    // with a three-digit id for the padding test.
    void SetUp() override {
        setFeed("order", amountFeed({"7:1000:0", "123:2000:0"}));
        setFeed("weichat", amountFeed({"7:1000:0"}));
        setFeed("page", amountFeed({"7:1000:0"}));
        setFeed("ddpay", amountFeed({"7:1000:0"}));
    }
    // Opens the channel's list in the shop and taps the goods button at index.
    void buy(const std::string& key, int index) {
        // Channels and their boxes share one index, so the position found by key also names the
        // box to tap. A key that is not loaded taps nothing.
        layout()->onBtnMallCLick(nullptr, engine::Vec2());
        const auto& channels = shop()->getChannels();
        for (size_t i = 0; i < channels.size(); ++i)
            if (channels[i]->key == key) tapControl(shop()->getChannelBoxes().at(i));
        // The buy handler finds the goods by the button's tag, so a loose button with the right
        // tag does for the one in the row.
        LButton* cell = LButton::create();
        cell->setTag(index);
        shop()->onBtnBuyPayItemClick(cell, engine::Vec2());
        cell->release();
    }
    std::string boxText() { return corewin_test::shownText(layout()->m_pMsgBox->getMsg()); }
};

// The reply is split at "|": 0 accepts, and the second part must repeat the order number that was
// sent. The third part, x, is not passed on for this channel.
TEST_F(PayRoad, AServerOrderHandsTheEchoedOrderToTheKit) {
    load("", "未知", {"order"});
    setOrderReply("0|<echo>|x");
    buy("order", 0);
    EXPECT_TRUE(layout()->isWaiting());
    ASSERT_TRUE(until([&] { return !host_.kits.empty(); }));
    EXPECT_FALSE(layout()->isWaiting());
    auto orders = this->orders();
    ASSERT_EQ(orders.size(), 1u);
    auto field = [&](const char* k) { return orders[0].find(k)->second; };
    EXPECT_EQ(field("imsi"), "4600 7");
    EXPECT_EQ(field("account"), "shopper");
    EXPECT_EQ(field("name"), "g7");
    EXPECT_EQ(field("price"), "600");
    EXPECT_EQ(field("soft"), "soft-order");
    EXPECT_EQ(orders[0].count("game"), 0u);
    // Character id, seven digits of the clock, the counter.
    EXPECT_EQ(field("orderid").substr(0, 8), "00007001");
    // The goods id is padded to two digits, so 7 becomes 07. The price stays in fen, and empty
    // fields keep their place between the bars.
    EXPECT_EQ(host_.kits[0], "org/example/PayKit.pay(soft-order|keys-order||shopper|g7|600||青石湾|买家|" +
                                 field("orderid") + "|07)");
}

// Both numbers are made at nearly the same clock reading, so the counter has to set them apart.
TEST_F(PayRoad, TwoOrdersInOneSecondDiffer) {
    EXPECT_NE(WShop::makeOrderNumber(), WShop::makeOrderNumber());
}

// The padding is a minimum width, so 123 passes through uncut. Index 1 is the second item of the
// order feed.
TEST_F(PayRoad, AGoodsIdOfThreeDigitsStaysWhole) {
    load("", "未知", {"order"});
    setOrderReply("0|<echo>");
    buy("order", 1);
    ASSERT_TRUE(until([&] { return !host_.kits.empty(); }));
    EXPECT_EQ(host_.kits[0].substr(host_.kits[0].size() - 5), "|123)");
}

// One server reply for a channel, with what the kit and the message box should show afterwards.
struct ReplyCase {
    const char* name;
    std::string reply;
    std::string channel;
    // The kit's order field, or empty when no kit is called.
    std::string kitOrder;
    // The start of the box's text, or empty when none shows.
    std::string box;
};

class OrderReply : public PayRoad, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(OrderReply, FollowsTheReplyRules) {
    const ReplyCase& c = GetParam();
    load("", "未知", {c.channel});
    setOrderReply(c.reply);
    buy(c.channel, 0);
    // Waits for the reply to be dealt with, not just for the request to arrive. Two more frames
    // then give a late box or kit call time to appear before its absence is checked.
    ASSERT_TRUE(until([&] { return hits("/order") == 1 && !layout()->isWaiting(); }));
    frames(2);
    std::string order = orders().at(0).find("orderid")->second;
    if (c.kitOrder.empty()) {
        EXPECT_TRUE(host_.kits.empty());
    } else {
        ASSERT_EQ(host_.kits.size(), 1u);
        // The order number is known only once it has been sent, so "<echo>" in the expected text
        // is filled in from the recorded request.
        std::string want = c.kitOrder;
        size_t at = want.find("<echo>");
        if (at != std::string::npos) want.replace(at, 6, order);
        EXPECT_NE(host_.kits[0].find("|" + want + "|07)"), std::string::npos) << host_.kits[0];
    }
    if (c.box.empty()) EXPECT_FALSE(layout()->m_pMsgBox->isVisible());
    else EXPECT_EQ(boxText().rfind(c.box, 0), 0u) << boxText();
}

// A reply of one part is shown as it is. With more parts, a first part other than 0 shows the
// second. A 0 with a different order number ends in the general failure box, and so does the HTTP
// failure. Weichat hands its kit the third part in place of the order number.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderReply,
    ::testing::Values(ReplyCase{"SinglePartIsShown", "卡号错误", "order", "", "卡号错误"},
                      ReplyCase{"RefusalShowsTheSecondPart", "3|余额不足", "order", "", "余额不足"},
                      ReplyCase{"OtherOrderEchoedFails", "0|123", "order", "", "尊敬的玩家："},
                      ReplyCase{"HttpFailure", "500", "order", "", "尊敬的玩家："},
                      ReplyCase{"WeichatGetsTheThirdPart", "0|<echo>|B", "weichat", "B", ""}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// The kit's order field is the order number, "#" and the third part. The request carries the goods
// id as plain 7, while the kit text has it padded to 07.
TEST_F(PayRoad, DdpayGetsBothPartsJoined) {
    load("", "中国移动", {"ddpay"});
    setOrderReply("0|<echo>|B");
    buy("ddpay", 0);
    ASSERT_TRUE(until([&] { return !host_.kits.empty(); }));
    std::string order = orders().at(0).find("orderid")->second;
    EXPECT_EQ(orders().at(0).find("game")->second, "53");
    EXPECT_EQ(orders().at(0).find("goods")->second, "7");
    EXPECT_NE(host_.kits[0].find("|" + order + "#B|07)"), std::string::npos) << host_.kits[0];
}

// The signature is the MD5 of the padded goods id, order number, account and channel keys, joined
// without separators. The address itself carries goods=7, so signing the visible value would give
// another result. The device id follows the signature, escaped, and is not part of it.
TEST_F(PayRoad, AWebPageIsSignedOverTheRawValues) {
    load("", "未知", {"page"});
    buy("page", 0);
    ASSERT_EQ(host_.pages.size(), 1u);
    const std::string& page = host_.pages[0];
    // Eight is the length of "orderid=". The number differs on each run, so it is taken from the
    // page address before the signature is worked out.
    size_t at = page.find("orderid=") + 8;
    std::string order = page.substr(at, page.find('&', at) - at);
    std::string sign = WShop::md5Text("07" + order + "shopper" + "keys-page");
    EXPECT_EQ(page, web_.url("/pay") + "?soft=soft-page&goods=7&orderid=" + order + "&account=shopper&sign=" + sign +
                        "&imei=imei%261 page 1");
    // Neither the escaped device id nor the signature may reach the log.
    for (const std::string& line : log_.lines()) {
        EXPECT_EQ(line.find("imei%261"), std::string::npos) << line;
        EXPECT_EQ(line.find(sign), std::string::npos) << line;
    }
}

// This channel asks before it creates an order, so Cancel must leave both the kit and the order
// server untouched.
TEST_F(PayRoad, TelecomAsksAndCancelSendsNothing) {
    load("", "中国电信", {"CTCC"});
    buy("CTCC", 0);
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    // Two lines: name, then price.
    EXPECT_EQ(boxText(), "您是否要购买：t价格：2.00元(由中国电信代收)");
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getCancelButton(), engine::Vec2());
    EXPECT_TRUE(host_.kits.empty());
    EXPECT_EQ(hits("/order"), 0);
}

// The price keeps its fen, 650 giving 6.50, while the coin count in the hint is 6 for both prices.
TEST_F(PayRoad, QifanShowsTwoDecimalsAndHandsTheChoiceToItsKit) {
    load("", "未知", {"order", "qifan"});
    UIConfig::singeton()->verType = 6;
    PAYSHOPITEM goods;
    goods.id = 7;
    goods.name = "g";
    for (int fen : {600, 650}) {
        goods.price = fen;
        shop()->onDoBuyQifanItem("A1", shop()->getPayChannel("order"), &goods);
        EXPECT_EQ(shop()->getQifanHint(), std::string("您将购买：g  价格：") + (fen == 600 ? "6.00" : "6.50") + "元   起凡币：6个");
    }
    EXPECT_TRUE(shop()->getChoosePanel()->isVisible());
    // The exchange button takes the goods and order from the last onDoBuyQifanItem call. Filling
    // the panel twice has called no kit, so a single call is expected here. It uses the qifan
    // kit's class with the soft and keys texts of the order channel.
    shop()->onCPQFExchange(nullptr, engine::Vec2());
    EXPECT_FALSE(shop()->getChoosePanel()->isVisible());
    ASSERT_EQ(host_.kits.size(), 1u);
    EXPECT_EQ(host_.kits[0].rfind("org/example/QifanKit.pay(soft-order|keys-order|", 0), 0u) << host_.kits[0];
    EXPECT_NE(host_.kits[0].find("|A1|07|1)"), std::string::npos) << host_.kits[0];
}

} // namespace
} // namespace shop_test

#include "CoreHandlers.h"
#include "WReliefMsgBox.h"

namespace shop_test {
namespace {

// Relief with goods to offer: a server message never buys by itself.
TEST_F(QuickPay, ABrokePlayerIsOfferedTheGoodsWithItsPrice) {
    // Relief of kind 0 leads to the same priced offer as pay point 11, and neither the message nor
    // Cancel buys anything.
    load(act(11, isp(3, "kit", 1, "0", "0", "110")));
    Packets::SCRelief relief;
    relief.kind = 0;
    Packets::SCReliefHandle::Execute(&relief, nullptr);
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    EXPECT_EQ(corewin_test::shownText(layout()->m_pMsgBox->getMsg()), "仅需2.00元获得k! 点击确定直接购买。");
    EXPECT_TRUE(host_.kits.empty());
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getCancelButton(), engine::Vec2());
    EXPECT_TRUE(host_.kits.empty());
}

// Kind 1 uses pay point 14 and the separate relief box. The server's text comes first and the
// priced offer is appended to it.
TEST_F(QuickPay, ARemovedPlayerIsOfferedTheGoodsWithItsPrice) {
    load(act(14, isp(3, "kit", 1, "0", "0", "110")));
    Packets::SCRelief relief;
    relief.kind = 1;
    // Bounded by the packet's fixed text field, so the copy stays terminated whatever its length.
    std::snprintf(relief.text, sizeof relief.text, "%s", "金币不足");
    Packets::SCReliefHandle::Execute(&relief, nullptr);
    WReliefMsgBox* box = layout()->m_pReliefMsgBox;
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(corewin_test::shownText(box->getMsg()), "金币不足现在充2.00元马上获得k。");
    EXPECT_TRUE(host_.kits.empty());
}

} // namespace
} // namespace shop_test

#include "LEditBox.h"
#include "LImage.h"

namespace shop_test {
namespace {

// A typed card number and password, with the refusal expected for them.
struct CardCase {
    const char* name;
    std::string number, password;
    // The box's text after OK, or empty when the card is sent.
    std::string refusal;
};

class CardPanel : public PayRoad, public ::testing::WithParamInterface<CardCase> {
protected:
    // The card channel is second in the list, so its box has index 1. Tapping it swaps the goods
    // list for the card panel.
    void openCard() {
        load("", "未知", {"web", "tqvcard"});
        layout()->onBtnMallCLick(nullptr, engine::Vec2());
        tapControl(shop()->getChannelBoxes().at(1));
        ASSERT_NE(shop()->getCardPanel(), nullptr);
        ASSERT_TRUE(shop()->getCardPanel()->isVisible());
    }
    // Calls the OK handler directly, whether or not the panel is visible.
    void enter(const std::string& number, const std::string& password) {
        shop()->getCardNoBox()->setInputText(number);
        shop()->getCardPwdBox()->setInputText(password);
        shop()->onBtnCardInputOk(nullptr, engine::Vec2());
    }
};

// The number needs at least 8 bytes and the password at least 4. A refused card sends nothing and
// keeps the typed number so that the player can correct it.
TEST_P(CardPanel, ChecksTheLengthsInBytes) {
    const CardCase& c = GetParam();
    openCard();
    setOrderReply("充值卡已提交");
    enter(c.number, c.password);
    if (!c.refusal.empty()) {
        EXPECT_EQ(boxText(), c.refusal);
        frames(5);
        EXPECT_EQ(hits("/order"), 0);
        EXPECT_EQ(shop()->getCardNoBox()->getInputText(), c.number);
        return;
    }
    EXPECT_TRUE(layout()->isWaiting());
    ASSERT_TRUE(until([&] { return hits("/order") == 1 && !layout()->isWaiting(); }));
    // The recorded values equal the typed ones, so the "&" in "pw&9" has to travel escaped.
    auto query = orders().at(0);
    EXPECT_EQ(query.find("cardno")->second, c.number);
    EXPECT_EQ(query.find("cardpwd")->second, c.password);
    EXPECT_EQ(query.find("account")->second, "shopper");
    EXPECT_EQ(query.find("soft")->second, "soft-tqvcard");
    EXPECT_EQ(query.find("sign")->second, std::string(32, '0'));
    // A single-part reply is shown and empties both boxes.
    EXPECT_EQ(boxText(), "充值卡已提交");
    EXPECT_EQ(shop()->getCardNoBox()->getInputText(), "");
    EXPECT_EQ(shop()->getCardPwdBox()->getInputText(), "");
    // The typed password must not appear in any log line.
    for (const std::string& line : log_.lines()) EXPECT_EQ(line.find(c.password), std::string::npos) << line;
}

// The pairs sit on both sides of each limit: 7 and 8 bytes, 3 and 4 bytes. Three wide characters
// pass as a number because they take three UTF-8 bytes each, 9 in all, and the two in the password
// take 6.
INSTANTIATE_TEST_SUITE_P(Cases, CardPanel,
                         ::testing::Values(CardCase{"SevenByteNumber", "1234567", "1234", "请输入卡号！"},
                                           CardCase{"ThreeBytePassword", "12345678", "123", "请输入卡密码！"},
                                           CardCase{"EightAndFour", "12345678", "pw&9", ""},
                                           CardCase{"WideCharactersCountTheirBytes", "卡卡卡", "密码", ""}),
                         [](const ::testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

// Both lengths would pass, so it is the selected goods channel that stops the order. As a TEST_F
// this has no parameter and must not call GetParam().
TEST_F(CardPanel, OKOnAGoodsChannelDoesNothing) {
    openCard();
    tapControl(shop()->getChannelBoxes().at(0));
    EXPECT_FALSE(shop()->getCardPanel()->isVisible());
    enter("12345678", "1234");
    frames(5);
    EXPECT_EQ(hits("/order"), 0);
    EXPECT_FALSE(layout()->m_pMsgBox->isVisible());
}

} // namespace
} // namespace shop_test

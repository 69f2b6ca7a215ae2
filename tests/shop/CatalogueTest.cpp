// Which channels a build and a SIM card offer, how a channel is read from the configuration,
// and whether the shop can sell at all.
#include <tinyxml2.h>

#include "ShopFixture.h"

#include "CommonLayout.h"
#include "HostBridge.h"
#include "Shop/ShopFeed.h"
#include "Shop/WShop.h"
#include "UIConfig.h"
#include "XmlText.h"

namespace shop_test {
namespace {

// The channel list is built once per shop, so each test makes its own shops with freshShop()
// instead of reusing the shared one. Channels, build type and pay list have to be set before
// loadPayItems() is called on the new shop.
class Catalogue : public ShopTest {
protected:
    // A shop of its own, made while the host answers with this operator.
    WShop* freshShop(const std::string& provider) {
        // The operator has to be in place before create(), because the shop is meant to be made
        // under it.
        provider_.provider = provider;
        WShop* s = WShop::create();
        own_.push_back(s);
        return s;
    }
    // Each shop made by a test is released once here, so a test must not release it itself. This
    // body runs before the base fixture is torn down, while the host it set up still exists.
    ~Catalogue() override {
        for (WShop* s : own_) s->release();
    }
    // Keeps the loading order, so comparisons check the order of the channels as well as their
    // presence.
    static std::vector<std::string> keysOf(WShop* s) {
        std::vector<std::string> keys;
        for (PAYCHANNEL* c : s->getChannels()) keys.push_back(c->key);
        return keys;
    }
    std::vector<WShop*> own_;
};

// keys lists the channels in the order they should be loaded. carrierIndex is the carrier
// channel's position in that list, or -1 when there is none.
struct ProviderCase {
    const char* name;
    const char* provider;
    int spName;
    std::vector<std::string> keys;
    int carrierIndex;
};

class ChannelsByProvider : public Catalogue, public ::testing::WithParamInterface<ProviderCase> {};

TEST_P(ChannelsByProvider, OfferTheChannelsThisSimAllows) {
    const ProviderCase& c = GetParam();
    // zimon is in every carrier list and has no configuration entry.
    useChannels({"web", "zimon", "CMCC", "unicom", "CTCC", "card", "nokey"});
    WShop* s = freshShop(c.provider);
    EXPECT_EQ(s->getSpName(), c.spName);
    EXPECT_EQ(s->loadPayItems(), static_cast<int>(c.keys.size()));
    // Of the seven names two remain. zimon uses up the carrier slot without giving a channel, so
    // the later CMCC, unicom and CTCC are left out, and nokey has no configuration entry.
    EXPECT_EQ(keysOf(s), c.keys);
    EXPECT_EQ(s->getCarrierChannelIdx(), c.carrierIndex);
    // Built once per run: a second call changes nothing.
    useChannels({"conf"});
    // The build's list now names just "conf", yet the count stays at the first result, so the
    // second call did not read the list again.
    EXPECT_EQ(s->loadPayItems(), static_cast<int>(c.keys.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Shop, ChannelsByProvider,
    ::testing::Values(
        // zimon comes first for every operator and takes the carrier slot without an entry.
        ProviderCase{"ChinaMobile", "中国移动", 0, {"web", "card"}, -1},
        ProviderCase{"ChinaUnicom", "中国联通", 1, {"web", "card"}, -1},
        ProviderCase{"ChinaTelecom", "中国电信", 2, {"web", "card"}, -1},
        ProviderCase{"NoSim", "未知", 3, {"web", "card"}, -1}),
    [](const ::testing::TestParamInfo<ProviderCase>& i) { return std::string(i.param.name); });

// Same operators as above, but zimon now stands behind the configured carrier keys, so the
// operator's own key is reached first and takes the slot.
class CarrierByProvider : public Catalogue, public ::testing::WithParamInterface<ProviderCase> {};

TEST_P(CarrierByProvider, OnlyTheFirstCarrierKeyOfTheOperatorIsTaken) {
    const ProviderCase& c = GetParam();
    useChannels({"web", "CMCC", "unicom", "CTCC", "zimon", "conf"});
    WShop* s = freshShop(c.provider);
    s->loadPayItems();
    EXPECT_EQ(keysOf(s), c.keys);
    // The index counts loaded channels, not names in the build's list. For China Telecom, CTCC is
    // fourth in the list but loaded second, which gives 1.
    EXPECT_EQ(s->getCarrierChannelIdx(), c.carrierIndex);
    // The answer is 1 for each operator here, including the case without a SIM; it does not depend
    // on the carrier index.
    EXPECT_EQ(s->canSmsPay(nullptr), 1);
    EXPECT_EQ(s->canSmsPay("web"), 1);
}

// The last case uses an empty operator name where the earlier table uses "未知". Both give the
// number 3 and no carrier channel.
INSTANTIATE_TEST_SUITE_P(
    Shop, CarrierByProvider,
    ::testing::Values(ProviderCase{"ChinaMobile", "中国移动", 0, {"web", "CMCC", "conf"}, 1},
                      ProviderCase{"ChinaUnicom", "中国联通", 1, {"web", "unicom", "conf"}, 1},
                      ProviderCase{"ChinaTelecom", "中国电信", 2, {"web", "CTCC", "conf"}, 1},
                      ProviderCase{"NoSim", "", 3, {"web", "conf"}, -1}),
    [](const ::testing::TestParamInfo<ProviderCase>& i) { return std::string(i.param.name); });

// The same key is offered under two different rules. With build type 7 it is an ordinary channel
// that an unknown operator gets too; with type 0 it is a carrier channel that only the China
// Mobile shop loads, at index 0.
TEST_F(Catalogue, TheGamePlatformBuildHasNoG10086CarrierKey) {
    useChannels({"g10086", "web"});
    UIConfig::singeton()->verType = 7;
    WShop* platform = freshShop("未知");
    platform->loadPayItems();
    // In no carrier list now: any phone may use it.
    EXPECT_EQ(keysOf(platform), (std::vector<std::string>{"g10086", "web"}));
    // Changed before the next shops are made, since a shop that has already built its list would
    // not notice.
    UIConfig::singeton()->verType = 0;
    WShop* other = freshShop("未知");
    other->loadPayItems();
    EXPECT_EQ(keysOf(other), (std::vector<std::string>{"web"}));
    WShop* mobile = freshShop("中国移动");
    mobile->loadPayItems();
    EXPECT_EQ(keysOf(mobile), (std::vector<std::string>{"g10086", "web"}));
    EXPECT_EQ(mobile->getCarrierChannelIdx(), 0);
}

TEST_F(Catalogue, ThePayListOfTheVersionReplyReplacesTheBuildsList) {
    useChannels({"web"});
    // The empty part between the two commas is skipped, so three parts give two channels, and
    // "web" from the build's list is not loaded.
    UIConfig::singeton()->payList = "conf,,card";
    WShop* s = freshShop("未知");
    s->loadPayItems();
    EXPECT_EQ(keysOf(s), (std::vector<std::string>{"conf", "card"}));
}

// hasShopChannel() goes by the listed names and does not ask whether they are configured, so
// "nokey" counts as something to sell. Showing the shop then finds no channel to load, and
// setVisible(true) leaves it hidden.
TEST_F(Catalogue, APayListNamingAnUnconfiguredKeySellsButShowsNothing) {
    useChannels({});
    EXPECT_FALSE(WShop::hasShopChannel(nullptr));
    UIConfig::singeton()->payList = "nokey";
    EXPECT_TRUE(WShop::hasShopChannel(nullptr));
    shop()->setVisible(true);
    EXPECT_FALSE(shop()->isVisible());
    EXPECT_TRUE(shop()->getChannels().empty());
}

// With nullptr the question is whether any listed channel can be used, with a key whether that one
// can. A key must be in the build's list and suit the SIM, so "conf" fails the first condition and
// "CMCC" the second.
TEST_F(Catalogue, HasShopChannelWalksTheBuildsList) {
    useChannels({"web", "CMCC"});
    EXPECT_TRUE(WShop::hasShopChannel(nullptr));
    EXPECT_TRUE(WShop::hasShopChannel("web"));
    // The shared shop's phone has no SIM: the carrier channel is not for it.
    EXPECT_FALSE(WShop::hasShopChannel("CMCC"));
    EXPECT_FALSE(WShop::hasShopChannel("conf"));
    useChannels({"CMCC"});
    EXPECT_FALSE(WShop::hasShopChannel(nullptr));
}

TEST_F(Catalogue, AChannelIsReadFromTheConfiguration) {
    useChannels({"conf"});
    WShop* s = freshShop("未知");
    // The return value is the number of goods, or -1 for a key without a configuration entry. An
    // entry without goods gives 0, as "card" shows below, so callers can tell the two apart.
    EXPECT_EQ(s->loadChannel("missing"), -1);
    EXPECT_TRUE(s->getChannels().empty());
    EXPECT_EQ(s->loadChannel("conf"), 5);
    PAYCHANNEL* conf = s->getPayChannel("conf");
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(conf->id, 4);
    EXPECT_EQ(conf->softCode, "soft-conf");
    EXPECT_EQ(conf->keys, "keys-conf");
    EXPECT_EQ(conf->loadState, 1);
    // Fatal on purpose, because the lines below index into the list.
    ASSERT_EQ(conf->goods.size(), 5u);
    EXPECT_EQ(conf->goods[1]->id, 11);
    EXPECT_EQ(conf->goods[1]->price, 200);
    // Configured goods are listed and carry no amounts.
    EXPECT_TRUE(conf->goods[1]->show);
    EXPECT_EQ(conf->goods[1]->gold, 0);
    // Goods are looked up by id, not by position: id 13 sits at index 3. The result is the
    // channel's own item and not a copy. An unknown id or a null channel gives null.
    EXPECT_EQ(WShop::getPayShopItem(conf, 13), conf->goods[3]);
    EXPECT_EQ(WShop::getPayShopItem(conf, 99), nullptr);
    EXPECT_EQ(WShop::getPayShopItem(nullptr, 13), nullptr);
    EXPECT_EQ(s->loadChannel("card"), 0);
    // loadState stays 0 for a channel without configured goods, while "conf" with its five goods
    // has 1.
    EXPECT_EQ(s->getPayChannel("card")->loadState, 0);
}

TEST_F(Catalogue, AKitChannelsSetUpCallIsSkippedWhenTheHostLacksTheKit) {
    useChannels({"kit"});
    HostBridge::install(nullptr);  // the desktop host
    // Made directly, not with freshShop(), which sets the operator on a host that is not installed
    // at this point.
    WShop* s = WShop::create();
    own_.push_back(s);
    EXPECT_EQ(s->loadChannel("kit"), 1);
    EXPECT_EQ(log_.countContaining("org/example/MissingKit.init is not available"), 1u);
    // The channel's keys must not appear in the log, even in the line that reports the skipped
    // call.
    EXPECT_EQ(log_.countContaining("keys-kit"), 0u);
    // Puts the fixture's host back for the shop's release and the rest of the teardown. The checks
    // above are EXPECT and not ASSERT, so a failed one still lets this line run.
    HostBridge::install(&provider_);
}

// ---- feeds ---------------------------------------------------------------------------------

std::vector<PAYSHOPITEM*> parse(const std::string& xml, PAYCHANNEL& channel, const char* folder = "pic/") {
    // The document is destroyed when parse() returns, so the goods may not point into its text.
    // The returned vector holds the same pointers as channel.goods; the caller deletes them once,
    // through the channel.
    tinyxml2::XMLDocument doc;
    doc.Parse(xml.c_str(), xml.size());
    appendFeedGoods(&channel, &doc, folder);
    return channel.goods;
}

// A null game leaves the element out, while "" writes an empty one. Both are kept, but they take
// different paths through the parser.
struct GameCase {
    const char* name;
    const char* game;
    bool kept;
};

class GameFilter : public ::testing::TestWithParam<GameCase> {};

TEST_P(GameFilter, KeepsOnlyGoodsOfThisGame) {
    PAYCHANNEL channel;
    std::string game = GetParam().game ? std::string("<game>") + GetParam().game + "</game>" : "";
    auto goods = parse("<r><goods><id>1</id><price>5</price>" + game + "</goods></r>", channel);
    EXPECT_EQ(goods.size(), GetParam().kept ? 1u : 0u);
    for (PAYSHOPITEM* g : channel.goods) delete g;
}

// One matching part of the comma list is enough: "12,53" is kept for its second number and "0,12"
// for its zero. "12,40" has neither and is dropped. "x,40" is kept although 40 by itself would not
// match.
INSTANTIATE_TEST_SUITE_P(Shop, GameFilter,
                         ::testing::Values(GameCase{"Missing", nullptr, true}, GameCase{"Empty", "", true},
                                           GameCase{"Zero", "0", true}, GameCase{"ZeroThenOther", "0,12", true},
                                           GameCase{"OtherThenOurs", "12,53", true}, GameCase{"Ours", "53", true},
                                           GameCase{"Others", "12,40", false}, GameCase{"NotANumber", "x,40", true}),
                         [](const ::testing::TestParamInfo<GameCase>& i) { return std::string(i.param.name); });

// The title before the first goods is skipped, then five elements are looked at. The third has no
// id and the fourth no price, so both are dropped, which leaves ids 1, 2 and 5.
TEST(ShopFeed, GoodsAreTheRootsChildrenFromTheFirstGoodsOn) {
    PAYCHANNEL channel;
    channel.key = "web";
    auto goods = parse(
        "<shop><title>t</title><goods><id>1</id><price>100</price><desc>{C=255}红{/}</desc><name>一</name>"
        "<pic>a.png</pic><gold>10</gold><silver>2</silver><show>1</show></goods>"
        "<item><id>2</id><price>200</price><pic>../../etc/x.png</pic><show>0</show></item>"
        "<goods><price>300</price></goods><goods><id>4</id></goods>"
        "<goods><id>5</id><price>500</price><pic>/abs.png</pic><show>yes</show><name>五</name><name>x</name></goods></shop>",
        channel);
    ASSERT_EQ(goods.size(), 3u);
    EXPECT_EQ(goods[0]->id, 1);
    // The feed writes its colour marks in braces because angle brackets would be read as XML; they
    // are turned into brackets on reading.
    EXPECT_EQ(goods[0]->desc, "<C=255>红</>");
    EXPECT_EQ(goods[0]->picPath, "pic/a.png");
    EXPECT_EQ(goods[0]->gold, 10);
    // The silver element of the feed ends up in the field named diamond.
    EXPECT_EQ(goods[0]->diamond, 2);
    // "1" shows the goods; "0" and "yes" in the later items do not.
    EXPECT_TRUE(goods[0]->show);
    // Any element name after the first goods; a climbing picture name is dropped.
    EXPECT_EQ(goods[1]->id, 2);
    EXPECT_EQ(goods[1]->picPath, "");
    EXPECT_FALSE(goods[1]->show);
    EXPECT_EQ(goods[1]->gold, 0);
    // Only the first element of a name counts; an absolute picture path is dropped.
    EXPECT_EQ(goods[2]->name, "五");
    EXPECT_EQ(goods[2]->picPath, "");
    EXPECT_FALSE(goods[2]->show);
    for (PAYSHOPITEM* g : channel.goods) delete g;
}

// Text is taken from the first child of that name and from its direct text alone. An element
// around another element, an empty one, one holding just a comment, a missing one and a null
// parent all give "".
TEST(XmlText, OnlyTheFirstChildOfTheNameCounts) {
    tinyxml2::XMLDocument doc;
    doc.Parse("<r><a><b>x</b></a><c>3</c><c>4</c><d/><e><!--n--></e></r>");
    const tinyxml2::XMLElement* r = doc.RootElement();
    EXPECT_EQ(getXmlItemText(r, "c"), "3");
    EXPECT_EQ(getXmlItemText(r, "a"), "");
    EXPECT_EQ(getXmlItemText(r, "d"), "");
    EXPECT_EQ(getXmlItemText(r, "e"), "");
    EXPECT_EQ(getXmlItemText(r, "z"), "");
    EXPECT_EQ(getXmlItemText(nullptr, "c"), "");
}

} // namespace
} // namespace shop_test

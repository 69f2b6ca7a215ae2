// The mall's two tabs by touch, the build without pay channels, and the goods shop at a
// loopback game server: the catalogue query, the grid, purchases and the diamonds check.
#include "ShopFixture.h"

#include <chrono>
#include <thread>

#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LRichText.h"
#include "Login/SceneLogin.h"
#include "LoopbackServer.h"
#include "NetManager.h"
#include "PacketTestUtil.h"
#include "Packets/PacketCatalogue.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Shop/WGameShop.h"
#include "Shop/WMall.h"
#include "Shop/WShop.h"
#include "UIConfig.h"
#include "WMsgBox.h"

namespace corewin_test {
std::string shownText(LRichText* text);
}

using namespace packettest;
namespace Id = Packets::Id;

namespace shop_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class Mall : public ShopTest {};

TEST_F(Mall, TheTabsSwitchTheShopsAndATabTappedAgainKeepsItsShop) {
    useChannels({"conf", "one"});
    mall()->show(WMall::kRecharge);
    frame();
    ASSERT_TRUE(mall()->isVisible());
    EXPECT_TRUE(mall()->getRechargeTab()->isChecked());
    EXPECT_FALSE(mall()->getGoodsTab()->isChecked());
    ASSERT_TRUE(shop()->isVisible());
    EXPECT_FALSE(gameShop()->isVisible());
    // The second channel open, then the recharge tab again: the shop stays as it is.
    tapControl(shop()->getChannelBoxes().at(1));
    ASSERT_EQ(shop()->getSelectedChannelIdx(), 1);
    tapControl(mall()->getRechargeTab());
    EXPECT_TRUE(mall()->getRechargeTab()->isChecked());
    EXPECT_EQ(shop()->getSelectedChannelIdx(), 1);
    // The goods tab.
    tapControl(mall()->getGoodsTab());
    EXPECT_TRUE(mall()->getGoodsTab()->isChecked());
    EXPECT_FALSE(mall()->getRechargeTab()->isChecked());
    EXPECT_FALSE(shop()->isVisible());
    EXPECT_TRUE(gameShop()->isVisible());
    EXPECT_FALSE(mall()->getHint()->isVisible());
    // Another type leaves the tabs as they are and shows no shop.
    mall()->show(5);
    EXPECT_TRUE(mall()->isVisible());
    EXPECT_TRUE(mall()->getGoodsTab()->isChecked());
    EXPECT_FALSE(shop()->isVisible());
    EXPECT_FALSE(gameShop()->isVisible());
    tapControl(mall()->getCloseButton());
    EXPECT_FALSE(mall()->isVisible());
}

TEST_F(Mall, WithoutAPayChannelTheRechargeTabOffersTheOfficialBuild) {
    useChannels({});
    SceneLogin::singleton()->newVersionUrl.clear();
    mall()->show(WMall::kRecharge);
    EXPECT_TRUE(mall()->isVisible());
    EXPECT_FALSE(shop()->isVisible());
    EXPECT_TRUE(mall()->getHint()->isVisible());
    EXPECT_STREQ(mall()->getHint()->getCaption(), "您目前游戏版本不包含支付功能");
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    EXPECT_EQ(corewin_test::shownText(layout()->m_pMsgBox->getMsg()),
              "您目前游戏版本不包含支付功能，需要更新至官方版本进行游戏么？");
    EXPECT_EQ(SceneLogin::singleton()->newVersionUrl, "http://127.0.0.1:9/official.apk");
    // The goods tab works as usual.
    layout()->m_pMsgBox->setVisible(false);
    mall()->show(WMall::kGoods);
    EXPECT_TRUE(gameShop()->isVisible());
    EXPECT_FALSE(mall()->getHint()->isVisible());
}

// ---- the goods shop at a game server --------------------------------------------------------

class GoodsShop : public ShopTest {
protected:
    void SetUp() override {
        registerCatalogue();
        ASSERT_GT(server_.port(), 0);
        net_->ConnectToServer("127.0.0.1", server_.port());
        ASSERT_TRUE(server_.waitForClient());
        ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
    }
    void TearDown() override {
        net_->Close();
        until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
    }
    // The next frame the client sent, pumping the client meanwhile.
    bool nextFrame(LoopbackServer::Frame& f) {
        for (int i = 0; i < 100; ++i) {
            frame();
            if (server_.readFrame(f, 20)) return true;
        }
        return false;
    }
    bool quiet() {
        LoopbackServer::Frame f;
        for (int i = 0; i < 5; ++i) {
            frame();
            if (server_.readFrame(f, 10)) return false;
        }
        return true;
    }
    static Bytes item(uint16_t id, const std::string& name, uint16_t icon, uint8_t currency, int32_t price) {
        return cat({le16(id), str(gbk(name)), le16(icon), {currency}, le32(uint32_t(price)), str(gbk("说明"))});
    }
    void answer(const std::vector<Bytes>& items) {
        Bytes body = {0, static_cast<uint8_t>(items.size())};
        for (const Bytes& i : items) body = cat({body, i});
        server_.sendFrame(Id::SCShopItem, body, 0x33);
        ASSERT_TRUE(server_.waitSent());
    }
    LListView* grid() { return gameShop()->getGoodsList(); }
    LoopbackServer server_;
    NetManager* net_ = NetManager::Singleton();
};

// No answer: past the time limit the waiting row gives way to the network failure, and the
// next show asks again.
TEST_F(GoodsShop, AnUnansweredQueryEndsInTheNetworkFailureAndIsAskedAgain) {
    if (!gameShop()->getChannels().empty()) GTEST_SKIP() << "an earlier test filled the catalogue";
    // A query an earlier test left waiting ends first.
    mall()->show(WMall::kGoods);
    advance(WGameShop::kQueryLimitMs + 500);
    frames(3);
    gameShop()->setVisible(false);
    server_.clearReceived();
    mall()->show(WMall::kGoods);
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextFrame(f));
    EXPECT_EQ(f.id, Id::CSQueryShopItem);
    EXPECT_EQ(rows(grid()), (Rows{{"       正在获取商品列表..."}}));
    advance(WGameShop::kQueryLimitMs - 1000);
    frames(3);
    EXPECT_EQ(rows(grid()), (Rows{{"       正在获取商品列表..."}}));
    advance(1000);
    frames(3);
    EXPECT_EQ(rows(grid()), (Rows{{WShop::kNetFailedRow}}));
    EXPECT_FALSE(gameShop()->isWaiting());
    gameShop()->setVisible(false);
    mall()->show(WMall::kGoods);
    ASSERT_TRUE(nextFrame(f));
    EXPECT_EQ(f.id, Id::CSQueryShopItem);
    EXPECT_EQ(rows(grid()), (Rows{{"       正在获取商品列表..."}}));
    gameShop()->setVisible(false);
}

TEST_F(GoodsShop, TheFirstShowAsksOnceAndTheAnswerFillsTheGrid) {
    const bool fresh = gameShop()->getChannels().empty();
    // The first show of a run finds the grid empty (an earlier test may have shown it offline).
    if (fresh) grid()->clean();
    mall()->show(WMall::kGoods);
    ASSERT_TRUE(gameShop()->isVisible());
    EXPECT_STREQ(gameShop()->getDiamondLabel()->getCaption(), "50");
    LoopbackServer::Frame f;
    if (fresh) {
        EXPECT_EQ(rows(grid()), (Rows{{"       正在获取商品列表..."}}));
        ASSERT_TRUE(nextFrame(f));
        EXPECT_EQ(f.id, Id::CSQueryShopItem);
        EXPECT_EQ(f.body, (Bytes{0}));
        // An answer without goods changes nothing.
        answer({});
        frames(5);
        EXPECT_EQ(rows(grid()), (Rows{{"       正在获取商品列表..."}}));
        std::vector<Bytes> seven;
        for (int i = 0; i < 7; ++i)
            seven.push_back(item(uint16_t(100 + i), "物品" + std::to_string(i), 3, uint8_t(i % 3), 10 * (i + 1)));
        answer(seven);
        ASSERT_TRUE(until([&] { return grid()->getCount() == 3; }));
    }
    EXPECT_EQ(rows(grid()), (Rows{{"物品0", "物品1", "物品2"}, {"物品3", "物品4", "物品5"}, {"物品6"}}));
    EXPECT_EQ(tags(grid()), (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}, {6}}));
    // Currency 1 and 0 take their icons' layout; another value an icon without layout.
    auto currencyIcon = [&](int row, int col) {
        engine::Node* cell = grid()->getChildren()[row]->getChildren()[col];
        return static_cast<LControl*>(cell->getChildren()[6])->getContentSize();
    };
    EXPECT_FLOAT_EQ(currencyIcon(0, 1).width, 20);
    EXPECT_FLOAT_EQ(currencyIcon(0, 0).width, 20);
    EXPECT_FLOAT_EQ(currencyIcon(0, 2).width, 0);
    // A second answer is kept, the grid still shows the first.
    answer({item(900, "别的", 1, 1, 1)});
    ASSERT_TRUE(until([&] { return gameShop()->getChannels().size() >= 2; }));
    EXPECT_EQ(rows(grid())[0][0], "物品0");
    // Shown again: nothing is asked.
    gameShop()->setVisible(false);
    mall()->show(WMall::kGoods);
    EXPECT_TRUE(quiet());
}

TEST_F(GoodsShop, APurchaseComparesDiamondsWhateverTheCurrency) {
    if (gameShop()->getChannels().empty()) {
        grid()->clean();
        mall()->show(WMall::kGoods);
        LoopbackServer::Frame f;
        ASSERT_TRUE(nextFrame(f));
        std::vector<Bytes> seven;
        for (int i = 0; i < 7; ++i)
            seven.push_back(item(uint16_t(100 + i), "物品" + std::to_string(i), 3, uint8_t(i % 3), 10 * (i + 1)));
        answer(seven);
        ASSERT_TRUE(until([&] { return grid()->getCount() == 3; }));
    } else {
        mall()->show(WMall::kGoods);
    }
    frame();
    // Goods 3 costs 40 in gold by its currency byte; diamonds pay for it all the same.
    LControl* fourth = static_cast<LControl*>(grid()->getChildren()[1]->getChildren()[0]);
    PlayerManager::Myself()->getUserInfo().diamonds = 40;
    tapControl(fourth);
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextFrame(f));
    EXPECT_EQ(f.id, Id::CSShopBuy);
    EXPECT_EQ(f.body, cat({le16(103), le16(1)}));
    EXPECT_FALSE(layout()->m_pMsgBox->isVisible());
    PlayerManager::Myself()->getUserInfo().diamonds = 39;
    tapControl(fourth);
    EXPECT_TRUE(quiet());
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    EXPECT_EQ(corewin_test::shownText(layout()->m_pMsgBox->getMsg()), "您没有足够的钻石！");
}

} // namespace
} // namespace shop_test

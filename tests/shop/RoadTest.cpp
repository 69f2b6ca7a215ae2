// The shipped configuration against the local server's web services: the mall's recharge tab
// lists this build's channels for a phone without a SIM, and the web channel's goods arrive
// from the server's feed.
#include "ShopFixture.h"

#if BULL_HAVE_SERVER

#include <fstream>
#include <regex>

#include "CommonLayout.h"
#include "FrameLog.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "WMsgBox.h"
#include "LListView.h"
#include "ServerConfig.h"
#include "Shop/WMall.h"
#include "Shop/WShop.h"
#include "UIConfig.h"
#include "WebServices.h"

class LRichText;
namespace corewin_test {
std::string shownText(LRichText* text);
}

namespace shop_test {
namespace {

class ShopRoad : public ShopTest {};

TEST_F(ShopRoad, TheShippedChannelsWithGoodsFromTheLocalServer) {
    bullserver::ServerConfig serverConfig;
    bullserver::FrameLog frames;
    bullserver::WebServices services(serverConfig, frames);
    std::string error;
    ASSERT_TRUE(services.start(0, &error)) << error;

    std::ifstream in(std::string(BULL_RESOURCES_DIR) + "/config.plist");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = std::regex_replace(text, std::regex("127\\.0\\.0\\.1:9180"), "127.0.0.1:" + std::to_string(services.port()));
    std::ofstream(configPath_) << text;
    UIConfig::reloadDictionariesForTest();
    shop()->clearPayItems();

    // The hall's shop button: the mall on its recharge tab.
    layout()->onBtnMallCLick(nullptr, engine::Vec2());
    ASSERT_TRUE(mall()->isVisible());
    ASSERT_TRUE(shop()->isVisible());
    std::vector<std::string> keys;
    for (PAYCHANNEL* c : shop()->getChannels()) keys.push_back(c->key);
    // No SIM: the three carrier channels are left out.
    EXPECT_EQ(keys, (std::vector<std::string>{"zfb", "kitorder", "kitonly", "tqvcard", "qifan"}));
    EXPECT_EQ(shop()->getSelectedChannelIdx(), 0);
    ASSERT_TRUE(until([&] { return shop()->getPayChannel("zfb")->loadState == 1; }));
    EXPECT_EQ(rows(shop()->getGoodsList()),
              (std::vector<std::vector<std::string>>{{"1万金币", "6万金币", "30万金币"}, {"10钻石"}}));
    // The kit channel's goods come from the configuration.
    tapControl(shop()->getChannelBoxes().at(2));
    EXPECT_EQ(rows(shop()->getGoodsList()), (std::vector<std::vector<std::string>>{{"6万金币", "30万金币"}}));
    services.stop();
}

TEST_F(ShopRoad, AMallPurchaseOrdersAtTheLocalServerAndReportsTheMissingKit) {
    bullserver::ServerConfig serverConfig;
    bullserver::FrameLog frames;
    std::string logPath = dir_.file("server.log");
    ASSERT_TRUE(frames.open(logPath));
    bullserver::WebServices services(serverConfig, frames);
    std::string error;
    ASSERT_TRUE(services.start(0, &error)) << error;
    std::ifstream in(std::string(BULL_RESOURCES_DIR) + "/config.plist");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = std::regex_replace(text, std::regex("127\\.0\\.0\\.1:9180"), "127.0.0.1:" + std::to_string(services.port()));
    std::ofstream(configPath_) << text;
    UIConfig::reloadDictionariesForTest();
    shop()->clearPayItems();

    layout()->onBtnMallCLick(nullptr, engine::Vec2());
    tapControl(shop()->getChannelBoxes().at(1));
    ASSERT_TRUE(until([&] { return shop()->getPayChannel("kitorder")->loadState == 1; }));
    LButton* cell = LButton::create();
    cell->setTag(0);
    shop()->onBtnBuyPayItemClick(cell, engine::Vec2());
    cell->release();
    // The server accepts the order; this host has no payment kit, which the player is told.
    ASSERT_TRUE(until([&] { return !layout()->isWaiting() && layout()->m_pMsgBox->isVisible(); }));
    EXPECT_EQ(corewin_test::shownText(layout()->m_pMsgBox->getMsg()).rfind("尊敬的玩家：", 0), 0u);
    services.stop();
    std::ifstream logIn(logPath);
    std::string log((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("/shop/order"), std::string::npos) << log;
    EXPECT_NE(log.find("\"goods\":\"\""), std::string::npos) << log;
    EXPECT_EQ(log.find("shopper"), std::string::npos) << log;
}

} // namespace
} // namespace shop_test

#endif

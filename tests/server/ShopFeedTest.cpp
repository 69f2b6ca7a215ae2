// The local server's shop services: each channel's goods feed as the client reads it, a 404
// for a channel it does not sell through, and an empty once-only bonus state.
#include <gtest/gtest.h>
#include <httplib.h>
#include <tinyxml2.h>

#include <fstream>
#include <sstream>

#include "ServerFixture.h"
#include "ShopFeeds.h"
#include "Shop/ShopFeed.h"
#include "TempDir.h"

using namespace servertest;

namespace {

// Members are built in the order they are declared and destroyed in reverse: dir must come before
// server, whose data folder and log lie inside it, and the server is gone before the folder. gtest
// builds a new fixture for each test, so no test sees another's log lines.
class ShopFeedTest : public ::testing::Test {
protected:
    support::TempDir dir;
    LocalServer server{dir.path() + "data", 0, 7, dir.path() + "frames.log"};

    httplib::Result get(const std::string& path) {
        return httpGet(server.httpPort(), path);
    }
    // Reads the file anew on each call. An unreadable log comes back empty, so the searches below
    // then fail instead of passing.
    std::string logText() {
        return readText(dir.file("frames.log"));
    }
};

TEST_F(ShopFeedTest, EachConfiguredFeedListsGoodsTheClientKeeps) {
    ASSERT_TRUE(server.ok()) << server.error();
    for (const char* key : {"zfb", "kitorder"}) {
        auto res = get(std::string("/shop/goods?channel=") + key);
        // A Result is false when no response arrived, and res-> is valid only after this check.
        ASSERT_TRUE(res) << key;
        EXPECT_EQ(res->status, 200) << key;
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(res->body.c_str(), res->body.size()), tinyxml2::XML_SUCCESS) << key;
        PAYCHANNEL channel;
        channel.key = key;
        // The client's own reader fills channel.goods; the prefix given here reappears in picPath.
        appendFeedGoods(&channel, &doc, "pic/iphone/shop/");
        ASSERT_GE(channel.goods.size(), 2u) << key;
        for (PAYSHOPITEM* g : channel.goods) {
            EXPECT_GT(g->price, 0);
            EXPECT_TRUE(g->show);
            EXPECT_FALSE(g->name.empty());
            EXPECT_EQ(g->picPath, "pic/iphone/shop/goods.png");
            EXPECT_EQ(g->desc.find('{'), std::string::npos);
            // The test frees the items itself. The checks above are EXPECTs, which do not leave
            // the loop, so a failed one still reaches this delete.
            delete g;
        }
    }
    EXPECT_NE(logText().find("\"http\":\"/shop/goods\",\"status\":200"), std::string::npos);
}

TEST_F(ShopFeedTest, AChannelWithoutAFeedIsRefused) {
    ASSERT_TRUE(server.ok()) << server.error();
    auto res = get("/shop/goods?channel=CMCC");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_TRUE(bullserver::goodsFeedXml("").empty());
    EXPECT_NE(logText().find("\"http\":\"/shop/goods\",\"status\":404"), std::string::npos);
}

TEST_F(ShopFeedTest, TheBonusStateListsNoUsedBonus) {
    ASSERT_TRUE(server.ok()) << server.error();
    auto res = get("/shop/state?kind=1&gid=53&key=zfb&chrid=9");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "");
}

} // namespace

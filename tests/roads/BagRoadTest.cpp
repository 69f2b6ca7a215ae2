// The bag and the prize exchange end to end: a launch-argument login against the local server,
// whose bag arrives with the login; the bag opens from the hall, the coupon's use button opens
// the exchange, and a tap on the first prize's button trades coupons at the server.
#include <gtest/gtest.h>

#include <algorithm>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(BagRoadTest, TheBagOpensTheExchangeAndAPrizeIsExchanged) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();
    int status = runClient(dir.path(), config,
                           std::string(kToTheHall) +
                           "tap bgdown btnBag\n"
                           "wait 5\n"
                           "tap bag 1            # the coupon, second in the server's bag\n"
                           "wait 3\n"
                           "screenshot " + dir.file("bag.png") + "\n"
                           "tap bag btnUseItem   # a coupon opens the exchange\n"
                           "wait 5\n"
                           "screenshot " + dir.file("exchange.png") + "\n"
                           "tap exchange btnBuy\n"
                           "wait 20\n"
                           "quit\n",
                           {"--args", "road42|secret|x|y|z|w"});
    std::string output = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << output;
    std::vector<std::string> lines = server.logLines();
    auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("\"items\":3")) << "no bag at login";
    EXPECT_TRUE(has("\"command\":\"@礼券12\"")) << "no exchange command";
    EXPECT_TRUE(has("\"count\":50")) << "the coupons were not counted down";
    support::PngImage bag, exchange;
    ASSERT_TRUE(bag.load(dir.file("bag.png")));
    ASSERT_TRUE(exchange.load(dir.file("exchange.png")));
}

} // namespace

// The reward web services of the local server: boards and own rows, the signed prize picks and
// the gift-bag list and picks, each handed out once per character.
#include <gtest/gtest.h>
#include <httplib.h>

#include "Crypto.h"
#include "RewardServices.h"
#include "ServerFixture.h"
#include "TempDir.h"

using namespace servertest;

namespace {

const std::string& kSalt = kRequestSalt;
// Every request uses this one value, both as its rnd parameter and inside the signed text, so the
// two agree.
const std::string kRnd = "20260101120000_42";

class RewardServicesTest : public ::testing::Test {
protected:
    support::TempDir dir;
    // Declared after dir and so destroyed before it: the server has stopped by the time its
    // directory goes.
    LocalServer server{dir.path() + "data"};

    // A failed request or any status but 200 reads as "<failed>", which matches none of the
    // answers expected below.
    std::string get(const std::string& path) {
        return httpBody(server.httpPort(), path, {}, "<failed>");
    }
    static std::string sign(const std::string& text) { return bullserver::md5Hex(text + kSalt); }
    // The signed text is op, chrid, gid, plat and rnd run together with no separators: for
    // character 10001 it is "210001532" and then kRnd.
    std::string bagList(const std::string& chrid) {
        return get("/giftbag/query?op=2&chrid=" + chrid + "&gid=53&plat=2&rnd=" + kRnd + "&auth=" +
                   sign("2" + chrid + "532" + kRnd));
    }
    // Here the bag id is signed too, between plat and rnd: bag 2001 for character 10001 signs
    // "1100015322001" and then kRnd.
    std::string pickBag(const std::string& chrid, const std::string& bag) {
        return get("/giftbag/pick?op=1&chrid=" + chrid + "&gid=53&plat=2&bagid=" + bag + "&rnd=" + kRnd + "&auth=" +
                   sign("1" + chrid + "532" + bag + kRnd));
    }
    // In this service the game id comes before the character: "gwkgold5310001" and then kRnd. Each
    // service has its own order, so the texts can't be shared.
    std::string pickPrize(const std::string& op, const std::string& chrid) {
        return get("/rank/pick?op=" + op + "&gameid=53&chrid=" + chrid + "&rnd=" + kRnd + "&auth=" +
                   sign(op + "53" + chrid + kRnd));
    }
};

TEST_F(RewardServicesTest, BoardsHonourTheirTop) {
    ASSERT_TRUE(server.ok()) << server.error();
    std::string top3 = get("/rank/query?op=tdgold&gameid=53&top=3&rnd=5");
    // Rows are parted by '|', so three rows hold two of them.
    EXPECT_EQ(std::count(top3.begin(), top3.end(), '|'), 2);
    EXPECT_EQ(top3.substr(0, 2), "1,");
    EXPECT_EQ(get("/rank/query?op=nosuch&gameid=53&top=3&rnd=5"), "-1");
    std::string win = get("/rank/query?op=wingold&gameid=53&top=50&rnd=5");
    EXPECT_NE(win.find("阿强"), std::string::npos);
}

TEST_F(RewardServicesTest, TheWeeklyPrizeIsPickedOnce) {
    ASSERT_TRUE(server.ok()) << server.error();
    std::string own = get("/rank/query?op=wkgold&gameid=53&chrid=10001&rnd=5");
    // The row's last field is 1 while the prize can still be picked and 0 once it has been.
    EXPECT_EQ(own.substr(own.size() - 2), ",1");
    EXPECT_EQ(pickPrize("gwkgold", "10001").substr(0, 2), "1|");
    EXPECT_EQ(pickPrize("gwkgold", "10001").substr(0, 3), "-1|");
    own = get("/rank/query?op=wkgold&gameid=53&chrid=10001&rnd=5");
    EXPECT_EQ(own.substr(own.size() - 2), ",0");
    // Another character still can.
    EXPECT_EQ(pickPrize("gwkgold", "10002").substr(0, 2), "1|");
    // A wrong signature picks nothing.
    EXPECT_EQ(get("/rank/pick?op=gwkgold&gameid=53&chrid=10003&rnd=" + kRnd + "&auth=00"), "-1|签名错误");
}

TEST_F(RewardServicesTest, GiftBagsAreSignedAndPickedOnce) {
    ASSERT_TRUE(server.ok()) << server.error();
    std::string list = bagList("10001");
    EXPECT_EQ(list.substr(0, 5), "2001#");
    EXPECT_NE(list.find("10002#"), std::string::npos);
    EXPECT_EQ(pickBag("10001", "2001"), "1|0-2000-金币#0-1-喇叭");
    EXPECT_EQ(pickBag("10001", "2001").substr(0, 2), "0|");
    EXPECT_EQ(bagList("10001").find("2001#"), std::string::npos);
    // Bag 10002 was in the list above, yet its pick is refused: being listed is not enough to be
    // handed a bag.
    EXPECT_EQ(pickBag("10001", "10002").substr(0, 2), "0|");
    EXPECT_EQ(get("/giftbag/query?op=2&chrid=10001&gid=53&plat=2&rnd=" + kRnd + "&auth=bad"), "0|签名错误");
}

TEST_F(RewardServicesTest, TheActivityFeedReadsAsTwoActivities) {
    ASSERT_TRUE(server.ok()) << server.error();
    std::string feed = get("/activity/feed?channel=x&game=53&carrier=3");
    EXPECT_NE(feed.find("<acts>"), std::string::npos);
    // The answer is the function's text byte for byte, so the query's channel, game and carrier
    // leave no mark on it.
    EXPECT_EQ(feed, bullserver::RewardServices::activityFeed());
    EXPECT_NE(get("/activity/login?chrid=1&token=t&page=/activity/page/1").find("活动中心"), std::string::npos);
}

} // namespace

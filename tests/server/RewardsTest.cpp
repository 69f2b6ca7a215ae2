// The local server's bag, exchange, treasure box and sign-in: the bag sent at login, an item
// used, coupons traded for a prize (and refused when too few), the prize list, and the signed
// sign-in query, pick and gift list, read with the client's own readers where it has them.
#include <gtest/gtest.h>
#include <httplib.h>
#include <tinyxml2.h>

#include "Md5.h"
#include "Rewards.h"
#include "ServerFixture.h"
#include "TempDir.h"
#include "wire/Gbk.h"

using namespace servertest;
namespace rm = bullserver::rewardmsg;

namespace {

class RewardsTest : public ::testing::Test {
protected:
    support::TempDir dir;
    LocalServer server{dir.path() + "data", 0, 7};

    httplib::Result get(const std::string& path) {
        return httpGet(server.httpPort(), path);
    }
    // Logs in and returns the bag message's body.
    bool loginWithBag(TestClient& c, std::vector<uint8_t>& bag) {
        // The login's answer comes before the bag, so reading goes on from there. until() stops at
        // the frame it looked for, which makes the bag the last one collected.
        wire::Frame answer;
        if (!c.login("bagger", "pw", answer)) return false;
        std::vector<wire::Frame> frames;
        if (!c.until(rm::SCBagItems, frames)) return false;
        bag = frames.back().body;
        return true;
    }
    static std::vector<uint8_t> command(const std::string& utf8) {
        wire::BodyWriter w;
        w.i32(-1).str(wire::toGbk(utf8));
        return w.take();
    }
    // Reads the count out of one 65-byte item record: it is an i32 that starts 8 bytes before the
    // end, at byte 57. An update's body is read the same way as a record of the bag.
    static int32_t countOf(const std::vector<uint8_t>& record) {
        wire::BodyReader r(record);
        r.raw(65 - 8);
        return r.i32();
    }
    // The type is both sent and signed only for a pick (op 1). A pick of type 0 for character 77
    // signs "177532", the rnd, "dev" and "0"; a query ends at the mac. The salt is a parameter so
    // that a test can sign with a wrong one.
    std::string signedQuery(int op, int chrid, const std::string& rnd, const std::string& mac, int type,
                            const std::string& salt) {
        std::string text = std::to_string(op) + std::to_string(chrid) + "532" + rnd + mac + (op == 1 ? std::to_string(type) : "");
        std::string q = "?op=" + std::to_string(op) + "&chrid=" + std::to_string(chrid) + "&gid=53&plat=2&rnd=" + rnd +
                        "&mac=" + mac + (op == 1 ? "&type=" + std::to_string(type) : "") + "&auth=" +
                        test_md5::hex(text + salt);
        return q;
    }
};

TEST_F(RewardsTest, TheBagArrivesAtLoginAndAUseCountsDown) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient c(server.port());
    std::vector<uint8_t> bag;
    ASSERT_TRUE(loginWithBag(c, bag));
    // A head of 3 bytes, the first of them the number of records, then three records of 65 bytes:
    // 198 in all.
    ASSERT_EQ(bag.size(), 3u + 3 * 65);
    EXPECT_EQ(bag[0], 3);
    // The second record is the coupon: its name in GBK after the id.
    wire::BodyReader r(bag);
    // Skips the head and the first record, 68 bytes, to stand at the start of the second record.
    r.raw(3 + 65);
    EXPECT_EQ(r.u8(), 0);
    int64_t id = r.i64();
    uint8_t length = r.u8();
    // The name's field is 16 bytes whatever the name's length, so it is read whole and then cut to
    // the length byte before it.
    std::vector<uint8_t> name = r.raw(16);
    EXPECT_EQ(wire::fromGbk(std::string(name.begin(), name.begin() + length)), "礼券");
    wire::BodyWriter use;
    // The item used is 5002, not the coupon 5001 read above; the update that follows carries the
    // count left, 2.
    use.i64(5002).i32(0);
    c.send(rm::CSUseItem, use.bytes());
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(c.until(rm::SCUpdateItem, frames));
    EXPECT_EQ(countOf(frames.back().body), 2);
    EXPECT_EQ(id, 5001);
}

TEST_F(RewardsTest, CouponsBuyAPrizeOnlyWhenThereAreEnough) {
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient c(server.port());
    std::vector<uint8_t> bag;
    ASSERT_TRUE(loginWithBag(c, bag));
    c.send(rm::CSMerchantDlgSelect, command("@礼券12"));
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(c.until(rm::SCUpdateItem, frames));
    // What is left after the purchase, and fewer than the 300 the next command would need.
    EXPECT_EQ(countOf(frames.back().body), 50);
    // 300 coupons for the phone card: refused, nothing sent; a later heartbeat still answers.
    c.send(rm::CSMerchantDlgSelect, command("@礼券21"));
    // A command with no valid prize number must be passed over just as quietly.
    c.send(rm::CSMerchantDlgSelect, command("@礼券x"));
    c.send(46);
    // The update from the first purchase is still in here and would fail the loop below.
    frames.clear();
    ASSERT_TRUE(c.until(46, frames));
    for (const wire::Frame& f : frames) EXPECT_NE(f.id, rm::SCUpdateItem);
}

TEST_F(RewardsTest, ThePrizeListHasPrizesWithBraceTags) {
    ASSERT_TRUE(server.ok()) << server.error();
    auto res = get("/exchange/list");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(res->body.c_str(), res->body.size()), tinyxml2::XML_SUCCESS);
    int n = 0;
    // Only the first step asks for "goods" by name; the later ones take an element of any name. A
    // count of 3 therefore also rules out other elements after the prizes.
    for (auto* g = doc.RootElement()->FirstChildElement("goods"); g; g = g->NextSiblingElement()) ++n;
    EXPECT_EQ(n, 3);
    EXPECT_NE(res->body.find("{C=255}"), std::string::npos);
}

TEST_F(RewardsTest, SignInQueryPickAndList) {
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string& salt = kRequestSalt;
    auto q = get("/signin/query" + signedQuery(0, 77, "20260101120000_5", "dev", 0, salt));
    ASSERT_TRUE(q);
    // The first field is "0" when there is nothing to pick today; the query after the pick shows
    // that.
    std::string first = q->body.substr(0, q->body.find('|'));
    EXPECT_NE(first, "0") << q->body;
    auto pick = get("/signin/pick" + signedQuery(1, 77, "20260101120001_6", "dev", 0, salt));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->body.rfind("1|", 0), 0u) << pick->body;
    auto again = get("/signin/query" + signedQuery(0, 77, "20260101120002_7", "dev", 0, salt));
    EXPECT_EQ(again->body.rfind("0|", 0), 0u) << again->body;
    auto twice = get("/signin/pick" + signedQuery(1, 77, "20260101120003_8", "dev", 0, salt));
    EXPECT_EQ(twice->body.rfind("0|", 0), 0u) << twice->body;
    // Type 1 asks for the accumulated gift, which a single day's sign-in does not yet earn.
    auto accumulated = get("/signin/pick" + signedQuery(1, 77, "20260101120004_9", "dev", 1, salt));
    EXPECT_EQ(accumulated->body.rfind("0|", 0), 0u) << accumulated->body;
    // A wrong signature is refused.
    auto forged = get("/signin/pick" + signedQuery(1, 78, "20260101120005_1", "dev", 0, "other-salt"));
    EXPECT_EQ(forged->body.rfind("0|", 0), 0u);
    auto list = get("/signin/list");
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(list->body.c_str(), list->body.size()), tinyxml2::XML_SUCCESS);
    int days = 0;
    for (auto* g = doc.RootElement()->FirstChildElement("goods"); g; g = g->NextSiblingElement("goods")) ++days;
    // The shortest month has 28 days, so the check holds whichever month the test runs in.
    EXPECT_GE(days, 28);
}

// Drives the desk directly, without a server or a socket: the send callback stands in for the
// connection and keeps only the box messages.
TEST(RewardDeskTest, EveryFewHandsReadyABoxThatOpensOnce) {
    std::mt19937 rng(3);
    bullserver::RewardDesk desk(rng);
    std::vector<std::vector<uint8_t>> boxes;
    auto send = [&](uint16_t id, const std::vector<uint8_t>& body, const bullserver::JsonFields&) {
        if (id == rm::SCBBox) boxes.push_back(body);
    };
    for (int i = 0; i < bullserver::RewardDesk::kHandsPerBox; ++i) desk.handPlayed(9, send);
    // One message for each hand. The first, {0, 1, 3}, reads as not ready, one hand played, three
    // needed; the last starts with 1 for a ready box and carries a fourth byte below 5.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], (std::vector<uint8_t>{0, 1, 3}));
    ASSERT_EQ(boxes[2].size(), 4u);
    EXPECT_EQ(boxes[2][0], 1);
    EXPECT_LT(boxes[2][3], 5);
    // Ready boxes wait for the client.
    desk.handPlayed(9, send);
    EXPECT_EQ(boxes.size(), 3u);
    wire::Frame open;
    open.id = rm::CSBBox;
    auto log = [](const bullserver::JsonFields&) {};
    EXPECT_TRUE(desk.handle(9, open, send, log, nullptr));
    ASSERT_EQ(boxes.size(), 4u);
    // Opening sets the count back to no hands of three. The extra hand played while the box was
    // ready is not carried over.
    EXPECT_EQ(boxes[3], (std::vector<uint8_t>{0, 0, 3}));
    EXPECT_TRUE(desk.handle(9, open, send, log, nullptr));
    // A second open is still taken as handled, but there is no box any more and nothing is sent.
    EXPECT_EQ(boxes.size(), 4u);
}

} // namespace

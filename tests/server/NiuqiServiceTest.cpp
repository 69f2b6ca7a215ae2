// Bull luck on the local server: the rooms' prize lists ahead of the login answer, the bar a
// fifth per won hand taken as bull luck, and one box per full bar.
#include <gtest/gtest.h>

#include "Niuqi.h"
#include "ServerFixture.h"
#include "TempDir.h"
#include "wire/Gbk.h"

using namespace servertest;

namespace {

TEST(NiuqiServiceTest, ListsThenTheBarThenOneBoxPerFullBar) {
    support::TempDir dir;
    LocalServer server{dir.path() + "data"};
    ASSERT_TRUE(server.ok()) << server.error();
    TestClient client{server.port()};
    wire::Frame greeting;
    ASSERT_TRUE(client.next(greeting));
    client.send(2, loginBody("牛气", digestOf("secret"), 0x35000000));
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(3, frames));
    int lists = 0;
    for (const wire::Frame& f : frames) {
        if (f.id != bullserver::niuqimsg::SCNiuqiPrize) continue;
        wire::BodyReader r(f.body);
        EXPECT_EQ(r.u8(), lists);
        EXPECT_EQ(r.u8(), 5);
        EXPECT_EQ(wire::fromGbk(r.str()), "金币");
        ++lists;
    }
    EXPECT_GT(lists, 0);

    for (int i = 1; i <= 6; ++i) {
        client.send(bullserver::niuqimsg::CSNiuqi, {0});
        ASSERT_TRUE(client.until(bullserver::niuqimsg::SCNiuqi, frames));
        EXPECT_EQ(frames.back().body, std::vector<uint8_t>{static_cast<uint8_t>(std::min(100, 20 * i))});
    }
    client.send(bullserver::niuqimsg::CSNiuqi, {2});
    ASSERT_TRUE(client.until(bullserver::niuqimsg::SCNiuqiPrizeID, frames));
    ASSERT_EQ(frames.back().body.size(), 1u);
    EXPECT_LT(frames.back().body[0], 5);
    // The bar is empty again: a second box waits for the next full bar.
    client.send(bullserver::niuqimsg::CSNiuqi, {2});
    wire::Frame f;
    EXPECT_FALSE(client.next(f, 300));
}

} // namespace

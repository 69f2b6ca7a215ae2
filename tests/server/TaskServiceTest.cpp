// The task book of the local server: the list after the login, accepting, claiming once and
// what a claim pays.
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "TempDir.h"
#include "Tasks.h"
#include "wire/Gbk.h"

using namespace servertest;

namespace {

class TaskServiceTest : public ::testing::Test {
protected:
    support::TempDir dir;
    LocalServer server{dir.path() + "data"};
    TestClient client{server.port()};

    // Logs in; the record count of the task list that came ahead of the answer.
    int loggedIn() {
        wire::Frame greeting;
        EXPECT_TRUE(client.next(greeting));
        client.send(2, loginBody("任务员", digestOf("secret"), 0x35000000));
        std::vector<wire::Frame> frames;
        EXPECT_TRUE(client.until(bullserver::taskmsg::SCTaskList, frames));
        if (frames.empty()) return -1;
        wire::BodyReader r(frames.back().body);
        int count = r.u16();
        EXPECT_TRUE(client.until(3, frames));
        EXPECT_TRUE(client.until(6, frames));  // the rooms close the login's frames
        return count;
    }
    static std::vector<uint8_t> id(uint16_t n) { return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)}; }
};

TEST_F(TaskServiceTest, ListAfterLoginThenAcceptAndClaimOnce) {
    ASSERT_TRUE(server.ok()) << server.error();
    EXPECT_EQ(loggedIn(), 5);

    client.send(bullserver::taskmsg::CSTaskInfo, id(1001));
    std::vector<wire::Frame> frames;
    ASSERT_TRUE(client.until(bullserver::taskmsg::SCTaskInfo, frames));
    wire::BodyReader info(frames.back().body);
    EXPECT_EQ(info.u8(), 1);       // with details
    EXPECT_EQ(info.u16(), 1001);
    EXPECT_EQ(info.u8(), 1);       // in progress
    EXPECT_EQ(info.u32(), 0u);

    client.send(bullserver::taskmsg::CSDelTask, id(1000));
    ASSERT_TRUE(client.until(bullserver::taskmsg::SCTaskPrize, frames));
    wire::BodyReader prize(frames.back().body);
    EXPECT_EQ(prize.u16(), 1000);
    EXPECT_EQ(prize.u8(), 1);
    EXPECT_EQ(wire::fromGbk(prize.str()), "金币");
    EXPECT_EQ(prize.i32(), 1000);
    ASSERT_TRUE(client.until(bullserver::taskmsg::SCTaskInfo, frames));
    wire::BodyReader done(frames.back().body);
    done.u8();
    EXPECT_EQ(done.u16(), 1000);
    EXPECT_EQ(done.u8(), 4);

    // A second claim, and a claim of a task in progress, pay nothing.
    client.send(bullserver::taskmsg::CSDelTask, id(1000));
    client.send(bullserver::taskmsg::CSDelTask, id(1001));
    wire::Frame f;
    EXPECT_FALSE(client.next(f, 300));
}

TEST(TaskBook, AWonHandFinishesAOneHandTask) {
    bullserver::TaskBook book;
    ASSERT_TRUE(book.accept(1001));
    EXPECT_EQ(book.handWon(), (std::vector<uint32_t>{1001}));
    int32_t gold = 0;
    EXPECT_TRUE(book.claim(1001, &gold));
    EXPECT_EQ(gold, 2000);
    EXPECT_FALSE(book.claim(1001, &gold));
    EXPECT_FALSE(book.accept(9));
}

} // namespace

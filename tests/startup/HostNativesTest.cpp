// Calls from the host's threads: nothing happens until the main thread's next frame, the
// stores and immediate effects come then, the follow-ups after their delays on the sprite
// timers; the queries answer at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "Hall/SceneHall.h"
#include "HostNatives.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "Shop/WShop.h"
#include "StartupFixture.h"
#include "UIConfig.h"

using startup_test::ClientTest;
using startup_test::countLines;

namespace {

// Runs f on a thread of its own, as a host thread would.
void onHostThread(const std::function<void()>& f) {
    std::thread t(f);
    // Joining before returning lets a lambda capture the test's locals by reference, and means the
    // call has been made in full before the test runs its next frame.
    t.join();
}

// Starts each test with the login scene shown. Tests that need another scene current, such as the
// hall, must show it themselves.
class HostNativesTest : public ClientTest {
protected:
    HostNativesTest() {
        show(SceneLogin::singleton());
        login_ = SceneLogin::singleton()->getLogin();
        shop_ = CommonLayout::singleton()->getShop();
    }
    // Frames of 10 ms until the line shows up; the client-clock time it took, or -1.
    int msUntil(const std::string& line, int limitMs = 70000, int step = 10) {
        // The clock starts at the tick of the call, so a test runs the frame that takes the queue
        // first if it wants the bare delay. At least one frame is run, and a line already in the
        // log ends the wait after it, so clear the log before waiting for a repeated line.
        int start = tick();
        while (tick() - start <= limitMs) {
            frame(step);
            if (countLines(log_, line) > 0) return tick() - start;
        }
        // A line that never came gives -1, which fails the callers' lower bounds.
        return -1;
    }
    WLogin* login_ = nullptr;
    WShop* shop_ = nullptr;
};

TEST_F(HostNativesTest, StoresWaitForTheMainThreadAndTheFollowUpForItsDelay) {
    // Emptied so that the check after the host thread can tell a store made too early from an old
    // value.
    login_->m_sChannelToken.clear();
    onHostThread([] { HostNatives::loginRequest360("code-1", "app-key"); });
    // The host thread touched nothing.
    EXPECT_EQ(HostNatives::queuedCount(), 1u);
    EXPECT_EQ(login_->m_sChannelToken, "");

    frame(10);
    EXPECT_EQ(HostNatives::queuedCount(), 0u);
    EXPECT_EQ(login_->m_sChannelToken, "code-1");
    EXPECT_EQ(login_->m_sChannelApp, "app-key");
    EXPECT_EQ(countLines(log_, "host call: WLogin::on360Login"), 0u);
    // The queue was taken by the frame above, so the count covers the delay alone: 100 ms, plus at
    // most one 10 ms frame until it is noticed.
    int after = msUntil("host call: WLogin::on360Login");
    EXPECT_GE(after, 100);
    EXPECT_LE(after, 100 + 10);
}

TEST_F(HostNativesTest, ChannelLoginsStoreCredentialAndApplication) {
    struct Row {
        std::function<void()> call;
        const char* credential;
        const char* application;
        const char* followUp;
    };
    // The Baidu call takes the application first and the credential second; the other two take the
    // credential first. The follow-up names differ, so the log needs no clearing between rows.
    const Row rows[] = {
        {[] { HostNatives::loginRequestBaidu("baidu-app", "baidu-code"); }, "baidu-code", "baidu-app",
         "WLogin::onBaiduLogin"},
        {[] { HostNatives::loginRequestQifan("qf-user", "qf-app"); }, "qf-user", "qf-app", "WLogin::onQifanLogin"},
        {[] { HostNatives::loginRequestAndGame("first", "second"); }, "first", "second", "WLogin::onAndGameLogin"},
    };
    for (const Row& row : rows) {
        onHostThread(row.call);
        frame(10);
        EXPECT_EQ(login_->m_sChannelToken, row.credential);
        EXPECT_EQ(login_->m_sChannelApp, row.application);
        int after = msUntil(std::string("host call: ") + row.followUp);
        EXPECT_GE(after, 100) << row.followUp;
        EXPECT_LE(after, 110) << row.followUp;
    }
    // The credential never reaches the log.
    EXPECT_EQ(countLines(log_, "loginRequestQifan 被调用啦！userId=***,appId=qf-app"), 1u);
    EXPECT_EQ(countLines(log_, "qf-user"), 0u);
}

TEST_F(HostNativesTest, PayResponseReadsADecimalResult) {
    const struct {
        const char* text;
        // Reading stops at the first character that is no digit, text without a leading number
        // gives 0, and a value too large for an int is held at 2147483647.
        int stored;
    } rows[] = {{"0", 0}, {"-1", -1}, {"12abc", 12}, {"abc", 0}, {"+7", 7}, {"99999999999", 2147483647}};
    for (const auto& row : rows) {
        // A value no row expects, so a stored 0 differs from nothing stored.
        shop_->m_nPayResult = 12345;
        // Rows "0" and "abc" both wait for the line ending in 0; without clearing, the second
        // would find the first one's line at once.
        log_.clear();
        onHostThread([&] { HostNatives::payResponse(row.text); });
        frame(10);
        EXPECT_EQ(shop_->m_nPayResult, row.stored) << row.text;
        int after = msUntil("WShop::onPayResponse--" + std::to_string(row.stored));
        EXPECT_GE(after, 100) << row.text;
        EXPECT_LE(after, 110) << row.text;
    }
}

TEST_F(HostNativesTest, VerificationCodes) {
    // The registration window exists once it was first opened.
    login_->onRegisterClick(nullptr, engine::Vec2());
    // An empty code is logged but must neither replace this value nor start a timer.
    shop_->m_sCMCCAuthCode = "old";
    onHostThread([] { HostNatives::smsCMCCAuthCode(""); });
    frame(10);
    EXPECT_EQ(countLines(log_, "GameTool.smsCMCCAuthCode: a code arrived"), 1u);
    EXPECT_EQ(shop_->m_sCMCCAuthCode, "old");
    EXPECT_EQ(HostNatives::timerCount(), 0u);

    // All three codes are queued before one frame, which stores them together.
    onHostThread([] {
        HostNatives::smsCMCCAuthCode("481516");
        HostNatives::smsRegistAuthCode("2342");
        HostNatives::smsBindAuthCode("777");
    });
    frame(10);
    EXPECT_EQ(shop_->m_sCMCCAuthCode, "481516");
    ASSERT_NE(login_->getRegister(), nullptr);
    EXPECT_EQ(login_->getRegister()->m_sRegAuthCode, "2342");
    EXPECT_EQ(SceneHall::singleton()->m_sBindAuthCode, "777");
    // The bind follow-up is the one waited for, at 300 ms; the other two must have been logged
    // once by then.
    int after = msUntil("host call: SceneHall::setBindAuthCode");
    EXPECT_GE(after, 300);
    EXPECT_LE(after, 310);
    EXPECT_EQ(countLines(log_, "host call: WShop::setCMCCAuthCode"), 1u);
    EXPECT_EQ(countLines(log_, "host call: WRegister::setRegAuthCode"), 1u);
    // No code reaches the log.
    EXPECT_EQ(countLines(log_, "481516"), 0u);
    EXPECT_EQ(countLines(log_, "2342"), 0u);
}

TEST_F(HostNativesTest, ShareResultOnlyGoesOnForOne) {
    onHostThread([] { HostNatives::onShareToQQComplete("0"); });
    frame(10);
    EXPECT_EQ(countLines(log_, "onShareToQQComplete --0 "), 1u);
    EXPECT_EQ(HostNatives::timerCount(), 0u);

    onHostThread([] { HostNatives::onShareToQQComplete("1"); });
    int after = msUntil("host call: WLogin::onGetShareAward");
    EXPECT_GE(after, 1000);
    // No frame ran before the wait, so its first 10 ms frame takes the queue; the wider bound
    // leaves room for that frame and for the one that notices the line.
    EXPECT_LE(after, 1000 + 20);
}

TEST_F(HostNativesTest, GameResumeInTheLoginSceneOnlyLogs) {
    onHostThread([] { HostNatives::onGameResume(); });
    frame(10);
    EXPECT_EQ(countLines(log_, "java -----onGameResume ----- "), 1u);
    EXPECT_EQ(HostNatives::timerCount(), 0u);

    // The same call now meets the hall as the current scene and gets its follow-up after 500 ms.
    show(SceneHall::singleton());
    onHostThread([] { HostNatives::onGameResume(); });
    int after = msUntil("CommonLayout::onGameResume---------");
    EXPECT_GE(after, 500);
    EXPECT_LE(after, 510);
}

TEST_F(HostNativesTest, SmsPaymentShowsItsMessageTwice) {
    onHostThread([] {
        HostNatives::smsPayStart();
        HostNatives::smsPayEnd("充值成功");
    });
    frame(10);
    EXPECT_EQ(login_->m_sSmsPayMessage, "充值成功");
    int first = msUntil("host call: WLogin::onSmsPayEnd");
    EXPECT_GE(first, 100);
    // Without this the second wait would end on the first showing's line.
    log_.clear();
    // Steps of 100 ms keep the minute to about 600 frames. The two waits add up to the time since
    // the queue was taken: about 100 + 59900 = 60000.
    int second = msUntil("host call: WLogin::onSmsPayEnd", 61000, 100);
    EXPECT_GE(first + second, 60000);
    EXPECT_LE(first + second, 60000 + 200);
    EXPECT_EQ(login_->m_sSmsPayMessage, "充值成功");
}

TEST_F(HostNativesTest, ImmediateCalls) {
    onHostThread([] {
        HostNatives::nativeLogin("a|b");
        HostNatives::setPushUserId("push-user", "push-channel");
        HostNatives::setGameVolume(1);
        HostNatives::onOwnLogin();
        HostNatives::getSharkingNum("6");
    });
    // Set after the host thread has ended but before the frame: had nativeLogin written directly,
    // "before" would have replaced "a|b" and the check below would fail.
    GameApplication::getInstance()->setArgs("before");
    frame(10);
    EXPECT_STREQ(GameApplication::getInstance()->getArgs(), "a|b");
    EXPECT_EQ(countLines(log_, "game information arrived"), 1u);
    EXPECT_EQ(countLines(log_, "a|b"), 0u);
    EXPECT_EQ(login_->m_sPushUserId, "push-user");
    EXPECT_EQ(login_->m_sPushChannelId, "push-channel");
    EXPECT_EQ(countLines(log_, "host call: WLogin::sendPushBind"), 1u);
    EXPECT_FLOAT_EQ(UIConfig::singeton()->bgmVolume, 1.0f);
    EXPECT_FLOAT_EQ(UIConfig::singeton()->effectVolume, 1.0f);
    EXPECT_EQ(countLines(log_, "java -----setGameVolume----- 1"), 1u);
    EXPECT_EQ(countLines(log_, "java -----onOwnLogin----- "), 1u);
    EXPECT_EQ(countLines(log_, "java -----getSharkingNum ----- :6"), 1u);
    // The arguments live in the application object, so they are emptied rather than left for a
    // later test.
    GameApplication::getInstance()->setArgs("");
}

TEST_F(HostNativesTest, QueriesAnswerAtOnceFromPublishedValues) {
    std::string account = "unset";
    // Start values that differ from the expected answers, so a query that wrote nothing would
    // show.
    int chrId = -1, gameId = 0;
    // Publishes the state without a player, which reads as an empty account and character 0.
    frame(10);
    onHostThread([&] {
        account = HostNatives::gameAccount();
        chrId = HostNatives::gameChrId();
        gameId = HostNatives::gameID();
    });
    EXPECT_EQ(account, "");
    EXPECT_EQ(chrId, 0);
    EXPECT_EQ(gameId, 53);

    Packets::CLIENTUSER user{};
    // A name outside ASCII must come back byte for byte.
    std::snprintf(user.account, sizeof user.account, "%s", "玩家01");
    Player* me = PlayerManager::Singleton()->newPlayer(&user);
    me->setChrId(4711);
    // The login window stores the 360 values; the next frame publishes them.
    WLogin* login = SceneLogin::singleton()->getLogin();
    ASSERT_NE(login, nullptr);
    login->m_s360UserId = "qihoo-7";
    login->m_s360AccessToken = "token-360";
    frame(10);
    std::string token, qihoo;
    onHostThread([&] {
        account = HostNatives::gameAccount();
        chrId = HostNatives::gameChrId();
        token = HostNatives::getAccessToken360();
        qihoo = HostNatives::getQihooUserId();
    });
    EXPECT_EQ(account, "玩家01");
    EXPECT_EQ(chrId, 4711);
    EXPECT_EQ(token, "token-360");
    EXPECT_EQ(qihoo, "qihoo-7");
    PlayerManager::Singleton()->delPlayer(me);
    login->m_s360UserId.clear();
    login->m_s360AccessToken.clear();
    // Removing the player and clearing the strings shows in the queries once this frame has
    // published again.
    frame(10);
    EXPECT_EQ(HostNatives::gameChrId(), 0);
    EXPECT_EQ(HostNatives::getAccessToken360(), "");
    EXPECT_EQ(HostNatives::getQihooUserId(), "");
}

TEST_F(HostNativesTest, ManyHostThreadsAtOnceLoseNothing) {
    std::vector<std::thread> threads;
    // 8 threads with 50 calls make the 400 lines expected below. The result "0" starts no timer,
    // so the queue alone is under load.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) HostNatives::onShareToQQComplete("0");
        });
    }
    // All threads must end before the frame, or calls queued after it would be missing from the
    // count.
    for (std::thread& t : threads) t.join();
    frame(10);
    EXPECT_EQ(countLines(log_, "onShareToQQComplete --0 "), 400u);
}

} // namespace

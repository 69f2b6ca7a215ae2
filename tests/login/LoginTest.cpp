// The login window against loopback game servers: the road from the start button to the hall,
// greetings that move the client, redirects, every result code, the login time-out, losses of
// the connection before and after login, channel tokens and the settings window's change of
// account.
#include "LoginFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "LEditBox.h"
#include "LLabelTTF.h"
#include "LayoutReads.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "Md5.h"
#include "NetManager.h"
#include "Packets/PacketCatalogue.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace login_test {
namespace {

// Turns encoded bytes, such as the output of gbk(), into a std::string so they can be compared
// with the text fields that parseLogin and reportTexts hand back.
std::string s(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The device report's four texts.
std::vector<std::string> reportTexts(const LoopbackServer::Frame& f) {
    // Layout read here: byte 0 is the kind, bytes 1 and 2 the little-endian length of the rest,
    // then texts that each follow their own length byte. Texts of 5, 8, 1 and 1 bytes need 4
    // length bytes, so the length field says 19 and the body has 22 bytes.
    std::vector<std::string> out;
    if (f.body.size() < 3) return out;
    size_t length = f.body[1] | (f.body[2] << 8);
    size_t at = 3;
    while (at < f.body.size()) {
        size_t n = f.body[at++];
        // A text that would run past the body ends the walk, so no read goes beyond the buffer.
        // The texts found before it stay in the list.
        if (at + n > f.body.size()) break;
        out.emplace_back(f.body.begin() + long(at), f.body.begin() + long(at + n));
        at += n;
    }
    // The list is emptied when the declared length disagrees with the real size. A wrong length
    // field then fails the caller's comparison even if the texts themselves look right.
    if (length != f.body.size() - 3) out.clear();
    return out;
}

// Calls the box's handler directly with its own OK button as the sender, so no touch event is
// needed. The box tells OK from cancel by that sender.
void pressOk() {
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    box->onButton(box->getOKButton(), engine::Vec2());
}
void pressCancel() {
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    box->onButton(box->getCancelButton(), engine::Vec2());
}

// A port where nobody listens.
int unusedPort() {
    // Binding a probe first yields a port number that was free a moment ago. Once it stops
    // listening, a connection to that port is refused, which gives the tests their failing
    // connection.
    LoopbackServer probe;
    int port = probe.port();
    probe.stopListening();
    return port;
}

// Plays both sides of one login in protocol order: greeting, device report, login message, result,
// then the report that follows login. Each next() takes one frame from the server side, so an
// extra or missing message shifts every later check.
TEST_F(LoginTest, TheRoadFromTheStartButtonToTheHall) {
    start("玩家01", "secret");
    EXPECT_TRUE(waiting());
    greet(server_, "127.0.0.1", server_.port());

    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Id::CSMobileData);
    ASSERT_GE(f.body.size(), 1u);
    EXPECT_EQ(f.body[0], 5);
    EXPECT_EQ(reportTexts(f), (std::vector<std::string>{"68tqv", s(gbk("中国移动")), "2", "3"}));

    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Id::CSLogin);
    LoginBody body;
    ASSERT_TRUE(parseLogin(f.body, body, false));
    EXPECT_EQ(body.type, 0x80);
    EXPECT_EQ(body.account, s(gbk("玩家01")));
    EXPECT_EQ(body.digest, test_md5::hex("secret"));
    // The version word is a fixed top byte combined with the build number. Build 12 would give
    // 0x3500000C, so the build has to stay below 0x1000000 to leave that byte alone.
    EXPECT_EQ(body.version, 0x35000000u | uint32_t(UIConfig::singeton()->versionBuild));
    EXPECT_EQ(body.machine, "0000860123456789012");
    // The size field covers the three texts and 8 further bytes. Here the account takes 6 GBK
    // bytes, the digest 32 and the machine text 19, so 65 is expected.
    EXPECT_EQ(body.size, body.account.size() + body.digest.size() + body.machine.size() + 8);
    EXPECT_EQ(scene_->pendingAccount, "玩家01");
    EXPECT_EQ(scene_->pendingPassword, "secret");
    EXPECT_EQ(login_->getPasswordDigest(), test_md5::hex("secret"));

    // Result code 0 is followed by the user record. Its flags byte 0x89 has to end as sex 1 in the
    // settings, while bit 0x80 must be gone from the flags the player object keeps.
    send(server_, Id::SCLogin, cat({le32(0), userWire(user(1001, "小明", 5000, 0x89))}));
    ASSERT_TRUE(until([] { return SceneManager::scene() == SceneHall::singleton(); }));
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(boxShowing());
    EXPECT_EQ(UIConfig::readStr("nikename", ""), "小明");
    EXPECT_EQ(UIConfig::readInt("gold", 0), 5000);
    EXPECT_EQ(UIConfig::readInt("sex", 0), 1);
    Player* me = PlayerManager::Myself();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->getUserId(), 1001);
    EXPECT_EQ(me->getUserInfo().flags & 0x80, 0);
    // The settings reach the device.
    EXPECT_NE(dir_.read("UserDefault.plist").find("5000"), std::string::npos) << "settings not flushed";

    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Id::CSMobileData);
    // The report after login has kind 0 and a zero length, so it is three bytes with no texts.
    // Other tests have to take this frame off the server before they look for the next message.
    EXPECT_EQ(f.body, (Bytes{0, 0, 0}));

    send(server_, Id::SCChrDBID, le32(4711));
    // The id arrives in its own message after the login result. It has to reach the manager as
    // well as the player object that already exists, so both are read.
    ASSERT_TRUE(until([] { return PlayerManager::Singleton()->getChrId() == 4711; }));
    EXPECT_EQ(me->getChrId(), 4711);

    // Neither the password nor its digest is ever logged.
    EXPECT_EQ(startup_test::countLines(log_, "secret"), 0u);
    EXPECT_EQ(startup_test::countLines(log_, test_md5::hex("secret")), 0u);
}

TEST_F(LoginTest, AMaleRecordStoresSexZeroAndASecondLoginReplacesThePlayer) {
    logIn();
    int firstId = PlayerManager::Myself()->getUserId();
    // Clearing the connected mark before Close() tells the window that the close is intended.
    // Without it the loss would be handled as a broken connection, with a question box or a
    // reconnect.
    login_->setConnected(false);
    NetManager::Singleton()->Close();
    ASSERT_TRUE(until([this] { return closed(); }));
    show(scene_);
    start("玩家02", "other");
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    send(server_, Id::SCLogin, cat({le32(0), userWire(user(1002, "大刚", 10, 0x08))}));
    // The first player may still be in place for some frames, so the wait is for a different id
    // and not just for a player. The null check covers the moment when there is none.
    ASSERT_TRUE(until([firstId] { return PlayerManager::Myself() && PlayerManager::Myself()->getUserId() != firstId; }));
    EXPECT_EQ(PlayerManager::Myself()->getUserId(), 1002);
    EXPECT_EQ(PlayerManager::Singleton()->getPlayer(1001), nullptr);
    // The default of 9 differs from both sex values, so a setting that was never written fails
    // here instead of passing as 0.
    EXPECT_EQ(UIConfig::readInt("sex", 9), 0);
}

// One greeting case. With otherServer set, the port differs and the host stays; without it, the
// port stays and the host is spelt differently. Either difference alone has to make the client
// move.
struct Greeting {
    const char* name;
    bool otherServer;
    const char* host;
};

class GreetingMoves : public LoginTest, public ::testing::WithParamInterface<Greeting> {};

// The server that is greeted first still gets the device report, then the client connects to the
// named target. In the HostName case the target is the same server, which therefore has to accept
// a second connection.
TEST_P(GreetingMoves, OnceToTheNamedServerThenLogsIn) {
    LoopbackServer second;
    LoopbackServer& target = GetParam().otherServer ? second : server_;
    start("玩家01", "secret");
    greet(server_, GetParam().host, target.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    EXPECT_EQ(f.id, Id::CSMobileData);  // the device report goes first, even on a move
    // The wait for a client is kept very short and repeated through until(), so the client's
    // frames keep running in between. One long blocking wait would hold up the very client it
    // waits for.
    ASSERT_TRUE(until([&] { return target.waitForClient(1); }));
    ASSERT_TRUE(until([this] { return login_->isConnected(); }));
    EXPECT_FALSE(boxShowing());
    // This greeting names the address the client has already moved to. It has to count as arrived,
    // so the login follows and no second move starts.
    greet(target, GetParam().host, target.port());
    ASSERT_TRUE(next(target, f));
    EXPECT_EQ(f.id, Id::CSMobileData);
    ASSERT_TRUE(next(target, f));
    EXPECT_EQ(f.id, Id::CSLogin);
    // One move only: nothing connects again.
    frames(10, 1);
    EXPECT_FALSE(server_.waitForClient(50));
    EXPECT_FALSE(second.waitForClient(50));
    EXPECT_EQ(NetManager::Singleton()->getConnectState(), 3);
}

INSTANTIATE_TEST_SUITE_P(Login, GreetingMoves,
                         ::testing::Values(Greeting{"AnotherPort", true, "127.0.0.1"},
                                           Greeting{"HostName", false, "localhost"}),
                         [](const ::testing::TestParamInfo<Greeting>& i) { return std::string(i.param.name); });

TEST_F(LoginTest, ARedirectSendsItsValuesAndPlayGoesOn) {
    logIn();
    LoopbackServer second;
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));  // the phone report after login
    // The redirect carries a host text, a 16-bit port, two 16-bit values and one byte. The last
    // three come back in the login on the new server; 0xFFFE is read as signed there, which is why
    // -2 is expected.
    send(server_, Id::SCRedirect, cat({str(std::string("127.0.0.1")), le16(uint16_t(second.port())), le16(0x1234),
                                       le16(0xFFFE), {9}}));
    ASSERT_TRUE(next(server_, f));
    // The client says goodbye to the old server before it leaves. The test then closes that
    // connection itself, and this expected loss must not raise the box that a broken connection
    // gets.
    EXPECT_EQ(f.id, Id::CSSoftClose);
    EXPECT_EQ(f.body, (Bytes{0}));
    EXPECT_TRUE(waiting());
    server_.closeClient();
    ASSERT_TRUE(until([&] { return second.waitForClient(1); }));
    ASSERT_TRUE(until([this] { return login_->isConnected(); }));
    greet(second, "127.0.0.1", second.port());
    ASSERT_TRUE(next(second, f));
    EXPECT_EQ(f.id, Id::CSMobileData);
    ASSERT_TRUE(next(second, f));
    // After a redirect the login goes out under another id and with three more values, which the
    // true argument makes parseLogin read. They add 2 + 2 + 1 bytes, so the fixed part of the size
    // grows from 8 to 13.
    ASSERT_EQ(f.id, Id::CSRedirect);
    LoginBody body;
    ASSERT_TRUE(parseLogin(f.body, body, true));
    EXPECT_EQ(body.type, 0x80);
    EXPECT_EQ(body.account, s(gbk("玩家01")));
    EXPECT_EQ(body.digest, test_md5::hex("secret"));
    EXPECT_EQ(body.machine, "0000860123456789012");
    EXPECT_EQ(body.a, 0x1234);
    EXPECT_EQ(body.b, -2);
    EXPECT_EQ(body.c, 9);
    EXPECT_EQ(body.size, body.account.size() + body.digest.size() + body.machine.size() + 13);
    // The redirect mark has to be back at 0 once the message is sent. Otherwise a later ordinary
    // login would go out as a redirect again.
    EXPECT_EQ(login_->getRedirect(), 0);
    // 25 s later the player is still logged in on the new server.
    for (int i = 0; i < 25; ++i) frame(1000);
    // Twenty-five frames of one second go past the 20 second login limit. If the login clock were
    // still running after the redirect, its time-out box would be up and the connection closed by
    // now.
    EXPECT_FALSE(boxShowing());
    EXPECT_TRUE(login_->isLogined());
    EXPECT_EQ(NetManager::Singleton()->getConnectState(), 3);
    EXPECT_EQ(SceneManager::scene(), SceneHall::singleton());
}

TEST_F(LoginTest, ARedirectThatFailsInTheHallEndsInTheLoginScene) {
    logIn();
    ASSERT_EQ(SceneManager::scene(), SceneHall::singleton());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    send(server_, Id::SCRedirect,
         cat({str(std::string("127.0.0.1")), le16(uint16_t(unusedPort())), le16(1), le16(2), {3}}));
    ASSERT_TRUE(next(server_, f));
    EXPECT_EQ(f.id, Id::CSSoftClose);
    server_.closeClient();
    ASSERT_TRUE(until([this] { return boxShowing(); }));
    EXPECT_EQ(boxText(), "连接服务器失败，请检查网络！");
    EXPECT_FALSE(waiting());
    pressOk();
    // One frame has to run after the press before the new scene can be read.
    frame(1);
    EXPECT_EQ(SceneManager::scene(), SceneLogin::singleton());
    EXPECT_TRUE(login_->getLoginPanel()->isVisible());
    // A new login starts afresh with a plain login message.
    start("玩家01", "secret");
    greet(server_, "127.0.0.1", server_.port());
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    // The failed redirect must leave nothing behind: the next login uses the plain id, not the
    // redirect one.
    EXPECT_EQ(f.id, Id::CSLogin);
}

// One server answer to a login. The extra bytes follow the 4-byte code, currentBuild is put on the
// scene before the login starts, and text counts only when a box is expected.
struct Result {
    const char* name;
    int code;
    Bytes extra;
    int currentBuild;
    bool shown;
    const char* text;
};

class ResultCodes : public LoginTest, public ::testing::WithParamInterface<Result> {};

TEST_P(ResultCodes, ShowTheirTextAndCloseTheConnection) {
    const Result& r = GetParam();
    scene_->currentBuild = r.currentBuild;
    start("玩家01", "secret");
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    // Negative codes travel as two's complement, so -1 is sent as four 0xFF bytes and has to be
    // read back as a signed number.
    send(server_, Id::SCLogin, cat({le32(uint32_t(r.code)), r.extra}));
    ASSERT_TRUE(until([this] { return !login_->isConnected() && closed(); }));
    frame(1);
    // The login scene is shared by the whole process, so the build number is put back before any
    // check can end the test early.
    scene_->currentBuild = 0;
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(login_->isLogined());
    EXPECT_EQ(SceneManager::scene(), SceneLogin::singleton());
    ASSERT_EQ(boxShowing(), r.shown);
    if (!r.shown) return;
    EXPECT_EQ(boxText(), r.text);
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    // Code 4 needs no answer; the others put the login panel back.
    EXPECT_EQ(box->hasCallback(), r.code != 4);
    // The panel is hidden by hand first. If it is visible after OK, the box's callback brought it
    // back; after code 4 there is no callback and it stays hidden.
    login_->getLoginPanel()->setVisible(false);
    pressOk();
    EXPECT_EQ(login_->getLoginPanel()->isVisible(), r.code != 4);
    EXPECT_FALSE(login_->getHintLabel()->isVisible());
}

// The text for code 7 when the server's reason is empty or a single byte. From two bytes on, the
// reason itself is shown.
const char* kSealed = "您的账号已被查封，详情请联系客服或查看官网公告。";

// The rows mark the edges of the reason texts: "x" falls back to the fixed text for code 7 and
// "ab" is shown as it is. Code 19 follows the same rule but falls back to the general text with
// its number. Code 8 is a box with empty text, which is not the same as no box.
INSTANTIATE_TEST_SUITE_P(
    Login, ResultCodes,
    ::testing::Values(
        Result{"LoggedInElsewhere", -1, {}, 0, true,
               "此账号已在其他地方登录，或已经被锁定，请先在其他登录的地方完成游戏或等待3分钟后再登录!"},
        Result{"Locked", -2, {}, 0, true,
               "此账号已在其他地方登录，或已经被锁定，请先在其他登录的地方完成游戏或等待3分钟后再登录!"},
        Result{"NoAccount", 1, {}, 0, true, "登录账号不存在，请检查输入是否有误、大小写是否正确!"},
        Result{"WrongPassword", 2, {}, 0, true, "登录账号密码错误，请检查输入是否有误、大小写是否正确！"},
        Result{"OldClient", 4, {}, 0, true, "您的客户端版本过低，请及时更新到最新版本！"},
        Result{"OldClientAfterTheVersionAnswer", 4, {}, 120, false, ""},
        Result{"SealedOneByte", 7, str(std::string("x")), 0, true, kSealed},
        Result{"SealedNoText", 7, str(std::string()), 0, true, kSealed},
        Result{"SealedTwoBytes", 7, str(std::string("ab")), 0, true, "ab"},
        Result{"SealedWithReason", 7, str(gbk("违规操作")), 0, true, "违规操作"},
        Result{"Empty", 8, {}, 0, true, ""},
        Result{"ThreeFailures", 9, {}, 0, true, "由于您连续3次登录失败，账号将锁定3分钟，请等待3分钟后再试。"},
        Result{"Matrix", 14, le32(5), 0, true, "需要输入矩阵码(暂不支持)。"},
        Result{"MatrixExpired", 16, {}, 0, true,
               "矩阵码已过期，请到官方网站更新您的矩阵码或取消矩阵码保护后再登录。"},
        Result{"Unknown17", 17, {}, 0, true, "登录失败（错误码：17），请稍后再试。"},
        Result{"ReasonOf19", 19, str(gbk("服务器维护")), 0, true, "服务器维护"},
        Result{"ShortReasonOf19", 19, str(std::string("y")), 0, true, "登录失败（错误码：19），请稍后再试。"}),
    [](const ::testing::TestParamInfo<Result>& i) { return std::string(i.param.name); });

TEST_F(LoginTest, OldClientShowsNothingOverAnotherBox) {
    start("玩家01", "secret");
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    // A box about the new version is already up when code 4 arrives. The connection still closes,
    // but the box keeps its text and the player can still answer it.
    CommonLayout::singleton()->m_pMsgBox->showMsg("有新的版本可更新", true, true);
    send(server_, Id::SCLogin, le32(4));
    ASSERT_TRUE(until([this] { return closed(); }));
    EXPECT_EQ(boxText(), "有新的版本可更新");
}

TEST_F(LoginTest, TheLoginTimesOutAfterMoreThanTwentySeconds) {
    start("玩家01", "secret");
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    unsigned clock = login_->getLoginClock();
    // Moves the clock to exactly 20000 ms after the login clock started, whatever time the frames
    // before have used. At that point nothing may happen yet; the next millisecond brings the
    // time-out, so the comparison is strictly greater.
    frame(int(clock + WLogin::kLoginTimeout - unsigned(tick())));
    EXPECT_EQ(unsigned(tick()), clock + 20000);
    EXPECT_FALSE(boxShowing());
    EXPECT_TRUE(login_->isConnected());
    frame(1);
    EXPECT_FALSE(login_->isConnected());
    EXPECT_EQ(boxText(), "登录超时，请检查网络环境。如果您的网络环境不好，可能影响游戏体验！");
    EXPECT_FALSE(waiting());
    ASSERT_TRUE(until([this] { return closed(); }));
    // The loss that follows reports nothing more.
    EXPECT_EQ(boxText(), "登录超时，请检查网络环境。如果您的网络环境不好，可能影响游戏体验！");
}

TEST_F(LoginTest, ALossBeforeLoginIsReported) {
    start("玩家01", "secret");
    // The connection is dropped before any greeting, so the player has no session to resume. The
    // box only states the loss and offers no reconnect.
    server_.closeClient();
    ASSERT_TRUE(until([this] { return boxShowing(); }));
    EXPECT_EQ(boxText(), "已断开服务器连接!");
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(login_->isConnected());
}

TEST_F(LoginTest, EmptyBoxesSendNothing) {
    // Only the account is filled in, so one empty box is enough to stop the login. The few frames
    // further down would show a connection that was started in spite of the message.
    login_->getAccountBox()->setInputText("玩家01");
    login_->onLoginClick(login_->getLoginButton(), engine::Vec2());
    EXPECT_EQ(boxText(), "请输入账号和密码！");
    EXPECT_FALSE(waiting());
    frames(5, 1);
    EXPECT_FALSE(NetManager::Singleton()->isConnecting());
    EXPECT_FALSE(server_.waitForClient(50));
}

TEST_F(LoginTest, AFailedConnectionShowsTheNetworkBox) {
    // Points the window at a port without a listener, so the connection is refused instead of
    // timing out.
    login_->m_nServerPort = uint16_t(unusedPort());
    login_->getAccountBox()->setInputText("玩家01");
    login_->getPasswordBox()->setInputText("secret");
    login_->onBtnStartClicked(login_->getStartButton(), engine::Vec2());
    ASSERT_TRUE(until([this] { return boxShowing(); }));
    EXPECT_EQ(boxText(), "连接服务器失败，请检查网络！");
    EXPECT_FALSE(waiting());
    ASSERT_TRUE(until([this] { return closed(); }));
    // The failed attempt also closes the connection. These frames make sure that the close does
    // not replace the first message with the text for a lost connection.
    frames(3, 1);
    EXPECT_EQ(boxText(), "连接服务器失败，请检查网络！");
}

// What happens once the connection is gone: a reconnect without asking, the two answers to the
// question box, or a close the client asked for itself.
enum class After { AutoReconnect, AskOk, AskCancel, ClosedOnPurpose };
struct Loss {
    const char* name;
    After after;
};

class LossAfterLogin : public LoginTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(LossAfterLogin, EndsInTheLoginScene) {
    const After a = GetParam().after;
    UIConfig::singeton()->autoReconnect = a == After::AutoReconnect;
    logIn();
    ASSERT_EQ(SceneManager::scene(), SceneHall::singleton());
    if (a == After::ClosedOnPurpose) {
        login_->setConnected(false);
        NetManager::Singleton()->Close();
    } else {
        server_.closeClient();
    }
    // An automatic reconnect can start so soon that the closed state is never seen from here, so a
    // connection attempt counts as the end of the wait too.
    ASSERT_TRUE(until([this] { return closed() || NetManager::Singleton()->isConnecting(); }));
    frames(3, 1);
    switch (a) {
    case After::AutoReconnect:
        break;
    case After::AskOk:
    case After::AskCancel:
        ASSERT_EQ(boxText(), "已断开服务器连接，是否重新连接？");
        EXPECT_EQ(SceneManager::scene(), SceneHall::singleton());
        if (a == After::AskOk) pressOk();
        else pressCancel();
        break;
    // A close on purpose leaves the player in the hall with no box and no new connection, so this
    // case ends here and skips the checks on the login scene.
    case After::ClosedOnPurpose:
        EXPECT_FALSE(boxShowing());
        EXPECT_EQ(SceneManager::scene(), SceneHall::singleton());
        EXPECT_FALSE(server_.waitForClient(50));
        return;
    }
    frame(1);
    EXPECT_EQ(SceneManager::scene(), SceneLogin::singleton());
    if (a == After::AskCancel) {
        EXPECT_FALSE(boxShowing());
        EXPECT_FALSE(server_.waitForClient(50));
        return;
    }
    // A new login with the boxes as they are.
    EXPECT_TRUE(waiting());
    // AutoReconnect and AskOk meet here. Both have dropped the old session and log in again from
    // the start, with a fresh greeting and the full login message.
    EXPECT_FALSE(login_->isLogined());
    ASSERT_TRUE(until([this] { return server_.waitForClient(1); }));
    ASSERT_TRUE(until([this] { return login_->isConnected(); }));
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    EXPECT_EQ(f.id, Id::CSLogin);
}

INSTANTIATE_TEST_SUITE_P(Login, LossAfterLogin,
                         ::testing::Values(Loss{"AutoReconnect", After::AutoReconnect}, Loss{"AskOk", After::AskOk},
                                           Loss{"AskCancel", After::AskCancel},
                                           Loss{"ClosedOnPurpose", After::ClosedOnPurpose}),
                         [](const ::testing::TestParamInfo<Loss>& i) { return std::string(i.param.name); });

TEST_F(LoginTest, ChangingTheAccountFromTheSettingsLogsInWithTheNewBoxes) {
    logIn();
    // What the settings window's login button does.
    login_->getAccountBox()->setInputText("新号");
    login_->getPasswordBox()->setInputText("pw2");
    login_->setConnected(false);
    NetManager::Singleton()->Close();
    frame(100);
    login_->onBtnStartClicked(login_->getStartButton(), engine::Vec2());
    ASSERT_TRUE(until([this] { return server_.waitForClient(1); }));
    ASSERT_TRUE(until([this] { return login_->isConnected(); }));
    // The close above was announced with setConnected(false), so the question about reconnecting
    // must not appear over the new login.
    EXPECT_FALSE(boxShowing());
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Id::CSLogin);
    LoginBody body;
    ASSERT_TRUE(parseLogin(f.body, body, false));
    EXPECT_EQ(body.account, s(gbk("新号")));
    EXPECT_EQ(body.digest, test_md5::hex("pw2"));
}

class ChannelLogin : public LoginTest {
protected:
    // The channel kind lives in the process-wide configuration, so it is saved here and put back
    // in the destructor. The login token is cleared there too, because the login window outlives
    // the test.
    ChannelLogin() { saved_ = UIConfig::singeton()->verType; }
    ~ChannelLogin() override {
        UIConfig::singeton()->verType = saved_;
        login_->m_sLoginToken.clear();
    }
    int saved_ = 0;
};

TEST_F(ChannelLogin, SendsTheTokenNeverTheHostsCode) {
    UIConfig::singeton()->verType = 6;
    // Both values are set so that a mix-up would be seen. The login token takes the place of the
    // password digest and no password is typed; the host's code may appear neither in the message
    // nor in the log.
    login_->m_sChannelToken = "host-code-value";
    login_->m_sLoginToken = "tok-0123456789abcdef0123456789ab";  // 32 characters
    login_->getAccountBox()->setInputText("qf_user");
    login_->onLoginClick(login_->getLoginButton(), engine::Vec2());
    ASSERT_TRUE(until([this] { return server_.waitForClient(1); }));
    ASSERT_TRUE(until([this] { return login_->isConnected(); }));
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Id::CSLogin);
    LoginBody body;
    ASSERT_TRUE(parseLogin(f.body, body, false));
    EXPECT_EQ(body.digest, "tok-0123456789abcdef0123456789ab");
    EXPECT_EQ(login_->getPasswordDigest(), body.digest);
    EXPECT_EQ(startup_test::countLines(log_, "tok-0123"), 0u);
    EXPECT_EQ(startup_test::countLines(log_, "host-code-value"), 0u);
    // The fixture's destructor clears only the login token, so this one has to be emptied by the
    // test itself.
    login_->m_sChannelToken.clear();
}

TEST_F(ChannelLogin, ATokenTooLongStopsTheLogin) {
    UIConfig::singeton()->verType = 4;
    // One character more than the 32 that the previous test sends. The token is refused as a
    // whole, not cut, and the login stops before a connection is made.
    login_->m_sLoginToken = std::string(33, 'k');
    login_->getAccountBox()->setInputText("u360");
    login_->onLoginClick(login_->getLoginButton(), engine::Vec2());
    EXPECT_EQ(boxText(), "渠道登录失败，请重试。");
    EXPECT_FALSE(waiting());
    frames(5, 1);
    EXPECT_FALSE(server_.waitForClient(50));
    EXPECT_EQ(startup_test::countLines(log_, std::string(33, 'k')), 0u);
}

TEST_F(LoginTest, WithoutAChannelCodeNoDeviceReportAndWithoutACarrierKindTwo) {
    // With no channel value the report is left out altogether, so the login is the first frame to
    // arrive. An empty carrier name further down is a different case: the report is sent, but in a
    // shorter form.
    host_.channel = std::nullopt;
    start("玩家01", "secret");
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    EXPECT_EQ(f.id, Id::CSLogin);
    login_->setConnected(false);
    NetManager::Singleton()->Close();
    ASSERT_TRUE(until([this] { return closed(); }));

    host_.channel = std::string("68tqv");
    host_.provider = std::string();
    start("玩家01", "secret");
    greet(server_, "127.0.0.1", server_.port());
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Id::CSMobileData);
    // Kind 2 holds just the channel text, directly after the 16-bit length and without a length
    // byte of its own: 02 05 00 and then the five characters. reportTexts does not fit this form.
    EXPECT_EQ(f.body, cat({{2}, le16(5), raw("68tqv")}));
}

TEST_F(LoginTest, ALongCarrierNameIsCutAtACharacterSoItsLengthByteHolds) {
    std::string name;
    for (int i = 0; i < 200; ++i) name += "移";  // 400 GBK bytes
    host_.provider = name;
    start("玩家01", "secret");
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Id::CSMobileData);
    std::vector<std::string> texts = reportTexts(f);
    ASSERT_EQ(texts.size(), 4u);
    // One length byte can state at most 255, but 255 bytes would end in the middle of a two-byte
    // character. The cut falls at 254, which is 127 whole characters.
    EXPECT_EQ(texts[1].size(), 254u);
    EXPECT_EQ(texts[1], s(gbk(name)).substr(0, 254));
    // The last text still reads correctly, so the length byte of the long name matches the bytes
    // that were really written.
    EXPECT_EQ(texts[3], "3");
}

TEST_F(LoginTest, AnAccountOverTwentyGbkBytesIsCutAtACharacter) {
    start("一二三四五六七八九十壹", "secret");  // 22 GBK bytes
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Id::CSLogin);
    LoginBody body;
    ASSERT_TRUE(parseLogin(f.body, body, false));
    // Eleven characters of two bytes make 22, over the limit of 20. Ten whole characters remain
    // and the last one is dropped.
    EXPECT_EQ(body.account, s(gbk("一二三四五六七八九十")));
}

TEST_F(LoginTest, TheSmsPaymentEndShowsItsText) {
    // The indicator is put up first, as during a payment, so the test can see that the end of the
    // payment takes it down before the message is read.
    CommonLayout::singleton()->showWaiting("正在充值，请勿离开...", true);
    login_->m_sSmsPayMessage = "充值成功";
    login_->onSmsPayEnd(nullptr);
    EXPECT_FALSE(waiting());
    EXPECT_EQ(boxText(), "充值成功");
}

// The start and notice buttons' entries moved in the client's layout, until it goes; where both
// buttons stood.
struct MovedButtons {
    WLogin* window;
    engine::ValueMap& login;
    engine::ValueMap& home;
    engine::Vec2 start, notice;
    engine::Value startWas, noticeWas;
    // Members are initialised in the order they are declared, and home is reached through login,
    // so that order has to stay. The old entries are copied before the body overwrites them.
    // Changing the layout does not move the buttons by itself; they move when their entries are
    // read again.
    explicit MovedButtons(WLogin* w)
        : window(w),
          login((*UIConfig::sharedDict())["Login"].asValueMap()),
          home(login["Home"].asValueMap()),
          start(window->getStartButton()->getPosition()),
          notice(window->getNoticeButton()->getPosition()),
          startWas(home["btnStart"].asValueMap()["pos"]),
          noticeWas(home["btnNotice"].asValueMap()["pos"]) {
        home["btnStart"].asValueMap()["pos"] = engine::Value("{11,12}");
        home["btnNotice"].asValueMap()["pos"] = engine::Value("{13,14}");
    }
    // The start button stands where its moved entry says, the notice button where it stood.
    void expectOnlyStartRead() const {
        // A throw-away button reads the same entry, so the expected position goes through the same
        // conversion as the real one. Comparing with plain 11 and 12 would rely on how the layout
        // turns its numbers into positions.
        LButton* made = LButton::create();
        made->readFromPlist(&home, "btnStart");
        EXPECT_EQ(window->getStartButton()->getPosition(), made->getPosition());
        EXPECT_NE(window->getStartButton()->getPosition(), start);
        made->giveUpCreationReference();
        EXPECT_EQ(window->getNoticeButton()->getPosition(), notice);
    }
    // The layout and the login scene are the process's: a later test meets both.
    ~MovedButtons() {
        // The entries go back before the reread. In the other order the buttons would take the
        // moved positions once more and keep them for later tests.
        home["btnStart"].asValueMap()["pos"] = startWas;
        home["btnNotice"].asValueMap()["pos"] = noticeWas;
        window->rereadLayout([](const char* section, const char* key) {
            return section && std::strcmp(section, "Home") == 0 &&
                   (std::strcmp(key, "btnStart") == 0 || std::strcmp(key, "btnNotice") == 0);
        });
    }
};

TEST_F(LoginTest, ReadingChangedEntriesAgainMovesOnlyTheirControls) {
    MovedButtons moved(login_);
    std::vector<std::string> asked;
    login_->rereadLayout([&asked](const char* section, const char* key) {
        // Reads from the top level come with a null section, recorded here as an empty string.
        // That is why the list below looks for "/back" and "/hintMsg".
        asked.push_back(std::string(section ? section : "") + "/" + key);
        return section && std::strcmp(section, "Home") == 0 && std::strcmp(key, "btnStart") == 0;
    });
    moved.expectOnlyStartRead();
    // Every read of the build is asked about, by the section it reads from.
    for (const char* read : {"Home/btnNotice", "login/btnLogin", "/back", "/hintMsg"})
        EXPECT_NE(std::find(asked.begin(), asked.end(), read), asked.end()) << read;
}

TEST_F(LoginTest, ReadingAKeptReadAgainByItsIndexMovesOnlyItsControl) {
    MovedButtons moved(login_);
    // The index is the read's place in the order rereadLayout asks about them.
    size_t at = 0, startAt = SIZE_MAX;
    // Answers false to every question, so this pass reads nothing and only counts. startAt begins
    // at SIZE_MAX, so if the start button were never asked about, the later comparison with
    // readCount() would fail.
    login_->rereadLayout([&](const char* section, const char* key) {
        if (section && std::strcmp(section, "Home") == 0 && std::strcmp(key, "btnStart") == 0) startAt = at;
        ++at;
        return false;
    });
    const LayoutReads& reads = login_->layoutReads();
    ASSERT_EQ(at, reads.readCount());
    ASSERT_LT(startAt, reads.readCount());
    EXPECT_EQ(reads.controlOf(startAt), login_->getStartButton());
    // An index equal to the number of reads is the first one past the end. The start button's
    // entry is already changed at this point, so a stray read of it would show as a move.
    reads.rereadAt(&moved.login, reads.readCount());  // past the end: nothing is read
    EXPECT_EQ(login_->getStartButton()->getPosition(), moved.start);
    reads.rereadAt(&moved.login, startAt);
    moved.expectOnlyStartRead();
}

}  // namespace
}  // namespace login_test

/*
 * Drives the real login window through a session while the test plays the game server over
 * loopback. The constructor shows the login scene and points its window at server_; start then
 * taps the button, greet and send write server frames, and next reads what the client sent, with
 * logIn chaining these into a finished login. The client advances only when frames run, so until
 * and next run one before each check. Much of the state lives in singletons shared between tests,
 * so the destructor closes the connection and puts the changed settings back.
 */
#include "LoginFixture.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "CommonLayout.h"
#include "LButton.h"
#include "LControl.h"
#include "LRichText.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "COMMANDITEM.h"
#include "Packets/PacketCatalogue.h"
#include "LEditBox.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "WWaiting.h"
#include "engine/TouchDispatcher.h"

using namespace packettest;

namespace login_test {

// Fields not set here stay zero from the braces. The account follows from the id, so 1001 gives
// "acc1001", and snprintf cuts a long nickname to fit with its terminator.
Packets::CLIENTUSER user(int id, const std::string& nickname, int gold, uint8_t flags) {
    Packets::CLIENTUSER u{};
    u.userId = id;
    std::snprintf(u.account, sizeof u.account, "acc%d", id);
    std::snprintf(u.nickname, sizeof u.nickname, "%s", nickname.c_str());
    u.gold = gold;
    u.flags = flags;
    u.level = 3;
    return u;
}

// The order of the pieces is the wire order and must match what the client reads. Casts to
// unsigned keep the bits of negative numbers, so a gold of -1 goes out as four FF bytes. The
// literal zeros fill positions that do not come from the record.
Bytes userWire(const Packets::CLIENTUSER& u) {
    Bytes counts = cat({le32(u.level), le32(u.experience), le32(u.nextLevelExperience), le32(uint32_t(u.wins)),
                        le32(uint32_t(u.losses)), le32(uint32_t(u.thirdGameCount)), le32(uint32_t(u.fourthGameCount)),
                        le32(uint32_t(u.thirdCurrency))});
    return cat({le32(uint32_t(u.userId)), str(gbk(u.account)), str(gbk(u.nickname)), {u.flags}, le32(uint32_t(u.gold)),
                counts, le32(0), str(gbk(u.region)), {u.seat}, str(gbk(u.guildName)), str(gbk(u.guildPosition)),
                le32(uint32_t(u.charm)), le32(uint32_t(u.diamonds)), le16(0), {0}});
}

namespace {
// Reads little-endian fields with a bounds check before each access. A read that does not fit
// clears ok and yields zero or an empty string, and nothing sets ok again, so a caller can read a
// whole body and check once at the end. It keeps a reference, so the bytes must outlive it.
struct Reader {
    const Bytes& b;
    size_t at = 0;
    bool ok = true;
    uint8_t u8() {
        if (at + 1 > b.size()) return ok = false, 0;
        return b[at++];
    }
    uint32_t le(int n) {
        if (at + n > b.size()) return ok = false, 0;
        uint32_t v = 0;
        // The lowest byte comes first: 34 12 gives 0x1234. n may be at most 4, as a larger shift
        // would exceed the 32-bit value.
        for (int i = 0; i < n; ++i) v |= uint32_t(b[at + i]) << (8 * i);
        at += n;
        return v;
    }
    std::string text() {
        uint8_t n = u8();
        // One byte holds the length. A length of 5 with 3 bytes left fails here, and so does any
        // text read after an earlier failure.
        if (!ok || at + n > b.size()) return ok = false, std::string();
        std::string s(b.begin() + long(at), b.begin() + long(at + n));
        at += n;
        return s;
    }
};
}  // namespace

// A redirect body carries five more bytes than a login body. The fields read so far are stored in
// out even when the result is false.
bool parseLogin(const Bytes& body, LoginBody& out, bool redirect) {
    Reader r{body};
    out.type = r.u8();
    out.account = r.text();
    out.digest = r.text();
    out.version = r.le(4);
    out.machine = r.text();
    if (redirect) {
        out.a = uint16_t(r.le(2));
        out.b = int16_t(r.le(2));
        out.c = r.u8();
    }
    out.size = body.size();
    // Leftover bytes count as failure too, so a body with an unexpected extra field does not pass.
    return r.ok && r.at == body.size();
}

LoginTest::LoginTest() {
    HostBridge::install(&host_);
    registerCatalogue();
    UIConfig* config = UIConfig::singeton();
    // The settings object is shared by the whole process, so both values are kept for the
    // destructor to restore.
    savedReconnect_ = config->autoReconnect;
    savedPrompt_ = config->functionPrompt;
    config->functionPrompt = false;
    CommonLayout::singleton();
    scene_ = SceneLogin::singleton();
    show(scene_);
    login_ = scene_->getLogin();
    login_->m_sServerAddr = "127.0.0.1";
    login_->m_nServerPort = static_cast<uint16_t>(server_.port());
    login_->getAccountBox()->setInputText("");
    login_->getPasswordBox()->setInputText("");
}

// The order matters: the connection is closed and its connect thread waited for while the host is
// still installed, and only then is the shared state reset.
LoginTest::~LoginTest() {
    engine::TouchDispatcher::getInstance()->cancelAllTouches();
    NetManager* net = NetManager::Singleton();
    login_->setConnected(false);
    net->Close();
    until([net] { return !net->isConnecting() && net->getConnectState() == 0; });
    frame(1);
    CommonLayout* layout = CommonLayout::singleton();
    layout->m_pMsgBox->setVisible(false);
    layout->hideWaiting();
    LControl::setModalWindow(nullptr);
    // A test that never logged in has no player, hence the check.
    if (Player* me = PlayerManager::Myself()) PlayerManager::Singleton()->delPlayer(me);
    PlayerManager::Singleton()->setChrId(0);
    UIConfig::singeton()->autoReconnect = savedReconnect_;
    UIConfig::singeton()->functionPrompt = savedPrompt_;
    // The bridge was given the address of host_, a member that is destroyed right after this body.
    HostBridge::install(nullptr);
}

// The predicate is tested before the deadline, so it gets at least one try and a success on the
// last frame still counts. The short sleep gives the network threads time to run.
bool LoginTest::until(const std::function<bool()>& pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        frame(1);
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

bool LoginTest::next(LoopbackServer& server, LoopbackServer::Frame& f) {
    for (;;) {
        bool got = false;
        // The time limit starts afresh after a skipped heartbeat, so a client that keeps sending
        // them can stretch the wait beyond five seconds.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!got && std::chrono::steady_clock::now() < end) {
            frame(1);
            got = server.readFrame(f, 2);
        }
        if (!got) return false;
        if (f.id != Packets::Id::HeartBeat) return true;
    }
}

void LoginTest::start(const std::string& account, const std::string& password) {
    login_->getAccountBox()->setInputText(account);
    login_->getPasswordBox()->setInputText(password);
    engine::Vec2 c = centreOf(login_->getStartButton());
    tap(c.x, c.y);
    bool accepted = false;
    // accepted remembers the first success, so waitForClient is not asked again once it has
    // reported the client.
    ASSERT_TRUE(until([&] { return accepted || (accepted = server_.waitForClient(1)); }));
    // The server can accept before the client has noticed, so the window needs further frames to
    // reach its connected state.
    ASSERT_TRUE(until([this] { return login_->isConnected(); }));
}

void LoginTest::greet(LoopbackServer& server, const std::string& host, int port) {
    send(server, Packets::Id::SCConnect, cat({str(host), le16(uint16_t(port)), le32(7)}));
}

void LoginTest::send(LoopbackServer& server, uint16_t id, const Bytes& body) {
    server.sendFrame(id, body, 0x3c);
    ASSERT_TRUE(server.waitSent());
}

// The client must send its device report before the login, and any other order fails the id
// checks.
void LoginTest::logIn(const std::string& account, const std::string& password) {
    start(account, password);
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Packets::Id::CSMobileData);
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Packets::Id::CSLogin);
    send(server_, Packets::Id::SCLogin, cat({le32(0), userWire(user(1001, "小明", 5000, 0x09))}));
    // Both conditions are awaited, so a test can use the player as soon as this returns.
    ASSERT_TRUE(until([this] { return login_->isLogined() && PlayerManager::Myself(); }));
}

void LoginTest::tap(float x, float y) {
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    touches->touchBegan(0, engine::Vec2(x, y));
    touches->touchEnded(0, engine::Vec2(x, y));
}

// The world position is taken as the corner with the smallest coordinates: a 200 x 100 control at
// (120,130) gives (220,180).
engine::Vec2 LoginTest::centreOf(LControl* control) {
    engine::Vec2 p = control->getWorldPosition();
    engine::Size s = control->getContentSize();
    return engine::Vec2(p.x + s.width / 2, p.y + s.height / 2);
}

// Pieces and lines are joined with nothing between them, so a message that wraps can still be
// searched as one string.
std::string LoginTest::boxText() const {
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    if (!box->isVisible()) return std::string();
    std::string out;
    for (const auto& line : box->getMsg()->getLines())
        for (const COMMANDITEM* item : line) out += item->text;
    return out;
}

bool LoginTest::boxShowing() const { return CommonLayout::singleton()->m_pMsgBox->isVisible(); }

bool LoginTest::waiting() const { return CommonLayout::singleton()->isWaiting(); }

bool LoginTest::closed() const {
    NetManager* net = NetManager::Singleton();
    return !net->isConnecting() && net->getConnectState() == 0;
}

} // namespace login_test

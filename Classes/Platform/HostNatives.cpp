/*
 * Each host call becomes a Request, a closure that owns copies of the arguments, appended to a
 * queue that drain empties on the main thread. A request's immediate step stores the arguments in
 * a window, scene or application object and can veto the rest; an allowed follow-up then waits in
 * Timers and finds its target again when the delay ends. In the other direction, drain copies a
 * few player and login values into the shared state, where the queries read them. The queue and
 * those values share one mutex, which is not held while a request or a follow-up runs.
 */
#include "HostNatives.h"

#include <cctype>
#include <climits>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "Hall/SceneHall.h"
#include "LBaseSprite.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "Shop/WShop.h"
#include "SinggleDataControl.h"
#include "UIConfig.h"
#include "engine/Log.h"

namespace {

using Follow = std::function<void(LBaseSprite* timer)>;

// One call from the host: what to do on the main thread, and what to run after the delay.
struct Request {
    // Stores and immediate effect; false stops the request there.
    std::function<bool()> now;
    // A bare pointer that the pending timer still uses when it ends, so it must point to text that
    // lives that long; the callers here pass string literals.
    const char* followName = nullptr;
    Follow follow;
    int delayMs = 0;
};

// The mutex guards every other field, so each access to them takes the lock first.
struct Shared {
    std::mutex mutex;
    std::deque<Request> queue;
    // Published by the main thread for the query calls.
    std::string userId360;
    // The two 360 values keep their last content when the login window goes away, since drain
    // writes them only while there is one.
    std::string accessToken360;
    std::string account;
    int chrId = 0;
};

// Never destroyed: a host thread may still call while the process exits.
Shared& shared() {
    // Initialisation of a local static is thread-safe in C++, so two host threads arriving first
    // together still get the same object.
    static Shared* s = new Shared();
    return *s;
}

// Main thread only: the follow-ups waiting for their timers.
class Timers {
public:
    // Creates a sprite whose end of life calls onDead. Without a sprite the follow-up is dropped
    // and only logged; the immediate step has already run by then.
    void start(const char* name, Follow follow, int delayMs) {
        LBaseSprite* timer = LBaseSprite::create(nullptr, nullptr, nullptr);
        if (!timer) {
            engine::log("host call: no timer for %s", name);
            return;
        }
        // The sprite's address is the key by which onDead finds its follow-up, so the entry is
        // made before the callback is set.
        pending_[timer] = Pending{name, std::move(follow)};
        timer->setOnDead(this, &Timers::onDead);
        timer->setLifeLen(delayMs);
        // A table reset must not end a follow-up that still waits (a payment's time-out box).
        timer->setKeepOnDeadAll(true);
    }
    // Called at the end of a timer's life. It passes the sprite on to the follow-up, whose
    // signature expects the control that triggered it.
    void onDead(LBaseSprite* timer) {
        auto it = pending_.find(timer);
        if (it == pending_.end()) return;
        // The entry is moved out and erased before the follow-up runs: a follow-up that starts
        // another timer changes the map, which could invalidate the iterator.
        Pending p = std::move(it->second);
        pending_.erase(it);
        engine::log("host call: %s", p.name);
        if (p.follow) p.follow(timer);
    }
    size_t count() const { return pending_.size(); }

private:
    struct Pending {
        const char* name;
        Follow follow;
    };
    std::unordered_map<LBaseSprite*, Pending> pending_;
};

Timers& timers() {
    static Timers* t = new Timers();
    return *t;
}

// Building a std::string from a null pointer is undefined, hence the test. The copy also frees the
// host to release its buffer as soon as the call returns.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Callable from any thread. The lock covers just the append, so a host thread does not wait for
// the work itself.
void post(Request request) {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.push_back(std::move(request));
}

// With only the first argument given, the request has no follow-up and ends after its immediate
// step.
void post(std::function<bool()> now, const char* followName = nullptr, Follow follow = Follow(), int delayMs = 0) {
    Request r;
    r.now = std::move(now);
    r.followName = followName;
    r.follow = std::move(follow);
    r.delayMs = delayMs;
    post(std::move(r));
}

// Null when there is no login scene or it has no window, so each caller tests the result. Main
// thread only, like the other lookups of client objects here.
WLogin* loginWindow() {
    SceneLogin* scene = SceneLogin::singleton();
    return scene ? scene->getLogin() : nullptr;
}

// The layout itself is taken as present; only the shop may be null, and the callers test for that.
WShop* shop() { return CommonLayout::singleton()->getShop(); }

// The follow-up runs on the login window as it is when the timer ends.
Follow onLogin(void (WLogin::*op)(LControl*)) {
    // Captures just the member pointer, not the window: a window closed during the delay is never
    // touched, and one opened meanwhile receives the call.
    return [op](LBaseSprite* timer) {
        if (WLogin* w = loginWindow()) (w->*op)(timer);
    };
}

// Takes the credential first and the application second, whatever order the host call uses.
// Without a login window both are dropped, yet the callers still return true, so the follow-up
// looks for a window once more.
void storeChannelLogin(const std::string& credential, const std::string& application) {
    if (WLogin* w = loginWindow()) {
        w->m_sChannelToken = credential;
        w->m_sChannelApp = application;
    }
}

constexpr const char* kSmsPayWaiting = "正在充值，请勿离开...";
constexpr const char* kSmsPayTimeout =
    "充值超时，请检查您是否具有短信支付功能。若确定您可以短信支付，请不要离开游戏，等待1-3分钟以便充值成功时能正确到账。";

} // namespace

// ---- calls from the host ---------------------------------------------------------------------

void HostNatives::nativeLogin(const char* gameInfo) {
    std::string info = text(gameInfo);
    // The closure captures the string by value because it runs after this function has returned.
    post([info] {
        // The text can carry account data: only its arrival is logged.
        engine::log("GameTool.nativeLogin: game information arrived (%zu bytes)", info.size());
        GameApplication::getInstance()->setArgs(info.c_str());
        return true;
    });
}

void HostNatives::loginRequest360(const char* code, const char* appKey) {
    std::string c = text(code), k = text(appKey);
    // The token is stored at once and on360Login runs 100 ms later, reading nothing from the
    // request itself: the window's fields carry the values across the delay.
    post([c, k] { storeChannelLogin(c, k); return true; }, "WLogin::on360Login", onLogin(&WLogin::on360Login), 100);
}

void HostNatives::loginRequestBaidu(const char* appId, const char* code) {
    std::string a = text(appId), c = text(code);
    // The host passes the application id first here, so the arguments are swapped to fit
    // storeChannelLogin.
    post([a, c] { storeChannelLogin(c, a); return true; }, "WLogin::onBaiduLogin", onLogin(&WLogin::onBaiduLogin),
         100);
}

void HostNatives::loginRequestQifan(const char* userId, const char* appId) {
    std::string u = text(userId), a = text(appId);
    post(
        [u, a] {
            // The user id is the credential of the channel login: it stays out of the log.
            engine::log("loginRequestQifan 被调用啦！userId=%s,appId=%s", u.empty() ? "" : "***", a.c_str());
            storeChannelLogin(u, a);
            return true;
        },
        "WLogin::onQifanLogin", onLogin(&WLogin::onQifanLogin), 100);
}

void HostNatives::loginRequestAndGame(const char* first, const char* second) {
    std::string f = text(first), s = text(second);
    post([f, s] { storeChannelLogin(f, s); return true; }, "WLogin::onAndGameLogin",
         onLogin(&WLogin::onAndGameLogin), 100);
}

void HostNatives::smsPayStart() {
    post(
        [] {
            // The time-out text is stored in advance as the payment's message. If no smsPayEnd
            // replaces it within 60000 ms, onSmsPayEnd finds it there when the timer ends.
            CommonLayout::singleton()->showWaiting(kSmsPayWaiting, true);
            if (WLogin* w = loginWindow()) w->m_sSmsPayMessage = kSmsPayTimeout;
            return true;
        },
        "WLogin::onSmsPayEnd", onLogin(&WLogin::onSmsPayEnd), 60000);
}

void HostNatives::smsPayEnd(const char* result) {
    std::string r = text(result);
    post(
        [r] {
            // Overwrites the time-out text left by smsPayStart, then reaches the same onSmsPayEnd
            // after 100 ms instead of a minute.
            if (WLogin* w = loginWindow()) w->m_sSmsPayMessage = r;
            return true;
        },
        "WLogin::onSmsPayEnd", onLogin(&WLogin::onSmsPayEnd), 100);
}

void HostNatives::setPushUserId(const char* userId, const char* channelId) {
    std::string u = text(userId), c = text(channelId);
    // The binding is sent in the immediate step, right after both ids are stored, so this request
    // needs no follow-up and its result changes nothing further.
    post([u, c] {
        WLogin* w = loginWindow();
        if (!w) return false;
        w->m_sPushUserId = u;
        w->m_sPushChannelId = c;
        engine::log("host call: WLogin::sendPushBind");
        w->sendPushBind();
        return true;
    });
}

void HostNatives::onShareToQQComplete(const char* result) {
    std::string r = text(result);
    post(
        [r] {
            engine::log("onShareToQQComplete --%s ", r.c_str());
            // Only the exact text "1" leads to the award. Any other text, including "" from a null
            // argument, returns false, and no timer is started.
            return r == "1";
        },
        "WLogin::onGetShareAward", onLogin(&WLogin::onGetShareAward), 1000);
}

void HostNatives::smsCMCCAuthCode(const char* code) {
    std::string c = text(code);
    post(
        [c] {
            engine::log("GameTool.smsCMCCAuthCode: a code arrived");
            // An empty code stops the request before the store, so a code kept earlier is not
            // wiped and no follow-up runs.
            if (c.empty()) return false;
            if (WShop* s = shop()) s->m_sCMCCAuthCode = c;
            return true;
        },
        "WShop::setCMCCAuthCode",
        [](LBaseSprite* timer) {
            // The shop is looked up afresh, since it may have gone or been replaced in the 300 ms
            // since the code was stored.
            if (WShop* s = shop()) s->setCMCCAuthCode(timer);
        },
        300);
}

void HostNatives::smsRegistAuthCode(const char* code) {
    std::string c = text(code);
    post(
        [c] {
            engine::log("GameTool.smsRegistAuthCode: a code arrived");
            if (c.empty()) return false;
            WLogin* w = loginWindow();
            // Unlike the shop's code, this one needs its target now: with no login window or no
            // register window the request ends without a timer.
            if (!w || !w->getRegister()) return false;
            w->getRegister()->m_sRegAuthCode = c;
            return true;
        },
        "WRegister::setRegAuthCode",
        [](LBaseSprite* timer) {
            WLogin* w = loginWindow();
            if (w && w->getRegister()) w->getRegister()->setRegAuthCode(timer);
        },
        300);
}

void HostNatives::smsBindAuthCode(const char* code) {
    std::string c = text(code);
    post(
        [c] {
            engine::log("GameTool.smsBindAuthCode: a code arrived");
            if (c.empty()) return false;
            if (SceneHall* hall = SceneHall::singleton()) hall->m_sBindAuthCode = c;
            return true;
        },
        "SceneHall::setBindAuthCode",
        [](LBaseSprite* timer) {
            if (SceneHall* hall = SceneHall::singleton()) hall->setBindAuthCode(timer);
        },
        300);
}

void HostNatives::payResponse(const char* result) {
    // Parsed on the calling thread, which is allowed because parsePayResult uses nothing but its
    // argument; the closure then carries a plain int.
    int value = parsePayResult(result);
    post(
        [value] {
            if (WShop* s = shop()) s->m_nPayResult = value;
            return true;
        },
        "WShop::onPayResponse",
        [](LBaseSprite* timer) {
            if (WShop* s = shop()) s->onPayResponse(timer);
        },
        100);
}

void HostNatives::onGameResume() {
    post(
        [] {
            engine::log("java -----onGameResume ----- ");
            // The login scene gets no resume call. The test is made when the request is drained,
            // not when the 500 ms are over, and a null scene counts as not being the login scene.
            return dynamic_cast<SceneLogin*>(SceneManager::scene()) == nullptr;
        },
        "CommonLayout::onGameResume", [](LBaseSprite*) { CommonLayout::singleton()->onGameResume(); }, 500);
}

void HostNatives::getSharkingNum(const char* value) {
    std::string v = text(value);
    post([v] {
        engine::log("java -----getSharkingNum ----- :%s", v.c_str());
        // strtol stops at the first character that is no digit, so "12abc" gives 12, and an empty
        // or null text gives 0.
        SinggleDataControl::singeton()->m_sharkNum = static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
        SinggleDataControl::singeton()->DataControDealWitchSharkNum();
        return true;
    });
}

void HostNatives::setGameVolume(int volume) {
    post([volume] {
        engine::log("java -----setGameVolume----- %d", volume);
        UIConfig* config = UIConfig::singeton();
        // The host's number goes to music and effects alike, converted to float but not scaled.
        config->setBgmVolumn(static_cast<float>(volume));
        config->setEffectsVolumn(static_cast<float>(volume));
        return true;
    });
}

void HostNatives::onOwnLogin() {
    post([] {
        engine::log("java -----onOwnLogin----- ");
        if (WLogin* w = loginWindow()) w->onOwnLogin();
        return true;
    });
}

// ---- queries ---------------------------------------------------------------------------------

std::string HostNatives::getAccessToken360() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The copy is made before the lock is released, so the caller owns its text and drain may
    // replace the shared one at any time.
    return s.accessToken360;
}

std::string HostNatives::getQihooUserId() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.userId360;
}

// A compile-time constant, so no lock is needed.
int HostNatives::gameID() { return GameScene::kGameId; }

std::string HostNatives::gameAccount() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.account;
}

// Each query locks separately, so an account and an id fetched by two calls may come from
// different frames.
int HostNatives::gameChrId() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.chrId;
}

// ---- main thread -----------------------------------------------------------------------------

void HostNatives::drain() {
    Shared& s = shared();
    // Most frames have nothing queued: a vector, unlike a deque, costs nothing until it is filled.
    std::vector<Request> requests;
    {
        // The lock is held only while the queue is moved out. The mutex is not recursive, so a
        // request that posted another call or used a query under it would deadlock. Calls posted
        // while the batch runs wait for the next drain.
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.queue.empty()) {
            requests.assign(std::make_move_iterator(s.queue.begin()), std::make_move_iterator(s.queue.end()));
            s.queue.clear();
        }
    }
    for (Request& r : requests) {
        // A request with no immediate step counts as allowed.
        bool go = r.now ? r.now() : true;
        if (!go || !r.follow) continue;
        if (r.delayMs > 0) {
            timers().start(r.followName ? r.followName : "follow-up", std::move(r.follow), r.delayMs);
        } else {
            engine::log("host call: %s", r.followName ? r.followName : "follow-up");
            // With no delay there is no sprite, so such a follow-up must accept a null timer.
            r.follow(nullptr);
        }
    }

    // Read after the requests have run, so a change they make to the player is published in the
    // same drain.
    Player* me = PlayerManager::Myself();
    const char* account = me ? me->getAccount() : "";
    int chrId = me ? me->getChrId() : 0;
    // The login window's 360 values, without making the login scene before its time.
    SceneLogin* login = SceneLogin::existing();
    WLogin* window = login ? login->getLogin() : nullptr;
    std::lock_guard<std::mutex> lock(s.mutex);
    // Compared first, so an unchanged account costs no new copy in each frame. When nobody is
    // signed in this clears the account to "".
    if (s.account != account) s.account = account;
    s.chrId = chrId;
    if (window) {
        if (s.userId360 != window->m_s360UserId) s.userId360 = window->m_s360UserId;
        if (s.accessToken360 != window->m_s360AccessToken) s.accessToken360 = window->m_s360AccessToken;
    }
}

// Does not count requests that drain has already taken over but not yet run.
size_t HostNatives::queuedCount() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.queue.size();
}

// Reads the timer map without a lock, so it belongs to the main thread, unlike queuedCount.
size_t HostNatives::timerCount() { return timers().count(); }

// Reads an optional sign and then digits up to the first other character: "-12x" gives -12, while
// "-", "abc" and " 5" give 0, as blanks are not skipped.
int HostNatives::parsePayResult(const char* textValue) {
    if (!textValue) return 0;
    const char* p = textValue;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    // The cast matters because isdigit is undefined for negative values, which the bytes of UTF-8
    // text can be where char is signed.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        // Capping in the loop keeps a long text from overflowing the long long. The cap is one
        // above INT_MAX, so that "-2147483648" still comes out exactly; "99999999999" stops at
        // 2147483648 and is then lowered to 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

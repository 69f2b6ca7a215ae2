/*
 * Runs the prize exchange, item bag and hand-count box over binary frames, and the monthly sign-in
 * over HTTP. RewardDesk creates an account's bag and box on first use; handle decodes a frame,
 * changes that state and sends the changed item or box back through the send callback. handPlayed
 * fills the box that a later CSBBox frame opens. These RewardDesk methods take no lock, so calls
 * on one desk must not overlap. SignInService does not lock either; addRewardRoutes wraps it with
 * a mutex for the HTTP handlers.
 */
#include "Rewards.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "Crypto.h"
#include "Log.h"
#include "ServerConfig.h"
#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {

namespace {

// handle finds the coupons by this name, so the starting item and the lookup share one constant.
constexpr const char* kCoupon = "礼券";

std::vector<BagItem> startingBag() {
    return {{5002, "喇叭", 10, 1, 1, 3, 0}, {5001, kCoupon, 1, 1, 1, 60, 0}, {5003, "双倍经验卡", 20, 1, 0, 2, 5}};
}

// Reads the prize id out of a merchant command: "@礼券12" gives 12. The result for anything else,
// -1, is the id of no prize.
int32_t prizeIdOf(const std::string& command) {
    const std::string head = "@礼券";
    // Between 1 and 9 digits may follow the head. The largest value is then 999999999, which fits
    // int32_t, so the loop needs no overflow check.
    if (command.compare(0, head.size(), head) != 0 || command.size() == head.size() || command.size() > head.size() + 9)
        return -1;
    int32_t id = 0;
    for (size_t i = head.size(); i < command.size(); ++i) {
        if (command[i] < '0' || command[i] > '9') return -1;
        id = id * 10 + (command[i] - '0');
    }
    return id;
}

} // namespace

RewardDesk::RewardDesk(std::mt19937& rng) : rng_(rng) {}

const std::vector<Prize>& RewardDesk::prizes() {
    // Built once and kept, so the two prizes() calls in handle give iterators of the same list and
    // the found prize stays valid.
    static const std::vector<Prize> list = {
        {12, "10000金币", 10, 10000}, {13, "50000金币", 45, 50000}, {21, "话费充值卡", 300, 0}};
    return list;
}

std::string RewardDesk::prizeListXml() {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><prizes>";
    // The price appears twice, as the field and inside the coloured description. Names go in
    // without escaping, so a new prize must not have "<" or "&" in its name.
    for (const Prize& p : prizes())
        x += "<goods><id>" + std::to_string(p.id) + "</id><name>" + p.name + "</name><silver>0</silver><lovegold>0</lovegold>"
             "<price>" + std::to_string(p.price) + "</price><desc>{C=255}" + std::to_string(p.price) +
             "{/}张礼券</desc><pic>prize.png</pic><stock>99</stock><mingold>0</mingold><minlevel>0</minlevel></goods>";
    return x + "</prizes>";
}

// The reference stays valid when other accounts get their bags, as map elements do not move.
// References to single items do not: adding or erasing in the vector can invalidate them.
std::vector<BagItem>& RewardDesk::bag(int32_t account) {
    auto it = bags_.find(account);
    if (it == bags_.end()) it = bags_.emplace(account, startingBag()).first;
    return it->second;
}

void RewardDesk::addToBag(int32_t account, const BagItem& item, int32_t count, const Send& send) {
    std::vector<BagItem>& items = bag(account);
    for (BagItem& held : items)
        if (held.id == item.id) {
            // Added in 64 bits and capped: 2147483640 plus 10 would overflow int32_t and becomes
            // 2147483647 instead.
            held.count = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(held.count) + count, INT32_MAX));
            send(rewardmsg::SCUpdateItem, itemBytes(held),
                 JsonFields().add("item", static_cast<long long>(held.id)).add("count", held.count));
            return;
        }
    items.push_back(item);
    // The count argument replaces whatever count the passed item carried.
    items.back().count = count;
    send(rewardmsg::SCAddItem, itemBytes(items.back()),
         JsonFields().add("item", static_cast<long long>(item.id)).add("count", count));
}

// One item as a record of fixed size. sendBag puts these records one after another with no
// separators, so each name has to fill the same space.
std::vector<uint8_t> RewardDesk::itemBytes(const BagItem& item) {
    std::string name = wire::toGbk(item.name);
    // The length is in GBK bytes: "喇叭" takes 4, so the length byte is 4 and the loop below adds 12
    // zeros. Longer names are cut to the 16 bytes of the field.
    if (name.size() > 16) name.resize(16);
    wire::BodyWriter w;
    w.u8(0).i64(item.id).u8(static_cast<uint8_t>(name.size())).raw(name.data(), name.size());
    for (size_t i = name.size(); i < 16; ++i) w.u8(0);
    w.u8(item.kind).u8(0).u8(0).u16(item.icon).u16(item.countShown);
    for (int i = 0; i < 6; ++i) w.i32(0);
    w.i32(item.count).i32(item.uses);
    return w.take();
}

void RewardDesk::sendBag(int32_t account, const Send& send) {
    const std::vector<BagItem>& items = bag(account);
    wire::BodyWriter w;
    // The number of items goes out in a single byte, so a bag must stay at 255 entries or fewer.
    w.u8(static_cast<uint8_t>(items.size())).u8(0).u8(0);
    for (const BagItem& i : items) w.raw(itemBytes(i));
    send(rewardmsg::SCBagItems, w.bytes(), JsonFields().add("items", static_cast<int>(items.size())));
}

// Returns true when the frame id is one handled here, even if the request was malformed or
// refused; false leaves the frame to the caller. gold may be null; otherwise the prize's gold is
// added to it, so it must hold a value beforehand.
bool RewardDesk::handle(int32_t account, const wire::Frame& f, const Send& send, const Log& log, int32_t* gold) {
    wire::BodyReader r(f.body);
    std::vector<BagItem>& items = bag(account);
    auto update = [&](BagItem& item) {
        send(rewardmsg::SCUpdateItem, itemBytes(item),
             JsonFields().add("item", static_cast<long long>(item.id)).add("count", item.count));
    };
    switch (f.id) {
    case rewardmsg::CSUseItem: {
        int64_t id = r.i64();
        int32_t value = r.i32();
        // Logged before the body is checked, so a malformed request shows up in the log as well.
        log(JsonFields().add("item", static_cast<long long>(id)).add("value", value));
        if (!r.done()) return true;
        auto it = std::find_if(items.begin(), items.end(), [&](const BagItem& i) { return i.id == id; });
        if (it == items.end()) {
            logLine("use of item %lld, which the bag does not hold; ignored", static_cast<long long>(id));
            return true;
        }
        // The last unit does not become a count of 0: the entry is deleted and SCDelItem is sent
        // instead of an update.
        if (it->count > 1) {
            --it->count;
            update(*it);
        } else {
            wire::BodyWriter w;
            w.i64(id);
            send(rewardmsg::SCDelItem, w.bytes(), JsonFields().add("item", static_cast<long long>(id)));
            // The iterator is invalid after this, so the message is built from id beforehand.
            items.erase(it);
        }
        return true;
    }
    case rewardmsg::CSMerchantDlgSelect: {
        int32_t dialog = r.i32();
        std::string command = wire::fromGbk(r.str());
        log(JsonFields().add("dialog", dialog).add("command", command));
        if (!r.done()) return true;
        // Commands count only for dialog -1; any other dialog gets id -1 and ends as naming no
        // prize.
        int32_t id = dialog == -1 ? prizeIdOf(command) : -1;
        auto prize = std::find_if(prizes().begin(), prizes().end(), [&](const Prize& p) { return p.id == id; });
        if (prize == prizes().end()) {
            logLine("merchant command that names no prize; ignored");
            return true;
        }
        auto coupon = std::find_if(items.begin(), items.end(), [](const BagItem& i) { return i.name == kCoupon; });
        // The end test must come first, as a bag without coupons has nothing to read a count from.
        if (coupon == items.end() || coupon->count < prize->price) {
            logLine("prize %d asked with too few coupons; refused", id);
            return true;
        }
        // With 50 coupons, prize 13 at 45 leaves 5. An exact match leaves the entry in the bag
        // with count 0, where a later addToBag of the same id finds it again.
        coupon->count -= prize->price;
        update(*coupon);
        if (gold) *gold += prize->gold;
        logLine("prize %d exchanged for %d coupons", id, prize->price);
        return true;
    }
    case rewardmsg::CSBBox: {
        Box& box = boxes_[account];
        // The opened box's prize, for the log.
        JsonFields opened;
        // The prize is set only while the box is ready, so it is logged under that condition, and
        // before the reset below wipes it.
        if (box.state == 1) opened.add("prize", box.prize);
        log(opened);
        if (box.state != 1) {
            logLine("a box opened that is not ready; ignored");
            return true;
        }
        // Assigned through the reference, so the account's stored box starts over and sendBox
        // shows the new state.
        box = Box();
        sendBox(box, send);
        return true;
    }
    default:
        return false;
    }
}

void RewardDesk::sendBox(const Box& box, const Send& send) {
    wire::BodyWriter w;
    w.u8(box.state).u8(box.played).u8(kHandsPerBox);
    // The prize byte is present only in state 1, so the body has 3 or 4 bytes and the reader must
    // look at the state first. The log shows -1 when there is none.
    if (box.state == 1) w.u8(box.prize);
    send(rewardmsg::SCBBox, w.bytes(),
         JsonFields().add("state", box.state).add("played", box.played).add("prize", box.state == 1 ? box.prize : -1));
}

void RewardDesk::handPlayed(int32_t account, const Send& send) {
    Box& box = boxes_[account];
    // A ready box waits to be opened: further hands are not counted and nothing is sent.
    if (box.state == 1) return;
    if (++box.played >= kHandsPerBox) {
        box.played = kHandsPerBox;
        box.state = 1;
        // The prize, 0 to 4, is drawn when the box fills, not when it is opened, because sendBox
        // already carries it. A draw of 17 gives 2.
        box.prize = static_cast<uint8_t>(rng_() % 5);
    }
    sendBox(box, send);
}

// ---- sign-in ---------------------------------------------------------------------------------

bool SignInService::signedRight(const std::map<std::string, std::string>& p, const std::string& salt) {
    // A missing parameter reads as empty, so it changes the signed text instead of failing here.
    auto get = [&](const char* k) {
        auto it = p.find(k);
        return it == p.end() ? std::string() : it->second;
    };
    std::string text = get("op") + get("chrid") + get("gid") + get("plat") + get("rnd") + get("mac");
    // The type is part of the signed text only for op "1" and has to come last, after mac.
    if (get("op") == "1") text += get("type");
    // An empty auth is refused before any digest is compared.
    return !get("auth").empty() && md5Hex(text + salt) == get("auth");
}

SignInService::Month& SignInService::month(int chrid) {
    auto it = months_.find(chrid);
    if (it == months_.end()) {
        Month m;
        // One character per day of the month, so day d is at index d - 1; query and pick rely on
        // the string having days_ characters.
        m.days.assign(static_cast<size_t>(days_), '0');
        it = months_.emplace(chrid, m).first;
    }
    return it->second;
}

std::string SignInService::state(int chrid) {
    Month& m = month(chrid);
    return m.days + "," + m.levels;
}

// The longest streak anywhere in the month, not just the one that ends today: "1101110" gives 3.
int SignInService::longestRun(const std::string& days) const {
    int best = 0, run = 0;
    for (char c : days) {
        run = c == '1' ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

std::string SignInService::query(int chrid) {
    Month& m = month(chrid);
    const bool taken = m.days[static_cast<size_t>(today_ - 1)] == '1';
    // The first field is the day that can still be signed, or 0 when today is done: on the 9th it
    // starts "9|9|" before the pick and "0|9|" after it.
    return (taken ? std::string("0") : std::to_string(today_)) + "|" + std::to_string(today_) + "|" + state(chrid);
}

std::string SignInService::pick(int chrid, int type) {
    Month& m = month(chrid);
    if (type == 0) {
        // A reference into the stored string, so setting it to '1' is already visible to the state
        // call in the reply.
        char& today = m.days[static_cast<size_t>(today_ - 1)];
        if (today == '1') return "0|0|" + state(chrid) + "|今天已经签到过了";
        today = '1';
        return "1|0|" + state(chrid) + "|签到成功，获得今日奖励！";
    }
    // Streaks for the first three levels; the fourth needs the whole month, whose length varies,
    // so it is taken from days_.
    static const int thresholds[3] = {7, 14, 24};
    const int run = longestRun(m.days);
    for (int k = 0; k < 4; ++k) {
        if (m.levels[static_cast<size_t>(k)] != '0') continue;
        const int need = k < 3 ? thresholds[k] : days_;
        // Each level needs more days than the one before, so a streak too short here is too short
        // for the rest. One call gives one level: with a streak of 15, the first call pays 7, the
        // second 14, and the third stops at 24.
        if (run < need) break;
        m.levels[static_cast<size_t>(k)] = '1';
        return "1|0|" + state(chrid) + "|领取累计签到" + std::to_string(need) + "天奖励成功！";
    }
    return "0|0|" + state(chrid) + "|还没有可领取的累计签到奖励";
}

std::string SignInService::giftListXml() const {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><gifts>";
    // Every seventh day has goldtype 2, other days d % 3; the amount cycles from 500 to 900. Day 7
    // gives type 2 and 700, day 9 type 0 and 900.
    for (int d = 1; d <= days_; ++d)
        x += "<goods><inday>" + std::to_string(d) + "</inday><goldtype>" + std::to_string(d % 7 == 0 ? 2 : d % 3) +
             "</goldtype><num>" + std::to_string(500 + 100 * (d % 5)) + "</num><windex>10001</windex></goods>";
    return x + "</gifts>";
}

void addRewardRoutes(httplib::Server& server, FrameLog& log, const ServerConfig& config) {
    // The date is read once, when the routes are added; the service keeps this day and month
    // length from then on.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = local.tm_year + 1900;
    // tm_mon counts from 0, so 1 is February, and the leap test adds its true as 1: 2024 and 2000
    // give 29 days, 1900 gives 28.
    int days = kMonthDays[local.tm_mon] + (local.tm_mon == 1 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0));
    struct Shared {
        Shared(int d, int today, const std::string& s) : service(d, today), salt(s) {}
        std::mutex mutex;
        SignInService service;
        std::string salt;
    };
    // The handlers run after this function has returned, so each holds a copy of the pointer and
    // keeps the service, its mutex and the salt alive. The log is held by reference and must
    // outlive the routes.
    auto shared = std::make_shared<Shared>(days, local.tm_mday, config.requestSalt);
    auto signedCall = [shared, &log](const httplib::Request& req, httplib::Response& res, bool pick) {
        std::map<std::string, std::string> params;
        // A parameter given more than once is reduced to its last value, and the signature check
        // and the call below use that same value.
        for (const auto& p : req.params) params[p.first] = p.second;
        // The signature and the salt stay out of the log.
        if (!SignInService::signedRight(params, shared->salt)) {
            // The empty third field stands where the state would be, so a refusal has the same
            // four parts as a pick reply. The salt never changes, so this check needs no lock.
            res.set_content("0|0||签名错误", "text/plain; charset=utf-8");
            log.http(req.path, 200, JsonFields().add("signed", 0));
            return;
        }
        int chrid = std::atoi(params["chrid"].c_str());
        // The server answers requests on several threads, and even a query can add a new month to
        // the service's map.
        std::lock_guard<std::mutex> lock(shared->mutex);
        std::string body = pick ? shared->service.pick(chrid, std::atoi(params["type"].c_str())) : shared->service.query(chrid);
        res.set_content(body, "text/plain; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("chrid", chrid).add("signed", 1));
    };
    server.Get("/signin/query", [signedCall](const httplib::Request& req, httplib::Response& res) { signedCall(req, res, false); });
    server.Get("/signin/pick", [signedCall](const httplib::Request& req, httplib::Response& res) { signedCall(req, res, true); });
    server.Get("/signin/list", [shared, &log](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        res.set_content(shared->service.giftListXml(), "text/xml; charset=utf-8");
        log.http(req.path, 200, JsonFields());
    });
    // The prize list is static and reads nothing from the sign-in service, so this handler needs
    // neither the shared state nor its lock.
    server.Get("/exchange/list", [&log](const httplib::Request& req, httplib::Response& res) {
        res.set_content(RewardDesk::prizeListXml(), "text/xml; charset=utf-8");
        log.http(req.path, 200, JsonFields());
    });
}

} // namespace bullserver

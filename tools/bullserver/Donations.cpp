/*
 * Turns a flower purchase into a gold deduction with an answer, and builds the notice list as XML.
 * handle() decodes the frame, passes it through the flower, star and gold checks and then charges
 * the giver before it sends the award. The class keeps no state: the account belongs to the
 * caller, who must save it when changed comes back true.
 */
#include "Donations.h"

#include <algorithm>
#include <cstdio>

#include "Accounts.h"
#include "Log.h"
#include "StarClubs.h"
#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {

namespace {

constexpr size_t kNameField = 32;
// The longest giver's name the client takes, in bytes.
constexpr size_t kGiverBytes = 32;

bool knownStar(int64_t id) {
    for (const StarRecord& s : starClubs().stars())
        if (s.id == id) return true;
    return false;
}

// tm counts years from 1900 and months from 0, so tm_year 125, tm_mon 0 and day 9 with 20 and 0
// give 2025.1.9.20.0, without leading zeros.
std::string stamp(const std::tm& day, int hour, int minute) {
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d.%d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, hour, minute);
    return text;
}

} // namespace

// Each record is read to its end, unused fields included, so that the reader stands at the start
// of the next one. Either output pointer may be null.
bool Donations::flower(uint32_t id, int32_t* price, int32_t* effect) {
    // The star clubs' flower list, read as the client reads it.
    std::vector<uint8_t> list = starClubs().flowerListBody();
    wire::BodyReader r(list);
    int32_t count = r.i32();
    for (int32_t i = 0; i < count && r.ok(); ++i) {
        uint32_t fid = r.u32();
        r.u8();
        r.raw(kNameField);
        r.i32();
        r.i32();
        r.i32();
        int32_t p = r.i32();
        int32_t e = r.i32();
        if (r.ok() && fid == id) {
            if (price) *price = p;
            if (effect) *effect = e;
            return true;
        }
    }
    return false;
}

// Integer division drops the remainder: a price of 250 gives charity 2, star points 5 and intimacy
// 1. For a price of 100 the intimacy would be 0 and is raised to 1.
DonationAward Donations::awardFor(int32_t price, int32_t effect) {
    DonationAward a;
    a.effect = effect;
    a.charity = price / 100;
    a.starPoints = price / 50;
    a.intimacy = std::max<int32_t>(1, price / 200);
    return a;
}

std::vector<uint8_t> Donations::answerBody(const std::string& giver, const DonationAward& award) {
    std::string gbk = wire::toGbk(giver);
    if (gbk.size() > kGiverBytes) gbk.resize(kGiverBytes);
    wire::BodyWriter w;
    w.str(gbk).i32(award.effect).i32(award.charity).i32(award.starPoints).i32(award.intimacy);
    return w.take();
}

bool Donations::handle(Account* giver, const wire::Frame& f, const Send& send, const Log& log, bool* changed) {
    if (changed) *changed = false;
    if (f.id != donationmsg::CSBuyFlower) return false;
    wire::BodyReader r(f.body);
    uint32_t id = r.u32();
    int64_t star = r.i64();
    // The list query belongs to the star clubs.
    if (r.done() && id == 0 && star == 0) return false;
    log(JsonFields().add("flower", static_cast<long long>(id)).add("star", static_cast<long long>(star)));
    // A body of the wrong size is still claimed with true, so the caller does not offer the frame
    // to its later handlers.
    if (!r.done()) {
        logLine("CSBuyFlower with a %zu-byte body; dropped", f.body.size());
        return true;
    }
    int32_t price = 0, effect = 0;
    if (!giver || !flower(id, &price, &effect) || !knownStar(star)) {
        logLine("CSBuyFlower: flower %u for star %lld is no donation here; no answer", id, static_cast<long long>(star));
        return true;
    }
    if (giver->gold < price) {
        logLine("CSBuyFlower: account %d has %d gold for a flower of %d; no answer", giver->id, giver->gold, price);
        return true;
    }
    // Gold equal to the price is enough: 500 gold and a flower of 500 leave 0.
    giver->gold -= price;
    if (changed) *changed = true;
    DonationAward award = awardFor(price, effect);
    const std::string& name = giver->nickname.empty() ? giver->account : giver->nickname;
    send(donationmsg::SCBuyFlower, answerBody(name, award),
         JsonFields()
             .add("effect", award.effect)
             .add("charity", award.charity)
             .add("points", award.starPoints)
             .add("intimacy", award.intimacy)
             .add("gold", giver->gold));
    return true;
}

std::string Donations::noticesXml(std::time_t now) {
    // Tomorrow evening: the board plans its opening but never opens in the middle of a session.
    std::time_t tomorrow = now + 24 * 60 * 60;
    // Only the date is taken from this local time; the hours 20 and 22 come from the stamp() calls
    // below.
    std::tm day{};
    localtime_r(&tomorrow, &day);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notices>"
           "<notice><id>1</id><title>欢迎来到本地服务器</title><url></url><view>1</view>"
           "<text>{C=255}这是开发用的本地服务器{/}：账号第一次登录时自动创建。</text>"
           "<type>1</type><op>0</op><time></time></notice>"
           "<notice><id>2</id><title>明晚八点准时开赛</title><url></url><view>1</view>"
           "<text>明晚二十点到二十二点，打开游戏即可看到赛事公告。</text>"
           "<type>4</type><op>0</op><time>" +
           stamp(day, 20, 0) + "-" + stamp(day, 22, 0) +
           "</time></notice>"
           "<notice><id>3</id><title>查看我的包裹</title><url></url><view>0</view>"
           "<text></text><type>1</type><op>2</op><time></time></notice></notices>\n";
}

} // namespace bullserver

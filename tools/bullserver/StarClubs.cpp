/*
 * Keeps the star list and each account's club membership in memory, and answers the club messages
 * from them. A login gets the list and the account's own state; afterwards joining and leaving
 * change that state, and the reply is built from the stored record. Bodies use fixed-width GBK
 * text fields, so their layout depends on the exact field sizes and order.
 */
#include "StarClubs.h"

#include <cstring>

#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {

namespace {

// A text in a fixed GBK field behind its length byte.
void fixedText(wire::BodyWriter& w, const std::string& utf8, size_t field) {
    // The text is cut to the field before its length is written, so the length never exceeds the
    // field and the copy stays inside the buffer. The field must be at most 255 to fit the length
    // byte; 32 and 80 are used here.
    std::string gbk = wire::toGbk(utf8);
    if (gbk.size() > field) gbk.resize(field);
    w.u8(static_cast<uint8_t>(gbk.size()));
    std::vector<uint8_t> bytes(field, 0);
    std::memcpy(bytes.data(), gbk.data(), gbk.size());
    w.raw(bytes);
}

// Carries the double's bits unchanged through the 64-bit integer writer; a plain cast would lose
// the fraction.
void f64(wire::BodyWriter& w, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    w.i64(static_cast<int64_t>(bits));
}

struct Flower {
    uint32_t id;
    const char* name;
    int32_t price;
    int32_t picture;
};
const Flower kFlowers[] = {{1, "玫瑰", 1000, 1}, {2, "百合", 5000, 2}, {3, "郁金香", 20000, 3}};

// Leaving costs 30% of the intimacy.
constexpr double kLeaveKeeps = 0.7;

} // namespace

StarClubs::StarClubs() {
    // Star rooms 5 and 6 of the server's list; the third star has no room. The last id does not
    // fit 32 bits, as real star ids may not.
    stars_.push_back({1001, "星星", 5, 120, 8800.5, 10000, 500000, true, "唱歌给你听", 1});
    stars_.push_back({1002, "月亮", 6, 80, 4200, 8000, 300000, false, "每晚八点见", 2});
    stars_.push_back({(int64_t(1) << 32) + 3, "太阳", -1, 10, 0, 5000, 100000, false, "", 0});
}

// Zero stands for no club, so no star may use it as an id.
int64_t StarClubs::clubOf(int32_t account) const {
    auto it = members_.find(account);
    return it == members_.end() ? 0 : it->second.club;
}

std::vector<uint8_t> StarClubs::starListBody() const {
    wire::BodyWriter w;
    w.i32(static_cast<int32_t>(stars_.size()));
    for (const StarRecord& s : stars_) {
        w.i64(s.id);
        fixedText(w, s.name, 32);
        w.i32(0).i32(0);
        f64(w, s.weekScore);
        w.raw(std::vector<uint8_t>(8, 0));
        w.i32(s.fans).i32(0).u8(s.superstar ? 1 : 0).i32(s.joinGold).i32(s.gold);
        fixedText(w, s.motto, 80);
        // A star without a room sends -1.
        w.i16(s.room).i32(s.avatar);
    }
    return w.take();
}

// Looks the account up without inserting it, so asking for the state of an account that never
// joined leaves the map as it was; a default record answers instead.
std::vector<uint8_t> StarClubs::clubBody(int32_t account) const {
    Member m;
    auto it = members_.find(account);
    if (it != members_.end()) m = it->second;
    wire::BodyWriter w;
    w.i64(m.club);
    f64(w, m.points);
    f64(w, m.intimacy);
    return w.take();
}

std::vector<uint8_t> StarClubs::flowerListBody() const {
    wire::BodyWriter w;
    w.i32(static_cast<int32_t>(sizeof kFlowers / sizeof kFlowers[0]));
    for (const Flower& f : kFlowers) {
        w.u32(f.id);
        fixedText(w, f.name, 32);
        w.i32(0).i32(0).i32(0).i32(f.price).i32(f.picture);
    }
    return w.take();
}

std::vector<SideReply> StarClubs::afterLogin(int32_t account) {
    return {{starmsg::SCFSTList, starListBody()}, {starmsg::SCFSInfo, clubBody(account)}};
}

// The result tells whether the id belongs here, not whether the request succeeded. A malformed
// body still returns true, with *bad set and no reply.
bool StarClubs::handle(int32_t account, uint16_t id, const std::vector<uint8_t>& body, std::vector<SideReply>& out,
                       bool* bad) {
    if (bad) *bad = false;
    if (id != starmsg::CSAddFst && id != starmsg::CSBuyFlower) return false;
    wire::BodyReader r(body);
    if (id == starmsg::CSAddFst) {
        int64_t star = r.i64();
        // Tested before the member record is touched, so a rejected body leaves no entry behind.
        if (!r.done()) {
            if (bad) *bad = true;
            return true;
        }
        Member& m = members_[account];
        if (star == 0) {
            if (m.club != 0) {
                // Points are kept on leaving. The club test above stops a repeated leave from
                // shrinking the intimacy again.
                m.intimacy *= kLeaveKeeps;
                m.club = 0;
            }
        } else {
            bool known = false;
            for (const StarRecord& s : stars_) known = known || s.id == star;
            // An unknown star or a second club changes nothing; the answer shows the state.
            if (known && m.club == 0) {
                // Changing clubs takes a leave first. Joining, leaving and joining again moves a
                // fresh intimacy of 50 to 35 and then to 85.
                m.club = star;
                m.points += 10;
                m.intimacy += 50;
            }
        }
        out.push_back({starmsg::SCFSInfo, clubBody(account)});
        return true;
    }
    uint32_t flower = r.u32();
    int64_t star = r.i64();
    if (!r.done()) {
        if (bad) *bad = true;
        return true;
    }
    // Only the list query; giving flowers belongs to the donation window's road.
    if (flower == 0 && star == 0) out.push_back({starmsg::SCFlowerList, flowerListBody()});
    // Any other well-formed flower request counts as handled but gets no reply.
    return true;
}

// Built on the first call and shared by all callers, so memberships last as long as the process.
StarClubs& starClubs() {
    static StarClubs clubs;
    return clubs;
}

} // namespace bullserver

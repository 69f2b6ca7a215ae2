#include "Protocol.h"

#include "wire/Gbk.h"

namespace bullserver {

void writeUser(wire::BodyWriter& w, const UserRecord& u) {
    w.i32(u.id).str(wire::toGbk(u.account)).str(wire::toGbk(u.nickname)).u8(u.flags).i32(u.gold);
    // Level, experience, next level, wins, losses, two more game counts, the third currency.
    w.u32(u.level).u32(u.experience).u32(u.nextLevel).i32(u.wins).i32(u.losses).i32(0).i32(0).i32(0);
    w.i32(0).str(wire::toGbk(u.region)).u8(u.seat).str("").str("").i32(0).i32(u.diamonds).u16(0).u8(0);
}

void levelFor(uint32_t experience, uint32_t& level, uint32_t& nextLevel) {
    level = 1 + experience / 100;
    nextLevel = level * 100;
}

} // namespace bullserver

#include "Tournaments.h"

#include <string>

#include "wire/Gbk.h"

namespace bullserver {

namespace {
const char* const kDailyName = "每日冠军赛";
}

std::vector<uint8_t> tournamentListBody(uint32_t nowUtc8) {
    wire::BodyWriter w;
    w.i16(1);
    w.i32(kDailyMatchId).u8(0).str(wire::toGbk(kDailyName)).u32(nowUtc8 + kDailyStartIn).u8(1);
    w.i32(0).i16(0).i16(64).i16(3).u8(0).u8(0);
    return w.take();
}

std::vector<uint8_t> matchRoomListBody(uint16_t matchId, uint32_t nowUtc8) {
    wire::BodyWriter w;
    w.u16(matchId);
    if (matchId != kDailyMatchId) {
        w.i16(0);
        return w.take();
    }
    w.i16(2);
    // The next start signs up; the one after waits.
    w.i16(kDailyMatchRoom).u8(1).u32(nowUtc8 + kDailyStartIn).i16(3);
    w.i16(kDailyMatchRoom + 1).u8(0).u32(nowUtc8 + kDailyStartIn + 3600).i16(0);
    return w.take();
}

std::vector<uint8_t> matchPrizeBody(uint16_t matchId) {
    wire::BodyWriter w;
    w.u16(matchId);
    if (matchId != kDailyMatchId) {
        w.u8(0);
        return w.take();
    }
    const std::string lines[] = {"1|金币|10000", "3|金币|5000|话费|5", "10|金币|1000"};
    w.u8(3);
    for (const std::string& l : lines) w.str(wire::toGbk(l));
    return w.take();
}

std::vector<uint8_t> matchInfoBody(uint16_t matchId) {
    wire::BodyWriter w;
    w.u16(matchId).str(wire::toGbk(kDailyName)).u8(1).i16(64).i16(3).u8(0).i32(kDailyStartIn).i32(1).u8(0);
    return w.take();
}

bool signUpAccepted(const std::vector<uint8_t>& body, uint8_t* mode, uint16_t* matchId) {
    wire::BodyReader r(body);
    uint8_t m = r.u8();
    uint16_t id = r.u16();
    if ((m & 3) == 2) r.u16();
    if (!r.done()) return false;
    if (mode) *mode = m;
    if (matchId) *matchId = id;
    return id == kDailyMatchId;
}

} // namespace bullserver

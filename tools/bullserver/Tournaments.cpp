/*
 * Builds the message bodies that announce the daily tournament and checks a sign-up body against
 * its one match id. Each builder fills a BodyWriter of its own in wire order and returns the
 * bytes, so the calls can come in any order. Start times are counted from the clock the caller
 * passes in, and names and prize lines are converted to GBK just before they are written.
 */
#include "Tournaments.h"

#include <string>

#include "wire/Gbk.h"

namespace bullserver {

namespace {
const char* const kDailyName = "每日冠军赛";

// The id takes four bytes here, while the room, prize and state bodies write it as a u16.
void writeRecord(wire::BodyWriter& w, uint32_t nowUtc8, uint8_t state, int16_t entrants) {
    w.i32(kDailyMatchId).u8(0).str(wire::toGbk(kDailyName)).u32(nowUtc8 + kDailyStartIn).u8(state);
    w.i32(0).i16(0).i16(kDailyEntrants).i16(entrants).u8(0).u8(0);
}
} // namespace

const char* dailyMatchName() { return kDailyName; }

std::vector<uint8_t> tournamentListBody(uint32_t nowUtc8) {
    wire::BodyWriter w;
    w.i16(1);
    // The bots have signed up: the player is the last one the tournament waits for.
    writeRecord(w, nowUtc8, 1, kDailyEntrants - 1);
    return w.take();
}

std::vector<uint8_t> tournamentRecordBody(uint32_t nowUtc8, uint8_t state, int16_t entrants) {
    wire::BodyWriter w;
    writeRecord(w, nowUtc8, state, entrants);
    return w.take();
}

const std::vector<std::string>& dailyPrizeLines() {
    static const std::vector<std::string> lines = {"1|金币|10000", "3|金币|5000|话费|5", "10|金币|1000"};
    return lines;
}

// Must stay in step with dailyPrizeLines, where a line reaches down to its last rank: place 2
// falls under the line for 3 and wins 5000, place 11 wins 0.
int32_t dailyGoldPrize(int place) {
    if (place == 1) return 10000;
    if (place >= 2 && place <= 3) return 5000;
    if (place >= 4 && place <= 10) return 1000;
    return 0;
}

std::vector<uint8_t> matchRoomListBody(uint16_t matchId, uint32_t nowUtc8) {
    wire::BodyWriter w;
    w.u16(matchId);
    if (matchId != kDailyMatchId) {
        w.i16(0);
        return w.take();
    }
    // The count must match the records written below it.
    w.i16(2);
    // The one after waits; the next start signs up, last on the wire so that it is the first row.
    w.i16(kDailyMatchRoom + 1).u8(0).u32(nowUtc8 + kDailyStartIn + 3600).i16(0);
    w.i16(kDailyMatchRoom).u8(1).u32(nowUtc8 + kDailyStartIn).i16(kDailyEntrants - 1);
    return w.take();
}

std::vector<uint8_t> matchPrizeBody(uint16_t matchId) {
    wire::BodyWriter w;
    w.u16(matchId);
    if (matchId != kDailyMatchId) {
        w.u8(0);
        return w.take();
    }
    w.u8(static_cast<uint8_t>(dailyPrizeLines().size()));
    for (const std::string& l : dailyPrizeLines()) w.str(wire::toGbk(l));
    return w.take();
}

std::vector<uint8_t> matchInfoBody(uint16_t matchId, uint8_t state, int32_t seconds) {
    wire::BodyWriter w;
    // Flag 4: the head box shows the tournament score while it plays.
    w.u16(matchId).str(wire::toGbk(kDailyName)).u8(state).i16(kDailyEntrants).i16(kDailyEntrants).u8(0).i32(seconds);
    w.i32(kDailyRate).u8(4);
    return w.take();
}

// A body that done() refuses returns false and leaves mode and matchId untouched. Otherwise both
// are filled even when the id is another tournament's, so the caller must go by the return value.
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

#pragma once
// The tournament the local server announces: one free daily tournament signing up, its match
// rooms and prizes, and the answers to a sign-up (the tournament room and its state). The
// server does not play tournaments: the room it names has no tables it seats.
#include <cstdint>
#include <vector>

#include "wire/Body.h"

namespace bullserver {

namespace matchmsg {
enum : uint16_t {
    SCMatchInfo = 190, SCTitleMatchList = 194, CSEnterforMatch = 195, CSMatchRoomList = 200, SCMatchRoomList = 201,
    CSMatchPrize = 310, SCMatchPrize = 311,
};
}

constexpr uint16_t kDailyMatchId = 120;
// The room a sign-up enters: past the room list's records, a tournament room.
constexpr int16_t kDailyMatchRoom = 100;
// Seconds from now until the daily tournament starts.
constexpr uint32_t kDailyStartIn = 600;

// nowUtc8: seconds since 1970 on the clock 8 hours ahead of UTC.
std::vector<uint8_t> tournamentListBody(uint32_t nowUtc8);
// An unknown match id gets an empty list.
std::vector<uint8_t> matchRoomListBody(uint16_t matchId, uint32_t nowUtc8);
std::vector<uint8_t> matchPrizeBody(uint16_t matchId);
// The tournament room's state after a sign-up: signing up, the seconds left.
std::vector<uint8_t> matchInfoBody(uint16_t matchId);
// Whether a sign-up body (mode, match id, room id when mode & 3 is 2) names the daily tournament.
bool signUpAccepted(const std::vector<uint8_t>& body, uint8_t* mode, uint16_t* matchId);

} // namespace bullserver

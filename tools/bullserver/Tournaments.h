#pragma once
// The tournament the local server announces: one free daily tournament signing up, its match
// rooms and prizes, and the bodies of its messages. Tournament.h plays it.
#include <cstdint>
#include <string>
#include <vector>

#include "wire/Body.h"

namespace bullserver {

namespace matchmsg {
enum : uint16_t {
    SCTableState = 30, SCMatchInfo = 190, SCMatchPlayerList = 191, SCDiploma = 192, SCMatchResultPointList = 193,
    SCTitleMatchList = 194, CSEnterforMatch = 195, SCUpdateMatchInfo = 196, SCMatchRuleInfo = 197,
    SCMatchTableInfo = 198, SCMatchPoint = 199, CSMatchRoomList = 200, SCMatchRoomList = 201, SCReliveMsg = 268,
    CSRelive = 269, SCRelive = 270, CSMatchPrize = 310, SCMatchPrize = 311,
};
}

constexpr uint16_t kDailyMatchId = 120;
// Entrants of a run: the player and the bots that signed up before him.
constexpr int16_t kDailyEntrants = 10;
// The room a sign-up enters: past the room list's records, a tournament room.
constexpr int16_t kDailyMatchRoom = 100;
// Seconds from now until the daily tournament starts.
constexpr uint32_t kDailyStartIn = 600;
// The stake of a tournament round.
constexpr int32_t kDailyRate = 10;

// nowUtc8: seconds since 1970 on the clock 8 hours ahead of UTC.
std::vector<uint8_t> tournamentListBody(uint32_t nowUtc8);
// An unknown match id gets an empty list.
std::vector<uint8_t> matchRoomListBody(uint16_t matchId, uint32_t nowUtc8);
std::vector<uint8_t> matchPrizeBody(uint16_t matchId);
// The tournament room's state: the seconds left to the start while signing up (state 1), the
// seconds since the start while playing (2), 0 once ended (3).
std::vector<uint8_t> matchInfoBody(uint16_t matchId, uint8_t state = 1, int32_t seconds = kDailyStartIn);
// The list record of the daily tournament in a state, with the entrants signed up (SCUpdateMatchInfo).
std::vector<uint8_t> tournamentRecordBody(uint32_t nowUtc8, uint8_t state, int16_t entrants);
// The prize lines: "last rank|item|count[|item|count]".
const std::vector<std::string>& dailyPrizeLines();
// The gold prize of a final place (0 past the prizes).
int32_t dailyGoldPrize(int place);
const char* dailyMatchName();
// Whether a sign-up body (mode, match id, room id when mode & 3 is 2) names the daily tournament.
bool signUpAccepted(const std::vector<uint8_t>& body, uint8_t* mode, uint16_t* matchId);

} // namespace bullserver

#pragma once
// Message ids the local server plays and the records it writes, in the server's own words.
#include <cstdint>
#include <string>
#include <vector>

#include "wire/Body.h"

namespace bullserver {

namespace msg {
enum : uint16_t {
    SCConnect = 1, CSLogin = 2, SCLogin = 3, SCRoomInfo = 6, CSEnterRoom = 7, SCEnterRoom = 8,
    SCEnterTable = 10, CSLeaveTable = 14, SCLeaveTable = 15, CSPlayerStart = 16, SCPlayerStart = 17,
    SCStartGame = 18, CSQueue = 23, SCQueue = 24, SCQueueLen = 25, SCShowCards = 28, SCGameOver = 29,
    CSReturnTable = 42, SCReturnTable = 43, CSAutoOutCard = 44, SCAutoOutCard = 45, HeartBeat = 46,
    SCChrDBID = 117, CSCallPoint = 150, SCCallPoint = 151, SCCallPointResult = 152, SCGroupCard = 153,
    CSGroupCard = 154, SCFollow = 155, CSFollow = 156, SCCompareCard = 157, CSRedirect = 215,
    CSSoftClose = 243, CSDoFastPlay = 312, CSMobileData = 315, SCMobileData = 316,
    CSVoiceEmotion = 35, SCVoiceEmotion = 36, SCGoldChanged = 80, CSQueryShopItem = 93, SCShopItem = 94, CSShopBuy = 95,
    CSChangeNewTable = 302, SCChangeNewTable = 303,
};
}

// Reason codes of a gold change the client words for the player.
namespace goldreason {
enum : uint8_t { Purchase = 1, Donation = 2, Activity = 6 };
}

// Login result codes the server answers with.
namespace login {
enum : int32_t { InUseElsewhere = -1, Ok = 0, NoAccount = 1, WrongPassword = 2, BadAccountData = 3, WrongGame = 5, ServerData = 6 };
}

constexpr uint32_t kGameId = 53;

// A user as the protocol's user record carries it (texts UTF-8 here, GBK on the wire).
struct UserRecord {
    int32_t id = 0;
    std::string account;
    std::string nickname;
    uint8_t flags = 0;
    int32_t gold = 0;
    int32_t diamonds = 0;
    uint32_t level = 1;
    uint32_t experience = 0;
    uint32_t nextLevel = 100;
    int32_t wins = 0;
    int32_t losses = 0;
    std::string region;
    uint8_t seat = 0;
};

// The user record in wire order.
void writeUser(wire::BodyWriter& w, const UserRecord& user);
// Level and next-level experience for an amount of experience.
void levelFor(uint32_t experience, uint32_t& level, uint32_t& nextLevel);

} // namespace bullserver

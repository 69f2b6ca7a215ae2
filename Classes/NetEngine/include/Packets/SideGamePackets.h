#pragma once
// The features around the tables: the treasure box, the relief, the card slot machine and
// blackjack, the star rooms with their fan clubs and flowers, a finished task's reward and the
// server's note that the player has paid; with the raw star and flower records.
#include "Packets/BodyWire.h"

#include <cstdint>
#include <string>

namespace Packets {

// ---- raw records (kept exactly as on the wire; the star and flower lists copy fields out) ----

#pragma pack(push, 1)
// One star of SCFSTList, 169 bytes. Numbers are little-endian, names GBK in fixed fields.
struct FSTRECORD {
    int64_t starId;
    uint8_t nameLength;
    char name[32];
    int32_t value1;
    int32_t value2;
    // Weekly score.
    double score;
    uint8_t value3[8];
    int32_t fans;
    int32_t value4;
    uint8_t value5;
    // Gold to join the fan club.
    int32_t joinGold;
    int32_t gold;
    uint8_t mottoLength;
    char motto[80];
    // Matches a room record's id.
    int16_t roomId;
    // Picture id of the star's avatar.
    int32_t avatarId;

    // The star's name and motto in UTF-8 (a length beyond the field is cut to the field).
    std::string nameText() const;
    std::string mottoText() const;
};

// One flower of SCFlowerList, 57 bytes.
struct FLOWERRECORD {
    // Sent back in CSBuyFlower.
    uint32_t flowerId;
    uint8_t nameLength;
    char name[32];
    int32_t value1;
    int32_t value2;
    int32_t value3;
    int32_t price;
    // Names the flower's picture.
    int32_t effect;

    std::string nameText() const;
};
#pragma pack(pop)
static_assert(sizeof(FSTRECORD) == 169, "a star record is 169 bytes on the wire");
static_assert(sizeof(FLOWERRECORD) == 57, "a flower record is 57 bytes on the wire");

// ---- slot machine ----

class SCTigerCall : public Packet {
    PACKETS_WIRE_MESSAGE(SCTigerCall)
    // 0: the next three are a spin's result; otherwise only the pool counts.
    int32_t result = 0;
    // 0 high card to 9 royal flush.
    int32_t handType = 0;
    int32_t goldWon = 0;
    int32_t poolWon = 0;
    int32_t poolGold = 0;
};

class CSTigerCall : public Packet {
    PACKETS_WIRE_MESSAGE(CSTigerCall)
    // 0 spin, 1 ask for the jackpot pool.
    int32_t kind = 0;
    int32_t zero = 0;
    // The spin's bet; 0 for the pool query.
    int32_t bet = 0;
};

// Longest ranking line of the slot machine, in wire bytes.
constexpr unsigned int kTigerRankingBytes = 69;

class SCTigerInitCall : public Packet {
    PACKETS_WIRE_MESSAGE(SCTigerInitCall)
    int32_t maxBet = 0;
    int32_t minBet = 0;
    // The pool amount at which the pool's light blinks faster.
    int32_t blinkPool = 0;
    // Payout multiple of hand types 0 to 9.
    double payouts[10] = {};
    double betLevels[10] = {};
    // Pool share of each bet level.
    double poolShares[10] = {};
    // Cells separated by single spaces.
    char rankings[10][utf8Capacity(kTigerRankingBytes)] = {};
};

class CSTigerInitCall : public Packet {
    PACKETS_WIRE_MESSAGE(CSTigerInitCall)
    int32_t value = 0;
};

// ---- blackjack ----

class CSBlackJackFirstCard : public Packet {
    PACKETS_WIRE_MESSAGE(CSBlackJackFirstCard)
    // Bet in gold.
    int32_t bet = 0;
};

class SCBlackJackFirstCard : public Packet {
    PACKETS_WIRE_MESSAGE(SCBlackJackFirstCard)
    // The dealer's two cards, then the player's two; suit 15 face down.
    uint8_t cards[4] = {};
    uint8_t dealerPoints = 0;
    uint8_t playerPoints = 0;
    // 0 dealt; 1 closed at this hour; 2 bet above the ceiling; 3 gold short; 4 gold left below
    // the limit.
    uint8_t code = 0;
    int32_t limit = 0;
};

class CSBlackJackNaPai : public Packet {
    PACKETS_WIRE_MESSAGE(CSBlackJackNaPai)
};

class SCBlackJackNaPai : public Packet {
    PACKETS_WIRE_MESSAGE(SCBlackJackNaPai)
    uint8_t card = 0;
    uint8_t points = 0;
    uint8_t flag = 0;
};

class CSBlackJackJQNaPai : public Packet {
    PACKETS_WIRE_MESSAGE(CSBlackJackJQNaPai)
};

class SCBlackJackJQNaPai : public Packet {
    PACKETS_WIRE_MESSAGE(SCBlackJackJQNaPai)
    uint8_t card = 0;
    uint8_t points = 0;
    // 255: the dealer's face-down first card turns up as the card.
    uint8_t flag = 0;
};

class SCBlackJackGameOver : public Packet {
    PACKETS_WIRE_MESSAGE(SCBlackJackGameOver)
    int32_t gold = 0;
    // 1 won, 2 lost, 3 tie.
    uint8_t result = 0;
    uint8_t unused = 0;
    // 0 none, 1 both, 2 the player, 3 the dealer.
    uint8_t blackjack = 0;
};

// ---- treasure box and relief ----

class SCBBox : public Packet {
    PACKETS_WIRE_MESSAGE(SCBBox)
    // 0 hands are being counted, 1 a box is ready, 2 no box.
    uint8_t state = 0;
    uint8_t played = 0;
    uint8_t needed = 0;
    // Only in state 1.
    uint8_t prize = 0;
};

// Longest explanation of a removal, in wire bytes.
constexpr unsigned int kReliefTextBytes = 109;

class SCRelief : public Packet {
    PACKETS_WIRE_MESSAGE(SCRelief)
    // 0 broke, 1 removed from the room, 2 the relief state; others carry nothing.
    uint8_t kind = 0;
    // Kind 1: why.
    char text[utf8Capacity(kReliefTextBytes)] = {};
    // Kind 0: a value; kind 2: the gold threshold.
    int32_t value1 = 0;
    // Kind 2: the gold one relief gives.
    int32_t value2 = 0;
    // Kind 2: reliefs per day and left today.
    uint8_t perDay = 0;
    uint8_t left = 0;
};

// ---- star rooms and flowers ----

class SCFSInfo : public Packet {
    PACKETS_WIRE_MESSAGE(SCFSInfo)
    // The star whose fan club the player belongs to, 0 none.
    int64_t starId = 0;
    double charityPoints = 0;
    double starPoints = 0;
};

class SCFSTList : public Packet {
    PACKETS_WIRE_MESSAGE(SCFSTList)
    SCFSTList() = default;
    ~SCFSTList() override;
    SCFSTList(const SCFSTList&) = delete;
    SCFSTList& operator=(const SCFSTList&) = delete;
    // As on the wire; 0 or less: no record.
    int32_t count = 0;
    // count records when count is positive (owned).
    FSTRECORD* records = nullptr;
};

class CSAddFst : public Packet {
    PACKETS_WIRE_MESSAGE(CSAddFst)
    // 0 leaves the current fan club.
    int64_t starId = 0;
};

class SCFlowerList : public Packet {
    PACKETS_WIRE_MESSAGE(SCFlowerList)
    SCFlowerList() = default;
    ~SCFlowerList() override;
    SCFlowerList(const SCFlowerList&) = delete;
    SCFlowerList& operator=(const SCFlowerList&) = delete;
    int32_t count = 0;
    FLOWERRECORD* records = nullptr;
};

class CSBuyFlower : public Packet {
    PACKETS_WIRE_MESSAGE(CSBuyFlower)
    // 0 asks for the flower list.
    uint32_t flowerId = 0;
    // 0 with the list query.
    int64_t starId = 0;
};

// Longest giver's name of SCBuyFlower, in wire bytes.
constexpr unsigned int kFlowerGiverBytes = 32;

class SCBuyFlower : public Packet {
    PACKETS_WIRE_MESSAGE(SCBuyFlower)
    char name[utf8Capacity(kFlowerGiverBytes)] = {};
    int32_t effect = 0;
    // The award animation takes the star points before the charity points.
    int32_t charityPoints = 0;
    int32_t starPoints = 0;
    int32_t intimacy = 0;
};

// ---- task prize and bill ----

// Entries a prize list holds at most, and the longest item name in wire bytes.
constexpr unsigned int kPrizeEntries = 32;
constexpr unsigned int kPrizeNameBytes = 255;

class SCTaskPrize : public Packet {
    PACKETS_WIRE_MESSAGE(SCTaskPrize)
    uint16_t taskId = 0;
    // Entries stored, at most 32.
    uint8_t count = 0;
    char names[kPrizeEntries][utf8Capacity(kPrizeNameBytes)] = {};
    int32_t counts[kPrizeEntries] = {};
};

class SCMoneyBill : public Packet {
    PACKETS_WIRE_MESSAGE(SCMoneyBill)
    // Above 0: the local player is a paying user.
    int32_t value = 0;
};

}  // namespace Packets

/*
 * Runs one table where a banker's five cards meet four bet areas with five cards each, and tells
 * the client of every step. Small functions rank and compare hands and give the payout, and the
 * table builds its rounds on them. After seat(), a chain of timed steps carries the game: idle()
 * queues startBetting(), which queues the bots' bets and closeBetting(), then come deal(),
 * settle() and idle() again. Between steps, handle() lets the player bet or ask for the banker's
 * seat. What each may do depends on the shared state, the two sets of bets and the current banker.
 */
#include "Hundred.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "Log.h"
#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {

namespace hundred {
namespace {

// 3..K as 3..13, A 1, 2 2 (A and 2 are the smallest cards here).
int sortPoint(uint8_t card) {
    // A is stored as 12, and 12 + 2 passes 13, so it becomes 12 - 11 = 1; 2 is stored as 13 and
    // becomes 2; 3 is stored as 1 and becomes 3.
    int p = card >> 4;
    return p + 2 <= 13 ? p + 2 : p - 11;
}
int countValue(uint8_t card) {
    int s = sortPoint(card);
    return s >= 11 && s <= 13 ? 10 : s;
}
// The strongest card: sort point, then suit.
int topCard(const uint8_t* cards) {
    // Sixteen per point leaves room for the suit below it: K of suit 3 is 13 * 16 + 3 = 211, the
    // highest value there is.
    int best = -1;
    for (int i = 0; i < 5; ++i) best = std::max(best, sortPoint(cards[i]) * 16 + (cards[i] & 0x0F));
    return best;
}
// The sort point of the four equal cards, or -1 without a bomb; sort points start at 1, so -1
// cannot be mistaken for one.
int bombPoint(const uint8_t* cards) {
    for (int i = 0; i < 5; ++i) {
        int same = 0;
        for (int j = 0; j < 5; ++j) same += (cards[j] >> 4) == (cards[i] >> 4) ? 1 : 0;
        if (same == 4) return sortPoint(cards[i]);
    }
    return -1;
}

}  // namespace

// The special hands are tested from the strongest down, so a hand that fits two gets the higher
// type: A A A A 2 sums to 6 with no card above 5, yet is a bomb and not five small.
int handType(const uint8_t* cards) {
    if (bombPoint(cards) >= 0) return 14;
    int sum = 0, top = 0, faces = 0, tens = 0;
    for (int i = 0; i < 5; ++i) {
        int s = sortPoint(cards[i]);
        sum += s;
        top = std::max(top, s);
        faces += s > 10 ? 1 : 0;
        tens += s == 10 ? 1 : 0;
    }
    if (top <= 5 && sum <= 10) return 13;
    if (faces == 5) return 12;
    if (faces == 4 && tens == 1) return 11;
    int total = 0;
    for (int i = 0; i < 5; ++i) total += countValue(cards[i]);
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 4; ++j)
            for (int k = j + 1; k < 5; ++k) {
                // Whichever three cards make a multiple of ten, the other two leave total % 10, so
                // the first hit settles the type. 10, K, Q, 3 and 4 total 37: the triple is 30 and
                // the rest 7, niu seven.
                int triple = countValue(cards[i]) + countValue(cards[j]) + countValue(cards[k]);
                if (triple % 10 != 0) continue;
                int rest = (total - triple) % 10;
                return rest == 0 ? 10 : rest;
            }
    return 0;
}

bool beats(const uint8_t* a, const uint8_t* b) {
    int ta = handType(a), tb = handType(b);
    if (ta != tb) return ta > tb;
    // Between two bombs the fifth card must not decide: four 4s beat four 3s with a K, though
    // topCard() would pick the K.
    if (ta == 14) return bombPoint(a) > bombPoint(b);
    return topCard(a) > topCard(b);
}

// settle() also calls this with the banker's type, for what he takes from an area that loses.
int payout(int type) { return type >= 11 ? 5 : type == 10 ? 3 : type >= 7 ? 2 : 1; }

}  // namespace hundred

using namespace hundred;

namespace {
constexpr int kIdleSeconds = 3;
// Also the threshold in phaseMs() from which a phase gets the longer floor, so changing it can
// change the floor of other phases.
constexpr int kBetSeconds = 15;
constexpr int kDealSeconds = 15;
constexpr int kSettleSeconds = 5;
}  // namespace

// Before C++17 a static constexpr array that is looped over or indexed at run time needs this
// definition to link.
constexpr std::array<int32_t, 6> HundredTable::kChips;

// The table works on its own copy of the player, so his gold changes here reach the owner only
// through playerGold() and the roundOver hook. The random generator is held by reference and must
// outlive the table.
HundredTable::HundredTable(Hooks hooks, std::mt19937& rng, int paceMs, const Room& room, int16_t index,
                           const UserRecord& player)
    : hooks_(std::move(hooks)), rng_(rng), paceMs_(paceMs), room_(room), index_(index), player_(player) {
    player_.seat = 1;
    banker_ = Banker{900001, "庄家小王", 50000000, 0, 0, 0, 0};
}

// The queued steps capture this, so the table must stay at its address and alive for as long as
// they can still run.
void HundredTable::after(int ms, std::function<void()> step) {
    timers_.at(Clock::now() + std::chrono::milliseconds(ms), std::move(step));
}

// The told seconds at the pace (500 ms is real time), never below the floor a client needs
// to see and answer a phase.
int HundredTable::phaseMs(int seconds) const {
    // At pace 500 a second becomes 1000 ms. At pace 10 the betting phase comes to 15 * 10 * 2 =
    // 300 ms, so its floor of 400 applies; a negative pace counts as 0.
    int scaled = seconds * std::max(paceMs_, 0) * 2;
    int floor = seconds >= kBetSeconds ? 400 : 60;
    return std::max(scaled, floor);
}

HundredTable::Clock::time_point HundredTable::runDue(Clock::time_point now) {
    return timers_.runDue(now);
}

// Call this once per table: idle() starts a chain of steps that renews itself, and a second call
// would set another one running beside it.
void HundredTable::seat() {
    wire::BodyWriter w;
    w.i16(index_);
    writeUser(w, player_);
    hooks_.send(msg::SCEnterTable, w.bytes(),
                JsonFields().add("table", index_).add("user", player_.id).add("seat", player_.seat).add("hundred", 1));
    sendGameInfo();
    sendBankerList();
    sendBanker();
    idle();
}

// True means the message belongs to this table, even when its body is dropped or the bet refused.
// The received fields are logged before the body check, so dropped messages show up there too.
bool HundredTable::handle(const wire::Frame& f, const std::function<void(const JsonFields&)>& logReceived) {
    wire::BodyReader r(f.body);
    switch (f.id) {
    case CSBet: {
        uint8_t area = r.u8();
        uint8_t chip = r.u8();
        logReceived(JsonFields().add("area", area).add("chip", chip));
        if (!r.done()) {
            logLine("table %d: a bet body that does not fit; dropped", index_);
            return true;
        }
        onBet(area, chip);
        return true;
    }
    case CSRobBanker: {
        uint8_t apply = r.u8();
        logReceived(JsonFields().add("apply", apply));
        if (!r.done()) {
            logLine("table %d: a banker request that does not fit; dropped", index_);
            return true;
        }
        onRobBanker(apply);
        return true;
    }
    case msg::CSPlayerStart:
        logReceived(JsonFields());
        return true;  // the rounds run by themselves here
    default:
        return false;
    }
}

// ---- what the client is told ----------------------------------------------------------------------

void HundredTable::sendGameInfo() {
    wire::BodyWriter w;
    w.i32(kMaxBet).i32(kBankerGold).u8(0);
    for (int32_t c : kChips) w.i32(c);
    // Ten entries go out, oldest first; slots without a round hold 0xFFFFFFFF, which no real entry
    // equals because settle() fills only the low 30 bits.
    const size_t from = history_.size() > 10 ? history_.size() - 10 : 0;
    for (size_t i = 0; i < 10; ++i) {
        size_t k = from + i;
        w.u32(k < history_.size() ? history_[k] : 0xFFFFFFFFu);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(stateEnds_ - Clock::now()).count();
    // The time left goes out in whole seconds within one byte: 14900 ms is sent as 14, and a phase
    // already past its end as 0.
    w.u8(state_).i32(0).u8(static_cast<uint8_t>(std::max<long long>(0, std::min<long long>(255, left / 1000))));
    // The body's length depends on the state just written: bets follow only while betting or
    // dealing, and cards only while dealing.
    if (state_ == Betting || state_ == Dealing) {
        for (int32_t b : myBets_) w.i32(b);
        for (int32_t b : allBets_) w.i32(b);
    }
    if (state_ == Dealing) w.raw(cards_.data(), cards_.size());
    hooks_.send(SCGameInfo, w.bytes(), JsonFields().add("state", state_).add("history", static_cast<int>(history_.size())));
}

void HundredTable::sendBankerList() {
    wire::BodyWriter w;
    w.i16(static_cast<int16_t>(queue_.size()));
    for (const Applicant& a : queue_) w.i32(a.id).str(wire::toGbk(a.name)).i32(a.gold);
    hooks_.send(SCBankerList, w.bytes(), JsonFields().add("count", static_cast<int>(queue_.size())));
}

void HundredTable::sendBanker() {
    wire::BodyWriter w;
    // The code shares its byte with the banker's sex in the top bit: 4 with sex 1 is sent as 132.
    w.u8(static_cast<uint8_t>(NewBanker | (banker_.sex << 7))).str(wire::toGbk(banker_.name)).i32(banker_.id);
    w.i32(banker_.gold).i32(banker_.rounds).i32(0).i32(banker_.last).i32(banker_.total);
    for (int i = 0; i < 8; ++i) w.u8(0);
    hooks_.send(SCRobBanker, w.bytes(),
                JsonFields().add("code", NewBanker).add("banker", banker_.id).add("name", banker_.name).add("gold", banker_.gold));
}

void HundredTable::sendBet(uint8_t area, uint8_t chip, bool own) {
    // Bit 0x40 marks the player's own bet, clear of the area number: his bet on area 2 is sent as
    // 0x42.
    hooks_.send(SCBet, {static_cast<uint8_t>(area | (own ? 0x40 : 0)), chip},
                JsonFields().add("area", area).add("chip", chip).add("own", own ? 1 : 0));
}

// ---- the round --------------------------------------------------------------------------------------

void HundredTable::idle() {
    state_ = Idle;
    myBets_.fill(0);
    allBets_.fill(0);
    const int ms = phaseMs(kIdleSeconds);
    stateEnds_ = Clock::now() + std::chrono::milliseconds(ms);
    hooks_.send(SCIdle, {static_cast<uint8_t>(kIdleSeconds)}, JsonFields().add("seconds", kIdleSeconds));
    // Seat changes happen between rounds.
    if (bankerLeaving_ || banker_.rounds >= kRoundsAsBanker) {
        // startBetting() counts the rounds, so a banker is relieved in the idle phase after his
        // third. The first applicant follows, or the house banker if nobody waits; a house banker
        // with no successor stays and counts from 0 again.
        bankerLeaving_ = false;
        if (!queue_.empty()) {
            Applicant next = queue_.front();
            queue_.pop_front();
            // The gold noted at application may be out of date, as the player can bet while he
            // waits, so his present gold is used.
            takeSeat(Banker{next.id, next.name, next.id == player_.id ? player_.gold : next.gold, 0, 0, 0, 0});
        } else if (banker_.id != 900001) {
            takeSeat(Banker{900001, "庄家小王", 50000000, 0, 0, 0, 0});
        } else {
            banker_.rounds = 0;
        }
    }
    after(ms, [this] { startBetting(); });
}

void HundredTable::takeSeat(const Banker& banker) {
    banker_ = banker;
    sendBanker();
}

void HundredTable::startBetting() {
    state_ = Betting;
    ++banker_.rounds;
    const int ms = phaseMs(kBetSeconds);
    stateEnds_ = Clock::now() + std::chrono::milliseconds(ms);
    wire::BodyWriter w;
    w.u8(kBetSeconds).i32(0).u8(0);
    hooks_.send(SCStartGame100, w.bytes(), JsonFields().add("seconds", kBetSeconds).add("rounds", banker_.rounds));
    // A few bots bet during the first half.
    for (int i = 1; i <= 4; ++i) after(ms * i / 10, [this] { botBet(); });
    // Every bot bet falls before this step: in a real-time phase of 15000 ms they come at 1500,
    // 3000, 4500 and 6000 ms.
    after(ms, [this] { closeBetting(); });
}

// All stakes together must stay below this. No area costs the banker more than five times its
// stake, so with 50000000 gold the stakes stay under 5000000 and his loss under 25000000.
int32_t HundredTable::bankerAllowance() const { return banker_.gold / 10; }

void HundredTable::botBet() {
    if (state_ != Betting) return;
    std::uniform_int_distribution<int> area(0, 3), chip(0, 2);
    uint8_t a = static_cast<uint8_t>(area(rng_));
    uint8_t c = static_cast<uint8_t>(chip(rng_));
    int32_t total = std::accumulate(allBets_.begin(), allBets_.end(), 0);
    // A bot's bet that would reach the allowance is skipped without a message; the sum is 64-bit
    // so that it cannot overflow.
    if (static_cast<int64_t>(total) + kChips[c] >= bankerAllowance()) return;
    allBets_[a] += kChips[c];
    sendBet(a, c, false);
}

// The last condition limits the player's stake to a tenth of the gold he began the round with.
// From 100000 he may bet 10000, as 90000 <= 90000; another 100 fails, as 10100 * 9 = 90900 exceeds
// 90000 - 100. Even a fivefold loss then leaves him half his gold.
bool HundredTable::betAllowed(int32_t value) const {
    const int64_t mine = std::accumulate(myBets_.begin(), myBets_.end(), int64_t(0));
    const int64_t all = std::accumulate(allBets_.begin(), allBets_.end(), int64_t(0));
    if (kMaxBet - mine < value) return false;
    if (all + value >= bankerAllowance()) return false;
    // The player keeps nine times his stake besides it (his gold already lowered by it).
    return (mine + value) * 9 <= static_cast<int64_t>(player_.gold) - value;
}

void HundredTable::onBet(uint8_t area, uint8_t chip) {
    // Area and chip come from the client and index the arrays below, so they are checked first.
    // The sixth chip, 5000000, is above kMaxBet in any case. A refusal is only logged; the client
    // gets no answer.
    if (state_ != Betting || area > 3 || chip > 4 || playerIsBanker()) {
        logLine("table %d: a bet on area %u with chip %u outside the betting; refused", index_, area, chip);
        return;
    }
    const int32_t value = kChips[chip];
    if (!betAllowed(value)) {
        logLine("table %d: a bet of %d over the limits; refused", index_, value);
        return;
    }
    myBets_[area] += value;
    allBets_[area] += value;
    // The stake leaves his gold at once; betAllowed() counts on that, and settle() adds it back.
    player_.gold -= value;
    sendBet(area, chip, true);
}

// A nonzero apply asks for the seat; zero leaves the queue or, for the sitting banker, gives
// notice that idle() acts on. That notice is the one case without an answer.
void HundredTable::onRobBanker(uint8_t apply) {
    auto inQueue = std::find_if(queue_.begin(), queue_.end(), [this](const Applicant& a) { return a.id == player_.id; });
    auto answer = [this](uint8_t code) {
        wire::BodyWriter w;
        w.u8(code).str(wire::toGbk(player_.nickname));
        if (code == Accepted) w.i32(player_.id).i32(player_.gold);
        hooks_.send(SCRobBanker, w.bytes(), JsonFields().add("code", code).add("name", player_.nickname));
    };
    if (apply) {
        if (playerIsBanker()) return answer(IsBanker);
        if (inQueue != queue_.end()) return answer(AlreadyQueued);
        if (player_.gold < kBankerGold) return answer(ShortOfGold);
        queue_.push_back(Applicant{player_.id, player_.nickname, player_.gold});
        return answer(Accepted);
    }
    if (inQueue != queue_.end()) {
        queue_.erase(inQueue);
        return answer(Withdrawn);
    }
    if (playerIsBanker()) {
        bankerLeaving_ = true;  // steps down when the round is over
        return;
    }
    answer(NotQueued);
}

void HundredTable::closeBetting() {
    hooks_.send(SCState, {1}, JsonFields().add("value", 1));
    after(phaseMs(1), [this] { deal(); });
}

void HundredTable::deal() {
    std::array<uint8_t, 52> deck;
    size_t made = 0;
    for (int p = 1; p <= 13; ++p)
        for (int s = 0; s < 4; ++s) deck[made++] = static_cast<uint8_t>(p << 4 | s);
    std::shuffle(deck.begin(), deck.end(), rng_);
    // Cards 0 to 4 are the banker's and each area a has the five from (a + 1) * 5, the layout
    // settle() reads.
    std::copy(deck.begin(), deck.begin() + 25, cards_.begin());
    orderCard_ = deck[25];
    state_ = Dealing;
    const int ms = phaseMs(kDealSeconds);
    stateEnds_ = Clock::now() + std::chrono::milliseconds(ms);
    wire::BodyWriter w;
    w.u8(kDealSeconds).raw(cards_.data(), cards_.size()).u8(orderCard_);
    hooks_.send(SCDeal, w.bytes(),
                JsonFields().add("seconds", kDealSeconds).addBytes("cards", cards_.data(), cards_.size()).add("order", orderCard_));
    after(ms, [this] { settle(); });
}

void HundredTable::settle() {
    state_ = Settling;
    stateEnds_ = Clock::now() + std::chrono::milliseconds(phaseMs(kSettleSeconds));
    const uint8_t* bankerHand = cards_.data();
    const int bankerType = handType(bankerHand);
    int64_t bankerResult = 0, mine = 0;
    uint32_t entry = 0;
    bool anyWon = false;
    for (int a = 0; a < 4; ++a) {
        const uint8_t* hand = cards_.data() + (a + 1) * 5;
        const int type = handType(hand);
        const bool won = beats(hand, bankerHand);
        anyWon = anyWon || won;
        // An area that wins is paid by its own type, one that loses pays by the banker's. Against
        // a banker with niu eight, 1000 on a niu-niu area brings 3000 and 1000 on a niu five area
        // costs 2000: mine is 1000, and with the stake of 2000 change is 3000.
        const int64_t units = won ? payout(type) : -payout(bankerType);
        bankerResult -= allBets_[a] * units;
        mine += myBets_[a] * units;
        // Six bits per hand, the banker's lowest: five for the type and 0x20 for a win. Area 0
        // winning with niu three adds 0x23 << 6 = 0x8C0. The banker's win bit is set only if no
        // area beat him.
        entry |= static_cast<uint32_t>((type & 0x1F) | (won ? 0x20 : 0)) << (6 * (a + 1));
    }
    entry |= static_cast<uint32_t>((bankerType & 0x1F) | (anyWon ? 0 : 0x20));
    history_.push_back(entry);
    if (history_.size() > 10) history_.erase(history_.begin());
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v))); };
    const bool isBanker = playerIsBanker();
    const int64_t stake = std::accumulate(myBets_.begin(), myBets_.end(), int64_t(0));
    const int32_t result = clamp(isBanker ? bankerResult : mine);
    // The client lowered the gold at each own bet: the change gives the stake back too.
    const int32_t change = clamp(isBanker ? bankerResult : stake + mine);
    // When the player is the banker, banker_ and player_ both hold his gold, so both must move by
    // the same bankerResult.
    banker_.gold = clamp(banker_.gold + bankerResult);
    banker_.last = clamp(bankerResult);
    banker_.total = clamp(banker_.total + bankerResult);
    player_.gold = clamp(static_cast<int64_t>(player_.gold) + change);
    const bool tookPart = isBanker || stake > 0;
    const uint32_t experience = tookPart ? 10 : 0;
    wire::BodyWriter w;
    w.u8(kSettleSeconds).u8(isBanker ? 1 : 0).i32(clamp(bankerResult)).i32(result).i32(0).i32(change).u32(experience);
    hooks_.send(SCGameOver100, w.bytes(),
                JsonFields().add("banker", clamp(bankerResult)).add("result", result).add("change", change).add("entry", entry));
    // The hook gets the net result without the returned stake, so a round that breaks even is not
    // a win.
    if (tookPart && hooks_.roundOver) hooks_.roundOver(result, result > 0, experience);
    after(phaseMs(kSettleSeconds), [this] { idle(); });
}

} // namespace bullserver

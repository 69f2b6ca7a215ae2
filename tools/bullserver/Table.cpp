/*
 * Plays a five-seat round as a chain of timed steps: a step sends its message, moves phase_ on and
 * queues what follows on timers_, so the round advances only while runDue is being called. The
 * player's messages and the bots' queued choices end in the same decide functions, which drop a
 * choice made in the wrong phase or by a seat that has already chosen. The last choice of a phase
 * queues the next step. seat() comes first, then onPlayerStart opens a round; finish settles the
 * gold, reports through the hooks and leaves the table waiting for the player to be ready again.
 */
#include "Table.h"

#include <algorithm>
#include <array>

#include "Log.h"
#include "wire/Body.h"

namespace bullserver {

// The definition outside the class is needed before C++17, because kMultiples.data() takes the
// array's address.
constexpr std::array<uint8_t, 4> Table::kMultiples;

namespace {

constexpr int32_t kBotBaseId = 900001;
const char* const kBotNames[4] = {"机器人阿福", "机器人小青", "机器人老王", "机器人石头"};

} // namespace

const char* Table::botName(size_t bot) { return kBotNames[bot % 4]; }

Table::Table(Hooks hooks, std::mt19937& rng, int paceMs, const Room& room, int16_t index, const UserRecord& player)
    : hooks_(std::move(hooks)), rng_(rng), paceMs_(paceMs < 0 ? 0 : paceMs), room_(room), index_(index) {
    // The player's seat is drawn, so bots are counted apart from seats: with the player at index
    // 2, bots 0 to 3 sit at 0, 1, 3 and 4.
    human_ = std::uniform_int_distribution<size_t>(0, 4)(rng_);
    int bot = 0;
    for (size_t i = 0; i < seats_.size(); ++i) {
        Seat& s = seats_[i];
        if (i == human_) {
            s.user = player;
            s.human = true;
        } else {
            // Eight ids are set aside per table, more than its four bots, so tables do not share
            // ids: table 2 has 900017 to 900020.
            s.user.id = kBotBaseId + index_ * 8 + bot;
            s.user.account = "bot" + std::to_string(s.user.id);
            s.user.nickname = kBotNames[bot];
            s.user.gold = room_.minGold * 20 + 10000;
            s.user.flags = static_cast<uint8_t>(bot % 2);
            s.ready = true;
            ++bot;
        }
        // Seat numbers start at 1, array indexes at 0.
        s.user.seat = static_cast<uint8_t>(i + 1);
    }
}

int Table::decisionMs() const {
    // Pace 0 is handled first, since the formula would turn it into the one-second minimum. The
    // product is taken in 64 bits because 15000 times a pace above about 143,000 ms does not fit
    // an int.
    if (paceMs_ == 0) return kDecisionMs;
    return std::max(static_cast<int>(static_cast<int64_t>(kDecisionMs) * paceMs_ / 500), 1000);
}

void Table::after(int ms, std::function<void()> step) {
    // The delay counts from the moment of queuing, not from the due time of the running step, so a
    // late runDue pushes the rest of the round back. Steps capture this, so the table must stay at
    // its address while any are queued.
    timers_.at(Clock::now() + std::chrono::milliseconds(ms), std::move(step));
}

Table::Clock::time_point Table::runDue(Clock::time_point now) {
    return timers_.runDue(now);
}

void Table::seat() {
    // The player's own record first: the client maps the others' seats relative to his.
    std::vector<size_t> order{human_};
    for (size_t i = 0; i < seats_.size(); ++i)
        if (i != human_) order.push_back(i);
    for (size_t i : order) {
        wire::BodyWriter w;
        w.i16(index_);
        writeUser(w, seats_[i].user);
        hooks_.send(msg::SCEnterTable, w.bytes(),
                    JsonFields().add("table", index_).add("user", seats_[i].user.id).add("seat", seats_[i].user.seat)
                        .add("nickname", seats_[i].user.nickname).add("gold", seats_[i].user.gold));
    }
    sendReadyMask();
}

void Table::sendReadyMask() {
    uint8_t mask = 0;
    // Bit 0 stands for seat 1. With the player in seat 3 and only the bots ready, the mask is 1 +
    // 2 + 8 + 16 = 27.
    for (const Seat& s : seats_)
        if (s.ready) mask |= static_cast<uint8_t>(1u << (s.user.seat - 1));
    hooks_.send(msg::SCPlayerStart, {mask}, JsonFields().add("mask", mask));
}

void Table::onPlayerStart() {
    Seat& me = seats_[human_];
    if (phase_ != Phase::Seated && phase_ != Phase::Over) {
        logLine("table %d: ready while a round runs; ignored", index_);
        return;
    }
    // The phase does not change until startRound runs, so this flag is what keeps a repeated ready
    // from queuing a second start.
    if (me.ready) return;
    me.ready = true;
    sendReadyMask();
    after(paceMs_, [this] { startRound(); });
}

void Table::onReturnTable() {
    wire::BodyWriter w;
    w.i32(seats_[human_].user.id);
    hooks_.send(msg::SCReturnTable, w.bytes(), JsonFields().add("user", seats_[human_].user.id));
}

void Table::onAutoOutCard(uint8_t on) {
    uint8_t state = on ? 1 : 0;
    hooks_.send(msg::SCAutoOutCard, {state}, JsonFields().add("on", state));
}

void Table::startRound() {
    if (phase_ != Phase::Seated && phase_ != Phase::Over) return;
    ++round_;
    phase_ = Phase::Dealing;
    std::array<uint8_t, 52> deck;
    size_t made = 0;
    // A card holds its point in the high four bits and its suit in the low two: point 13 with suit
    // 2 is 0xD2. The five hands use 25 of the 52 cards.
    for (uint8_t point = 1; point <= 13; ++point)
        for (uint8_t suit = 0; suit < 4; ++suit) deck[made++] = static_cast<uint8_t>(point << 4 | suit);
    std::shuffle(deck.begin(), deck.end(), rng_);
    size_t next = 0;
    for (Seat& s : seats_) {
        for (uint8_t& c : s.cards) c = deck[next++];
        s.laid = s.cards;
        // -1 means not decided yet, which is what allDecided and the decide functions test; a
        // value left from the last round would block this one.
        s.rob = s.multiple = s.type = -1;
        if (s.user.gold < room_.minGold && !s.human) s.user.gold = room_.minGold * 20 + 10000;
    }
    hooks_.send(msg::SCStartGame, {0}, JsonFields().add("round", round_));
    after(paceMs_, [this] { firstDeal(); });
}

void Table::firstDeal() {
    const Seat& me = seats_[human_];
    // All five cards are dealt by now, but the fifth goes out as 0 and is held back until
    // lastCard.
    std::vector<uint8_t> body{0x80, me.cards[0], me.cards[1], me.cards[2], me.cards[3], 0};
    hooks_.send(msg::SCCompareCard, body, JsonFields().add("flag", 0x80).addBytes("cards", body.data() + 1, 5));
    phase_ = Phase::Robbing;
    int k = 1;
    for (size_t i = 0; i < seats_.size(); ++i) {
        if (i == human_) continue;
        // The choice is drawn here and only announced later. The bots answer one pace apart: at
        // 500 ms, after 500, 1000, 1500 and 2000 ms.
        uint8_t d = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 1)(rng_));
        after(paceMs_ * k++, [this, i, d] { decideRob(i, d); });
    }
    // A queued limit is not cancelled when the player answers. The round number keeps one left
    // over from this round from deciding for him in a later one.
    unsigned round = round_;
    after(decisionMs(), [this, round] {
        if (round_ == round && phase_ == Phase::Robbing && seats_[human_].rob < 0) decideRob(human_, 0);
    });
}

// The pointer to member lets one test serve rob, multiple and type. The banker picks no multiple,
// so his stays -1 and has to be skipped there.
bool Table::allDecided(int Seat::*field, bool skipBanker) const {
    for (size_t i = 0; i < seats_.size(); ++i) {
        if (skipBanker && i == banker_) continue;
        if (seats_[i].*field < 0) return false;
    }
    return true;
}

void Table::onCallPoint(uint8_t decision) {
    if (phase_ != Phase::Robbing || seats_[human_].rob >= 0) {
        logLine("table %d: a rob decision out of turn; ignored", index_);
        return;
    }
    decideRob(human_, decision ? 1 : 0);
}

void Table::decideRob(size_t seat, uint8_t decision) {
    if (phase_ != Phase::Robbing || seats_[seat].rob >= 0) return;
    seats_[seat].rob = decision;
    wire::BodyWriter w;
    w.i32(seats_[seat].user.id).u8(decision);
    hooks_.send(msg::SCCallPoint, w.bytes(), JsonFields().add("user", seats_[seat].user.id).add("rob", decision));
    // A seat decides once per round, so only the last decision finds all of them made and the next
    // step is queued once.
    if (allDecided(&Seat::rob, false)) after(paceMs_, [this] { chooseBanker(); });
}

void Table::chooseBanker() {
    if (phase_ != Phase::Robbing) return;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].rob == 1) candidates.push_back(i);
    // When nobody robs, all five seats are in the draw.
    if (candidates.empty())
        for (size_t i = 0; i < seats_.size(); ++i) candidates.push_back(i);
    banker_ = candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(rng_)];
    phase_ = Phase::Multiples;
    wire::BodyWriter w;
    // Rounded up to whole seconds: a limit of 1500 ms is announced as 2.
    const int seconds = (decisionMs() + 999) / 1000;
    w.i32(seats_[banker_].user.id).raw(kMultiples.data(), kMultiples.size()).i32(seconds);
    hooks_.send(msg::SCCallPointResult, w.bytes(),
                JsonFields().add("banker", seats_[banker_].user.id).addBytes("options", kMultiples.data(), 4)
                    .add("seconds", seconds));
    int k = 1;
    for (size_t i = 0; i < seats_.size(); ++i) {
        if (i == human_ || i == banker_) continue;
        uint8_t option = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 3)(rng_));
        after(paceMs_ * k++, [this, i, option] { decideFollow(i, option); });
    }
    // A player who is the banker has nothing to choose, so no limit is set for him.
    if (banker_ != human_) {
        unsigned round = round_;
        after(decisionMs(), [this, round] {
            if (round_ == round && phase_ == Phase::Multiples && seats_[human_].multiple < 0) decideFollow(human_, 0);
        });
    }
}

void Table::onFollow(uint8_t option) {
    // An option past the end is refused here; decideFollow would fold it into 0 to 3 and take a
    // multiple he did not ask for.
    if (phase_ != Phase::Multiples || human_ == banker_ || seats_[human_].multiple >= 0 || option > 3) {
        logLine("table %d: a multiple out of turn or out of range (%u); ignored", index_, option);
        return;
    }
    decideFollow(human_, option);
}

void Table::decideFollow(size_t seat, uint8_t option) {
    if (phase_ != Phase::Multiples || seat == banker_ || seats_[seat].multiple >= 0) return;
    // The option is an index, not the multiple itself: option 3 gives 5.
    uint8_t multiple = kMultiples[option & 3];
    seats_[seat].multiple = multiple;
    wire::BodyWriter w;
    w.i32(seats_[seat].user.id).u8(multiple);
    hooks_.send(msg::SCFollow, w.bytes(), JsonFields().add("user", seats_[seat].user.id).add("multiple", multiple));
    if (allDecided(&Seat::multiple, true)) after(paceMs_, [this] { lastCard(); });
}

void Table::lastCard() {
    if (phase_ != Phase::Multiples) return;
    phase_ = Phase::Grouping;
    const Seat& me = seats_[human_];
    std::vector<uint8_t> body{0x00};
    body.insert(body.end(), me.cards.begin(), me.cards.end());
    hooks_.send(msg::SCCompareCard, body, JsonFields().add("flag", 0).addBytes("cards", me.cards.data(), 5));
    int k = 1;
    for (size_t i = 0; i < seats_.size(); ++i) {
        if (i == human_) continue;
        after(paceMs_ * k++, [this, i] { decideGroup(i, seats_[i].cards, false); });
    }
    unsigned round = round_;
    after(decisionMs(), [this, round] {
        if (round_ == round && phase_ == Phase::Grouping && seats_[human_].type < 0)
            decideGroup(human_, seats_[human_].cards, false);
    });
}

void Table::onGroupCard(const Hand& laid) {
    if (phase_ != Phase::Grouping || seats_[human_].type >= 0) {
        logLine("table %d: a grouping out of turn; ignored", index_);
        return;
    }
    // The laid hand may only reorder the dealt cards, as its type is worked out from the cards
    // sent.
    if (!samePermutation(seats_[human_].cards, laid)) {
        // Not the dealt cards: the server's own grouping stands instead of cards nobody holds.
        logLine("table %d: the grouping does not hold the dealt cards; the best grouping is used", index_);
        decideGroup(human_, seats_[human_].cards, false);
        return;
    }
    decideGroup(human_, laid, true);
}

// With asLaid the player's order is kept and typed as it lies. Otherwise the callers pass the
// dealt cards and bestType fills s.laid, so input and output are separate hands.
void Table::decideGroup(size_t seat, const Hand& laid, bool asLaid) {
    Seat& s = seats_[seat];
    if (phase_ != Phase::Grouping || s.type >= 0) return;
    if (asLaid) {
        s.laid = laid;
        s.type = laidType(laid);
    } else {
        s.type = bestType(laid, &s.laid);
    }
    wire::BodyWriter w;
    w.i32(s.user.id).u8(static_cast<uint8_t>(s.type)).raw(s.laid.data(), 5);
    hooks_.send(msg::SCGroupCard, w.bytes(),
                JsonFields().add("user", s.user.id).add("type", s.type).addBytes("cards", s.laid.data(), 5));
    if (allDecided(&Seat::type, false)) after(paceMs_, [this] { finish(); });
}

void Table::finish() {
    if (phase_ != Phase::Grouping) return;
    phase_ = Phase::Over;
    for (const Seat& s : seats_) {
        wire::BodyWriter w;
        w.i32(s.user.id).u8(0).raw(s.laid.data(), 5);
        hooks_.send(msg::SCShowCards, w.bytes(), JsonFields().add("user", s.user.id).addBytes("cards", s.laid.data(), 5));
    }

    // Each player against the banker; a loser never pays more than he holds.
    std::array<int32_t, 5> change{};
    std::array<bool, 5> won{};
    Seat& banker = seats_[banker_];
    // The banker's purse runs along in seat order, so gold won from earlier seats can pay later
    // ones. Starting at 100, he takes 50, then owes 200 and pays 150; a further winner gets 0, and
    // his change is -100, never below what he held.
    int32_t bankerGold = banker.user.gold;
    for (size_t i = 0; i < seats_.size(); ++i) {
        if (i == banker_) continue;
        Seat& p = seats_[i];
        bool playerWins = beats(p.type, p.cards, banker.type, banker.cards);
        int winnerType = playerWins ? p.type : banker.type;
        // The winner's type sets the multiplier: rate 100, multiple 3 and type multiplier 2 make
        // 600. The product is 64-bit; the cap at the loser's gold brings it back into 32 bits.
        int64_t stake = static_cast<int64_t>(room_.rate) * std::max(p.multiple, 1) * typeMultiplier(winnerType);
        if (playerWins) {
            int32_t paid = static_cast<int32_t>(std::min<int64_t>(stake, bankerGold));
            bankerGold -= paid;
            change[i] += paid;
            change[banker_] -= paid;
            won[i] = true;
        } else {
            int32_t paid = static_cast<int32_t>(std::min<int64_t>(stake, p.user.gold));
            change[i] -= paid;
            change[banker_] += paid;
            bankerGold += paid;
        }
    }
    // The banker wins only with a net gain; breaking even counts as a loss.
    won[banker_] = change[banker_] > 0;

    wire::BodyWriter w;
    w.i32(banker.user.id).i32(0).i32(0).i32(0).u8(static_cast<uint8_t>(seats_.size()));
    std::string results = "[";
    for (size_t i = 0; i < seats_.size(); ++i) {
        Seat& s = seats_[i];
        // Gold changes only after all seats are settled, because the caps above read what each
        // held before the round.
        s.user.gold += change[i];
        uint32_t gained = won[i] ? 10 : 5;
        s.user.experience += gained;
        levelFor(s.user.experience, s.user.level, s.user.nextLevel);
        if (won[i])
            ++s.user.wins;
        else
            ++s.user.losses;
        w.i32(s.user.id).u32(s.user.experience).u32(s.user.nextLevel).i32(static_cast<int32_t>(gained)).i32(0);
        w.i32(change[i]).i32(0).u8(0).raw(s.laid.data(), 5).i32(0).u8(static_cast<uint8_t>(s.type));
        w.u8(won[i] ? 1 : 0);
        if (i) results += ",";
        results += JsonFields().add("user", s.user.id).add("gold", change[i]).add("type", s.type).add("win", won[i] ? 1 : 0).str();
        // Bots are ready for the next round at once; the player has to say so again.
        s.ready = !s.human;
    }
    results += "]";
    hooks_.send(msg::SCGameOver, w.bytes(),
                JsonFields().add("banker", banker.user.id).add("count", 5).addRaw("results", results));
    // The phase is Over and the ready flags are reset by now, so a hook that calls onPlayerStart
    // is accepted.
    hooks_.roundOver(change[human_], won[human_], won[human_] ? 10u : 5u);
    if (hooks_.seatResults) {
        std::vector<std::pair<std::string, int32_t>> changes;
        for (size_t i = 0; i < seats_.size(); ++i) changes.emplace_back(seats_[i].user.nickname, change[i]);
        hooks_.seatResults(changes);
    }
}

} // namespace bullserver

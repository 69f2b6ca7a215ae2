/*
 * Decides the outcome of slot spins and blackjack rounds, builds the reply bodies and settles the
 * caller's gold in place. A slot call is complete in itself but feeds and drains a pool that lasts
 * between calls. A blackjack round runs from a start through any hits to a stand or a bust, and
 * both endings go through one settling step. Both games refuse a bet that would leave less than
 * the gold floor, and both take queued results before random ones.
 */
#include "SideGames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Log.h"
#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {

namespace {

void writeDouble(wire::BodyWriter& w, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) w.u8(static_cast<uint8_t>(bits >> (8 * i)));
}

}  // namespace

SlotMachine::SlotMachine(std::mt19937& rng, SlotRules rules) : rng_(rng), rules_(rules) {}

std::vector<uint8_t> SlotMachine::initBody() const {
    wire::BodyWriter w;
    // The maximum bet goes before the minimum.
    w.i32(rules_.maxBet).i32(rules_.minBet).i32(rules_.blinkPool);
    for (double v : rules_.payouts) writeDouble(w, v);
    for (double v : rules_.betLevels) writeDouble(w, v);
    for (double v : rules_.poolShares) writeDouble(w, v);
    static const char* const kNames[10] = {"牛大王", "小白", "阿发", "金手指", "路人甲",
                                           "好运来", "一对儿", "同花", "老K", "幸运星"};
    for (int i = 0; i < 10; ++i) {
        char line[64];
        // Amounts fall by 150000 per rank, from 1500000 for the first line to 150000 for the
        // tenth.
        std::snprintf(line, sizeof line, "%d %s %d", i + 1, kNames[i], (10 - i) * 150000);
        w.str(wire::toGbk(line));
    }
    return w.take();
}

// A refused call changes neither gold nor pool and consumes no forced type; the reply still
// carries the current pool.
std::vector<uint8_t> SlotMachine::call(int32_t kind, int32_t bet, int32_t& gold, int32_t* typeOut) {
    int32_t code = 0, type = 0, win = 0, poolWin = 0;
    if (kind != 0) {
        code = 1;  // a pool query: only the pool counts
    } else if (bet < rules_.minBet || bet > rules_.maxBet) {
        code = 2;
    } else if (bet > gold || static_cast<int64_t>(gold) - bet < kSideGoldFloor) {
        // With 104999 gold a bet of 5000 would leave 99999, below the floor, and is refused; with
        // 105000 it passes.
        code = 3;
    } else {
        if (!forced_.empty()) {
            type = forced_.front();
            forced_.erase(forced_.begin());
        } else {
            std::discrete_distribution<int> pick(rules_.weights.begin(), rules_.weights.end());
            type = pick(rng_);
        }
        // Drawn types are 0 to 9 when the rules hold ten weights, but a forced one can be
        // anything. Using type 0 for the rest keeps the table index in range.
        const int payoutType = type >= 0 && type < 10 ? type : 0;
        win = static_cast<int32_t>(std::min<double>(static_cast<double>(bet) * rules_.payouts[payoutType], INT32_MAX));
        // A tenth of each bet feeds the pool; a straight flush or better takes the bet level's share.
        pool_ = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(pool_) + bet / 10, INT32_MAX));
        if (payoutType >= 8) {
            // The share belongs to the first level strictly above the bet. A bet of 100000 equals
            // level 10, so it passes on to level 20 and takes 0.08; a bet of 1000000 reaches level
            // 101 and takes 0.35. A bet at or above every level would get no share.
            double share = 0;
            for (int i = 0; i < 10; ++i)
                if (rules_.betLevels[i] * 10000 > bet) {
                    share = rules_.poolShares[i];
                    break;
                }
            // The pool already includes this bet's tenth. From 3000000, a bet of 100000 makes it
            // 3010000, and a share of 0.08 wins about 240800.
            poolWin = static_cast<int32_t>(pool_ * share);
            pool_ -= poolWin;
        }
        // Summed in 64 bits, then clamped, so a large win cannot wrap a 32-bit balance.
        int64_t next = static_cast<int64_t>(gold) - bet + win + poolWin;
        gold = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(next, INT32_MAX)));
    }
    if (typeOut) *typeOut = type;
    wire::BodyWriter w;
    w.i32(code).i32(type).i32(win).i32(poolWin).i32(pool_);
    return w.take();
}

// The high four bits are the point and the low four the suit, which has no effect on the value:
// 0x12 is a 3 and 0xC0 an ace.
int BlackJackTable::cardValue(uint8_t card) {
    const int point = card >> 4;
    if (point >= 1 && point <= 7) return point + 2;   // 3..9
    if (point >= 8 && point <= 11) return 10;         // 10, J, Q, K
    if (point == 12) return 11;                       // A
    if (point == 13) return 2;
    return 0;
}

// Aces start at 11 and drop to 1 one at a time while the hand is over 21: A, A, 9 goes from 31 to
// 21.
int BlackJackTable::total(const std::vector<uint8_t>& cards) {
    int sum = 0, aces = 0;
    for (uint8_t c : cards) {
        sum += cardValue(c);
        if ((c >> 4) == 12) ++aces;
    }
    while (sum > 21 && aces-- > 0) sum -= 10;
    return sum;
}

// Stacked cards go first. The shuffled deck carries over from round to round and is rebuilt when
// it runs out.
uint8_t BlackJackTable::draw() {
    if (!stacked_.empty()) {
        uint8_t c = stacked_.front();
        stacked_.erase(stacked_.begin());
        return c;
    }
    if (deck_.empty()) {
        deck_.reserve(52);
        // Gives the 52 bytes from 0x10 to 0xD3.
        for (int p = 1; p <= 13; ++p)
            for (int s = 0; s < 4; ++s) deck_.push_back(static_cast<uint8_t>(p << 4 | s));
        std::shuffle(deck_.begin(), deck_.end(), rng_);
    }
    uint8_t c = deck_.back();
    deck_.pop_back();
    return c;
}

// The bet is checked and remembered here, but gold does not move until the round is settled.
std::vector<SideReply> BlackJackTable::onStart(int32_t bet, int32_t& gold) {
    wire::BodyWriter w;
    uint8_t code = 0;
    int32_t limit = 0;
    if (inRound_) {
        logLine("blackjack: a start during a round; ignored");
        return {};
    }
    if (bet <= 0 || bet > maxBet) {
        code = 2;
    } else if (bet > gold) {
        code = 3;
    } else if (static_cast<int64_t>(gold) - bet < kSideGoldFloor) {
        // Reached when the player can pay but would fall below the floor: 120000 gold and a bet of
        // 30000 leave 90000. This refusal alone sends the limit.
        code = 4;
        limit = kSideGoldFloor;
    }
    if (code != 0) {
        // A refusal keeps the layout of a normal deal, with zeros for the four cards.
        w.raw(std::vector<uint8_t>(4, 0)).u8(0).u8(0).u8(code).i32(limit);
        return {{sidemsg::SCBlackJackFirstCard, w.take()}};
    }
    bet_ = bet;
    inRound_ = true;
    player_.clear();
    dealer_.clear();
    // Dealt player, dealer, player, dealer.
    player_.push_back(draw());
    dealer_.push_back(draw());
    player_.push_back(draw());
    dealer_.push_back(draw());
    // Suit 15 marks a card as face down, so 0x82 is sent as 0x8F. The dealer value sent below
    // counts the open card alone.
    const uint8_t hidden = static_cast<uint8_t>((dealer_[0] & 0xF0) | 0x0F);
    w.u8(hidden).u8(dealer_[1]).u8(player_[0]).u8(player_[1]);
    w.u8(static_cast<uint8_t>(cardValue(dealer_[1]))).u8(static_cast<uint8_t>(total(player_))).u8(0).i32(0);
    return {{sidemsg::SCBlackJackFirstCard, w.take()}};
}

std::vector<SideReply> BlackJackTable::onHit(int32_t& gold) {
    if (!inRound_) {
        logLine("blackjack: a hit outside a round; ignored");
        return {};
    }
    player_.push_back(draw());
    wire::BodyWriter w;
    w.u8(player_.back()).u8(static_cast<uint8_t>(total(player_))).u8(0);
    std::vector<SideReply> out{{sidemsg::SCBlackJackNaPai, w.take()}};
    // A bust settles at once, without the dealer drawing. Reaching 21 does not end the round; the
    // player still has to stand.
    if (total(player_) > 21) out.push_back(finish(gold, true));
    return out;
}

std::vector<SideReply> BlackJackTable::onStand(int32_t& gold) {
    if (!inRound_) {
        logLine("blackjack: a stand outside a round; ignored");
        return {};
    }
    std::vector<SideReply> out;
    wire::BodyWriter turn;
    // Shows the dealer's first card with its real suit. The last byte is 255 here and 0 for the
    // cards drawn afterwards.
    turn.u8(dealer_[0]).u8(static_cast<uint8_t>(total(dealer_))).u8(255);
    out.push_back({sidemsg::SCBlackJackJQNaPai, turn.take()});
    // The total is taken anew after each card. A soft 17 such as A and 6 already stops the dealer.
    while (total(dealer_) < 17) {
        dealer_.push_back(draw());
        wire::BodyWriter w;
        w.u8(dealer_.back()).u8(static_cast<uint8_t>(total(dealer_))).u8(0);
        out.push_back({sidemsg::SCBlackJackJQNaPai, w.take()});
    }
    out.push_back(finish(gold, false));
    return out;
}

// Closes the round before comparing hands, so later hits and stands are ignored until a new start.
// The order of the tests matters: a bust loses whatever the dealer holds, and a two-card 21 beats
// a 21 of three or more cards.
SideReply BlackJackTable::finish(int32_t& gold, bool playerBust) {
    inRound_ = false;
    const int p = total(player_), d = total(dealer_);
    const bool playerNatural = player_.size() == 2 && p == 21;
    const bool dealerNatural = dealer_.size() == 2 && d == 21;
    uint8_t result;  // 1 win, 2 loss, 3 tie
    if (playerBust)
        result = 2;
    else if (playerNatural && !dealerNatural)
        result = 1;
    else if (dealerNatural && !playerNatural)
        result = 2;
    else if (d > 21 || p > d)
        result = 1;
    else if (p < d)
        result = 2;
    else
        result = 3;
    int32_t win = 0;
    // A natural pays three to two, rounded down: a bet of 5001 wins 7501.
    if (result == 1) win = playerNatural ? bet_ + bet_ / 2 : bet_;
    int64_t next = static_cast<int64_t>(gold) + (result == 1 ? win : result == 2 ? -bet_ : 0);
    gold = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(next, INT32_MAX)));
    // 1 means both sides had a natural, 2 the player alone, 3 the dealer alone, 0 neither or a
    // bust.
    uint8_t natural = playerBust ? 0 : playerNatural && dealerNatural ? 1 : playerNatural ? 2 : dealerNatural ? 3 : 0;
    wire::BodyWriter w;
    w.i32(win).u8(result).u8(0).u8(natural);
    return {sidemsg::SCBlackJackGameOver, w.take()};
}

} // namespace bullserver

/*
 * Runs a knockout tournament of several rounds in which only the player's table is really played;
 * the other entrants' points are drawn. signUp queues start, which seats the player through a
 * hook. After each table round the owner reports to roundPlayed, and afterRound then cuts the
 * lowest and either goes on, offers a revive or takes the player out. Once he is out, drawnRound
 * plays the remaining rounds by itself until finish ranks everybody and awards the prize. The
 * steps share one timer queue, so flags and round numbers decide whether a queued step still
 * applies.
 */
#include "Tournament.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Log.h"
#include "Tournaments.h"
#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {

namespace {

constexpr int kStartPaces = 20;   // sign-up to start
// A settled round to the cut: the player's ready after his settlement window, or at the latest
// this many paces (the window closes itself after six seconds).
constexpr int kCutPaces = 50;
constexpr int kDrawnPaces = 10;   // between the rounds drawn once the player is out
constexpr int kOfferGraceMs = 2000;  // past the offer's seconds, for the client's own answer
const char* const kOtherNames[] = {"赛手大牛", "赛手阿珍", "赛手老李", "赛手小虎", "赛手阿梅"};

// 28800 seconds are eight hours, which shifts the UTC time to UTC+8.
uint32_t utc8Now() { return static_cast<uint32_t>(std::time(nullptr) + 28800); }

// A length byte, then the text in a field of its own width.
void fieldText(wire::BodyWriter& w, const std::string& utf8, size_t width) {
    std::string gbk = wire::toGbk(utf8);
    // The width counts GBK bytes. A text of 8 bytes in a field of 20 is written as the byte 8, the
    // text and 12 zeros, 21 bytes in all; a longer text is cut to the width.
    if (gbk.size() > width) gbk.resize(width);
    w.u8(static_cast<uint8_t>(gbk.size()));
    gbk.resize(width, '\0');
    w.raw(gbk.data(), gbk.size());
}

} // namespace

Tournament::Tournament(Hooks hooks, uint32_t seed, int paceMs, const UserRecord& player,
                       const std::function<const char*(size_t)>& tableBotName)
    : hooks_(std::move(hooks)), rng_(seed), paceMs_(paceMs < 0 ? 0 : paceMs), player_(player) {
    room_.id = kDailyMatchRoom;
    room_.section = 0;
    room_.name = dailyMatchName();
    room_.rate = kDailyRate;
    room_.tables = 2;
    // The player goes in first, which also puts him ahead of others with an equal score, since the
    // sort in places() is stable.
    Entrant me;
    me.nickname = player.nickname;
    me.human = true;
    me.atTable = true;
    entrants_.push_back(me);
    for (size_t i = 0; i < 4; ++i) {
        Entrant bot;
        // These have to be the names the table gives its bots, because roundPlayed matches results
        // to entrants by nickname.
        bot.nickname = tableBotName(i);
        bot.atTable = true;
        entrants_.push_back(bot);
    }
    for (const char* name : kOtherNames) {
        Entrant other;
        other.nickname = name;
        entrants_.push_back(other);
    }
}

size_t Tournament::human() const {
    for (size_t i = 0; i < entrants_.size(); ++i)
        if (entrants_[i].human) return i;
    return 0;
}

void Tournament::after(int ms, std::function<void()> step) {
    timers_.at(Clock::now() + std::chrono::milliseconds(ms), std::move(step));
}

Tournament::Clock::time_point Tournament::runDue(Clock::time_point now) {
    return timers_.runDue(now);
}

std::vector<size_t> Tournament::places() const {
    std::vector<size_t> order(entrants_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const Entrant& x = entrants_[a];
        const Entrant& y = entrants_[b];
        // Those still in come first, by score. Those who are out follow with the latest to go on
        // top, so the first one knocked out (outOrder 1) is last whatever his score.
        if ((x.outOrder == 0) != (y.outOrder == 0)) return x.outOrder == 0;
        if (x.outOrder == 0) return x.score > y.score;
        return x.outOrder > y.outOrder;
    });
    return order;
}

void Tournament::sendInfo() {
    int32_t seconds = 0;
    // The seconds count down to the start during sign-up, rounded up, but count up from the start
    // while playing; once ended they are 0.
    if (state_ == State::SigningUp) seconds = (paces(kStartPaces) + 999) / 1000;
    if (state_ == State::Playing)
        seconds = static_cast<int32_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - startedAt_).count());
    uint8_t state = static_cast<uint8_t>(state_);
    hooks_.send(matchmsg::SCMatchInfo, matchInfoBody(kDailyMatchId, state, seconds),
                JsonFields().add("match", kDailyMatchId).add("state", state).add("seconds", seconds));
    hooks_.send(matchmsg::SCUpdateMatchInfo, tournamentRecordBody(utc8Now(), state, kDailyEntrants),
                JsonFields().add("match", kDailyMatchId).add("state", state));
}

void Tournament::sendRanking() {
    std::vector<size_t> order = places();
    uint16_t own = 0;
    wire::BodyWriter w;
    w.u16(static_cast<uint16_t>(order.size()));
    for (size_t p = 0; p < order.size(); ++p)
        if (entrants_[order[p]].human) own = static_cast<uint16_t>(p + 1);
    w.u16(own).u16(static_cast<uint16_t>(order.size())).u16(0);
    for (size_t p = 0; p < order.size(); ++p) {
        const Entrant& e = entrants_[order[p]];
        uint16_t status = e.outOrder ? 3 : 0;
        // The place takes the low 13 bits and the status the top three: place 9, knocked out, is 9
        // + 3 * 8192 = 24585.
        w.u16(static_cast<uint16_t>((p + 1) | status << 13)).str(wire::toGbk(e.nickname)).str("").i32(e.score);
    }
    hooks_.send(matchmsg::SCMatchPlayerList, w.take(),
                JsonFields().add("count", static_cast<int>(order.size())).add("rank", own)
                    .add("score", entrants_[human()].score).add("out", humanOut() ? 1 : 0));
}

void Tournament::sendTableInfo() {
    char stage[64];
    std::snprintf(stage, sizeof stage, "第%d局 / 共%d局", round_, kRounds);
    wire::BodyWriter w;
    w.i32(kDailyRate).u8(static_cast<uint8_t>(round_)).str(wire::toGbk(stage));
    hooks_.send(matchmsg::SCMatchTableInfo, w.take(), JsonFields().add("round", round_));
}

void Tournament::sendTableStates(uint16_t state) {
    for (int32_t t = 0; t < room_.tables; ++t) {
        wire::BodyWriter w;
        w.i32(t).u16(state);
        hooks_.send(matchmsg::SCTableState, w.take(), JsonFields().add("table", t).add("state", state));
    }
}

void Tournament::signUp() {
    wire::BodyWriter entry;
    // The count equals the bytes that follow it: one per table and two for the closing u16, so 4
    // with two tables.
    entry.u8(0).i16(kDailyMatchRoom).u16(static_cast<uint16_t>(room_.tables + 2));
    for (uint16_t t = 0; t < room_.tables; ++t) entry.u8(0);
    entry.u16(0);
    hooks_.send(msg::SCEnterRoom, entry.take(), JsonFields().add("result", 0).add("room", kDailyMatchRoom));
    sendInfo();
    char rule[96];
    std::snprintf(rule, sizeof rule, "共%d局，前%d局后积分末%d名出局", kRounds, kRounds - 1, kCut);
    wire::BodyWriter rules;
    rules.u8(0).str(wire::toGbk(rule)).str("").i16(kRounds);
    hooks_.send(matchmsg::SCMatchRuleInfo, rules.take(), JsonFields().add("rounds", kRounds));
    sendRanking();
    after(paces(kStartPaces), [this] { start(); });
}

void Tournament::start() {
    if (state_ != State::SigningUp) return;
    state_ = State::Playing;
    startedAt_ = std::chrono::system_clock::now();
    round_ = 1;
    logLine("tournament %u: started, %zu entrants", kDailyMatchId, entrants_.size());
    sendInfo();
    sendTableStates(1);
    sendRanking();
    sendTableInfo();
    UserRecord me = player_;
    // The table plays for tournament points: the score stands in as gold in a copy of the record,
    // so player_ keeps his real gold and his losses are capped by his points.
    me.gold = entrants_[human()].score;
    seated_ = true;
    hooks_.seat(room_, 0, me);
}

// True means the caller may pass the ready on to the table now. Otherwise a ready given while he
// is seated in play is remembered, and hooks_.ready passes it on when the next round can begin.
bool Tournament::takeReady() {
    // Ready after the settlement: the cut need not wait any longer.
    if (settling_ && seated_) {
        readyHeld_ = true;
        unsigned round = static_cast<unsigned>(round_);
        // Queued with no delay instead of called, so that afterRound, which may itself call
        // hooks_.ready, does not run inside this call.
        after(0, [this, round] {
            if (settling_ && static_cast<unsigned>(round_) == round) afterRound();
        });
        return false;
    }
    bool now = state_ == State::Playing && seated_ && !humanOut() && !offerOpen_ && round_ <= kRounds &&
               !settling_;
    // This also holds a ready sent while a revive offer is open; onRelive uses it if he comes
    // back.
    if (!now && state_ == State::Playing && seated_) readyHeld_ = true;
    return now;
}

void Tournament::roundPlayed(const Results& results) {
    if (state_ != State::Playing || settling_) return;
    settling_ = true;
    // A bot that has been cut still sits at the table, but its results no longer count.
    for (const auto& r : results)
        for (Entrant& e : entrants_)
            if (e.atTable && e.outOrder == 0 && e.nickname == r.first) e.score += r.second;
    // The others' points are drawn before any cut, so that all are ranked on the same number of
    // rounds.
    drawOthers(false);
    // The player's table: each seat's points, then the table's round list.
    wire::BodyWriter list;
    char title[48];
    std::snprintf(title, sizeof title, "第%d局积分", round_);
    list.str(wire::toGbk(title)).i16(static_cast<int16_t>(results.size()));
    for (const auto& r : results) {
        for (const Entrant& e : entrants_) {
            if (e.nickname != r.first) continue;
            wire::BodyWriter point;
            point.str(wire::toGbk(e.nickname)).i32(e.score);
            hooks_.send(matchmsg::SCMatchPoint, point.take(), JsonFields().add("nickname", e.nickname).add("points", e.score));
        }
        int32_t total = 0;
        for (const Entrant& e : entrants_)
            if (e.nickname == r.first) total = e.score;
        list.u16(0);
        fieldText(list, r.first, 20);
        fieldText(list, "", 24);
        list.i32(total).u8(0);
    }
    hooks_.send(matchmsg::SCMatchResultPointList, list.take(), JsonFields().add("round", round_));
    unsigned round = static_cast<unsigned>(round_);
    // The player's ready may have made the cut already. The first of the two steps clears
    // settling_, and the round number stops this one from cutting short the settlement of a later
    // round.
    after(paces(kCutPaces), [this, round] {
        if (settling_ && static_cast<unsigned>(round_) == round) afterRound();
    });
}

// The entrants away from the player's table play their round too; its points are drawn.
void Tournament::drawOthers(bool all) {
    // Each swing is a whole multiple of kDailyRate, from five down to five up. With all unset, the
    // table's bots are left out because roundPlayed has scored them; with it set they are drawn
    // too, as no table plays for them.
    std::uniform_int_distribution<int> swing(-5, 5);
    for (Entrant& e : entrants_)
        if (e.outOrder == 0 && (all || !e.atTable) && !e.human) e.score += kDailyRate * swing(rng_);
}

void Tournament::afterRound() {
    settling_ = false;
    // The last round has no cut: the final ranking follows straight from the scores.
    if (round_ >= kRounds) return finish();
    cut();
    ++round_;
    sendRanking();
    // A held ready is left in place during an offer, since a revive would need it; knockedOut
    // drops it.
    if (humanOut()) {
        if (revivesLeft_ > 0)
            offerRevive();
        else
            knockedOut();
        return;
    }
    sendTableInfo();
    if (readyHeld_) {
        // Cleared before the hook, so one ready starts one round.
        readyHeld_ = false;
        hooks_.ready();
    }
}

void Tournament::cut() {
    std::vector<size_t> order = places();
    std::vector<size_t> in;
    for (size_t i : order)
        if (entrants_[i].outOrder == 0) in.push_back(i);
    // The lowest of those still in go, the lowest last; a tournament keeps at least two.
    size_t cut = std::min<size_t>(kCut, in.size() > 2 ? in.size() - 2 : 0);
    // The lowest gets the smaller outOrder and so ends below the others cut with him. With three
    // still in, at most one goes, whatever kCut is.
    for (size_t k = 0; k < cut; ++k) entrants_[in[in.size() - 1 - k]].outOrder = ++knockedOut_;
    logLine("tournament %u: round %d cut %zu", kDailyMatchId, round_, cut);
}

void Tournament::offerRevive() {
    offerOpen_ = true;
    // The number ties the time limit to this offer, so a limit left from an answered offer cannot
    // close a later one.
    unsigned offer = ++offer_;
    wire::BodyWriter w;
    // No fee choices: the free revive, with the revives left in the low bits.
    w.u8(static_cast<uint8_t>(revivesLeft_ & 0x0F)).u8(kOfferSeconds);
    hooks_.send(matchmsg::SCReliveMsg, w.take(), JsonFields().add("revives", revivesLeft_).add("seconds", kOfferSeconds));
    timers_.at(Clock::now() + std::chrono::milliseconds(kOfferSeconds * 1000 + kOfferGraceMs),
                    [this, offer] { offerTimedOut(offer); });
}

void Tournament::offerTimedOut(unsigned offer) {
    if (!offerOpen_ || offer != offer_) return;
    offerOpen_ = false;
    hooks_.send(matchmsg::SCRelive, {2}, JsonFields().add("result", 2));
    knockedOut();
}

void Tournament::onRelive(uint8_t choice) {
    if (!offerOpen_) {
        hooks_.send(matchmsg::SCRelive, {4}, JsonFields().add("result", 4));
        return;
    }
    // This refusal leaves the offer open, so he can still answer until it times out.
    if (choice > 1) {  // the offer had the free revive only
        hooks_.send(matchmsg::SCRelive, {5}, JsonFields().add("result", 5));
        return;
    }
    offerOpen_ = false;
    if (choice == 0) {
        hooks_.send(matchmsg::SCRelive, {6}, JsonFields().add("result", 6));
        knockedOut();
        return;
    }
    // Only an accepted offer uses up a revive. knockedOut_ is not turned back: the gap in the
    // numbers does no harm, as places() only compares them.
    --revivesLeft_;
    // Back in with his score, ranked among those still in.
    entrants_[human()].outOrder = 0;
    hooks_.send(matchmsg::SCRelive, {0}, JsonFields().add("result", 0));
    sendRanking();
    sendTableInfo();
    if (readyHeld_) {
        readyHeld_ = false;
        hooks_.ready();
    }
}

void Tournament::playerLeft() {
    if (state_ != State::Playing || !seated_) return;
    // A player already cut, with an offer open, keeps the place he was cut at.
    if (!humanOut()) entrants_[human()].outOrder = ++knockedOut_;
    // With no revives and no open offer, neither a late answer nor the offer's limit can bring him
    // back.
    revivesLeft_ = 0;
    offerOpen_ = false;
    // A round he left while it was being settled is cut with the drawn ones.
    settling_ = false;
    sendRanking();
    knockedOut();
}

void Tournament::knockedOut() {
    readyHeld_ = false;
    if (seated_) {
        // Cleared before the hook, so a playerLeft called from it returns at once.
        seated_ = false;
        hooks_.unseat();
    }
    // A second chain of drawnRound steps would play the remaining rounds twice as fast and cut
    // twice.
    if (drawing_) return;
    drawing_ = true;
    after(paces(kDrawnPaces), [this] { drawnRound(); });
}

// Once the player is out, the rounds left are drawn for everybody still in.
void Tournament::drawnRound() {
    if (state_ != State::Playing) return;
    // The player is never drawn, so his score stays as it was when he went out.
    drawOthers(true);
    if (round_ >= kRounds) return finish();
    cut();
    ++round_;
    sendRanking();
    after(paces(kDrawnPaces), [this] { drawnRound(); });
}

void Tournament::finish() {
    // Ended is final: steps still queued find the state changed and do nothing, so the prize is
    // awarded once.
    if (state_ == State::Ended) return;
    state_ = State::Ended;
    readyHeld_ = false;
    offerOpen_ = false;
    std::vector<size_t> order = places();
    int place = 0;
    for (size_t p = 0; p < order.size(); ++p)
        if (entrants_[order[p]].human) place = static_cast<int>(p + 1);
    logLine("tournament %u: ended, the player placed %d", kDailyMatchId, place);
    // The final ranking before the ended state, which would hold it back outside the room.
    sendRanking();
    sendTableStates(0);
    sendInfo();
    // The prize depends on the place alone; without one he gets the consoling text and no award.
    int32_t gold = dailyGoldPrize(place);
    char text[256];
    if (gold > 0)
        std::snprintf(text, sizeof text, "恭喜您在%s中获得第%d名，奖励金币%d。", dailyMatchName(), place,
                      static_cast<int>(gold));
    else
        std::snprintf(text, sizeof text, "您在%s中获得第%d名，再接再厉！", dailyMatchName(), place);
    std::string gbk = wire::toGbk(text);
    wire::BodyWriter w;
    w.u8(1).u16(static_cast<uint16_t>(gbk.size())).raw(gbk.data(), gbk.size());
    hooks_.send(matchmsg::SCDiploma, w.take(), JsonFields().add("place", place).add("gold", gold));
    if (gold > 0) hooks_.award(gold);
}

} // namespace bullserver

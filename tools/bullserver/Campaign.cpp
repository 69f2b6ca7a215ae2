/*
 * Runs one player's campaign as a state machine driven by client messages. handle() first pays out
 * the stamina due, then reads the message and hands it on. Entering a gate builds the monsters and
 * deals; from then on a fight alternates between Dealt, where a count or a skill is accepted, and
 * Counted, where the next round may be asked, until it is Won or Lost. A three-star win readies a
 * chest that prize() pays once. Planned hand types are used before random ones. Messages at the
 * wrong moment are mostly logged and ignored, while refused purchases get a failure code.
 */
#include "Campaign.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Log.h"
#include "wire/Body.h"

namespace bullserver {

// Null marks an id outside the campaign. The log line in handle() can print the name unchecked,
// because it is reached only for ids that have a case here.
const char* campaignMessageName(uint16_t id) {
    switch (id) {
    case campaign::CSGetScreen: return "CSGetScreen";
    case campaign::SCScreenInfo: return "SCScreenInfo";
    case campaign::SCMonsterInfo: return "SCMonsterInfo";
    case campaign::CSCardData: return "CSCardData";
    case campaign::SCCardData: return "SCCardData";
    case campaign::SCBalance: return "SCBalance";
    case campaign::CSSkillUsed: return "CSSkillUsed";
    case campaign::SCSkillUsed: return "SCSkillUsed";
    case campaign::SCVit: return "SCVit";
    case campaign::SCGetPeople: return "SCGetPeople";
    case campaign::CSGoBuy: return "CSGoBuy";
    case campaign::SCGoBuy: return "SCGoBuy";
    case campaign::CSExitScreen: return "CSExitScreen";
    case campaign::SCPayLife: return "SCPayLife";
    case campaign::CSGoPrize: return "CSGoPrize";
    case campaign::SCGoPrize: return "SCGoPrize";
    default: return nullptr;
    }
}

namespace {

// Gates with a boss: every third, the boss on the last seat of its monsters.
bool hasBoss(int gate) { return gate % 3 == 0; }
// count() sizes its result buffer from this, and a plan line has room for the player and four
// monsters, so all three have to grow together.
constexpr int kMaxMonsters = 4;
// Gates 1 to 4 have one to four monsters, then it starts over: gate 5 has one, gate 6 two.
int monsterCount(int gate) { return 1 + (gate - 1) % kMaxMonsters; }

} // namespace

// The generator is held by reference and must outlive the campaign. Hero 1 is owned from the
// start, hero 2 can be bought, and hero 3 is not open, so it can be neither bought nor played.
Campaign::Campaign(Send send, std::mt19937& rng, int32_t diamonds)
    : send_(std::move(send)), rng_(rng), diamonds_(diamonds) {
    heroes_ = {
        {1, 3, 30, 1, 12, 1, 40, true, true},
        {2, 3, 30, 0, 14, 2, 60, true, false},
        {3, 4, 40, 0, 16, 5, 90, false, false},
    };
}

// Null for an unknown id. The pointer stays valid because heroes_ is not resized after the
// constructor.
Campaign::Hero* Campaign::hero(uint8_t id) {
    for (Hero& h : heroes_)
        if (h.id == id) return &h;
    return nullptr;
}

uint8_t Campaign::randomType() {
    // Mostly niu one to niu-niu, now and then a special hand.
    int roll = std::uniform_int_distribution<int>(0, 19)(rng_);
    // Rolls 0 to 16 wrap at 11, so types 0 to 5 come from two rolls each and 6 to 10 from one.
    // Rolls 17 to 19 give 11 to 13; type 14 comes only from a plan.
    if (roll < 17) return static_cast<uint8_t>(roll % 11);
    return static_cast<uint8_t>(11 + roll - 17);
}

// The start moves on by whole periods and not to now, so a started period is not lost: with 1
// point and 650 seconds gone, two points come back and 50 seconds still count. At full stamina the
// start is left stale, which enterGate() makes up for.
void Campaign::regenerate(Clock::time_point now) {
    if (stamina_ >= kMaxStamina) return;
    const auto period = std::chrono::seconds(kStaminaSeconds);
    while (stamina_ < kMaxStamina && now - periodStart_ >= period) {
        ++stamina_;
        periodStart_ += period;
    }
}

// 0 means full. Otherwise the result is kept between 1 and 300, so a waiting player is never told
// 0; 120 seconds into a period it is 180.
uint16_t Campaign::secondsToNextPoint(Clock::time_point now) const {
    if (stamina_ >= kMaxStamina) return 0;
    auto gone = std::chrono::duration_cast<std::chrono::seconds>(now - periodStart_).count();
    long left = kStaminaSeconds - gone;
    return static_cast<uint16_t>(std::clamp<long>(left, 1, kStaminaSeconds));
}

bool Campaign::handle(const wire::Frame& f, const Received& received, Clock::time_point now) {
    wire::BodyReader r(f.body);
    // The fields are reported even when the body does not fit. Each case reads its whole body
    // first and acts only when this returns true, so a misfit body starts no action.
    auto fits = [&](const JsonFields& fields) {
        received(fields);
        if (r.done()) return true;
        logLine("campaign: %s (%u) with a %zu-byte body that does not fit it; dropped", campaignMessageName(f.id), f.id,
                f.body.size());
        return false;
    };
    regenerate(now);
    switch (f.id) {
    case campaign::CSGetScreen: {
        uint8_t gate = r.u8();
        // Gate 0 asks for the hall and carries no hero byte.
        uint8_t heroId = gate != 0 ? r.u8() : 0;
        if (!fits(JsonFields().add("gate", gate).add("hero", heroId))) return true;
        if (gate == 0) sendHall(now);
        else enterGate(gate, heroId, now);
        return true;
    }
    case campaign::CSCardData: {
        uint8_t value = r.u8();
        if (fits(JsonFields().add("value", value))) count(value);
        return true;
    }
    case campaign::CSSkillUsed: {
        uint8_t skill = r.u8();
        uint8_t value = r.u8();
        std::vector<uint8_t> seats;
        // Skill 4 brings four more bytes, which have to be read for the body to fit.
        if (skill == 4) seats = r.raw(4);
        JsonFields fields;
        fields.add("skill", skill).add("value", value);
        if (!seats.empty()) fields.addBytes("seats", seats.data(), seats.size());
        if (fits(fields)) useSkill(skill, value);
        return true;
    }
    case campaign::CSGoBuy: {
        uint8_t what = r.u8();
        if (fits(JsonFields().add("value", what))) buy(what, now);
        return true;
    }
    case campaign::CSExitScreen:
        if (fits(JsonFields())) {
            // Leaving gives up the fight and an unopened chest; stars, stamina, heroes and
            // diamonds stay.
            fight_ = Fight::None;
            monsters_.clear();
            prizeReady_ = false;
        }
        return true;
    case campaign::CSGoPrize:
        if (fits(JsonFields())) prize();
        return true;
    default:
        return false;
    }
}

void Campaign::sendHall(Clock::time_point now) {
    wire::BodyWriter w;
    w.u8(kGates);
    // One byte a gate, the number of its boss: gates 3, 6 and 9 send 1, 2 and 3, the others 0.
    for (int g = 1; g <= kGates; ++g) w.u8(hasBoss(g) ? static_cast<uint8_t>(g / 3) : 0);
    w.u8(static_cast<uint8_t>(stars_.size()));
    for (uint8_t s : stars_) w.u8(s);
    // Bit 7: nothing passed yet, the story of the first entry is due.
    w.u8(static_cast<uint8_t>(stamina_ | (stars_.empty() ? 0x80 : 0)));
    w.u16(kStaminaSeconds);
    w.u16(secondsToNextPoint(now));
    w.u8(static_cast<uint8_t>(heroes_.size()));
    // Bit 7 of the id marks a hero that is not open, so hero 3 goes out as 0x83. Which heroes are
    // owned follows in a list of its own.
    for (const Hero& h : heroes_)
        w.u8(static_cast<uint8_t>(h.id | (h.open ? 0 : 0x80)))
            .u8(h.maxStars).u8(h.maxLife).u8(h.stars).u8(h.life).u8(h.skillId).u16(h.price);
    std::vector<uint8_t> owned;
    for (const Hero& h : heroes_)
        if (h.owned) owned.push_back(h.id);
    w.u8(static_cast<uint8_t>(owned.size()));
    for (uint8_t id : owned) w.u8(id);
    // The skill prices of this server: skill id times ten diamonds.
    w.u8(6);
    for (uint8_t s = 1; s <= 6; ++s) w.u8(s).u16(static_cast<uint16_t>(s * 10));
    send_(campaign::SCScreenInfo, w.take(),
          JsonFields().add("gates", kGates).add("passed", static_cast<int>(stars_.size())).add("stamina", stamina_));
}

// Every check comes before the stamina is taken, so a refused entry costs nothing and leaves a
// running fight as it was.
void Campaign::enterGate(uint8_t gate, uint8_t heroId, Clock::time_point now) {
    Hero* h = hero(heroId);
    // One gate beyond those passed, up to the last: with two passed, gate 3 is open. This keeps
    // stars_ without gaps, which count() relies on when it appends.
    const int open = std::min<int>(kGates, static_cast<int>(stars_.size()) + 1);
    if (gate > open) {
        logLine("campaign: gate %d is not open (open up to %d); ignored", gate, open);
        return;
    }
    if (!h || !h->owned || !h->open) {
        logLine("campaign: hero %d is not the player's; ignored", heroId);
        return;
    }
    if (stamina_ <= 0) {
        logLine("campaign: no stamina for gate %d; ignored", gate);
        return;
    }
    // The first point spent from full starts the clock. With the stale start, the next
    // regenerate() could give the point straight back.
    if (stamina_ == kMaxStamina) periodStart_ = now;
    --stamina_;
    send_(campaign::SCVit, {static_cast<uint8_t>(stamina_)}, JsonFields().add("stamina", stamina_));

    fight_ = Fight::Counted;
    gate_ = gate;
    heroId_ = heroId;
    heroLife_ = heroMaxLife_ = h->life;
    round_ = 0;
    revivePrice_ = 10;
    prizeReady_ = false;
    monsters_.clear();
    const int n = monsterCount(gate);
    monsters_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Monster m{};
        m.id = static_cast<uint8_t>(1 + (gate + i) % 8);
        // Gate 6 has two monsters with 8 + 12 = 20 life, and the boss on the last seat gets 10
        // more, 30.
        m.life = static_cast<uint8_t>(8 + gate * 2 + (hasBoss(gate) && i == n - 1 ? 10 : 0));
        m.skillId = static_cast<uint8_t>(1 + i % 3);
        m.ord = static_cast<uint8_t>(i + 1);
        m.left = m.life;
        monsters_.push_back(m);
    }
    const uint8_t boss = hasBoss(gate) ? static_cast<uint8_t>(n) : 0;
    // Every fifth gate must be won within eight rounds.
    const uint8_t win[4] = {0, static_cast<uint8_t>(gate % 5 == 0 ? 8 : 0), 0, 0};

    wire::BodyWriter w;
    w.u8(gate).u16(revivePrice_).u8(static_cast<uint8_t>(monsters_.size()));
    for (const Monster& m : monsters_) w.u8(m.id).u8(m.life).u8(m.skillId).u8(m.ord);
    w.u8(boss).raw(win, sizeof win);
    send_(campaign::SCMonsterInfo, w.take(),
          JsonFields().add("gate", gate).add("monsters", static_cast<int>(monsters_.size())).add("boss", boss));
    // The first round is dealt at once, after the monsters are announced, since the cards name
    // them by their ord.
    deal(0);
}

// Dead monsters are left out, so each entry carries its ord and the number of living ones goes
// ahead. Both a new round and a skill's new deal send this body.
std::vector<uint8_t> Campaign::dealBody() {
    wire::BodyWriter w;
    const auto alive = std::count_if(monsters_.begin(), monsters_.end(), [](const Monster& m) { return m.left > 0; });
    w.u8(round_).u8(static_cast<uint8_t>(alive)).u8(ownType_);
    for (const Monster& m : monsters_)
        if (m.left > 0) w.u8(m.type).u8(m.ord).u8(m.flag);
    return w.take();
}

namespace {

// The white space that ends a word, as a stream reading words sees it.
bool planSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

// Lines and words are cut in place: a string stream per line made the parse of a long plan cost
// more than the fight it plans.
void Campaign::setPlan(const std::string& text) {
    // A new plan replaces the old one, with whatever was left of it.
    plan_.clear();
    planNext_ = 0;
    // Room for every line at once; lines are fixed records, so the parse allocates nothing more.
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    plan_.reserve(std::min(lines, kMaxPlanLines));
    int number = 0;
    std::string word;
    // Each '\n' ends a line; what follows the last one is a line when it is not empty.
    for (size_t at = 0; at < text.size() && plan_.size() < kMaxPlanLines;) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // Empty and comment lines count too, so the number in the log is the line's place in the
        // text.
        ++number;
        const void* hash = std::memchr(text.data() + at, '#', end - at);
        // The line's words end at a '#'; the rest is a comment.
        const size_t stop = hash ? static_cast<size_t>(static_cast<const char*>(hash) - text.data()) : end;
        PlanLine line;
        size_t words = 0;
        bool bad = false;
        for (size_t i = at; i < stop && !bad;) {
            while (i < stop && planSpace(text[i])) ++i;
            if (i == stop) break;
            const size_t from = i;
            while (i < stop && !planSpace(text[i])) ++i;
            word.assign(text, from, i - from);
            char* wordEnd = nullptr;
            long v = std::strtol(word.c_str(), &wordEnd, 10);
            // A word must be a number to its last character. One too large for long comes back as
            // the limit and fails the range test, and a sixth word is refused before it could be
            // written past the array.
            bad = *wordEnd != '\0' || v < 0 || v > 14 || words >= line.types.size();
            if (!bad) line.types[words] = static_cast<uint8_t>(v);
            ++words;
        }
        // Moved on before the skips below, or a skipped line would be read again without end.
        at = end + 1;
        // Nothing but space or a comment, passed over silently. A bad first word has been counted,
        // so it still reaches the log line.
        if (words == 0) continue;
        if (bad) {
            logLine("campaign: plan line %d is not hand types 0 to 14 (at most five); skipped", number);
            continue;
        }
        line.count = static_cast<uint8_t>(words);
        plan_.push_back(line);
    }
}

// A file that cannot be opened gives an empty text, which setPlan() takes as no plan.
std::string Campaign::readPlan(const std::string& dataDir) {
    if (dataDir.empty()) return std::string();
    std::ifstream in(dataDir + "/" + kPlanFile);
    if (!in) return std::string();
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Skill 0 is a new round: it raises the round, ends doubled damage, may use a plan line and sends
// the cards. Any other skill only deals again within the round, and useSkill() sends the result.
void Campaign::deal(uint8_t skill) {
    if (skill == 0) {
        ++round_;
        doubleHurt_ = false;
    }
    if (skill == 0 && planNext_ < plan_.size()) {
        const PlanLine& line = plan_[planNext_++];
        ownType_ = line.types[0];
        size_t k = 1;
        for (Monster& m : monsters_) {
            if (m.left <= 0) continue;
            // Types go to the living monsters only, and those beyond the end of the line get 0.
            // With "10 5 10" and the first of three monsters dead, the second gets 5 and the third
            // 10, a tie the player wins.
            m.type = k < line.count ? line.types[k++] : 0;
            m.flag = m.type == ownType_ ? 1 : 0;
        }
        fight_ = Fight::Dealt;
        send_(campaign::SCCardData, dealBody(), JsonFields().add("round", round_).add("own", ownType_).add("planned", 1));
        return;
    }
    // A skill's new deal never leaves the player worse off.
    uint8_t own = randomType();
    // Only the player's type is kept from falling; the monsters are dealt afresh and may get
    // better.
    ownType_ = skill == 0 ? own : std::max(ownType_, own);
    for (Monster& m : monsters_) {
        if (m.left <= 0) continue;
        // A third of the seats tie with the player; the flag settles who wins.
        if (std::uniform_int_distribution<int>(0, 2)(rng_) == 0) m.type = ownType_;
        else m.type = randomType();
        m.flag = m.type == ownType_ ? static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 1)(rng_)) : 0;
    }
    fight_ = Fight::Dealt;
    if (skill == 0) send_(campaign::SCCardData, dealBody(), JsonFields().add("round", round_).add("own", ownType_));
}

// 0 asks for the next round, 1 plays the dealt hand, and 2 plays it as type 0. A hand can be
// counted only once, because the fight leaves Dealt here.
void Campaign::count(uint8_t value) {
    if (value == 0) {
        if (fight_ == Fight::Counted && heroLife_ > 0) deal(0);
        else logLine("campaign: next round asked with no fight going on; ignored");
        return;
    }
    if (value > 2 || fight_ != Fight::Dealt) {
        logLine("campaign: count %d out of turn; ignored", value);
        return;
    }
    // A lower count than the hand's best plays as no niu.
    const int own = value == 1 ? ownType_ : 0;
    // One line a living monster, written after the result and the hero's damage.
    std::array<uint8_t, 3 * kMaxMonsters> lines{};
    size_t lineBytes = 0;
    int lineCount = 0;
    int heroDamage = 0;
    for (Monster& m : monsters_) {
        if (m.left <= 0) continue;
        // Equal types go to the player only with the flag set and a value of 1; played as type 0,
        // the hand beats nothing.
        const bool playerWins = own > m.type || (own == m.type && m.flag == 1 && value == 1);
        int damage = 0;
        if (playerWins) {
            // A winning 7 takes 8 life, or 16 when doubled. A monster that wins takes 1 plus its
            // own type from the hero.
            damage = (1 + own) * (doubleHurt_ ? 2 : 1);
            m.left -= damage;
        } else {
            heroDamage += 1 + m.type;
        }
        if (lineBytes + 3 <= lines.size()) {
            lines[lineBytes++] = static_cast<uint8_t>(damage);
            lines[lineBytes++] = m.ord;
            lines[lineBytes++] = m.left <= 0 ? 1 : 0;
        }
        ++lineCount;
    }
    // The damage is sent in one byte.
    heroDamage = std::min(heroDamage, 255);
    heroLife_ -= heroDamage;
    const bool allDead = std::none_of(monsters_.begin(), monsters_.end(), [](const Monster& m) { return m.left > 0; });
    // On gates 5 and 10 the eighth round is the last: a monster still alive after it loses the
    // fight.
    const bool outOfRounds = gate_ % 5 == 0 && round_ >= 8 && !allDead;
    uint8_t result = 0;
    if (allDead && heroLife_ > 0) {
        // Three stars need two thirds of the hero's life, two need one third: of 12, 8 or more
        // gives 3, 4 to 7 gives 2, less gives 1.
        result = heroLife_ * 3 >= heroMaxLife_ * 2 ? 3 : heroLife_ * 3 >= heroMaxLife_ ? 2 : 1;
        fight_ = Fight::Won;
        // Three stars win the chest; its contents go out with the result.
        prizeReady_ = result == 3;
        const size_t index = static_cast<size_t>(gate_ - 1);
        // A gate passed for the first time is appended; a repeated one keeps its better result.
        if (index == stars_.size()) stars_.push_back(result);
        else if (index < stars_.size()) stars_[index] = std::max(stars_[index], result);
    } else if (heroLife_ <= 0 || outOfRounds) {
        // Life stays above 0 when only the rounds ran out, and buy() then refuses a revival.
        heroLife_ = std::max(heroLife_, 0);
        result = 255;
        fight_ = Fight::Lost;
    } else {
        fight_ = Fight::Counted;
    }
    wire::BodyWriter w;
    w.u8(result).u8(static_cast<uint8_t>(lineCount)).u8(static_cast<uint8_t>(heroDamage)).raw(lines.data(), lineBytes);
    send_(campaign::SCBalance, w.take(),
          JsonFields().add("result", result).add("damage", heroDamage).add("life", heroLife_));
    if (prizeReady_) sendPrize();
}

void Campaign::useSkill(uint8_t skill, uint8_t value) {
    (void)value;
    if (skill < 1 || skill > 6) {
        logLine("campaign: skill %d unknown; ignored", skill);
        return;
    }
    if (fight_ != Fight::Dealt) {
        logLine("campaign: skill %d out of turn; ignored", skill);
        return;
    }
    // The reply names the first living monster, in seat order.
    uint8_t seat = 0;
    for (const Monster& m : monsters_)
        if (m.left > 0) {
            seat = m.ord;
            break;
        }
    wire::BodyWriter w;
    if (skill == 1 || skill == 2 || skill == 5) {
        deal(skill);
        // The new deal must be made before its body is written. Bit 7 on the seat goes with the
        // cards that follow it.
        w.u8(skill).u8(static_cast<uint8_t>(0x80 | seat)).raw(dealBody());
    } else {
        // Holds for the count of this round; the next round's deal clears it.
        if (skill == 6) doubleHurt_ = true;
        w.u8(skill).u8(skill == 4 ? 0 : seat);
    }
    send_(campaign::SCSkillUsed, w.take(), JsonFields().add("skill", skill).add("seat", seat));
}

// 0 buys a stamina point, 255 a revival, and any other value is a hero's id. Diamonds are taken
// only after all checks of that purchase have passed.
void Campaign::buy(uint8_t what, Clock::time_point now) {
    auto fail = [&](uint8_t code) { send_(campaign::SCGoBuy, {code}, JsonFields().add("code", code)); };
    if (what == 0) {
        if (stamina_ >= kMaxStamina) return fail(0x80);
        if (diamonds_ < kStaminaPrice) return fail(0);
        diamonds_ -= kStaminaPrice;
        ++stamina_;
        if (stamina_ >= kMaxStamina) periodStart_ = now;
        // Bit 7 marks a bought point; enterGate() sends the bare number.
        send_(campaign::SCVit, {static_cast<uint8_t>(0x80 | stamina_)}, JsonFields().add("stamina", stamina_));
        return;
    }
    if (what == 255) {
        if (fight_ != Fight::Lost || heroLife_ > 0 || diamonds_ < revivePrice_) return fail(255);
        diamonds_ -= revivePrice_;
        heroLife_ = heroMaxLife_;
        // The price doubles with each revival, 10, 20, 40, up to what two bytes hold, and starts
        // at 10 again in the next gate.
        revivePrice_ = static_cast<uint16_t>(std::min(revivePrice_ * 2, 0xFFFF));
        // The fight goes on with the monsters as hurt as they were, and the client has to ask for
        // the next round.
        fight_ = Fight::Counted;
        wire::BodyWriter w;
        w.u8(static_cast<uint8_t>(heroLife_)).u16(revivePrice_);
        send_(campaign::SCPayLife, w.take(), JsonFields().add("life", heroLife_).add("next", revivePrice_));
        return;
    }
    // A code the client reads as a failed hero purchase: non-zero, bit 7 clear.
    const uint8_t heroFailed = (what & 0x7F) ? (what & 0x7F) : 1;
    Hero* h = hero(what);
    if (!h || !h->open || diamonds_ < h->price || (h->owned && h->stars >= h->maxStars)) return fail(heroFailed);
    diamonds_ -= h->price;
    if (!h->owned) {
        h->owned = true;
    } else {
        // Buying an owned hero raises it: hero 1 goes from 1 star, 12 life and price 40 to 2
        // stars, 16 life and price 60. At its most stars it is refused above.
        ++h->stars;
        h->life = static_cast<uint8_t>(std::min<int>(h->maxLife, h->life + 4));
        h->price = static_cast<uint16_t>(h->price + 20);
    }
    wire::BodyWriter w;
    w.u8(static_cast<uint8_t>(h->id | (h->open ? 0 : 0x80))).u8(h->stars).u8(h->life).u16(h->price);
    send_(campaign::SCGetPeople, w.take(), JsonFields().add("hero", h->id).add("stars", h->stars));
}

// Only announces the contents; prize() pays when the client opens the chest.
void Campaign::sendPrize() {
    wire::BodyWriter w;
    for (int32_t p : prizeCounts()) w.i32(p);
    const auto p = prizeCounts();
    send_(campaign::SCGoPrize, w.take(),
          JsonFields().add("diamonds", p[0]).add("coupons", p[1]).add("stamina", p[2]).add("gold", p[3]));
}

// Worked out from the current gate, so an unopened chest is void once another gate is entered.
// Gate 6 gives 12, 6, 1 and 6000.
std::array<int32_t, 4> Campaign::prizeCounts() const { return {gate_ * 2, gate_, 1, gate_ * 1000}; }

// The chest was opened: what it held is paid, once.
void Campaign::prize() {
    if (!prizeReady_) {
        logLine("campaign: chest opened without a chest won; ignored");
        return;
    }
    // Cleared before paying, so a repeated message pays nothing more.
    prizeReady_ = false;
    const auto p = prizeCounts();
    diamonds_ += p[0];
    stamina_ = std::min(kMaxStamina, stamina_ + p[2]);
}

} // namespace bullserver

// libFuzzer target: a campaign plan file (the hand types the local server deals in order) read
// by the server's campaign, then a gate entered and its rounds counted until the plan and the
// fight run out, so every line read drives a deal and a result.
#include <sstream>
#include <string>

#include "Campaign.h"
#include "Log.h"
// An input allocates a few dozen small blocks.
#include "SmallQuarantine.h"

// The harness counts no edges: an input's features are the campaign's own branches.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)

namespace {

// The generator as seeded, with its first block of numbers already made: it draws what a new
// one draws, without making that block again for every input. Made through the generator's
// text form (its words, then its place in them); where that form differs, the plain one.
std::mt19937 seededAhead(uint32_t seed) {
    std::mt19937 made(seed);
    made();
    std::ostringstream out;
    out << made;
    std::string text = out.str();
    const size_t place = text.rfind(' ');
    std::mt19937 ahead;
    if (place != std::string::npos) {
        text.replace(place + 1, std::string::npos, "0");
        std::istringstream in(text);
        in >> ahead;
    }
    std::mt19937 fresh(seed), check = ahead;
    for (int i = 0; i < 700; ++i)
        if (fresh() != check()) return std::mt19937(seed);
    return ahead;
}

wire::Frame frame(uint16_t id, std::vector<uint8_t> body) {
    wire::Frame f;
    f.id = id;
    f.body = std::move(body);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bullserver::setLogQuiet(true);
    // The same generator state for every input; copying it is cheaper than seeding anew.
    static const std::mt19937 seeded = seededAhead(7);
    // The messages a client sends, made once.
    static const wire::Frame enter = frame(bullserver::campaign::CSGetScreen, {1, 1});
    static const wire::Frame counts[2] = {frame(bullserver::campaign::CSCardData, {1}),
                                          frame(bullserver::campaign::CSCardData, {2})};
    static const wire::Frame next = frame(bullserver::campaign::CSCardData, {0});
    static const wire::Frame chest = frame(bullserver::campaign::CSGoPrize, {});
    static const bullserver::Campaign::Received ignore = [](const bullserver::JsonFields&) {};

    // One moment for every message: no stamina comes back within a run anyway, and asking the
    // clock for each message cost more than reading some of them.
    static const bullserver::Campaign::Clock::time_point now = bullserver::Campaign::Clock::now();

    std::mt19937 rng = seeded;
    int answers = 0;
    bullserver::Campaign campaign([&](uint16_t, const std::vector<uint8_t>&, const bullserver::JsonFields&) { ++answers; },
                                  rng, 1000);
    campaign.setPlan(std::string(reinterpret_cast<const char*>(data), size));
    campaign.handle(enter, ignore, now);
    for (int round = 0, unplanned = 0; round < 40; ++round) {
        int before = answers;
        campaign.handle(counts[round % 2], ignore, now);
        campaign.handle(next, ignore, now);
        // A round without an answer: the fight is over, every later round is dropped the same way.
        if (answers == before) break;
        // Past the plan the deals are random: a few such rounds finish most fights, more repeat them.
        if (campaign.planLeft() == 0 && ++unplanned > 8) break;
    }
    campaign.handle(chest, ignore, now);
    return answers >= 0 ? 0 : 1;
}
#pragma clang attribute pop

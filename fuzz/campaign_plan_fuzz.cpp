// libFuzzer target: a campaign plan file (the hand types the local server deals in order) read
// by the server's campaign, then a gate entered and its rounds counted until the plan and the
// fight run out, so every line read drives a deal and a result.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "Campaign.h"
#include "Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bullserver::setLogQuiet(true);
    // The same generator state for every input; copying it is cheaper than seeding anew.
    static const std::mt19937 seeded(7);
    std::mt19937 rng = seeded;
    int answers = 0;
    bullserver::Campaign campaign([&](uint16_t, const std::vector<uint8_t>&, const bullserver::JsonFields&) { ++answers; },
                                  rng, 1000);
    campaign.setPlan(std::string(reinterpret_cast<const char*>(data), size));
    auto frame = [](uint16_t id, std::vector<uint8_t> body) {
        wire::Frame f;
        f.id = id;
        f.body = std::move(body);
        return f;
    };
    auto ignore = [](const bullserver::JsonFields&) {};
    campaign.handle(frame(bullserver::campaign::CSGetScreen, {1, 1}), ignore);
    for (int round = 0; round < 40; ++round) {
        int before = answers;
        campaign.handle(frame(bullserver::campaign::CSCardData, {static_cast<uint8_t>(1 + round % 2)}), ignore);
        campaign.handle(frame(bullserver::campaign::CSCardData, {0}), ignore);
        // A round without an answer: the fight is over, every later round is dropped the same way.
        if (answers == before) break;
    }
    campaign.handle(frame(bullserver::campaign::CSGoPrize, {}), ignore);
    return answers >= 0 ? 0 : 1;
}

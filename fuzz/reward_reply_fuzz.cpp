// libFuzzer target: a leaderboard reply read as a board and as an own row, and a gift-service
// reply read as a bag list and as a pick's prize list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WLeaderboard.h"
#include "StringUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::string body(reinterpret_cast<const char*>(data), size);

    for (const RankInfo& row : parseRankRows(body))
        if (std::strlen(row.nickname) > 43) __builtin_trap();
    std::string state;
    RankInfo own = parseRankRow(body, &state);
    if (std::strlen(own.nickname) > 43 || state.size() > body.size()) __builtin_trap();

    std::vector<std::string> entries;
    split(body, "|", entries);
    int recommended = -1;
    std::vector<GIFTBAG> bags = parseGiftBags(entries, 0, &recommended);
    if (bags.size() > entries.size()) __builtin_trap();
    for (const GIFTBAG& bag : parseGiftBags(entries, 7, nullptr))
        if (bag.id == 10002) __builtin_trap();
    if (prizeListText(body).size() > body.size() * 2 + 1) __builtin_trap();
    return 0;
}

// libFuzzer target: the reward services' replies as the client reads them. The first byte picks
// the reader (a reply goes to one of them): its low two bits a leaderboard reply read as a board
// or as an own row, a gift-service reply read as a bag list (bit 2: for the version that hides
// the first-charge bag) or as a pick's prize list. The rest is the reply body.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SmallQuarantine.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WLeaderboard.h"
#include "StringUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 1) return 0;
    const uint8_t pick = data[0];
    // The body and the entries' list are kept from input to input: only their growth allocates.
    // The entries go with the input that made them (held on, the next input would free them).
    static std::string body;
    static std::vector<std::string> entries;
    body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);

    switch (pick & 3) {
    case 0:
        for (const RankInfo& row : parseRankRows(body))
            if (std::strlen(row.nickname) > 43) __builtin_trap();
        break;
    case 1: {
        std::string state;
        RankInfo own = parseRankRow(body, &state);
        if (std::strlen(own.nickname) > 43 || state.size() > body.size()) __builtin_trap();
        break;
    }
    case 2: {
        split(body, "|", entries);
        const bool hidesFirstCharge = (pick & 4) != 0;
        int recommended = -1;
        std::vector<GIFTBAG> bags = parseGiftBags(entries, hidesFirstCharge ? 7 : 0, &recommended);
        if (bags.size() > entries.size()) __builtin_trap();
        if (hidesFirstCharge)
            for (const GIFTBAG& bag : bags)
                if (bag.id == 10002) __builtin_trap();
        entries.clear();
        break;
    }
    default:
        if (prizeListText(body).size() > body.size() * 2 + 1) __builtin_trap();
        break;
    }
    return 0;
}

// libFuzzer target: replies of the account service (profile changes, bank, share award) through
// the player window's readers: splitting, the bank's success rule and balance updates, the
// returned nickname's cut. The first byte picks the bank tag and the starting balances.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Login/WMyInfoBar.h"
#include "StringUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size == 0) return 0;
    uint8_t pick = data[0];
    const char* body = reinterpret_cast<const char*>(data + 1);
    std::vector<std::string> fields = WMyInfoBar::splitReply(body, size - 1);
    size_t joined = fields.empty() ? 0 : fields.size() - 1;
    for (const std::string& f : fields) joined += f.size();
    FUZZ_CHECK(joined == size - 1);

    static const char* const tags[4] = {"00", "01", "10", "11"};
    const int32_t starts[4] = {0, 1, INT32_MAX, INT32_MIN};
    int32_t gold = starts[(pick >> 2) & 3], silver = starts[(pick >> 4) & 3];
    int32_t gold0 = gold, silver0 = silver;
    bool applied = WMyInfoBar::applyBankReply(tags[pick & 3], fields, gold, silver);
    if (!applied) FUZZ_CHECK(gold == gold0 && silver == silver0);
    if (applied) FUZZ_CHECK(WMyInfoBar::bankFieldOk(fields[0]));
    // Only one balance moves, the one the tag names.
    if ((pick & 1) == 0) FUZZ_CHECK(silver == silver0);
    else FUZZ_CHECK(gold == gold0);

    if (fields.size() > 1) {
        std::string nickname = WMyInfoBar::cutNickname(fields[1]);
        FUZZ_CHECK(nickname.size() <= static_cast<size_t>(WMyInfoBar::kNicknameBytes));
        FUZZ_CHECK(fields[1].compare(0, nickname.size(), nickname) == 0);
    }
    return 0;
}

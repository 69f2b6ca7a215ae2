#pragma once
// Bull luck on the local server: the five prizes of each five-seat room listed ahead of the login
// answer, the bar that a won hand taken as bull luck fills by a fifth, and a full bar's box
// opened for one of its room's prizes (gold is paid).
#include <cstdint>
#include <random>
#include <vector>

namespace bullserver {

namespace niuqimsg {
enum : uint16_t { SCNiuqi = 384, CSNiuqi = 385, SCNiuqiPrize = 386, SCNiuqiPrizeID = 387 };
}

struct NiuqiPrize {
    const char* name;  // UTF-8
    int32_t count;
};

class NiuqiBar {
public:
    static constexpr int kStep = 20;
    // The prize list body of a room (room numbers 0 to 7).
    static std::vector<uint8_t> listBody(uint8_t room);
    static const std::vector<NiuqiPrize>& prizes();
    int value() const { return value_; }
    // A won hand taken as bull luck; the new value (at most 100).
    int take();
    // A full bar's box: the prize position (the bar empties), or -1 when the bar is not full.
    int open(std::mt19937& rng);

private:
    int value_ = 0;
};

} // namespace bullserver

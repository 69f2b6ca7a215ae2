/*
 * Keeps a bar from 0 to 100 that five takes fill and an opening empties, and writes a room's prize
 * list for the wire.
 */
#include "Niuqi.h"

#include <string>

#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {

const std::vector<NiuqiPrize>& NiuqiBar::prizes() {
    static const std::vector<NiuqiPrize> list{{"金币", 5000}, {"钻石", 5}, {"礼券", 2}, {"喇叭", 1}, {"金币", 20000}};
    return list;
}

std::vector<uint8_t> NiuqiBar::listBody(uint8_t room) {
    // The names in GBK once: every login lists every room's prizes.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const NiuqiPrize& p : prizes()) out.push_back(wire::toGbk(p.name));
        return out;
    }();
    wire::BodyWriter w;
    w.u8(room).u8(static_cast<uint8_t>(prizes().size()));
    // Counts grow with the room number: 5000 gold in room 0 becomes 40000 in room 7.
    for (size_t i = 0; i < prizes().size(); ++i) w.str(names[i]).i32(prizes()[i].count * (room + 1));
    return w.take();
}

int NiuqiBar::take() {
    value_ = value_ + kStep > 100 ? 100 : value_ + kStep;
    return value_;
}

int NiuqiBar::open(std::mt19937& rng) {
    // A bar short of 100 stays as it is, and no random number is drawn.
    if (value_ < 100) return -1;
    value_ = 0;
    return static_cast<int>(rng() % prizes().size());
}

} // namespace bullserver

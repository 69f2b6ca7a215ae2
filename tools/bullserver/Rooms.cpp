/*
 * Holds the fixed table of rooms and turns it into the body of the room list message, with names
 * converted from UTF-8 to GBK.
 */
#include "Rooms.h"

#include "wire/Gbk.h"

namespace bullserver {

const std::vector<Room>& rooms() {
    static const std::vector<Room> list = {
        {0, 0, "新手场", 10, 1000, 500000, 80, 12},
        {1, 0, "初级场", 50, 5000, 0, 60, 12},
        {2, 0, "中级场", 200, 20000, 0, 40, 12},
        {3, 0, "高级场", 1000, 100000, 0, 20, 12},
        {4, 1, "百人场", 1, 10000, 0, 70, 4},
        {5, 2, "明星场", 1, 10000, 0, 50, 4},
    };
    return list;
}

// Sections 0 to 2 pass, which covers every room in the table above.
bool sectionPlayed(uint8_t section) { return section <= 2; }

std::vector<uint8_t> roomListBody() {
    // The rooms never change: written (and their names converted) once, not at every login.
    static const std::vector<uint8_t> body = [] {
        wire::BodyWriter w;
        const auto& list = rooms();
        w.u8(static_cast<uint8_t>(list.size()));
        for (const Room& r : list) {
            // The section sits in the high byte of its 16-bit field, so section 2 is written as
            // 0x0200.
            w.i16(r.id).u8(0).u16(static_cast<uint16_t>(r.section << 8)).str(wire::toGbk(r.name)).i32(r.rate);
            w.i32(0).i32(0).u8(r.hot).u8(0).i32(r.minGold).i32(0).i16(0).str("");
        }
        return w.take();
    }();
    return body;
}

} // namespace bullserver

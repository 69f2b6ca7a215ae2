#pragma once
// A counted list of {name, int32 amount} entries held in two parallel arrays, as the task prize
// and the bull-luck rewards carry it: a count byte, then the entries. Entries beyond the arrays
// are read and dropped.
#include "Packets/BodyWire.h"
#include "engine/Log.h"

#include <cstdint>

namespace Packets {

template <class W, class Count, class Names, class Amounts, size_t N>
void prizeList(W& w, Count& count, Names (&names)[N], Amounts (&amounts)[N], const char* logFormat) {
    // An entry is at least a name's length byte and its amount.
    constexpr unsigned int kEntryMinBytes = 5;
    uint8_t n = W::kReading ? 0 : uint8_t(count < N ? count : N);
    w.u8(n);
    unsigned int keep = n < N ? n : unsigned(N);
    if constexpr (W::kReading) {
        count = 0;
        if (!w.fits(n, kEntryMinBytes)) return;
        w.surplus(keep, n);
        for (unsigned int i = 0; i < n && w.ok(); ++i) {
            char spare[sizeof names[0]];
            char* name = i < keep ? names[i] : spare;
            int32_t amount = 0;
            w.str(name, sizeof names[0]).i32(amount);
            if (!w.ok()) break;
            if (logFormat) engine::log(logFormat, name, amount);
            if (i < keep) {
                amounts[i] = amount;
                count = uint8_t(i + 1);
            }
        }
    } else {
        for (unsigned int i = 0; i < keep; ++i) w.str(names[i]).i32(amounts[i]);
    }
}

}  // namespace Packets

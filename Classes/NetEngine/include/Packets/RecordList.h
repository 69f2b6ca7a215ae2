#pragma once
// Counted lists of records.
// recordList: records that the message owns (new[], freed with delete[]), the count field, then
// the records. Reading checks the count against what is left of the body before anything is
// allocated, and refuses the body when the records cannot fit; a count of 0 or less reads no
// records and is kept as it came. A message without its array writes an empty list.
// keptRecords: a count byte, then fixed-size records into an array that keeps what it holds.
#include "Packets/BodyWire.h"
#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace Packets {

template <class W>
void listCount(W& w, uint8_t& c) { w.u8(c); }
template <class W>
void listCount(W& w, int16_t& c) { w.i16(c); }
template <class W>
void listCount(W& w, int32_t& c) { w.i32(c); }

// `count` zeroed records for a positive count whose records, at least minBytes each, the body
// can hold; false (and no list) otherwise.
template <class T>
bool allocateRecords(WireIn& w, T*& list, long long count, unsigned int minBytes) {
    delete[] list;
    list = nullptr;
    if (count <= 0 || !w.fits(count, minBytes)) return false;
    list = new (std::nothrow) T[static_cast<size_t>(count)]();
    if (!list) {
        engine::log("Packet %d: no memory for %lld records", w.id(), count);
        w.skip(w.remaining() + 1ull);
        return false;
    }
    return true;
}

// `record(r)` walks one record.
template <class W, class Count, class List, class Record>
void recordList(W& w, Count& count, List& list, unsigned int minBytes, Record record) {
    std::remove_const_t<Count> c = W::kReading ? 0 : (count <= 0 || list ? count : 0);
    listCount(w, c);
    if constexpr (W::kReading) {
        count = c;
        if (!allocateRecords(w, list, c, minBytes)) {
            if (c > 0) count = 0;
            return;
        }
    }
    for (long long i = 0; i < c && w.ok(); ++i) record(list[i]);
}

// A count byte, then that many records of recordBytes each, of which the array keeps what it
// holds; the rest are read and dropped (logged). `record(r)` walks one record.
template <class W, class Count, class T, size_t N, class Record>
void keptRecords(W& w, Count& count, T (&records)[N], unsigned int recordBytes, Record record) {
    uint8_t n = W::kReading ? 0 : uint8_t(count < N ? count : N);
    w.u8(n);
    unsigned int keep = n < N ? n : unsigned(N);
    if constexpr (W::kReading) {
        w.surplus(keep, n);
        count = uint8_t(keep);
    }
    for (unsigned int i = 0; i < keep; ++i) record(records[i]);
    w.skip(uint64_t(n - keep) * recordBytes);
}

}  // namespace Packets

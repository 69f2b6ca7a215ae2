#pragma once
// Byte-ring helpers the input and output streams share: a ring of `cap` bytes holds the bytes
// from head up to (not including) tail, wrapping at its end; one byte always stays free.
#include <cstring>
#include <new>

namespace ring {

// Copies n bytes combined with key by exclusive or (from and out may be the same place).
void copyXor(const char* from, char* out, unsigned int n, unsigned char key);

// One span out: a plain copy, or unscrambled on the way when key is not 0.
inline void copySpan(const char* from, char* out, unsigned int n, unsigned char key) {
    if (key == 0) {
        memcpy(out, from, n);
    } else if (n <= 8) {
        // A field's few bytes: cheaper here than through the call.
        for (unsigned int i = 0; i < n; ++i) out[i] = static_cast<char>(from[i] ^ static_cast<char>(key));
    } else {
        copyXor(from, out, n, key);
    }
}

// Bytes held.
inline unsigned int length(unsigned int head, unsigned int tail, unsigned int cap) {
    return head <= tail ? tail - head : cap - head + tail;
}

// Copies n held bytes starting at `from` out of the ring, each combined with key (0: as held).
inline void copyOut(const char* buffer, unsigned int cap, unsigned int from, char* out, unsigned int n,
                    unsigned char key = 0) {
    unsigned int first = cap - from;
    if (n <= first) {
        copySpan(buffer + from, out, n, key);
    } else {
        copySpan(buffer + from, out, first, key);
        copySpan(buffer, out + first, n - first, key);
    }
}

// Replaces the ring by a zeroed one of newLen bytes (larger than cap) holding the same bytes
// from its start; false, with the ring unchanged, when there is no memory for it.
inline bool regrow(char*& buffer, unsigned int& cap, unsigned int& head, unsigned int& tail, unsigned int newLen) {
    char* fresh = new (std::nothrow) char[newLen]();
    if (!fresh) return false;
    unsigned int held = length(head, tail, cap);
    copyOut(buffer, cap, head, fresh, held);
    delete[] buffer;
    buffer = fresh;
    cap = newLen;
    head = 0;
    tail = held;
    return true;
}

}  // namespace ring

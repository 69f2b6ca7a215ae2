/*
 * Converts property lists, XML or binary, to Value trees and back, with libplist doing the format
 * work. On loading, the raw bytes are first scanned for excessive nesting and for NULs in keys,
 * then markers of empty strings are patched, and only then does libplist parse and toValue()
 * convert; the scans have to come first because they guard the parser itself. On saving,
 * fromValue() builds the libplist tree, and binary output gets the same marker patch before it is
 * written. Failure shows as a null Value or an empty result.
 */
#include "engine/Plist.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <plist/plist.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Deeper nesting than this is taken as a broken (or hostile) file.
constexpr int kMaxDepth = 128;

// Owns a libplist tree and frees it on every way out, early returns included. A copy would free
// the same tree twice, so pass it by reference if at all.
struct PlistHolder {
    plist_t p = nullptr;
    ~PlistHolder() { if (p) plist_free(p); }
};

// Converts a node and everything below it; the root has depth 0. A single unsupported or too deep
// node fails the whole tree, and out is assigned only on success.
bool toValue(plist_t node, Value& out, int depth) {
    if (depth > kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = Value(b != 0);
        return true;
    }
    case PLIST_UINT:
    case PLIST_UID: {
        uint64_t u = 0;
        // A UID has its own getter but ends up as a plain number, so it is written back as an
        // integer.
        if (plist_get_node_type(node) == PLIST_UID) plist_get_uid_val(node, &u);
        else plist_get_uint_val(node, &u);
        // Negative integers come back as their two's complement.
        int64_t s = static_cast<int64_t>(u);
        // Numbers outside the range of int become doubles: 3000000000 turns into 3e9, while 64 set
        // bits read as -1 and stay an int. A double is exact only up to 2^53.
        if (s >= INT_MIN && s <= INT_MAX) out = Value(static_cast<int>(s));
        else out = Value(static_cast<double>(s));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = Value(d);
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(node, &len);
        // The length is passed along so that a NUL inside the text does not cut it short.
        out = Value(s ? std::string(s, static_cast<size_t>(len)) : std::string());
        return true;
    }
    case PLIST_DATA: {
        uint64_t len = 0;
        const char* d = plist_get_data_ptr(node, &len);
        // Raw bytes go into the same string type as text, so the Value no longer tells whether the
        // node was data or a string.
        out = Value(d ? std::string(d, static_cast<size_t>(len)) : std::string());
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Seconds with the microseconds as a fraction: 10 and 500000 give 10.5.
        out = Value(sec + usec / 1e6);
        return true;
    }
    case PLIST_ARRAY: {
        ValueVector vec;
        uint32_t n = plist_array_get_size(node);
        vec.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            plist_t item = plist_array_get_item(node, i);
            if (!item) return false;
            Value v;
            if (!toValue(item, v, depth + 1)) return false;
            vec.push_back(std::move(v));
        }
        out = Value(std::move(vec));
        return true;
    }
    case PLIST_DICT: {
        ValueMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it) return false;
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t val = nullptr;
            // The key is a fresh allocation that every path below has to free, whereas val still
            // belongs to the tree. A null val marks the end of the dictionary.
            plist_dict_next_item(node, it, &key, &val);
            if (!val) {
                free(key);
                break;
            }
            Value v;
            if (!key || !toValue(val, v, depth + 1)) {
                free(key);
                ok = false;
                break;
            }
            // Should a key come twice, the later value replaces the earlier one.
            map[key] = std::move(v);
            free(key);
        }
        free(it);
        if (ok) out = Value(std::move(map));
        return ok;
    }
    default:
        return false;
    }
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when there is none.
size_t utf8SequenceAt(const std::string& s, size_t i) {
    // Positions past the end read as 0, which lies below every continuation range, so a sequence
    // cut off by the end of the string counts as malformed without a separate check.
    auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    auto cont = [&](size_t k, unsigned lo, unsigned hi) { return byte(k) >= lo && byte(k) <= hi; };
    unsigned c = byte(i);
    if (c < 0x80) return 1;
    // C0 and C1 are left out since they could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the second byte starts at A0, which rules out overlong forms; after ED it stops
        // at 9F, which rules out the surrogates.
        unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // After F0 the second byte starts at 90, again against overlong forms; after F4 it stops
        // at 8F, so nothing passes U+10FFFF.
        unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2, 0x80, 0xBF) && cont(i + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// The binary form stores non-ASCII text as UTF-16, and libplist's conversion turns bytes that
// are not UTF-8 into nothing or into NULs (an empty text, or a key it then refuses to read).
// Such bytes become U+FFFD there, so the text stays visible and the file stays readable.
std::string forBinaryForm(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // Ends at the first NUL, where the C string given to libplist would end anyway. Each bad byte
    // gets its own U+FFFD: a lone E2 82 becomes two of them, and the scan picks up again at the
    // next byte.
    for (size_t i = 0; i < s.size() && s[i] != '\0';) {
        size_t n = utf8SequenceAt(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

// Returns a tree that the caller must free, or null when v is null, of another type or too deep.
// The limit is the same as in toValue(), so what is written here can be read again.
plist_t fromValue(const Value& v, int depth, bool binary) {
    if (depth > kMaxDepth) return nullptr;
    switch (v.getType()) {
    case Value::Type::BOOLEAN: return plist_new_bool(v.asBool() ? 1 : 0);
    // Widened with its sign first, so -1 is stored as 64 set bits, the form toValue() turns back
    // into -1.
    case Value::Type::INTEGER: return plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(v.asInt())));
    case Value::Type::DOUBLE: return plist_new_real(v.asDouble());
    case Value::Type::STRING:
        return plist_new_string(binary ? forBinaryForm(v.asString()).c_str() : v.asString().c_str());
    case Value::Type::VECTOR: {
        plist_t arr = plist_new_array();
        for (const auto& e : v.asValueVector()) {
            // Nulls are dropped, not treated as errors; passed on, they would return null and fail
            // the whole array. Later elements move up: [1, null, 3] is written as [1, 3].
            if (e.isNull()) continue;
            plist_t item = fromValue(e, depth + 1, binary);
            // Appended items belong to the array, so freeing it releases the ones converted so far
            // too.
            if (!item) { plist_free(arr); return nullptr; }
            plist_array_append_item(arr, item);
        }
        return arr;
    }
    case Value::Type::MAP: {
        plist_t dict = plist_new_dict();
        for (const auto& kv : v.asValueMap()) {
            if (kv.second.isNull()) continue;
            plist_t item = fromValue(kv.second, depth + 1, binary);
            if (!item) { plist_free(dict); return nullptr; }
            plist_dict_set_item(dict, binary ? forBinaryForm(kv.first).c_str() : kv.first.c_str(), item);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

} // namespace

namespace {

// libplist parses nested containers recursively, so a hostile file could exhaust the stack
// before our own depth check runs. These scans refuse too deep documents up front.

bool xmlNestingWithin(const char* p, size_t size, int limit) {
    // Counts open array and dict tags only, since no other element nests. Names are matched by
    // their first letters, without checking what follows. With a limit of 1, a dict opened inside
    // an array brings the depth to 2 and fails.
    int depth = 0;
    const char* end = p + size;
    for (const char* c = p; c < end; ++c) {
        c = static_cast<const char*>(memchr(c, '<', static_cast<size_t>(end - c)));
        if (!c) break;
        const char* t = c + 1;
        bool closing = t < end && *t == '/';
        if (closing) ++t;
        size_t left = static_cast<size_t>(end - t);
        // Compared by hand: a memcmp per tag is most of this scan's time under the sanitizers.
        auto named = [t, left](const char* name, size_t n) {
            if (left < n) return false;
            for (size_t i = 0; i < n; ++i)
                if (t[i] != name[i]) return false;
            return true;
        };
        size_t nameLen = 0;
        if (named("array", 5)) nameLen = 5;
        else if (named("dict", 4)) nameLen = 4;
        if (nameLen == 0) continue;
        const char* gt = static_cast<const char*>(memchr(t, '>', left));
        if (!gt) break;  // unterminated: libplist refuses it
        if (closing) {
            // Stray closing tags stop at zero; a negative depth would leave room for deeper
            // nesting later on.
            if (depth > 0) --depth;
        } else if (gt[-1] != '/') {
            // An element closed within its own tag, such as an empty dict, opens no level.
            if (++depth > limit) return false;
        }
        c = gt;
    }
    return true;
}

// Reads n bytes, at most 8, with the highest first: 01 02 gives 258. The caller must have checked
// that they lie inside the data.
uint64_t readBigEndian(const unsigned char* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Height of the object graph of a binary plist; false when deeper than limit or malformed
// in a way that would make the walk unsafe (libplist then rejects the rest).
bool binaryNestingWithin(const unsigned char* d, size_t size, int limit) {
    // Eight bytes of header and a 32-byte trailer are the least a binary plist has. Here and
    // below, true only means that this scan has no objection; libplist still judges the file.
    if (size < 8 + 32) return true;
    const unsigned char* t = d + size - 32;
    size_t offSize = t[6], refSize = t[7];
    uint64_t count = readBigEndian(t + 8, 8), top = readBigEndian(t + 16, 8), table = readBigEndian(t + 24, 8);
    if (offSize < 1 || offSize > 8 || refSize < 1 || refSize > 8) return true;
    // Divides instead of multiplying count by offSize, which could overflow. Once this holds,
    // offsetOf() stays inside the data for every index below count.
    if (count == 0 || top >= count || table >= size || count > (size - table) / offSize) return true;
    auto offsetOf = [&](uint64_t i) { return readBigEndian(d + table + i * offSize, offSize); };
    // Children of object i as (first ref position, number of refs); empty for scalars.
    auto children = [&](uint64_t i, uint64_t& at, uint64_t& n) {
        n = 0;
        uint64_t off = offsetOf(i);
        if (off >= size) return;
        unsigned char marker = d[off];
        unsigned kind = marker >> 4;
        // Only arrays (A), sets (C) and dictionaries (D) refer to other objects.
        if (kind != 0xA && kind != 0xC && kind != 0xD) return;
        uint64_t len = marker & 0x0F;
        at = off + 1;
        // A low nibble of 15 means that the length follows as an integer object. DF 10 14 is a
        // dictionary with a one-byte length of 20, hence 40 references: 20 keys, then 20 values.
        if (len == 0x0F) {
            if (at >= size || (d[at] >> 4) != 0x1) return;
            size_t w = size_t(1) << (d[at] & 0x03);
            if (at + 1 + w > size) return;
            len = readBigEndian(d + at + 1, w);
            at += 1 + w;
        }
        uint64_t refs = kind == 0xD ? len * 2 : len;
        // len is compared with size first, so that the multiplication after it cannot wrap around.
        // An object that fails keeps n = 0 and counts as a leaf.
        if (len > size || at + refs * refSize > size) return;
        n = refs;
    };
    // Iterative post-order walk with memoised heights; a cycle counts as too deep.
    std::vector<int> height(count, -1);  // -1 unvisited, -2 on the path
    struct Frame { uint64_t obj, at, n, next; int best; };
    std::vector<Frame> stack;
    auto push = [&](uint64_t obj) {
        Frame f{obj, 0, 0, 0, 0};
        children(obj, f.at, f.n);
        height[obj] = -2;
        stack.push_back(f);
        // limit + 1 objects on the path put the deepest one at depth limit, the last that
        // toValue() accepts.
        return static_cast<int>(stack.size()) <= limit + 1;
    };
    if (!push(top)) return false;
    while (!stack.empty()) {
        // This reference dies with any push or pop on the stack, so everything needed from f is
        // read or changed before either happens.
        Frame& f = stack.back();
        // All children are done. A leaf gets height 1, and an array holding an array that holds a
        // string gets 3.
        if (f.next == f.n) {
            height[f.obj] = f.best + 1;
            int h = height[f.obj];
            stack.pop_back();
            if (!stack.empty() && h > stack.back().best) stack.back().best = h;
            continue;
        }
        uint64_t child = readBigEndian(d + f.at + f.next * refSize, refSize);
        ++f.next;
        if (child >= count) continue;
        if (height[child] == -2) return false;
        if (height[child] >= 0) {
            if (height[child] > f.best) f.best = height[child];
            continue;
        }
        if (!push(child)) return false;
    }
    // The check in push() sees only the current path, not the depth below an object already
    // measured. A child of height 100 met again under 60 levels is caught only here.
    return height[top] <= limit + 1;
}

// libplist aborts the process (an assertion) when a dictionary key it decoded holds a NUL, so
// binary plists whose keys do are refused before libplist sees them.
bool binaryKeysWithoutNul(const unsigned char* d, size_t size) {
    if (size < 8 + 32) return true;
    const unsigned char* t = d + size - 32;
    size_t offSize = t[6], refSize = t[7];
    uint64_t count = readBigEndian(t + 8, 8), table = readBigEndian(t + 24, 8);
    if (offSize < 1 || offSize > 8 || refSize < 1 || refSize > 8) return true;
    if (table >= size || count > (size - table) / offSize) return true;
    auto offsetOf = [&](uint64_t i) { return readBigEndian(d + table + i * offSize, offSize); };
    // Length of the object at off and where its content starts; false when it runs off the end.
    auto lengthAt = [&](uint64_t off, uint64_t& len, uint64_t& at) {
        // The caller has to make sure that off lies inside the data.
        len = d[off] & 0x0F;
        at = off + 1;
        if (len != 0x0F) return true;
        if (at >= size || (d[at] >> 4) != 0x1) return false;
        size_t w = size_t(1) << (d[at] & 0x03);
        if (at + 1 + w > size) return false;
        len = readBigEndian(d + at + 1, w);
        at += 1 + w;
        return true;
    };
    // Goes through the whole offset table and not just what the top object reaches.
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t off = offsetOf(i), len = 0, at = 0;
        if (off >= size || (d[off] >> 4) != 0xD || !lengthAt(off, len, at)) continue;
        if (len > size || at + len * refSize > size) continue;
        // Keys come first among the references, so the first len of them are enough; values may
        // hold NULs.
        for (uint64_t k = 0; k < len; ++k) {
            uint64_t key = readBigEndian(d + at + k * refSize, refSize);
            if (key >= count) continue;
            uint64_t koff = offsetOf(key), klen = 0, kat = 0;
            if (koff >= size || !lengthAt(koff, klen, kat)) continue;
            unsigned kind = d[koff] >> 4;
            // ASCII strings (5) take one byte per character. In UTF-16 ones (6) only a unit with
            // both bytes zero is a NUL, since a plain letter such as 00 41 has one zero byte too.
            if (kind == 0x5 && klen <= size - kat && memchr(d + kat, 0, klen)) return false;
            if (kind == 0x6 && klen <= (size - kat) / 2)
                for (uint64_t u = 0; u < klen; ++u)
                    if (d[kat + 2 * u] == 0 && d[kat + 2 * u + 1] == 0) return false;
        }
    }
    return true;
}

// libplist writes an empty string as an empty UTF-16 string (marker 0x60) but refuses that
// marker when it reads, so a store holding "" would not load again. Empty strings become the
// empty ASCII string (0x50) that every reader takes: objects' offsets of such markers.
std::vector<uint64_t> emptyUnicodeStrings(const unsigned char* d, size_t size) {
    std::vector<uint64_t> found;
    if (size < 8 + 32 || memcmp(d, "bplist00", 8) != 0) return found;
    const unsigned char* t = d + size - 32;
    size_t offSize = t[6];
    uint64_t count = readBigEndian(t + 8, 8), table = readBigEndian(t + 24, 8);
    if (offSize < 1 || offSize > 8 || table >= size || count > (size - table) / offSize) return found;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t off = readBigEndian(d + table + i * offSize, offSize);
        // Positions come from the offset table because a 0x60 byte elsewhere may be part of a text
        // or a number. The bounds keep the patch between the header and the table.
        if (off >= 8 && off < table && d[off] == 0x60) found.push_back(off);
    }
    return found;
}

} // namespace

// On failure returns a null Value and puts the reason in err; on success err is left as it was.
Value tryParsePlistData(const void* data, size_t size, std::string& err) {
    if (!data || size == 0) {
        err = "empty data";
        return Value();
    }
    // The length is passed to libplist as 32 bits, and a larger one would be cut off by the cast.
    if (size > UINT32_MAX) {
        err = "data too large";
        return Value();
    }
    const char* bytes = static_cast<const char*>(data);
    bool binary = size >= 8 && memcmp(bytes, "bplist00", 8) == 0;
    if (binary ? !binaryNestingWithin(static_cast<const unsigned char*>(data), size, kMaxDepth)
               : !xmlNestingWithin(bytes, size, kMaxDepth)) {
        err = "too deeply nested";
        return Value();
    }
    if (binary && !binaryKeysWithoutNul(static_cast<const unsigned char*>(data), size)) {
        err = "a dictionary key holds a NUL";
        return Value();
    }
    PlistHolder root;
    std::vector<uint64_t> empties;
    if (binary) empties = emptyUnicodeStrings(static_cast<const unsigned char*>(data), size);
    if (empties.empty()) {
        plist_from_memory(bytes, static_cast<uint32_t>(size), &root.p);
    } else {
        // The input is const, so the patch needs a copy, made only if there is something to
        // change. Both markers are one byte with length 0, so no offset moves.
        std::vector<char> patched(bytes, bytes + size);
        for (uint64_t off : empties) patched[off] = 0x50;
        plist_from_memory(patched.data(), static_cast<uint32_t>(size), &root.p);
    }
    if (!root.p) {
        err = "not a valid XML or binary plist";
        return Value();
    }
    Value out;
    if (!toValue(root.p, out, 0)) {
        err = "unsupported or too deeply nested content";
        return Value();
    }
    return out;
}

Value parsePlistData(const void* data, size_t size) {
    std::string err;
    Value v = tryParsePlistData(data, size, err);
    if (v.isNull()) log("Plist: cannot parse %zu bytes: %s", size, err.c_str());
    return v;
}

// A file that cannot be found is reported as missing, one that cannot be parsed is logged as
// broken; the caller gets a null Value for both.
Value loadPlist(const std::string& fullPath) {
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(fullPath);
    if (path.empty() || !fu->isFileExist(path)) {
        fu->reportMissing("Plist", fullPath);
        return Value();
    }
    std::vector<uint8_t> bytes = fu->getDataFromFile(path);
    std::string err;
    Value v = tryParsePlistData(bytes.data(), bytes.size(), err);
    if (v.isNull()) log("Plist: broken plist %s: %s", path.c_str(), err.c_str());
    return v;
}

// Returns an empty map for a missing file, a broken one or a root of another type, so the caller
// cannot tell these from an empty dictionary.
ValueMap loadPlistDictionary(const std::string& fullPath) {
    Value v = loadPlist(fullPath);
    if (v.isNull()) return ValueMap();
    if (v.getType() != Value::Type::MAP) {
        log("Plist: root is not a dictionary: %s", fullPath.c_str());
        return ValueMap();
    }
    return std::move(v.asValueMap());
}

std::string plistToXml(const Value& v) {
    PlistHolder root;
    root.p = fromValue(v, 0, false);
    if (!root.p) return std::string();
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root.p, &xml, &len);
    // Copied out because the buffer belongs to libplist and has to go back to its own free
    // function.
    std::string out = xml ? std::string(xml, len) : std::string();
    if (xml) plist_to_xml_free(xml);
    return out;
}

std::vector<char> plistToBinary(const Value& v) {
    PlistHolder root;
    root.p = fromValue(v, 0, true);
    if (!root.p) return {};
    char* bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(root.p, &bin, &len);
    std::vector<char> out = bin ? std::vector<char>(bin, bin + len) : std::vector<char>();
    if (bin) plist_to_bin_free(bin);
    // The same patch as on loading, applied to the output so that other readers accept it too.
    for (uint64_t off : emptyUnicodeStrings(reinterpret_cast<const unsigned char*>(out.data()), out.size()))
        out[off] = 0x50;
    return out;
}

bool writePlistXml(const Value& v, const std::string& path) {
    std::string xml = plistToXml(v);
    // An empty result means the value could not be converted; returning here leaves a file already
    // at path untouched.
    if (xml.empty()) {
        log("Plist: nothing to write for %s", path.c_str());
        return false;
    }
    return FileUtils::getInstance()->writeStringAtomic(path, xml);
}

bool writePlistBinary(const Value& v, const std::string& path) {
    std::vector<char> bin = plistToBinary(v);
    if (bin.empty()) {
        log("Plist: nothing to write for %s", path.c_str());
        return false;
    }
    // Written with an explicit length, since binary output contains zero bytes.
    return FileUtils::getInstance()->writeFileAtomic(path, bin.data(), bin.size());
}

} // namespace engine

// libFuzzer target: a "single.plist" dictionary goes through the campaign hub's table reader
// (sections heroSkill, monsterSkill, hero, monster), then through every lookup, and the story
// reader takes the "plotConfig" section. Each record's texts must come out zero-terminated and
// within their fields.
//
// The input is the dictionary itself in a small byte form, not plist text: parsing the text
// took two thirds of the time and is fuzzed by the plist target. The trees a plist file holds
// can be written in it, within the limits below (and more: texts with NULs).
//   value: [kind] then by kind % 9: 0 dictionary [count] count x (key value); 1 text [len8];
//          2 text [len16 LE]; 3 integer [4 LE]; 4 integer [1, signed]; 5 real [8];
//          6 flag [1]; 7 array [count] (count % 4) x value; 8 a text of [len16 LE] % 2048 bytes
//          made of [n] (n % 32) bytes repeated ("x" for none): a text past a field in a few bytes
//   key:   [k] a name the readers ask for (k < 0x80), or a text of k & 0x7F bytes
// The root is a dictionary whose entries run to the end of the input. A value cut short by the
// end of the input is what is left of it (a text shorter, a number zero). The first 128 values
// are read, to a depth of 8. A value the readers never look up (under another key than the ones
// they ask for where it sits, or inside an array or a field) takes its bytes but is not made.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Plot.h"
#include "SinggleDataControl.h"
// An input allocates a few hundred small values.
#include "SmallQuarantine.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Value.h"

namespace {

const char* const kNames[] = {
    "heroSkill", "monsterSkill", "hero", "monster", "plotConfig", "id", "price", "name", "desc", "filename",
    "plotPic", "plotNamePic", "figure", "word", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
    "gate0", "gate1", "gate2", "gate3", "scene0", "scene1", "scene2", "scene3"};
constexpr size_t kNameCount = sizeof kNames / sizeof *kNames;
// Past what the readers walk down (a plist file may go to 128) and past the loop counts the
// readers tell apart: larger trees only cost time.
constexpr int kMaxDepth = 8;
constexpr int kMaxValues = 128;

// The decoding is not the code under test: no coverage of its own, so each input's features are
// the readers'.
#define NO_COVERAGE __attribute__((no_sanitize("coverage")))

// A decimal as the readers write the numbers they look up: "0" or no leading zero.
NO_COVERAGE bool decimal(const char* s, size_t n) {
    if (n == 0 || n > 9 || (s[0] == '0' && n > 1)) return false;
    for (size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}
// Compared here, not through memcmp: the fuzzer records every unequal memcmp for its
// mutations, and this is asked for every key.
NO_COVERAGE bool startsWith(const std::string& k, const char* prefix, size_t n) {
    if (k.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (k[i] != prefix[i]) return false;
    return true;
}
NO_COVERAGE bool same(const std::string& k, const char* name) {
    if (k.empty() || k[0] != name[0]) return false;
    size_t i = 0;
    for (; i < k.size(); ++i)
        if (k[i] != name[i] || name[i] == 0) return false;
    return name[i] == 0;
}

// Where a value sits, as the readers walk the tree: the root, a table section, one of its
// records, a record's or a page's field (only its kind and scalar read), the stories, a gate,
// a moment, a page.
enum class In { kRoot, kTable, kRecord, kField, kStories, kGate, kMoment, kPage };

NO_COVERAGE bool anyOf(const std::string& k, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (same(k, n)) return true;
    return false;
}

// Whether a reader looks key k up in a dictionary at `in`, and where its value then sits. A
// value under any other key is never seen by them.
NO_COVERAGE bool childOf(In in, const std::string& k, In* child) {
    switch (in) {
    case In::kRoot:
        if (anyOf(k, {"heroSkill", "monsterSkill", "hero", "monster"})) return *child = In::kTable, true;
        if (same(k, "plotConfig")) return *child = In::kStories, true;
        return false;
    case In::kTable:
        return decimal(k.data(), k.size()) && (*child = In::kRecord, true);
    case In::kRecord:
        // The skill and the figure records' fields.
        return anyOf(k, {"id", "price", "name", "desc", "filename", "plotPic", "plotNamePic"}) &&
               (*child = In::kField, true);
    case In::kStories:
        return startsWith(k, "gate", 4) && decimal(k.data() + 4, k.size() - 4) && (*child = In::kGate, true);
    case In::kGate:
        return startsWith(k, "scene", 5) && decimal(k.data() + 5, k.size() - 5) && (*child = In::kMoment, true);
    case In::kMoment:
        return decimal(k.data(), k.size()) && (*child = In::kPage, true);
    case In::kPage:
        return anyOf(k, {"figure", "word"}) && (*child = In::kField, true);
    case In::kField:
        return false;
    }
    return false;
}

struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    int values = 0;

    NO_COVERAGE size_t left() const { return static_cast<size_t>(end - at); }
    NO_COVERAGE uint8_t byte() { return at < end ? *at++ : 0; }
    NO_COVERAGE uint64_t little(size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint64_t(byte()) << (8 * i);
        return v;
    }
    NO_COVERAGE std::string text(size_t n) {
        if (n > left()) n = left();
        std::string s(reinterpret_cast<const char*>(at), n);
        at += n;
        return s;
    }
    NO_COVERAGE std::string key() {
        const uint8_t k = byte();
        if (k & 0x80) return text(k & 0x7F);
        return kNames[k % kNameCount];
    }

    // A value read as value() reads it, the same bytes taken, and dropped unmade: what no reader
    // can ask for costs no allocations.
    NO_COVERAGE void skip(int depth) {
        if (++values > kMaxValues) at = end;
        switch (byte() % 9) {
        case 0:
            for (unsigned n = byte(); n > 0 && at < end; --n) {
                skipKey();
                if (depth < kMaxDepth) skip(depth + 1);
            }
            return;
        case 1:
            at += std::min<size_t>(byte(), left());
            return;
        case 2:
            at += std::min<size_t>(static_cast<size_t>(little(2)), left());
            return;
        case 3:
            little(4);
            return;
        case 4:
        case 6:
            byte();
            return;
        case 5:
            little(8);
            return;
        case 8:
            little(2);
            at += std::min<size_t>(byte() % 32, left());
            return;
        default:
            for (unsigned n = byte() % 4; n > 0 && at < end; --n)
                if (depth < kMaxDepth) skip(depth + 1);
            return;
        }
    }
    NO_COVERAGE void skipKey() {
        const uint8_t k = byte();
        if (k & 0x80) at += std::min<size_t>(k & 0x7F, left());
    }

    NO_COVERAGE engine::Value value(int depth, In in) {
        if (++values > kMaxValues) at = end;
        switch (byte() % 9) {
        case 0: {
            engine::ValueMap map;
            for (unsigned n = byte(); n > 0 && at < end; --n) {
                std::string k = key();
                In child;
                if (!childOf(in, k, &child)) {
                    if (depth < kMaxDepth) skip(depth + 1);
                    continue;
                }
                engine::Value v = depth < kMaxDepth ? value(depth + 1, child) : engine::Value();
                map[std::move(k)] = std::move(v);
            }
            return engine::Value(std::move(map));
        }
        case 1:
            return engine::Value(text(byte()));
        case 2:
            return engine::Value(text(static_cast<size_t>(little(2))));
        case 3:
            return engine::Value(static_cast<int>(static_cast<uint32_t>(little(4))));
        case 4:
            return engine::Value(static_cast<int>(static_cast<int8_t>(byte())));
        case 5: {
            const uint64_t bits = little(8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return engine::Value(d);
        }
        case 6:
            return engine::Value((byte() & 1) != 0);
        case 8: {
            const size_t n = static_cast<size_t>(little(2) % 2048);
            std::string pattern = text(byte() % 32);
            if (pattern.empty()) pattern = "x";
            // The pattern over and over, doubled in place: a byte at a time cost more than the
            // whole read.
            std::string out(n, '\0');
            size_t filled = std::min(pattern.size(), n);
            std::memcpy(&out[0], pattern.data(), filled);
            while (filled < n) {
                const size_t more = std::min(filled, n - filled);
                std::memcpy(&out[filled], out.data(), more);
                filled += more;
            }
            return engine::Value(std::move(out));
        }
        default: {
            // No reader walks an array (an array reads as an empty text and zero): its values
            // are taken and left out.
            for (unsigned n = byte() % 4; n > 0 && at < end; --n)
                if (depth < kMaxDepth) skip(depth + 1);
            return engine::Value(engine::ValueVector());
        }
        }
    }

    NO_COVERAGE engine::ValueMap root() {
        engine::ValueMap map;
        while (at < end) {
            std::string k = key();
            In child;
            if (childOf(In::kRoot, k, &child)) map[std::move(k)] = value(1, child);
            else skip(1);
        }
        return map;
    }
};

template <size_t N>
void checkText(const char (&field)[N]) {
    if (std::memchr(field, 0, N) == nullptr) std::abort();
}

void checkSkill(const SkillData& s) {
    checkText(s.name);
    checkText(s.desc);
    checkText(s.filename);
}

void checkFigure(const FigureNativeData& f) {
    checkText(f.name);
    checkText(f.desc);
    checkText(f.plotPic);
    checkText(f.plotNamePic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    engine::ValueMap root = Reader{data, data + size}.root();
    // One hub for the run. Each read finds the tables a start-up read left: a record in the
    // hero tables, which the read replaces section by section or, lacking a section, keeps (what
    // reading the input twice tested, at the cost of one read), and the monster tables empty, as
    // a new hub's are. Their room stays, so the records are not moved again for every input.
    static SinggleDataControl& hub = *new SinggleDataControl();
    static const SinggleDataControl& before = []() -> const SinggleDataControl& {
        static const uint8_t kOne[] = {
            0, 0, 1, 14, 0, 1, 5, 3, 7, 0, 0, 0,  // heroSkill: {"0": {"id": 7}}
            2, 0, 1, 14, 0, 1, 5, 3, 9, 0, 0, 0   // hero
        };
        auto* h = new SinggleDataControl();
        h->loadTables(Reader{kOne, kOne + sizeof kOne}.root());
        if (h->m_heroSkills.size() != 1 || h->m_heroes.size() != 1) std::abort();
        return *h;
    }();
    hub.m_heroSkills.assign(before.m_heroSkills.begin(), before.m_heroSkills.end());
    hub.m_monsterSkills.clear();
    hub.m_heroes.assign(before.m_heroes.begin(), before.m_heroes.end());
    hub.m_monsters.clear();
    hub.loadTables(root);
    for (const SkillData& s : hub.m_heroSkills) checkSkill(s);
    for (const SkillData& s : hub.m_monsterSkills) checkSkill(s);
    for (const FigureNativeData& f : hub.m_heroes) checkFigure(f);
    for (const FigureNativeData& f : hub.m_monsters) checkFigure(f);
    // The lookups: ids below, at and past the skill list's ends and those of a few records of
    // each table, found or not (each lookup copies a record of up to 3 KB).
    int ids[3 + 2 + 4 * 4];
    size_t count = 0;
    for (int id : {-1, 0, 1, static_cast<int>(hub.m_heroSkills.size()), static_cast<int>(hub.m_heroSkills.size()) + 1})
        ids[count++] = id;
    auto some = [&](const auto& list) {
        for (size_t i = 0; i < list.size() && i < 4; ++i) ids[count++] = static_cast<int>(list[i].id);
    };
    some(hub.m_heroSkills);
    some(hub.m_monsterSkills);
    some(hub.m_heroes);
    some(hub.m_monsters);
    // Each id once: the tables mostly share theirs.
    std::sort(ids, ids + count);
    count = static_cast<size_t>(std::unique(ids, ids + count) - ids);
    for (size_t i = 0; i < count; ++i) {
        const int id = ids[i];
        for (int table = 0; table <= 2; ++table) checkSkill(hub.getSkillData(id, table));
        checkSkill(hub.getHeroSkillEntry(id));
        checkFigure(hub.getNativeDataHero(id));
        checkFigure(hub.getNativeDataMonster(id));
        if (hub.getName(id, 1).size() >= sizeof(FigureNativeData::name)) std::abort();
        if (hub.getName(id, 0).size() >= sizeof(FigureNativeData::name)) std::abort();
    }
    // The stories: every gate, moment and page read, none past a gap. One story layer for the
    // run: the reader starts each read from no gates.
    static Plot* stories = new Plot();
    auto it = root.find("plotConfig");
    if (it != root.end() && it->second.getType() == engine::Value::Type::MAP) {
        stories->readStories(&it->second.asValueMap());
        for (const GATEPLOT& g : stories->m_gates)
            for (const SCENEPLOT& sc : g.scenes)
                if (sc.pages.size() > 100000) std::abort();
        // Its gates go now, so the input leaves nothing behind.
        stories->m_gates.clear();
        stories->m_gates.shrink_to_fit();
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

// libFuzzer target: edits to the client's layout section "game100" (areas, chip panel, banker
// panel and window, history window, settlement window "balance", armature entries, single
// controls), read by a hundred-player table built once from the client's section. The input
// picks one entry of the section and a few edits inside it: a value somewhere in it becomes a
// text, a number, a point, a size, a flag or an empty dictionary, gains a key the layout uses
// elsewhere, or goes. The table reads that entry again, as its build did, then gets the
// client's entry back. An input may ask for more, each at most once in so many inputs so the
// rest stay quick: a round on the table (betting, a deal opened at once, a drawn frame, a
// settlement, the history, the banker queue), or a whole table built from the edited section
// (or from an empty one) and taken apart. Picture names are replaced by an in-memory texture and
// armature and font files are dropped, so no file named by the input is read.
//
// Input: [entry] [asks], then edits taken by a FuzzedDataProvider: [depth] [path...] [what] [key]
// [value]. The edits after the first stay inside the child of the entry the first touched,
// unless the asks let them go anywhere in it.
// The harness, and the standard library and other inline code it brings in, carry no
// coverage: an input's features are the table's own branches, and libFuzzer's bookkeeping per
// input stays small.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include <fuzzer/FuzzedDataProvider.h>

#include "LButton.h"
#include "LListView.h"
#include "LSpriteEngine.h"
#include "LayoutMisses.h"
#include "Packets/AllPackets.h"
#include "Table/SceneGame.h"
#include "Table100/ScenePlay2.h"
#include "UIConfig.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Value.h"
#include "LayoutEdit.h"
#include "LayoutFuzz.h"
// An input re-reads one entry: a few hundred small allocations.
#include "SmallQuarantine.h"

namespace {
// Short enough for a string to hold in place: the readers copy picture names all the time.
const char* const kPicture = "fuzz/g100.png";
const char* const kSection = "game100";
constexpr unsigned kRoundEvery = 256;
constexpr unsigned kWholeEvery = 65536;
constexpr int kMaxEdits = 4;
// The asks bits of an input whose edits may be anywhere in its entry (one in four).
constexpr uint8_t kAnywhere = 0x0C;

const fuzzsupport::LayoutFiles kFiles{
    kPicture,
    {"filename", "filename9", "filedown", "upfile", "downfile", "number", "someonePath", "sBackFile0", "sBackFile1"},
    {"sJson", "sPlist", "sPng", "fontName", "fontname", "bgm", "sound", "hwinfont", "hlostfont", "winFnt", "lostFnt"},
    nullptr};

bool isPictureKey(const std::string& key) {
    static const std::unordered_set<std::string> keys(kFiles.pictures.begin(), kFiles.pictures.end());
    return keys.count(key) != 0;
}

bool isDroppedKey(const std::string& key) {
    static const std::unordered_set<std::string> keys(kFiles.dropped.begin(), kFiles.dropped.end());
    return keys.count(key) != 0;
}

// The client's own section with its files rewritten as an input's would be.
const engine::Value& clientSection() {
    static const engine::Value section = fuzzsupport::clientSectionCopy(kSection, kFiles);
    return section;
}

void collectKeys(const engine::ValueMap& map, std::set<std::string>& keys) {
    for (const auto& entry : map) {
        if (!isDroppedKey(entry.first)) keys.insert(entry.first);
        if (entry.second.getType() == engine::Value::Type::MAP) collectKeys(entry.second.asValueMap(), keys);
    }
}

// The section's entries and every key its dictionaries use, sorted, so a byte names the same
// one in every run.
const std::vector<std::string>& entryNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : clientSection().asValueMap()) out.push_back(entry.first);
        std::sort(out.begin(), out.end());
        return out;
    }();
    return names;
}

const std::vector<std::string>& layoutKeys() {
    static const std::vector<std::string> keys = [] {
        std::set<std::string> all;
        collectKeys(clientSection().asValueMap(), all);
        return std::vector<std::string>(all.begin(), all.end());
    }();
    return keys;
}

// The keys of each dictionary of the client's section in the layout, sorted once, so a byte
// names the same key in every run (the maps are the same objects for the whole run: edits are
// put back into them). A dictionary an edit made has none: it takes keys from layoutKeys().
struct KeyList {
    std::vector<std::string> keys;
    std::vector<std::string> dictionaries;  // the keys holding one
};
using KeyLists = std::unordered_map<const engine::ValueMap*, KeyList>;
KeyLists& keyLists() {
    static KeyLists lists;
    return lists;
}

void listKeys(const engine::ValueMap& map) {
    KeyList& list = keyLists()[&map];
    for (const auto& entry : map) {
        list.keys.push_back(entry.first);
        if (entry.second.getType() != engine::Value::Type::MAP) continue;
        list.dictionaries.push_back(entry.first);
        listKeys(entry.second.asValueMap());
    }
    std::sort(list.keys.begin(), list.keys.end());
    std::sort(list.dictionaries.begin(), list.dictionaries.end());
}

const KeyList* keysOf(const engine::ValueMap* map) {
    auto it = keyLists().find(map);
    return it == keyLists().end() ? nullptr : &it->second;
}

ScenePlay2* buildTable() {
    ScenePlay2* table = ScenePlay2::create();
    if (!table) return nullptr;
    table->initialize();
    table->openScene();
    return table;
}

void dropTable(ScenePlay2* table) {
    table->closeScene();
    LSpriteEngine::singleton()->deadAll(false);
    table->release();
}

void playRound(ScenePlay2* table) {
    table->m_banker.userId = 7;
    table->m_banker.gold = 100000000;
    table->m_nMaxBet = 1000000;
    for (int i = 0; i < 6; ++i) table->m_chipValues[i] = 100 << i;
    table->setTableState(tsStart);
    table->chipsAction(1, 1, 2);
    table->chipsAction(0, 0, 3);
    table->onBackTouchBegan(nullptr, engine::Vec2(100, 200));
    uint8_t cards[25];
    for (int i = 0; i < 25; ++i) cards[i] = static_cast<uint8_t>(((i % 13) + 1) << 4 | (i % 4));
    table->setCards(cards);
    table->m_nDealTime = 15000;
    table->showCallPoint(0);
    table->visit();
    Packets::SCGameOver100 over;
    over.result = 300;
    table->gameOver(&over);
    table->chipsBalanceAction();
    table->addToHistoryList();
    table->onBtnPageHistoryClick(table->getButton("btnleft"), engine::Vec2());
    table->addToBankerList("a", 5, 0);
    table->delOnBankerList("a", -1);
}

// The shared table as the next input finds it: no chips, hands, history or banker.
void clearRound(ScenePlay2* table) {
    table->clearScene();
    table->m_vHistory.clear();
    if (LListView* history = table->getHistoryList()) history->clean();
    table->m_banker = BANKERINFO();
    table->m_nDealStarted = 0;
    table->setTableState(tsIdle);
}

// A value of the section an edit replaced (had) or added (!had), to put back.
struct Replaced {
    engine::ValueMap* map;
    std::string key;
    bool had;
    engine::Value old;
};

engine::Value makeValue(FuzzedDataProvider& in, uint8_t what) {
    char text[64];
    switch (what % 8) {
    case 0:
        return engine::Value(in.ConsumeRandomLengthString(48));
    case 1:
        std::snprintf(text, sizeof text, "{%d,%d}", in.ConsumeIntegral<int16_t>(), in.ConsumeIntegral<int16_t>());
        return engine::Value(std::string(text));
    case 2:
        std::snprintf(text, sizeof text, "{%g,%g}", in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>());
        return engine::Value(std::string(text));
    case 3:
        return engine::Value(std::to_string(in.ConsumeIntegral<int32_t>()));
    case 4:
        return engine::Value(in.ConsumeIntegral<int32_t>());
    case 5:
        return engine::Value(in.ConsumeFloatingPoint<double>());
    case 6:
        return engine::Value(in.ConsumeBool());
    default:
        return engine::Value(engine::ValueMap());
    }
}

// One edit inside entry: walk down a few dictionaries, then set, add or take away one key.
// top is the entry's own key the edit is in (the first step down, or the key set).
void editEntry(FuzzedDataProvider& in, engine::ValueMap& entry, std::vector<Replaced>& undo, std::string& top) {
    engine::ValueMap* map = &entry;
    top.clear();
    for (int depth = in.ConsumeIntegralInRange(0, 4); depth > 0; --depth) {
        const KeyList* list = keysOf(map);
        if (!list || list->dictionaries.empty()) break;
        // An earlier edit of the input may have made it something else.
        auto it = map->find(list->dictionaries[in.ConsumeIntegralInRange<size_t>(0, list->dictionaries.size() - 1)]);
        if (it == map->end() || it->second.getType() != engine::Value::Type::MAP) break;
        if (map == &entry) top = it->first;
        map = &it->second.asValueMap();
    }
    const uint8_t what = in.ConsumeIntegral<uint8_t>();
    std::string key;
    if (what & 0x80) {
        const std::vector<std::string>& keys = layoutKeys();
        if (keys.empty()) return;
        key = keys[in.ConsumeIntegralInRange<size_t>(0, keys.size() - 1)];
    } else {
        const KeyList* list = keysOf(map);
        if (!list || list->keys.empty()) return;
        key = list->keys[in.ConsumeIntegralInRange<size_t>(0, list->keys.size() - 1)];
    }
    if (map == &entry) top = key;
    auto it = map->find(key);
    if (what & 0x40) {
        if (it == map->end()) return;
        undo.push_back({map, key, true, std::move(it->second)});
        map->erase(it);
        return;
    }
    // Files stay the in-memory picture or go, as in the client's section.
    if (isDroppedKey(key)) return;
    engine::Value value = isPictureKey(key) ? engine::Value(kPicture) : makeValue(in, what);
    if (it != map->end()) {
        undo.push_back({map, key, true, std::move(it->second)});
        it->second = std::move(value);
    } else {
        undo.push_back({map, key, false, engine::Value()});
        map->emplace(key, std::move(value));
    }
}

void putBack(std::vector<Replaced>& undo) {
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        if (it->had)
            (*it->map)[it->key] = std::move(it->old);
        else
            it->map->erase(it->key);
    }
    undo.clear();
}

struct Table {
    ScenePlay2* scene = nullptr;
    // The entry the scene holds an input's reading of, read again from the client's when a
    // later input edits another one.
    std::string changed;
    std::string changedChild;  // the one child of it changed, or "" for more
    unsigned sinceRound = kRoundEvery;
    unsigned sinceWhole = kWholeEvery;
};

Table& table() {
    static Table t = [] {
        Table made;
        // The sizes a label mostly asks for opened once (opening all 512 takes longer than the
        // leak checks of the rare other sizes): a size the font cache lacks makes an input
        // leave the cache grown, and libFuzzer then looks for a leak.
        for (int size = 1; size <= 64; ++size) engine::Label::measureText("0", "sans", static_cast<float>(size));
        engine::Label::measureText("0", "sans", 512.f);
        (*UIConfig::sharedDict())[kSection] = clientSection();
        listKeys((*UIConfig::sharedDict())[kSection].asValueMap());
        made.scene = buildTable();
        // The layout's record of misses names no section from here on: the readers' lookups
        // stay the same, without a path made for each of them.
        LayoutMisses::nameRoot(nullptr, "layout");
        return made;
    }();
    return t;
}

// A table of the edited section (or of an empty one), played and taken apart; the shared table
// is made again after it, from the client's section.
void playWholeScene(Table& t, bool empty, std::vector<Replaced>& undo) {
    dropTable(t.scene);
    // The edited maps move with their values, so the edits can still be put back.
    engine::Value kept;
    if (empty) {
        kept = std::move((*UIConfig::sharedDict())[kSection]);
        (*UIConfig::sharedDict())[kSection] = engine::Value(engine::ValueMap());
    }
    if (ScenePlay2* own = buildTable()) {
        playRound(own);
        dropTable(own);
    }
    if (empty) (*UIConfig::sharedDict())[kSection] = std::move(kept);
    putBack(undo);
    t.scene = buildTable();
    t.changed.clear();
    LayoutMisses::nameRoot(nullptr, "layout");
}
}  // namespace

// A layout plays no sound: the sound devices are not probed, which took a good part of the
// start-up. The table, and the hall and the five-seat table a round's table lookups make, are
// made before the fuzzing starts, not by the first inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::setLogSink([](const std::string&) {});
    fuzzsupport::addPlainTexture(kPicture);
    // The hall, the shared windows and the table's other sections take one plain picture each:
    // decoding their files was most of the start-up, and none of them is read here.
    layoutedit::plainLayoutPictures(*UIConfig::sharedDict());
    table();
    SceneGame::singleton();
    fuzzsupport::settle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Table& t = table();
    if (!t.scene || size < 2) return 0;
    ++t.sinceRound;
    ++t.sinceWhole;
    // The entry and the asks lead, where most mutations leave them: the next input mostly
    // edits the same entry, which then needs no reading back.
    const std::vector<std::string>& names = entryNames();
    const std::string& name = names[data[0] % names.size()];
    const uint8_t asks = data[1];
    FuzzedDataProvider in(data + 2, size - 2);

    engine::ValueMap& shared = (*UIConfig::sharedDict())[kSection].asValueMap();
    // Kept with room for an input's edits: no input grows it again.
    static std::vector<Replaced> undo = [] {
        std::vector<Replaced> made;
        made.reserve(2 * kMaxEdits);
        return made;
    }();
    std::string child;
    auto it = shared.find(name);
    if (it != shared.end()) {
        if (it->second.getType() != engine::Value::Type::MAP) {
            // A text entry: the edits give it one value.
            engine::Value value = isPictureKey(name) ? engine::Value(kPicture) : makeValue(in, in.ConsumeIntegral<uint8_t>());
            undo.push_back({&shared, name, true, std::move(it->second)});
            it->second = std::move(value);
        } else {
            // The edits all inside one child of the entry need only that child read again. Most
            // inputs keep theirs there: after the first, the edits go inside the child it
            // touched (none when that is no dictionary). The rest edit anywhere in the entry,
            // and the entry is read whole.
            const bool anywhere = (asks & kAnywhere) == kAnywhere;
            engine::ValueMap& entry = it->second.asValueMap();
            std::string top, inner;
            bool one = true;
            for (int i = 0; i < kMaxEdits && in.remaining_bytes() > 0; ++i) {
                const size_t before = undo.size();
                if (anywhere || child.empty()) {
                    editEntry(in, entry, undo, top);
                } else {
                    auto at = entry.find(child);
                    if (at == entry.end() || at->second.getType() != engine::Value::Type::MAP) break;
                    editEntry(in, at->second.asValueMap(), undo, inner);
                    continue;
                }
                if (undo.size() == before) continue;
                if (child.empty() && one)
                    child = top;
                else if (child != top)
                    one = false;
            }
            if (!one) child.clear();
        }
    }

    if ((asks & 0xF0) == 0xF0 && t.sinceWhole >= kWholeEvery) {
        t.sinceWhole = 0;
        playWholeScene(t, (asks & 0x0F) == 0x0F, undo);
    } else {
        // An input whose edits all missed changes nothing to read; a round still starts from
        // the client's layout.
        const bool round = (asks & 0xF0) == 0x80 && t.sinceRound >= kRoundEvery;
        if (!undo.empty() || round) {
            // What an earlier input changed is read again from the client's entry, unless this
            // input reads all of it anyway.
            if (!t.changed.empty() && (t.changed != name || (!child.empty() && t.changedChild != child)))
                t.scene->rereadLayoutChild(t.changed.c_str(), t.changedChild.empty() ? nullptr : t.changedChild.c_str());
            t.scene->rereadLayoutChild(name.c_str(), child.empty() ? nullptr : child.c_str());
            t.changed = name;
            t.changedChild = child;
        }
        if (round) {
            t.sinceRound = 0;
            playRound(t.scene);
            clearRound(t.scene);
        }
        putBack(undo);
    }
    // The layout's names of the sections looked up go, as settle() does for an installed one.
    fuzzsupport::settle();
    return 0;
}
#pragma clang attribute pop

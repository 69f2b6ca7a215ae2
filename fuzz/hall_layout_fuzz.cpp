// libFuzzer target: a few edits of the client's layout section "hall" read into the hall (bars,
// menu, first-charge offer, decorations, bind-phone panel, game types, wheel, tournaments, room
// list) that was built once from the client's own section. Only the controls whose entries an
// edit changed are read again, inside the content, the wheel, the tournament list and the room
// list by those windows' own hooks. Then the bars are placed when one changed, the panel opened
// and its requests tried when what they use changed, and the client's entries are put back and
// read again into the same controls (the panel's hint text alone: its laid-out caption is kept
// aside meanwhile and put back). An input whose first byte is odd builds a hall from the
// changed section instead and takes it apart again, one such input in 1024 (by a hash of its
// bytes), so the build's own reading (the optional controls, the decorations) stays covered
// without a whole hall per input.
//
// Input: the rebuild byte, then edits of [level, key, kind, payload...] until the bytes run out
// (at most kMaxEdits). Levels are the section's dictionaries, depth first in key order, then the
// dictionaries earlier edits of the input made; after the first edit only the latter. A key byte below 0xC0 picks one of the level's
// own keys (any key for a level without them); 0xC0 and up, with the next byte, one key of the
// sorted list of every key of the section and the keys the readers look for that it lacks. Kinds
// (by the low four bits): erase, text, integer, real, bool (bit 4 its truth), empty dictionary,
// point text, empty array, a level's fields, raw double, rect text, colour text; 12 to 15 short
// texts. Parsing an XML document per input cost more than the reads it fed.
// Every picture key's value an edit gives becomes an in-memory texture (the client's pictures
// are in-memory ones of their own sizes), armature and font files are dropped and every address
// made one the HTTP client refuses, so no file or address named by the input is used.
#include "Hall/SceneHall.h"
#include "Hall/WHallCircular.h"
#include "Hall/WHallContent.h"
#include "Hall/WMatchList.h"
#include "Hall/WOtherGame.h"
#include "Hall/WRoomList.h"
#include "LEditBox.h"
#include "LRichText.h"
#include "LSpriteEngine.h"
#include "LayoutMisses.h"
#include "UIConfig.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"
#include "SmallQuarantine.h"

// The harness counts no edges either: an input's features are the hall's and its controls'.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "SectionEdits.h"

namespace {
const char* const kPicture = "fuzz/hall.png";
// Each changed entry reads its controls twice (the input's value, the client's): one per input
// keeps an input quick. Its edits after the first go into the dictionaries the input made (a
// new or copied control filled in), which read nothing more. An input that builds a hall takes
// edits anywhere, as many as a layout would hold.
constexpr size_t kMaxEdits = 4;
constexpr size_t kMaxRebuildEdits = 64;
constexpr size_t kMaxText = 80;

const fuzzsupport::LayoutFiles kFiles{
    kPicture,
    {"filename", "filename9", "filedown", "upfile", "downfile", "checkedfile", "uncheckfile", "sparkFilename",
     "contentFilename"},
    {"pic", "plist", "ExportJson", "fontName", "fontname", "bgm", "leaf", "sPng", "sPlist", "sJson"},
    [](engine::ValueMap& map) {
        // No request leaves the process: the addresses name no scheme the HTTP client takes.
        for (const char* key : {"url", "authcodeurl"}) {
            auto it = map.find(key);
            if (it != map.end() && it->second.getType() == engine::Value::Type::STRING)
                it->second = engine::Value("fuzz:" + it->second.asString());
        }
    }};

// Keys the hall's readers look for that the client's section lacks (optional controls, fields
// of controls it leaves out, numbered entries past its last).
const char* const kExtraKeys[] = {
    "0", "1", "2", "3", "4", "accCenterSign", "alphaThreshold", "aniShouChong0", "aniShouChong1",
    "aniShouChong2", "aniShouChong3", "animation", "autosize", "boHasFrame", "boShowStencil", "btnGame", "capInsets",
    "center", "checkedfile", "cloud2", "contentFilename", "down", "downUrl", "downurl", "drawImgAndImgDown",
    "filedown", "floating", "gameIconPath", "gametype4", "gametype5", "headPicFrame", "headbg", "highlight", "id",
    "imgRect", "imgright1", "imgtxtname", "inRect", "interval", "layer3", "left", "moveEndPos", "moveTime",
    "moveType", "otherGame", "package", "placeHolder", "requestSalt", "right", "sName", "sparkFilename", "sparkPos",
    "speed3", "stresscolor", "textWidth", "uncheckfile", "update", "ShopUpDown", "boNoCircular", "Firefly",
    "imgSunlight", "imgGameTitle", "btnEntertainment", "count", "stretch", "align", "fontsize", "fontcolor", "pos",
    "size", "filename", "filename9", "url", "authcodeurl", "strhint", "gameid", "name", "icon", "content"};

struct Level {
    engine::ValueMap* map;
    std::vector<std::string> path;           // the keys from the section down to it
    const std::vector<std::string>* own;     // its keys at start-up, sorted (null: none)
};

// One entry an edit changed: the level's path and the key.
struct Change {
    const std::vector<std::string>* path;
    const std::string* key;
    size_t depth() const { return path->size() + 1; }
    const std::string& at(size_t i) const { return i < path->size() ? (*path)[i] : *key; }
};

struct Undo {
    engine::ValueMap* map;
    const std::string* key;
    bool had;
    engine::Value old;
};

struct World {
    engine::ValueMap* section = nullptr;
    std::vector<Level> levels;                    // the section's, fixed after start-up
    std::deque<std::vector<std::string>> ownKeys;  // what Level::own points to
    std::vector<std::string> keys;                // every key, sorted
    std::deque<Level> made;                       // dictionaries this input's edits made
    std::vector<Undo> undo;
    std::vector<Change> changes;
};

World& world() {
    static World w;
    return w;
}

bool same(const std::string& a, const char* b) { return b && a[0] == b[0] && a == b; }

void collect(World& w, engine::ValueMap* map, std::vector<std::string>& path, int depth) {
    std::vector<std::string>& own = w.ownKeys.emplace_back();
    for (auto& kv : *map) own.push_back(kv.first);
    std::sort(own.begin(), own.end());
    w.levels.push_back(Level{map, path, own.empty() ? nullptr : &own});
    if (depth >= 8) return;
    for (const std::string& key : own) {
        engine::Value& v = map->find(key)->second;
        if (v.getType() != engine::Value::Type::MAP) continue;
        path.push_back(key);
        collect(w, &v.asValueMap(), path, depth + 1);
        path.pop_back();
    }
}

// The levels and keys of the section the hall was built from.
void indexSection(World& w, engine::ValueMap* section) {
    w.section = section;
    std::vector<std::string> path;
    collect(w, section, path, 0);
    for (const Level& l : w.levels)
        for (auto& kv : *l.map) w.keys.push_back(kv.first);
    for (const char* k : kExtraKeys) w.keys.emplace_back(k);
    std::sort(w.keys.begin(), w.keys.end());
    w.keys.erase(std::unique(w.keys.begin(), w.keys.end()), w.keys.end());
}

Level& levelAt(World& w, size_t i) { return i < w.levels.size() ? w.levels[i] : w.made[i - w.levels.size()]; }

// The value an edit gives, or false for an edit that is left out.
bool editValue(unsigned kind, uint8_t kindByte, const uint8_t*& data, size_t& size, engine::Value& out,
               const Level*& copyOf) {
    World& w = world();
    switch (kind) {
    case 1: {
        // Longer texts than the client's (the panel's hint is the longest) only lay out more
        // glyphs, which the rich-text target covers.
        size_t n = size ? data[0] % (kMaxText + 1) : 0;
        if (size) ++data, --size;
        n = std::min(n, size);
        out = engine::Value(std::string(reinterpret_cast<const char*>(data), n));
        data += n, size -= n;
        return true;
    }
    case 8: {
        if (!size) return false;
        const size_t count = w.levels.size() + w.made.size();
        // A control's fields: the dictionaries in a level are left out (a window's whole
        // section is too large to copy and read per input; edits fill new ones).
        copyOf = &levelAt(w, data[0] % count);
        ++data, --size;
        engine::ValueMap fields;
        for (const auto& kv : *copyOf->map)
            if (kv.second.getType() != engine::Value::Type::MAP) fields.emplace(kv.first, kv.second);
        out = engine::Value(std::move(fields));
        return true;
    }
    case 9: {
        uint64_t bits = 0;
        for (int i = 0; i < 8 && size; ++i, ++data, --size) bits = (bits << 8) | *data;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        out = engine::Value(d);
        return true;
    }
    case 10:
    case 11: {
        int v[4] = {};
        const int n = kind == 10 ? 4 : 3;
        for (int i = 0; i < n && size; ++i, ++data, --size) v[i] = kind == 10 ? static_cast<int8_t>(*data) * 8 : *data;
        char text[64];
        if (kind == 10) std::snprintf(text, sizeof text, "{{%d,%d},{%d,%d}}", v[0], v[1], v[2], v[3]);
        else std::snprintf(text, sizeof text, "{%d,%d,%d}", v[0], v[1], v[2]);
        out = engine::Value(text);
        return true;
    }
    default:
        // 0 (erase) never comes here; 12 to 15 are texts of the common kinds' form.
        out = layoutedit::editValue(kind > 11 ? 1 : kind, (kindByte & 0x10) != 0, data, size);
        return true;
    }
}

// The rewrites an input's section takes (see kFiles); false leaves the edit out.
bool fixValue(const std::string& key, engine::Value& value) {
    if (kFiles.drops(key)) return false;
    if (kFiles.namesPicture(key)) {
        value = engine::Value(kPicture);
        return true;
    }
    if (value.getType() == engine::Value::Type::MAP) {
        fuzzsupport::sanitiseLayout(value.asValueMap(), kFiles);
    } else if (value.getType() == engine::Value::Type::STRING && (key == "url" || key == "authcodeurl")) {
        value = engine::Value("fuzz:" + value.asString());
    } else if (key == "fontsize") {
        layoutedit::fontSizeWithin(value);
    }
    return true;
}

void set(World& w, engine::ValueMap& map, const std::string& key, bool erase, engine::Value&& value) {
    auto it = map.find(key);
    const bool had = it != map.end();
    w.undo.push_back(Undo{&map, &key, had, had ? std::move(it->second) : engine::Value()});
    if (erase) map.erase(it);
    else if (had) it->second = std::move(value);
    else map.emplace(key, std::move(value));
}

// Applies the input's edits (after its first byte) to the section.
void apply(const uint8_t* data, size_t size, size_t most, bool anywhere) {
    World& w = world();
    while (size >= 3 && w.changes.size() < most) {
        if (!anywhere && !w.changes.empty() && w.made.empty()) break;
        const size_t count = w.levels.size() + w.made.size();
        Level& level = anywhere || w.changes.empty() ? levelAt(w, data[0] % count) : w.made[data[0] % w.made.size()];
        const std::string* key;
        if (data[1] < 0xC0 && level.own) {
            key = &(*level.own)[data[1] % level.own->size()];
            data += 2, size -= 2;
        } else if (data[1] < 0xC0) {
            key = &w.keys[data[1] % w.keys.size()];
            data += 2, size -= 2;
        } else {
            key = &w.keys[(size_t(data[1] & 0x3F) << 8 | data[2]) % w.keys.size()];
            data += 3, size -= 3;
        }
        if (!size) break;
        const uint8_t kindByte = data[0];
        const unsigned kind = kindByte & 0x0F;
        ++data, --size;
        const bool erase = kind == 0;
        engine::Value value;
        const Level* copyOf = nullptr;
        if (!erase && !editValue(kind, kindByte, data, size, value, copyOf)) continue;
        if (erase ? kFiles.drops(*key) : !fixValue(*key, value)) continue;
        if (erase && !level.map->count(*key)) continue;
        set(w, *level.map, *key, erase, std::move(value));
        w.changes.push_back(Change{&level.path, key});
        // A dictionary the edit put there takes edits of its own.
        if (!erase && (kind == 5 || kind == 8)) {
            engine::Value& made = level.map->find(*key)->second;
            if (made.getType() == engine::Value::Type::MAP) {
                std::vector<std::string> path = level.path;
                path.push_back(*key);
                w.made.push_back(Level{&made.asValueMap(), std::move(path), copyOf ? copyOf->own : nullptr});
            }
        }
    }
}

void restore() {
    World& w = world();
    while (!w.undo.empty()) {
        Undo& u = w.undo.back();
        if (u.had) (*u.map)[*u.key] = std::move(u.old);
        else u.map->erase(*u.key);
        w.undo.pop_back();
    }
}

// Whether an edit changed the entry of the section named key or anything in it.
bool touched(const char* key) {
    for (const Change& c : world().changes)
        if (same(c.at(0), key)) return true;
    return false;
}

// The windows that read their own entries again by their hooks.
bool hooked(const std::string& top) {
    return same(top, "hallContent") || same(top, "roomlist") || same(top, "hallCircular") || same(top, "matchlist") ||
           same(top, "gamelist");
}

// For the hook of the window of entry top: the window's entry key (sub null), or key in its
// entry sub, met a change.
bool windowChanged(const char* top, const char* sub, const char* key) {
    for (const Change& c : world().changes) {
        if (!same(c.at(0), top)) continue;
        if (c.depth() == 1) return true;
        if (!sub) {
            // Without a key: the window's own fields.
            if (key ? same(c.at(1), key) : c.depth() == 2) return true;
        } else if (same(c.at(1), sub) && (c.depth() == 2 || (key ? same(c.at(2), key) : c.depth() == 3))) {
            // Without a key: the fields of the entry sub itself.
            return true;
        }
    }
    return false;
}

// Whether the hall's kept reads meet a change at all, and whether the read of its entry does:
// the reads the windows' hooks leave read only their own fields (and the panels' controls
// theirs).
bool readsChange(const Change& c) { return !hooked(c.at(0)) && c.depth() <= 3; }
bool readsTop(const Change& c) { return c.depth() < 3; }

void reread(SceneHall* hall) {
    // Each change once: one whose reads another change's take in is left to that one.
    const std::vector<Change>& changes = world().changes;
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        if (!readsChange(c)) continue;
        const std::string* sub = c.depth() > 1 ? &c.at(1) : nullptr;
        bool met = false;
        for (size_t j = 0; j < changes.size() && !met; ++j) {
            const Change& o = changes[j];
            if (j == i || !readsChange(o) || o.at(0) != c.at(0)) continue;
            if (o.depth() == 1) met = sub || j < i;
            else if (sub && o.at(1) == *sub) met = readsTop(o) == readsTop(c) ? j < i : readsTop(o);
        }
        if (!met) hall->rereadLayoutUnder(c.at(0).c_str(), sub ? sub->c_str() : nullptr, readsTop(c));
    }
    engine::ValueMap* section = world().section;
    if (touched("hallContent"))
        if (WHallContent* content = hall->getHallContent())
            content->rereadLayout(section, "hallContent",
                                  [](const char* sub, const char* key) { return windowChanged("hallContent", sub, key); });
    if (touched("roomlist"))
        if (WRoomList* rooms = hall->getRoomList())
            rooms->rereadLayout(section, "roomlist",
                                [](const char* sub, const char* key) { return windowChanged("roomlist", sub, key); });
    if (touched("matchlist"))
        if (WMatchList* matches = hall->getMatchList())
            matches->rereadLayout(section, "matchlist",
                                  [](const char* sub, const char* key) { return windowChanged("matchlist", sub, key); });
    if (touched("gamelist"))
        if (WOtherGame* games = hall->getOtherGame())
            games->rereadLayout(section, "gamelist",
                                [](const char* sub, const char* key) { return windowChanged("gamelist", sub, key); });
    if (touched("hallCircular"))
        if (WHallCircular* wheel = hall->getCircular())
            wheel->rereadLayout(section, "hallCircular", [](const char* sub, const char* key) {
                return windowChanged("hallCircular", sub, key);
            });
}

// The bars' places from their sizes; the animation after it moves them between the homes of
// the build, which no input changes (the build's input runs it, see exercise()).
void enter(SceneHall* scene) { scene->showEnterAct(0); }

void bind(SceneHall* scene) {
    scene->onBtnBindClick(nullptr, engine::Vec2());
    scene->getPhoneBox()->setInputText("13800138000");
    scene->getCodeBox()->setInputText("123456");
    scene->HttpRequest(0);
    scene->HttpRequest(1);
}

void exercise(SceneHall* scene) {
    scene->showEnterAct(1);
    bind(scene);
}

// What of the panel's calls meets a change: 2 opening it (the labels and boxes it fills, the
// button the code label centres on, or the whole panel), 1 only the requests (their
// addresses), 0 none.
int bindChanged() {
    int met = 0;
    for (const Change& c : world().changes) {
        if (!same(c.at(0), "wBindPhone")) continue;
        if (c.depth() == 1) return 2;
        for (const char* key : {"edBox", "lbophint", "lbauthcode", "btnAuthCode", "lbaccount"})
            if (same(c.at(1), key)) return 2;
        if (same(c.at(1), "url") || same(c.at(1), "authcodeurl")) met = 1;
    }
    return met;
}

// Whether every change is of the panel's hint text (or in a dictionary put there): its only
// read is the rich text's caption.
bool onlyHintText() {
    for (const Change& c : world().changes)
        if (c.depth() < 2 || !same(c.at(0), "wBindPhone") || !same(c.at(1), "strhint")) return false;
    return !world().changes.empty();
}

// Where the hint's caption of the client's text waits while an input's text is laid out.
LRichText& hintAside() {
    // Its creation reference keeps it for the process.
    static LRichText* aside = LRichText::create();
    return *aside;
}

// The size of the client's picture of that name: its "_WxH" suffix, else the size of the
// control naming it, else none.
bool pictureSize(const std::string& name, const engine::ValueMap& control, int& w, int& h) {
    const size_t x = name.rfind('x'), bar = name.rfind('_'), dot = name.rfind('.');
    if (bar != std::string::npos && x != std::string::npos && dot != std::string::npos && bar < x && x < dot &&
        std::sscanf(name.c_str() + bar + 1, "%dx%d.", &w, &h) == 2)
        return w > 0 && h > 0 && w <= 2048 && h <= 2048;
    auto size = control.find("size");
    if (size == control.end() || size->second.getType() != engine::Value::Type::STRING) return false;
    return std::sscanf(size->second.asString().c_str(), "{%d,%d}", &w, &h) == 2 && w > 0 && h > 0 && w <= 2048 &&
           h <= 2048;
}

// Every picture the client's section names, as a plain in-memory picture of the size the
// client's one has: the windows lay themselves out as the client's do (the hall content's
// layers tile its width: a small picture made hundreds of tiles), and no file is decoded.
void clientPictures(const engine::ValueMap& map, int depth = 0) {
    if (depth > 32) return;
    static std::vector<std::pair<std::pair<int, int>, engine::Texture*>> made;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const auto& [key, value] : map) {
        if (value.getType() == engine::Value::Type::MAP) {
            clientPictures(value.asValueMap(), depth + 1);
            continue;
        }
        if (!kFiles.namesPicture(key) || value.getType() != engine::Value::Type::STRING) continue;
        const std::string& name = value.asString();
        if (name.empty() || cache->getTextureForKey(name)) continue;
        int w = 16, h = 16;
        if (!pictureSize(name, map, w, h)) w = h = 16;
        // The widths are what the layouts tile and align by; low pictures are quicker to make.
        h = std::min(h, 64);
        engine::Texture* t = nullptr;
        for (auto& m : made)
            if (m.first == std::make_pair(w, h)) t = m.second;
        if (!t) {
            std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0xFF);
            t = engine::Texture::createWithRGBA(rgba.data(), w, h);
            t->retain();
            made.emplace_back(std::make_pair(w, h), t);
        }
        cache->addTexture(name, t);
    }
}

// The hall the inputs read into, built from the client's section with its armature and font
// files dropped and its addresses rewritten as an input's are; its pictures are in memory.
SceneHall* buildHall() {
    // The other windows the hall builds are the client's own, read from one in-memory picture.
    for (auto& [name, section] : *UIConfig::sharedDict())
        if (name != "hall" && section.getType() == engine::Value::Type::MAP)
            fuzzsupport::plainSinglePictures(section.asValueMap(), kPicture);
    const fuzzsupport::LayoutFiles clientFiles{kPicture, {}, kFiles.dropped, kFiles.more};
    (*UIConfig::sharedDict())["hall"] = fuzzsupport::clientSectionCopy("hall", clientFiles);
    clientPictures((*UIConfig::sharedDict())["hall"].asValueMap());
    indexSection(world(), &(*UIConfig::sharedDict())["hall"].asValueMap());
    return SceneHall::singleton();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    static bool texture = (fuzzsupport::addPlainTexture(kPicture), layoutedit::openFontSizes(), true);
    (void)texture;
    if (size < 4) return 0;
    // Built with the first input read, so the first build's reading counts among what the
    // inputs reach.
    static SceneHall* hall = [] {
        SceneHall* h = buildHall();
        if (h) exercise(h);
        // The layout goes unnamed: the record of misses would name every section an input's
        // reads meet, a string each, and forget them again after each input.
        LayoutMisses::nameRoot(nullptr, "layout");
        return h;
    }();
    if (!hall) return 0;
    World& w = world();
    w.changes.clear();
    w.made.clear();
    const bool rebuild = (data[0] & 1) && fuzzsupport::SectionEdits::hashOf(data, size) % 1024 == 0;
    apply(data + 1, size - 1, rebuild ? kMaxRebuildEdits : kMaxEdits, rebuild);
    if (rebuild) {
        // A hall of the changed section, then the shared one again as the others read into it.
        hall->finalize();
        if (SceneHall* own = SceneHall::singleton()) {
            exercise(own);
            own->finalize();
        }
        restore();
        // As after the first build: the panel's boxes hold their numbers.
        hall = SceneHall::singleton();
        if (hall) exercise(hall);
    } else if (!w.changes.empty()) {
        // The client's laid-out hint goes aside for an input that changes only its text and
        // comes back after it: the same caption laid out again would add nothing per input.
        LRichText* hint = onlyHintText() ? hall->getBindText() : nullptr;
        if (hint) hint->swapCaption(hintAside());
        reread(hall);
        // What the calls read of the layout: the bars' sizes, the panel and its addresses.
        for (const char* key : {"bgAccCenter", "bgdown", "quickStartTree", "hallContent", "Ani"})
            if (touched(key)) {
                enter(hall);
                break;
            }
        // The boxes hold the numbers of the build's input (exercise()) or an earlier one's.
        if (int met = bindChanged(); met == 2) {
            bind(hall);
        } else if (met == 1) {
            hall->HttpRequest(0);
            hall->HttpRequest(1);
        }
        restore();
        if (hint) hint->swapCaption(hintAside());
        else reread(hall);
    } else {
        restore();
    }
    // The dictionaries the edits made (their paths) go with the input: kept to the next one,
    // every input that made one ended with more allocations than frees and was run again for
    // the leak check.
    w.made.clear();
    w.changes.clear();
    fuzzsupport::settle();
    return 0;
}
#pragma clang attribute pop

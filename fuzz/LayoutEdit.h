#pragma once
// Layout inputs as a few edits of a layout built once, for readers whose sections are large:
// parsing an XML plist per input costs far more than the read it feeds. A reader's sections
// are read with the input's edits in place and with only the parts (the sections' entries that
// are dictionaries) the edits touch, plus one the input picks, brought in; the others rest as a
// null value (a missing section to the reader), and everything is put back after.
//
// Input (after the byte a target picks its reader with): a byte picking the extra part (255:
// every part comes in), then edits of [level, key, kind, payload...] until the bytes run out (at
// most kMaxEdits). Levels are the dictionaries under the reader's sections, depth first in key
// order; keys come from one sorted list of every key the base holds and the extra keys a target
// names. Kinds: erase, text, integer, real, bool, empty dictionary, point text, empty array.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/Label.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"

namespace layoutedit {

constexpr size_t kMaxEdits = 16;
constexpr size_t kMaxText = 48;

// The next four bytes (fewer at the end), high byte first.
inline uint32_t take32(const uint8_t*& data, size_t& size) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && size; ++i, ++data, --size) v = (v << 8) | *data;
    return v;
}

// An edit's value of the given kind, its payload taken from data: 1 a text, 2 an integer, 3 a
// real, 4 the bool truth, 5 an empty dictionary, 6 a point text, 7 an empty array; any other
// kind is the empty value.
inline engine::Value editValue(unsigned kind, bool truth, const uint8_t*& data, size_t& size) {
    switch (kind) {
    case 1: {
        size_t n = size ? std::min<size_t>(data[0], kMaxText) : 0;
        if (size) ++data, --size;
        n = std::min(n, size);
        engine::Value text(std::string(reinterpret_cast<const char*>(data), n));
        data += n, size -= n;
        return text;
    }
    case 2: return engine::Value(static_cast<int>(take32(data, size)));
    case 3: return engine::Value(static_cast<double>(static_cast<int32_t>(take32(data, size))) / 256.0);
    case 4: return engine::Value(truth);
    case 5: return engine::Value(engine::ValueMap());
    case 6: {
        // A point or size text, the form most layout values take.
        int a = size ? static_cast<int8_t>(data[0]) * 8 : 0;
        if (size) ++data, --size;
        int b = size ? static_cast<int8_t>(data[0]) * 8 : 0;
        if (size) ++data, --size;
        char text[32];
        std::snprintf(text, sizeof text, "{%d,%d}", a, b);
        return engine::Value(text);
    }
    case 7: return engine::Value(engine::ValueVector());
    default: return engine::Value();
    }
}

// A text value of an edit: the key it goes under and the value, which a target may rewrite (a
// picture key's text becomes the in-memory picture); false drops the edit.
using Fix = std::function<bool(const std::string& key, engine::Value& value)>;

class Reader {
public:
    // The reader's sections (dictionaries of the base, which must outlive the reader).
    explicit Reader(std::vector<engine::ValueMap*> sections) : sections_(std::move(sections)) {
        for (engine::ValueMap* s : sections_) {
            collect(s, -1, 0);
            std::vector<const std::string*> names;
            for (auto& kv : *s)
                if (kv.second.getType() == engine::Value::Type::MAP) names.push_back(&kv.first);
            std::sort(names.begin(), names.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
            for (const std::string* n : names) parts_.push_back(Part{s, *n, engine::Value()});
        }
        // Levels under a part carry its index: recollect with the parts known.
        levels_.clear();
        for (engine::ValueMap* s : sections_) collect(s, -1, 0);
        // Parts rest out of their sections; an input brings in the ones it reads.
        for (Part& p : parts_) std::swap(p.owner->find(p.key)->second, p.stash);
    }

    std::vector<engine::ValueMap*> sections_;
    struct Level {
        engine::ValueMap* map;
        int part;
    };
    struct Part {
        engine::ValueMap* owner;
        std::string key;  // a copy: an edit may erase the entry
        engine::Value stash;
    };
    std::vector<Level> levels_;
    std::vector<Part> parts_;

private:
    int partOf(engine::ValueMap* owner, const std::string& key) const {
        for (size_t i = 0; i < parts_.size(); ++i)
            if (parts_[i].owner == owner && parts_[i].key == key) return static_cast<int>(i);
        return -1;
    }

    void collect(engine::ValueMap* map, int part, int depth) {
        levels_.push_back(Level{map, part});
        if (depth >= 8) return;
        std::vector<std::pair<const std::string*, engine::ValueMap*>> subs;
        for (auto& kv : *map)
            if (kv.second.getType() == engine::Value::Type::MAP) subs.emplace_back(&kv.first, &kv.second.asValueMap());
        std::sort(subs.begin(), subs.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
        for (auto& sub : subs) collect(sub.second, part >= 0 ? part : partOf(map, *sub.first), depth + 1);
    }
};

class Editor {
public:
    // Every key of the base levels of the readers, and the extra ones, one sorted list.
    void addKeys(const Reader& r) {
        for (const Reader::Level& l : r.levels_)
            for (auto& kv : *l.map) keys_.push_back(kv.first);
        tidyKeys();
    }
    void addKeys(std::initializer_list<const char*> extra) {
        for (const char* k : extra) keys_.emplace_back(k);
        tidyKeys();
    }
    size_t keyCount() const { return keys_.size(); }
    // The i-th key of the sorted list (an edit's key refers to one of these).
    const std::string& key(size_t i) const { return keys_[i]; }
    // f(key) for each of the editor's keys, in key order: what a target does per key, worked out
    // once instead of per edit.
    template <class F>
    auto perKey(F f) const -> std::vector<decltype(f(std::string()))> {
        std::vector<decltype(f(std::string()))> made;
        made.reserve(keys_.size());
        for (const std::string& k : keys_) made.push_back(f(k));
        return made;
    }
    // Where key stands among the editor's keys when it is one of them (the edits hand out
    // references to them), or keyCount(): a table per key is then indexed without a compare.
    size_t ownKeyIndex(const std::string& key) const {
        const std::string* first = keys_.data();
        const bool own = !keys_.empty() && std::less_equal<const std::string*>()(first, &key) &&
                         std::less<const std::string*>()(&key, first + keys_.size());
        return own ? static_cast<size_t>(&key - first) : keys_.size();
    }

    // The keys that name a picture somewhere in the base (a text ending in ".png" or ".jpg"):
    // an edit's text under one would be looked up as a picture, and every name the cache has not
    // got leaves it a placeholder for good.
    void addPictureKeys(const Reader& r) {
        for (const Reader::Level& l : r.levels_)
            for (auto& kv : *l.map) {
                if (kv.second.getType() != engine::Value::Type::STRING) continue;
                const std::string v = kv.second.asString();
                if (endsWith(v, ".png") || endsWith(v, ".jpg")) pictureKeys_.push_back(kv.first);
            }
        std::sort(pictureKeys_.begin(), pictureKeys_.end());
        pictureKeys_.erase(std::unique(pictureKeys_.begin(), pictureKeys_.end()), pictureKeys_.end());
    }
    bool isPictureKey(const std::string& key) const {
        return std::binary_search(pictureKeys_.begin(), pictureKeys_.end(), key);
    }
    static bool endsWith(const std::string& s, const char* tail) {
        const size_t n = std::strlen(tail);
        return s.size() > n && s.compare(s.size() - n, n, tail) == 0;
    }

    // Brings in the parts the input reads and applies its edits.
    // everyPart: no part byte, every part comes in (for small sections).
    void apply(Reader& r, const uint8_t* data, size_t size, const Fix& fix, bool everyPart = false) {
        reader_ = &r;
        live_.assign(r.parts_.size(), everyPart);
        if (size > 0 && !everyPart) {
            if (data[0] == 255) live_.assign(r.parts_.size(), true);
            else if (!r.parts_.empty() && data[0] % (r.parts_.size() + 1) < r.parts_.size())
                live_[data[0] % (r.parts_.size() + 1)] = true;
            ++data, --size;
        }
        pending_.clear();
        while (size >= 3 && pending_.size() < kMaxEdits && !r.levels_.empty() && !keys_.empty()) {
            Pending e = nextEdit(r, data, size);
            if (!e.erase && fix && !fix(*e.key, e.value)) continue;
            if (e.level->part >= 0) live_[static_cast<size_t>(e.level->part)] = true;
            for (size_t i = 0; i < r.parts_.size(); ++i)
                if (r.parts_[i].owner == e.level->map && r.parts_[i].key == *e.key) live_[i] = true;
            pending_.push_back(std::move(e));
        }
        bringInAndEdit(r);
    }

    // Puts the base back as it was before apply().
    void restore() {
        if (!reader_) return;
        while (!undo_.empty()) {
            Undo& u = undo_.back();
            if (u.had) {
                (*u.map)[*u.key] = std::move(u.old);
            } else {
                u.map->erase(*u.key);
            }
            undo_.pop_back();
        }
        for (size_t i : swapped_) {
            Reader::Part& p = reader_->parts_[i];
            std::swap(p.owner->find(p.key)->second, p.stash);
        }
        swapped_.clear();
        reader_ = nullptr;
    }

    // Each edit of the last apply(): the part (an index of the reader's parts_) it went into, or
    // -1 for an edit of a section's own entries, the dictionary it edited and its key. For a
    // target that reads again only what changed.
    struct Edited {
        int part;
        const engine::ValueMap* map;
        const std::string* key;
    };
    std::vector<Edited> edited() const {
        std::vector<Edited> out;
        for (const Pending& e : pending_) out.push_back(Edited{e.level->part, e.level->map, e.key});
        return out;
    }
    // Whether the last apply() brought in the part (an index of the reader's parts_).
    bool partIn(size_t part) const { return part < live_.size() && live_[part]; }
    // Between apply() and restore(): whether an edit changed an entry of map itself (not of a
    // dictionary under it).
    bool editedIn(const engine::ValueMap* map) const {
        for (const Undo& u : undo_)
            if (u.map == map) return true;
        return false;
    }
    // edited() without a new list per input: the editor's own, valid until the next apply().
    const std::vector<Edited>& editedList() {
        editedList_.clear();
        editedList_.reserve(kMaxEdits);
        for (const Pending& e : pending_) editedList_.push_back(Edited{e.level->part, e.level->map, e.key});
        return editedList_;
    }

    // As apply(), but the input's edits reach at most maxParts parts (the picked one counts): an
    // edit that would bring in another is dropped. For readers that read each part alone, where
    // edits spread over many parts cost time per input and add no paths.
    void applyInParts(Reader& r, const uint8_t* data, size_t size, const Fix& fix, size_t maxParts) {
        size_t in = startInParts(r, data, size, maxParts);
        auto bring = [&](size_t i) {
            if (!live_[i]) live_[i] = true, ++in;
        };
        while (size >= 3 && pending_.size() < kMaxEdits && !r.levels_.empty() && !keys_.empty()) {
            Pending e = nextEdit(r, data, size);
            if (!e.erase && fix && !fix(*e.key, e.value)) continue;
            // The parts this edit brings in: the one its level is under, one its key names.
            size_t named = r.parts_.size();
            for (size_t i = 0; i < r.parts_.size() && named == r.parts_.size(); ++i)
                if (r.parts_[i].owner == e.level->map && r.parts_[i].key == *e.key) named = i;
            size_t extra = 0;
            if (e.level->part >= 0 && !live_[static_cast<size_t>(e.level->part)]) ++extra;
            if (named < r.parts_.size() && !live_[named] && static_cast<int>(named) != e.level->part) ++extra;
            if (in + extra > maxParts) continue;
            if (e.level->part >= 0) bring(static_cast<size_t>(e.level->part));
            if (named < r.parts_.size()) bring(named);
            pending_.push_back(std::move(e));
        }
        bringInAndEdit(r);
    }

    // applyInParts with the same edits kept and dropped, cheaper for long inputs of which most
    // edits are dropped: an edit's parts are checked before its value is made or fixed (a dropped
    // one only skips its bytes), and the part a section-level edit's key names comes from a
    // table made once per reader instead of a compare with every part's key.
    void applyInPartsQuick(Reader& r, const uint8_t* data, size_t size, const Fix& fix, size_t maxParts) {
        size_t in = startInParts(r, data, size, maxParts);
        auto bring = [&](size_t i) {
            if (!live_[i]) live_[i] = true, ++in;
        };
        const std::vector<int>& named = partsNamed(r);
        while (size >= 3 && pending_.size() < kMaxEdits && !r.levels_.empty() && !keys_.empty()) {
            const Reader::Level* level = &r.levels_[data[0] % r.levels_.size()];
            const size_t keyAt = data[1] % keys_.size();
            const uint8_t kind = data[2];
            data += 3, size -= 3;
            size_t part = r.parts_.size();
            for (size_t s = 0; s < r.sections_.size(); ++s)
                if (r.sections_[s] == level->map) {
                    const int n = named[s * keys_.size() + keyAt];
                    if (n >= 0) part = static_cast<size_t>(n);
                    break;
                }
            size_t extra = 0;
            if (level->part >= 0 && !live_[static_cast<size_t>(level->part)]) ++extra;
            if (part < r.parts_.size() && !live_[part] && static_cast<int>(part) != level->part) ++extra;
            if (in + extra > maxParts) {
                if (kind % 8 != 0) skipValue(kind % 8, data, size);
                continue;
            }
            Pending e{level, &keys_[keyAt], kind % 8 == 0, engine::Value()};
            if (!e.erase) {
                e.value = editValue(kind % 8, (kind & 8) != 0, data, size);
                if (fix && !fix(*e.key, e.value)) continue;
            }
            if (level->part >= 0) bring(static_cast<size_t>(level->part));
            if (part < r.parts_.size()) bring(part);
            pending_.push_back(std::move(e));
        }
        bringInAndEdit(r);
    }

    // As apply() with every part in, for a reader whose parts stay in their sections (see
    // keepPartsIn()): nothing is swapped in or out per input, restore() only undoes the edits.
    void applyWithPartsIn(Reader& r, const uint8_t* data, size_t size, const Fix& fix) {
        reader_ = &r;
        live_.assign(r.parts_.size(), true);
        pending_.clear();
        while (size >= 3 && pending_.size() < kMaxEdits && !r.levels_.empty() && !keys_.empty()) {
            Pending e = nextEdit(r, data, size);
            if (!e.erase && fix && !fix(*e.key, e.value)) continue;
            pending_.push_back(std::move(e));
        }
        for (Pending& e : pending_) set(*e.level->map, *e.key, e.erase, std::move(e.value));
    }

    // applyWithPartsIn, but an edit goes in only if keep(level, key) says so (asked before its
    // value is made; a dropped one only skips its bytes). For a target whose controls each read
    // their own entries alone: edits spread over several controls cost a read each and add no
    // paths.
    void applyWithPartsInKept(Reader& r, const uint8_t* data, size_t size, const Fix& fix,
                              bool (*keep)(const engine::ValueMap*, const std::string*)) {
        reader_ = &r;
        live_.assign(r.parts_.size(), true);
        pending_.clear();
        while (size >= 3 && pending_.size() < kMaxEdits && !r.levels_.empty() && !keys_.empty()) {
            const Reader::Level* level = &r.levels_[data[0] % r.levels_.size()];
            const std::string* key = &keys_[data[1] % keys_.size()];
            const uint8_t kind = data[2];
            data += 3, size -= 3;
            if (keep && !keep(level->map, key)) {
                if (kind % 8 != 0) skipValue(kind % 8, data, size);
                continue;
            }
            Pending e{level, key, kind % 8 == 0, engine::Value()};
            if (!e.erase) {
                e.value = editValue(kind % 8, (kind & 8) != 0, data, size);
                if (fix && !fix(*e.key, e.value)) continue;
            }
            pending_.push_back(std::move(e));
        }
        for (Pending& e : pending_) set(*e.level->map, *e.key, e.erase, std::move(e.value));
    }

private:
    // What applyInParts and applyInPartsQuick start with: no part in but the one the first byte
    // picks (255: every part), that byte taken, no edit pending. Returns the parts brought in.
    size_t startInParts(Reader& r, const uint8_t*& data, size_t& size, size_t maxParts) {
        reader_ = &r;
        live_.assign(r.parts_.size(), false);
        pending_.clear();
        if (size == 0) return 0;
        size_t in = 0;
        if (data[0] == 255) {
            live_.assign(r.parts_.size(), true);
            in = r.parts_.size();
        } else if (!r.parts_.empty() && data[0] % (r.parts_.size() + 1) < r.parts_.size() && maxParts > 0) {
            live_[data[0] % (r.parts_.size() + 1)] = true;
            in = 1;
        }
        ++data, --size;
        return in;
    }

    // The bytes editValue would take for an edit of that kind, passed over.
    static void skipValue(unsigned kind, const uint8_t*& data, size_t& size) {
        size_t n = 0;
        if (kind == 1) n = size ? 1 + std::min<size_t>(data[0], kMaxText) : 0;
        else if (kind == 2 || kind == 3) n = 4;
        else if (kind == 6) n = 2;
        n = std::min(n, size);
        data += n, size -= n;
    }

    // For each section of r (in sections_ order) and each key: the part that key names there,
    // or -1.
    const std::vector<int>& partsNamed(const Reader& r) {
        // Made again if keys came in since (addKeys only adds).
        for (auto& made : partsNamed_)
            if (made.first == &r) {
                if (made.second.size() == r.sections_.size() * keys_.size()) return made.second;
                made.first = nullptr;
            }
        std::vector<int> table(r.sections_.size() * keys_.size(), -1);
        for (size_t i = 0; i < r.parts_.size(); ++i)
            for (size_t s = 0; s < r.sections_.size(); ++s) {
                if (r.sections_[s] != r.parts_[i].owner) continue;
                auto k = std::lower_bound(keys_.begin(), keys_.end(), r.parts_[i].key);
                if (k != keys_.end() && *k == r.parts_[i].key) {
                    int& slot = table[s * keys_.size() + static_cast<size_t>(k - keys_.begin())];
                    if (slot < 0) slot = static_cast<int>(i);
                }
            }
        partsNamed_.emplace_back(&r, std::move(table));
        return partsNamed_.back().second;
    }
    std::vector<std::pair<const Reader*, std::vector<int>>> partsNamed_;

    struct Undo {
        engine::ValueMap* map;
        const std::string* key;
        bool had;
        engine::Value old;
    };

    void set(engine::ValueMap& map, const std::string& key, bool erase, engine::Value value) {
        auto it = map.find(key);
        const bool had = it != map.end();
        if (erase && !had) return;
        undo_.push_back(Undo{&map, &key, had, had ? std::move(it->second) : engine::Value()});
        if (erase) {
            map.erase(it);
        } else if (had) {
            it->second = std::move(value);
        } else {
            map.emplace(key, std::move(value));
        }
    }

    void tidyKeys() {
        std::sort(keys_.begin(), keys_.end());
        keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    }

    std::vector<std::string> keys_;
    std::vector<std::string> pictureKeys_;
    struct Pending {
        const Reader::Level* level;
        const std::string* key;
        bool erase;
        engine::Value value;
    };

    // The edit the next three bytes (and the value bytes after them) name.
    Pending nextEdit(Reader& r, const uint8_t*& data, size_t& size) {
        Pending e{&r.levels_[data[0] % r.levels_.size()], &keys_[data[1] % keys_.size()], false, engine::Value()};
        const uint8_t kind = data[2];
        data += 3, size -= 3;
        if (kind % 8 == 0) e.erase = true;
        else e.value = editValue(kind % 8, (kind & 8) != 0, data, size);
        return e;
    }

    // The brought-in parts take their kept values, then the pending edits go in.
    void bringInAndEdit(Reader& r) {
        for (size_t i = 0; i < r.parts_.size(); ++i) {
            if (!live_[i]) continue;
            std::swap(r.parts_[i].owner->find(r.parts_[i].key)->second, r.parts_[i].stash);
            swapped_.push_back(i);
        }
        for (Pending& e : pending_) set(*e.level->map, *e.key, e.erase, std::move(e.value));
    }

    std::vector<Undo> undo_;
    std::vector<Pending> pending_;
    std::vector<Edited> editedList_;
    std::vector<size_t> swapped_;
    std::vector<bool> live_;
    Reader* reader_ = nullptr;
};

// Puts the reader's parts back into their sections for good, for Editor::applyWithPartsIn(): a
// reader of a small section whose every part comes in with every input.
inline void keepPartsIn(Reader& r) {
    for (Reader::Part& p : r.parts_) std::swap(p.owner->find(p.key)->second, p.stash);
}

// Every picture file the client's layout names (texts ending in ".png" or ".jpg", at any level)
// put in the texture cache as one plain in-memory picture, before a target builds the scenes
// its readers lean on: those scenes then take no file decoding, which would be most of a short
// run. Names the cache already holds stay as they are.
inline void plainLayoutPictures(const engine::Value& v, engine::Texture* plain, int depth = 0) {
    if (depth > 32) return;
    switch (v.getType()) {
    case engine::Value::Type::MAP:
        for (const auto& kv : v.asValueMap()) plainLayoutPictures(kv.second, plain, depth + 1);
        break;
    case engine::Value::Type::VECTOR:
        for (const engine::Value& item : v.asValueVector()) plainLayoutPictures(item, plain, depth + 1);
        break;
    case engine::Value::Type::STRING: {
        const std::string s = v.asString();
        auto endsWith = [&](const char* tail) {
            const size_t n = std::strlen(tail);
            return s.size() > n && s.compare(s.size() - n, n, tail) == 0;
        };
        engine::TextureCache* cache = engine::TextureCache::getInstance();
        if ((endsWith(".png") || endsWith(".jpg")) && !cache->getTextureForKey(s)) cache->addTexture(s, plain);
        break;
    }
    default:
        break;
    }
}

inline void plainLayoutPictures(const engine::ValueMap& layout) {
    static engine::Texture* plain = [] {
        std::vector<uint8_t> rgba(16 * 16 * 4, 0xFF);
        engine::Texture* t = engine::Texture::createWithRGBA(rgba.data(), 16, 16);
        t->retain();
        return t;
    }();
    for (const auto& kv : layout) plainLayoutPictures(kv.second, plain, 1);
}

// The label font at every size an edit can give (1 to kFontSizes), opened once at start-up: the
// engine keeps each size it opens, so a size first met in an input would grow that cache (and
// have the fuzzer look for a leak after it) and read the font file again.
constexpr int kFontSizes = 64;

inline void openFontSizes() {
    for (int pt = 1; pt <= kFontSizes; ++pt) engine::Label::lineHeight("", static_cast<float>(pt));
}

// A "fontsize" an edit gives, brought into the sizes opened: positive sizes wrap into 1 to
// kFontSizes, others (which the labels ignore) stay.
inline void fontSizeWithin(engine::Value& value) {
    if (value.getType() == engine::Value::Type::MAP || value.getType() == engine::Value::Type::VECTOR) return;
    const int n = value.asInt();
    if (n > kFontSizes) value = engine::Value(1 + (n - 1) % kFontSizes);
}

// The entry key of dict when it is a dictionary, else null (and null for no dict).
inline engine::ValueMap* sectionOf(engine::ValueMap* dict, const char* key) {
    if (!dict) return nullptr;
    auto it = dict->find(key);
    return it != dict->end() && it->second.getType() == engine::Value::Type::MAP ? &it->second.asValueMap() : nullptr;
}
inline engine::ValueMap* sectionOf(engine::ValueMap& dict, const char* key) { return sectionOf(&dict, key); }

}  // namespace layoutedit

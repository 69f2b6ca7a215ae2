#pragma once
// Layout inputs for the campaign windows as a few edits of one part of a window built once from
// the client's section: the window reads again only that part (its rereadLayout), not all of
// itself, and the part is read again from the client's values before an input reads another.
//
// A part is a path in the window's section: an entry the window reads a control from, a
// sub-section holding such entries, or (the empty path) the section's own fields. The parts are
// the ones the window asks about when asked to read nothing.
//
// Input (after the bytes a target picks its window with): [part] then edits of [key, kind,
// payload...] inside the part's entry until the bytes run out (at most kMaxEdits). Keys come
// from one sorted list of every key the windows' sections hold and the extra keys a target
// names. Kinds: erase, text, integer, real, bool, empty dictionary, point text, empty array, and
// (not for the section's own fields) the whole entry erased or made a text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "LayoutReads.h"
#include "engine/Value.h"

// The harness's own code guides nothing: left out of the coverage, an input's features are the
// readers' alone.
#define CAMPAIGN_NO_COVERAGE __attribute__((no_sanitize("coverage")))

namespace campaignparts {

constexpr size_t kMaxEdits = 4;

// Texts compared here, not through memcmp: the fuzzer records every unequal memcmp for its
// mutations, and the reads ask thousands of times an input.
CAMPAIGN_NO_COVERAGE inline int order(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}
CAMPAIGN_NO_COVERAGE inline bool same(const char* a, const char* b) { return order(a, b) == 0; }

// What an edit's value under a key becomes: dropped (file keys), the in-memory picture
// (picture keys), a font size within the ones opened, or itself. Asked once for every key.
enum class Use { kDrop, kPicture, kFontSize, kPlain };
// The window's rereadLayout(holder, name, changed).
using Reread = std::function<void(const LayoutReads::Changed& changed)>;

class Window {
public:
    // holder[name] is the window's section (the client's, kept as it is between inputs).
    CAMPAIGN_NO_COVERAGE Window(engine::ValueMap* holder, const char* name, Reread reread)
        : holder_(holder), name_(name), key_(name), reread_(std::move(reread)) {
        parentsOf(section(), std::string());
        // The asks of a read of nothing, each as a path; then the sub-sections above them.
        std::vector<std::vector<std::string>> asked;
        reread_([&](const char* sub, const char* key) {
            asked.push_back(pathOf(sub, key));
            return false;
        });
        for (const auto& p : asked)
            for (size_t n = 1; n <= p.size(); ++n) add(std::vector<std::string>(p.begin(), p.begin() + n));
        if (std::find(asked.begin(), asked.end(), std::vector<std::string>()) != asked.end()) add({});
        // The sub-sections under each part, for the reads of entries under it.
        for (Part& part : parts_) {
            for (const auto& q : asked) {
                if (q.size() <= part.path.size() + 1 || !std::equal(part.path.begin(), part.path.end(), q.begin())) continue;
                for (size_t i = part.path.size(); i + 1 < q.size(); ++i) part.under.push_back(q[i]);
            }
            std::sort(part.under.begin(), part.under.end());
            part.under.erase(std::unique(part.under.begin(), part.under.end()), part.under.end());
        }
    }

    size_t partCount() const { return parts_.size(); }
    const char* name() const { return name_; }

    CAMPAIGN_NO_COVERAGE engine::ValueMap* section() {
        auto it = holder_->find(key_);
        return it != holder_->end() && it->second.getType() == engine::Value::Type::MAP ? &it->second.asValueMap()
                                                                                        : nullptr;
    }

    // What an input changed in a part: the keys it set in the part's entry and whether the
    // entry itself was replaced (everything under it is read again then).
    struct Change {
        std::vector<const std::string*> keys;
        bool deep = false;
    };

    // Reads part (an index) again with what its entry now holds.
    CAMPAIGN_NO_COVERAGE void read(size_t part, const Change& change) {
        const Part& p = parts_[part];
        reread_([&p, &change](const char* sub, const char* key) { return within(p, change, sub, key); });
    }

    const std::vector<std::string>& part(size_t i) const { return parts_[i].path; }

    // The dictionary at path p of the section, or null.
    CAMPAIGN_NO_COVERAGE engine::ValueMap* entry(const std::vector<std::string>& p) {
        engine::ValueMap* m = section();
        for (const std::string& k : p) {
            if (!m) return nullptr;
            auto it = m->find(k);
            m = it != m->end() && it->second.getType() == engine::Value::Type::MAP ? &it->second.asValueMap() : nullptr;
        }
        return m;
    }
    // The dictionary holding the entry at path p (not the empty path), or null.
    CAMPAIGN_NO_COVERAGE engine::ValueMap* container(const std::vector<std::string>& p) {
        return p.empty() ? nullptr : entry(std::vector<std::string>(p.begin(), p.end() - 1));
    }

private:
    struct Part {
        std::vector<std::string> path;
        std::vector<std::string> under;  // sorted
    };

    // Whether the read of sub/key (see the windows' rereadLayout) meets what change did to
    // part: the part's own read, the reads of the entries its edits set, and with a replaced
    // entry every read under it. Asked for every read of a window: no copies.
    CAMPAIGN_NO_COVERAGE static bool within(const Part& part, const Change& change, const char* sub, const char* key) {
        const std::vector<std::string>& p = part.path;
        if (!key) return p.empty();
        if (!p.empty() && same(p.back().c_str(), key) &&
            (sub ? p.size() >= 2 && same(p[p.size() - 2].c_str(), sub) : p.size() == 1))
            return true;
        const bool inPart = p.empty() ? !sub : sub && same(p.back().c_str(), sub);
        if (inPart)
            for (const std::string* k : change.keys)
                if (same(k->c_str(), key)) return true;
        if (!change.deep || p.empty() || !sub) return false;
        if (inPart) return true;
        for (const std::string& u : part.under)
            if (same(u.c_str(), sub)) return true;
        return false;
    }

    void parentsOf(engine::ValueMap* map, const std::string& parent) {
        if (!map) return;
        for (auto& kv : *map) {
            if (kv.second.getType() != engine::Value::Type::MAP) continue;
            // The first place a name is met stands for it.
            if (parent_.emplace(kv.first, parent).second) parentsOf(&kv.second.asValueMap(), kv.first);
        }
    }
    const std::string& parentOf(const std::string& name) const {
        static const std::string none;
        auto it = parent_.find(name);
        return it == parent_.end() ? none : it->second;
    }
    std::vector<std::string> pathOf(const char* sub, const char* key) {
        if (!key) return {};
        std::vector<std::string> p{key};
        for (std::string s = sub ? sub : ""; !s.empty(); s = parentOf(s)) p.insert(p.begin(), s);
        return p;
    }
    void add(std::vector<std::string> p) {
        for (const Part& q : parts_)
            if (q.path == p) return;
        parts_.push_back(Part{std::move(p), {}});
    }

    engine::ValueMap* holder_;
    const char* name_;
    std::string key_;
    Reread reread_;
    std::vector<Part> parts_;
    std::unordered_map<std::string, std::string> parent_;
};

// Every key of the maps under v (any depth), into keys.
CAMPAIGN_NO_COVERAGE inline void collectKeys(const engine::ValueMap& map, std::vector<std::string>& keys, int depth = 0) {
    if (depth > 16) return;
    for (const auto& kv : map) {
        keys.push_back(kv.first);
        if (kv.second.getType() == engine::Value::Type::MAP) collectKeys(kv.second.asValueMap(), keys, depth + 1);
    }
}

class Editor {
public:
    CAMPAIGN_NO_COVERAGE void addKeys(const engine::ValueMap& map) {
        collectKeys(map, keys_);
        tidy();
    }
    CAMPAIGN_NO_COVERAGE void addKeys(std::initializer_list<const char*> extra) {
        for (const char* k : extra) keys_.emplace_back(k);
        tidy();
    }
    // After the keys: what each key's values become, and the picture's name.
    CAMPAIGN_NO_COVERAGE void classify(const std::function<Use(const std::string& key)>& use, const char* picture) {
        uses_.clear();
        for (const std::string& k : keys_) uses_.push_back(use(k));
        picture_ = picture;
    }

    // Applies the input's edits to part of w; whether any took.
    CAMPAIGN_NO_COVERAGE bool apply(Window& w, size_t part, const uint8_t* data, size_t size) {
        const std::vector<std::string>& p = w.part(part);
        // The part's entry and the dictionary holding it, found again only after an edit of the
        // entry itself.
        engine::ValueMap* holder = w.container(p);
        engine::ValueMap* into = p.empty() ? w.section() : holder ? entryIn(*holder, p.back()) : nullptr;
        change_ = Window::Change();
        size_t edits = 0;
        while (size >= 2 && edits < kMaxEdits && !keys_.empty()) {
            const size_t index = data[0] % keys_.size();
            const std::string& key = keys_[index];
            const Use use = index < uses_.size() ? uses_[index] : Use::kPlain;
            const uint8_t kind = data[1];
            data += 2, size -= 2;
            ++edits;
            if (kind % 10 >= 8) {
                // The entry itself goes, or becomes a text.
                if (!holder) continue;
                if (kind % 10 == 8) set(*holder, p.back(), true, engine::Value());
                else set(*holder, p.back(), false, engine::Value(key));
                into = nullptr;
                change_.deep = true;
                continue;
            }
            const bool erase = kind % 10 == 0;
            engine::Value value = layoutedit::editValue(kind % 10, (kind & 0x80) != 0, data, size);
            if (!erase) {
                if (use == Use::kDrop) continue;
                if (use == Use::kPicture) value = engine::Value(picture_);
                if (use == Use::kFontSize) layoutedit::fontSizeWithin(value);
            }
            if (!into && !erase && holder) {
                // An entry the section lacks (or an edit made a text) is made.
                set(*holder, p.back(), false, engine::Value(engine::ValueMap()));
                into = entryIn(*holder, p.back());
                change_.deep = true;
            }
            if (!into) continue;
            const size_t before = undo_.size();
            set(*into, key, erase, std::move(value));
            if (undo_.size() != before) change_.keys.push_back(&key);
        }
        return !undo_.empty();
    }

    // What the last apply() changed.
    const Window::Change& change() const { return change_; }

    // Puts back what apply() changed.
    CAMPAIGN_NO_COVERAGE void restore() {
        while (!undo_.empty()) {
            Undo& u = undo_.back();
            if (u.had) (*u.map)[*u.key] = std::move(u.old);
            else u.map->erase(*u.key);
            undo_.pop_back();
        }
    }

private:
    struct Undo {
        engine::ValueMap* map;
        const std::string* key;  // one of the keys or a part's path: they outlive the edits
        bool had;
        engine::Value old;
    };

    CAMPAIGN_NO_COVERAGE static engine::ValueMap* entryIn(engine::ValueMap& holder, const std::string& key) {
        auto it = holder.find(key);
        return it != holder.end() && it->second.getType() == engine::Value::Type::MAP ? &it->second.asValueMap() : nullptr;
    }

    CAMPAIGN_NO_COVERAGE void set(engine::ValueMap& map, const std::string& key, bool erase, engine::Value value) {
        auto it = map.find(key);
        const bool had = it != map.end();
        if (erase && !had) return;
        undo_.push_back(Undo{&map, &key, had, had ? std::move(it->second) : engine::Value()});
        if (erase) map.erase(it);
        else if (had) it->second = std::move(value);
        else map.emplace(key, std::move(value));
    }

    void tidy() {
        std::sort(keys_.begin(), keys_.end());
        keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    }

    std::vector<std::string> keys_;
    std::vector<Use> uses_;
    const char* picture_ = "";
    std::vector<Undo> undo_;
    Window::Change change_;
};

// The keys the base gives a picture (a text ending in ".png" or ".jpg"), at any depth.
CAMPAIGN_NO_COVERAGE inline void collectPictureKeys(const engine::ValueMap& map, std::vector<std::string>& out) {
    for (const auto& kv : map) {
        if (kv.second.getType() == engine::Value::Type::MAP) {
            collectPictureKeys(kv.second.asValueMap(), out);
        } else if (kv.second.getType() == engine::Value::Type::STRING) {
            const std::string v = kv.second.asString();
            if (layoutedit::Editor::endsWith(v, ".png") || layoutedit::Editor::endsWith(v, ".jpg")) out.push_back(kv.first);
        }
    }
}

// What an edit's value under key becomes, as the base's values did (pictureKeys sorted).
CAMPAIGN_NO_COVERAGE inline Use useOf(const std::vector<std::string>& pictureKeys, const std::string& key) {
    const fuzzsupport::LayoutFiles& files = fuzzsupport::controlFiles();
    if (files.drops(key)) return Use::kDrop;
    if (files.namesPicture(key)) return Use::kPicture;
    // A text under a key the client gives a picture is one too.
    if (std::binary_search(pictureKeys.begin(), pictureKeys.end(), key)) return Use::kPicture;
    if (key == "fontsize") return Use::kFontSize;
    return Use::kPlain;
}

// Gives the editor's keys their uses from the base in holder (sections with the control
// files already rewritten).
CAMPAIGN_NO_COVERAGE inline void classifyFrom(Editor& editor, const engine::ValueMap& holder) {
    std::vector<std::string> pictureKeys;
    collectPictureKeys(holder, pictureKeys);
    std::sort(pictureKeys.begin(), pictureKeys.end());
    editor.classify([&pictureKeys](const std::string& key) { return useOf(pictureKeys, key); },
                    fuzzsupport::controlFiles().picture);
}

// The part of a window an earlier input read with its edits (or -1), and what they changed.
struct Dirty {
    int part = -1;
    Window::Change change;
};

// Applies an input's edits to part of w and reads the part again. The part an earlier input
// left read with its edits goes back to the client's values first, or is read with both
// inputs' changes. The edits stay until editor.restore().
CAMPAIGN_NO_COVERAGE inline void editAndRead(Window& w, Editor& editor, Dirty& dirty, size_t part, const uint8_t* data,
                                             size_t size) {
    if (dirty.part >= 0 && static_cast<size_t>(dirty.part) != part) w.read(static_cast<size_t>(dirty.part), dirty.change);
    const bool edited = editor.apply(w, part, data, size);
    Window::Change change = editor.change();
    if (dirty.part >= 0 && static_cast<size_t>(dirty.part) == part) {
        change.keys.insert(change.keys.end(), dirty.change.keys.begin(), dirty.change.keys.end());
        change.deep = change.deep || dirty.change.deep;
    }
    w.read(part, change);
    dirty.part = edited ? static_cast<int>(part) : -1;
    dirty.change = editor.change();
}

// What a target keeps between inputs: its windows' sections (the client's, files rewritten),
// the windows, the editor and what earlier inputs left read in each window.
struct Harness {
    engine::ValueMap holder;
    std::vector<Window> windows;
    Editor editor;
    std::vector<Dirty> dirty;

    // holder[key] becomes a copy of from's section key (an empty one without it).
    CAMPAIGN_NO_COVERAGE void copySection(engine::ValueMap* from, const char* key) {
        engine::ValueMap* s = layoutedit::sectionOf(from, key);
        holder[key] = engine::Value(s ? *s : engine::ValueMap());
    }
    // With the windows added: the editor's keys (every key of the sections, and extra) and
    // their uses.
    CAMPAIGN_NO_COVERAGE void finish(std::initializer_list<const char*> extra) {
        editor.addKeys(holder);
        editor.addKeys(extra);
        classifyFrom(editor, holder);
        dirty.assign(windows.size(), Dirty());
    }
    // Picks a window (the first byte) and one of its parts (the second), applies the edits of
    // the rest and reads the part again; the window's index. Needs two bytes.
    CAMPAIGN_NO_COVERAGE size_t edit(const uint8_t* data, size_t size) {
        const size_t which = data[0] % windows.size();
        Window& w = windows[which];
        editAndRead(w, editor, dirty[which], data[1] % w.partCount(), data + 2, size - 2);
        return which;
    }
};

}  // namespace campaignparts

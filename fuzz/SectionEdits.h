#pragma once
// An input's entries in place of the client's in one layout section, for targets that read a
// window built once and read again only what an input changed. An entry whose value and the
// client's are both dictionaries replaces the client's entries one by one (a control's fields,
// or the controls of a sub-section), unless it holds the key "replaceWhole"; any other entry
// replaces the client's whole. What was there before is put back afterwards.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/Value.h"

namespace fuzzsupport {

class SectionEdits {
public:
    void install(engine::ValueMap& input, engine::ValueMap& section) {
        for (auto& entry : input) {
            auto current = section.find(entry.first);
            if (entry.second.getType() == engine::Value::Type::MAP && !entry.second.asValueMap().count("replaceWhole") &&
                current != section.end() && current->second.getType() == engine::Value::Type::MAP) {
                // The read of the entry itself meets the new fields; the reads of the
                // sub-section meet only the entries replaced in it.
                done_.push_back({std::string(), entry.first, false, false, engine::Value()});
                engine::ValueMap& into = current->second.asValueMap();
                for (auto& inner : entry.second.asValueMap()) replace(into, entry.first, inner.first, std::move(inner.second));
                continue;
            }
            replace(section, std::string(), entry.first, std::move(entry.second));
        }
    }

    // Whether the read of sub/key (sub null: the section's own entry key) meets a replaced entry.
    bool changed(const char* sub, const char* key) const {
        for (const Edit& e : done_) {
            if (!e.sub.empty()) {
                if (sub && same(e.sub, sub) && same(e.key, key)) return true;
            } else if (sub ? e.put && same(e.key, sub) : same(e.key, key)) {
                return true;
            }
        }
        return false;
    }

    // Whether the entry key or anything in it was replaced.
    bool touched(const char* key) const {
        for (const Edit& e : done_)
            if (same(e.sub.empty() ? e.key : e.sub, key)) return true;
        return false;
    }

    bool empty() const { return done_.empty(); }

    void putBack(engine::ValueMap& section) {
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            if (!it->put) continue;
            engine::ValueMap* into = &section;
            if (!it->sub.empty()) {
                auto s = section.find(it->sub);
                if (s == section.end() || s->second.getType() != engine::Value::Type::MAP) continue;
                into = &s->second.asValueMap();
            }
            if (it->had) (*into)[it->key] = std::move(it->before);
            else into->erase(it->key);
        }
    }

    // A hash of the input's bytes, for choosing rare paths by the input alone.
    static uint32_t hashOf(const uint8_t* data, size_t size) {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
        return h;
    }

private:
    struct Edit {
        std::string sub;  // empty: the entry is the section's own
        std::string key;
        bool put;  // false: only marked, its fields were replaced one by one
        bool had;
        engine::Value before;
    };

    void replace(engine::ValueMap& into, const std::string& sub, const std::string& key, engine::Value&& value) {
        auto it = into.find(key);
        const bool had = it != into.end();
        done_.push_back({sub, key, true, had, had ? std::move(it->second) : engine::Value()});
        into[key] = std::move(value);
    }

    // Asked for every read of a window twice an input: the first letters sort most out.
    static bool same(const std::string& a, const char* b) { return !a.empty() && a[0] == b[0] && a == b; }

    std::vector<Edit> done_;
};

}  // namespace fuzzsupport

#pragma once
// The layout reads a window made while it was built, kept so that it can read its layout again
// (all of it, or only the entries that changed) without being built again.
#include <functional>
#include <vector>

#include "LControl.h"
#include "engine/Value.h"

class LayoutReads {
public:
    // Which entries to read again: the section of the root (null: the root itself) and the key.
    using Changed = std::function<bool(const char* section, const char* key)>;

    // Keeps control->readFromPlist(section of the root, key) for later; section and key are
    // literals.
    template <class C>
    void add(C* control, const char* section, const char* key) {
        m_reads.push_back({control, [](engine::Node* n, engine::ValueMap* d, const char* k) {
                               static_cast<C*>(n)->readFromPlist(d, k);
                           },
                           section, key});
    }
    // Reads again from root every kept entry changed names (all of them without changed).
    void reread(engine::ValueMap* root, const Changed& changed = nullptr) const {
        for (const Read& r : m_reads)
            if (!changed || changed(r.section, r.key))
                r.read(r.control, r.section ? LControl::getSectionByKey(root, r.section) : root, r.key);
    }
    void clear() { m_reads.clear(); }

private:
    struct Read {
        engine::Node* control;
        void (*read)(engine::Node* control, engine::ValueMap* dict, const char* key);
        const char* section;
        const char* key;
    };
    std::vector<Read> m_reads;
};

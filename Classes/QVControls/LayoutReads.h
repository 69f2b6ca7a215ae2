#pragma once
// The layout reads a window made while it was built, kept so that it can read its layout again
// (all of it, or only the entries that changed) without being built again.
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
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
    // Reads again from root every kept entry of one of the given controls.
    void rereadOf(engine::ValueMap* root, std::initializer_list<const engine::Node*> controls) const {
        for (const Read& r : m_reads)
            for (const engine::Node* c : controls)
                if (r.control == c) {
                    r.read(r.control, r.section ? LControl::getSectionByKey(root, r.section) : root, r.key);
                    break;
                }
    }
    // Reads again from root the kept entries a change of the root's entry top meets: top's own
    // reads (unless own is false) and those of its section, or with sub only those of sub in
    // it. No predicate per read: a caller that knows what changed asks for each change.
    void rereadUnder(engine::ValueMap* root, const char* top, const char* sub = nullptr, bool own = true) const {
        if (!top) return;
        engine::ValueMap* section = nullptr;
        bool looked = false;
        for (const Read& r : m_reads) {
            const char* first = r.section ? r.section : r.key;
            if (first[0] != top[0] || std::strcmp(first, top) != 0) continue;
            if (!r.section) {
                if (own) r.read(r.control, root, r.key);
            } else if (!sub || (r.key[0] == sub[0] && std::strcmp(r.key, sub) == 0)) {
                if (!looked) section = LControl::getSectionByKey(root, r.section), looked = true;
                r.read(r.control, section, r.key);
            }
        }
    }

    // The kept reads in the order they were kept (the order reread() asks about them), and the
    // control each reads: a caller that read some again can show just those.
    size_t readCount() const { return m_reads.size(); }
    engine::Node* controlOf(size_t read) const { return read < m_reads.size() ? m_reads[read].control : nullptr; }
    // Reads again from root the kept read of that index alone (as reread() would): a caller that
    // knows which reads changed asks for each, without a predicate asked for every read.
    void rereadAt(engine::ValueMap* root, size_t read) const {
        if (read >= m_reads.size()) return;
        const Read& r = m_reads[read];
        r.read(r.control, r.section ? LControl::getSectionByKey(root, r.section) : root, r.key);
    }

private:
    struct Read {
        engine::Node* control;
        void (*read)(engine::Node* control, engine::ValueMap* dict, const char* key);
        const char* section;
        const char* key;
    };
    std::vector<Read> m_reads;
};

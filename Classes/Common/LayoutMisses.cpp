/*
 * Maps dictionary addresses to slash-separated paths and records lookups that found nothing. A
 * root is named first, a successful section lookup then extends that path to the child, and only
 * maps named this way can produce a miss. One mutex guards the names, the ordered list of misses
 * and the set that filters out repeats.
 */
#include "LayoutMisses.h"

#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/Log.h"

namespace {

struct Record {
    std::mutex mutex;
    std::unordered_map<const engine::ValueMap*, std::string> names;
    std::vector<std::string> misses;
    std::set<std::string> seen;
};

Record& record() {
    static Record* r = new Record();  // used by readers until the process ends
    return *r;
}

// The caller must hold r.mutex, since both containers change here without locking.
void addMiss(Record& r, const std::string& where, const char* key) {
    std::string miss = where + "/" + key;
    if (!r.seen.insert(miss).second) return;
    r.misses.push_back(miss);
    engine::log("layout miss: %s", miss.c_str());
}

} // namespace

void LayoutMisses::nameRoot(const engine::ValueMap* root, const std::string& name) {
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto it = r.names.begin(); it != r.names.end();) {
        const std::string& n = it->second;
        // The slash test spares names that merely begin alike: for "config", the entry
        // "config/face" goes and "config2" stays.
        bool under = n == name || (n.size() > name.size() && n.compare(0, name.size(), name) == 0 && n[name.size()] == '/');
        it = under ? r.names.erase(it) : std::next(it);
    }
    if (root) r.names[root] = name;
}

std::string LayoutMisses::nameOf(const engine::ValueMap* map) {
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.names.find(map);
    return it == r.names.end() ? std::string() : it->second;
}

void LayoutMisses::sectionLookup(const engine::ValueMap* parent, const char* key, const engine::ValueMap* found) {
    if (!parent || !key) return;
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.names.find(parent);
    if (it == r.names.end()) return;
    std::string where = it->second;
    // Naming the found map lets later lookups inside it be reported: "layout" with key "hall"
    // becomes "layout/hall".
    if (found)
        r.names[found] = where + "/" + key;
    else
        addMiss(r, where, key);
}

void LayoutMisses::keyLookup(const engine::ValueMap* section, const char* key) {
    if (!section || !key || section->find(key) != section->end()) return;
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.names.find(section);
    if (it != r.names.end()) addMiss(r, it->second, key);
}

std::vector<std::string> LayoutMisses::misses() {
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.misses;
}

void LayoutMisses::clear() {
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The names stay, so recording continues, and a miss reported earlier can be logged again.
    r.misses.clear();
    r.seen.clear();
}

#pragma once
// A record of the lookups in the shipped dictionaries (the layout, config.plist, single.plist)
// that asked for a section or a text that is not there. Each miss is logged once, as
// "layout miss: <where>/<key>", where <where> names the section by its path from the file
// ("layout/hall/bgdown", "config/face"), the same for the three layout files. The road tests
// read these lines; tests in-process read misses().
#include <string>
#include <vector>

#include "engine/Value.h"

class LayoutMisses {
public:
    // Names a whole dictionary ("layout", "config", "single") and forgets every section name
    // under an earlier one of that name (the maps are refilled on a reload).
    static void nameRoot(const engine::ValueMap* root, const std::string& name);
    // The path of a named dictionary or section, empty for any other map.
    static std::string nameOf(const engine::ValueMap* map);
    // A section lookup in parent: names what it found; records a miss when nothing (or no
    // dictionary) was under key and parent is named.
    static void sectionLookup(const engine::ValueMap* parent, const char* key, const engine::ValueMap* found);
    // A text lookup in a section: records a miss when the key is absent and the section named.
    static void keyLookup(const engine::ValueMap* section, const char* key);
    // Every miss so far ("layout/hall/btnX"), in the order met.
    static std::vector<std::string> misses();
    static void clear();
};

#pragma once
// What the layout fuzz targets share: the input read as an XML plist dictionary, every file it
// names swapped for an in-memory picture or dropped (so no file named by the input is read),
// and one section of it put in place of the client's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "LSpriteEngine.h"
#include "LayoutMisses.h"
#include "UIConfig.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace fuzzsupport {

// Binary plists are left out: libplist aborts on a binary dictionary key holding a NUL byte.
inline bool readXmlLayout(const uint8_t* data, size_t size, engine::Value& root) {
    if (size >= 6 && std::memcmp(data, "bplist", 6) == 0) return false;
    root = engine::parsePlistData(data, size);
    return root.getType() == engine::Value::Type::MAP;
}

// A plain white picture under the given name in the texture cache.
inline void addPlainTexture(const char* name, int w = 16, int h = 16) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0xFF);
    engine::TextureCache::getInstance()->addTexture(name, engine::Texture::createWithRGBA(rgba.data(), w, h));
}

struct LayoutFiles {
    const char* picture;                      // what every picture key is set to
    std::initializer_list<const char*> pictures;
    std::initializer_list<const char*> dropped;
    std::function<void(engine::ValueMap&)> more;  // a target's own rewrites, at every level

    bool drops(const std::string& key) const { return listed(dropped, key); }
    bool namesPicture(const std::string& key) const { return listed(pictures, key); }
    static bool listed(std::initializer_list<const char*> keys, const std::string& key) {
        for (const char* k : keys)
            if (key == k) return true;
        return false;
    }
};

// The file keys the controls and the table and campaign windows read: pictures become
// "fuzz/control.png" (call controlPicture() once), armatures and fonts go. No name an input
// gives is looked up on disk, and none joins the texture cache's record of missing pictures,
// which would grow with every input.
inline const LayoutFiles& controlFiles() {
    static const LayoutFiles files{
        "fuzz/control.png",
        {"filename", "filename9", "filedown", "upfile", "downfile", "checkedfile", "uncheckfile", "sparkFilename",
         "itemImgName", "fileConstUnfinished", "fileConstFinish", "contentFilename"},
        {"sJson", "sPlist", "sPng", "ExportJson", "plist", "pic", "fontName", "fontname"},
        nullptr};
    return files;
}

// controlFiles() with a picture name short enough to sit inside a string, made once: readers
// copy a picture's name several times for every control they read, and a longer name makes
// each copy an allocation.
inline const LayoutFiles& shortPictureFiles() {
    static const LayoutFiles files{"fuzz/seat.png", controlFiles().pictures, controlFiles().dropped, nullptr};
    static const bool made = (addPlainTexture(files.picture), true);
    (void)made;
    return files;
}

// Rewrites the file keys of every dictionary level; levels past 32 are emptied.
inline void sanitiseLayout(engine::ValueMap& map, const LayoutFiles& files, int depth = 0) {
    if (depth > 32) {
        map.clear();
        return;
    }
    for (const char* key : files.dropped) map.erase(key);
    for (const char* key : files.pictures) {
        auto it = map.find(key);
        if (it != map.end()) it->second = engine::Value(files.picture);
    }
    if (files.more) files.more(map);
    for (auto& entry : map)
        if (entry.second.getType() == engine::Value::Type::MAP) sanitiseLayout(entry.second.asValueMap(), files, depth + 1);
}

// The name of the section an input put into the client's layout, until the input ends.
inline const char*& installedSection() {
    static const char* name = nullptr;
    return name;
}

// The end of an input: what it started goes with it. Nothing ticks here, so timer sprites would
// wait for their end and actions pile up on the nodes a target keeps (each holds its node);
// autoreleased objects wait for the pool; the input's section and the layout's record of
// section names and misses would stay. All gone, an input leaves no allocation behind and no
// leak check runs after it.
inline void settle() {
    // The pool first, as a frame ends: a timer sprite the input already let go leaves the
    // sprite engine with its last reference instead of being ended twice.
    engine::AutoreleasePool::getInstance()->clear();
    LSpriteEngine::singleton()->deadAll(false);
    if (engine::ActionManager* actions = engine::Director::getInstance()->getActionManager()) actions->removeAllActions();
    engine::AutoreleasePool::getInstance()->clear();
    if (const char* name = installedSection()) {
        engine::ValueMap* shared = UIConfig::sharedDict();
        shared->erase(name);
        LayoutMisses::nameRoot(shared, "layout");
        installedSection() = nullptr;
    }
    LayoutMisses::clear();
}

// The picture controlFiles() names, made once.
inline void controlPicture() {
    static bool made = (addPlainTexture(controlFiles().picture), true);
    (void)made;
}

// The input's section of that name (moved out of dict) in place of the client's, or none when
// the input lacks it; settle() takes it out again. name must outlive the input (a literal).
inline void installSection(engine::ValueMap& dict, const char* name) {
    engine::ValueMap* shared = UIConfig::sharedDict();
    installedSection() = name;
    auto it = dict.find(name);
    if (it != dict.end()) (*shared)[name] = std::move(it->second);
    else shared->erase(name);
}

// The picture in the cache under name, of one of a few sizes two input bytes pick (from one
// pixel through sizes either side of the 14 by 4 card cut to a whole sheet). All are made once,
// so an input only swaps the cache's entry. One name per target.
inline void useSheetPicture(const char* name, uint8_t a, uint8_t b) {
    static const int kWidths[] = {1, 13, 14, 15, 28, 140, 200}, kHeights[] = {1, 3, 4, 5, 8, 40, 60};
    constexpr int kW = sizeof kWidths / sizeof *kWidths, kH = sizeof kHeights / sizeof *kHeights;
    static engine::Texture* made[kW][kH] = {};
    static engine::Texture* shown = nullptr;
    const int w = a % kW, h = b % kH;
    engine::Texture*& t = made[w][h];
    if (!t) {
        std::vector<uint8_t> rgba(size_t(kWidths[w]) * size_t(kHeights[h]) * 4, 0xFF);
        t = engine::Texture::createWithRGBA(rgba.data(), kWidths[w], kHeights[h]);
        t->retain();
    }
    if (t != shown) engine::TextureCache::getInstance()->addTexture(name, t);
    shown = t;
}

// A copy of the client's section of that name (an empty dictionary when it has none) with its
// files rewritten as an input's are.
inline engine::Value clientSectionCopy(const char* name, const LayoutFiles& files) {
    engine::ValueMap* shared = UIConfig::sharedDict();
    auto it = shared->find(name);
    engine::Value copy = it != shared->end() ? it->second : engine::Value(engine::ValueMap());
    if (copy.getType() != engine::Value::Type::MAP) copy = engine::Value(engine::ValueMap());
    sanitiseLayout(copy.asValueMap(), files);
    return copy;
}

// Whether the window of `section` runs for an input: the input holds it, or holds none of the
// target's sections.
inline bool sectionRuns(const engine::ValueMap& dict, std::initializer_list<const char*> sections, const char* section) {
    for (const char* s : sections)
        if (dict.count(s)) return dict.count(section) != 0;
    return true;
}

// Every single picture (a ".png" or ".jpg" name; sheets, under "sPng" and "pic", keep theirs)
// of a layout the client reads becomes `picture`, added once with addPlainTexture: windows a
// target builds once per process then decode no files, which was most of their start-up.
inline void plainSinglePictures(engine::ValueMap& map, const char* picture, int depth = 0) {
    if (depth > 32) return;
    for (auto& [key, value] : map) {
        if (value.getType() == engine::Value::Type::MAP) {
            plainSinglePictures(value.asValueMap(), picture, depth + 1);
        } else if (value.getType() == engine::Value::Type::STRING && key != "sPng" && key != "pic") {
            const std::string& name = value.asString();
            const size_t n = name.size();
            if (n > 4 && (name.compare(n - 4, 4, ".png") == 0 || name.compare(n - 4, 4, ".jpg") == 0))
                value = engine::Value(picture);
        }
    }
}

}  // namespace fuzzsupport

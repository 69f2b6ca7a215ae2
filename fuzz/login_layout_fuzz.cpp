// libFuzzer target: a layout dictionary (XML plist bytes) in place of the client's, then the
// login window built from its section "Login" (home screen, login panel, promoter panel on the
// sixth version tap, registration window, leaves), one drawn frame without a renderer, and
// the window released. Every picture, animation and font name of the input is replaced by an
// in-memory texture or dropped, so no file named by the input is read. Binary plists are left
// out (libplist aborts on a binary dictionary key holding a NUL byte).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Login/WLogin.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {
const char* const kPicture = "fuzz/login.png";
const char* const kLeaves = "fuzz/leaf%d.png";

// Names of files: pictures become the in-memory one; scripts, armatures and fonts go.
void sanitise(engine::ValueMap& map, int depth) {
    static const char* const kPictures[] = {"filename", "filename9", "filedown", "upfile", "downfile", "backLight"};
    static const char* const kDropped[] = {"anifile", "pic", "plist", "ExportJson", "fontName", "fontname", "name"};
    if (depth > 32) {
        map.clear();
        return;
    }
    for (const char* key : kDropped) map.erase(key);
    for (const char* key : kPictures) {
        auto it = map.find(key);
        if (it != map.end()) it->second = engine::Value(kPicture);
    }
    auto leaf = map.find("leaf");
    if (leaf != map.end()) {
        // The input's format goes through the checked helper; the leaves use pictures of ours.
        std::string out;
        std::string format = leaf->second.asString();
        if (formatWithInt(format, 1, out) && out.size() > format.size() + 16) __builtin_trap();
        leaf->second = engine::Value(kLeaves);
    }
    for (auto& entry : map)
        if (entry.second.getType() == engine::Value::Type::MAP) sanitise(entry.second.asValueMap(), depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    if (size >= 6 && std::memcmp(data, "bplist", 6) == 0) return 0;
    static bool texture = [] {
        std::vector<uint8_t> rgba(16 * 16 * 4, 0xFF);
        engine::TextureCache* cache = engine::TextureCache::getInstance();
        for (const char* name : {kPicture, "fuzz/leaf0.png", "fuzz/leaf1.png"})
            cache->addTexture(name, engine::Texture::createWithRGBA(rgba.data(), 16, 16));
        return true;
    }();
    (void)texture;

    engine::Value root = engine::parsePlistData(data, size);
    if (root.getType() != engine::Value::Type::MAP) return 0;
    engine::ValueMap& dict = root.asValueMap();
    sanitise(dict, 0);
    // Only the login section: the shared windows keep the layout they were made with.
    engine::ValueMap* shared = UIConfig::sharedDict();
    auto login = dict.find("Login");
    if (login != dict.end()) (*shared)["Login"] = login->second;
    else shared->erase("Login");

    WLogin* window = WLogin::create();
    if (window) {
        for (int i = 0; i < 6; ++i) window->onVersionClick(nullptr, engine::Vec2());
        window->onRegisterClick(nullptr, engine::Vec2());
        window->visit();
        window->release();
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

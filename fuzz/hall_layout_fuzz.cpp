// libFuzzer target: a layout dictionary (XML plist bytes) in place of the client's, then the
// hall built from its section "hall" (bars, menu, first-charge offer, decorations, bind-phone
// panel), the panel opened and a request tried, the enter animation placed, and the hall taken
// apart again. Every picture name of the input is replaced by an in-memory texture, so no file
// named by the input is read. Binary plists are left out (libplist aborts on a binary
// dictionary key holding a NUL byte).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Hall/SceneHall.h"
#include "LEditBox.h"
#include "UIConfig.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {
const char* const kPicture = "fuzz/hall.png";

void sanitise(engine::ValueMap& map, int depth) {
    static const char* const kPictures[] = {"filename", "filename9", "filedown", "upfile", "downfile"};
    static const char* const kDropped[] = {"pic", "plist", "ExportJson", "fontName", "fontname", "bgm", "leaf"};
    if (depth > 32) {
        map.clear();
        return;
    }
    for (const char* key : kDropped) map.erase(key);
    for (const char* key : kPictures) {
        auto it = map.find(key);
        if (it != map.end()) it->second = engine::Value(kPicture);
    }
    // No request leaves the process: the addresses name no scheme the HTTP client takes.
    for (const char* key : {"url", "authcodeurl"}) {
        auto it = map.find(key);
        if (it != map.end() && it->second.getType() == engine::Value::Type::STRING)
            it->second = engine::Value("fuzz:" + it->second.asString());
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
        engine::TextureCache::getInstance()->addTexture(kPicture, engine::Texture::createWithRGBA(rgba.data(), 16, 16));
        return true;
    }();
    (void)texture;

    engine::Value root = engine::parsePlistData(data, size);
    if (root.getType() != engine::Value::Type::MAP) return 0;
    engine::ValueMap& dict = root.asValueMap();
    sanitise(dict, 0);
    engine::ValueMap* shared = UIConfig::sharedDict();
    auto hall = dict.find("hall");
    if (hall != dict.end()) (*shared)["hall"] = hall->second;
    else shared->erase("hall");

    if (SceneHall* scene = SceneHall::singleton()) {
        scene->showEnterAct(1);
        scene->onBtnBindClick(nullptr, engine::Vec2());
        scene->getPhoneBox()->setInputText("13800138000");
        scene->getCodeBox()->setInputText("123456");
        scene->HttpRequest(0);
        scene->HttpRequest(1);
        scene->finalize();
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

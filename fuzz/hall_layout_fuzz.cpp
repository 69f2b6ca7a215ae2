// libFuzzer target: a layout dictionary (XML plist bytes) in place of the client's section
// "hall", read again into the hall (bars, menu, first-charge offer, decorations, bind-phone
// panel) that was built once from the client's own section, then the enter animation placed,
// the panel opened and a request tried. One input in 64 (by its size) builds a hall from its
// section instead, with the same calls, and takes it apart again, so the build's own reading
// (the optional controls, the decorations, the leaf format) stays covered. Every picture name
// is replaced by an in-memory texture and every address made one the HTTP client refuses, so
// no file or address named by the input is used. Binary plists are left out (libplist aborts
// on a binary dictionary key holding a NUL byte).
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
#include "LayoutFuzz.h"

namespace {
const char* const kPicture = "fuzz/hall.png";

const fuzzsupport::LayoutFiles kFiles{
    kPicture,
    {"filename", "filename9", "filedown", "upfile", "downfile"},
    {"pic", "plist", "ExportJson", "fontName", "fontname", "bgm", "leaf"},
    [](engine::ValueMap& map) {
        // No request leaves the process: the addresses name no scheme the HTTP client takes.
        for (const char* key : {"url", "authcodeurl"}) {
            auto it = map.find(key);
            if (it != map.end() && it->second.getType() == engine::Value::Type::STRING)
                it->second = engine::Value("fuzz:" + it->second.asString());
        }
    }};
}  // namespace

namespace {

void exercise(SceneHall* scene) {
    scene->showEnterAct(1);
    scene->onBtnBindClick(nullptr, engine::Vec2());
    scene->getPhoneBox()->setInputText("13800138000");
    scene->getCodeBox()->setInputText("123456");
    scene->HttpRequest(0);
    scene->HttpRequest(1);
}

// The client's own section with its files and addresses rewritten as an input's are.
const engine::Value& clientSection() {
    static const engine::Value section = [] {
        engine::ValueMap* shared = UIConfig::sharedDict();
        auto it = shared->find("hall");
        engine::Value copy = it != shared->end() ? it->second : engine::Value(engine::ValueMap());
        if (copy.getType() == engine::Value::Type::MAP) fuzzsupport::sanitiseLayout(copy.asValueMap(), kFiles);
        return copy;
    }();
    return section;
}

// The hall the inputs read into, built from the client's section.
SceneHall* buildHall() {
    (*UIConfig::sharedDict())["hall"] = clientSection();
    SceneHall* scene = SceneHall::singleton();
    UIConfig::sharedDict()->erase("hall");
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    static bool texture = (fuzzsupport::addPlainTexture(kPicture), true);
    (void)texture;
    static SceneHall* hall = buildHall();
    if (!hall) return 0;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    fuzzsupport::sanitiseLayout(root.asValueMap(), kFiles);
    fuzzsupport::installSection(root.asValueMap(), "hall");

    if (size % 64 == 0) {
        // A hall of the input's own, then the shared one again as the others read into it.
        hall->finalize();
        if (SceneHall* own = SceneHall::singleton()) {
            exercise(own);
            own->finalize();
        }
        buildHall();
    } else {
        hall->rereadLayout();
        exercise(hall);
    }
    fuzzsupport::settle();
    return 0;
}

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    static bool texture = (fuzzsupport::addPlainTexture(kPicture), true);
    (void)texture;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    fuzzsupport::sanitiseLayout(root.asValueMap(), kFiles);
    fuzzsupport::installSection(root.asValueMap(), "hall");

    if (SceneHall* scene = SceneHall::singleton()) {
        scene->showEnterAct(1);
        scene->onBtnBindClick(nullptr, engine::Vec2());
        scene->getPhoneBox()->setInputText("13800138000");
        scene->getCodeBox()->setInputText("123456");
        scene->HttpRequest(0);
        scene->HttpRequest(1);
        scene->finalize();
    }
    fuzzsupport::settle();
    return 0;
}

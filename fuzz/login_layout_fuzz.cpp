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

#include "CheckedFormat.h"
#include "Login/WLogin.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "LayoutFuzz.h"

namespace {
const char* const kPicture = "fuzz/login.png";
const char* const kLeaves = "fuzz/leaf%d.png";

// Names of files: pictures become the in-memory one; scripts, armatures and fonts go.
const fuzzsupport::LayoutFiles kFiles{
    kPicture,
    {"filename", "filename9", "filedown", "upfile", "downfile", "backLight"},
    {"anifile", "pic", "plist", "ExportJson", "fontName", "fontname", "name"},
    [](engine::ValueMap& map) {
        auto leaf = map.find("leaf");
        if (leaf == map.end()) return;
        // The input's format goes through the checked helper; the leaves use pictures of ours.
        std::string out;
        std::string format = leaf->second.asString();
        if (formatChecked("leaf", format, {1}, out) && out.size() > format.size() + 16) __builtin_trap();
        leaf->second = engine::Value(kLeaves);
    }};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    static bool texture = [] {
        for (const char* name : {kPicture, "fuzz/leaf0.png", "fuzz/leaf1.png"}) fuzzsupport::addPlainTexture(name);
        return true;
    }();
    (void)texture;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    fuzzsupport::sanitiseLayout(root.asValueMap(), kFiles);
    // Only the login section: the shared windows keep the layout they were made with.
    fuzzsupport::installSection(root.asValueMap(), "Login");

    WLogin* window = WLogin::create();
    if (window) {
        for (int i = 0; i < 6; ++i) window->onVersionClick(nullptr, engine::Vec2());
        window->onRegisterClick(nullptr, engine::Vec2());
        window->visit();
        window->release();
    }
    fuzzsupport::settle();
    return 0;
}

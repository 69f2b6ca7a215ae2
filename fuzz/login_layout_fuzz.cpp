// libFuzzer target: a layout dictionary (XML plist bytes) whose section "Login" holds entries
// that replace the client's entries (see SectionEdits.h: a dictionary entry replaces the fields
// or sub-entries it names), read into the login window (home screen, login panel, promoter
// panel, registration window) that was built once from the client's own section, its promoter
// panel opened by the sixth version tap and its registration window by the register button.
// Only the controls whose entries the input replaced are read again (in the registration
// window too); one frame is drawn without a renderer, and the client's entries are put back
// and read again into the same controls. An input that also holds the key "rebuild" builds a window of the changed section
// instead (with the same taps and frame) and releases it, one such input in 1024 (by a hash of
// its bytes), so the build's own reading (the optional controls, the armatures, the leaves)
// stays covered without a whole window per input. Every picture, animation and font name of
// the input is replaced by an in-memory texture or dropped, so no file named by the input is
// read. Binary plists are left out (libplist aborts on a binary dictionary key holding a NUL
// byte).
// The harness and the library templates it instantiates are left out of the coverage map:
// they were half its edges, and the fuzzer's per-input bookkeeping grows with every edge an
// input touches. The readers' own sources stay instrumented (see the .cover file).
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CheckedFormat.h"
#include "LayoutMisses.h"
#include "Login/WLogin.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "LayoutFuzz.h"
#include "Login/WRegister.h"
#include "SectionEdits.h"
#include "SmallQuarantine.h"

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

// The client's own section with its files rewritten as an input's are.
const engine::Value& clientSection() {
    static const engine::Value section = fuzzsupport::clientSectionCopy("Login", kFiles);
    return section;
}

engine::ValueMap& loginSection() { return (*UIConfig::sharedDict())["Login"].asValueMap(); }

// A window of the section as it stands, with its promoter panel and registration window made.
WLogin* makeWindow() {
    WLogin* window = WLogin::create();
    if (!window) return nullptr;
    for (int i = 0; i < 6; ++i) window->onVersionClick(nullptr, engine::Vec2());
    window->onRegisterClick(nullptr, engine::Vec2());
    return window;
}

// The window the inputs read into, built from the client's section.
WLogin* buildWindow() {
    (*UIConfig::sharedDict())["Login"] = clientSection();
    return makeWindow();
}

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
    // Built with the first input read, as a window per input was, so the first build's
    // reading counts among what the inputs reach.
    static WLogin* window = [] {
        WLogin* w = buildWindow();
        fuzzsupport::settle();
        // The layout goes unnamed: the record of misses would name every section an input's
        // reads meet, a string each, and forget them again after each input.
        LayoutMisses::nameRoot(nullptr, "layout");
        return w;
    }();
    if (!window) return 0;
    engine::ValueMap& dict = root.asValueMap();
    auto input = dict.find("Login");
    if (input == dict.end() || input->second.getType() != engine::Value::Type::MAP) return 0;
    fuzzsupport::sanitiseLayout(input->second.asValueMap(), kFiles);

    fuzzsupport::SectionEdits changes;
    changes.install(input->second.asValueMap(), loginSection());
    // The registration window reads only its own changed entries, not the whole window.
    auto changed = [&changes](const char* section, const char* key) {
        if (!section && key[0] == 'w' && std::strcmp(key, "wRegister") == 0) return false;
        return changes.changed(section, key);
    };
    auto inRegister = [&changes](const char* sub, const char* key) { return changes.changed("wRegister", sub ? sub : key); };
    WRegister* reg = changes.touched("wRegister") ? window->getRegister() : nullptr;
    if (dict.count("rebuild") && fuzzsupport::SectionEdits::hashOf(data, size) % 1024 == 0) {
        if (WLogin* own = makeWindow()) {
            own->visit();
            own->release();
        }
        changes.putBack(loginSection());
    } else if (!changes.empty()) {
        window->rereadLayout(changed);
        if (reg) reg->rereadLayout(&loginSection(), "wRegister", inRegister);
        window->visit();
        changes.putBack(loginSection());
        window->rereadLayout(changed);
        if (reg) reg->rereadLayout(&loginSection(), "wRegister", inRegister);
    }
    fuzzsupport::settle();
    return 0;
}
#pragma clang attribute pop

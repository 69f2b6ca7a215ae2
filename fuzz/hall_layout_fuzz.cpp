// libFuzzer target: a layout dictionary (XML plist bytes) whose section "hall" holds entries
// that replace the client's entries (see SectionEdits.h: a dictionary entry replaces the fields
// or sub-entries it names), read into the hall (bars, menu, first-charge offer, decorations,
// bind-phone panel) that was built once from the client's own section. Only the controls whose
// entries the input replaced are read again. Then the enter animation is placed when a bar
// changed, the panel opened and a request tried when the panel changed, and the client's
// entries are put back and read again into the same controls. An input that also holds the key
// "rebuild" builds a hall from the changed section instead and takes it apart again, one such
// input in 1024 (by a hash of its bytes), so the build's own reading (the optional controls, the
// decorations, the leaf format) stays covered without a whole hall per input. Every picture name
// is replaced by an in-memory texture and every address made one the HTTP client refuses, so no
// file or address named by the input is used. Binary plists are left out (libplist aborts on a
// binary dictionary key holding a NUL byte).
#include "Hall/SceneHall.h"
#include "LEditBox.h"
#include "LSpriteEngine.h"
#include "LayoutMisses.h"
#include "UIConfig.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"
#include "SmallQuarantine.h"

// The harness counts no edges either: an input's features are the hall's and its controls'.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include "LayoutFuzz.h"
#include "SectionEdits.h"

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

void enter(SceneHall* scene) { scene->showEnterAct(1); }

void bind(SceneHall* scene) {
    scene->onBtnBindClick(nullptr, engine::Vec2());
    scene->getPhoneBox()->setInputText("13800138000");
    scene->getCodeBox()->setInputText("123456");
    scene->HttpRequest(0);
    scene->HttpRequest(1);
}

void exercise(SceneHall* scene) {
    enter(scene);
    bind(scene);
}

// The client's own section with its files and addresses rewritten as an input's are.
const engine::Value& clientSection() {
    static const engine::Value section = fuzzsupport::clientSectionCopy("hall", kFiles);
    return section;
}

// The section the hall reads, the client's one between inputs.
engine::ValueMap& hallSection() { return (*UIConfig::sharedDict())["hall"].asValueMap(); }

// The hall the inputs read into, built from the client's section.
SceneHall* buildHall() {
    // The other windows the hall builds are the client's own, read from one in-memory picture.
    static bool plain = [] {
        for (auto& [name, section] : *UIConfig::sharedDict())
            if (name != "hall" && section.getType() == engine::Value::Type::MAP)
                fuzzsupport::plainSinglePictures(section.asValueMap(), kPicture);
        return true;
    }();
    (void)plain;
    (*UIConfig::sharedDict())["hall"] = clientSection();
    return SceneHall::singleton();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    static bool texture = (fuzzsupport::addPlainTexture(kPicture), true);
    (void)texture;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    // Built with the first input read, so the first build's reading counts among what the
    // inputs reach.
    static SceneHall* hall = [] {
        SceneHall* h = buildHall();
        // The layout goes unnamed: the record of misses would name every section an input's
        // reads meet, a string each, and forget them again after each input.
        LayoutMisses::nameRoot(nullptr, "layout");
        return h;
    }();
    if (!hall) return 0;
    engine::ValueMap& dict = root.asValueMap();
    auto input = dict.find("hall");
    if (input == dict.end() || input->second.getType() != engine::Value::Type::MAP) return 0;
    fuzzsupport::sanitiseLayout(input->second.asValueMap(), kFiles);

    fuzzsupport::SectionEdits changes;
    changes.install(input->second.asValueMap(), hallSection());
    auto changed = [&changes](const char* section, const char* key) { return changes.changed(section, key); };
    if (dict.count("rebuild") && fuzzsupport::SectionEdits::hashOf(data, size) % 1024 == 0) {
        // A hall of the changed section, then the shared one again as the others read into it.
        hall->finalize();
        if (SceneHall* own = SceneHall::singleton()) {
            exercise(own);
            own->finalize();
        }
        changes.putBack(hallSection());
        buildHall();
    } else if (!changes.empty()) {
        hall->rereadLayout(changed);
        // What the calls read of the layout: the bars' sizes, the panel and its addresses.
        for (const char* key : {"bgAccCenter", "bgdown", "quickStartTree", "hallContent", "Ani"})
            if (changes.touched(key)) {
                enter(hall);
                break;
            }
        if (changes.touched("wBindPhone")) bind(hall);
        changes.putBack(hallSection());
        hall->rereadLayout(changed);
    }
    fuzzsupport::settle();
    return 0;
}
#pragma clang attribute pop

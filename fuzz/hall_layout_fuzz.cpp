// libFuzzer target: a layout dictionary (XML plist bytes) whose section "hall" holds entries
// that replace the client's entries of that name, read into the hall (bars, menu, first-charge
// offer, decorations, bind-phone panel) that was built once from the client's own section. Only
// the controls whose entries the input replaced are read again; in the sections the bind panel,
// the first-charge offer, the menu and the decorations read from, the input's entries replace
// the client's one by one. Then the enter animation is placed when a bar changed, the panel
// opened and a request tried when the panel changed, and the client's entries are put back and
// read again into the same controls. An input
// that also holds the key "rebuild" builds a hall from the changed section instead and takes
// it apart again, one such input in 1024 (by a hash of its bytes), so the build's own reading
// (the optional controls, the decorations, the leaf format) stays covered without a whole
// hall per input. Every picture name is replaced by an in-memory texture and every address made
// one the HTTP client refuses, so no file or address named by the input is used. Binary plists
// are left out (libplist aborts on a binary dictionary key holding a NUL byte).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Hall/SceneHall.h"
#include "LEditBox.h"
#include "LayoutMisses.h"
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

// The sections of "hall" that controls of the build read their entries from.
const char* const kSections[] = {"wShouChong", "wBindPhone", "wMenu", "Ani"};

const char* sectionNamed(const std::string& key) {
    for (const char* s : kSections)
        if (key == s) return s;
    return nullptr;
}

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
    static const engine::Value section = [] {
        engine::ValueMap* shared = UIConfig::sharedDict();
        auto it = shared->find("hall");
        engine::Value copy = it != shared->end() ? it->second : engine::Value(engine::ValueMap());
        if (copy.getType() != engine::Value::Type::MAP) copy = engine::Value(engine::ValueMap());
        fuzzsupport::sanitiseLayout(copy.asValueMap(), kFiles);
        return copy;
    }();
    return section;
}

// The section the hall reads, the client's one between inputs.
engine::ValueMap& hallSection() { return (*UIConfig::sharedDict())["hall"].asValueMap(); }

// The hall the inputs read into, built from the client's section.
SceneHall* buildHall() {
    (*UIConfig::sharedDict())["hall"] = clientSection();
    return SceneHall::singleton();
}

// What an input replaced: the entry (in a section or "hall" itself) and what was there before,
// to be put back in reverse order.
struct Replaced {
    const char* section;  // null: the entry is "hall"/key
    std::string key;
    bool put;   // false: only marked (a section's window, whose entries are replaced one by one)
    bool had;
    engine::Value before;
};

class Changes {
public:
    void replace(engine::ValueMap& into, const char* section, const std::string& key, engine::Value&& value) {
        auto it = into.find(key);
        const bool had = it != into.end();
        done_.push_back({section, key, true, had, had ? std::move(it->second) : engine::Value()});
        into[key] = std::move(value);
    }

    // The read of "hall"/key counts as changed, the reads in the section of that name do not.
    void mark(const std::string& key) { done_.push_back({nullptr, key, false, false, engine::Value()}); }

    // Whether the read of section/key (section null: "hall"/key) meets a replaced entry. Asked
    // for every read of the hall twice an input: the first letters sort most out.
    bool changed(const char* section, const char* key) const {
        for (const Replaced& r : done_) {
            if (r.section) {
                if (section && r.section[0] == section[0] && std::strcmp(r.section, section) == 0 && same(r.key, key)) return true;
            } else if (section ? r.put && same(r.key, section) : same(r.key, key)) {
                return true;
            }
        }
        return false;
    }

    bool empty() const { return done_.empty(); }

    // Whether any entry of "hall"/key or of the section of that name was replaced.
    bool touched(const char* key) const {
        for (const Replaced& r : done_)
            if (r.section ? std::strcmp(r.section, key) == 0 : r.key == key) return true;
        return false;
    }

    void putBack(engine::ValueMap& hall) {
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            if (!it->put) continue;
            engine::ValueMap* into = &hall;
            if (it->section) {
                auto s = hall.find(it->section);
                if (s == hall.end() || s->second.getType() != engine::Value::Type::MAP) continue;
                into = &s->second.asValueMap();
            }
            if (it->had) (*into)[it->key] = std::move(it->before);
            else into->erase(it->key);
        }
    }

private:
    static bool same(const std::string& a, const char* b) { return !a.empty() && a[0] == b[0] && a == b; }

    std::vector<Replaced> done_;
};

// The input's entries in place of the client's.
void install(engine::ValueMap& input, engine::ValueMap& hall, Changes& changes) {
    for (auto& entry : input) {
        const char* section = sectionNamed(entry.first);
        auto current = hall.find(entry.first);
        if (section && entry.second.getType() == engine::Value::Type::MAP && current != hall.end() &&
            current->second.getType() == engine::Value::Type::MAP) {
            // The window of the section reads the same dictionary: its own keys count as its entry.
            changes.mark(entry.first);
            engine::ValueMap& into = current->second.asValueMap();
            for (auto& inner : entry.second.asValueMap()) changes.replace(into, section, inner.first, std::move(inner.second));
            continue;
        }
        changes.replace(hall, nullptr, entry.first, std::move(entry.second));
    }
}

uint32_t hashOf(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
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
    engine::ValueMap& dict = root.asValueMap();
    auto input = dict.find("hall");
    if (input == dict.end() || input->second.getType() != engine::Value::Type::MAP) return 0;
    fuzzsupport::sanitiseLayout(input->second.asValueMap(), kFiles);

    Changes changes;
    install(input->second.asValueMap(), hallSection(), changes);
    auto changed = [&changes](const char* section, const char* key) { return changes.changed(section, key); };
    if (dict.count("rebuild") && hashOf(data, size) % 1024 == 0) {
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
    // The section names the reads met go with the input's dictionaries.
    LayoutMisses::nameRoot(UIConfig::sharedDict(), "layout");
    fuzzsupport::settle();
    return 0;
}

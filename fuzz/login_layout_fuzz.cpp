// libFuzzer target: a few edits of the client's login section (see LayoutEdit.h) read into the
// login window (home screen, login panel, promoter panel, registration window), which was built
// once from that section with its promoter panel opened by the sixth version tap and its
// registration window by the register button. The section the window is built from also holds
// the optional entries the client's lacks (logo, firefly, lights, armatures, leaves), so their
// controls are there to read again; a window of the client's section as it is is built and
// released once. Each control's read was made once alone at the start with the keys it looked
// up watched (LPlistReader::setWatch, the sections through LayoutMisses); a control is read
// again only for an edit of one of those entries (in the registration window too); an input's
// edits after its first are kept only where they reach no read the first does not. Those the
// window shows are then drawn, each with what is in it and where it stands in the window (the
// rest of the frame is as the build drew it), and the section is put back and the same controls
// read again with the client's values (the hidden avatar grid is emptied instead). An input
// whose first byte is odd builds a window of the edited section instead (with the same taps and
// a frame) and releases it, one such input in 1024 (by a hash of its bytes), so the build's own
// reading stays covered without a whole window per input. Every picture name an edit gives
// becomes an in-memory texture; scripts, armatures and fonts are dropped, so no file named by
// the input is read.
// Input: a flag byte, then at most kEdits edits as LayoutEdit.h reads them (every part of the
// section is in).
// The harness and the library templates it instantiates are left out of the coverage map:
// they were half its edges, and the fuzzer's per-input bookkeeping grows with every edge an
// input touches. The readers' own sources stay instrumented (see the .cover file).
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LayoutMisses.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "UIConfig.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/Value.h"
#include "FuzzSupport.h"
#include "LayoutEdit.h"
#include "LayoutFuzz.h"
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
        if (leaf != map.end()) leaf->second = engine::Value(kLeaves);
    }};

// Keys the login readers look up that the client's section may lack.
const std::initializer_list<const char*> kExtraKeys{
    "0", "1", "2", "Firefly", "HorzAlign", "ItemHeight", "PLmeimei", "SCROLLBARSTYLE", "SCROLLORIENTATION",
    "ScrollBar", "VertAlign", "Width", "align", "animation", "autosize", "avatar", "backLight", "boPlay",
    "boSetOnCheckInRange", "btnAccAction", "button", "center", "checkedFlag", "checkedfile", "color", "columns",
    "count", "drawImgAndImgDown", "filedown", "filename", "filename9", "firstFrameIndex", "floating", "fontcolor",
    "fontsize", "imgBackLight", "imgLogo", "imgMoveLight", "imgRect", "imgSunlight", "imgautologin", "inRect",
    "isAccount", "itemBg", "itemImgName", "leaf", "list", "logo", "placeHolder", "pos", "size",
    "stresscolor", "stretch", "textWidth", "txtCurrent", "uncheckfile", "wpattern", "wshadow", "zOrder"};

engine::Value dict(std::initializer_list<std::pair<const char*, engine::Value>> entries) {
    engine::ValueMap m;
    for (const auto& e : entries) m.emplace(e.first, e.second);
    return engine::Value(std::move(m));
}

// The optional entries of the home screen and the login panel, where the client has none.
void addOptional(engine::ValueMap& login) {
    engine::ValueMap* home = layoutedit::sectionOf(login, "Home");
    engine::ValueMap* panel = layoutedit::sectionOf(login, "login");
    const engine::Value at = engine::Value("{0,0}");
    if (home) {
        home->emplace("logo", dict({{"pos", at}}));
        home->emplace("Firefly", dict({{"count", engine::Value(3)}, {"filename", engine::Value(kPicture)}}));
        home->emplace("animation", dict({{"0", dict({{"boPlay", engine::Value(1)}, {"pos", at}})},
                                        {"1", dict({{"boPlay", engine::Value(0)}})}}));
        home->emplace("imgSunlight", dict({{"pos", at}}));
        home->emplace("imgMoveLight", dict({{"pos", at}}));
        home->emplace("imgBackLight", dict({{"pos", at}}));
        home->emplace("imgLogo", dict({{"pos", at}}));
        home->emplace("PLmeimei", dict({{"pos", at}}));
        home->emplace("backLight", engine::Value(kPicture));
        home->emplace("leaf", engine::Value(kLeaves));
    }
    if (panel) panel->emplace("wshadow", dict({{"pos", at}}));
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

// The reads of a window, in the order it makes them (the same for every input); for an input,
// which of them an edit reached.
struct Reads {
    struct Read {
        const char* section;
        const char* key;
        engine::Node* control;  // null: a value, not a control
    };
    std::vector<Read> order;
    std::vector<uint8_t> hit;
    size_t next = 0;
    bool any = false;
};

// An entry of a level: the level and the editor's string of its key.
using Entry = std::pair<const engine::ValueMap*, const std::string*>;
struct EntryHash {
    size_t operator()(const Entry& e) const {
        return std::hash<const void*>()(e.first) * 31u ^ std::hash<const void*>()(e.second);
    }
};
// A read: the login window's by their index, then the registration window's.
using ReadId = uint16_t;

// The keys from the section down to each of its levels.
using Names = std::unordered_map<engine::ValueMap*, std::vector<std::string>>;

// What a read looked at, as it read the client's section: the entries it took a value from and
// those it went through to a section (found or not), each as its level and key.
struct Looks {
    std::vector<std::pair<const engine::ValueMap*, std::string>> entries;
};

enum FixOf : uint8_t { kKeepValue, kDropEdit, kPictureName, kLeafFormat, kFontSizeValue };

struct Base {
    WLogin* window = nullptr;
    WRegister* reg = nullptr;
    engine::ValueMap* login = nullptr;
    std::vector<layoutedit::Reader> reader;
    layoutedit::Editor editor;
    // What an edit's value under each of the editor's keys becomes (see fixValue).
    std::vector<uint8_t> fixes;
    Reads loginReads, registerReads;
    // The reads an edit of an entry reaches: those that took a value from it or went through it
    // to a section they look up. The last read is the registration window's own entries.
    std::unordered_map<Entry, std::vector<ReadId>, EntryHash> byEntry;
    // The entries the read being noted looks up.
    Looks* watched = nullptr;
    // Whether an edit reached the registration window's own entries.
    bool registerOwn = false;
    // The controls the input read again, to draw.
    std::vector<engine::Node*> drawn;
    // The registration window's avatar grid (a value read, made in its list) and the list.
    size_t grid = SIZE_MAX;
    LListView* gridList = nullptr;
    // Whether the reads going on put the client's values back.
    bool restoring = false;
};
Base* g = nullptr;

const std::string* keyOf(const std::string& key) {
    size_t lo = 0, hi = g->editor.keyCount();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (g->editor.key(mid) < key) lo = mid + 1;
        else hi = mid;
    }
    return lo < g->editor.keyCount() && g->editor.key(lo) == key ? &g->editor.key(lo) : nullptr;
}

void collectPaths(Names& out, engine::ValueMap& level, std::vector<std::string>& path) {
    out[&level] = path;
    for (auto& kv : level) {
        if (kv.second.getType() != engine::Value::Type::MAP) continue;
        path.push_back(kv.first);
        collectPaths(out, kv.second.asValueMap(), path);
        path.pop_back();
    }
}

// A window's predicate for the read in turn: its marked answer (a read out of the noted order,
// which never happens with the windows as they are, is read).
bool answer(Reads& reads, const char* section, const char* key) {
    if (reads.next < reads.order.size()) {
        const Reads::Read& r = reads.order[reads.next];
        // The grid is emptied after the input instead (see restoreGrid).
        if (g->restoring && &reads == &g->registerReads && reads.next == g->grid) return ++reads.next, false;
        if (r.section == section && r.key == key) return reads.hit[reads.next++] != 0;
    }
    return true;
}

// The avatar grid the input made goes, where the client's would be made again: the grid lies in
// the chooser, which is never shown here, and nothing but its own making looks into it (which
// empties the list first), so every input meets the list empty and tears its own grid down.
void restoreGrid() {
    if (g->gridList && g->grid < g->registerReads.hit.size() && g->registerReads.hit[g->grid]) g->gridList->clean();
}

// Reads again what the input's edits reached.
void reread() {
    // The login window's reads are its kept reads alone (WLogin::rereadLayout is their reread()),
    // in the same order: each reached one is read by its index.
    if (g->loginReads.any) {
        const LayoutReads& own = g->window->layoutReads();
        for (size_t i = 0; i < g->loginReads.hit.size(); ++i)
            if (g->loginReads.hit[i]) own.rereadAt(g->login, i);
    }
    if (g->reg && g->registerReads.any) {
        g->registerReads.next = 0;
        g->reg->rereadLayout(
            g->login, "wRegister", [](const char* sub, const char* key) { return answer(g->registerReads, sub, key); },
            g->registerOwn);
    }
}

// Notes the windows' reads in their order (reading nothing), while the section holds its parts.
void noteReads() {
    g->window->rereadLayout([](const char* section, const char* key) {
        g->loginReads.order.push_back({section, key, nullptr});
        return false;
    });
    if (g->reg)
        g->reg->rereadLayout(g->login, "wRegister", [](const char* sub, const char* key) {
            g->registerReads.order.push_back({sub, key, nullptr});
            return false;
        });
    // The controls' reads come first, in the windows' own order; the register's values follow.
    const LayoutReads& own = g->window->layoutReads();
    // The login window's reads are read again by index (see reread).
    FUZZ_CHECK(g->loginReads.order.size() == own.readCount());
    for (size_t i = 0; i < g->loginReads.order.size() && i < own.readCount(); ++i)
        g->loginReads.order[i].control = own.controlOf(i);
    if (g->reg) {
        const LayoutReads& reg = g->reg->layoutReads();
        for (size_t i = 0; i < g->registerReads.order.size() && i < reg.readCount(); ++i)
            g->registerReads.order[i].control = reg.controlOf(i);
    }
    g->loginReads.hit.assign(g->loginReads.order.size(), 0);
    g->registerReads.hit.assign(g->registerReads.order.size(), 0);
}

// Notes the entries from the section down the keys (as far as there are levels); the
// level at their end, or null.
engine::ValueMap* walk(const std::vector<std::string>& keys, Looks& looks) {
    engine::ValueMap* level = g->login;
    for (size_t i = 0; i < keys.size() && level; ++i) {
        looks.entries.emplace_back(level, keys[i]);
        level = layoutedit::sectionOf(level, keys[i].c_str());
    }
    return level;
}

bool under(const std::vector<std::string>& path, const std::vector<std::string>& top) {
    return path.size() > top.size() && std::equal(top.begin(), top.end(), path.begin());
}

// What the read just made looked at besides the values it took (the section named "layout" and
// its misses cleared before it): the entries down to its own (own: the keys down to a control's
// section or to a value) and down to every section under top it looked up, found or missed. An
// edit of any other entry (a sub-control's, a key no read takes) leaves what the read reads as it
// was: it is not read again for it.
void noteLooks(Looks& looks, const std::vector<std::string>& own, const std::vector<std::string>& top,
               const Names& names) {
    walk(own, looks);
    for (const auto& [map, path] : names)
        if (under(path, top) && !LayoutMisses::nameOf(map).empty()) walk(path, looks);
    for (const std::string& miss : LayoutMisses::misses()) {
        // "layout/a/b/c": the keys from the section down (no key of the section holds a '/').
        std::vector<std::string> path;
        size_t at = miss.find('/');
        while (at != std::string::npos) {
            const size_t next = miss.find('/', at + 1);
            path.push_back(miss.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
            at = next;
        }
        if (under(path, top)) walk(path, looks);
    }
}

// Reads each read of the windows alone, with the section as the client has it, and notes what it
// looked at; then which reads an edit of each entry reaches.
void noteLooks(const Names& names) {
    const size_t logins = g->loginReads.order.size();
    std::vector<Looks> looks(logins + g->registerReads.order.size() + 1);
    // A read alone, with the values it takes watched.
    auto probe = [](const std::function<void(const LayoutReads::Changed&)>& read, size_t i, Looks& into) {
        LayoutMisses::nameRoot(g->login, "layout");
        LayoutMisses::clear();
        size_t n = 0;
        g->watched = &into;
        LPlistReader::setWatch([](const engine::ValueMap& level, const char* key) {
            g->watched->entries.emplace_back(&level, key);
        });
        read([&n, i](const char*, const char*) { return n++ == i; });
        LPlistReader::setWatch(nullptr);
        g->watched = nullptr;
    };
    for (size_t i = 0; i < logins; ++i) {
        const Reads::Read& r = g->loginReads.order[i];
        // The registration window is read again through its own reads, never whole.
        if (!r.section && std::strcmp(r.key, "wRegister") == 0) continue;
        probe([](const LayoutReads::Changed& changed) { g->window->rereadLayout(changed); }, i, looks[i]);
        const std::vector<std::string> own =
            r.section ? std::vector<std::string>{r.section, r.key} : std::vector<std::string>{r.key};
        noteLooks(looks[i], own, own, names);
    }
    const size_t controls = g->reg ? g->reg->layoutReads().readCount() : 0;
    for (size_t i = 0; i < g->registerReads.order.size(); ++i) {
        const Reads::Read& r = g->registerReads.order[i];
        probe([](const LayoutReads::Changed& changed) { g->reg->rereadLayout(g->login, "wRegister", changed, false); },
              i, looks[logins + i]);
        std::vector<std::string> own{"wRegister"};
        if (r.section) own.emplace_back(r.section);
        own.emplace_back(r.key);
        // A value is taken from its own entry; what it makes (the avatar grid) is read from the
        // sections beside it, and from the control of the same name (the list, the code label).
        const bool control = i < controls;
        noteLooks(looks[logins + i], own, control ? own : std::vector<std::string>(own.begin(), own.end() - 1), names);
    }
    // The registration window's own entries, read with any of its reads.
    if (g->reg) {
        probe([](const LayoutReads::Changed& changed) { g->reg->rereadLayout(g->login, "wRegister", changed, true); },
              g->registerReads.order.size(), looks.back());
        noteLooks(looks.back(), {"wRegister"}, {"wRegister"}, {});
    }
    for (size_t v = controls; v < g->registerReads.order.size(); ++v)
        for (size_t c = 0; c < controls; ++c) {
            const Reads::Read &value = g->registerReads.order[v], &read = g->registerReads.order[c];
            if (value.section && read.section && std::strcmp(value.section, read.section) == 0 &&
                std::strcmp(value.key, read.key) == 0) {
                if (auto* list = dynamic_cast<LListView*>(read.control)) g->grid = v, g->gridList = list;
                Looks& to = looks[logins + v];
                const Looks& from = looks[logins + c];
                to.entries.insert(to.entries.end(), from.entries.begin(), from.entries.end());
            }
        }
    LayoutMisses::nameRoot(nullptr, "layout");
    LayoutMisses::clear();
    for (size_t id = 0; id < looks.size(); ++id) {
        auto add = [id](std::vector<ReadId>& to) {
            if (to.empty() || to.back() != id) to.push_back(static_cast<ReadId>(id));
        };
        for (const auto& [level, key] : looks[id].entries)
            if (const std::string* k = keyOf(key)) add(g->byEntry[{level, k}]);
    }
}

bool drawing(const engine::Node* node) {
    return std::find(g->drawn.begin(), g->drawn.end(), node) != g->drawn.end();
}

// Draws the controls read again that the window shows (shown themselves and every window up to
// it), each once with what is in it, in the transform of its place: a whole frame drew a few
// hundred controls the input never changed, and its bookkeeping grew with each.
void drawReached() {
    g->drawn.clear();
    auto add = [](engine::Node* control) {
        if (control && !drawing(control)) g->drawn.push_back(control);
    };
    for (Reads* reads : {&g->loginReads, &g->registerReads})
        for (size_t i = 0; i < reads->order.size(); ++i)
            if (reads->hit[i]) add(reads->order[i].control);
    if (g->registerOwn) add(g->reg);
    engine::Renderer* renderer = engine::Renderer::current();
    for (engine::Node* control : g->drawn) {
        bool shown = true, inWindow = false, inDrawn = false;
        for (const engine::Node* n = control; n && shown && !inDrawn; n = n->getParent()) {
            shown = n->isVisible();
            inDrawn = n != control && drawing(n);
            if (n == g->window) {
                inWindow = true;
                break;
            }
        }
        if (!shown || !inWindow || inDrawn) continue;
        engine::Node* parent = control->getParent();
        if (control == g->window || !parent || !renderer) {
            control->visit();
            continue;
        }
        renderer->pushTransform(parent->getNodeToWorldTransform());
        control->visit();
        renderer->popTransform();
    }
}

// The section, its windows and the editor, made with the first input (so the builds' reading
// counts among what the inputs reach); false when the window could not be made.
bool setUp() {
    static bool made = [] {
        g = new Base;
        for (const char* name : {kPicture, "fuzz/leaf0.png", "fuzz/leaf1.png"}) fuzzsupport::addPlainTexture(name);
        // The shared windows' pictures are in-memory ones too: decoding them was most of the start.
        {
            // The other windows' pictures (the shared boxes the login window builds) are
            // in-memory ones: decoding them was most of the start. The login section's own stay.
            std::vector<uint8_t> rgba(16 * 16 * 4, 0xFF);
            engine::Texture* plain = engine::Texture::createWithRGBA(rgba.data(), 16, 16);
            plain->retain();
            for (const auto& [key, value] : *UIConfig::sharedDict())
                if (key != "Login") layoutedit::plainLayoutPictures(value, plain, 1);
        }
        layoutedit::openFontSizes();
        // Two plain heads where the client has eight: the avatar grid, made again twice whenever
        // an edit reaches it, still goes through a second cell (and a second row with one column)
        // at a quarter of the controls.
        if (CommonLayout* layout = CommonLayout::singleton())
            if (layout->faceCount > layout->vipFaceCount + 2) layout->faceCount = layout->vipFaceCount + 2;
        (*UIConfig::sharedDict())["Login"] = fuzzsupport::clientSectionCopy("Login", kFiles);
        if (WLogin* own = makeWindow()) {
            own->visit();
            own->release();
        }
        fuzzsupport::settle();
        g->login = &loginSection();
        addOptional(*g->login);
        g->window = makeWindow();
        if (!g->window) return false;
        // One whole frame, the optional controls in it: an input draws only what it read again.
        g->window->visit();
        fuzzsupport::settle();
        g->reg = g->window->getRegister();
        // The reads and the levels' keys, before the reader takes the section's parts out of it.
        noteReads();
        Names names;
        std::vector<std::string> path;
        collectPaths(names, *g->login, path);
        g->reader.emplace_back(std::vector<engine::ValueMap*>{g->login});
        g->editor.addKeys(g->reader[0]);
        g->editor.addKeys(kExtraKeys);
        g->editor.addPictureKeys(g->reader[0]);
        for (size_t i = 0; i < g->editor.keyCount(); ++i) {
            const std::string& key = g->editor.key(i);
            // The client's check-box and list pictures stay its own; an edit's text there does not.
            const bool picture = kFiles.namesPicture(key) || g->editor.isPictureKey(key) || key == "checkedfile" ||
                                 key == "uncheckfile" || key == "itemImgName";
            g->fixes.push_back(kFiles.drops(key)   ? kDropEdit
                               : key == "leaf"     ? kLeafFormat
                               : picture           ? kPictureName
                               : key == "fontsize" ? kFontSizeValue
                                                   : kKeepValue);
        }
        // Every part comes in with every input: they stay in.
        layoutedit::keepPartsIn(g->reader[0]);
        noteLooks(names);
        if (g->gridList) g->gridList->clean();
        fuzzsupport::settle();
        return true;
    }();
    return made;
}

bool fixValue(const std::string& key, engine::Value& value) {
    switch (g->fixes[static_cast<size_t>(&key - &g->editor.key(0))]) {
    case kDropEdit: return false;
    case kLeafFormat: {
        // The input's format goes through the checked helper; the leaves use pictures of ours.
        std::string out;
        const std::string format = value.getType() == engine::Value::Type::STRING ? value.asString() : std::string();
        if (formatChecked("leaf", format, {1}, out) && out.size() > format.size() + 100) __builtin_trap();
        value = engine::Value(kLeaves);
        return true;
    }
    case kPictureName: value = engine::Value(kPicture); return true;
    case kFontSizeValue: layoutedit::fontSizeWithin(value); return true;
    default: return true;
    }
}

void reach(const std::vector<ReadId>& reads) {
    const size_t logins = g->loginReads.order.size(), registers = g->registerReads.order.size();
    for (ReadId id : reads) {
        if (id == logins + registers) {
            g->registerOwn = true;
            g->registerReads.any = true;
            continue;
        }
        Reads& in = id < logins ? g->loginReads : g->registerReads;
        in.hit[id < logins ? id : id - logins] = 1;
        in.any = true;
    }
}

// No read reached yet (keepEdit marks them).
void clearReached() {
    for (Reads* reads : {&g->loginReads, &g->registerReads}) {
        std::fill(reads->hit.begin(), reads->hit.end(), 0);
        reads->any = false;
    }
    g->registerOwn = false;
}

// The reads the input's first kept edit reaches (null before one): the edits after it are kept
// only where they reach no other read. Each control reads its entries alone, so edits spread
// over several controls cost a read (and a draw, and a read back) each and add no paths. Every
// edit kept goes in (fixValue drops only the keys dropped here), so what it reaches is marked here.
const std::vector<ReadId>* firstReach = nullptr;

bool keepEdit(const engine::ValueMap* level, const std::string* key) {
    if (g->fixes[static_cast<size_t>(key - &g->editor.key(0))] == kDropEdit) return false;
    auto entry = g->byEntry.find({level, key});
    if (entry == g->byEntry.end()) return true;
    if (!firstReach) firstReach = &entry->second;
    else if (!std::includes(firstReach->begin(), firstReach->end(), entry->second.begin(), entry->second.end()))
        return false;
    reach(entry->second);
    return true;
}

// Edits an input makes at most: each reaches a control or two, read twice and drawn, and the
// fuzzer's bookkeeping grows with every edge they touch.
constexpr size_t kEdits = 4;

// The bytes of the first n edits of data (as LayoutEdit.h reads them).
size_t firstEdits(const uint8_t* data, size_t size, size_t n) {
    size_t at = 0;
    for (size_t i = 0; i < n && size - at >= 3; ++i) {
        const unsigned kind = data[at + 2] % 8;
        at += 3;
        size_t payload = 0;
        if (kind == 1) payload = at < size ? 1 + std::min<size_t>(data[at], layoutedit::kMaxText) : 0;
        else if (kind == 2 || kind == 3) payload = 4;
        else if (kind == 6) payload = 2;
        at += std::min(payload, size - at);
    }
    return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    if (size < 1 || !setUp()) return 0;
    const bool rebuild = (data[0] & 1) && fuzzsupport::SectionEdits::hashOf(data, size) % 1024 == 0;
    firstReach = nullptr;
    clearReached();
    // A build reads every control: its edits all stay.
    g->editor.applyWithPartsInKept(g->reader[0], data + 1, firstEdits(data + 1, size - 1, kEdits), fixValue,
                                   rebuild ? nullptr : keepEdit);
    if (rebuild) {
        if (WLogin* own = makeWindow()) {
            own->visit();
            own->release();
        }
        g->editor.restore();
    } else if (g->loginReads.any || g->registerReads.any) {
        reread();
        drawReached();
        g->editor.restore();
        g->restoring = true;
        reread();
        g->restoring = false;
        restoreGrid();
    } else {
        g->editor.restore();
    }
    fuzzsupport::settle();
    return 0;
}
#pragma clang attribute pop

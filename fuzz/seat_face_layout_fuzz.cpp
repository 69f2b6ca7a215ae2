// libFuzzer target: edits of the client's five-seat face section ("playerFace0" of the table,
// see LayoutEdit.h, with the layout's root as the section) read into a face as the table reads
// it, then the face's rank, chat and light calls. Picture names become an in-memory picture and
// font files go, in the base and in every edit, so nothing outside the input is read. The first
// byte: bit 0 reads a whole face a second time (one read is the table's), bit 3 reads from a
// layout without the section first, bits 1-2 the rank.
//
// An input reads again only the children of the face (its parts) its edits went into or named
// among the face's own entries, and those own entries when it edited others; one that edited the
// section's entry itself reads all of it. What an input read
// with its edits is read again from the client's values by the next input (unless that one
// reads it anyway), so each input starts from the face the client's layout makes.
//
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "SmallQuarantine.h"
#include "Table/WPlayerFace.h"
#include "UIConfig.h"
#include "engine/Ref.h"

namespace {

const char* const kSection = "playerFace0";
// The face's children as its reader names them.
const char* const kChildNames[] = {"gold", "name", "headFrame", "headPic", "wOrd", "VIP", "wChatBack", "wLevel", "levelFnt"};

struct Base {
    engine::ValueMap root;  // {"playerFace0": the client's section}
    std::vector<layoutedit::Reader> reader;
    layoutedit::Editor editor;
    std::vector<std::string> children;  // the face's child entries (dictionaries)
    // The child entry each dictionary under the face belongs to (an index of children).
    std::vector<std::pair<const engine::ValueMap*, size_t>> childOf;
};

void collectChild(Base& b, const engine::ValueMap& map, size_t child) {
    b.childOf.emplace_back(&map, child);
    for (const auto& kv : map)
        if (kv.second.getType() == engine::Value::Type::MAP) collectChild(b, kv.second.asValueMap(), child);
}

using layoutedit::sectionOf;

Base& base() {
    static Base* b = [] {
        Base* out = new Base;
        engine::ValueMap* shared = UIConfig::sharedDict();
        // The table the chat bubble goes on is built from the client's layout, its pictures plain.
        layoutedit::plainLayoutPictures(*shared);
        layoutedit::openFontSizes();
        fuzzsupport::controlPicture();
        (void)fuzzsupport::shortPictureFiles();
        engine::ValueMap* game = sectionOf(*shared, "game");
        engine::ValueMap* face = game ? sectionOf(*game, kSection) : nullptr;
        out->root[kSection] = engine::Value(face ? *face : engine::ValueMap());
        fuzzsupport::sanitiseLayout(out->root, fuzzsupport::shortPictureFiles());
        for (const auto& kv : *sectionOf(out->root, kSection))
            if (kv.second.getType() == engine::Value::Type::MAP) {
                out->children.push_back(kv.first);
                collectChild(*out, kv.second.asValueMap(), out->children.size() - 1);
            }
        // The face's other child names, which the section may lack: an edit of the face's
        // entries under one reads that child alone.
        for (const char* k : kChildNames)
            if (std::find(out->children.begin(), out->children.end(), k) == out->children.end())
                out->children.push_back(k);
        // The root is the reader's section: one part (the face's entry) comes in per input, and
        // an edit may take the entry away.
        out->reader.emplace_back(std::vector<engine::ValueMap*>{&out->root});
        out->editor.addKeys(out->reader[0]);
        out->editor.addPictureKeys(out->reader[0]);
        out->editor.addKeys({"VIP", "timerFile", "gold", "readyflagpos", "wOrd", "lbOrd", "wChatBack", "lbChat",
                             "wLevel", "levelFnt", "align", "autosize", "center", "fontcolor", "fontsize", "stretch",
                             "text", "HorzAlign", "VertAlign", "sparkFilename", "filename"});
        return out;
    }();
    return *b;
}

// The child entry (an index of children) a key of the face's own entries names, read again
// alone when an edit changes that entry; -1 for none. The rank label sits in the rank window's
// entry or, without one, in the face's.
int namedChild(const std::string& key) {
    const std::vector<std::string>& c = base().children;
    const auto it = key == "lbOrd" ? std::find(c.begin(), c.end(), "wOrd") : std::find(c.begin(), c.end(), key);
    return it == c.end() ? -1 : static_cast<int>(it - c.begin());
}

// The child entry an edited dictionary belongs to; -1 for the face's entry itself, -2 for the
// root.
int childOf(const engine::ValueMap* map) {
    Base& b = base();
    if (map == &b.root) return -2;
    for (const auto& c : b.childOf)
        if (c.first == map) return static_cast<int>(c.second);
    return -1;
}

enum Fixing : uint8_t { kKeep, kDrop, kPicture, kFontSize };

Fixing fixingOf(const std::string& key) {
    const fuzzsupport::LayoutFiles& files = fuzzsupport::shortPictureFiles();
    if (files.drops(key)) return kDrop;
    if (files.namesPicture(key)) return kPicture;
    if (key == "timerFile" || base().editor.isPictureKey(key)) return kPicture;
    return key == "fontsize" ? kFontSize : kKeep;
}

// What fixValue does to each of the editor's keys, worked out once: comparing every edit's key
// with the file key lists took a good part of an input.
const std::vector<Fixing>& fixings() {
    static const std::vector<Fixing> table = base().editor.perKey(fixingOf);
    return table;
}

// An edit's value as the base's: picture keys name the in-memory picture, file keys go.
bool fixValue(const std::string& key, engine::Value& value) {
    const std::vector<Fixing>& table = fixings();
    const size_t i = base().editor.ownKeyIndex(key);
    switch (i < table.size() ? table[i] : fixingOf(key)) {
    case kDrop: return false;
    case kPicture: value = engine::Value(fuzzsupport::shortPictureFiles().picture); break;
    case kFontSize: layoutedit::fontSizeWithin(value); break;
    case kKeep: break;
    }
    return true;
}

}  // namespace

// A layout plays no sound: the sound devices are not probed, which took a good part of the
// start-up.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 1) return 0;
    Base& b = base();
    (void)fixings();
    const std::vector<std::string>& parts = b.children;
    // One face for the process, read again by each input as a table's faces are: a face made
    // per input would leave its chat bubble on the table it attached to.
    static WPKPlayerFace* face = WPKPlayerFace::create();
    FUZZ_CHECK(face != nullptr);
    // What the last input read with its edits: all of it, its own entries, these parts.
    static bool dirtyAll = true, dirtyOwn = false;
    static std::vector<int> dirty = [] {
        std::vector<int> v;
        v.reserve(64);
        return v;
    }();

    if (data[0] & 8) {
        engine::ValueMap none;
        face->readFromPlist(&none, kSection);
    }
    b.editor.apply(b.reader[0], data + 1, size - 1, fixValue, true);
    // Edits of the face's own entries read those again, unless one names a child (which the
    // whole read takes up).
    bool child = false, own = false;
    static std::vector<int> edited = [] {
        std::vector<int> v;
        v.reserve(64);
        return v;
    }();
    edited.clear();
    for (const layoutedit::Editor::Edited& e : b.editor.editedList()) {
        const int c = childOf(e.map);
        if (c >= 0) edited.push_back(c);
        else if (c == -2) child |= *e.key == kSection;  // the root's other entries are no face's
        else if (const int n = namedChild(*e.key); n >= 0) edited.push_back(n);
        else own = true;
    }
    const bool whole = dirtyAll || child;
    std::sort(edited.begin(), edited.end());
    edited.erase(std::unique(edited.begin(), edited.end()), edited.end());
    if (whole) {
        // A second read replaces what the first made (a partial read always reads over what
        // earlier inputs made).
        for (int i = 0; i < (data[0] & 1 ? 2 : 1); ++i) face->readFromPlist(&b.root, kSection);
    } else {
        if (dirtyOwn || own) face->readOwn(&b.root, kSection);
        for (int d : dirty)
            if (!std::binary_search(edited.begin(), edited.end(), d))
                face->readChild(&b.root, kSection, parts[static_cast<size_t>(d)].c_str());
        for (int p : edited)
            if (!face->readChild(&b.root, kSection, parts[static_cast<size_t>(p)].c_str())) {
                face->readFromPlist(&b.root, kSection);
                child = true;
            }
    }
    dirtyAll = child;
    dirtyOwn = own;
    dirty.assign(edited.begin(), edited.end());

    face->setMatchOrd(static_cast<int>(data[0] / 2 % 4));
    face->setVisible(true);
    face->showChat("fuzz");
    FUZZ_CHECK(face->isChatShown());
    face->setLight(true, -1);
    face->setVisible(false);
    FUZZ_CHECK(!face->isChatShown());
    b.editor.restore();
    fuzzsupport::settle();
    return 0;
}

#pragma clang attribute pop

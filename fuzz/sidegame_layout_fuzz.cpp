// libFuzzer target: edits of the client's side-game sections (see LayoutEdit.h) go through one
// of the side games' readers, picked by the input: the small-games menu ("wEntertainment"), the
// slot machine ("wTiger": its values, the glow name format, the hand-type sheet cut) or
// blackjack ("wBlackJack"). An input's edits stay inside one control's entry and the window's
// own entries. Only what the edits changed is read again: that control and, for an edit of the
// window's own entries, those entries (readOwn), after which the window opens; a few such inputs
// take the whole reader. Every text naming a picture, in the
// base and in the edits, is replaced by an in-memory texture of a size the first two
// bytes pick, so no file named by the input is read; format texts keep their conversions only when
// they are the two ints the layout allows.
// The harness and the library templates it instantiates are left out of the coverage map:
// they were half its edges, and the fuzzer's per-input bookkeeping grows with every edge an
// input touches. The readers' own sources stay instrumented (see the .cover file).
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "SectionEdits.h"
#include "SideGame/WBlackJack.h"
#include "SideGame/WEntertainment.h"
#include "SideGame/WTiger.h"
#include "SmallQuarantine.h"
#include "UIConfig.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {

// Short enough for a string to hold in place: the readers copy picture names all the time.
const char* const kPicture = "fuzz/side.png";
const char* const kSections[] = {"wEntertainment", "wTiger", "wBlackJack"};

bool namesPicture(const std::string& s) {
    return s.find('.') != std::string::npos || s.find('%') != std::string::npos || s.find('/') != std::string::npos;
}

// Pictures become the in-memory one; any other text stays.
void neuter(engine::Value& v) {
    switch (v.getType()) {
    case engine::Value::Type::MAP:
        for (auto& kv : v.asValueMap()) neuter(kv.second);
        break;
    case engine::Value::Type::VECTOR:
        for (auto& item : v.asValueVector()) neuter(item);
        break;
    case engine::Value::Type::STRING:
        if (namesPicture(v.asString())) v = engine::Value(kPicture);
        break;
    default:
        break;
    }
}

// Where a level under a section sits: the section's entry it is in and, below that, the entry of
// it it is in (empty for the entry itself). Copies: an edit may erase the entries they name.
struct Place {
    std::string top;
    std::string child;  // empty: the entry itself
};

struct Base {
    engine::ValueMap common;
    std::vector<layoutedit::Reader> readers;
    layoutedit::Editor editor;
    std::unordered_map<const engine::ValueMap*, Place> places;
};

void addPlaces(Base& b, const engine::ValueMap& map, const std::string& top, const std::string& child) {
    for (const auto& kv : map) {
        if (kv.second.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& sub = kv.second.asValueMap();
        const std::string& under = child.empty() ? kv.first : child;
        b.places[&sub] = Place{top, under};
        addPlaces(b, sub, top, under);
    }
}

// The client's three sections of "CommonBox", pictures neutered, read once.
Base& base() {
    static Base* b = [] {
        Base* out = new Base;
        engine::ValueMap* shared = UIConfig::sharedDict();
        layoutedit::plainLayoutPictures(*shared);
        layoutedit::openFontSizes();
        auto box = shared->find("CommonBox");
        for (const char* key : kSections) {
            engine::Value section{engine::ValueMap()};
            if (box != shared->end() && box->second.getType() == engine::Value::Type::MAP) {
                auto it = box->second.asValueMap().find(key);
                if (it != box->second.asValueMap().end() && it->second.getType() == engine::Value::Type::MAP)
                    section = it->second;
            }
            neuter(section);
            out->common[key] = std::move(section);
        }
        for (const char* key : kSections)
            out->readers.emplace_back(std::vector<engine::ValueMap*>{&out->common[key].asValueMap()});
        for (const layoutedit::Reader& r : out->readers) out->editor.addKeys(r), out->editor.addPictureKeys(r);
        // The parts rest in their readers' stashes: their dictionaries are the levels below.
        for (const layoutedit::Reader& r : out->readers)
            for (const layoutedit::Reader::Part& p : r.parts_) {
                out->places[&p.stash.asValueMap()] = Place{p.key, std::string()};
                addPlaces(*out, p.stash.asValueMap(), p.key, std::string());
            }
        out->editor.addKeys({"ZJStep", "ZJStep0", "cardBack", "fBtnStartMoveLen", "filename", "highLight",
                             "horzCardInterval", "maxBetGold", "pos", "size", "sizeRoll", "speed", "vertCardInterval",
                             "whiteLight", "winType", "yellowLight", "fontsize", "fontcolor", "columns", "ItemHeight"});
        return out;
    }();
    return *b;
}

// What fixValue does under each of the editor's keys, worked out once.
enum class KeyFix : uint8_t { kNone, kPicture, kFontSize };

// A text under a key the client gives a picture is one too.
KeyFix keyFixOf(const std::string& key) {
    if (base().editor.isPictureKey(key)) return KeyFix::kPicture;
    return key == "fontsize" ? KeyFix::kFontSize : KeyFix::kNone;
}

const std::vector<KeyFix>& keyFixes() {
    static const std::vector<KeyFix> fixes = base().editor.perKey(keyFixOf);
    return fixes;
}

bool fixValue(const std::string& key, engine::Value& value) {
    const size_t at = base().editor.ownKeyIndex(key);
    const KeyFix fix = at < keyFixes().size() ? keyFixes()[at] : keyFixOf(key);
    if (fix == KeyFix::kPicture) {
        value = engine::Value(kPicture);
        return true;
    }
    neuter(value);
    if (fix == KeyFix::kFontSize) layoutedit::fontSizeWithin(value);
    return true;
}

template <class W>
W* made() {
    static W* w = W::create();
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 3) return 0;
    fuzzsupport::useSheetPicture(kPicture, data[0], data[1]);

    Base& b = base();
    const int which = data[2] % 3;
    layoutedit::Reader& reader = b.readers[static_cast<size_t>(which)];
    // Every part at once (255) reads every control of the window: one such input in 64 (by a
    // hash of its bytes) keeps it, the others take 254, an ordinary part byte.
    static std::vector<uint8_t> edits;
    edits.assign(data + 3, data + size);
    if (!edits.empty() && edits[0] == 255 && fuzzsupport::SectionEdits::hashOf(data, size) % 64 != 0) edits[0] = 254;
    // Otherwise the edits reach one control's entry (the part byte's, else the first an edit
    // touches) and the window's own values: each control reads its entry alone, so edits spread
    // over several cost a read each and add no paths.
    if (!edits.empty() && edits[0] == 255) b.editor.apply(reader, edits.data(), edits.size(), fixValue);
    else b.editor.applyInPartsQuick(reader, edits.data(), edits.size(), fixValue, 1);
    WEntertainment* menu = made<WEntertainment>();
    WTiger* tiger = made<WTiger>();
    WBlackJack* blackJack = made<WBlackJack>();
    FUZZ_CHECK(menu && tiger && blackJack);
    engine::ValueMap* section = &b.common[kSections[which]].asValueMap();
    // What the edits changed, as the windows' reads name it: entries of the section (tops; a
    // whole entry replaced also changes everything under it) and entries under those (pairs).
    static std::vector<const char*> tops, wholes;
    static std::vector<std::pair<const char*, const char*>> pairs;
    tops.clear(), wholes.clear(), pairs.clear();
    for (const layoutedit::Editor::Edited& e : b.editor.editedList()) {
        if (e.map == section) {
            tops.push_back(e.key->c_str());
            wholes.push_back(e.key->c_str());
            continue;
        }
        auto at = b.places.find(e.map);
        if (at == b.places.end()) continue;
        const Place& place = at->second;
        tops.push_back(place.top.c_str());
        pairs.emplace_back(place.top.c_str(), place.child.empty() ? e.key->c_str() : place.child.c_str());
    }
    // Asked for every kept read of the window: a plain loop, not the library's string compare,
    // which the sanitizer and the fuzzer's compare hooks both intercept.
    auto same = [](const char* a, const char* b) {
        while (*a && *a == *b) ++a, ++b;
        return *a == *b;
    };
    auto listed = [&same](const std::vector<const char*>& names, const char* name) {
        for (const char* n : names)
            if (same(n, name)) return true;
        return false;
    };
    auto changed = [&](const char* sub, const char* key) {
        if (!sub) return listed(tops, key);
        if (listed(wholes, sub)) return true;
        for (const auto& p : pairs)
            if (same(p.first, sub) && same(p.second, key)) return true;
        return false;
    };
    // An edit of the window's own entries reads those again and opens the window; one such
    // input in 16 (and any with every part in) goes through the whole reader instead. Only the
    // controls whose entries an edit changed are read again otherwise.
    const bool own = b.editor.editedIn(section);
    const bool whole = own && (edits.empty() || edits[0] == 255 ||
                               fuzzsupport::SectionEdits::hashOf(data, size) % 16 == 0);
    if (whole) {
        if (which == 0) menu->readFromPlist(&b.common, kSections[0]);
        else if (which == 1) tiger->readFromPlist(&b.common, kSections[1]);
        else blackJack->readFromPlist(&b.common, kSections[2]);
    } else {
        if (own && which == 0) menu->readOwn(&b.common, kSections[0]);
        else if (own && which == 1) tiger->readOwn(&b.common, kSections[1], changed);
        else if (own) blackJack->readOwn(&b.common, kSections[2]);
        if (which == 0) menu->rereadLayout(&b.common, kSections[0], changed);
        else if (which == 1) tiger->rereadLayout(&b.common, kSections[1], changed);
        else blackJack->rereadLayout(&b.common, kSections[2], changed);
    }
    if (own) {
        if (which == 0) {
            menu->show();
        } else if (which == 1) {
            // Opening lays the reels out from the card values; the window's other entries
            // leave it as the last opening did.
            if (whole || listed(tops, "ccpCardStart") || listed(tops, "horzCardInterval") ||
                listed(tops, "vertCardInterval") || listed(tops, "wBack"))
                tiger->show();
            for (int t = 0; t < 11; ++t) tiger->handTypePicture(t);
        } else {
            blackJack->show();
        }
    }
    b.editor.restore();
    fuzzsupport::settle();
    return 0;
}
#pragma clang attribute pop

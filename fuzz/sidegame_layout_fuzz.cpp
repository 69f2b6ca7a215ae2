// libFuzzer target: edits of the client's side-game sections (see LayoutEdit.h) go through one
// of the side games' readers, picked by the input: the small-games menu ("wEntertainment"), the
// slot machine ("wTiger": its values, the glow name format, the hand-type sheet cut) or
// blackjack ("wBlackJack"), then that window opens once; an input whose edits stay inside the
// window's controls' entries only reads those controls again. Every text naming a picture, in the
// base and in the edits, is replaced by an in-memory texture of a size the first two
// bytes pick, so no file named by the input is read; format texts keep their conversions only when
// they are the two ints the layout allows.
// The harness and the library templates it instantiates are left out of the coverage map:
// they were half its edges, and the fuzzer's per-input bookkeeping grows with every edge an
// input touches. The readers' own sources stay instrumented (see the .cover file).
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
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

const char* const kPicture = "fuzz/sidegame.png";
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

struct Base {
    engine::ValueMap common;
    std::vector<layoutedit::Reader> readers;
    layoutedit::Editor editor;
};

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
        out->editor.addKeys({"ZJStep", "ZJStep0", "cardBack", "fBtnStartMoveLen", "filename", "highLight",
                             "horzCardInterval", "maxBetGold", "pos", "size", "sizeRoll", "speed", "vertCardInterval",
                             "whiteLight", "winType", "yellowLight", "fontsize", "fontcolor", "columns", "ItemHeight"});
        return out;
    }();
    return *b;
}

bool fixValue(const std::string& key, engine::Value& value) {
    neuter(value);
    // A text under a key the client gives a picture is one too.
    if (base().editor.isPictureKey(key)) value = engine::Value(kPicture);
    if (key == "fontsize") layoutedit::fontSizeWithin(value);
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
    b.editor.apply(reader, edits.data(), edits.size(), fixValue);
    WEntertainment* menu = made<WEntertainment>();
    WTiger* tiger = made<WTiger>();
    WBlackJack* blackJack = made<WBlackJack>();
    FUZZ_CHECK(menu && tiger && blackJack);
    // An edit of the window's own entries goes through its whole reader and opens it; edits
    // inside its controls' entries only read those controls again.
    if (b.editor.editedIn(&b.common[kSections[which]].asValueMap())) {
        switch (which) {
        case 0:
            menu->readFromPlist(&b.common, kSections[0]);
            menu->show();
            break;
        case 1:
            tiger->readFromPlist(&b.common, kSections[1]);
            tiger->show();
            for (int t = 0; t < 11; ++t) tiger->handTypePicture(t);
            break;
        default:
            blackJack->readFromPlist(&b.common, kSections[2]);
            blackJack->show();
            break;
        }
    } else {
        static std::vector<const char*> live;
        live.clear();
        for (size_t i = 0; i < reader.parts_.size(); ++i)
            if (b.editor.partIn(i)) live.push_back(reader.parts_[i].key.c_str());
        auto changed = [](const char* sub, const char* key) {
            const char* name = sub ? sub : key;
            for (const char* part : live)
                if (part[0] == name[0] && std::strcmp(part, name) == 0) return true;
            return false;
        };
        if (which == 0) menu->rereadLayout(&b.common, kSections[0], changed);
        else if (which == 1) tiger->rereadLayout(&b.common, kSections[1], changed);
        else blackJack->rereadLayout(&b.common, kSections[2], changed);
    }
    b.editor.restore();
    fuzzsupport::settle();
    return 0;
}
#pragma clang attribute pop

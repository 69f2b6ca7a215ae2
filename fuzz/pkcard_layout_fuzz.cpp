// libFuzzer target: edits of the client's "PKCard" section (see LayoutEdit.h, every part in)
// go through the card sprites' loader: section lookup, the sheet cut and the seat placements.
// The sheet is an in-memory texture whose size the first byte picks (sheets narrower than 14
// or lower than 4 pixels included), and every picture an edit names is that sheet, so the
// target never reads files named by the input.
//
// The cut depends on the sheet alone and costs most of an input: the whole loader runs when the
// input asks for a cut (the first byte's top bit) of a sheet other than the one last cut, when
// nothing was cut yet, or when its section does not name the sheet; otherwise only the
// placements are read again, as the loader reads them. Every card byte goes against the first
// cut of each sheet.
//
// The harness, and the inline library code it brings in, carry no coverage: only the reader's
// own edges guide the fuzzer and take its per-input bookkeeping.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "SmallQuarantine.h"
#include "Table/PKCardSprite.h"
#include "UIConfig.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {

const char* const kSheetKey = "fuzz/pkcard.png";
const char* const kSection = "PKCard";

struct Base {
    engine::ValueMap root;  // {"PKCard": the client's section}
    std::vector<layoutedit::Reader> reader;
    layoutedit::Editor editor;
};

using layoutedit::sectionOf;

Base& base() {
    static Base* b = [] {
        Base* out = new Base;
        engine::ValueMap* s = sectionOf(*UIConfig::sharedDict(), kSection);
        engine::ValueMap section = s ? *s : engine::ValueMap();
        section["filename"] = engine::Value(kSheetKey);
        section.erase("TigerPKCardfilename");
        out->root[kSection] = engine::Value(std::move(section));
        out->reader.emplace_back(std::vector<engine::ValueMap*>{&out->root});
        out->editor.addKeys(out->reader[0]);
        out->editor.addKeys({"seat5", "seat-1", "handpos", "handInterval", "handScale", "outpos", "outInterval",
                             "outScale", "filename"});
        return out;
    }();
    return *b;
}

// Every value an edit gives the sheet's key names the in-memory sheet.
bool fixValue(const std::string& key, engine::Value& value) {
    if (key == "filename") value = engine::Value(kSheetKey);
    return true;
}

bool namesSheet(const engine::ValueMap& section) {
    auto it = section.find("filename");
    return it != section.end() && it->second.getType() == engine::Value::Type::STRING &&
           it->second.asString() == kSheetKey;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 1) return 0;
    Base& b = base();
    // The first byte: the sheet's width and height, and whether the sheet is cut again.
    const uint8_t pick = data[0] & 0x7F;
    const bool cut = (data[0] & 0x80) != 0;
    fuzzsupport::useSheetPicture(kSheetKey, pick, static_cast<uint8_t>(pick / 7));
    engine::Texture* sheet = engine::TextureCache::getInstance()->getTextureForKey(kSheetKey);
    static engine::Texture* cutFrom = nullptr;
    // The sheets every card byte went against; room for all of them from the start, so the list
    // growing makes no input look like a leak.
    static std::vector<engine::Texture*> dealt = [] {
        std::vector<engine::Texture*> v;
        v.reserve(64);
        return v;
    }();

    b.editor.apply(b.reader[0], data + 1, size - 1, fixValue, true);
    engine::ValueMap* section = sectionOf(b.root, kSection);
    if (section && !(cut && sheet != cutFrom) && namesSheet(*section) && PKCardSprite::getFaceSpr(0)) {
        PKCardSprite::readPlacements(*section);
    } else {
        engine::Sprite* before = PKCardSprite::getFaceSpr(0);
        PKCardSprite::m_boLoad = false;
        const int loaded = PKCardSprite::loadResource(&b.root, kSection);
        FUZZ_CHECK(loaded == (section ? 1 : 0));
        if (PKCardSprite::getFaceSpr(0) != before) {
            cutFrom = sheet;
            // Every byte against the first cut of each sheet, on one card as a hand's cards are
            // dealt again (a later cut of the same sheet gives the same frames).
            if (std::find(dealt.begin(), dealt.end(), sheet) == dealt.end()) {
                dealt.push_back(sheet);
                PKCardSprite* card = PKCardSprite::create();
                for (int c = 0; c < 256; ++c) card->setCard(static_cast<uint8_t>(c));
                card->release();
            }
        }
    }
    for (int seat = 0; seat < 8; ++seat) PKCardSprite::getHandPos(static_cast<uint8_t>(seat));
    PKCardSprite::getOrignSize();
    b.editor.restore();
    fuzzsupport::settle();
    return 0;
}

#pragma clang attribute pop

// libFuzzer target: edits of the client's card section "PKCard" (see LayoutEdit.h) go through
// the card sprites' loader: section lookup, the sheet cut and the seat placements, then every
// card byte against whatever was cut. The sheet is an in-memory texture whose size comes from
// the first two bytes (sheets narrower than 14 or lower than 4 pixels included), and every
// "filename" an edit gives names it, so the target never reads files named by the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "Table/PKCardSprite.h"
#include "UIConfig.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {

const char* const kSheetKey = "fuzz/pkcard.png";

struct Base {
    engine::ValueMap dict;
    layoutedit::Reader* reader = nullptr;
    layoutedit::Editor editor;
};

// The client's section, its sheet named kSheetKey, read once.
Base& base() {
    static Base* b = [] {
        Base* out = new Base;
        engine::ValueMap* shared = UIConfig::sharedDict();
        auto it = shared->find("PKCard");
        engine::ValueMap section;
        if (it != shared->end() && it->second.getType() == engine::Value::Type::MAP) section = it->second.asValueMap();
        section["filename"] = engine::Value(kSheetKey);
        out->dict["PKCard"] = engine::Value(std::move(section));
        out->reader = new layoutedit::Reader({&out->dict["PKCard"].asValueMap()});
        out->editor.addKeys(*out->reader);
        out->editor.addKeys({"filename", "handInterval", "handScale", "handpos", "outInterval", "outScale", "outpos",
                             "seat0", "seat1", "seat4", "seat5", "seat7"});
        return out;
    }();
    return *b;
}

bool fixValue(const std::string& key, engine::Value& value) {
    if (key == "filename") value = engine::Value(kSheetKey);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 2) return 0;
    const int w = 1 + data[0] % 200, h = 1 + data[1] % 60;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0xFF);
    engine::TextureCache::getInstance()->addTexture(kSheetKey, engine::Texture::createWithRGBA(rgba.data(), w, h));

    Base& b = base();
    b.editor.apply(*b.reader, data + 2, size - 2, fixValue, true);
    PKCardSprite::m_boLoad = false;
    PKCardSprite::loadResource(&b.dict, "PKCard");
    // Every byte against whatever was cut, on one card as a hand's cards are dealt again (a
    // card is a sprite, which settle() ends, so one per input).
    PKCardSprite* card = PKCardSprite::create();
    FUZZ_CHECK(card != nullptr);
    for (int c = 0; c < 256; ++c) card->setCard(static_cast<uint8_t>(c));
    card->release();
    for (int seat = 0; seat < 8; ++seat) PKCardSprite::getHandPos(static_cast<uint8_t>(seat));
    PKCardSprite::getOrignSize();
    b.editor.restore();
    fuzzsupport::settle();
    return 0;
}

// libFuzzer target: a layout dictionary (plist bytes) goes through the side games' readers: the
// small-games menu, the slot machine (its values, the glow name format, the hand-type sheet cut)
// and blackjack, then each opens once. Every text naming a picture is replaced by an in-memory
// texture whose size comes from the first two bytes, so no file named by the input is read;
// format texts keep their conversions only when they are the two ints the layout allows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "LControl.h"
#include "SideGame/WBlackJack.h"
#include "SideGame/WEntertainment.h"
#include "SideGame/WTiger.h"
#include "LayoutFuzz.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {

const char* const kPicture = "fuzz/sidegame.png";

// Pictures become the in-memory one; any other text stays.
void neuter(engine::Value& v) {
    switch (v.getType()) {
    case engine::Value::Type::MAP:
        for (auto& kv : v.asValueMap()) neuter(kv.second);
        break;
    case engine::Value::Type::VECTOR:
        for (auto& item : v.asValueVector()) neuter(item);
        break;
    case engine::Value::Type::STRING: {
        const std::string& s = v.asString();
        if (s.find('.') != std::string::npos || s.find('%') != std::string::npos || s.find('/') != std::string::npos)
            v = engine::Value(kPicture);
        break;
    }
    default:
        break;
    }
}

template <class W>
W* made() {
    static W* w = W::create();
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    if (size < 2) return 0;
    if (size >= 8 && std::memcmp(data + 2, "bplist", 6) == 0) return 0;
    const int w = 1 + data[0] % 200, h = 1 + data[1] % 60;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0xFF);
    engine::TextureCache::getInstance()->addTexture(kPicture, engine::Texture::createWithRGBA(rgba.data(), w, h));

    engine::Value root = engine::parsePlistData(data + 2, size - 2);
    if (root.getType() == engine::Value::Type::MAP) {
        neuter(root);
        engine::ValueMap& dict = root.asValueMap();
        WEntertainment* menu = made<WEntertainment>();
        WTiger* tiger = made<WTiger>();
        WBlackJack* blackJack = made<WBlackJack>();
        if (menu && tiger && blackJack) {
            engine::ValueMap* common = LControl::getSectionByKey(&dict, "CommonBox");
            engine::ValueMap* from = common ? common : &dict;
            menu->readFromPlist(from, "wEntertainment");
            tiger->readFromPlist(from, "wTiger");
            blackJack->readFromPlist(from, "wBlackJack");
            menu->show();
            tiger->show();
            blackJack->show();
            for (int t = 0; t < 11; ++t) tiger->handTypePicture(t);
        }
    }
    fuzzsupport::settle();
    return 0;
}

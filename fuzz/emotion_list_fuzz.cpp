// libFuzzer target: phrase-list bytes (a plist) go through the voice-emotion reader that turns
// the sex, class and entry dictionaries into phrases. Only the parse is driven: the sound names
// it returns are never used as paths here. Binary plists are left out for the reason the layout
// targets give (libplist aborts on a binary dictionary key holding a NUL byte).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "WEmotion.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "SmallQuarantine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    if (size >= 6 && std::memcmp(data, "bplist", 6) == 0) return 0;
    engine::Value root = engine::parsePlistData(data, size);
    if (root.getType() == engine::Value::Type::MAP) {
        std::string url;
        for (const VOICEEMOTION& e : WEmotion::parseEmotions(root.asValueMap(), &url)) {
            // Every phrase fits the wire's one-byte id and its class range.
            if (e.id == 0 || e.id > 255 || e.emotionClass > 3 || e.sex > 1) __builtin_trap();
        }
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

// libFuzzer target: the tutorial's readers of outside input. The first byte picks the award
// service's reply (query or pick, the flag as it stands) or a layout dictionary (plist bytes)
// for the tutorial window. A reply may keep the flag, set it from its first field or clear it
// on a pick, never both show a box and change the flag; a layout may leave controls out but
// never break the window's next steps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "Table/WGameGuidelines.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "SmallQuarantine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (mode < 0x80) {
        const bool pick = (mode & 1) != 0, flag = (mode & 2) != 0;
        const AwardReply r = WGameGuidelines::readAwardReply(pick, text, flag);
        const std::string first = text.substr(0, text.find('|'));
        if (!pick) {
            FUZZ_CHECK(r.box.empty() && !r.missingText);
            FUZZ_CHECK(r.flag == (first == "0" ? false : first == "1" ? true : flag));
        } else {
            FUZZ_CHECK(r.box.empty() || (first == "0" && r.flag == flag && !r.store));
            FUZZ_CHECK(r.flag == (first == "1" ? false : flag));
            FUZZ_CHECK(r.store == (first == "1"));
        }
        FUZZ_CHECK(r.box.size() <= text.size());
        return 0;
    }
    // Layouts ship as XML; libplist aborts on some binary dictionaries (the engine's loader).
    if (text.size() >= 6 && std::memcmp(text.data(), "bplist", 6) == 0) return 0;
    engine::Value root = engine::parsePlistData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (root.getType() == engine::Value::Type::MAP) {
        static WGameGuidelines* window = WGameGuidelines::create();
        FUZZ_CHECK(window != nullptr);
        window->readFromPlist(&root.asValueMap(), "wGuidelines");
        // The address format the layout gave is filled only when it takes the eight values.
        std::string url, signedText;
        (void)window->awardAddress(mode & 1, "1_2", url, signedText);
        FUZZ_CHECK(signedText.find("1_2|") != std::string::npos);
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

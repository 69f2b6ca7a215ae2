// libFuzzer target: the function hints' readers. The first byte gives the length of a stored
// "strShowCount" text taken from the input; the rest is a layout dictionary (plist bytes) whose
// "wFunctionPrompt" section goes through the hint loader: the show-count records, the six screens'
// "prompt%d" lists and the tag range. Nothing is shown, so no picture named by the input is read,
// and the settings are written in memory only (the day stored is today's, so nothing is flushed).
// Binary plists are left out as in the other layout targets.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WFunctionPrompt.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "SmallQuarantine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    static WFunctionPrompt* prompt = WFunctionPrompt::create();
    if (!prompt || size < 1) return 0;
    size_t n = data[0];
    if (n > size - 1) n = size - 1;
    UIConfig::writeInt("PromptDayTime", TimeManager::singleton()->GetDayTime());
    UIConfig::writeStr("strShowCount", std::string(reinterpret_cast<const char*>(data + 1), n));
    const uint8_t* layout = data + 1 + n;
    size_t rest = size - 1 - n;
    const bool binary = rest >= 6 && std::memcmp(layout, "bplist", 6) == 0;
    engine::Value root = binary ? engine::Value() : engine::parsePlistData(layout, rest);
    if (root.getType() == engine::Value::Type::MAP) {
        prompt->readFromPlist(&root.asValueMap(), "wFunctionPrompt");
    } else {
        prompt->parseShowCount();
    }
    for (int tag = 0; tag <= WFunctionPrompt::kMaxTag; tag += 97) (void)prompt->getShowCount(tag);
    engine::AutoreleasePool::getInstance()->clear();
    // The stored text and the hints read go with the input: more of them than the input before
    // had would otherwise stay allocated and cost a leak check. (A layout without the section
    // empties the hint lists.)
    UIConfig::writeStr("strShowCount", std::string());
    static engine::ValueMap noSection;
    prompt->readFromPlist(&noSection, "wFunctionPrompt");
    return 0;
}

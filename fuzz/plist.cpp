// Property lists, XML or binary, as the engine reads them (settings store, layout, configuration,
// sprite-frame and particle files), then every value as the layout reader reads it: text,
// integer, flag, number, point, size, rectangle and colour. What parses is written back in the
// other form (an XML list as binary, a binary one as XML), which must parse again: the seeds of
// both forms keep both writers and both readers busy, at one round trip per input.
#include "FuzzSupport.h"
#include "LPlistReader.h"
#include "SmallQuarantine.h"
#include "engine/Parse.h"
#include "engine/Plist.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void readLayoutValues(const engine::Value& v, int depth) {
    if (depth > 64) return;
    if (v.getType() == engine::Value::Type::VECTOR) {
        for (const engine::Value& item : v.asValueVector()) readLayoutValues(item, depth + 1);
        return;
    }
    if (v.getType() != engine::Value::Type::MAP) return;
    const engine::ValueMap& section = v.asValueMap();
    for (const auto& entry : section) {
        const char* key = entry.first.c_str();
        (void)LPlistReader::getString(section, key);
        (void)LPlistReader::has(section, key);
        (void)LPlistReader::getInt(section, key);
        (void)LPlistReader::getFlag(section, key);
        (void)LPlistReader::getFloat(section, key);
        engine::Vec2 point;
        engine::Size size;
        LPlistReader::readPoint(section, key, point);
        LPlistReader::readSize(section, key, size);
        (void)LPlistReader::getRect(section, key);
        (void)LPlistReader::getColor(section, key);
        readLayoutValues(entry.second, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::string error;
    engine::Value root = engine::tryParsePlistData(data, size, error);
    if (root.isNull()) return 0;
    readLayoutValues(root, 0);
    const bool binaryInput = size >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    if (binaryInput) {
        std::string xml = engine::plistToXml(root);
        if (!xml.empty()) FUZZ_CHECK(!engine::tryParsePlistData(xml.data(), xml.size(), error).isNull());
    } else {
        std::vector<char> binary = engine::plistToBinary(root);
        if (!binary.empty()) FUZZ_CHECK(!engine::tryParsePlistData(binary.data(), binary.size(), error).isNull());
    }
    return 0;
}

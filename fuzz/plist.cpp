// Property lists, XML or binary, as the engine reads them (settings store, layout, configuration,
// sprite-frame and particle files), then every value as the layout reader reads it: text,
// integer, flag, number, point, size, rectangle and colour. What parses is written back in both
// forms, and those must parse again.
#include "FuzzSupport.h"
#include "LPlistReader.h"
#include "engine/Parse.h"
#include "engine/Plist.h"

#include <cstddef>
#include <cstdint>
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
    std::string xml = engine::plistToXml(root);
    std::vector<char> binary = engine::plistToBinary(root);
    if (!xml.empty()) FUZZ_CHECK(!engine::tryParsePlistData(xml.data(), xml.size(), error).isNull());
    if (!binary.empty()) FUZZ_CHECK(!engine::tryParsePlistData(binary.data(), binary.size(), error).isNull());
    return 0;
}

/*
 * Turns the server's JSON log lines into frames that tests can query by field, and tells a drawn
 * screenshot from a flat one.
 */
#include "RoadFrames.h"

#include "engine/Json.h"

namespace roads {

// Lines that are not a JSON object are skipped; the rest keep their log order. A line with both
// "dir" and "seq" must also have "conn" and "name".
std::vector<LoggedFrame> framesOf(const std::vector<std::string>& lines) {
    std::vector<LoggedFrame> out;
    for (const std::string& line : lines) {
        engine::Value v;
        if (!engine::parseJson(line, v) || v.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& m = v.asValueMap();
        if (!m.count("dir") || !m.count("seq")) continue;  // a web request
        LoggedFrame f;
        f.conn = m.at("conn").asInt();
        if (m.count("id")) f.id = m.at("id").asInt();
        f.dir = m.at("dir").asString();
        f.name = m.at("name").asString();
        f.seq = m.at("seq").asInt();
        if (m.count("fields") && m.at("fields").getType() == engine::Value::Type::MAP)
            f.fields = m.at("fields").asValueMap();
        f.line = line;
        out.push_back(f);
    }
    return out;
}

// A stored -1 looks the same as a missing field.
int field(const LoggedFrame& f, const char* key) { return f.fields.count(key) ? f.fields.at(key).asInt() : -1; }

// Samples every fourth pixel, so very small details can be missed.
bool hasPicture(const support::PngImage& image) {
    engine::Color4B first = image.at(0, 0);
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4)
            if (!support::colorNear(image.at(x, y), first, 4)) return true;
    return false;
}

} // namespace roads

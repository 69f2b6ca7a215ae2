/*
 * Reads typed values out of a layout dictionary. The reads by key go through find, which tells the
 * watch callback and then looks the key up. Number reads take numeric and boolean values directly
 * and pass other values on as text to the leading-number parsers, while points, sizes, rectangles
 * and colours start from getString and hand its text to the engine's parsers. The only shared
 * state is the watch pointer.
 */
#include "LPlistReader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/Parse.h"

namespace {

LPlistReader::Watch g_watch = nullptr;

const engine::Value* find(const engine::ValueMap& section, const char* key) {
    if (!key) return nullptr;
    // Told before the lookup, so a key the section lacks is reported too; a null key has already
    // returned.
    if (g_watch) g_watch(section, key);
    auto it = section.find(key);
    return it == section.end() ? nullptr : &it->second;
}

// Numbers (and booleans) of the file are taken as they are; anything else by its leading digits.
bool isNumber(const engine::Value& v) {
    switch (v.getType()) {
    case engine::Value::Type::INTEGER:
    case engine::Value::Type::DOUBLE:
    case engine::Value::Type::BOOLEAN:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool LPlistReader::contains(const engine::ValueMap& section, const char* key) { return find(section, key) != nullptr; }

void LPlistReader::setWatch(Watch watch) { g_watch = watch; }

std::string LPlistReader::getString(const engine::ValueMap& section, const char* key) {
    const engine::Value* v = find(section, key);
    if (!v) return std::string();
    // Booleans of the file count as the integers 1 and 0, as the layout rules expect.
    if (v->getType() == engine::Value::Type::BOOLEAN) return v->asBool() ? "1" : "0";
    return v->asString();
}

bool LPlistReader::has(const engine::ValueMap& section, const char* key) {
    return !getString(section, key).empty();
}

int LPlistReader::leadingInt(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtol leaves errno alone on success, so an old ERANGE would otherwise make a good number
    // look out of range.
    errno = 0;
    long n = std::strtol(s, &end, 10);
    if (end == s) return 0;
    // Where long is as wide as int, only ERANGE shows an overflow; the sign of strtol's limit
    // value then picks the end.
    if (errno == ERANGE || n > INT_MAX) return n > 0 ? INT_MAX : INT_MIN;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

float LPlistReader::leadingFloat(const std::string& text) {
    // Decimal only: skip what strtod would take as hexadecimal, infinity or NaN.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // Needs a digit or a point after the sign, which turns away "inf" and "nan".
    if (j >= text.size() || !((text[j] >= '0' && text[j] <= '9') || text[j] == '.')) return 0;
    // strtod would read "0x10" as 16; here it gives 0.
    if (text.compare(j, 2, "0x") == 0 || text.compare(j, 2, "0X") == 0) return 0;
    double d = std::strtod(text.c_str() + i, nullptr);
    if (!std::isfinite(d)) return 0;
    return static_cast<float>(d);
}

int LPlistReader::getInt(const engine::ValueMap& section, const char* key) {
    const engine::Value* v = find(section, key);
    if (!v) return 0;
    return isNumber(*v) ? v->asInt() : leadingInt(v->asString());
}

bool LPlistReader::getFlag(const engine::ValueMap& section, const char* key) {
    // Text counts by its leading integer, so "1" and "1abc" are on while "2" and "yes" are off.
    return getInt(section, key) == 1;
}

float LPlistReader::getFloat(const engine::ValueMap& section, const char* key) {
    const engine::Value* v = find(section, key);
    if (!v) return 0;
    return isNumber(*v) ? v->asFloat() : leadingFloat(v->asString());
}

bool LPlistReader::readPoint(const engine::ValueMap& section, const char* key, engine::Vec2& out) {
    std::string text = getString(section, key);
    if (text.empty()) return false;
    // The parse result is not checked: true means only that there was text.
    out = engine::pointFromString(text);
    return true;
}

bool LPlistReader::readSize(const engine::ValueMap& section, const char* key, engine::Size& out) {
    std::string text = getString(section, key);
    if (text.empty()) return false;
    out = engine::sizeFromString(text);
    return true;
}

engine::Rect LPlistReader::getRect(const engine::ValueMap& section, const char* key) {
    std::string text = getString(section, key);
    if (text.empty()) return engine::Rect();
    return engine::rectFromString(text);
}

engine::Color3B LPlistReader::getColor(const engine::ValueMap& section, const char* key) {
    std::string text = getString(section, key);
    if (text.empty()) return engine::Color3B();
    return engine::color3BFromString(text);
}

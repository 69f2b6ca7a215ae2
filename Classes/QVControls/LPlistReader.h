#pragma once
// Typed reads of layout-dictionary values, with the value syntaxes every control follows:
// text (empty leaves a property alone), integer (leading integer, 0 when none), flag (on only
// for the integer 1), real (leading number), point "{x,y}", size "{w,h}", rectangle
// "{{x,y},{w,h}}" and colour "{r,g,b}" (black when malformed).
#include <string>

#include "engine/Types.h"
#include "engine/Value.h"

class LPlistReader {
public:
    // The value as text ("" when missing; numbers and booleans written as text).
    static std::string getString(const engine::ValueMap& section, const char* key);
    // Whether the key holds a non-empty text.
    static bool has(const engine::ValueMap& section, const char* key);
    // The leading integer of the text; 0 when missing, empty or not a number.
    static int getInt(const engine::ValueMap& section, const char* key);
    // True only when the integer is exactly 1.
    static bool getFlag(const engine::ValueMap& section, const char* key);
    // The leading decimal number; 0 when missing.
    static float getFloat(const engine::ValueMap& section, const char* key);
    // Point and size are read only when the value is not empty (out unchanged otherwise);
    // unreadable text gives zero.
    static bool readPoint(const engine::ValueMap& section, const char* key, engine::Vec2& out);
    static bool readSize(const engine::ValueMap& section, const char* key, engine::Size& out);
    // The zero rectangle when missing, empty or unreadable.
    static engine::Rect getRect(const engine::ValueMap& section, const char* key);
    // Black when missing or not of the form "{r,g,b}".
    static engine::Color3B getColor(const engine::ValueMap& section, const char* key);

    // Whether the section holds the key, whatever its value.
    static bool contains(const engine::ValueMap& section, const char* key);

    // Told of every key any of the reads above looks up (found or not), when set: a fuzz target
    // learns from it which entries a control's read depends on. The client sets none.
    using Watch = void (*)(const engine::ValueMap& section, const char* key);
    static void setWatch(Watch watch);

    // The leading-integer and leading-number rules on a text.
    static int leadingInt(const std::string& text);
    static float leadingFloat(const std::string& text);
};

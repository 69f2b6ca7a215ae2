#pragma once
// Text forms used by layout plists: "{x,y}", "{w,h}", "{{x,y},{w,h}}", "{r,g,b}".
// Spaces around numbers are allowed; anything else malformed gives zero (black).
#include <string>

#include "engine/Types.h"

namespace engine {

Vec2 pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);
// Three comma-separated parts between one pair of braces, each read with the leading-integer
// rule ("{255.5,10,20}" and "{12px,3,4}" read 255 and 12) and held to 0..255.
Color3B color3BFromString(const std::string& text);

// The same parsers reporting whether the text was well formed; out is zero (black) when not.
bool parsePoint(const std::string& text, Vec2& out);
bool parseSize(const std::string& text, Size& out);
bool parseRect(const std::string& text, Rect& out);
bool parseColor3B(const std::string& text, Color3B& out);

} // namespace engine

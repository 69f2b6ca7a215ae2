#pragma once
// A small JSON reader into Value: objects become maps, arrays vectors, numbers int (when they
// are whole and fit) or double, true/false bools, null the null value. Used for our own data
// files (armature descriptions). Bounded: nesting deeper than 64 levels is refused.
#include <cstddef>
#include <string>

#include "engine/Value.h"

namespace engine {

// Parses a whole JSON text. On bad input returns false, leaves out null and, when error is
// given, puts a short reason with the byte offset there.
bool parseJson(const char* text, size_t size, Value& out, std::string* error = nullptr);
inline bool parseJson(const std::string& text, Value& out, std::string* error = nullptr) {
    return parseJson(text.data(), text.size(), out, error);
}

} // namespace engine

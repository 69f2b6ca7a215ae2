#pragma once
// Property lists (XML or binary) to and from Value. Loads never throw or crash on bad
// input: they log one line and give a null value.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Value.h"

namespace engine {

// The root of the plist at fullPath; null Value and a log line when it cannot be read or parsed.
Value loadPlist(const std::string& fullPath);
// The root dictionary of the plist at fullPath; an empty map when missing, broken or not a dict.
ValueMap loadPlistDictionary(const std::string& fullPath);
// The root of an in-memory plist (XML or binary, detected); null Value and a log line on failure.
Value parsePlistData(const void* data, size_t size);
// The same without the log line: on failure error says why, for callers that log their own.
Value tryParsePlistData(const void* data, size_t size, std::string& error);

// Serialises v (null values are skipped inside containers). Empty on failure.
std::string plistToXml(const Value& v);
std::vector<char> plistToBinary(const Value& v);
// Atomic writes of v to path; false (and a log line) on failure.
bool writePlistXml(const Value& v, const std::string& path);
bool writePlistBinary(const Value& v, const std::string& path);

} // namespace engine

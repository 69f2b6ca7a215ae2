#include "CheckedFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"

namespace {

// c is one of the letters of set (a NUL byte never is: strchr would find the terminator).
bool oneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// One conversion ("%-08d") ending at its conversion letter; false for anything else.
bool readConversion(const std::string& format, size_t& i, std::string& piece, char& conversion) {
    size_t start = i++;
    while (i < format.size() && oneOf(format[i], "-+ #0")) ++i;
    // Width and precision of at most two digits: a longer one is no address's and could
    // overflow the formatter's own count.
    size_t digits = i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i - digits > 2) return false;
    if (i < format.size() && format[i] == '.') {
        digits = ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        if (i - digits > 2) return false;
    }
    if (i >= format.size()) return false;
    conversion = format[i];
    piece = format.substr(start, i - start + 1);
    ++i;
    return true;
}

} // namespace

bool formatChecked(const char* key, const std::string& format, const std::vector<FormatArg>& args,
                   std::string& out) {
    out.clear();
    std::string built;
    built.reserve(format.size() + 16);
    size_t next = 0;
    size_t i = 0;
    bool ok = true;
    while (ok && i < format.size()) {
        if (format[i] != '%') {
            // The plain run up to the next conversion in one piece.
            const size_t end = std::min(format.find('%', i), format.size());
            built.append(format, i, end - i);
            i = end;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            built += '%';
            i += 2;
            continue;
        }
        std::string conv;
        char conversion = 0;
        if (!readConversion(format, i, conv, conversion) || next >= args.size()) {
            ok = false;
            break;
        }
        const FormatArg& arg = args[next++];
        // Two-digit widths and precisions make at most 100 characters ("%.99d" of a negative).
        char piece[128];
        if (oneOf(conversion, "diux") && !arg.isText) {
            std::snprintf(piece, sizeof piece, conv.c_str(), arg.number);
            built += piece;
        } else if (conversion == 's' && arg.isText && conv == "%s") {
            built += arg.text;
        } else {
            ok = false;
        }
    }
    if (!ok || next != args.size()) {
        engine::log("format of %s does not fit its values; nothing sent", key ? key : "?");
        return false;
    }
    out.swap(built);
    return true;
}

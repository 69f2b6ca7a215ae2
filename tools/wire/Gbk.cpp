#include "Gbk.h"

#include <algorithm>

#include <cerrno>
#include <iconv.h>

namespace wire {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Opening a converter costs more than most conversions (every text of every frame comes
// through here): each thread keeps one per direction, put back to its initial state before use.
struct Converter {
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != kNoConverter) iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

iconv_t converter(bool toGbk) {
    thread_local Converter gbk("GBK", "UTF-8");
    thread_local Converter utf8("UTF-8", "GBK");
    iconv_t cd = toGbk ? gbk.cd : utf8.cd;
    if (cd != kNoConverter) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
}

std::string convert(bool toGbk, const std::string& text) {
    // Both code pages write ASCII as ASCII: such a text needs no converter.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text;
    iconv_t cd = converter(toGbk);
    if (cd == kNoConverter) return text;
    std::string out;
    out.reserve(text.size() * 2);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, static_cast<size_t>(o - buffer));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // Not convertible or cut short: one '?' for the byte, then go on after it.
            out += '?';
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

} // namespace

std::string toGbk(const std::string& utf8) { return convert(true, utf8); }
std::string fromGbk(const std::string& gbk) { return convert(false, gbk); }

} // namespace wire

// The code-page and URL conversions on arbitrary bytes, with the round trips that hold:
// UTF-8 that converts to GBK without loss comes back unchanged, and decoding an encoded text
// gives the text. The fixed-buffer forms must stay inside their buffers and end with a NUL.
#include "FuzzSupport.h"
#include "StringUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);

    // Arbitrary bytes either way, into a field that may be too small.
    size_t capacity = size % 7 + 1;
    std::vector<char> field(capacity + 16, '\x7f');
    g2u(text.data(), text.size(), field.data(), capacity);
    FUZZ_CHECK(memchr(field.data(), 0, capacity) != nullptr);
    FUZZ_CHECK(field[capacity] == '\x7f');
    u2g(text.data(), text.size(), field.data(), capacity);
    FUZZ_CHECK(memchr(field.data(), 0, capacity) != nullptr);
    (void)g2u(text);
    (void)u2g(text);

    // In-place forms with a capacity of their own.
    std::vector<char> inPlace(text.begin(), text.end());
    inPlace.resize(size * 3 + 8, '\0');
    bool cut = false;
    int n = g2u(inPlace.data(), static_cast<int>(size), static_cast<int>(inPlace.size()), &cut);
    FUZZ_CHECK(n >= 0 && static_cast<size_t>(n) < inPlace.size() && inPlace[static_cast<size_t>(n)] == '\0');

    // UTF-8 -> GBK -> UTF-8 for text without NULs that GBK holds.
    if (memchr(text.data(), 0, size) == nullptr) {
        std::vector<char> gbk(size * 2 + 1);
        if (code_convert("UTF-8", "GBK", text.data(), size, gbk.data(), gbk.size()) == 0) {
            size_t gbkLen = strlen(gbk.data());
            std::vector<char> back(gbkLen * 3 + 1);
            FUZZ_CHECK(code_convert("GBK", "UTF-8", gbk.data(), gbkLen, back.data(), back.size()) == 0);
            FUZZ_CHECK(std::string(back.data()) == text);
        }
    }

    std::string encoded;
    URLEncode(text, encoded);
    FUZZ_CHECK(URLDecode(encoded) == text);
    (void)URLDecode(text);
    return 0;
}

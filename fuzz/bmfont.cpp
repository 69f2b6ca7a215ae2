// Bitmap-font descriptions (".fnt" text) as a bitmap-font label loads them and lays a text out.
// The engine reads fonts from files only, so each input is written to a scratch file first.
#include "FuzzSupport.h"
#include "engine/LabelBMFont.h"
#include "engine/Ref.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string scratchFile() {
    const char* dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/bull_bmfont_fuzz_" + std::to_string(getpid()) + ".fnt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    static const std::string path = scratchFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    engine::LabelBMFont* label = engine::LabelBMFont::create("Ab 1\n\xe4\xb8\xad,", path);
    if (label) label->setString("xyz\n\n0");
    engine::AutoreleasePool::getInstance()->clear();
    engine::LabelBMFont::purgeCachedData();
    std::remove(path.c_str());  // a long run must not leave one scratch file per process behind
    return 0;
}

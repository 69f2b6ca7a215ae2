// Bitmap-font descriptions (".fnt" text) as a bitmap-font label reads them, then a text laid out
// with the font. The label reads the input as it reads a font file (the file path goes through
// the same reader), from memory and without the page images, so no file is written per input.
#include "FuzzSupport.h"
#include "SmallQuarantine.h"
#include "engine/LabelBMFont.h"
#include "engine/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    std::string font(reinterpret_cast<const char*>(data), size);
    engine::LabelBMFont* label = engine::LabelBMFont::createWithFontData("Ab 1\n\xe4\xb8\xad,", font);
    if (label) label->setString("xyz\n\n0");
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

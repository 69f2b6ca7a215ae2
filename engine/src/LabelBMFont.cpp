// Bitmap-font labels: ".fnt" text files with their page images.
#include "engine/LabelBMFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "TextUtf8.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// layout() clamps a label's width and height to this, so the buffer refresh() allocates is at most
// 4096 * 4096 * 4 bytes, 64 MiB. Glyph pixels beyond the limit are cut off.
constexpr int kMaxSide = 4096;
// A page id is used as an index into Font::pages, so without this bound one line with a huge id
// would make the vector grow to match.
constexpr int kMaxPages = 64;

// x, y, w, h is a rectangle in the page image. xoff and yoff place it relative to the pen and the
// line top, while xadvance alone moves the pen, so a glyph may draw outside the room it takes.
struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;
    int xoff = 0, yoff = 0, xadvance = 0;
    int page = 0;
};

// Four bytes per pixel, rows stored one after another. A page that could not be loaded is 0 by 0,
// and refresh() then skips its pixels through the ordinary bounds checks.
struct Page {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

} // namespace

// Shared by the cache and the labels using it. Nothing here changes it once parseFont() has
// returned, which matters because layouts hold pointers into glyphs.
struct LabelBMFont::Font {
    int lineHeight = 0;
    int base = 0;
    std::vector<std::shared_ptr<Page>> pages;
    std::unordered_map<uint32_t, Glyph> glyphs;
    // The key is ordered: an amount for (A, V) does not apply to (V, A).
    std::map<std::pair<uint32_t, uint32_t>, int> kerning;
};

namespace {
using Font = LabelBMFont::Font;

// Keyed by resolved path. A null entry marks a file that was read but is not a font, so it is not
// parsed again on each request.
std::map<std::string, std::shared_ptr<Font>>& fontCache() {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    return cache;
}

std::map<std::string, std::shared_ptr<Page>>& pageCache() {
    static std::map<std::string, std::shared_ptr<Page>> cache;
    return cache;
}

// Names already reported, so that each broken file is logged once.
bool firstReport(const std::string& key) {
    // insert() reports true only for a new key. Callers prefix the key ("page:", "bad:", "fnt:")
    // so that different failures of one path are counted apart.
    static std::set<std::string> seen;
    return seen.insert(key).second;
}

// key=value pairs of one line; values may be quoted. A key given twice keeps its last value.
// A line has a handful of keys: a flat list looked through beats a tree per line.
using Fields = std::vector<std::pair<std::string, std::string>>;

// The pointer leads into f, so it must not be used after fields() refills that list.
const std::string* field(const Fields& f, const char* key) {
    for (const auto& kv : f)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

// Fills out (emptied first, its room kept for the next line) from the line text[from, n).
void fields(const std::string& text, size_t from, size_t n, Fields& out) {
    out.clear();
    size_t i = from;
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < n && text[i] != '=' && text[i] != ' ' && text[i] != '\t') ++i;
        std::string key = text.substr(keyStart, i - keyStart);
        // A word without '=' is dropped. The loop still moves on, because i stands at the end or
        // on a blank that the next round skips.
        if (i >= n || text[i] != '=') continue;
        ++i;
        std::string value;
        // Quotes let a value hold blanks: file="my font.png" gives my font.png. If the closing
        // quote is missing, the value runs to the end of the line, and i = n + 1 ends the loop.
        if (i < n && text[i] == '"') {
            size_t end = i + 1;
            while (end < n && text[end] != '"') ++end;
            value = text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t vs = i;
            while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
            value = text.substr(vs, i - vs);
        }
        // Text such as "=5" has an empty key; its value is consumed first so that parsing
        // continues behind it.
        if (key.empty()) continue;
        auto same = std::find_if(out.begin(), out.end(), [&key](const auto& kv) { return kv.first == key; });
        if (same != out.end()) same->second = std::move(value);
        else out.emplace_back(std::move(key), std::move(value));
    }
}

// The fallback is for a missing key only; a value that is not a number reads as 0. Clamping keeps
// the later int sums of offsets and sizes small: "9999999" becomes 100000.
int num(const Fields& f, const char* key, int fallback = 0) {
    const std::string* value = field(f, key);
    if (!value) return fallback;
    long v = std::strtol(value->c_str(), nullptr, 10);
    return int(std::clamp(v, -100000L, 100000L));
}

std::shared_ptr<Page> loadPage(const std::string& path) {
    auto& cache = pageCache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    auto page = std::make_shared<Page>();
    // The size check guarantees w * h * 4 bytes, which refresh() relies on when it indexes rgba by
    // row and column. Negative sizes count as 0 there, so the multiplication cannot wrap to a huge
    // value.
    if (!loadImageRGBA(path, page->rgba, page->w, page->h) ||
        page->rgba.size() < size_t(std::max(page->w, 0)) * size_t(std::max(page->h, 0)) * 4) {
        page->w = page->h = 0;
        page->rgba.clear();
        if (firstReport("page:" + path)) log("LabelBMFont: cannot read page image %s", path.c_str());
    }
    // Failures are stored too, so a missing image is not looked for again until purgeCachedData().
    cache[path] = page;
    return page;
}

// The font a ".fnt" text describes, named `name` in the log. With readPages its page images are
// read from dir (where the font file is); without, the pages stay empty.
std::shared_ptr<Font> parseFont(const std::string& data, const std::string& dir, bool readPages,
                                const std::string& name) {
    auto font = std::make_shared<Font>();
    bool sawCommon = false;
    Fields f;
    f.reserve(16);  // more than a char line's keys
    size_t pos = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        // The last line may lack its newline; pos then becomes size + 1 and the loop ends.
        if (end == std::string::npos) end = data.size();
        // The line is data[pos, end): read in place, not copied.
        size_t sp = pos;
        while (sp < end && data[sp] != ' ' && data[sp] != '\t') ++sp;
        std::string tag = data.substr(pos, sp - pos);
        fields(data, sp, end, f);
        pos = end + 1;
        if (tag == "common") {
            sawCommon = true;
            font->lineHeight = std::max(0, num(f, "lineHeight"));
            font->base = num(f, "base");
        } else if (tag == "page") {
            int id = num(f, "id", -1);
            const std::string* file = field(f, "file");
            if (id < 0 || id >= kMaxPages || !file || file->empty()) continue;
            // Ids may come in any order or with gaps. With only pages 0 and 2, entry 1 stays a
            // null pointer, which refresh() has to check for.
            if (size_t(id) >= font->pages.size()) font->pages.resize(size_t(id) + 1);
            // Page names are relative to the font file.
            const std::string& page = *file;
            font->pages[size_t(id)] =
                readPages ? loadPage(page[0] == '/' ? page : dir + page) : std::make_shared<Page>();
        } else if (tag == "char") {
            const std::string* idText = field(f, "id");
            // Not read through num(), whose clamp at 100000 would fold higher code points, such as
            // emoji at 0x1F600 (128512), into one. A missing id becomes -1 and the line is
            // skipped.
            long id = std::strtol(idText ? idText->c_str() : "-1", nullptr, 10);
            if (id < 0 || id > 0x10FFFF) continue;
            Glyph g;
            g.x = num(f, "x");
            g.y = num(f, "y");
            // Negative sizes become 0, so such a glyph draws nothing but still advances the pen.
            g.w = std::max(0, num(f, "width"));
            g.h = std::max(0, num(f, "height"));
            g.xoff = num(f, "xoffset");
            g.yoff = num(f, "yoffset");
            g.xadvance = num(f, "xadvance");
            g.page = num(f, "page");
            font->glyphs[uint32_t(id)] = g;
        } else if (tag == "kerning") {
            const std::string* first = field(f, "first");
            const std::string* second = field(f, "second");
            long a = std::strtol(first ? first->c_str() : "-1", nullptr, 10);
            long b = std::strtol(second ? second->c_str() : "-1", nullptr, 10);
            if (a < 0 || b < 0 || a > 0x10FFFF || b > 0x10FFFF) continue;
            font->kerning[{uint32_t(a), uint32_t(b)}] = num(f, "amount");
        }
    }
    // A usable font needs a common line and at least one char line; otherwise the result is null.
    // Missing pages do not count, since text can be measured without them.
    if (!sawCommon || font->glyphs.empty()) {
        if (firstReport("bad:" + name)) log("LabelBMFont: not a bitmap font file: %s", name.c_str());
        font.reset();
    }
    return font;
}

std::shared_ptr<Font> loadFont(const std::string& fntFile) {
    if (fntFile.empty()) return nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    // This failure is logged but not cached, so a file that appears later is found on the next
    // request.
    if (full.empty() || !FileUtils::getInstance()->isFileExist(full)) {
        if (firstReport("fnt:" + fntFile)) log("LabelBMFont: font file not found: %s", fntFile.c_str());
        return nullptr;
    }
    auto& cache = fontCache();
    auto it = cache.find(full);
    if (it != cache.end()) return it->second;

    std::string dir;
    // The slash is kept, so "fonts/a.fnt" gives "fonts/" and page names can simply be appended.
    // Without a slash dir stays empty.
    size_t slash = full.find_last_of('/');
    if (slash != std::string::npos) dir = full.substr(0, slash + 1);
    auto font = parseFont(FileUtils::getInstance()->getStringFromFile(full), dir, true, full);
    cache[full] = font;
    return font;
}

// glyph points into Font::glyphs, so the font must outlive the layout.
struct Placed {
    const Glyph* glyph;
    int x, y;   // top-left in the label, pixels from the top
};

struct BMLayout {
    std::vector<Placed> glyphs;
    int w = 0, h = 0;
};

// Walks the text with a pen that starts at 0 on each line, placing one entry per known character.
// relayout() uses the result for the size and refresh() for the pixels, so both agree on where
// glyphs go.
BMLayout layout(const Font& font, const std::string& text) {
    BMLayout L;
    int lineTop = 0;
    int pen = 0;
    uint32_t prev = 0;
    int lines = 1;
    for (const auto& ch : utf8::split(text)) {
        uint32_t cp = utf8::codePoint(ch);
        if (cp == '\n') {
            L.w = std::max(L.w, pen);
            pen = 0;
            prev = 0;
            lineTop += font.lineHeight;
            ++lines;
            continue;
        }
        if (cp == '\r') continue;
        auto it = font.glyphs.find(cp);
        if (it == font.glyphs.end()) {
            // Kerning must not reach across a missing character, so the pair is broken here. 0
            // means there is no previous glyph.
            prev = 0;
            continue;   // a character the font lacks takes no room
        }
        if (prev) {
            auto k = font.kerning.find({prev, cp});
            if (k != font.kerning.end()) pen += k->second;
        }
        const Glyph& g = it->second;
        L.glyphs.push_back(Placed{&g, pen + g.xoff, lineTop + g.yoff});
        // The glyph's right edge can lie beyond its advance. With pen 10, xoff 2, w 12 and
        // xadvance 11 the edge is 24 but the pen ends at 21, so the width must be 24.
        L.w = std::max(L.w, pen + g.xoff + g.w);
        pen += g.xadvance;
        prev = cp;
    }
    L.w = std::max(L.w, pen);
    // Height counts lines, not glyph edges: "a\nb" with lineHeight 30 gives 60, and a trailing
    // newline adds a line as well.
    L.h = text.empty() ? 0 : font.lineHeight * lines;
    L.w = std::clamp(L.w, 0, kMaxSide);
    L.h = std::clamp(L.h, 0, kMaxSide);
    return L;
}

} // namespace

LabelBMFont::LabelBMFont() = default;
LabelBMFont::~LabelBMFont() = default;

LabelBMFont* LabelBMFont::create() { return create("", ""); }

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    auto* l = new LabelBMFont();
    if (!l->initWithString(text, fntFile)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

// A font that cannot be loaded does not fail the label: font_ is null, the size is zero and
// nothing is drawn until setFntFile() names a usable one.
bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile) {
    if (!Sprite::init()) return false;
    text_ = text;
    fntFile_ = fntFile;
    font_ = loadFont(fntFile_);
    relayout();
    return true;
}

LabelBMFont* LabelBMFont::createWithFontData(const std::string& text, const std::string& fntData) {
    auto* l = new LabelBMFont();
    if (!l->Sprite::init()) {
        delete l;
        return nullptr;
    }
    l->text_ = text;
    // No directory is known for in-memory data, so pages stay empty: the label gets its measured
    // size but no visible glyphs.
    l->font_ = parseFont(fntData, std::string(), false, "(font data)");
    l->relayout();
    l->autorelease();
    return l;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    if (fntFile == fntFile_) return;
    fntFile_ = fntFile;
    font_ = loadFont(fntFile_);
    relayout();
}

// Only the size is computed at once, so callers can position the label right after a change.
// Building the texture waits for draw(), and several changes between two frames cost one rebuild.
void LabelBMFont::relayout() {
    auto font = font_;
    Size size;
    if (font) {
        BMLayout L = layout(*font, text_);
        size = Size(float(L.w), float(L.h));
    }
    Node::setContentSize(size);
    dirty_ = true;
}

void LabelBMFont::refresh() {
    dirty_ = false;
    // This copy of the shared pointer keeps the font alive while the layout's glyph pointers are
    // in use.
    auto font = font_;
    // The content size was set when the text changed (or by the owner since): drawing the
    // texture later must not undo it.
    const Size size = contentSize_;
    if (!font) {
        setTexture(nullptr);
        Node::setContentSize(size);
        return;
    }
    BMLayout L = layout(*font, text_);
    if (L.w <= 0 || L.h <= 0 || L.glyphs.empty()) {
        setTexture(nullptr);
        Node::setContentSize(size);
        return;
    }
    std::vector<uint8_t> pixels(size_t(L.w) * size_t(L.h) * 4, 0);
    for (const auto& p : L.glyphs) {
        const Glyph& g = *p.glyph;
        if (g.page < 0 || size_t(g.page) >= font->pages.size() || !font->pages[size_t(g.page)]) continue;
        const Page& page = *font->pages[size_t(g.page)];
        for (int y = 0; y < g.h; ++y) {
            int sy = g.y + y, dy = p.y + y;
            // Clips against both the page and the label: offsets or kerning may push a glyph
            // outside the label, and a font may name a rectangle outside its page.
            if (sy < 0 || sy >= page.h || dy < 0 || dy >= L.h) continue;
            for (int x = 0; x < g.w; ++x) {
                int sx = g.x + x, dx = p.x + x;
                if (sx < 0 || sx >= page.w || dx < 0 || dx >= L.w) continue;
                const uint8_t* s = &page.rgba[(size_t(sy) * size_t(page.w) + size_t(sx)) * 4];
                uint8_t* d = &pixels[(size_t(dy) * size_t(L.w) + size_t(dx)) * 4];
                // Source over destination (neighbouring glyphs may overlap a little).
                unsigned sa = s[3], da = d[3];
                // Colours are not premultiplied, so the sum is divided by the resulting alpha.
                // Source 200 at alpha 128 over 100 at alpha 255 gives oa = 128 + 127 = 255 and
                // (25600 + 12700) / 255 = 150. Skipping oa == 0 avoids a division by zero.
                unsigned oa = sa + da * (255 - sa) / 255;
                if (oa == 0) continue;
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t((s[c] * sa + d[c] * da * (255 - sa) / 255) / oa);
                d[3] = uint8_t(oa);
            }
        }
    }
    setTexture(Texture::createWithRGBA(pixels.data(), L.w, L.h));
    Node::setContentSize(size);
}

void LabelBMFont::draw() {
    if (dirty_) refresh();
    Sprite::draw();
}

// Labels keep their own shared pointers, so those on screen go on working; later loads read the
// files again.
void LabelBMFont::purgeCachedData() {
    fontCache().clear();
    pageCache().clear();
}

} // namespace engine

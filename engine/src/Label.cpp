// System-font labels over SDL2_ttf.
#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "TextUtf8.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// Largest texture side we draw text into; longer texts are cut off.
constexpr int kMaxSide = 4096;

const char* const kFontCandidates[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

bool endsWithFontExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

bool ttfReady() {
    static int state = 0;  // 0 untried, 1 ok, -1 failed
    if (state == 0) {
        if (TTF_WasInit() || TTF_Init() == 0) {
            state = 1;
        } else {
            state = -1;
            log("Label: font engine failed to start: %s", TTF_GetError());
        }
    }
    return state == 1;
}

// The font file a name stands for; full is where a found font file's path is kept (a name that
// is no font file stands for the default font, and is looked up without a copy).
const std::string& resolveFontPath(const std::string& name, std::string& full) {
    if (endsWithFontExtension(name)) {
        full = FileUtils::getInstance()->fullPathForFilename(name);
        if (!full.empty() && FileUtils::getInstance()->isFileExist(full)) return full;
    }
    return Label::defaultFontPath();
}

TTF_Font* fontFor(const std::string& name, float size) {
    if (!ttfReady()) return nullptr;
    std::string full;
    const std::string& path = resolveFontPath(name, full);
    if (path.empty()) return nullptr;
    int pt = std::clamp(int(std::lround(size)), 1, 512);
    // Kept for the whole run (never destroyed, so exit-time code may still draw text).
    static auto* cache = new std::map<std::pair<std::string, int>, TTF_Font*>();
    // The few fonts asked for last are most often asked for again: no key is built for them.
    struct Recent {
        const std::string* path = nullptr;
        int pt = 0;
        TTF_Font* font = nullptr;
    };
    static Recent recent[8];
    static size_t next = 0;
    for (const Recent& r : recent)
        if (r.path && r.pt == pt && *r.path == path) return r.font;
    auto key = std::make_pair(path, pt);
    auto it = cache->find(key);
    if (it != cache->end()) {
        recent[next] = Recent{&it->first.first, pt, it->second};
        next = (next + 1) % (sizeof recent / sizeof recent[0]);
        return it->second;
    }
    // Each size reads its glyphs from one copy of the file in memory: from a file stream
    // every glyph the shaper asks for costs a seek and a read.
    static auto* files = new std::map<std::string, std::vector<uint8_t>>();
    auto file = files->find(path);
    if (file == files->end()) file = files->emplace(path, FileUtils::getInstance()->getDataFromFile(path)).first;
    TTF_Font* font = nullptr;
    if (!file->second.empty())
        if (SDL_RWops* rw = SDL_RWFromConstMem(file->second.data(), int(file->second.size())))
            font = TTF_OpenFontRW(rw, 1, pt);
    if (!font) log("Label: cannot open font %s: %s", path.c_str(), TTF_GetError());
    (*cache)[key] = font;   // failures are remembered too, so they are logged once
    return font;
}

// Sizes of texts already measured, by font and text. The same captions are measured again and
// again (a relayout measures a line up to three times, a fitted caption each of its prefixes, a
// window opened again all its labels), and shaping a text costs far more than this lookup.
// Fixed slots, so measuring allocates nothing; fonts stay open for the whole run, so a font's
// address names it. Text is measured on the main thread only, as the font cache assumes.
constexpr size_t kMeasuredSlots = 2048;
constexpr size_t kMeasuredTextMax = 118;

struct MeasuredText {
    TTF_Font* font = nullptr;
    int w = 0, h = 0;
    bool ok = false;
    uint8_t length = 0;
    char text[kMeasuredTextMax];
};

// TTF_SizeUTF8 of s, remembered for short texts.
bool textSize(TTF_Font* font, const std::string& s, int& w, int& h) {
    if (s.size() > kMeasuredTextMax) return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0;
    static MeasuredText slots[kMeasuredSlots];
    uint64_t hash = 1469598103934665603ull ^ reinterpret_cast<uintptr_t>(font);
    for (unsigned char c : s) hash = (hash ^ c) * 1099511628211ull;
    MeasuredText& slot = slots[(hash ^ (hash >> 29)) % kMeasuredSlots];
    if (slot.font != font || slot.length != s.size() || std::memcmp(slot.text, s.data(), s.size()) != 0) {
        slot.w = slot.h = 0;
        slot.ok = TTF_SizeUTF8(font, s.c_str(), &slot.w, &slot.h) == 0;
        slot.font = font;
        slot.length = static_cast<uint8_t>(s.size());
        std::memcpy(slot.text, s.data(), s.size());
    }
    w = slot.w;
    h = slot.h;
    return slot.ok;
}

int textWidth(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (!textSize(font, s, w, h)) return 0;
    return w;
}

// The widest line and the rows the lines take (a line step each, the last line as tall as it
// is drawn: a few sizes draw a row more than the line step). Each line is sized once; its
// width and height come from the same call.
struct LinesExtent {
    int widest = 0;
    int height = 0;
};

LinesExtent measureLines(TTF_Font* font, const std::vector<std::string>& lines, std::vector<int>* widths = nullptr) {
    LinesExtent e;
    if (lines.empty()) return e;
    const int skip = TTF_FontLineSkip(font);
    int last = skip;
    for (size_t i = 0; i < lines.size(); ++i) {
        int w = 0, h = 0;
        const bool sized = !lines[i].empty() && textSize(font, lines[i], w, h);
        if (!sized) w = 0;
        if (widths) widths->push_back(w);
        e.widest = std::max(e.widest, w);
        if (sized && i + 1 == lines.size()) last = std::max(skip, h);
    }
    e.height = skip * (int(lines.size()) - 1) + last;
    return e;
}

// Lines after breaking at "\n" and wrapping to maxWidth (0 = no wrapping).
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (maxWidth <= 0 || textWidth(font, para) <= maxWidth) {
            lines.push_back(para);
        } else {
            auto chars = utf8::split(para);
            std::string line;
            size_t lastSpace = std::string::npos;   // byte index in line after a space
            for (const auto& ch : chars) {
                std::string tryLine = line + ch;
                if (!line.empty() && textWidth(font, tryLine) > maxWidth) {
                    if (ch == " ") {
                        lines.push_back(line);
                        line.clear();
                        lastSpace = std::string::npos;
                        continue;
                    }
                    if (lastSpace != std::string::npos && lastSpace > 0 && lastSpace < line.size()) {
                        lines.push_back(line.substr(0, lastSpace - 1));
                        line = line.substr(lastSpace) + ch;
                    } else {
                        lines.push_back(line);
                        line = ch;
                    }
                    lastSpace = std::string::npos;
                    continue;
                }
                line = tryLine;
                if (ch == " ") lastSpace = line.size();
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

} // namespace

const std::string& Label::defaultFontPath() {
    static std::string path = [] {
        for (const char* p : kFontCandidates) {
            if (FILE* f = std::fopen(p, "rb")) {
                std::fclose(f);
                return std::string(p);
            }
        }
        log("Label: no font found; labels draw nothing");
        return std::string();
    }();
    return path;
}

Size Label::measureText(const std::string& text, const std::string& fontName, float fontSize) {
    TTF_Font* font = fontFor(fontName, fontSize);
    if (!font || text.empty()) return Size();
    const LinesExtent e = measureLines(font, layoutLines(font, text, 0));
    return Size(float(e.widest), float(e.height));
}

float Label::lineHeight(const std::string& fontName, float fontSize) {
    TTF_Font* font = fontFor(fontName, fontSize);
    return font ? float(TTF_FontLineSkip(font)) : 0.0f;
}

Label::Label() = default;
Label::~Label() = default;

Label* Label::create() { return create("", "sans", 24); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    auto* l = new Label();
    if (!l->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    if (!Sprite::init()) return false;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize > 0 ? fontSize : 24;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    relayout();
}

void Label::setFontSize(float size) {
    if (!(size > 0) || size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlign a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    dirty_ = true;
}

void Label::setVerticalAlignment(TextVAlign a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    dirty_ = true;
}

namespace {
struct Layout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int lineSkip = 0;
    int textW = 0, textH = 0;
    int boxW = 0, boxH = 0;
};

// A side of the box in whole pixels: 0 for none (negative, or not a number), and one far past
// any box for a side no int holds.
int wholeSide(float side) {
    if (!(side > 0)) return 0;
    return side < 1e9f ? int(std::ceil(side)) : 1000000000;
}

Layout computeLayout(TTF_Font* font, const std::string& text, const Size& dims) {
    Layout L;
    if (!font) {
        L.boxW = wholeSide(dims.width);
        L.boxH = wholeSide(dims.height);
        return L;
    }
    int maxW = wholeSide(dims.width);
    L.lineSkip = TTF_FontLineSkip(font);
    if (!text.empty()) L.lines = layoutLines(font, text, maxW);
    const LinesExtent e = measureLines(font, L.lines, &L.widths);
    L.textW = e.widest;
    L.textH = e.height;
    L.boxW = dims.width > 0 ? wholeSide(dims.width) : L.textW;
    L.boxH = dims.height > 0 ? wholeSide(dims.height) : L.textH;
    L.boxW = std::min(L.boxW, kMaxSide);
    L.boxH = std::min(L.boxH, kMaxSide);
    return L;
}
} // namespace

void Label::relayout() {
    TTF_Font* font = fontFor(fontName_, fontSize_);
    Layout L = computeLayout(font, text_, dimensions_);
    textSize_ = Size(float(L.textW), float(L.textH));
    Node::setContentSize(Size(float(L.boxW), float(L.boxH)));
    dirty_ = true;
}

void Label::refresh() {
    dirty_ = false;
    TTF_Font* font = fontFor(fontName_, fontSize_);
    Layout L = computeLayout(font, text_, dimensions_);
    // The content size was set when the text changed (or by the owner since): drawing the
    // texture later must not undo it.
    const Size box = contentSize_;
    if (!font || L.boxW <= 0 || L.boxH <= 0 || L.lines.empty()) {
        setTexture(nullptr);
        Node::setContentSize(box);
        return;
    }
    std::vector<uint8_t> pixels(size_t(L.boxW) * size_t(L.boxH) * 4, 0);
    int y0 = 0;
    if (vAlign_ == TextVAlign::CENTER) y0 = (L.boxH - L.textH) / 2;
    else if (vAlign_ == TextVAlign::BOTTOM) y0 = L.boxH - L.textH;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < L.lines.size(); ++i) {
        const std::string& line = L.lines[i];
        if (line.empty()) continue;
        int x0 = 0;
        if (hAlign_ == TextHAlign::CENTER) x0 = (L.boxW - L.widths[i]) / 2;
        else if (hAlign_ == TextHAlign::RIGHT) x0 = L.boxW - L.widths[i];
        int ly = y0 + int(i) * L.lineSkip;
        SDL_Surface* raw = TTF_RenderUTF8_Blended(font, line.c_str(), white);
        if (!raw) continue;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s) continue;
        if (SDL_LockSurface(s) == 0) {
            const auto* src = static_cast<const uint8_t*>(s->pixels);
            for (int y = 0; y < s->h; ++y) {
                int dy = ly + y;
                if (dy < 0 || dy >= L.boxH) continue;
                for (int x = 0; x < s->w; ++x) {
                    int dx = x0 + x;
                    if (dx < 0 || dx >= L.boxW) continue;
                    uint8_t a = src[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3];
                    if (a == 0) continue;
                    uint8_t* d = &pixels[(size_t(dy) * size_t(L.boxW) + size_t(dx)) * 4];
                    d[0] = glyphColor_.r;
                    d[1] = glyphColor_.g;
                    d[2] = glyphColor_.b;
                    d[3] = std::max(d[3], a);
                }
            }
            SDL_UnlockSurface(s);
        }
        SDL_FreeSurface(s);
    }
    setTexture(Texture::createWithRGBA(pixels.data(), L.boxW, L.boxH));
    Node::setContentSize(box);
}

void Label::draw() {
    if (dirty_) refresh();
    Sprite::draw();
}

} // namespace engine

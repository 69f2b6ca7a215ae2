/*
 * Shares textures by name, holding one reference for each entry so that a picture stays loaded
 * between uses. addImage looks under the given name, then under the resolved path, and only then
 * reads the file. Returned pointers are borrowed: a caller that keeps one must retain it.
 * Placeholders live in a map of their own, which the remove methods do not touch.
 */
#include "engine/TextureCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr int kPlaceholderSize = 64;

// Burns the name into the placeholder's middle band so missing art says what it is.
void drawName(std::vector<uint8_t>& px, int size, const std::string& name) {
    static const char* fonts[] = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    // Without a working font library or font the function just returns, leaving the pattern
    // without a name.
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    TTF_Font* font = nullptr;
    for (const char* f : fonts)
        if ((font = TTF_OpenFont(f, 9)) != nullptr) break;
    if (!font) return;
    // Keeps the part after the last slash: "ui/btn.png" shows as "btn.png", and a name without a
    // slash is shown whole. "ui/" leaves nothing, hence the "?" below, since SDL_ttf renders no
    // surface for empty text.
    std::string shown = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    if (shown.empty()) shown = "?";
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, shown.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (!text) return;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(text);
    if (!conv) return;
    // For size 64 the band covers rows 25 to 38; bandBottom is exclusive.
    int bandTop = size / 2 - 7, bandBottom = size / 2 + 7;
    for (int y = bandTop; y < bandBottom; ++y)
        for (int x = 2; x < size - 2; ++x) {
            uint8_t* p = px.data() + (size_t(y) * size_t(size) + size_t(x)) * 4;
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    // Centres the text but never starts left of column 2. A text 100 wide would start at -18, so
    // it starts at 2 and loses its right end instead.
    int ox = std::max(2, (size - conv->w) / 2), oy = size / 2 - conv->h / 2;
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        int dy = oy + y;
        if (dy < bandTop || dy >= bandBottom) continue;
        const uint8_t* row = static_cast<const uint8_t*>(conv->pixels) + size_t(y) * size_t(conv->pitch);
        for (int x = 0; x < conv->w; ++x) {
            int dx = ox + x;
            if (dx < 2 || dx >= size - 2) continue;
            // Blended text is white with its coverage in alpha, so alpha serves as the grey level
            // on the black band.
            uint8_t a = row[x * 4 + 3];
            uint8_t* p = px.data() + (size_t(dy) * size_t(size) + size_t(dx)) * 4;
            p[0] = p[1] = p[2] = std::max(p[0], a);
        }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
}
} // namespace

TextureCache* TextureCache::getInstance() {
    // Allocated once and never deleted, so static destructors can still reach it.
    static TextureCache* cache = new TextureCache();
    return cache;
}

Texture* TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) return nullptr;
    auto it = textures_.find(filename);
    if (it != textures_.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(filename);
    if (!full.empty()) {
        // Finds an entry stored under the full path itself. The short name is not added as a
        // second key, so later calls resolve the path again.
        auto byFull = textures_.find(full);
        if (byFull != textures_.end()) return byFull->second;
    }
    Texture* t = full.empty() ? nullptr : Texture::createFromFile(full);
    if (!t) {
        // insert reports true only for a new name, so a missing picture asked for every frame is
        // logged once. The load itself is tried again on each call.
        if (reportedMissing_.insert(filename).second) log("TextureCache: missing image %s", filename.c_str());
        return nullptr;
    }
    t->retain();
    textures_[filename] = t;
    return t;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (!texture) return;
    // Retain comes before release because the same texture may already be stored under this key.
    // With a count of 1 the order gives 2, then 1; reversed, it would reach 0 and be destroyed.
    texture->retain();
    auto it = textures_.find(key);
    if (it != textures_.end()) it->second->release();
    textures_[key] = texture;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

// Builds a 64x64 picture once per name and keeps a reference to it. The pixels, name included,
// must be finished before createWithRGBA, which copies them.
Texture* TextureCache::getPlaceholder(const std::string& name) {
    auto it = placeholders_.find(name);
    if (it != placeholders_.end()) return it->second;
    const int n = kPlaceholderSize;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* p = px.data() + (size_t(y) * n + size_t(x)) * 4;
            bool border = x < 2 || y < 2 || x >= n - 2 || y >= n - 2;
            // Squares of 8 pixels: at 9,3 the sum is 1 + 0, odd, giving the dark colour; at 9,9 it
            // is 2, giving the bright one. The 2-pixel border takes precedence.
            bool check = ((x / 8) + (y / 8)) % 2 == 0;
            if (border) { p[0] = 255; p[1] = 255; p[2] = 0; }
            else if (check) { p[0] = 255; p[1] = 0; p[2] = 255; }
            else { p[0] = 96; p[1] = 0; p[2] = 96; }
            p[3] = 255;
        }
    drawName(px, n, name);
    Texture* t = Texture::createWithRGBA(px.data(), n, n);
    if (!t) return nullptr;
    t->setPlaceholder(true);
    t->setPath(name);
    t->retain();
    placeholders_[name] = t;
    return t;
}

// Walks the whole map because a texture may be stored under several keys, each with its own
// reference to release.
void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that the cache is the only holder. A texture stored under two keys
        // counts at least 2 and therefore stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& kv : textures_) kv.second->release();
    textures_.clear();
    // Forgetting the reported names lets a picture that is still missing be logged again.
    reportedMissing_.clear();
}

} // namespace engine

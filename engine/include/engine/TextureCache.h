#pragma once
// Textures by file name, loaded once and kept until removed. Main thread only.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of an image file (name resolved through FileUtils), loaded on first use.
    // null when the file is missing or unreadable; that is logged once per name.
    Texture* addImage(const std::string& filename);
    // Registers a texture under a key (retained); replaces an earlier one.
    void addTexture(const std::string& key, Texture* texture);
    // The texture under a key (a file name as given to addImage), or null. Never loads.
    Texture* getTextureForKey(const std::string& key) const;

    // The stand-in for a missing image: a checkered, framed square labelled with the name.
    // One per name, kept by the cache.
    Texture* getPlaceholder(const std::string& name);

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // Forgets which missing names were logged, so each is logged again on its next use.
    void forgetReportedMissing() { reportedMissing_.clear(); }
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::unordered_map<std::string, Texture*> textures_;
    std::unordered_map<std::string, Texture*> placeholders_;
    std::unordered_set<std::string> reportedMissing_;
};

} // namespace engine

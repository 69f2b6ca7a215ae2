/*
 * Keeps sprite frames by name and fills itself from plist atlases. Loading finds the plist, picks
 * its image, then reads, checks and stores each frame; a bad frame is logged and skipped without
 * failing the rest. frames_ holds one reference per entry, which every removal path must release,
 * and framesOfFile_ remembers which names came from which plist, both to skip repeated loads and
 * to remove a file's frames together.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Parse.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"

namespace engine {

namespace {
// Missing keys yield the shared null value, so lookups can be chained without a test. The result
// refers into the map and must not outlive it.
const Value& field(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? Value::Null : it->second;
}

// Keeps the trailing slash so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// a bare name gives an empty string.
std::string dirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One frame entry of an atlas; false when its rectangle is unusable.
bool readFrame(const ValueMap& f, int format, Rect& rect, bool& rotated, Vec2& offset, Size& original) {
    rotated = false;
    // The layouts differ in key names: 0 has one number per key, 1 and 2 pack values into strings,
    // with rotation read only in 2, and 3 uses its own set of keys.
    switch (format) {
    case 0:
        rect = Rect(field(f, "x").asFloat(), field(f, "y").asFloat(), field(f, "width").asFloat(),
                    field(f, "height").asFloat());
        offset = Vec2(field(f, "offsetX").asFloat(), field(f, "offsetY").asFloat());
        original = Size(field(f, "originalWidth").asFloat(), field(f, "originalHeight").asFloat());
        break;
    case 1:
    case 2:
        rect = rectFromString(field(f, "frame").asString());
        if (format == 2) rotated = field(f, "rotated").asBool();
        offset = pointFromString(field(f, "offset").asString());
        original = sizeFromString(field(f, "sourceSize").asString());
        break;
    case 3: {
        Size s = sizeFromString(field(f, "spriteSize").asString());
        rect = rectFromString(field(f, "textureRect").asString());
        // A usable spriteSize replaces the size in textureRect; the origin is kept.
        if (s.width > 0 && s.height > 0) rect.size = s;
        rotated = field(f, "textureRotated").asBool();
        offset = pointFromString(field(f, "spriteOffset").asString());
        original = sizeFromString(field(f, "spriteSourceSize").asString());
        break;
    }
    default:
        return false;
    }
    // No usable original size means the frame is treated as untrimmed.
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    return rect.size.width > 0 && rect.size.height > 0 && rect.origin.x >= 0 && rect.origin.y >= 0;
}
} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use and not deleted here, so it remains usable during shutdown.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // A plist already recorded succeeds at once, without reading the file or looking at
    // textureFile.
    if (framesOfFile_.count(plist)) return true;
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    if (full.empty() || !FileUtils::getInstance()->isFileExist(full)) {
        FileUtils::getInstance()->reportMissing("SpriteFrameCache", plist);
        return false;
    }
    // root has to stay alive through the whole method, because frames and meta are references into
    // it.
    ValueMap root = loadPlistDictionary(full);
    const ValueMap& frames = field(root, "frames").asValueMap();
    if (frames.empty()) {
        log("SpriteFrameCache: no frames in %s", plist.c_str());
        return false;
    }
    const ValueMap& meta = field(root, "metadata").asValueMap();
    // An atlas without metadata is read as format 0.
    int format = meta.empty() ? 0 : field(meta, "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: unknown atlas format %d in %s", format, plist.c_str());
        return false;
    }
    std::string image = textureFile;
    // The image is chosen in order: the caller's file, realTextureFileName, textureFileName, and
    // last the plist's own path with its extension replaced, so "ui/a.plist" leads to "ui/a.png".
    // Names from the metadata are taken relative to the plist's folder.
    if (image.empty()) {
        std::string name = field(meta, "realTextureFileName").asString();
        if (name.empty()) name = field(meta, "textureFileName").asString();
        if (!name.empty()) {
            image = dirOf(full) + name;
        } else {
            size_t dot = full.find_last_of('.');
            image = (dot == std::string::npos ? full : full.substr(0, dot)) + ".png";
        }
    }
    Texture* texture = TextureCache::getInstance()->addImage(image);
    if (!texture) {
        log("SpriteFrameCache: missing image %s for %s", image.c_str(), plist.c_str());
        return false;
    }
    // The file is recorded only once its image has loaded, so a failed attempt can be repeated
    // later.
    auto& names = framesOfFile_[plist];
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    for (const auto& kv : frames) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        if (!readFrame(kv.second.asValueMap(), format, rect, rotated, offset, original)) {
            log("SpriteFrameCache: bad frame %s in %s", kv.first.c_str(), plist.c_str());
            continue;
        }
        // The stored region must lie inside the image.
        float rw = rotated ? rect.size.height : rect.size.width;
        float rh = rotated ? rect.size.width : rect.size.height;
        // The rectangle holds the upright size, so width and height swap for a rotated frame: one
        // of 30 by 50 at x 80 reaches 130 and is refused in an image 128 wide.
        if (rect.origin.x + rw > tw || rect.origin.y + rh > th) {
            log("SpriteFrameCache: frame %s outside its image in %s", kv.first.c_str(), plist.c_str());
            continue;
        }
        SpriteFrame* f = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        addSpriteFrame(f, kv.first);
        names.insert(kv.first);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, since both may be the same frame.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) it->second->release();
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    // insert() reports true only for a new name, so a lookup repeated every step logs once. The
    // frame returned above is still the cache's; callers retain it to keep it.
    if (reportedMissing_.insert(name).second) log("SpriteFrameCache: no frame %s", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfFile_.find(plist);
    if (it == framesOfFile_.end()) return;
    // Names already removed are passed over. The file's entry goes last because the loop is
    // walking its set.
    for (const std::string& n : it->second) removeSpriteFrameByName(n);
    framesOfFile_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the frame.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& kv : frames_) kv.second->release();
    frames_.clear();
    framesOfFile_.clear();
    // With the records cleared too, plists can be loaded afresh and missing names are logged
    // again.
    reportedMissing_.clear();
}

} // namespace engine

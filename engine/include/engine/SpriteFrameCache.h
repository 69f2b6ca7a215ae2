#pragma once
// Sprite frames by name, loaded from atlas plists ("frames" + "metadata", formats 0 to 3).
// Main thread only.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of an atlas plist; the image is the metadata's texture file name
    // (next to the plist) or else the plist name with ".png". A file loaded before is skipped.
    // false (and a log line) when the plist or its image cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the image named by the caller.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or null (logged once per name).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops frames nothing else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::unordered_map<std::string, std::unordered_set<std::string>> framesOfFile_;
    std::unordered_set<std::string> reportedMissing_;
};

} // namespace engine

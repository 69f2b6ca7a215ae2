#pragma once
// Glowing lights that rise from the bottom edge (a band 960 wide) along random curved paths,
// fading in and out over 4 s, each starting a new flight when it arrives. The lights appear
// one after another: each waits 0 to 1.9 s longer than the one before it, counted per node
// from its latest play.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Value.h"

namespace engine {
class Sprite;
}

class Firefly : public engine::Node {
public:
    // The caller holds one reference; it adds the node to its parent and places it.
    static Firefly* create();
    Firefly();
    ~Firefly() override;

    // "filename" (image of every light) and "count" of the section under key; a count outside 0
    // to kMaxCount is logged and the count kept (each light is a sprite with its own flights).
    virtual void readFromPlist(engine::ValueMap* dict, const char* key);
    // Makes count new lights (twice called, twice the lights).
    void play();
    void fireflyVisible(engine::Node* light);
    // One flight of the light.
    void setNewFirefly(engine::Node* light);

    void setCount(int count) { count_ = count; }
    int getCount() const { return count_; }
    void setImage(const std::string& file) { image_ = file; }
    const std::string& getImage() const { return image_; }
    const std::vector<engine::Sprite*>& getLights() const { return lights_; }
    // Seconds the latest light waits before it shows.
    float getDelayTotal() const { return delayTotal_; }

    static constexpr float kFadeTime = 2.0f;
    static constexpr int kMaxCount = 200;

private:
    std::vector<engine::Sprite*> lights_;  // children, one extra reference each
    int count_ = 15;
    std::string image_;
    float delayTotal_ = 0;
};

#pragma once
// A light (the spark image) sweeping across a shape (the stencil image), seen only inside the
// shape's opaque pixels. Move type 0 sweeps, jumps back and waits; 1 sweeps there, waits,
// sweeps back and waits.
#include "engine/ClippingNode.h"
#include "engine/Value.h"

namespace engine {
class Sprite;
}

class MoveLight : public engine::ClippingNode {
public:
    // The caller holds one reference and adds the node to its parent.
    static MoveLight* create();
    MoveLight();
    ~MoveLight() override;
    bool init() override;
    // The stencil's size.
    engine::Size getContentSize() const override;

    // "pos", "contentFilename", "sparkFilename", "moveType", "boShowStencil", "highlight",
    // "sparkPos", "alphaThreshold", "moveTime", "moveEndPos", "interval".
    virtual void readFromPlist(engine::ValueMap* dict, const char* key);
    // Stencil and spark.
    void setOpacity(uint8_t opacity) override;

    void play();
    void stop();
    // Puts the node (the spark) at the spark start.
    void resetPos(engine::Node* node);

    engine::Sprite* getStencilSprite() const { return stencil_; }
    engine::Sprite* getSpark() const { return spark_; }
    const engine::Vec2& getSparkStart() const { return sparkStart_; }
    const engine::Vec2& getMoveEnd() const { return moveEnd_; }
    float getMoveTime() const { return moveTime_; }
    float getInterval() const { return interval_; }
    int getMoveType() const { return moveType_; }
    float getConfiguredAlphaThreshold() const { return alphaThreshold_; }

private:
    engine::Sprite* stencil_ = nullptr;  // one reference
    engine::Sprite* spark_ = nullptr;    // child, one reference
    engine::Vec2 sparkStart_;
    float alphaThreshold_ = 0.9f;
    float moveTime_ = 1.5f;
    engine::Vec2 moveEnd_;
    float interval_ = 1.0f;
    int moveType_ = 0;
};

#pragma once
// Frame animation on a sprite: shows the frames of an Animation one after another, each for
// the animation's delay per frame, as many loops as the animation says (0 plays once,
// Animation::LOOP_FOREVER never ends); optionally puts the sprite's original frame back at
// the end.
#include <vector>
#include "engine/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null for a null animation. Duration = frames x delay x loops.
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    Animate* reverse() const override;   // the same frames backwards
    void start(Node* target) override;   // the target must be a Sprite
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    Animation* getAnimation() const { return animation_; }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return lastFrame_; }

protected:
    // Shows the frame due `seconds` after the start (the last one once the loops are over).
    void showAt(double seconds, bool end);
    bool forever() const;
    Animation* animation_ = nullptr;      // retained
    SpriteFrame* originalFrame_ = nullptr; // retained while running
    bool originalEmpty_ = false;           // the sprite showed nothing before
    int lastFrame_ = -1;
    unsigned int loopsDone_ = 0;
    bool reversed_ = false;
};

} // namespace engine

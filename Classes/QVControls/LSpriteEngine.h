#pragma once
// The one list of live sprites (LBaseSprite). Scenes that run sprite timers call, each frame:
// update() before their visit, then visit() (sprites without a parent, over everything) and
// dead() (destroys the dead ones). Main thread only, like every sprite.
#include <cstddef>
#include <vector>

class LBaseSprite;

class LSpriteEngine {
public:
    static LSpriteEngine* singleton();
    virtual ~LSpriteEngine();

    // Called by LBaseSprite::init.
    void addSprite(LBaseSprite* sprite);
    // Called by the sprite's destructor (a sprite destroyed with its parent leaves the list).
    void removeSprite(LBaseSprite* sprite);
    // Ages every live sprite by the frame's delta; sprites added meanwhile age in the same pass.
    void update();
    // Draws the live sprites that have no parent.
    void visit();
    // Destroys every dead sprite.
    void dead();
    // Kills and destroys every sprite now (pending dead callbacks run), but for those marked
    // to keep unless keepMarked is false. Timers started by those callbacks stay in the list.
    void deadAll(bool keepMarked = true);

    size_t getCount() const { return sprites_.size(); }
    const std::vector<LBaseSprite*>& getSprites() const { return sprites_; }

private:
    LSpriteEngine();
    void destroy(LBaseSprite* sprite);

    std::vector<LBaseSprite*> sprites_;
    std::vector<LBaseSprite*> scratch_;  // reused by the sweep, so frames do not allocate
    bool inDeadAll_ = false;
};

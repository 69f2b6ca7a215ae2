#pragma once
// An animated figure made from registered armature data (see ArmatureDataManager.h). It
// plays one movement at a time, by index, and reports movement events to a callback from
// its per-frame update (so a callback set just after play still gets the start event).
//
// Events: START when a movement begins, LOOP_COMPLETE at the end of every cycle of a looping
// movement, COMPLETE when a movement that does not loop for ever has played out (it then
// stays on its last frame). Anchor (0.5, 0.5); content size from the data.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ArmatureDataManager.h"
#include "engine/TexturedNode.h"

namespace engine {

class Sprite;

enum class MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

class Armature : public TexturedNode {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string& movementId)>;

    // The armature of a registered name; without data, the placeholder armature (logged).
    // Never null. Autoreleased.
    static Armature* create(const std::string& name);

    Armature();
    ~Armature() override;

    const std::string& getName() const { return name_; }
    bool isPlaceholder() const { return data_->placeholder; }
    int getMovementCount() const { return int(data_->movements.size()); }
    // "" for an index out of range.
    std::string getMovementName(int index) const;

    // Plays movement `index`. durationFrames stretches the movement to that many frames
    // (-1: its own length), loop overrides its loop setting (-1: its own; 0 once, 1 for ever,
    // n > 1 cycles), tween its easing (-1: its own, else an ArmatureTween value).
    // An index out of range is logged and ignored.
    void play(int index, int durationFrames = -1, int loop = -1, int tween = -1);
    // Shows frame `frame` of the current movement (movement 0 when none was played) and
    // pauses there.
    void gotoFrameAndPause(int frame);
    // Jumps to a frame of the current movement and keeps playing from it.
    void gotoFrameAndPlay(int frame);
    void pauseMovement();
    void resumeMovement();
    // Stops the movement where it is; no event. Events not yet delivered are dropped.
    void stopMovement();

    bool isPlaying() const { return playing_ && !paused_; }
    bool isMovementPaused() const { return paused_; }
    int getCurrentMovementIndex() const { return movement_; }
    std::string getCurrentMovementName() const { return getMovementName(movement_); }
    // Frame within the current cycle (0-based).
    int getCurrentFrame() const;
    // Length of the current movement in frames (after any stretch).
    int getDurationFrames() const { return durationFrames_; }

    void setMovementCallback(MovementCallback callback) { callback_ = std::move(callback); }
    template <class T>
    void setMovementCallback(T* target, void (T::*method)(Armature*, MovementEventType, const std::string&)) {
        if (!target || !method) { callback_ = nullptr; return; }
        callback_ = [target, method](Armature* a, MovementEventType t, const std::string& id) { (target->*method)(a, t, id); };
    }

    void onEnter() override;
    // Advances the movement by dt seconds and delivers the events it produced.
    void update(float dt) override;
    void draw() override;

private:
    bool initWithData(const std::string& name, std::shared_ptr<const ArmatureData> data);
    const ArmatureMovement* currentMovement() const;
    void queue(MovementEventType type);
    void showFrame();

    std::string name_;
    std::shared_ptr<const ArmatureData> data_;
    int movement_ = -1;
    int durationFrames_ = 0;
    int loop_ = 0;
    ArmatureTween tween_ = ArmatureTween::Linear;
    double time_ = 0;       // seconds into the current cycle
    int cycles_ = 0;        // cycles finished of the current movement
    bool playing_ = false;
    bool paused_ = false;
    unsigned playSerial_ = 0;  // changes on play and stop: later events of a batch are dropped
    std::vector<std::pair<MovementEventType, std::string>> pending_;
    MovementCallback callback_;
    Sprite* sprite_ = nullptr;  // the current image, drawn from draw()
};

} // namespace engine

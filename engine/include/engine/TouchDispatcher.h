#pragma once
// Targeted touch dispatch.
//
// Delegates register with a priority (lower is asked first; equal priorities keep the order
// of registration) and a swallow flag. A new touch is offered to the delegates in order through
// ccTouchBegan; each that returns true claims the touch and gets its moves, end or cancel. A
// claiming delegate that swallows stops the offer there. Delegates may be added, removed or
// re-prioritised from inside any callback: the change applies to the next offer, and a removed
// delegate gets no further calls, not even for a touch it holds.
//
// Points are design-resolution points with the origin at the lower left (the desktop runner
// and the director convert from window pixels before calling in).
#include <vector>
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location) : id_(id), start_(location), previous_(location), location_(location) {}
    int getId() const { return id_; }
    // Where the touch is now, in design points (origin lower left).
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vec2& location) { previous_ = location_; location_ = location; }

private:
    int id_;
    Vec2 start_, previous_, location_;
};

class TouchDelegate {
public:
    virtual ~TouchDelegate();
    // Return true to claim the touch.
    virtual bool ccTouchBegan(Touch* touch) { (void)touch; return false; }
    virtual void ccTouchMoved(Touch* touch) { (void)touch; }
    virtual void ccTouchEnded(Touch* touch) { (void)touch; }
    virtual void ccTouchCancelled(Touch* touch) { (void)touch; }
};

class TouchDispatcher {
public:
    // The director's dispatcher.
    static TouchDispatcher* getInstance();

    // Registering a delegate again replaces its priority and swallow flag.
    void addDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(TouchDelegate* delegate, int priority);
    bool hasDelegate(const TouchDelegate* delegate) const;
    // Priority of a registered delegate (0 when not registered).
    int getPriority(const TouchDelegate* delegate) const;
    // Turned off, new touches are dropped (delegates stay registered; touches already down
    // still end normally).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Entry points (design points). A began for an id that is still down cancels the old touch
    // first; moves and ends for unknown ids are ignored.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // Cancels every touch that is down (for example when the program goes to the background).
    void cancelAllTouches();
    // Number of touches down.
    size_t getTouchCount() const { return touches_.size(); }

    // Called by the TouchDelegate destructor.
    void forgetDelegate(TouchDelegate* delegate);

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned long order;   // registration order, for equal priorities
    };
    struct Down {
        Touch* touch;                         // retained
        std::vector<TouchDelegate*> claimers; // in the order they claimed
    };
    enum class Phase { Moved, Ended, Cancelled };
    void finish(int id, const Vec2& location, Phase phase);
    void sortHandlers();
    Down* findDown(int id);

    std::vector<Handler> handlers_;
    std::vector<Down> touches_;
    unsigned long nextOrder_ = 0;
    bool enabled_ = true;
};

} // namespace engine

#pragma once
// Actions that happen at once: show, hide, toggle, place, callbacks.
#include <functional>
#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;   // a Hide
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;   // a Show
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;
};

// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    Place* reverse() const override;
    void update(float t) override;
protected:
    Vec2 position_;
};

// Calls a function once, with or without the target node.
// Target + member forms keep the usual callback convention: an empty callback is skipped.
class Callback : public ActionInstant {
public:
    static Callback* create(std::function<void()> fn);
    static Callback* create(std::function<void(Node*)> fn);
    template <class T>
    static Callback* create(T* target, void (T::*member)()) {
        if (!target || !member) return create(std::function<void()>());
        return create(std::function<void()>([target, member]() { (target->*member)(); }));
    }
    // The member gets the target node as its sender (as the parameter's type; null when the
    // node is not of that type).
    template <class T, class Sender>
    static Callback* create(T* target, void (T::*member)(Sender*)) {
        if (!target || !member) return create(std::function<void(Node*)>());
        return create(std::function<void(Node*)>(
            [target, member](Node* n) { (target->*member)(dynamic_cast<Sender*>(n)); }));
    }
    Callback* clone() const override;
    Callback* reverse() const override;
    void update(float t) override;
protected:
    std::function<void()> fn_;
    std::function<void(Node*)> fnNode_;
};

} // namespace engine

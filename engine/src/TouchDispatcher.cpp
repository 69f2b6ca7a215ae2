// Targeted touch dispatch: priority order, claiming, swallowing.
#include "engine/TouchDispatcher.h"

#include <algorithm>

namespace engine {

// Unregisters on destruction, so the dispatcher keeps no pointer to a dead delegate in its
// handlers or claimers.
TouchDelegate::~TouchDelegate() { TouchDispatcher::getInstance()->forgetDelegate(this); }

TouchDispatcher* TouchDispatcher::getInstance() {
    // Never destroyed: delegates may unregister from static destructors.
    static TouchDispatcher* instance = new TouchDispatcher();
    return instance;
}

// Lower priority values are asked first; equal ones keep the order of registration through their
// order number.
void TouchDispatcher::sortHandlers() {
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const Handler& a, const Handler& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.order < b.order;
    });
}

void TouchDispatcher::addDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    // A delegate is registered at most once. Adding it again updates priority and swallowing but
    // keeps its original order number among equals.
    for (auto& h : handlers_) {
        if (h.delegate == delegate) {
            h.priority = priority;
            h.swallows = swallows;
            sortHandlers();
            return;
        }
    }
    handlers_.push_back(Handler{delegate, priority, swallows, nextOrder_++});
    sortHandlers();
}

// Also takes the delegate off touches it has claimed. A touch left without claimers stays in
// touches_ until it ends or is cancelled.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [delegate](const Handler& h) { return h.delegate == delegate; }),
                    handlers_.end());
    for (auto& d : touches_) {
        d.claimers.erase(std::remove(d.claimers.begin(), d.claimers.end(), delegate), d.claimers.end());
    }
}

void TouchDispatcher::forgetDelegate(TouchDelegate* delegate) { removeDelegate(delegate); }

void TouchDispatcher::removeAllDelegates() {
    handlers_.clear();
    for (auto& d : touches_) d.claimers.clear();
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    for (auto& h : handlers_) {
        if (h.delegate == delegate) {
            h.priority = priority;
            sortHandlers();
            return;
        }
    }
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [delegate](const Handler& h) { return h.delegate == delegate; });
}

// Returns 0 for an unknown delegate as well as for a real priority of 0; hasDelegate tells them
// apart.
int TouchDispatcher::getPriority(const TouchDelegate* delegate) const {
    for (const auto& h : handlers_) {
        if (h.delegate == delegate) return h.priority;
    }
    return 0;
}

// The pointer refers into touches_, so it must not be used after an entry is added or erased.
TouchDispatcher::Down* TouchDispatcher::findDown(int id) {
    for (auto& d : touches_) {
        if (d.touch->getId() == id) return &d;
    }
    return nullptr;
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
    // Only new touches are blocked while disabled; moves and ends of claimed touches still go
    // through.
    if (!enabled_) return;
    // An id that begins again without having ended has its old touch cancelled first, which keeps
    // ids unique in touches_.
    if (findDown(id)) finish(id, location, Phase::Cancelled);

    auto* touch = new Touch(id, location);
    // The offer walks a copy: changes made by the delegates apply to the next touch, and a
    // delegate removed meanwhile is skipped.
    const auto snapshot = handlers_;
    std::vector<TouchDelegate*> claimers;
    for (const auto& h : snapshot) {
        // The pointer is only compared here, so a delegate destroyed during the offer is not
        // dereferenced.
        if (!hasDelegate(h.delegate)) continue;
        if (h.delegate->ccTouchBegan(touch)) {
            claimers.push_back(h.delegate);
            // Swallowing takes effect only after a claim. With a swallowing delegate at -10 and
            // another at 0, the second is asked only if the first returned false.
            if (h.swallows) break;
        }
    }
    // Drop claimers that went away while the offer ran.
    claimers.erase(std::remove_if(claimers.begin(), claimers.end(),
                                  [this](TouchDelegate* d) { return !hasDelegate(d); }),
                   claimers.end());
    if (claimers.empty()) {
        touch->release();
        return;
    }
    // Hands the creation reference to touches_. Until this point findDown does not see the touch,
    // so an end sent from inside ccTouchBegan has no effect on it.
    touches_.push_back(Down{touch, std::move(claimers)});
}

// Common path for moves, ends and cancellations; an id that nobody claimed is ignored.
void TouchDispatcher::finish(int id, const Vec2& location, Phase phase) {
    Down* found = findDown(id);
    if (!found) return;
    Touch* touch = found->touch;
    // Held for the whole call, because the entry's own reference is released below or by a
    // delegate that ends the touch during a move.
    touch->retain();
    touch->moveTo(location);
    // Copied because callbacks may remove delegates or erase the entry, which would upset
    // iteration over the original.
    std::vector<TouchDelegate*> claimers = found->claimers;
    if (phase != Phase::Moved) {
        // Gone before the calls, so a delegate that starts a new touch sees a clean state.
        for (size_t i = 0; i < touches_.size(); ++i) {
            if (touches_[i].touch == touch) {
                touches_[i].touch->release();
                touches_.erase(touches_.begin() + long(i));
                break;
            }
        }
    }
    for (auto* d : claimers) {
        if (!hasDelegate(d)) continue;
        switch (phase) {
        case Phase::Moved: {
            // Still a claimer? (a removed and re-added delegate no longer holds the touch)
            Down* now = findDown(id);
            // Comparing the touch as well as the id catches a callback that ended this touch and
            // began another with the same id. The continue moves on to the next claimer.
            if (!now || now->touch != touch ||
                std::find(now->claimers.begin(), now->claimers.end(), d) == now->claimers.end())
                continue;
            d->ccTouchMoved(touch);
            break;
        }
        case Phase::Ended: d->ccTouchEnded(touch); break;
        case Phase::Cancelled: d->ccTouchCancelled(touch); break;
        }
    }
    touch->release();
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) {
    finish(id, location, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, const Vec2& location) {
    finish(id, location, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, const Vec2& location) {
    finish(id, location, Phase::Cancelled);
}

void TouchDispatcher::cancelAllTouches() {
    // Takes the front entry afresh each time, since finish erases it and callbacks may change the
    // list. Touches begun by those callbacks are cancelled too.
    while (!touches_.empty()) {
        Touch* t = touches_.front().touch;
        finish(t->getId(), t->getLocation(), Phase::Cancelled);
    }
}

} // namespace engine

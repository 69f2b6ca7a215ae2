// Back and menu keys.
#include "engine/Keypad.h"

#include <algorithm>

namespace engine {

// Unregisters on destruction, so the dispatcher keeps no dead pointer; a delegate that was never
// added is simply not found.
KeypadDelegate::~KeypadDelegate() { KeypadDispatcher::getInstance()->removeDelegate(this); }

KeypadDispatcher* KeypadDispatcher::getInstance() {
    // Never destroyed: delegates may unregister from static destructors.
    static KeypadDispatcher* instance = new KeypadDispatcher();
    return instance;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    // Refusing repeats means one key press reaches a delegate once.
    if (!delegate || hasDelegate(delegate)) return;
    delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

// A handler may add or remove delegates, so the loop walks a copy and checks the live list before
// each call; one removed meanwhile is skipped.
void KeypadDispatcher::dispatchBack() {
    auto snapshot = delegates_;
    for (auto* d : snapshot) {
        if (hasDelegate(d)) d->keyBackClicked();
    }
}

void KeypadDispatcher::dispatchMenu() {
    auto snapshot = delegates_;
    for (auto* d : snapshot) {
        if (hasDelegate(d)) d->keyMenuClicked();
    }
}

} // namespace engine

// The input-method dispatcher: one attached delegate gets the typed text.
#include "engine/IME.h"

#include <algorithm>

namespace engine {

IMEDelegate::IMEDelegate() { IMEDispatcher::getInstance()->addDelegate(this); }

IMEDelegate::~IMEDelegate() { IMEDispatcher::getInstance()->removeDelegate(this); }

IMEDispatcher* IMEDispatcher::getInstance() {
    // Never destroyed: delegates may unregister from static destructors.
    static IMEDispatcher* instance = new IMEDispatcher();
    return instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (!delegate) return;
    if (std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end())
        delegates_.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
    if (attached_ == delegate) {
        // Called from destructors: no virtual calls on the delegate any more.
        attached_ = nullptr;
        // The delegate cannot be asked for its keyboard type here, so the plain text type is
        // passed.
        if (keyboardHandler_) keyboardHandler_(false, KEYBOARD_TEXT);
    }
}

// Both sides can refuse: the new delegate is asked first, then the attached one, and a refusal
// from either leaves the attachment as it was. Moving from A to B runs A's didDetachWithIME,
// keyboardHandler_(true, B's type), then B's didAttachWithIME, with no hide call in between.
bool IMEDispatcher::attach(IMEDelegate* delegate) {
    if (!delegate) return false;
    if (attached_ == delegate) return true;
    addDelegate(delegate);
    if (!delegate->canAttachWithIME()) return false;
    if (attached_) {
        IMEDelegate* old = attached_;
        if (!old->canDetachWithIME()) return false;
        // Cleared before the callback, so the old delegate already finds nothing attached when it
        // is told.
        attached_ = nullptr;
        old->didDetachWithIME();
    }
    attached_ = delegate;
    if (keyboardHandler_) keyboardHandler_(true, delegate->getIMEKeyboardType());
    delegate->didAttachWithIME();
    return true;
}

// Only the attached delegate can be detached, and it may refuse. The keyboard handler is told
// before the delegate.
bool IMEDispatcher::detach(IMEDelegate* delegate) {
    if (!delegate || attached_ != delegate) return false;
    if (!delegate->canDetachWithIME()) return false;
    attached_ = nullptr;
    if (keyboardHandler_) keyboardHandler_(false, delegate->getIMEKeyboardType());
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t length) {
    if (!attached_ || !text || length == 0) return;
    attached_->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

namespace {
// Walks a copy, since a handler may add or remove delegates, while list still refers to the live
// vector. With A, B and C registered, if A's handler removes B, the lookup skips B and goes on to
// C.
template <class F>
void toAll(const std::vector<IMEDelegate*>& list, const IMEDispatcher* self, F f) {
    (void)self;
    auto snapshot = list;
    for (auto* d : snapshot) {
        if (std::find(list.begin(), list.end(), d) != list.end()) f(d);
    }
}
} // namespace

void IMEDispatcher::dispatchKeyboardWillShow() { toAll(delegates_, this, [](IMEDelegate* d) { d->keyboardWillShow(); }); }
void IMEDispatcher::dispatchKeyboardDidShow() { toAll(delegates_, this, [](IMEDelegate* d) { d->keyboardDidShow(); }); }
void IMEDispatcher::dispatchKeyboardWillHide() { toAll(delegates_, this, [](IMEDelegate* d) { d->keyboardWillHide(); }); }
void IMEDispatcher::dispatchKeyboardDidHide() { toAll(delegates_, this, [](IMEDelegate* d) { d->keyboardDidHide(); }); }

std::string IMEDispatcher::getContentText() const {
    return attached_ ? attached_->getContentText() : std::string();
}

} // namespace engine

#pragma once
// The phone's back and menu keys (Escape and F1 on the desktop).
#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate();
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    static KeypadDispatcher* getInstance();
    // Adding twice keeps one entry.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const;
    // Every registered delegate gets the key, in registration order; delegates added or
    // removed meanwhile take effect for the next key.
    void dispatchBack();
    void dispatchMenu();

private:
    std::vector<KeypadDelegate*> delegates_;
};

} // namespace engine
